// What command references into the palettes are checked against: the number of block,
// character and item definitions of the common palette (index 0) and of the stage palette
// (index 1). The palette loaders fill it once the palettes are loaded; a reference check runs
// after that. The defaults are the sizes of an empty palette (entry 0 and one more).
#pragma once
#include <cstdint>
#include <iterator>

#include "stagedata/dbrefs.h"

struct cPaletteSizes {
    int32_t nBlock = 2;
    int32_t nChara = 2;
    int32_t nItem = 2;
};
constexpr int32_t PALETTE_COMMON = 0;
constexpr int32_t PALETTE_STAGE = 1;
inline cPaletteSizes g_PaletteSizes[2];

// g_PaletteSizes as one number (never 0), for the reference repairs of shared lists.
inline uint64_t PaletteSizesStamp() {
    const int32_t n[] = {g_PaletteSizes[0].nBlock, g_PaletteSizes[0].nChara, g_PaletteSizes[0].nItem,
                         g_PaletteSizes[1].nBlock, g_PaletteSizes[1].nChara, g_PaletteSizes[1].nItem};
    return HashInts(FNV1A64_START, n, std::size(n)) | 1;
}

// What the stage records need of the database (a layer above them): the length of each table,
// to repair references that point outside it. The database fills it whenever it loads; the
// values here are the lengths of its default tables.
#pragma once
#include <cstdint>
#include <vector>

struct cDatabaseSizes {
    int32_t nAnimeSet = 1;
    int32_t nAnime = 2;
    int32_t nBmpCharaExc = 2;
    int32_t nSwordType = 1;
    int32_t nEffect = 2;
    int32_t nCharaEffect = 2;
    int32_t nScrEffect = 2;
    int32_t nPicture = 2;
    int32_t nSound = 2;
    int32_t nBgm = 2;
    // Per sword type, the durations of its frames in order (the default type: one frame of 1).
    std::vector<std::vector<int32_t>> vSwordFrameDurations{{1}};
};
inline cDatabaseSizes g_DatabaseSizes;

// A database reference checked against its table's length: kept when inside the table (negative
// values are outside), else nFallback, or 0 when the table is too short to hold nFallback.
inline int32_t RepairDbRef(int32_t nValue, int32_t nSize, int32_t nFallback) {
    if (nValue >= 0 && nValue < nSize) return nValue;
    return nFallback < nSize ? nFallback : 0;
}

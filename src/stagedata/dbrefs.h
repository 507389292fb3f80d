// What the stage records need of the database (a layer above them): the length of each table,
// to repair references that point outside it. The database fills it whenever it loads; the
// values here are the lengths of its default tables.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "core/hash.h"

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

// 64-bit FNV-1a of a run of int32 values (each low byte first), continued from h.
inline uint64_t HashInts(uint64_t h, const int32_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = uint32_t(p[i]);
        const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
        h = Fnv1a64(b, sizeof b, h);
    }
    return h;
}

// What the repairs of database references see of g_DatabaseSizes, as one number (never 0):
// a list repaired under one value needs no repair again under the same value.
inline uint64_t DatabaseSizesStamp() {
    const cDatabaseSizes& d = g_DatabaseSizes;
    const int32_t n[] = {d.nAnimeSet, d.nAnime,      d.nBmpCharaExc, d.nSwordType, d.nEffect,
                         d.nCharaEffect, d.nScrEffect, d.nPicture,   d.nSound,     d.nBgm};
    uint64_t h = HashInts(FNV1A64_START, n, std::size(n));
    for (const auto& type : d.vSwordFrameDurations) {
        int32_t nFrames = int32_t(type.size());
        h = HashInts(HashInts(h, &nFrames, 1), type.data(), type.size());
    }
    return h | 1;
}

// A database reference checked against its table's length: kept when inside the table (negative
// values are outside), else nFallback, or 0 when the table is too short to hold nFallback.
inline int32_t RepairDbRef(int32_t nValue, int32_t nSize, int32_t nFallback) {
    if (nValue >= 0 && nValue < nSize) return nValue;
    return nFallback < nSize ? nFallback : 0;
}

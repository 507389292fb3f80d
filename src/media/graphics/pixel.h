// Pixel conversions shared by the wrapper's algorithms (internal to the graphics folder).
#pragma once
#include "media/graphics/ddtypes.h"

// A pixel of buffer format pf (16 or 32 bits) as A8R8G8B8; formats without alpha are opaque.
inline uint32_t ToARGB(const PIXELFORMATDATA& pf, int bpp, uint32_t v) {
    if (bpp == 32) return pf.nMaxA ? v : (v | 0xFF000000u);
    uint32_t a = pf.nMaxA ? uint32_t(Widen(int(v >> pf.nShiftA) & pf.nMaxA, pf.nMaxA)) : 255u;
    return a << 24 | uint32_t(Widen(int(v >> pf.nShiftR) & pf.nMaxR, pf.nMaxR)) << 16 |
           uint32_t(Widen(int(v >> pf.nShiftG) & pf.nMaxG, pf.nMaxG)) << 8 | uint32_t(Widen(int(v >> pf.nShiftB) & pf.nMaxB, pf.nMaxB));
}

// A8R8G8B8 as a pixel of format pf, rounding each field.
inline uint32_t FromARGB(const PIXELFORMATDATA& pf, int bpp, uint32_t c) {
    if (bpp == 32) return c;
    int a = int(c >> 24), r = int(c >> 16) & 255, g = int(c >> 8) & 255, b = int(c) & 255;
    uint32_t v = uint32_t(Narrow(r, pf.nMaxR)) << pf.nShiftR | uint32_t(Narrow(g, pf.nMaxG)) << pf.nShiftG |
                 uint32_t(Narrow(b, pf.nMaxB)) << pf.nShiftB;
    if (pf.nMaxA) v |= uint32_t(Narrow(a, pf.nMaxA)) << pf.nShiftA;
    return v;
}

// The half-and-half mix of two channel values, as the blends' pixel paths mix.
inline int HalfMix(int a, int b) { return (a + b) >> 1; }

// round(a * b / 255) for bytes.
inline int Mul255(int a, int b) {
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// The entry of a palette nearest to a colour 0xRRGGBB: the smallest squared distance, the first
// of equals; entry nSkip is never chosen (-1: none is left out). The answers are remembered, so
// the palette must stay as it is while the search is in use.
class cNearestIndex {
public:
    explicit cNearestIndex(const PALETTEENTRY* pal, int nSkip = -1) : m_pal(pal), m_nSkip(nSkip) {}
    BYTE Find(uint32_t rgb) {
        size_t slot = (rgb * 2654435761u) >> 20 & 4095;
        if (m_key[slot] == (rgb | 0x80000000u)) return m_val[slot];
        int r = int(rgb >> 16) & 255, g = int(rgb >> 8) & 255, b = int(rgb) & 255;
        int best = 0, bestD = 1 << 30;
        for (int i = 0; i < 256; ++i) {
            int dr = r - m_pal[i].peRed, dg = g - m_pal[i].peGreen, db = b - m_pal[i].peBlue;
            int d = dr * dr + dg * dg + db * db;
            if (d < bestD && i != m_nSkip) bestD = d, best = i;
        }
        m_key[slot] = rgb | 0x80000000u;
        m_val[slot] = BYTE(best);
        return BYTE(best);
    }

private:
    const PALETTEENTRY* m_pal;
    int m_nSkip;
    uint32_t m_key[4096] = {};
    BYTE m_val[4096] = {};
};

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

// round(a * b / 255) for bytes.
inline int Mul255(int a, int b) {
    int t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

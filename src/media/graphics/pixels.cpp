// Pixel storage: the rows of a cPixels buffer and the reads, writes and fills of its pixels at
// 8, 16 or 32 bits. What a pixel means (its format) is the caller's business.
#include <algorithm>

#include "media/graphics/ddtypes.h"

int g_bPixelWrites = 1;

void cPixels::Alloc(int w, int h, int bpp, const PIXELFORMATDATA& fmt) {
    nWidth = w;
    nHeight = h;
    nBpp = bpp;
    pf = fmt;
    nPitch = ((w * (bpp / 8)) + 3) & ~3;
    vStore.assign((size_t(nPitch) * size_t(h) + 3) / 4, 0);
}

uint32_t cPixels::Get(int x, int y) const {
    const uint8_t* r = Row(y);
    switch (nBpp) {
    case 8: return r[x];
    case 16: return reinterpret_cast<const uint16_t*>(r)[x];
    default: return reinterpret_cast<const uint32_t*>(r)[x];
    }
}

void cPixels::Set(int x, int y, uint32_t v) {
    if (!g_bPixelWrites) return;
    uint8_t* r = Row(y);
    switch (nBpp) {
    case 8: r[x] = uint8_t(v); break;
    case 16: reinterpret_cast<uint16_t*>(r)[x] = uint16_t(v); break;
    default: reinterpret_cast<uint32_t*>(r)[x] = v; break;
    }
}

void cPixels::FillRect(int x0, int y0, int x1, int y1, uint32_t v) {
    if (!g_bPixelWrites) return;
    for (int y = y0; y < y1; ++y) {
        uint8_t* r = Row(y);
        switch (nBpp) {
        case 8: std::fill(r + x0, r + x1, uint8_t(v)); break;
        case 16:
            std::fill(reinterpret_cast<uint16_t*>(r) + x0, reinterpret_cast<uint16_t*>(r) + x1, uint16_t(v));
            break;
        default: std::fill(reinterpret_cast<uint32_t*>(r) + x0, reinterpret_cast<uint32_t*>(r) + x1, v); break;
        }
    }
}

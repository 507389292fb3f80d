// A surface's pixels as an image for the outside: opaque ARGB8888 (what the present shows and the
// tests hash) and a binary PPM of such pixels (what the tools and the player dump).
#include <algorithm>

#include "media/graphics/graphics.h"

void DDSurfaceARGB(DDSURFACEDATA* lpSD, std::vector<uint32_t>& out, const PALETTEENTRY* pal) {
    const cPixels* px = DDPixelsOf(lpSD);
    if (!px || px->Empty()) return out.clear();
    int w = std::min(lpSD->nWidth, px->nWidth), h = std::min(lpSD->nHeight, px->nHeight);
    out.resize(size_t(w) * size_t(h));  // every pixel is written below: a frame of the same size clears nothing
    const PIXELFORMATDATA& pf = px->pf;
    for (int y = 0; y < h; ++y) {
        uint32_t* o = &out[size_t(y) * size_t(w)];
        if (px->nBpp == 32) {
            const uint32_t* r = reinterpret_cast<const uint32_t*>(px->Row(y));
            for (int x = 0; x < w; ++x) o[x] = 0xFF000000u | (r[x] & 0xFFFFFF);
        } else if (px->nBpp == 16) {
            const uint16_t* r = reinterpret_cast<const uint16_t*>(px->Row(y));
            for (int x = 0; x < w; ++x) {
                uint32_t v = r[x];
                o[x] = 0xFF000000u | uint32_t(Widen(int(v >> pf.nShiftR) & pf.nMaxR, pf.nMaxR)) << 16 |
                       uint32_t(Widen(int(v >> pf.nShiftG) & pf.nMaxG, pf.nMaxG)) << 8 |
                       uint32_t(Widen(int(v >> pf.nShiftB) & pf.nMaxB, pf.nMaxB));
            }
        } else {
            const uint8_t* r = px->Row(y);
            for (int x = 0; x < w; ++x) {
                const PALETTEENTRY& e = pal[r[x]];
                o[x] = 0xFF000000u | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
            }
        }
    }
}

void DDBackBufferARGB(std::vector<uint32_t>& out) { DDSurfaceARGB(&g_sdBackBuffer, out, g_palDisplay); }

std::string DDPpmBytes(const std::vector<uint32_t>& argb, int w, int h) {
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    s.reserve(s.size() + argb.size() * 3);
    for (uint32_t c : argb) s += char(c >> 16), s += char(c >> 8), s += char(c);
    return s;
}

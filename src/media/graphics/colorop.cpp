// Colour operations of the 16 and 32-bit displays, which have no palette to change.
#include <algorithm>

#include "core/log.h"
#include "media/graphics/effects.h"
#include "media/graphics/render.h"

// Mixes each pixel as (colour * (256 - level) + source * level) >> 8 per channel and writes it to
// the destination. Level 256 gives the source and level 0 the flat colour. The Direct3D renderer
// only logs.
int DDFade_UnPal(DDSURFACEDATA* lpDstSD, int level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* lpSrcSD) {
    if (lpDTCon) {
        ECLog("D3DではDDFade_UnPalは未対応");
        return 1;
    }
    cSurfaceLock dst, src;
    // Both buffers are locked at the display depth; if either lock fails, nothing is written.
    if (!dst.Lock(lpDstSD, g_nBpp) || !src.Lock(lpSrcSD, g_nBpp)) return 1;
    cPixels& d = *dst.m_lpPixels;
    const cPixels& s = *src.m_lpPixels;
    // A smaller source fades only the area both hold.
    const int w = std::min({lpDstSD->nWidth, lpSrcSD->nWidth, d.nWidth, s.nWidth});
    const int h = std::min({lpDstSD->nHeight, lpSrcSD->nHeight, d.nHeight, s.nHeight});
    const int u = 256 - level;
    // Blue first, because the 32-bit rows store bytes in the order blue, green, red.
    const int col[3] = {blue, green, red};
    if (g_nBpp == 32) {
        for (int y = 0; y < h; ++y) {
            uint8_t* dr = d.Row(y);
            const uint8_t* sr = s.Row(y);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c) dr[4 * x + c] = uint8_t((col[c] * u + level * sr[4 * x + c]) >> 8);
        }
    } else if (g_nBpp == 16) {
        const PIXELFORMATDATA& p = g_pfdSurface;
        const int shift[3] = {p.nShiftB, p.nShiftG, p.nShiftR}, max[3] = {p.nMaxB, p.nMaxG, p.nMaxR};
        for (int y = 0; y < h; ++y) {
            uint16_t* dr = reinterpret_cast<uint16_t*>(d.Row(y));
            const uint16_t* sr = reinterpret_cast<const uint16_t*>(s.Row(y));
            for (int x = 0; x < w; ++x) {
                uint32_t v = 0;
                for (int c = 0; c < 3; ++c) {
                    // Widens the field to 8 bits: a 5-bit value of 31 gives 31 * 255 / 31 = 255.
                    const int scaled = (int(sr[x] >> shift[c]) & max[c]) * 255 / max[c];
                    // Example: colour 255, scaled 0, level 128 gives (255 * 128) >> 8 = 127.
                    const int mixed = (col[c] * u + level * scaled) >> 8;
                    // Rounded back, so that level 256 gives the source pixel itself.
                    v |= uint32_t(Narrow(mixed, max[c])) << shift[c];
                }
                dr[x] = uint16_t(v);
            }
        }
    }
    // The result is 1 on every path, including depths other than 16 and 32, which change no pixel.
    return 1;
}

// The destination doubles as the texture argument.
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue) {
    return DDChangeColorEx(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

int DDChangeColorEx(DDSURFACEDATA* lpDstSD, int, int, int, int, DDSURFACEDATA* lpTexSD, int nAlpha, BYTE bRed, BYTE bGreen,
                    BYTE bBlue) {
    if (!lpDTCon) {
        ECLog("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,BYTE "
              "bGreen,BYTE bBlue) は未対応");
        return 1;
    }
    if (!lpDstSD) return 1;
    DDResolveLink(&lpDstSD);
    DDResolveVirBackBuffer(&lpDstSD);
    DDResolveLink(&lpTexSD);
    DDResolveVirBackBuffer(&lpTexSD);
    // Without a scene and a usable render target, nothing is filled.
    if (!DDBeginScene() || !DDSetRenderTarget(lpDstSD)) return 1;
    // The whole destination, whatever the rectangle: the colour laid over the picture with
    // strength 255 - alpha (alpha is the share of the picture that stays).
    const int a = 255 - std::clamp(nAlpha, 0, 255);
    // The colour is packed as ARGB, with the strength in the top byte.
    D3DFillQuad(lpDstSD, 0, 0, lpDstSD->nWidth, lpDstSD->nHeight, D3DCOLOR(a) << 24 | D3DCOLOR(bRed) << 16 | D3DCOLOR(bGreen) << 8 | bBlue);
    return 1;
}

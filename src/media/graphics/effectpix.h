// What the software pixel effects share: resolving and locking destination and source, the
// transparent test, channels, the colour add of a draw-state pair and writing a pixel
// (internal to the graphics folder).
#pragma once
#include <algorithm>

#include "media/graphics/graphics.h"

struct cEffectPixels {
    cSurfaceLock dstLock, srcLock;
    cPixels* dst = nullptr;
    const cPixels* src = nullptr;
    DDSURFACEDATA* lpDst = nullptr;
    int bD3D = 0, bpp = 0, key = 0;
    int add[3] = {0, 0, 0};  // the draw-state pair's colour add, in channel units (r, g, b)
    int bAdd = 0;
    int bFullBack = 0;       // the destination is the full-screen Direct3D back buffer (R5G6B5)

    // Resolves and locks both; false when a lock failed.
    bool Open(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD, int keyFlag, const int* state) {
        bD3D = lpDTCon != nullptr, bpp = g_nBpp, key = keyFlag;
        if (bD3D) {
            DDResolveLink(&lpDstSD), DDResolveVirBackBuffer(&lpDstSD);
            DDResolveLink(&lpSrcSD), DDResolveVirBackBuffer(&lpSrcSD);
        }
        if (!dstLock.Lock(lpDstSD, g_nBpp) || !srcLock.Lock(lpSrcSD, g_nBpp)) return false;
        dst = dstLock.m_lpPixels, src = srcLock.m_lpPixels, lpDst = lpDstSD;
        bFullBack = bD3D && bpp == 16 && DDIsFullScreenBack(lpDstSD);
        if (bD3D && state && state[1] == int(D3DTOP_ADD)) {
            bAdd = 1;
            const int c[3] = {(state[0] >> 16) & 255, (state[0] >> 8) & 255, state[0] & 255};
            const int max[3] = {g_pfdSurface.nMaxR, g_pfdSurface.nMaxG, g_pfdSurface.nMaxB};
            for (int i = 0; i < 3; ++i) add[i] = bpp == 16 ? c[i] * max[i] / 255 : c[i];
        }
        return true;
    }
    bool Transparent(uint32_t v) const {
        if (key != 1) return false;
        if (bD3D) return bpp == 16 ? (v & 0xA000) == 0 : (v >> 24) == 0;
        return v == g_dwTransmit;
    }
    // Red, green, blue in channel units of the surface format.
    void Channels(uint32_t v, int* rgb) const {
        if (bpp == 32) {
            rgb[0] = int(v >> 16) & 255, rgb[1] = int(v >> 8) & 255, rgb[2] = int(v) & 255;
            return;
        }
        const PIXELFORMATDATA& p = g_pfdSurface;
        rgb[0] = int(v >> p.nShiftR) & p.nMaxR, rgb[1] = int(v >> p.nShiftG) & p.nMaxG, rgb[2] = int(v >> p.nShiftB) & p.nMaxB;
    }
    void Add(int* rgb) const {
        if (!bAdd) return;
        const int max[3] = {g_pfdSurface.nMaxR, g_pfdSurface.nMaxG, g_pfdSurface.nMaxB};
        for (int i = 0; i < 3; ++i) rgb[i] = std::min(rgb[i] + add[i], max[i]);
    }
    // Writes channel values at (x, y) of the destination (inside it) in its format.
    void Write(int x, int y, const int* rgb) {
        if (bpp == 32) {
            uint8_t* p = dst->Row(y) + 4 * x;
            p[0] = uint8_t(rgb[2]), p[1] = uint8_t(rgb[1]), p[2] = uint8_t(rgb[0]);
            if (bD3D) p[3] = 255;
            return;
        }
        uint32_t v;
        if (bFullBack) {
            const PIXELFORMATDATA& b = g_pfdBackBuffer;
            v = uint32_t(rgb[2]) << b.nShiftB | uint32_t(rgb[1] * 2) << b.nShiftG | uint32_t(rgb[0]) << b.nShiftR;
        } else {
            const PIXELFORMATDATA& p = g_pfdSurface;
            v = uint32_t(rgb[0] & p.nMaxR) << p.nShiftR | uint32_t(rgb[1] & p.nMaxG) << p.nShiftG |
                uint32_t(rgb[2] & p.nMaxB) << p.nShiftB;
            if (bD3D) v |= uint32_t(p.nMaxA & 1) << p.nShiftA;
        }
        reinterpret_cast<uint16_t*>(dst->Row(y))[x] = uint16_t(v);
    }
    uint32_t SrcAt(int x, int y) const { return src->Get(x, y); }
};

// The source rectangle (sx, sy, w, h) cut to the source surface, moving the destination with it.
inline bool ClipEffectSource(const cPixels& src, int* x, int* y, int* w, int* h, int* sx, int* sy) {
    if (*sx < 0) *x -= *sx, *w += *sx, *sx = 0;
    if (*sy < 0) *y -= *sy, *h += *sy, *sy = 0;
    *w = std::min(*w, src.nWidth - *sx);
    *h = std::min(*h, src.nHeight - *sy);
    return *w > 0 && *h > 0;
}

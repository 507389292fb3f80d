// Fills, pixels and circles in renderer or palette colours, and bitmap-font text.
#include <algorithm>
#include <cstdio>

#include "core/log.h"
#include "media/graphics/graphics.h"
#include "media/graphics/pixel.h"
#include "media/graphics/render.h"

// Palette indices become renderer colours through PalNumToRGB, and every palette fill, pixel and
// circle ends in DDFillRect, which clips to both the record and its pixel buffer. Under Direct3D a
// render target gets a clear or a queued or drawn quad, while other textures are locked and
// written with the colour packed into the surface format. Text draws glyphs from a 16-column font
// sheet inside one blit batch.
bool DDFillBatchQueue(DDSURFACEDATA* dst, int x, int y, int w, int h, D3DCOLOR colour);

DWORD PalNumToRGB(DWORD n) {
    // An index past the palette is logged and gives colour 0.
    if (n > 255) {
        ECLogF("PalNumToRGB(DWORD dwPalNum) Err dwPalNum = %d", int(n));
        return 0;
    }
    const PALETTEENTRY& e = g_palMain[n];
    if (lpDTCon) {
        // Under Direct3D entry 0 always means the transparent colour; the others become opaque
        // ARGB.
        if (n == 0) return lpDTCon->dwTransmit;
        return 0xFF000000u | DWORD(e.peRed) << 16 | DWORD(e.peGreen) << 8 | e.peBlue;
    }
    // At 8 bits the pixel value is the index itself.
    if (g_nBpp == 8) return n;
    if (g_nBpp == 16) return PackTrunc(g_pfdSurface, e.peRed, e.peGreen, e.peBlue);
    return DWORD(e.peRed) << 16 | DWORD(e.peGreen) << 8 | e.peBlue;
}

int DDFillRect(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD colour) {
    if (!lpSD) return 0;
    if (lpDTCon) {
        DDResolveLink(&lpSD);
        DDResolveVirBackBuffer(&lpSD);
    }
    cPixels* px = DDPixelsOf(lpSD);
    if (!px) return 0;  // a missing picture
    // Clip to the surface: left and top raised to 0 keeping the right and bottom edges.
    int x1 = std::min(x + w, lpSD->nWidth), y1 = std::min(y + h, lpSD->nHeight);
    x = std::max(x, 0), y = std::max(y, 0);
    // The pixel buffer can be smaller than the record's size, so both bound the fill.
    x1 = std::min(x1, px->nWidth), y1 = std::min(y1, px->nHeight);
    if (x >= x1 || y >= y1) return 0;
    w = x1 - x, h = y1 - y;
    if (lpDTCon) {
        DTDATA* dt = lpSD->lpDT.get();
        if (dt->bRenderTarget) {
            DWORD transparent = lpSD == &g_sdBackBuffer ? lpDTCon->dwTransmitARGB : lpDTCon->dwTransmit;
            // A fill in the transparent colour on a keyed target is done as a clear to the
            // target's clear colour rather than a drawn quad.
            if (dt->bKey && (g_nBpp == 16 || g_nBpp == 32) && colour == transparent) {
                if (DDBeginScene() && DDSetRenderTarget(lpSD)) D3DClearRect(lpSD, x, y, w, h, D3DClearColourFor(lpSD));
            } else if (!DDFillBatchQueue(lpSD, x, y, w, h, colour)) {
                lpDTCon->dwTextureFactor = colour;
                if (DDBeginScene() && DDSetRenderTarget(lpSD)) D3DFillQuad(lpSD, x, y, w, h, colour);
            }
            return 1;
        }
        cSurfaceLock lock;
        if (!lock.Lock(lpSD, g_nBpp)) return 0;
        DWORD v = colour;
        if (g_nBpp == 16) {
            const PIXELFORMATDATA& s = g_pfdSurface;
            int r = int(colour >> 16) & 255, g = int(colour >> 8) & 255, b = int(colour) & 255, a = int(colour >> 24);
            // ARGB bytes are scaled to field maxima: red 128 with nMaxR 31 gives 128 * 31 / 255 =
            // 15.
            r = r * s.nMaxR / 255, g = g * s.nMaxG / 255, b = b * s.nMaxB / 255, a = a * s.nMaxA / 255;
            if (DDIsFullScreenBack(lpSD)) {
                const PIXELFORMATDATA& bb = g_pfdBackBuffer;
                // The full-screen back buffer takes green doubled and no alpha.
                v = DWORD(r) << bb.nShiftR | DWORD(g * 2) << bb.nShiftG | DWORD(b) << bb.nShiftB;
            } else {
                v = DWORD(r) << s.nShiftR | DWORD(g) << s.nShiftG | DWORD(b) << s.nShiftB | DWORD(a) << s.nShiftA;
            }
        }
        px->FillRect(x, y, x1, y1, v);
        return 1;
    }
    px->FillRect(x, y, x1, y1, colour);
    return 1;
}

int DDFill(DDSURFACEDATA* lpSD, DWORD colour) { return lpSD ? DDFillRect(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, colour) : 0; }

void DDFillRectPal(DDSURFACEDATA* lpSD, int x, int y, int w, int h, DWORD n) { DDFillRect(lpSD, x, y, w, h, PalNumToRGB(n)); }

void DDFillPal(DDSURFACEDATA* lpSD, DWORD n) {
    if (lpSD) DDFillRectPal(lpSD, 0, 0, lpSD->nWidth, lpSD->nHeight, n);
}

void DDPixelPal(DDSURFACEDATA* lpSD, int x, int y, DWORD n) {
    // Off-surface points are dropped, so a circle partly outside draws only its visible points.
    if (!lpSD || x < 0 || y < 0 || x >= lpSD->nWidth || y >= lpSD->nHeight) return;
    DDFillRectPal(lpSD, x, y, 1, 1, n);
}

void DDCirclePal(DDSURFACEDATA* lpSD, int cx, int cy, int r, DWORD n) {
    if (r < 1) return;
    // Midpoint circle: each step plots eight mirrored points, and d decides when y steps down.
    // With r = 1, d = 1 plots the four axis points and the loop ends after one step.
    int x = 0, y = r, d = 3 - 2 * r;
    while (x <= y) {
        DDPixelPal(lpSD, cx + x, cy + y, n);
        DDPixelPal(lpSD, cx + x, cy - y, n);
        DDPixelPal(lpSD, cx - x, cy + y, n);
        DDPixelPal(lpSD, cx - x, cy - y, n);
        DDPixelPal(lpSD, cx + y, cy + x, n);
        DDPixelPal(lpSD, cx + y, cy - x, n);
        DDPixelPal(lpSD, cx - y, cy + x, n);
        DDPixelPal(lpSD, cx - y, cy - x, n);
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

int DDPutText(DDSURFACEDATA* lpDstSD, int x, int y, int cw, int ch, DDSURFACEDATA* lpFontSD, const char* text) {
    DDBeginBatch(0);
    int c = 0, y0 = y;
    // A null text draws nothing.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        if (*p == '\n') {
            y0 += ch, c = 0;
            continue;
        }
        // Low nibble picks the column and high nibble the row: 'A' (0x41) is column 1, row 4.
        int col = *p & 15, row = *p >> 4;
        // 0xA6 maps to row 0 and 0xC0 to row 8.
        if (*p >= 0xA6 && *p <= 0xBF) row -= 10;        // half-width katakana on rows 0 and 1
        else if (*p >= 0xC0 && *p <= 0xDD) row -= 4;    // and on rows 8 and 9
        DDBltFast(lpDstSD, x + c, y0, cw, ch, lpFontSD, cw * col, ch * row, 1);
        c += cw;
        // c counts from x, so the wrap ignores where the line started.
        if (c >= g_nScreenWidth) y0 += ch, c = 0;
    }
    return DDEndBatch();
}

int DDPrintf(DDSURFACEDATA* lpDstSD, int x, int y, int cw, int ch, DDSURFACEDATA* lpFontSD, const char* fmt, ...) {
    // vsnprintf keeps at most 255 characters plus the terminator.
    char buf[256];  // a longer text is cut
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return DDPutText(lpDstSD, x, y, cw, ch, lpFontSD, buf);
}

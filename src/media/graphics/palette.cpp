// The transparent colour, the palette loaded from a picture, 16-bit palette pixels, the
// palette-index map and the palette read from pixels.
#include <cstring>

#include "core/log.h"
#include "media/graphics/graphics.h"
#include "media/graphics/pixel.h"
#include "platform/imagedecode.h"

namespace {
constexpr BYTE PC_RESERVED = 0x01, PC_EXPLICIT = 0x02;

// Turns 0xRRGGBB into a triple whose first field is blue.
RGBTRIPLE Triple(uint32_t rgb) { return RGBTRIPLE{BYTE(rgb), BYTE(rgb >> 8), BYTE(rgb >> 16)}; }
}  // namespace

// Under Direct3D the colour is stored as a triple, as opaque ARGB (red 255, green 0, blue 255
// gives 0xFFFF00FF) and, at 16 bits, as a pixel with its alpha bit set. On DirectDraw only 16 and
// 32 bits set g_dwTransmit.
void DDSetTransmit(BYTE red, BYTE green, BYTE blue) {
    if (lpDTCon) {
        lpDTCon->rgbTransmit = RGBTRIPLE{blue, green, red};
        ECLogF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
               red, green, blue);
        lpDTCon->dwTransmit = 0;
        lpDTCon->dwTransmitARGB = 0xFF000000u | DWORD(red) << 16 | DWORD(green) << 8 | blue;
        lpDTCon->wTransmit_16 = 0;
        if (g_nBpp == 16) {
            const PIXELFORMATDATA& p = g_pfdSurface;
            // Each channel is masked to its field, not scaled, so callers at 16 bits pass field
            // values, as SetTrans does.
            lpDTCon->wTransmit_16A = WORD((blue & p.nMaxB) << p.nShiftB | (green & p.nMaxG) << p.nShiftG |
                                          (red & p.nMaxR) << p.nShiftR | 1 << p.nShiftA);
        } else {
            lpDTCon->wTransmit_16A = 0;
            g_dwTransmit = 0;
        }
        return;
    }
    if (g_nBpp == 16) {
        // PackTrunc rounds down: 200 in a 5-bit field becomes 200 * 31 / 255 = 24.
        g_dwTransmit = PackTrunc(g_pfdSurface, red, green, blue);
        ECLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    } else if (g_nBpp == 32) {
        g_dwTransmit = DWORD(red) << 16 | DWORD(green) << 8 | blue;
        if (lpDDCon) lpDDCon->rgbTransmit = RGBTRIPLE{blue, green, red};
    }
}

// The picture's pixel (0, 0) becomes the transparent colour. Returns 1, or 0 when creation or
// locking fails or when Direct3D at 16 bits cannot decode the file as a bitmap; the temporary
// surface is released on every path.
int SetTrans(const char* szFileName) {
    DDSURFACEDATA temp;
    if (!DDCheckSurfaceErr(DDCreateSurfaceFromFile(&temp, szFileName, 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0))) {
        ECLogF("%s 作成失敗！", szFileName);
        DDReleaseSurface(&temp);
        return 0;
    }
    // At 16 bits loaded pictures compare their 8-bit colours with rgbTransmit16: it comes from
    // the file (entry 0 of an 8-bit file's colour table under Direct3D, else the first pixel).
    platform::cBmpImage img;
    std::string reason;
    // The bitmap is decoded only at 16 bits.
    bool haveImg = g_nBpp == 16 && platform::LoadBmp(szFileName, img, reason);
    cSurfaceLock lock;
    if (!lock.Lock(&temp, g_nBpp)) {
        ECLog("Lock 失敗！");
        DDReleaseSurface(&temp);
        return 0;
    }
    uint32_t first = lock.m_lpPixels->Get(0, 0);
    if (lpDTCon) {
        if (g_nBpp == 16) {
            if (!haveImg) {
                lock.Unlock();
                DDReleaseSurface(&temp);
                return 0;
            }
            g_dwTransmit = first;
            lpDTCon->rgbTransmit16 = Triple(img.nBitCount == 8 && !img.vTable.empty() ? img.vTable[0] : img.Rgb(0, 0));
            const PIXELFORMATDATA& p = g_pfdSurface;
            // These are the pixel's fields, not 8-bit values, matching the masking in
            // DDSetTransmit.
            DDSetTransmit(BYTE((first >> p.nShiftR) & p.nMaxR), BYTE((first >> p.nShiftG) & p.nMaxG), BYTE((first >> p.nShiftB) & p.nMaxB));
            ECLogF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
        } else {
            DDSetTransmit(BYTE(first >> 16), BYTE(first >> 8), BYTE(first));
        }
    } else {
        // DirectDraw keeps the raw pixel as the transparent value at any depth.
        g_dwTransmit = first;
        if (g_nBpp == 32 && lpDDCon) lpDDCon->rgbTransmit = Triple(first);
        if (g_nBpp == 16 && lpDDCon && haveImg) lpDDCon->rgbTransmit16 = Triple(img.Rgb(0, 0));
    }
    lock.Unlock();
    DDReleaseSurface(&temp);
    return 1;
}

// This is a truncating pack for DirectDraw; under Direct3D it always returns 0.
WORD DDPalToRGB16(const PALETTEENTRY* e) {
    if (lpDTCon) {
        ECLog("DDPalToRGB16はDirect3Dでは未対応");
        return 0;
    }
    return WORD(PackTrunc(g_pfdSurface, e->peRed, e->peGreen, e->peBlue));
}

// Reads up to 256 entries from a 16 by 16 block of pixels starting at row 8, where pixel (col,
// row) sets entry (row − 8) * 16 + col. Returns 1 even when the lock fails; at 8 bits no entry
// changes.
int DDSetPalette_UnPal(PALETTEENTRY* pal, DDSURFACEDATA* lpSD) {
    if (lpDTCon) {
        DDResolveLink(&lpSD);
        DDResolveVirBackBuffer(&lpSD);
    }
    cSurfaceLock lock;
    if (!lock.Lock(lpSD, g_nBpp)) {
        if (lpDTCon) ECLog("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    const cPixels& px = *lock.m_lpPixels;
    const PIXELFORMATDATA& p = g_pfdSurface;
    // Rows 8 to 23, columns 0 to 15; a smaller picture gives only the entries it holds.
    for (int row = 8; row < 24 && row < lpSD->nHeight; ++row) {
        for (int col = 0; col < 16 && col < lpSD->nWidth; ++col) {
            PALETTEENTRY& e = pal[(row - 8) * 16 + col];
            uint32_t v = px.Get(col, row);
            if (g_nBpp == 16) {
                int r = int(v >> p.nShiftR) & p.nMaxR, g = int(v >> p.nShiftG) & p.nMaxG, b = int(v >> p.nShiftB) & p.nMaxB;
                if (lpDTCon) {
                    // A pixel with alpha 0 leaves its entry as it was.
                    if (!((v >> p.nShiftA) & uint32_t(p.nMaxA))) continue;
                    e.peRed = BYTE(Widen(r, p.nMaxR)), e.peGreen = BYTE(Widen(g, p.nMaxG)), e.peBlue = BYTE(Widen(b, p.nMaxB));
                } else {
                    // 8-bit values like every other depth: the smallest that PalNumToRGB turns
                    // back into this pixel's fields.
                    auto up = [](int c, int max) { return BYTE((c * 255 + max - 1) / max); };
                    // Example for a 5-bit field of 24: (24 * 255 + 30) / 31 = 198, and PackTrunc
                    // turns 198 into 24 but 197 into 23.
                    e.peRed = up(r, p.nMaxR), e.peGreen = up(g, p.nMaxG), e.peBlue = up(b, p.nMaxB);
                }
            } else if (g_nBpp == 32) {
                if (lpDTCon && (v >> 24) == 0) continue;
                // peFlags takes the pixel's alpha.
                e.peRed = BYTE(v >> 16), e.peGreen = BYTE(v >> 8), e.peBlue = BYTE(v), e.peFlags = BYTE(v >> 24);
            }
        }
    }
    return 1;
}

// An 8-bit bitmap's colour table fills pal under Direct3D or at 8 bits. At other depths the
// entries are then read from the picture's pixels, overriding those already set. A failed surface
// creation still returns true.
bool DDLoadPaletteFromFile(PALETTEENTRY* pal, const char* szFileName) {
    platform::cBmpImage img;
    std::string reason;
    if (!platform::LoadBmp(szFileName ? szFileName : "", img, reason)) return false;
    if (img.nBitCount == 8) {
        // A short colour table sets only the entries it holds.
        for (size_t i = 0; i < img.vTable.size() && i < 256; ++i) {
            uint32_t c = img.vTable[i];
            // Direct3D flags every entry 255; otherwise the first and last ten entries are
            // explicit and the rest reserved.
            BYTE flags = lpDTCon ? 255 : (i >= 10 && i <= 245 ? PC_RESERVED : PC_EXPLICIT);
            if (lpDTCon || g_nBpp == 8) pal[i] = PALETTEENTRY{BYTE(c >> 16), BYTE(c >> 8), BYTE(c), flags};
        }
    }
    if (g_nBpp != 8) {
        DDSURFACEDATA temp;
        // Creation returns 0 on success.
        if (DDCreateSurfaceFromFile(&temp, szFileName, 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0) == 0)
            DDSetPalette_UnPal(pal, &temp);
        DDReleaseSurface(&temp);
    }
    return true;
}

// Fills a map with one byte per pixel position, using a row stride in pixels. Each byte holds the
// lowest entry of g_palMain whose pixel equals the surface's pixel; unmatched and keyed pixels
// stay 0, because make_unique zeroes the array. A failed lock is reported as out of memory.
bool DDBuildIndexMap(std::unique_ptr<BYTE[]>& lpIndexMap, DDSURFACEDATA* lpSD) {
    cSurfaceLock lock;
    if (!lpSD || !lock.Lock(lpSD, g_nBpp)) {
        FatalOutOfMemory();
        return false;
    }
    const cPixels& px = *lock.m_lpPixels;
    // The pitch is converted to pixels: a 31-pixel row at 16 bits has a pitch of 64 bytes, so the
    // stride is 32.
    int stride = px.nPitch / (px.nBpp / 8);
    lpIndexMap = std::make_unique<BYTE[]>(size_t(lpSD->nHeight) * size_t(stride));
    const PIXELFORMATDATA& p = g_pfdSurface;
    // Each entry as the pixel it loads as, so that loaded pixels find their entry.
    uint32_t entryPixel[256];
    for (int i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = g_palMain[i];
        if (g_nBpp == 16)
            entryPixel[i] = lpDTCon ? FromARGB(p, 16, 0xFF000000u | uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue) & 0x7FFF
                                    : DDPalToRGB16(&e);
        else
            entryPixel[i] = uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
    }
    bool key = lpDTCon && lpSD->lpDT && lpSD->lpDT->bKey;
    for (int y = 0; y < lpSD->nHeight && y < px.nHeight; ++y)
        for (int x = 0; x < lpSD->nWidth && x < px.nWidth; ++x) {
            uint32_t v = px.Get(x, y);
            if (g_nBpp == 16 && lpDTCon) {
                // A keyed texel of 0 is transparent and keeps entry 0.
                if (key && v == 0) continue;
                v &= 0x7FFF;
            } else if (g_nBpp == 32) {
                if (key && (v >> 24) == 0) continue;  // a transparent texel is entry 0, as at 16 bits
                v &= 0xFFFFFF;
            }
            // This is a linear search; with duplicate entries the lowest index wins.
            for (int i = 0; i < 256; ++i)
                if (entryPixel[i] == v) {
                    lpIndexMap[size_t(y) * size_t(stride) + size_t(x)] = BYTE(i);
                    break;
                }
        }
    return true;
}

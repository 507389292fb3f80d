// Surface creation, loading from bitmaps, mirroring, the table loader, containers and release.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "core/log.h"
#include "media/graphics/graphics.h"
#include "media/graphics/pixel.h"
#include "platform/imagedecode.h"

namespace {

// Holds the decoder's message from the most recent LoadPicture call. It is cleared at each call
// and read back through DDLastLoadError.
std::string g_strLoadError;

// Copies at most 259 bytes and always writes a terminator, so a longer name is cut short. A null
// source gives the empty name.
void SetName(char (&dst)[260], const char* s) {
    std::strncpy(dst, s ? s : "", sizeof dst - 1);
    dst[sizeof dst - 1] = '\0';
}

// A null file name is treated as empty. Failures are logged only when a name was given, so an
// empty name fails quietly.
bool LoadPicture(const char* file, platform::cBmpImage& img) {
    g_strLoadError.clear();
    if (!platform::LoadBmp(file ? file : "", img, g_strLoadError)) {
        if (file && *file) ReportLogEC("LoadImage Err %s (%s)", file, g_strLoadError.c_str());
        return false;
    }
    return true;
}

// Target column of bitmap column j under cell mirroring of width c (c 0: itself); -1 when the
// column lies in a last partial cell, which is not copied.
int MirrorMap(int j, int c, int size) {
    if (c <= 0) return j;
    // Columns in a last partial cell are dropped. For example, with size 100 and c 32, columns 96
    // to 99 give -1 because 100 / 32 * 32 = 96.
    if (j >= size / c * c) return -1;
    // Reverses each cell of c columns in place. For example, c 32 and j 5 give 32 - 5 - 1 = 26,
    // and j 37 gives 64 - 5 - 1 = 58.
    return c * (j / c + 1) - (j % c) - 1;
}

// DirectDraw pixel loader on a decoded bitmap.
bool CopyImage(DDSURFACEDATA* lpSD, const platform::cBmpImage& img, const char* file, int bpp, int nMirrorW,
               int nMirrorH) {
    cSurfaceLock lock;
    // A failed lock returns false, which DDCreateSurfaceFromFile turns into LOADIMAGE_ERR.
    if (!lock.Lock(lpSD, bpp)) return false;
    cPixels& px = *lock.m_lpPixels;
    if (px.nWidth != img.nWidth || px.nHeight != img.nHeight) {
        ECLogF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", file, px.nWidth, px.nHeight, img.nWidth, img.nHeight);
        return true;
    }
    std::unique_ptr<cNearestIndex> nearest;
    // The nearest-index finder is built only for an 8-bit surface fed from a truecolour bitmap. An
    // indexed bitmap's indices are copied as they are.
    if (bpp == 8 && !img.IsIndexed()) nearest = std::make_unique<cNearestIndex>(g_palMain);
    // The 16-bit key colour is packed as 0xRRGGBB so it can be compared with the bitmap's pixels.
    RGBTRIPLE key16 = lpDDCon ? lpDDCon->rgbTransmit16 : RGBTRIPLE{};
    uint32_t keyRgb = uint32_t(key16.rgbtRed) << 16 | uint32_t(key16.rgbtGreen) << 8 | key16.rgbtBlue;
    const PIXELFORMATDATA& pf = g_pfdSurface;
    for (int y = 0; y < img.nHeight; ++y) {
        int ty = MirrorMap(y, nMirrorH, img.nHeight);
        if (ty < 0) continue;
        for (int x = 0; x < img.nWidth; ++x) {
            int tx = MirrorMap(x, nMirrorW, img.nWidth);
            if (tx < 0) continue;
            DWORD v;
            if (bpp == 8) {
                v = img.IsIndexed() ? img.vIndex[size_t(y) * size_t(img.nWidth) + size_t(x)]
                                    : nearest->Find(img.Rgb(x, y));
            } else {
                uint32_t rgb = img.Rgb(x, y);
                int r = int(rgb >> 16) & 255, g = int(rgb >> 8) & 255, b = int(rgb) & 255;
                if (bpp == 16) {
                    // A pixel exactly equal to the key colour gets the surface's key value, so it
                    // stays transparent.
                    if (rgb == keyRgb) {
                        v = g_dwTransmit;
                    } else {
                        v = PackTrunc(pf, r, g, b);
                        // A colour that only converts to the key pixel stays visible one step off it.
                        if (v == g_dwTransmit)
                            v = ((v >> pf.nShiftB) & DWORD(pf.nMaxB)) == DWORD(pf.nMaxB) ? v - 1 : v + 1;
                    }
                } else {
                    // A 32-bit surface takes the 0xRRGGBB value unchanged, and no key substitution
                    // happens at this depth.
                    v = rgb;
                }
            }
            // Writes at the mirrored position. Without mirroring, tx and ty equal x and y.
            px.Set(tx, ty, v);
        }
    }
    return true;
}

// Direct3D texture pixels of a decoded bitmap: the key colour becomes transparent black.
void FillTexture(cPixels& tex, const platform::cBmpImage& img) {
    // The key is chosen by display depth: the 16-bit key at 16 bpp and the other key at any other
    // depth.
    const RGBTRIPLE& k = g_nBpp == 16 ? lpDTCon->rgbTransmit16 : lpDTCon->rgbTransmit;
    uint32_t key = uint32_t(k.rgbtRed) << 16 | uint32_t(k.rgbtGreen) << 8 | k.rgbtBlue;
    // When pixel writes are off, the texture keeps whatever it already held.
    if (!g_bPixelWrites) return;
    // Only the overlap is copied. Texels beyond the picture in a texture rounded up in size are
    // left as allocated.
    const int w = std::min(img.nWidth, tex.nWidth), h = std::min(img.nHeight, tex.nHeight);
    // Row by row: every pixel of every picture loaded passes here.
    auto fill = [&](auto* dst, int y) {
        // Rows are addressed with the bitmap's own width, not the texture's, because w may be the
        // smaller of the two.
        const size_t at = size_t(y) * size_t(img.nWidth);
        for (int x = 0; x < w; ++x) {
            uint32_t rgb;
            if (img.IsIndexed()) {
                const uint8_t k = img.vIndex[at + size_t(x)];
                // An index beyond the colour table gives 0.
                rgb = k < img.vTable.size() ? img.vTable[k] : 0;
            } else {
                rgb = img.vRgb[at + size_t(x)];
            }
            // Key pixels become 0 (transparent black). All other pixels get full alpha and are
            // converted to the texture's format, then cast to the row's element width.
            dst[x] = static_cast<std::remove_pointer_t<decltype(dst)>>(rgb == key ? 0 : FromARGB(tex.pf, tex.nBpp, 0xFF000000u | rgb));
        }
    };
    for (int y = 0; y < h; ++y) {
        uint8_t* r = tex.Row(y);
        // The row pointer is typed by depth, so fill writes 1, 2 or 4 bytes per pixel.
        switch (tex.nBpp) {
        case 8: fill(r, y); break;
        case 16: fill(reinterpret_cast<uint16_t*>(r), y); break;
        default: fill(reinterpret_cast<uint32_t*>(r), y); break;
        }
    }
}

// Allocates at the rounded size; for example, 100x60 under power-of-two rounding becomes 128x64.
// It fails on a non-positive size, on a size above the device maximum and on allocation failure.
// nTexWidth and nTexHeight record the rounded size, while callers set nWidth and nHeight to the
// picture.
bool AllocTexture(DDSURFACEDATA* lpSD, int w, int h) {
    int tw = w, th = h;
    DDRoundTextureSize(&tw, &th);
    if (tw > lpDTCon->nMaxTextureWidth || th > lpDTCon->nMaxTextureHeight || tw <= 0 || th <= 0) return false;
    try {
        lpSD->lpDT->tex.Alloc(tw, th, g_nBpp, g_pfdSurface);
    } catch (const std::bad_alloc&) {
        return false;
    }
    lpSD->lpDT->bHasTexture = 1;
    lpSD->nTexWidth = tw;
    lpSD->nTexHeight = th;
    return true;
}

// Linear search keeps the restore list free of duplicate addresses.
void AddRestore(DDSURFACEDATA* lpSD) {
    if (std::find(g_lstRestoreSD.begin(), g_lstRestoreSD.end(), lpSD) == g_lstRestoreSD.end())
        g_lstRestoreSD.push_back(lpSD);
}

}  // namespace

const std::string& DDLastLoadError() { return g_strLoadError; }

void DDRoundTextureSize(int* pWidth, int* pHeight) {
    // Without Direct3D the sizes are left unchanged.
    if (!lpDTCon) return;
    // A size that is not a power of two doubles from 1 up to the first power above it, so 100
    // becomes 128. Zero, negatives and powers of two pass unchanged.
    auto pow2 = [](int v) {
        if (v <= 0 || (v & (v - 1)) == 0) return v;
        int p = 1;
        while (p <= v) p <<= 1;
        return p;
    };
    if (lpDTCon->bPow2Only) *pWidth = pow2(*pWidth), *pHeight = pow2(*pHeight);
    // Square-only devices then take the larger side, so 128x64 becomes 128x128.
    if (lpDTCon->bSquareOnly) *pWidth = *pHeight = std::max(*pWidth, *pHeight);
}

bool DDCheckTextureSize(int width, int height) {
    // Under DirectDraw there is no texture limit here, so any size passes.
    if (!lpDTCon) return true;
    // Both sides are checked before returning, so one call may log twice.
    bool ok = true;
    if (width > lpDTCon->nMaxTextureWidth) {
        ReportLogF("このビデオカードでは横幅%dを超える画像はサポートされていません！", lpDTCon->nMaxTextureWidth);
        ok = false;
    }
    if (height > lpDTCon->nMaxTextureHeight) {
        ReportLogF("このビデオカードでは縦幅%dを超える画像はサポートされていません！", lpDTCon->nMaxTextureHeight);
        ok = false;
    }
    return ok;
}

bool DDCreateSurface(DDSURFACEDATA* lpSD, int width, int height, int keyFlag, int ddMemory, int d3dMemType,
                     int bVariant, int bRestore) {
    if (!lpSD) return false;
    // Creates the backend's data record first if it is missing, chosen by the selected renderer.
    DDAllocSurfaceData(lpSD);
    if (!lpDTCon) {
        if (!lpSD->lpDDS) return false;
        // The side limit is the smaller of the bitmap loader's maximum and the device's maximum.
        const int side = std::min(platform::BMP_MAX_SIDE, g_DeviceCaps.nMaxSurfaceSide);
        if (width <= 0 || height <= 0 || width > side || height > side) {
            ReportLog(ddMemory ? "CreateSurface System Err" : "CreateSurface Video -> System Err");
            return false;
        }
        try {
            lpSD->lpDDS->surf.Alloc(width, height, g_nBpp, g_nBpp == 8 ? PF_INDEX8 : g_pfdSurface);
        } catch (const std::bad_alloc&) {
            ReportLog(ddMemory ? "CreateSurface System Err" : "CreateSurface Video -> System Err");
            return false;
        }
        // Only keyFlag 1 turns on the colour key; any other value leaves it off.
        lpSD->lpDDS->bColorKey = keyFlag == 1;
        lpSD->nWidth = lpSD->nTexWidth = width;
        lpSD->nHeight = lpSD->nTexHeight = height;
        lpSD->nMemory = ddMemory;
        // A new DirectDraw surface starts filled with palette entry 0.
        DDFillRectPal(lpSD, 0, 0, width, height, 0);
        return true;
    }
    DTDATA* dt = lpSD->lpDT.get();
    if (!dt) return false;
    // On restore, the name, memory type, key and id keep their earlier values, and only the
    // texture is rebuilt.
    if (!bRestore) {
        SetName(lpSD->szName, "OffScreen");
        SetName(lpSD->szFileName, "E");
        dt->nMemType = d3dMemType;
        dt->bKey = keyFlag == 1;
        // Variants take no texture id of their own.
        if (!bVariant) dt->nId = lpDTCon->nNextTextureId++;
    }
    // A variant records its sizes only and allocates no texture.
    if (bVariant) {
        lpSD->nWidth = lpSD->nTexWidth = width;
        lpSD->nHeight = lpSD->nTexHeight = height;
        lpSD->nMemory = ddMemory;
        return true;
    }
    int tw = width, th = height;
    DDRoundTextureSize(&tw, &th);
    // An oversize texture is only logged here; AllocTexture below then refuses it.
    if (!DDCheckTextureSize(tw, th)) ReportLog("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");
    // VIDEO_NORT is promoted to VIDEO_RT, so each video texture made here is a render target.
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
    dt->bRenderTarget = dt->nMemType == DTMEMORYTYPE_VIDEO_RT;
    if (!AllocTexture(lpSD, width, height)) {
        // The flag is cleared so a surface whose texture failed is not taken for a render target.
        dt->bRenderTarget = 0;
        return false;
    }
    lpSD->nWidth = width;
    lpSD->nHeight = height;
    if (dt->bRenderTarget) {
        // A render target starts filled with the transparent colour converted to the texture's
        // format. A converted value of 0 needs no fill.
        const uint32_t c = FromARGB(dt->tex.pf, dt->tex.nBpp, lpDTCon->dwTransmitARGB);
        if (c != 0) dt->tex.FillRect(0, 0, dt->tex.nWidth, dt->tex.nHeight, c);  // the new texture is 0 already
    }
    // Only a first creation joins the restore list; a surface being restored is already on it.
    if (!bRestore) AddRestore(lpSD);
    return true;
}

int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* szFileName, int keyFlag, int bpp, int ddMemory,
                            int d3dMemType, int bVariant, int bIndexMap, int nMirrorW, int nMirrorH, int bRestore) {
    if (!lpSD) return CREATESURFACE_ERR;
    platform::cBmpImage img;
    if (!lpDTCon) {
        // The DirectDraw path decodes first, sizes the surface to the bitmap, then copies the
        // pixels, with mirroring applied inside CopyImage.
        if (!LoadPicture(szFileName, img)) {
            ECLog(szFileName ? szFileName : "");
            return LOADIMAGE_ERR;
        }
        if (!DDCreateSurface(lpSD, img.nWidth, img.nHeight, keyFlag, ddMemory)) return CREATESURFACE_ERR;
        if (!CopyImage(lpSD, img, szFileName, bpp, nMirrorW, nMirrorH)) return LOADIMAGE_ERR;
        lpSD->nWidth = lpSD->nTexWidth = img.nWidth;
        lpSD->nHeight = lpSD->nTexHeight = img.nHeight;
        lpSD->nMirrorW = nMirrorW;
        lpSD->nMirrorH = nMirrorH;
        SetName(lpSD->szFileName, szFileName);
        lpSD->nMemory = ddMemory;
        // The index map is built only on request and only above 8 bpp.
        if (bIndexMap && g_nBpp > 8 && !DDBuildIndexMap(lpSD->lpDDS->lpIndexMap, lpSD)) return LOADIMAGE_ERR;
        return 0;
    }
    DDAllocSurfaceData(lpSD);
    DTDATA* dt = lpSD->lpDT.get();
    if (!dt) return CREATESURFACE_ERR;
    if (!bRestore) {
        SetName(lpSD->szName, "OffScreenFromFile");
        SetName(lpSD->szFileName, szFileName);
        dt->nMemType = d3dMemType;
        dt->bKey = keyFlag == 1;
        if (!bVariant) dt->nId = lpDTCon->nNextTextureId++;
    }
    // Under Direct3D the picture is decoded after the record is named, so a failed load leaves the
    // name and id already set.
    if (!LoadPicture(szFileName, img)) return LOADIMAGE_ERR;
    // A variant takes the picture's size but allocates no texture; the bitmap was decoded only to
    // learn that size.
    if (bVariant) {
        lpSD->nWidth = lpSD->nTexWidth = img.nWidth;
        lpSD->nHeight = lpSD->nTexHeight = img.nHeight;
    } else {
        int tw = img.nWidth, th = img.nHeight;
        DDRoundTextureSize(&tw, &th);
        if (!DDCheckTextureSize(tw, th))
            ReportLogF("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", szFileName);
        if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) {
            ReportLog(
                "DDCreateSurfaceFromFile Err "
                "DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
            dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
        }
        // Surfaces loaded from a file are never render targets, even when their memory type is RT.
        dt->bRenderTarget = 0;
        if (!AllocTexture(lpSD, img.nWidth, img.nHeight)) {
            ReportLogF("テクスチャの作成に失敗。(%s)", szFileName);
            return -1;
        }
        FillTexture(dt->tex, img);
        lpSD->nWidth = img.nWidth;
        lpSD->nHeight = img.nHeight;
        // For mirroring, the same bitmap is loaded again unmirrored into a temporary texture, and
        // flipped cells are blitted from it.
        if (nMirrorW || nMirrorH) {
            DDSURFACEDATA temp;
            // The nested load passes zero mirror cells, so it does not recurse.
            int err = DDCreateSurfaceFromFile(&temp, szFileName, keyFlag, bpp, ddMemory, dt->nMemType, 0, 0, 0, 0, 0);
            bool ok = err == 0 && CreateMirror(lpSD, &temp, nMirrorW, nMirrorH);
            DDReleaseSurface(&temp);  // on every path
            if (!ok) {
                ReportLog("CreateMirror Err");
                return 1;
            }
        }
        if (!bRestore) AddRestore(lpSD);
    }
    lpSD->nMirrorW = nMirrorW;
    lpSD->nMirrorH = nMirrorH;
    lpSD->nMemory = ddMemory;
    // Variants never get an index map, and any earlier map is dropped.
    if (bIndexMap && g_nBpp > 8 && !bVariant) {
        if (!DDBuildIndexMap(dt->lpIndexMap, lpSD)) return LOADIMAGE_ERR;
    } else {
        dt->lpIndexMap.reset();
    }
    return 0;
}

bool CreateMirror(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD, int nMirrorW, int nMirrorH) {
    // Only width mirroring under Direct3D is drawn here. A height mirror, a zero width cell or
    // DirectDraw returns true without drawing, since DirectDraw mirrors inside CopyImage.
    if (!lpDTCon || nMirrorW == 0 || nMirrorH != 0) return true;
    if (!lpDstSD || !lpSrcSD || !lpDstSD->lpDT || !lpSrcSD->lpDT) return false;
    cPixels& d = lpDstSD->lpDT->tex;
    // A render target is cleared to 0 first, so the blits land on transparent pixels.
    if (lpDstSD->lpDT->bRenderTarget)
        for (int y = 0; y < d.nHeight; ++y)
            for (int x = 0; x < d.nWidth; ++x) d.Set(x, y, 0);
    // Each cell is copied with a negative source width starting at its right edge. For example,
    // cell width 32 and i 2 give destination x 64, source x 96 and width -32. A trailing partial
    // cell is skipped, as in MirrorMap.
    for (int i = 0; i < lpSrcSD->nWidth / nMirrorW; ++i)
        DDBlt(lpDstSD, i * nMirrorW, 0, nMirrorW, lpSrcSD->nHeight, lpSrcSD, i * nMirrorW + nMirrorW, 0, -nMirrorW,
              lpSrcSD->nHeight, 0);
    return true;
}

bool CopyBitmap(DDSURFACEDATA* lpSD, const char* szFileName, int bpp, int bIndexMap, int nMirrorW, int nMirrorH) {
    // Under Direct3D, or with an empty name, nothing is done and true is returned.
    if (lpDTCon || !szFileName || !*szFileName) return true;
    if (!lpSD || !lpSD->lpDDS) return false;
    platform::cBmpImage img;
    if (!LoadPicture(szFileName, img)) return false;
    if (!CopyImage(lpSD, img, szFileName, bpp, nMirrorW, nMirrorH)) return false;
    lpSD->nWidth = img.nWidth;
    lpSD->nHeight = img.nHeight;
    lpSD->nMirrorW = nMirrorW;
    lpSD->nMirrorH = nMirrorH;
    SetName(lpSD->szFileName, szFileName);
    if (bIndexMap && g_nBpp > 8) return DDBuildIndexMap(lpSD->lpDDS->lpIndexMap, lpSD);
    lpSD->lpDDS->lpIndexMap.reset();
    return true;
}

bool DDReloadSurface(DDSURFACEDATA* lpSD, int bpp) {
    if (lpDTCon) return true;
    if (!lpSD || !lpSD->lpDDS) return false;
    const std::string file = lpSD->szFileName;  // CopyBitmap writes the name back into the record
    // The index map is rebuilt only if the surface already had one.
    return CopyBitmap(lpSD, file.c_str(), bpp, lpSD->lpDDS->lpIndexMap != nullptr, lpSD->nMirrorW, lpSD->nMirrorH);
}

// Logs the name of a failure code. Only 0 counts as success.
bool DDCheckSurfaceErr(int code) {
    switch (code) {
    case 0: return true;
    case CREATESURFACE_ERR: ECLog("CREATESURFACE_ERR"); break;
    case LOADIMAGE_ERR: ECLog("LOADIMAGE_ERR"); break;
    case SETCOLORKEY_ERR: ECLog("SETCOLORKEY_ERR"); break;
    default: ECLogF("Surface Err %d", code); break;
    }
    return false;
}

// Under Direct3D this always passes without decoding. On a failed decode, *pbTooBig is set to 0.
bool DDCheckBmpSize(int* pbTooBig, const char* szFileName, int maxWidth, int maxHeight) {
    if (lpDTCon) return true;
    platform::cBmpImage img;
    if (!LoadPicture(szFileName, img)) {
        *pbTooBig = 0;
        return false;
    }
    *pbTooBig = img.nWidth > maxWidth || img.nHeight > maxHeight;
    return true;
}

// Rebuilds only the listed slots, releasing each one first, and skips numbers outside the table. A
// failed optional entry leaves its slot empty, while any other failure stops the whole load.
bool DDLoadSurfaces(DDSURFACEDATA* lpSurfaceArray, const int* lpNumbers, int count) {
    if (!lpSurfaceArray || !g_lpSurfaceTable) return false;
    for (int i = 0; i < count; ++i) {
        int n = lpNumbers[i];
        if (n < 0 || n >= g_nSurfaceCount) continue;
        DDSURFACEDATA* sd = &lpSurfaceArray[n];
        DDReleaseSurface(sd);
        const SURFACETABLE& st = g_lpSurfaceTable[n];
        // A file name of "E" marks a blank surface made at the recipe's width and height.
        if (std::strcmp(st.szFileName, "E") == 0) {
            if (!DDCreateSurface(sd, st.nWidth, st.nHeight, st.bKey, st.nDDMemory, st.nD3DMemType, st.bVariant, 0) &&
                !st.bOptional) {
                // A failed blank surface is treated as out of memory unless its recipe is
                // optional.
                FatalOutOfMemory();
                return false;
            }
        } else if (!DDCheckSurfaceErr(DDCreateSurfaceFromFile(sd, st.szFileName, st.bKey, g_nBpp, st.nDDMemory,
                                                              st.nD3DMemType, st.bVariant, st.bIndexMap, st.nMirrorW,
                                                              st.nMirrorH, 0))) {
            if (st.bOptional) {
                DDReleaseSurface(sd);  // an optional picture that failed stays empty
                continue;
            }
            ErrorBoxF("%s の読み込みに失敗！", st.szFileName);
            return false;
        }
    }
    return true;
}

bool DDAddSurface(std::vector<DDSURFACEDATA>& vecSD, std::vector<SURFACETABLE>& vecST, int width, int height,
                  int keyFlag, int ddMemory, int d3dMemType, int bVariant) {
    // The record and its recipe are appended together, so index n in both vectors refers to the
    // same surface.
    vecSD.emplace_back();
    vecST.push_back(SURFACETABLE("", keyFlag, ddMemory, d3dMemType, bVariant, 0, 0, 0, 0, 0, 0));
    // The vector may have moved its records: the restore list follows them.
    g_lstRestoreSD.remove_if([&](DDSURFACEDATA* p) { return p >= vecSD.data() && p < vecSD.data() + vecSD.size(); });
    // Re-adds each record that owns a texture and is not a variant, at its current address.
    for (auto& sd : vecSD)
        if (sd.lpDT && sd.lpDT->bHasTexture && !sd.lpLink) AddRestore(&sd);
    // Creation runs after the restore list is rebuilt, and it adds the new record itself.
    return DDCreateSurface(&vecSD.back(), width, height, keyFlag, ddMemory, d3dMemType, bVariant, 0);
}

bool DDAddSurfaceList(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST, int width, int height,
                      int keyFlag, int ddMemory, int d3dMemType, int bVariant) {
    // List elements never move, so unlike the vector version this needs no restore list fix-up.
    lstSD.emplace_back();
    lstST.push_back(SURFACETABLE("", keyFlag, ddMemory, d3dMemType, bVariant, 0, 0, 0, 0, 0, 0));
    return DDCreateSurface(&lstSD.back(), width, height, keyFlag, ddMemory, d3dMemType, bVariant, 0);
}

bool DDInsertSurfaceList(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST, int index, int width,
                         int height, int keyFlag, int ddMemory, int d3dMemType, int bVariant) {
    // An index past the end appends; a negative index inserts at the front.
    if (index >= int(lstSD.size()))
        return DDAddSurfaceList(lstSD, lstST, width, height, keyFlag, ddMemory, d3dMemType, bVariant);
    if (index < 0) index = 0;
    auto itSD = std::next(lstSD.begin(), index);
    // The recipe position is clamped separately in case that list is shorter than the record list.
    auto itST = std::next(lstST.begin(), std::min<ptrdiff_t>(index, ptrdiff_t(lstST.size())));
    auto node = lstSD.emplace(itSD);
    lstST.insert(itST, SURFACETABLE("", keyFlag, ddMemory, d3dMemType, bVariant, 0, 0, 0, 0, 0, 0));
    return DDCreateSurface(&*node, width, height, keyFlag, ddMemory, d3dMemType, bVariant, 0);
}

bool DDRemoveSurfaceList(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST, DDSURFACEDATA* lpSD) {
    size_t pos = 0;
    // Finds the record by address and erases its recipe at the same position.
    for (auto it = lstSD.begin(); it != lstSD.end(); ++it, ++pos) {
        if (&*it != lpSD) continue;
        DDReleaseSurface(lpSD);
        lstSD.erase(it);
        if (pos < lstST.size()) lstST.erase(std::next(lstST.begin(), ptrdiff_t(pos)));
        return true;
    }
    // An address not in the list leaves both lists untouched.
    return false;
}

void DDReleaseSurface(DDSURFACEDATA* lpSD) {
    if (!lpSD) return;
    if (lpSD->lpDT && !lpSD->lpLink) g_lstRestoreSD.remove(lpSD);  // a variant is never restored
    // Resetting both pointers frees the backend data, but the record itself remains and
    // DDAllocSurfaceData can fill it again.
    lpSD->lpDT.reset();
    lpSD->lpDDS.reset();
}

void DDReleaseSurfaceVector(std::vector<DDSURFACEDATA>& vecSD) {
    for (auto& sd : vecSD) DDReleaseSurface(&sd);
}

void DDReleaseSurfaceList(std::list<DDSURFACEDATA>& lstSD) {
    for (auto& sd : lstSD) DDReleaseSurface(&sd);
}

void DDClearSurfaces(std::vector<DDSURFACEDATA>& vecSD, std::vector<SURFACETABLE>& vecST) {
    // Releasing before clearing lets each record leave the restore list while its address is still
    // valid.
    DDReleaseSurfaceVector(vecSD);
    vecSD.clear();
    vecST.clear();
}

void DDClearSurfaces(std::list<DDSURFACEDATA>& lstSD, std::list<SURFACETABLE>& lstST) {
    DDReleaseSurfaceList(lstSD);
    lstSD.clear();
    lstST.clear();
}

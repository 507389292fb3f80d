// Translucent blits: the half mix, the tint toward a palette colour by halvings, and the 8-bit
// display's blend table.
#include <cstdio>

#include "media/graphics/effectpix.h"
#include "media/graphics/effects.h"
#include "media/graphics/pixel.h"
#include "media/graphics/render.h"
#include "platform/fs.h"

// Holds 256 rows of 256 palette indices, laid out as DDMakeBlendTable writes them (row * 256 +
// column) and as the 8-bit branch of DDBltBlend reads them.
BYTE g_byBlendTable[65536];

// With a Direct3D context it returns true and reads nothing, since only the 8-bit software paths
// use the table. It returns false only when the file cannot be opened. A null name is passed on as
// an empty string.
bool DDLoadBlendTable(BYTE* lpTable, const char* szFileName) {
    if (lpDTCon) return true;
    std::FILE* fp = platform::OpenFile(szFileName ? szFileName : "", "rb");
    if (!fp) return false;
    // A short file leaves the rest of the table as it was.
    (void)std::fread(lpTable, 1, 65536, fp);
    std::fclose(fp);
    return true;
}

// Only the lower triangle (j <= i) is computed, which is 256 * 257 / 2 = 32896 mixes for the 65536
// cells. Each mix halves every channel of the pair and packs the result as 0xRRGGBB for
// nearest.Find, which returns a palette index.
void DDMakeBlendTable(BYTE* lpTable, const PALETTEENTRY* lpPal, int nTransparent) {
    cNearestIndex nearest(lpPal, nTransparent);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j <= i; ++j) {
            const PALETTEENTRY &a = lpPal[i], &b = lpPal[j];
            const uint32_t mix = uint32_t(HalfMix(a.peRed, b.peRed)) << 16 | uint32_t(HalfMix(a.peGreen, b.peGreen)) << 8 |
                                 uint32_t(HalfMix(a.peBlue, b.peBlue));
            // Writing both mirror cells makes the table symmetric. Because of that, lpTable[s +
            // 256 * d] in DDBltBlend gives the same index whichever operand is the row.
            lpTable[i * 256 + j] = lpTable[j * 256 + i] = nearest.Find(mix);
        }
}

namespace {

// The quad of the Direct3D renderer when the destination can be rendered to; true when taken.
bool HardwareQuad(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh,
                  const cQuadState& st, D3DCOLOR factor) {
    // It returns false, so the caller falls back to the software path, only when there is no
    // context, either record lacks lpDT, the destination is not a render target or the source
    // lives in system memory.
    if (!lpDTCon || !lpDstSD->lpDT || !lpSrcSD->lpDT) return false;
    if (!lpDstSD->lpDT->bRenderTarget || lpSrcSD->lpDT->nMemType == DTMEMORYTYPE_SYSTEM) return false;
    // From here on the quad path owns the blit. A missing picture, a blit clipped to nothing, or a
    // failed scene or target returns true, so the caller does not draw again in software.
    if (!DDPixelsOf(lpDstSD) || !DDPixelsOf(lpSrcSD)) return true;
    if (!DDClipBlt(lpDstSD, &x, &y, &w, &h, lpSrcSD, &sx, &sy, &sw, &sh)) return true;
    if (!DDBeginScene() || !DDSetRenderTarget(lpDstSD)) return true;
    // D3DDrawQuad reads the alpha of dwTextureFactor as the factor of D3DTOP_BLENDFACTORALPHA.
    // Setting it only for this quad and restoring it afterwards keeps later blits on the caller's
    // factor.
    const D3DCOLOR saved = lpDTCon->dwTextureFactor;
    lpDTCon->dwTextureFactor = factor;
    D3DDrawQuad(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, st);
    lpDTCon->dwTextureFactor = saved;
    return true;
}

// Resolves the records and the mirror; the software path reads from (sx, sy) with w and h.
void Prepare(DDSURFACEDATA** lplpDst, DDSURFACEDATA** lplpSrc, int* sx, int* sy, int* sw, int* sh) {
    // The mirror must be applied while the source record still carries its lpLink, because
    // DDApplyMirror looks at it. Only after that are the links and the virtual back buffer
    // resolved. Without a context nothing changes.
    if (!lpDTCon) return;
    DDApplyMirror(*lplpSrc, sx, sy, sw, sh);
    DDResolveLink(lplpDst), DDResolveVirBackBuffer(lplpDst);
    DDResolveLink(lplpSrc), DDResolveVirBackBuffer(lplpSrc);
}

// Visits the pixels inside both surfaces: fn(dstX, dstY, srcPixel).
template <class Fn>
void ForEachPixel(cEffectPixels& e, int x, int y, int w, int h, int sx, int sy, Fn fn) {
    // ClipEffectSource trims the rectangle to the source. The row and column bounds then keep only
    // pixels inside the destination. For example, x = -3, w = 10 and a destination width of 5 give
    // c0 = 3 and c1 = 8, so destination columns 0 to 4 are drawn.
    if (!ClipEffectSource(*e.src, &x, &y, &w, &h, &sx, &sy)) return;
    const int r0 = std::max(0, -y), r1 = std::min(h, e.dst->nHeight - y), c0 = std::max(0, -x), c1 = std::min(w, e.dst->nWidth - x);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) fn(x + c, y + r, e.SrcAt(sx + c, sy + r));
}

}  // namespace

bool DDBltBlend(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                const BYTE* lpTable, int level) {
    if (!lpDstSD || !lpSrcSD) return false;
    int sw = w, sh = h;
    Prepare(&lpDstSD, &lpSrcSD, &sx, &sy, &sw, &sh);
    // The quad's draw colour is white with alpha 255 - lv, and both stages modulate, so each
    // texel's alpha is scaled by (255 - lv) / 255. Level 128 gives alpha 127. The texture factor
    // passed is the current one, so it is left as it was.
    const int lv = std::clamp(level, 0, 255);
    if (HardwareQuad(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh,
                     cQuadState{D3DCOLOR(255 - lv) << 24 | 0xFFFFFF, D3DTOP_MODULATE, D3DTOP_MODULATE}, lpDTCon ? lpDTCon->dwTextureFactor : 0))
        return true;
    cEffectPixels e;
    if (!e.Open(lpDstSD, lpSrcSD, keyFlag, nullptr)) return false;
    const PIXELFORMATDATA& p = g_pfdSurface;
    const int max[3] = {p.nMaxR, p.nMaxG, p.nMaxB};
    // Each software branch below mixes source and destination by halves with HalfMix.
    if (e.bpp == 32) {
        ForEachPixel(e, x, y, w, h, sx, sy, [&](int dx, int dy, uint32_t s) {
            if (e.Transparent(s)) return;
            uint8_t* d = e.dst->Row(dy) + 4 * dx;
            // A destination pixel still holding the transparent colour takes the source channels
            // unmixed, so the source is not mixed with the key colour.
            if (!e.bD3D && (e.dst->Get(dx, dy) == g_dwTransmit)) {
                d[0] = uint8_t(s), d[1] = uint8_t(s >> 8), d[2] = uint8_t(s >> 16);
                return;
            }
            for (int k = 0; k < 3; ++k) d[k] = uint8_t(HalfMix(int(s >> (8 * k)) & 255, d[k]));
            // On a Direct3D surface the result is forced opaque.
            if (e.bD3D) d[3] = 255;
        });
    } else if (e.bpp == 16) {
        ForEachPixel(e, x, y, w, h, sx, sy, [&](int dx, int dy, uint32_t s) {
            if (e.Transparent(s)) return;
            const uint32_t dv = e.dst->Get(dx, dy);
            if (!e.bD3D && dv == g_dwTransmit) return e.dst->Set(dx, dy, s);
            int sc[3], dc[3], out[3];
            e.Channels(s, sc);
            // The full-screen back buffer's fields are unpacked with its own format. Its green
            // field is 6 bits wide, so the source green is doubled before mixing with it.
            if (e.bFullBack) {
                const PIXELFORMATDATA& b = g_pfdBackBuffer;
                dc[0] = int(dv >> b.nShiftR) & b.nMaxR, dc[1] = int(dv >> b.nShiftG) & b.nMaxG, dc[2] = int(dv >> b.nShiftB) & b.nMaxB;
                const uint32_t v = uint32_t(HalfMix(sc[0], dc[0])) << b.nShiftR | uint32_t(HalfMix(dc[1], 2 * sc[1])) << b.nShiftG |
                                   uint32_t(HalfMix(sc[2], dc[2])) << b.nShiftB;
                return e.dst->Set(dx, dy, v);
            }
            e.Channels(dv, dc);
            for (int k = 0; k < 3; ++k) {
                // Direct3D surfaces mix the raw fields. Otherwise each field is widened to 0..255,
                // mixed and narrowed again. With max 31, sc = 31 and dc = 0 become 255 and 0, mix
                // to about 127, and return as 127 * 31 / 255 = 15.
                if (e.bD3D) out[k] = HalfMix(sc[k], dc[k]);
                else out[k] = HalfMix(sc[k] * 255 / max[k], dc[k] * 255 / max[k]) * max[k] / 255;
            }
            e.Write(dx, dy, out);
        });
    } else if (e.bpp == 8 && !e.bD3D) {
        ForEachPixel(e, x, y, w, h, sx, sy, [&](int dx, int dy, uint32_t s) {
            // Index 0 is the key here. A destination of index 0 takes the source index unmixed.
            // Without a table the source index is copied.
            if (keyFlag == 1 && s == 0) return;
            uint8_t& d = e.dst->Row(dy)[dx];
            d = d == 0 ? uint8_t(s) : (lpTable ? lpTable[s + 256u * d] : uint8_t(s));
        });
    }
    return true;
}

bool DDBltBlendHalf(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                    const BYTE* lpTable) {
    return DDBltBlend(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, keyFlag, lpTable, 128);
}

bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                const PALETTEENTRY* lpPal, const BYTE* lpTable, int colour, int level, const int* state) {
    // Level 0 draws nothing and still reports success. A negative level is dropped only when a
    // Direct3D context exists.
    if (level == 0 || !lpDstSD || !lpSrcSD || !lpPal) return true;
    if (level < 0 && lpDTCon) return true;
    colour = std::clamp(colour, 0, 255);
    const PALETTEENTRY tint = lpPal[colour];
    int sw = w, sh = h;
    Prepare(&lpDstSD, &lpSrcSD, &sx, &sy, &sw, &sh);
    const D3DCOLOR tintRGB = D3DCOLOR(tint.peRed) << 16 | D3DCOLOR(tint.peGreen) << 8 | tint.peBlue;
    static const int kQuadL[5] = {0, 128, 80, 48, 16};
    // The colour stage computes texel * f + tint * (255 - f) / 255, where f is kQuadL[level].
    // Level 1 (128) gives about half and half, level 4 (16) gives mostly tint, and levels 5 and up
    // give the tint alone. SELECTARG1 on alpha keeps the texel's alpha.
    if (HardwareQuad(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, sw, sh, cQuadState{0xFF000000u | tintRGB, D3DTOP_BLENDFACTORALPHA, D3DTOP_SELECTARG1},
                     D3DCOLOR(level < 5 ? kQuadL[level] : 0) << 24 | tintRGB))
        return true;
    cEffectPixels e;
    if (!e.Open(lpDstSD, lpSrcSD, keyFlag, state)) return false;
    const PIXELFORMATDATA& p = g_pfdSurface;
    const int max[3] = {p.nMaxR, p.nMaxG, p.nMaxB};
    const int t8[3] = {tint.peRed, tint.peGreen, tint.peBlue};
    if (e.bD3D && (e.bpp == 16 || e.bpp == 32)) {
        static const int kSoftL[5] = {0, 128, 64, 32, 16};
        // f is kSoftL[level] / 255, and the result is c * f + tint * (1 - f). Level 2 gives 64 /
        // 255, about a quarter source and three quarters tint. k holds the tint term once for
        // every pixel. At 16 bits the tint is first scaled to the field range.
        const float f = float(level < 5 ? kSoftL[level] : 0) * 0.003921569f;
        int tc[3];
        float k[3];
        for (int i = 0; i < 3; ++i) tc[i] = e.bpp == 16 ? t8[i] * max[i] / 255 : t8[i], k[i] = (1.0f - f) * float(tc[i]);
        ForEachPixel(e, x, y, w, h, sx, sy, [&](int dx, int dy, uint32_t s) {
            if (e.Transparent(s)) return;
            int c[3];
            e.Channels(s, c);
            e.Add(c);
            int out[3];
            // Level 1 uses HalfMix instead of the float weights.
            for (int i = 0; i < 3; ++i) out[i] = level == 1 ? HalfMix(c[i], tc[i]) : int(float(c[i]) * f + k[i]);
            if (e.bFullBack) {
                // Green of the 6-bit back buffer field.
                const PIXELFORMATDATA& b = g_pfdBackBuffer;
                // Level 1 stores c + tint without halving, which is the half mix carried into the
                // doubled field. Other levels double the mixed green.
                const int g = level == 1 ? c[1] + tc[1] : 2 * out[1];
                return e.dst->Set(dx, dy, uint32_t(out[0]) << b.nShiftR | uint32_t(g) << b.nShiftG | uint32_t(out[2]) << b.nShiftB);
            }
            e.Write(dx, dy, out);
        });
    } else if (!e.bD3D && e.bpp == 8) {
        ForEachPixel(e, x, y, w, h, sx, sy, [&](int dx, int dy, uint32_t s) {
            if (keyFlag == 1 && s == g_dwTransmit) return;
            uint32_t v = s;
            // Each pass looks the current index up against the tint index, moving it halfway
            // toward the tint. After n passes the source weighs about 1/2^n. Without a table the
            // source index is copied unchanged.
            for (int i = 0; i < level && lpTable; ++i) v = lpTable[v * 256 + uint32_t(colour)];
            e.dst->Row(dy)[dx] = uint8_t(v);
        });
    } else if (!e.bD3D && (e.bpp == 16 || e.bpp == 32)) {
        ForEachPixel(e, x, y, w, h, sx, sy, [&](int dx, int dy, uint32_t s) {
            if (e.Transparent(s)) return;
            int c[3];
            e.Channels(s, c);
            for (int i = 0; i < 3; ++i) {
                if (e.bpp == 16) c[i] = c[i] * 255 / max[i];
                // Each of the level passes halves the distance to the tint. Starting at 0 with a
                // tint of 255, level 2 gives about 127 and then about 191. 16-bit fields are
                // widened to 0..255 first and narrowed afterwards.
                for (int n = 0; n < level; ++n) c[i] = HalfMix(c[i], t8[i]);
                if (e.bpp == 16) c[i] = c[i] * max[i] / 255;
            }
            e.Write(dx, dy, c);
        });
    }
    return true;
}

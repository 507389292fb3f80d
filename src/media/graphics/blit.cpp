// Blits: clipping, the mirror mapping of variants, the emulated Direct3D quad, the CPU path of
// system-memory textures and the DirectDraw copies.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/log.h"
#include "core/services.h"
#include "media/graphics/graphics.h"
#include "media/graphics/pixel.h"
#include "media/graphics/render.h"

// Queues a blit into the open batch (batch.cpp); false when no batch collects.
bool DDBatchQueue(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int keyFlag);

namespace {

// Rounds the quotient toward negative infinity rather than toward zero. For -3 / 2 the quotient is
// -1, the remainder is nonzero and the signs differ, so -2 is returned. Mirrored spans with
// negative widths need this to pick the right texel.
inline int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
// Brings v into 0..n-1 even when it is negative, so -1 with n = 8 gives 7. Texture coordinates
// repeat this way. n must not be zero.
inline int Wrap(int64_t v, int n) {
    int64_t m = v % n;
    return int(m < 0 ? m + n : m);
}

// Computes one channel of a texture stage. arg1 is the texel, arg2 the draw colour and factorAlpha
// the alpha of the texture factor. D3DTOP_BLENDFACTORALPHA weights the texel by factorAlpha and
// the draw colour by the rest. Any other op is treated as modulate.
int StageOp(DWORD op, int arg1, int arg2, int factorAlpha) {
    switch (op) {
        case D3DTOP_DISABLE: return arg2;  // stage 0 passes the diffuse value on
        case D3DTOP_SELECTARG1: return arg1;
        case D3DTOP_SELECTARG2: return arg2;
        case D3DTOP_MODULATE: return Mul255(arg1, arg2);
        case D3DTOP_ADD: return std::min(255, arg1 + arg2);
        case D3DTOP_SUBTRACT: return std::max(0, arg1 - arg2);
        case D3DTOP_BLENDFACTORALPHA: return Mul255(arg1, factorAlpha) + Mul255(arg2, 255 - factorAlpha);
        default: return Mul255(arg1, arg2);
    }
}

// Its list of named ops matches the cases of StageOp. An op that StageOp treats as modulate is
// logged on each call here, so the two lists must change together.
void LogUnsupportedOp(DWORD op) {
    switch (op) {
        case D3DTOP_DISABLE: case D3DTOP_SELECTARG1: case D3DTOP_SELECTARG2: case D3DTOP_MODULATE:
        case D3DTOP_ADD: case D3DTOP_SUBTRACT: case D3DTOP_BLENDFACTORALPHA: return;
        default: ECLogF("テクスチャステージ演算 %u は未対応", unsigned(op));
    }
}

// Blends the source over the destination using the source alpha a on all four bytes, alpha
// included, rounding to nearest. With a = 128, a source channel of 255 over 0 gives (32640 + 127)
// / 255 = 128. Opaque and fully clear sources skip the arithmetic.
inline uint32_t Blend(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        uint32_t sc = (s >> sh) & 255, dc = (d >> sh) & 255;
        out |= ((sc * a + dc * (255 - a) + 127) / 255) << sh;
    }
    return out;
}

}  // namespace

// Without a context it is 0. Surfaces other than the back buffer use dwTransmit as it is. The back
// buffer uses the ARGB form.
D3DCOLOR D3DClearColourFor(const DDSURFACEDATA* dst) {
    if (!lpDTCon) return 0;
    if (dst != &g_sdBackBuffer) return lpDTCon->dwTransmit;
    // At 16 bits the transparent colour is held as 5-bit fields: show them widened.
    if (g_nBpp == 16) return ToARGB(PF_A1R5G5B5, 16, lpDTCon->wTransmit_16A) | 0xFF000000u;
    return lpDTCon->dwTransmitARGB;
}

// The rectangle is clipped to the surface, so a zero or negative size, or a rectangle fully
// outside, draws nothing. The colour is converted to the surface's format first.
void D3DClearRect(DDSURFACEDATA* dst, int x, int y, int w, int h, D3DCOLOR colour) {
    cPixels* d = DDPixelsOf(dst);
    if (!d) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, d->nWidth), y1 = std::min(y + h, d->nHeight);
    if (x0 < x1 && y0 < y1) d->FillRect(x0, y0, x1, y1, FromARGB(d->pf, d->nBpp, colour));
}

// The caller must have clipped the rectangle to d and made (x + ox, y + oy) lie inside s. The
// function checks neither.
void D3DCopyTexels(cPixels* d, const cPixels* s, int x0, int y0, int x1, int y1, int ox, int oy) {
    if (!g_bPixelWrites) return;
    if (s->nBpp == 32 && d->nBpp == 32) {
        for (int y = y0; y < y1; ++y) {
            const uint32_t* sr = reinterpret_cast<const uint32_t*>(s->Row(y + oy)) + (x0 + ox);
            uint32_t* dr = reinterpret_cast<uint32_t*>(d->Row(y)) + x0;
            const int n = x1 - x0;
            // Keyed pictures and their clear cells hold alpha 0 or 255 only: a select per pixel.
            uint32_t partial = 0;
            // uint8_t(alpha - 1) < 254 is true only for alphas 1 to 254, since alpha 0 wraps to
            // 255 and alpha 255 becomes 254. partial is therefore nonzero only when a row holds a
            // translucent texel.
            for (int i = 0; i < n; ++i) partial |= uint32_t(uint8_t((sr[i] >> 24) - 1) < 254);
            if (!partial) {
                for (int i = 0; i < n; ++i) {
                    // m is all ones when the texel's alpha is nonzero and zero otherwise, so each
                    // pixel takes either the texel or keeps the destination without a branch.
                    const uint32_t t = sr[i], m = 0u - uint32_t((t >> 24) != 0);
                    dr[i] = (t & m) | (dr[i] & ~m);
                }
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const uint32_t t = sr[i], a = t >> 24;
                if (a == 255) dr[i] = t;
                else if (a != 0) dr[i] = Blend(t, dr[i]);
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t t = ToARGB(s->pf, s->nBpp, s->Get(x + ox, y + oy));
            if ((t >> 24) == 0) continue;
            // For an opaque texel, Blend returns the texel, so the destination is not read.
            const uint32_t old = (t >> 24) == 255 ? 0 : ToARGB(d->pf, d->nBpp, d->Get(x, y));
            d->Set(x, y, FromARGB(d->pf, d->nBpp, Blend(t, old)));
        }
}

void D3DDrawQuad(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh,
                 const cQuadState& st) {
    cPixels* d = DDPixelsOf(dst);
    cPixels* s = DDPixelsOf(src);
    if (!d || !s || dw <= 0 || dh <= 0) return;
    LogUnsupportedOp(st.dwColorOp);
    LogUnsupportedOp(st.dwAlphaOp);
    int x0 = std::max(dx, 0), y0 = std::max(dy, 0), x1 = std::min(dx + dw, d->nWidth), y1 = std::min(dy + dh, d->nHeight);
    if (x0 >= x1 || y0 >= y1) return;
    // Clipping and op logging still run when pixel writes are off, but no pixel is touched.
    if (!g_bPixelWrites) return;
    const int tw = s->nWidth, th = s->nHeight;
    // A white draw colour with modulate and select-arg1 leaves each texel unchanged, so the stage
    // arithmetic can be skipped.
    const bool plain = st.dwDrawColor == 0xFFFFFFFF && st.dwColorOp == D3DTOP_MODULATE && st.dwAlphaOp == D3DTOP_SELECTARG1;
    // Same size and inside the texture: texels map one to one.
    if (plain && sw == dw && sh == dh && sx + (x0 - dx) >= 0 && sy + (y0 - dy) >= 0 && sx + (x1 - dx) <= tw && sy + (y1 - dy) <= th)
        return D3DCopyTexels(d, s, x0, y0, x1, y1, sx - dx, sy - dy);
    // The alpha operation off with a white draw colour: every texel lands opaque, unchanged (the
    // virtual back buffer's copy and the screen effects' redraws).
    const bool opaqueCopy = st.dwDrawColor == 0xFFFFFFFF && st.dwAlphaOp == D3DTOP_DISABLE &&
                            (st.dwColorOp == D3DTOP_MODULATE || st.dwColorOp == D3DTOP_SELECTARG1);
    if (opaqueCopy && s->nBpp == 32 && d->nBpp == 32 && sw == dw && sh == dh && sx + (x0 - dx) >= 0 && sy + (y0 - dy) >= 0 &&
        sx + (x1 - dx) <= tw && sy + (y1 - dy) <= th) {
        for (int y = y0; y < y1; ++y) {
            const uint32_t* sr = reinterpret_cast<const uint32_t*>(s->Row(y + sy - dy)) + (x0 + sx - dx);
            uint32_t* dr = reinterpret_cast<uint32_t*>(d->Row(y)) + x0;
            // The alpha byte is forced to 255 and the colour bytes are copied, with no blend.
            for (int i = 0; i < x1 - x0; ++i) dr[i] = sr[i] | 0xFF000000u;
        }
        return;
    }
    const int dc[4] = {int(st.dwDrawColor >> 24), int(st.dwDrawColor >> 16) & 255, int(st.dwDrawColor >> 8) & 255,
                       int(st.dwDrawColor) & 255};
    // Without a context the factor alpha is 255, so D3DTOP_BLENDFACTORALPHA yields the texel
    // alone.
    const int fa = lpDTCon ? int(lpDTCon->dwTextureFactor >> 24) : 255;
    static thread_local std::vector<int> col;  // reused: a blit allocates nothing in steady state
    col.resize(size_t(x1 - x0));
    for (int x = x0; x < x1; ++x)
        col[size_t(x - x0)] = Wrap(FloorDiv(2 * int64_t(sx) * dw + int64_t(2 * (x - dx) + 1) * sw, 2 * int64_t(dw)), tw);
    for (int y = y0; y < y1; ++y) {
        // Rows use the same centre rule with sy, sh and dh. Columns are computed once before this
        // loop and reused for every row.
        int ty = Wrap(FloorDiv(2 * int64_t(sy) * dh + int64_t(2 * (y - dy) + 1) * sh, 2 * int64_t(dh)), th);
        for (int x = x0; x < x1; ++x) {
            uint32_t t = ToARGB(s->pf, s->nBpp, s->Get(col[size_t(x - x0)], ty));
            uint32_t out;
            if (plain) {
                out = t;
            } else {
                int a = StageOp(st.dwAlphaOp, int(t >> 24), dc[0], fa);
                int r = StageOp(st.dwColorOp, int(t >> 16) & 255, dc[1], fa);
                int g = StageOp(st.dwColorOp, int(t >> 8) & 255, dc[2], fa);
                int b = StageOp(st.dwColorOp, int(t) & 255, dc[3], fa);
                out = uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
            }
            if ((out >> 24) == 0) continue;
            uint32_t old = (out >> 24) == 255 ? 0 : ToARGB(d->pf, d->nBpp, d->Get(x, y));
            d->Set(x, y, FromARGB(d->pf, d->nBpp, Blend(out, old)));
        }
    }
}

// Applies the same stages and blend as D3DDrawQuad to one texel at (x, y). It does no clipping, so
// the caller supplies coordinates inside d.
void D3DShadeTexel(cPixels* d, int x, int y, uint32_t t, const cQuadState& st) {
    uint32_t out = t;
    if (!(st.dwDrawColor == 0xFFFFFFFF && st.dwColorOp == D3DTOP_MODULATE && st.dwAlphaOp == D3DTOP_SELECTARG1)) {
        const int fa = lpDTCon ? int(lpDTCon->dwTextureFactor >> 24) : 255;
        const D3DCOLOR c = st.dwDrawColor;
        out = uint32_t(StageOp(st.dwAlphaOp, int(t >> 24), int(c >> 24), fa)) << 24 |
              uint32_t(StageOp(st.dwColorOp, int(t >> 16) & 255, int(c >> 16) & 255, fa)) << 16 |
              uint32_t(StageOp(st.dwColorOp, int(t >> 8) & 255, int(c >> 8) & 255, fa)) << 8 |
              uint32_t(StageOp(st.dwColorOp, int(t) & 255, int(c) & 255, fa));
    }
    if ((out >> 24) == 0) return;
    uint32_t old = (out >> 24) == 255 ? 0 : ToARGB(d->pf, d->nBpp, d->Get(x, y));
    d->Set(x, y, FromARGB(d->pf, d->nBpp, Blend(out, old)));
}

void D3DFillQuad(DDSURFACEDATA* dst, int x, int y, int w, int h, D3DCOLOR colour) {
    cPixels* d = DDPixelsOf(dst);
    // A fully transparent colour, a missing picture or an empty size draws nothing. An opaque
    // colour becomes a plain fill of the clipped rectangle. Any other alpha blends pixel by pixel.
    if (!d || w <= 0 || h <= 0 || (colour >> 24) == 0) return;
    int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, d->nWidth), y1 = std::min(y + h, d->nHeight);
    if (x0 >= x1 || y0 >= y1) return;
    if ((colour >> 24) == 255) return d->FillRect(x0, y0, x1, y1, FromARGB(d->pf, d->nBpp, colour));
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) {
            uint32_t old = (colour >> 24) == 255 ? 0 : ToARGB(d->pf, d->nBpp, d->Get(xx, yy));
            d->Set(xx, yy, FromARGB(d->pf, d->nBpp, Blend(colour, old)));
        }
}

// Returns nonzero when something is left to draw. It updates both rectangles in place, keeps the
// sign of sw and sh, and rejects any result whose sign flipped or whose size reached zero.
int DDClipBlt(DDSURFACEDATA* lpDstSD, int* dx, int* dy, int* dw, int* dh, DDSURFACEDATA* lpSrcSD, int* sx, int* sy, int* sw, int* sh) {
    if (!lpDstSD || !lpSrcSD) return 0;
    if (*dw <= 0 || *dh <= 0 || *sw == 0 || *sh == 0) return 0;
    const bool posW = *sw > 0, posH = *sh > 0;
    const bool d3d = lpDTCon != nullptr;
    // Equal sizes: the source is clipped to its surface, then the same amount is cut for a
    // negative destination origin and trimmed to the destination. For example, sx = 0, a size of
    // 10, dx = -3 and a destination width of 5 give sx = 3, dx = 0 and a size of 5.
    if (*sw == *dw && *sh == *dh) {
        int left = std::max(*sx, 0), top = std::max(*sy, 0);
        int right = std::min(*sx + *sw, lpSrcSD->nWidth), bottom = std::min(*sy + *sh, lpSrcSD->nHeight);
        if (*dx < 0) left -= *dx, *dx = 0;
        if (*dx + (right - left) > lpDstSD->nWidth) right = left + lpDstSD->nWidth - *dx;
        if (*dy < 0) top -= *dy, *dy = 0;
        if (*dy + (bottom - top) > lpDstSD->nHeight) bottom = top + lpDstSD->nHeight - *dy;
        *sx = left, *sy = top;
        *sw = *dw = right - left;
        *sh = *dh = bottom - top;
    } else {
        int left = *sx, right = *sx + *sw, top = *sy, bottom = *sy + *sh;
        // A mirrored span is ordered before being clamped to the source and then swapped back, so
        // its sign survives. Negative spans are only treated this way with a context.
        if (d3d && *sw < 0) std::swap(left, right);
        if (d3d && *sh < 0) std::swap(top, bottom);
        left = std::max(left, 0), top = std::max(top, 0);
        right = std::min(right, lpSrcSD->nWidth), bottom = std::min(bottom, lpSrcSD->nHeight);
        if (d3d && *sw < 0) std::swap(left, right);
        if (d3d && *sh < 0) std::swap(top, bottom);
        // The destination shrinks in step with the kept share of the source. A destination width
        // of 20 over a source width of 10 clipped to 5 gives 10.
        const int sw0 = *sw, sh0 = *sh;
        *sx = left, *sy = top, *sw = right - left, *sh = bottom - top;
        *dw = int(std::trunc(*dw * (double(*sw) / sw0)));
        *dh = int(std::trunc(*dh * (double(*sh) / sh0)));
        // With a context the destination position is left as it is, since D3DDrawQuad clips to the
        // surface itself. Only the sizes are made positive.
        if (d3d) {
            *dw = std::abs(*dw), *dh = std::abs(*dh);
        } else {
            // Without a context each destination edge outside the surface is cut, and the source
            // start or size moves by the same fraction. A rectangle entirely outside sets that
            // size to 0 and returns 0.
            if (*dx < 0) {
                if (*dx + *dw < 0 || *dw == 0) return *dw = 0, 0;
                int sx2 = int(std::trunc(-*dx / double(*dw) * *sw + *sx));
                *sw += *sx - sx2, *sx = sx2, *dw += *dx, *dx = 0;
            }
            if (*dx + *dw > lpDstSD->nWidth) {
                if (*dx >= lpDstSD->nWidth || *dw == 0) return *dw = 0, 0;
                *sw = int(std::trunc((lpDstSD->nWidth - *dx) / double(*dw) * *sw));
                *dw = lpDstSD->nWidth - *dx;
            }
            if (*dy < 0) {
                if (*dy + *dh < 0 || *dh == 0) return *dh = 0, 0;
                int sy2 = int(std::trunc(-*dy / double(*dh) * *sh + *sy));
                *sh += *sy - sy2, *sy = sy2, *dh += *dy, *dy = 0;
            }
            if (*dy + *dh > lpDstSD->nHeight) {
                if (*dy >= lpDstSD->nHeight || *dh == 0) return *dh = 0, 0;
                *sh = int(std::trunc((lpDstSD->nHeight - *dy) / double(*dh) * *sh));
                *dh = lpDstSD->nHeight - *dy;
            }
        }
    }
    return *sw != 0 && (*sw > 0) == posW && *sh != 0 && (*sh > 0) == posH && *dw > 0 && *dh > 0;
}

// Acts only with a context and only on a linked record. A span equal to the mirror size m starts
// at its far edge with a negated size, so sx = 0 and sw = 32 become sx = 32 and sw = -32. A
// smaller span is reflected within its period. sx = 5 with m = 32 starts at 27, so a width of 10
// reads texels 26 down to 17. Spans larger than m stay as they are.
void DDApplyMirror(DDSURFACEDATA* lpSrcSD, int* sx, int* sy, int* sw, int* sh) {
    if (!lpDTCon || !lpSrcSD || !lpSrcSD->lpLink) return;
    if (int m = lpSrcSD->nMirrorW) {
        if (*sw == m) *sx += *sw, *sw = -*sw;
        else if (*sw < m) *sx = *sx + m - 2 * (*sx % m), *sw = -*sw;
    }
    if (int m = lpSrcSD->nMirrorH) {
        if (*sh == m) *sy += *sh, *sh = -*sh;
        else if (*sh < m) *sy = *sy + m - 2 * (*sy % m), *sh = -*sh;
    }
}

namespace {

// DirectDraw Blt/BltFast after clipping: stretch by pixel centres, no mirroring, the source
// colour key when asked and set.
int DDCopy(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int keyFlag) {
    cPixels* d = DDPixelsOf(dst);
    cPixels* s = DDPixelsOf(src);
    if (!d || !s || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return 0;
    // The key applies only when the caller asks for it with keyFlag 1 and the source surface has a
    // colour key set.
    const bool key = keyFlag == 1 && src->lpDDS && src->lpDDS->bColorKey;
    const uint32_t k = g_dwTransmit;
    if (!g_bPixelWrites) return 0;
    if (sw == dw && sh == dh && d->nBpp == s->nBpp) {
        // Same size: rows of the part inside both surfaces.
        int j0 = std::max({0, -dx, -sx}), j1 = std::min({dw, d->nWidth - dx, s->nWidth - sx});
        int i0 = std::max({0, -dy, -sy}), i1 = std::min({dh, d->nHeight - dy, s->nHeight - sy});
        // The tag pointer carries only a type, so one body serves 8-, 16- and 32-bit rows. The key
        // is compared after truncation to that width.
        auto rows = [&](auto* tag) {
            using T = std::remove_pointer_t<decltype(tag)>;
            for (int i = i0; i < i1; ++i) {
                const T* sr = reinterpret_cast<const T*>(s->Row(sy + i)) + sx;
                T* dr = reinterpret_cast<T*>(d->Row(dy + i)) + dx;
                if (!key) {
                    std::copy(sr + j0, sr + j1, dr + j0);
                } else {
                    const T kk = T(k);
                    for (int j = j0; j < j1; ++j)
                        if (sr[j] != kk) dr[j] = sr[j];
                }
            }
        };
        if (j0 < j1) {
            if (d->nBpp == 8) rows(static_cast<uint8_t*>(nullptr));
            else if (d->nBpp == 16) rows(static_cast<uint16_t*>(nullptr));
            else rows(static_cast<uint32_t*>(nullptr));
        }
        return 0;
    }
    for (int i = 0; i < dh; ++i) {
        int y = dy + i;
        // Pixel-centre nearest sampling. With sh = 4 and dh = 8, rows 0 and 7 read source rows 0
        // and 3. Pixels outside either surface are skipped, and the result is always 0.
        int ty = sw == dw && sh == dh ? sy + i : sy + int(FloorDiv(int64_t(2 * i + 1) * sh, 2 * int64_t(dh)));
        if (y < 0 || y >= d->nHeight || ty < 0 || ty >= s->nHeight) continue;
        for (int j = 0; j < dw; ++j) {
            int x = dx + j;
            int tx = sw == dw ? sx + j : sx + int(FloorDiv(int64_t(2 * j + 1) * sw, 2 * int64_t(dw)));
            if (x < 0 || x >= d->nWidth || tx < 0 || tx >= s->nWidth) continue;
            uint32_t v = s->Get(tx, ty);
            if (key && v == k) continue;
            d->Set(x, y, v);
        }
    }
    return 0;
}

// The CPU path of Direct3D: system-memory textures are copied texel by texel.
void CpuCopy(DDSURFACEDATA* dst, int dx, int dy, int dw, int dh, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int keyFlag) {
    cSurfaceLock ld, ls;
    // Both surfaces are locked at the display depth. If either lock fails the blit is silently
    // dropped.
    if (!ld.Lock(dst, g_nBpp)) return;
    if (!ls.Lock(src, g_nBpp)) return;
    cPixels& d = *ld.m_lpPixels;
    cPixels& s = *ls.m_lpPixels;
    const bool fsBack = DDIsFullScreenBack(dst) && g_nBpp == 16;
    auto put = [&](int x, int y, int tx, int ty) {
        // Coordinates are checked against both the record's size and the locked pixels' size, so
        // the rectangles may arrive unclipped.
        if (x < 0 || y < 0 || x >= dst->nWidth || y >= dst->nHeight || x >= d.nWidth || y >= d.nHeight) return;
        if (tx < 0 || ty < 0 || tx >= src->nWidth || ty >= src->nHeight || tx >= s.nWidth || ty >= s.nHeight) return;
        uint32_t v = s.Get(tx, ty);
        if (g_nBpp == 16) {
            if (keyFlag == 1 && (v & 0xA000) == 0) return;
            // Repacks the texel from the surface's fields into the full-screen back buffer's
            // fields, with green doubled into its 6-bit field.
            if (fsBack) {
                const PIXELFORMATDATA& a = g_pfdSurface;
                const PIXELFORMATDATA& b = g_pfdBackBuffer;
                v = ((v >> a.nShiftR) & uint32_t(a.nMaxR)) << b.nShiftR | (((v >> a.nShiftG) & uint32_t(a.nMaxG)) * 2) << b.nShiftG |
                    ((v >> a.nShiftB) & uint32_t(a.nMaxB)) << b.nShiftB;
            }
        } else if (keyFlag == 1 && (v >> 24) == 0) {
            return;
        }
        d.Set(x, y, v);
    };
    if (sw == dw && sh == dh) {
        for (int i = 0; i < dh; ++i)
            for (int j = 0; j < dw; ++j) put(dx + j, dy + i, sx + j, sy + i);
        return;
    }
    const float rx = float(sw) / float(dw), ry = float(sh) / float(dh);
    // Offset k of a source span of signed size n from base: false when outside the span; a
    // mirrored span reads one pixel inside its edge.
    auto pick = [](int k, int n, int base, int& out) {
        // A positive span accepts offsets 0..n-1. A negative one accepts n+1..0, and the offsets
        // there come from truncating i * ry with a negative ry. With sx = 32 and sw = -32, offset
        // 0 reads texel 31.
        if (n > 0 ? (k < 0 || k >= n) : (k < n + 1 || k > 0)) return false;
        out = n > 0 ? base + k : base + k - 1;
        return true;
    };
    for (int i = 0; i < dh; ++i) {
        int ty;
        if (!pick(int(std::trunc(float(i) * ry)), sh, sy, ty)) continue;
        for (int j = 0; j < dw; ++j) {
            int tx;
            if (!pick(int(std::trunc(float(j) * rx)), sw, sx, tx)) continue;
            put(dx + j, dy + i, tx, ty);
        }
    }
}

}  // namespace

namespace {
// Nonzero by default. When 0, DDBltFastDirect goes through DDBltFast, and so through the batch,
// instead of drawing at once.
int g_bDirectBlts = 1;

// DDBlt; bQueue 0 draws a Direct3D quad at once even while a batch collects.
int BltQuad(DDSURFACEDATA* lpDstSD, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh, int keyFlag,
            bool bQueue) {
    // A pending abort is returned as is, before anything is drawn.
    if (g_bAbort) return g_bAbort;
    // The mirror is applied before the links are resolved, because DDApplyMirror needs the
    // record's lpLink.
    DDApplyMirror(lpSrcSD, &sx, &sy, &sw, &sh);
    if (!lpDTCon) {
        // A missing (empty) picture draws nothing.
        if (!DDPixelsOf(lpDstSD) || !DDPixelsOf(lpSrcSD)) return 0;
        if (!DDClipBlt(lpDstSD, &dx, &dy, &dw, &dh, lpSrcSD, &sx, &sy, &sw, &sh)) return 0;
        return DDCopy(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, keyFlag);
    }
    if (!lpDstSD || !lpSrcSD) return 0;
    DDResolveLink(&lpDstSD);
    DDResolveLink(&lpSrcSD);
    // While the virtual back buffer is being copied, every blit is redirected to copy it onto the
    // back buffer, whatever surfaces were passed.
    if (lpDTCon->bCopyingVirtual) {
        lpDstSD = &g_sdBackBuffer;
        lpSrcSD = &g_sdVirBackBuffer;
    } else {
        DDResolveVirBackBuffer(&lpDstSD);
        DDResolveVirBackBuffer(&lpSrcSD);
    }
    if (!DDPixelsOf(lpDstSD) || !DDPixelsOf(lpSrcSD)) return 0;
    if (lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
        if (!DDClipBlt(lpDstSD, &dx, &dy, &dw, &dh, lpSrcSD, &sx, &sy, &sw, &sh)) return 0;
        // A batch that takes the blit reports success. Otherwise, or when bQueue is false, the
        // quad is drawn at once.
        if (bQueue && DDBatchQueue(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, keyFlag)) return 1;
        if (!DDBeginScene() || !DDSetRenderTarget(lpDstSD)) return 0;
        // An unkeyed blit of a keyed texture first clears its destination to the clear colour.
        // Texels with alpha 0, which D3DDrawQuad skips, then show that colour instead of the old
        // pixels.
        if (keyFlag == 0 && lpSrcSD->lpDT->bKey) D3DClearRect(lpDstSD, dx, dy, dw, dh, D3DClearColourFor(lpDstSD));
        cQuadState st{lpDTCon->dwDrawColor, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp};
        D3DDrawQuad(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, st);
        return 1;
    }
    // Sources in system memory, or destinations that are not render targets, are copied unclipped,
    // since CpuCopy checks each pixel against both surfaces.
    CpuCopy(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, keyFlag);
    return 1;
}
}  // namespace

int DDBlt(DDSURFACEDATA* lpDstSD, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh, int keyFlag) {
    return BltQuad(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, keyFlag, true);
}

// Draws at once, skipping any open batch, with a source size equal to the destination size.
int DDBltFastDirect(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag) {
    if (!lpDTCon || !g_bDirectBlts) return DDBltFast(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, keyFlag);
    return BltQuad(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, w, h, keyFlag, false);
}

void DDSetDirectBlts(int on) { g_bDirectBlts = on; }

// When 0, the pixel loops of D3DCopyTexels, D3DDrawQuad and DDCopy return before writing. Clears
// and fills are not affected.
void DDSetPixelWrites(int on) { g_bPixelWrites = on; }

int DDBltFast(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag) {
    // With a context the call becomes an equal-size DDBlt, so mirroring, batching and texture
    // stages apply. Otherwise the clipped sizes serve both rectangles.
    if (lpDTCon) return DDBlt(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, w, h, keyFlag);
    if (!DDPixelsOf(lpDstSD) || !DDPixelsOf(lpSrcSD)) return 0;
    int sw = w, sh = h;
    if (!DDClipBlt(lpDstSD, &x, &y, &w, &h, lpSrcSD, &sx, &sy, &sw, &sh)) return 0;
    return DDCopy(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, w, h, keyFlag);
}

int DDBltState(DDSURFACEDATA* lpDstSD, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrcSD, int sx, int sy, int sw, int sh,
               int keyFlag, const int* state) {
    // state[0] becomes the draw colour and state[1] the colour op for this one DDBlt, and both are
    // reset afterwards. Without a context or without a state it is a plain DDBlt.
    if (!lpDTCon || !state) return DDBlt(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, keyFlag);
    DDSetDrawColor(D3DCOLOR(state[0]));
    DDSetColorOp(DWORD(state[1]));
    int r = DDBlt(lpDstSD, dx, dy, dw, dh, lpSrcSD, sx, sy, sw, sh, keyFlag);
    DDResetDrawColor();
    DDResetColorOp();
    return r;
}

int DDBltFastState(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                   const int* state) {
    // Without a context the state is ignored. Otherwise it is an equal-size DDBltState.
    if (!lpDTCon) return DDBltFast(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, keyFlag);
    return DDBltState(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, w, h, keyFlag, state);
}

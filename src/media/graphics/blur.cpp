// Box blur through summed areas (cost independent of the radii) and the block mosaic.
#include <cstdint>
#include <vector>

#include "media/graphics/effects.h"
#include "media/graphics/effectpix.h"

namespace {
// The box blur over summed areas of type T: red, green, blue and the opaque count over
// [0, c) x [0, r) of the rectangle. Reused between calls.
template <class T>
void BoxBlur(cEffectPixels& e, int x, int y, int w, int h, int rx, int ry, int sx, int sy) {
    static thread_local std::vector<T> sat;
    const size_t stride = size_t(w + 1) * 4;
    sat.assign(stride * size_t(h + 1), 0);
    for (int r = 0; r < h; ++r) {
        T row[4] = {0, 0, 0, 0};
        const T* above = &sat[size_t(r) * stride];
        T* cur = &sat[size_t(r + 1) * stride];
        for (int c = 0; c < w; ++c) {
            const uint32_t v = e.SrcAt(sx + c, sy + r);
            if (!e.Transparent(v)) {
                int rgb[3];
                e.Channels(v, rgb);
                row[0] += T(rgb[0]), row[1] += T(rgb[1]), row[2] += T(rgb[2]), row[3] += 1;
            }
            for (int k = 0; k < 4; ++k) cur[size_t(c + 1) * 4 + size_t(k)] = above[size_t(c + 1) * 4 + size_t(k)] + row[k];
        }
    }
    const int dw = e.dst->nWidth, dh = e.dst->nHeight;
    const int r0 = std::max(0, -y), r1 = std::min(h, dh - y), c0 = std::max(0, -x), c1 = std::min(w, dw - x);
    for (int r = r0; r < r1; ++r) {
        // The window: rows r - ry .. r + ry - 1, columns c - rx .. c + rx - 1, within the rectangle.
        const T* top = &sat[size_t(std::max(r - ry, 0)) * stride];
        const T* bottom = &sat[size_t(std::min(r + ry, h)) * stride];
        for (int c = c0; c < c1; ++c) {
            if (e.Transparent(e.SrcAt(sx + c, sy + r))) continue;
            const size_t left = size_t(std::max(c - rx, 0)) * 4, right = size_t(std::min(c + rx, w)) * 4;
            T s[4];
            for (int k = 0; k < 4; ++k) s[k] = bottom[right + size_t(k)] - bottom[left + size_t(k)] - top[right + size_t(k)] + top[left + size_t(k)];
            if (s[3] == 0) continue;
            int rgb[3] = {int(s[0] / s[3]), int(s[1] / s[3]), int(s[2] / s[3])};
            e.Add(rgb);
            e.Write(x + c, y + r, rgb);
        }
    }
}
}  // namespace

bool DDBlur(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
            const int* state) {
    if (rx <= 0 || ry <= 0) return true;
    cEffectPixels e;
    if (!e.Open(lpDstSD, lpSrcSD, keyFlag, state)) return false;
    if (e.bpp != 16 && e.bpp != 32) return true;
    if (!ClipEffectSource(*e.src, &x, &y, &w, &h, &sx, &sy)) return true;
    // Sums of channels of at most 255 over the whole rectangle: 32 bits hold them for a rectangle
    // of up to 8 million pixels (half the table, so faster), 64 bits beyond.
    if (int64_t(w) * int64_t(h) * 255 <= int64_t(INT32_MAX)) BoxBlur<int32_t>(e, x, y, w, h, rx, ry, sx, sy);
    else BoxBlur<int64_t>(e, x, y, w, h, rx, ry, sx, sy);
    return true;
}

bool DDMosaic(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int n, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
              const int* state) {
    if (n <= 0) return true;
    cEffectPixels e;
    if (!e.Open(lpDstSD, lpSrcSD, keyFlag, state)) return false;
    if (e.bpp != 16 && e.bpp != 32 && !(e.bpp == 8 && !e.bD3D)) return true;
    if (!ClipEffectSource(*e.src, &x, &y, &w, &h, &sx, &sy)) return true;
    const int dw = e.dst->nWidth, dh = e.dst->nHeight;
    for (int by = 0; by < h; by += n) {
        const int bh = std::min(n, h - by);
        for (int bx = 0; bx < w; bx += n) {
            const int bw = std::min(n, w - bx);
            uint32_t v8 = 0;
            int rgb[3] = {0, 0, 0};
            if (e.bD3D || e.bpp == 8) {
                // The block's top-left pixel.
                const uint32_t v = e.SrcAt(sx + bx, sy + by);
                if (e.Transparent(v)) continue;
                if (e.bpp == 8) v8 = v;
                else e.Channels(v, rgb), e.Add(rgb);
            } else {
                // DirectDraw at 16 and 32 bits: the average of the opaque pixels, in 8-bit units.
                int64_t sum[3] = {0, 0, 0};
                int count = 0;
                const PIXELFORMATDATA& p = g_pfdSurface;
                const int max[3] = {p.nMaxR, p.nMaxG, p.nMaxB};
                for (int yy = 0; yy < bh; ++yy)
                    for (int xx = 0; xx < bw; ++xx) {
                        const uint32_t v = e.SrcAt(sx + bx + xx, sy + by + yy);
                        if (e.Transparent(v)) continue;
                        int c[3];
                        e.Channels(v, c);
                        for (int k = 0; k < 3; ++k) sum[k] += e.bpp == 16 ? c[k] * 255 / max[k] : c[k];
                        ++count;
                    }
                if (!count) continue;
                for (int k = 0; k < 3; ++k) {
                    rgb[k] = int(sum[k] / count);
                    if (e.bpp == 16) rgb[k] = rgb[k] * max[k] / 255;
                }
                uint32_t packed = e.bpp == 16 ? uint32_t(rgb[0]) << p.nShiftR | uint32_t(rgb[1]) << p.nShiftG | uint32_t(rgb[2]) << p.nShiftB
                                              : uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);
                if (keyFlag == 1 && packed == g_dwTransmit) continue;
            }
            for (int yy = std::max(by, -y); yy < by + bh && y + yy < dh; ++yy)
                for (int xx = std::max(bx, -x); xx < bx + bw && x + xx < dw; ++xx) {
                    if (e.bpp == 8) e.dst->Row(y + yy)[x + xx] = uint8_t(v8);
                    else e.Write(x + xx, y + yy, rgb);
                }
        }
    }
    return true;
}

// The lens (a disc of the source seen through a spherical lens) and the circle of row blits.
#include <cmath>

#include "media/graphics/effectpix.h"
#include "media/graphics/effects.h"

// Each destination pixel within R of (cx, cy) shows the source at (scx, scy) plus its offset times
// a / sqrt(K² − r²). That factor is 1 at the rim and smaller inward, so the centre is magnified.
// Example a = 3, R = 4: K = 5, so offset 4 has s = 3 and stays 4, while offset 1 has s ≈ 4.9 and
// rounds to 1.
bool DDBltRadial(DDSURFACEDATA* lpDstSD, int cx, int cy, int R, int a, DDSURFACEDATA* lpSrcSD, int scx, int scy, int keyFlag,
                 int bClear, const int* state) {
    if (R < 0 || a < 0) return false;
    const int64_t K = int64_t(std::sqrt(double(int64_t(a) * a + int64_t(R) * R)));  // 64 bits: no overflow for large radii
    // This also rejects R = 0, and any a so large beside R that truncation leaves K equal to a.
    if (a >= K) return false;
    cEffectPixels e;
    if (!e.Open(lpDstSD, lpSrcSD, keyFlag, state)) return false;
    // Unsupported depths draw nothing but still report success.
    if (e.bD3D ? (e.bpp != 16 && e.bpp != 32) : (e.bpp != 8 && e.bpp != 16 && e.bpp != 32)) return true;
    // Only 32-bit Direct3D targets set uncovered pixels of the square, inside or outside the disc,
    // to 0.
    const bool clear = bClear && e.bD3D && e.bpp == 32;
    const int dw = e.dst->nWidth, dh = e.dst->nHeight, sw = e.src->nWidth, sh = e.src->nHeight;
    for (int i = -R; i <= R; ++i) {
        const int y = cy + i;
        if (y < 0 || y >= dh) continue;
        for (int j = -R; j <= R; ++j) {
            const int x = cx + j;
            if (x < 0 || x >= dw) continue;
            const int64_t r2 = int64_t(i) * i + int64_t(j) * j;
            bool drawn = false;
            if (r2 <= int64_t(R) * R) {
                const double s = std::sqrt(double(K * K - r2));
                // K is at least R, so s is 0 only on the rim when K came out equal to R; the
                // offset is then kept as it is.
                const int si = s != 0 ? int(i * double(a) / s + 0.5) : i, sj = s != 0 ? int(j * double(a) / s + 0.5) : j;
                const int u = scx + sj, v = scy + si;
                if (u >= 0 && u < sw && v >= 0 && v < sh) {
                    const uint32_t p = e.SrcAt(u, v);
                    bool skip;
                    // A pixel is transparent when it is the global colour on DirectDraw, has zero
                    // alpha at 32-bit Direct3D, or passes the effect's own test otherwise.
                    if (!e.bD3D) skip = p == g_dwTransmit;
                    else if (e.bpp == 32) skip = (p >> 24) == 0;
                    else skip = e.Transparent(p);
                    if (!skip) {
                        drawn = true;
                        // Additive or full-back drawing runs the channels through e.Add; otherwise
                        // the raw source pixel is copied.
                        if (e.bD3D && (e.bAdd || e.bFullBack)) {
                            int rgb[3];
                            e.Channels(p, rgb);
                            e.Add(rgb);
                            if (e.bpp == 32) {
                                uint8_t* d = e.dst->Row(y) + 4 * x;
                                // Bytes go in B, G, R order; the target's alpha byte is left
                                // untouched.
                                d[0] = uint8_t(rgb[2]), d[1] = uint8_t(rgb[1]), d[2] = uint8_t(rgb[0]);
                            } else {
                                e.Write(x, y, rgb);
                            }
                        } else {
                            e.dst->Set(x, y, p);
                        }
                    }
                }
            }
            if (clear && !drawn) e.dst->Set(x, y, 0);
        }
    }
    return true;
}

// Draws a disc of radius r as horizontal strips of s rows. Each strip is as wide as the circle at
// its middle row, clipped to halfW either side of scx in the source and to rows [-halfH, halfH).
// Example r = 5, middle row 3: h = 4, giving eight pixels from scx − 4.
void DDBltCircle(DDSURFACEDATA* lpDstSD, int cx, int cy, int halfW, int halfH, int r, int s, DDSURFACEDATA* lpSrcSD, int scx, int scy,
                 int keyFlag) {
    if (r <= 0 || s <= 0 || !lpDstSD || !lpSrcSD) return;
    DDResolveLink(&lpDstSD);
    DDResolveLink(&lpSrcSD);
    const int left = std::max(0, scx - halfW), right = std::min(lpSrcSD->nWidth, scx + halfW);
    auto row = [&](int y, int rows, int m) {
        int h = int(std::floor(std::sqrt(double(int64_t(r) * r - int64_t(m) * m))));
        if (h >= r) h = r - 1;
        int sx = scx - h, dx = cx - h, w = 2 * h;
        if (sx < left) w -= left - sx, dx += left - sx, sx = left;
        if (sx + w > right) w = right - sx;
        if (w <= 0) return;
        if (lpDTCon) DDBlt(lpDstSD, dx, cy + y, w, rows, lpSrcSD, sx, scy + y, w, rows, keyFlag);
        else DDBltFast(lpDstSD, dx, cy + y, w, rows, lpSrcSD, sx, scy + y, keyFlag);
    };
    DDBeginBatch(0);
    if (s == 1) {
        for (int y = r - 1; y >= -r && y >= -halfH; --y)
            if (y < halfH) row(y, 1, y);
    } else {
        for (int y = r - s; y >= -r && y + s > -halfH; y -= s) {
            if (y >= halfH) continue;
            // Strips are clamped into [-halfH, halfH), so the first and last strips may overlap
            // their neighbours.
            if (y + s > halfH) y = halfH - s;
            if (y < -halfH) y = -halfH;
            row(y, s, y + (s >> 1));
        }
    }
    DDEndBatch();
}

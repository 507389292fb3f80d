// The rotated blit: a turned quad on Direct3D render targets (pixel centres, top-left fill rule,
// point sampling), turned pixels in 10-bit fixed point elsewhere.
#include <climits>
#include <cmath>

#include "media/graphics/pixel.h"
#include "media/graphics/effectpix.h"
#include "media/graphics/effects.h"
#include "media/graphics/render.h"

namespace {

// The rotation's own radians per degree, 1.7e-17 below pi / 180: the original turns by this
// factor, and the turned pixels follow the rounding of its sine and cosine.
constexpr double kRotateRadPerDegree = 0.017453292519943278;

inline int WrapTexel(int v, int n) {
    int m = v % n;
    return m < 0 ? m + n : m;
}

// The quad with corners (0, 0), (0, h), (w, h), (w, 0) of the source rectangle turned about the pivot.
void RotatedQuad(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int px, int py, int angle, DDSURFACEDATA* lpSrcSD, int sx,
                 int sy, int sw, int sh) {
    cPixels* d = DDPixelsOf(lpDstSD);
    cPixels* t = DDPixelsOf(lpSrcSD);
    if (!d || !t || w <= 0 || h <= 0) return;
    const double th = angle * kRotateRadPerDegree;
    const float s = float(std::sin(th)), c = float(std::cos(th));
    const float ox = float(x) - 0.5f + float(px - (w >> 1)), oy = float(y) - 0.5f + float(py - (h >> 1));
    // Vertices in drawing order round the quad.
    const float cornerX[4] = {0, 0, float(w), float(w)}, cornerY[4] = {0, float(h), float(h), 0};
    float vx[4], vy[4];
    for (int k = 0; k < 4; ++k) {
        const float dx = cornerX[k] - float(px), dy = cornerY[k] - float(py);
        vx[k] = ox + c * dx - s * dy;
        vy[k] = oy + s * dx + c * dy;
    }
    // Orientation: inside is where every edge function is positive (y grows downward).
    const float area = (vx[1] - vx[0]) * (vy[2] - vy[0]) - (vy[1] - vy[0]) * (vx[2] - vx[0]);
    const float sign = area < 0 ? -1.0f : 1.0f;
    float ex[4], ey[4];
    bool topLeft[4];
    for (int k = 0; k < 4; ++k) {
        const int n = (k + 1) & 3;
        ex[k] = vx[n] - vx[k], ey[k] = vy[n] - vy[k];
        // A left edge runs downward, a top edge leftward, in the positive orientation.
        const float dy = sign < 0 ? ey[k] : -ey[k], dx = sign < 0 ? ex[k] : -ex[k];
        topLeft[k] = dy > 0 || (dy == 0 && dx < 0);
    }
    const float minX = std::min({vx[0], vx[1], vx[2], vx[3]}), maxX = std::max({vx[0], vx[1], vx[2], vx[3]});
    const float minY = std::min({vy[0], vy[1], vy[2], vy[3]}), maxY = std::max({vy[0], vy[1], vy[2], vy[3]});
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(d->nWidth - 1, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(d->nHeight - 1, int(std::ceil(maxY)));
    const cQuadState st{lpDTCon->dwDrawColor, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp};
    const float su = float(sw) / float(w), sv = float(sh) / float(h);
    for (int Y = y0; Y <= y1; ++Y)
        for (int X = x0; X <= x1; ++X) {
            // Pixel centres sit on whole coordinates.
            bool inside = true;
            for (int k = 0; k < 4 && inside; ++k) {
                const float f = sign * (ex[k] * (float(Y) - vy[k]) - ey[k] * (float(X) - vx[k]));
                inside = f > 0 || (f == 0 && topLeft[k]);
            }
            if (!inside) continue;
            // Back to the source rectangle: turn by -angle about the pivot.
            const float dx = float(X) - ox, dy = float(Y) - oy;
            const float lx = c * dx + s * dy + float(px), ly = -s * dx + c * dy + float(py);
            const int tu = WrapTexel(int(std::floor(float(sx) + lx * su)), t->nWidth);
            const int tv = WrapTexel(int(std::floor(float(sy) + ly * sv)), t->nHeight);
            D3DShadeTexel(d, X, Y, ToARGB(t->pf, t->nBpp, t->Get(tu, tv)), st);
        }
}

}  // namespace

bool DDBltRotate(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int px, int py, int angle, DDSURFACEDATA* lpSrcSD, int sx, int sy,
                 int keyFlag) {
    if (lpDTCon) {
        if (!lpDstSD || !lpSrcSD) return true;
        int sw = w, sh = h;
        DDApplyMirror(lpSrcSD, &sx, &sy, &sw, &sh);
        DDResolveLink(&lpDstSD), DDResolveVirBackBuffer(&lpDstSD);
        DDResolveLink(&lpSrcSD), DDResolveVirBackBuffer(&lpSrcSD);
        if (lpDstSD->lpDT && lpSrcSD->lpDT && lpDstSD->lpDT->bRenderTarget && lpSrcSD->lpDT->nMemType != DTMEMORYTYPE_SYSTEM) {
            if (DDBeginScene() && DDSetRenderTarget(lpDstSD)) RotatedQuad(lpDstSD, x, y, w, h, px, py, angle, lpSrcSD, sx, sy, sw, sh);
            return true;
        }
    }
    cEffectPixels e;
    if (!e.Open(lpDstSD, lpSrcSD, 0, nullptr)) return false;
    if (e.bD3D ? (e.bpp != 16 && e.bpp != 32) : (e.bpp != 8 && e.bpp != 16 && e.bpp != 32)) return true;
    const double th = angle * kRotateRadPerDegree;
    const int S = int(1024 * std::sin(th)), C = int(1024 * std::cos(th));
    int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    for (auto [cxr, cyr] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        const int64_t dx = cxr - px, dy = cyr - py;
        const int X = px + int((C * dx - S * dy) >> 10), Y = py + int((S * dx + C * dy) >> 10);
        minX = std::min(minX, X), maxX = std::max(maxX, X), minY = std::min(minY, Y), maxY = std::max(maxY, Y);
    }
    const int S2 = int(1024 * std::sin(-th)), C2 = int(1024 * std::cos(-th));
    const int dw = e.dst->nWidth, dh = e.dst->nHeight, tw = e.src->nWidth, tht = e.src->nHeight;
    for (int Y = minY - 2; Y < maxY + 2; ++Y) {
        const int dy0 = y + (Y - py);
        if (dy0 < 0 || dy0 >= dh) continue;
        for (int X = minX - 2; X < maxX + 2; ++X) {
            const int dx0 = x + (X - px);
            if (dx0 < 0 || dx0 >= dw) continue;
            const int64_t dx = X - px, dy = Y - py;
            const int u = px + int((C2 * dx - S2 * dy) >> 10), v = py + int((S2 * dx + C2 * dy) >> 10);
            if (u < 0 || u >= w || v < 0 || v >= h || sx + u >= tw || sy + v >= tht || sx + u < 0 || sy + v < 0) continue;
            const uint32_t p = e.SrcAt(sx + u, sy + v);
            if (keyFlag == 1 && p == g_dwTransmit) continue;
            e.dst->Set(dx0, dy0, p);
        }
    }
    return true;
}

// Strip transitions: sine wave, interlace, the flip between two pictures and the four-way split.
#include <algorithm>
#include <cmath>

#include "core/angle.h"
#include "media/graphics/effects.h"

namespace {
// One list per thread, refilled by each transition call, so strips live only until the next call
// on that thread.
thread_local std::vector<cStrip> t_strips;  // reused: a transition allocates nothing per frame

// Copies each strip's source rectangle at (sx, sy) to its destination at (dx, dy), in list order,
// with the caller's key flag.
void DrawStrips(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD, const std::vector<cStrip>& strips, int keyFlag) {
    for (const cStrip& s : strips) DDBltFast(lpDstSD, s.dx, s.dy, s.w, s.h, lpSrcSD, s.sx, s.sy, keyFlag);
}
}  // namespace

// Strips of size pixels across the extent (columns when bVertical) are each pushed along the other
// axis by a rounded sine offset. sum grows by step per strip and nears 360 at the far edge, e.g.
// extent 100, size 10: step 36, sums 36 to 360.
void DDWaveStrips(std::vector<cStrip>& out, int x, int y, int w, int h, int waves, double amplitude, double phase, int size,
                  int sx, int sy, int bVertical) {
    out.clear();
    const int extent = bVertical ? w : h;
    // A zero or negative size or extent leaves the list empty.
    if (size <= 0 || extent <= 0) return;
    const double k = waves * RAD_PER_DEG;
    const double step = 360.0 / extent * size;
    double sum = 0;
    for (int at = 0; at < extent; at += size) {
        sum += step;
        const int offset = int(amplitude * std::sin(k * (phase + sum)) + 0.5);
        // Extent 105, size 10: the last strip at 100 is 5 wide.
        const int len = std::min(size, extent - at);
        if (bVertical) out.push_back({x + at, y + offset, sx + at, sy, len, h});
        else out.push_back({x + offset, y + at, sx, sy + at, w, len});
    }
}

// count drops the remainder: width 22, size 4 gives strips 1, 3 then 0, 2, 4, and the last 2
// columns are not drawn.
void DDInterlaceStrips(std::vector<cStrip>& out, int x, int y, int w, int h, int size, int shift, int sx, int sy, int bVertical) {
    out.clear();
    if (size <= 0) return;
    const int count = (bVertical ? w : h) / size;
    // Odd strips first, shifted back; then even strips, shifted forward.
    for (int parity : {1, 0}) {
        const int d = parity ? -shift : shift;
        for (int j = parity; j < count; j += 2) {
            if (bVertical) out.push_back({x + j * size, y + d, sx + j * size, sy, size, h});
            else out.push_back({x + d, y + j * size, sx, sy + j * size, w, size});
        }
    }
}

// Width 100 (mode 0): u is 50. Counters 0–49 inset v from 0 to 49 on picture 0, 50–99 bring it
// back to 0 on picture 1, 100–149 narrow picture 1 again, and 150 switches to picture 0, so each
// switch happens at the narrowest frame. False for another mode or an extent under 2.
bool DDFlipFrame(int x, int y, int w, int h, int counter, int mode, int* pPicture, int* dx, int* dy, int* dw, int* dh) {
    if (mode != 0 && mode != 1) return false;
    const int e = mode == 0 ? w : h;
    const int u = e >> 1;
    if (u <= 0) return false;  // nothing to squeeze
    const int q = counter / u, r = counter % u;
    const int v = (q & 1) ? u - r - 1 : r;
    *pPicture = ((u + counter) / e) & 1;
    *dx = x, *dy = y, *dw = w, *dh = h;
    // v is taken off both sides, so width 100 with v 49 leaves 2.
    if (mode == 0) *dx += v, *dw -= 2 * v;
    else *dy += v, *dh -= 2 * v;
    return true;
}

void DDBltWave(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int waves, double amplitude, double phase, int size,
               DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag, int bVertical) {
    if (size <= 0) return;
    DDBeginBatch(0);
    DDWaveStrips(t_strips, x, y, w, h, waves, amplitude, phase, size, sx, sy, bVertical);
    DrawStrips(lpDstSD, lpSrcSD, t_strips, keyFlag);
    DDEndBatch();
}

void DDBltInterlace(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int size, int shift, DDSURFACEDATA* lpSrcSD, int sx,
                    int sy, int keyFlag, int bVertical) {
    // A size of 0 draws the area in one piece with no shift; a negative size draws nothing.
    if (size == 0) {
        DDBltFast(lpDstSD, x, y, w, h, lpSrcSD, sx, sy, keyFlag);
        return;
    }
    DDBeginBatch(0);
    DDInterlaceStrips(t_strips, x, y, w, h, size, shift, sx, sy, bVertical);
    DrawStrips(lpDstSD, lpSrcSD, t_strips, keyFlag);
    DDEndBatch();
}

void DDBltFlip(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrc1, int sx1, int sy1, DDSURFACEDATA* lpSrc2,
               int sx2, int sy2, int sw, int sh, int keyFlag, int counter, int mode) {
    int pic = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    if (!DDFlipFrame(x, y, w, h, counter, mode, &pic, &dx, &dy, &dw, &dh)) return;
    // The chosen source's sw × sh area goes to the narrowed rectangle.
    if (pic) DDBlt(lpDstSD, dx, dy, dw, dh, lpSrc2, sx2, sy2, sw, sh, keyFlag);
    else DDBlt(lpDstSD, dx, dy, dw, dh, lpSrc1, sx1, sy1, sw, sh, keyFlag);
}

void DDBltSplit4(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int gap, int keyFlag) {
    DDBeginBatch(0);
    // Each quarter is half the area, rounded down, and is moved gap pixels outward on both axes,
    // so gap 0 puts the quarters edge to edge.
    w >>= 1, h >>= 1;
    DDBltFast(lpDstSD, x - gap, y - gap, w, h, lpSrcSD, sx, sy, keyFlag);
    DDBltFast(lpDstSD, x + w + gap, y - gap, w, h, lpSrcSD, sx + w, sy, keyFlag);
    DDBltFast(lpDstSD, x - gap, y + h + gap, w, h, lpSrcSD, sx, sy + h, keyFlag);
    DDBltFast(lpDstSD, x + w + gap, y + h + gap, w, h, lpSrcSD, sx + w, sy + h, keyFlag);
    DDEndBatch();
}

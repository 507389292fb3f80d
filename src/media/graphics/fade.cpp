// Screen fades and the 256-entry palette operations.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/angle.h"
#include "media/graphics/effects.h"
#include "media/graphics/render.h"

namespace {
// Angles in degrees: 90 is the picture, 0 the fade colour.
double g_dFadeOutD3D = 90, g_dFadeOutDD = 90, g_dFadeInD3D = 0, g_dFadeInDD = 0;

// One frame at the given angle; false when the Direct3D scene or target could not be set.
bool DrawFade(PALETTEENTRY* lpPal, int first, int last, BYTE red, BYTE green, BYTE blue, const PALETTEENTRY* lpSrcPal,
              double angle) {
    if (lpDTCon) {
        const int level = int(255 * std::sin(angle * RAD_PER_DEG));
        DDSURFACEDATA* target = &g_sdBackBuffer;
        DDResolveVirBackBuffer(&target);
        if (!DDBeginScene() || !DDSetRenderTarget(target)) return false;
        // A black quad over the whole target, its alpha the faded share.
        D3DFillQuad(target, 0, 0, target->nWidth, target->nHeight, D3DCOLOR(255 - level) << 24);
        return true;
    }
    const int level = int(256 * std::sin(angle * RAD_PER_DEG));
    if (g_nBpp == 8) {
        // The display palette is what the present shows: no separate upload.
        DDBlendPalette(lpPal, first, last, level, red, green, blue, lpSrcPal);
    } else if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
        DDFade_UnPal(&g_sdBackBuffer, level, red, green, blue, &g_sdSysBackBuffer);
    }
    return true;
}

// The DirectDraw fade starts from a copy of the screen taken on its first frame.
void TakeFadeCopy() {
    if (g_nBpp != 8)
        DDBltFast(&g_sdSysBackBuffer, 0, 0, g_sdSysBackBuffer.nWidth, g_sdSysBackBuffer.nHeight, &g_sdBackBuffer, 0, 0, 0);
}
}  // namespace

void DDResetFades() { g_dFadeOutD3D = g_dFadeOutDD = 90, g_dFadeInD3D = g_dFadeInDD = 0; }

// One frame of a fade whose angle runs from start to end; true on the frame drawn at the end.
static bool StepFade(double& angle, double start, double end, PALETTEENTRY* lpPal, int first, int last, BYTE red, BYTE green, BYTE blue,
              double step, const PALETTEENTRY* lpSrcPal, BYTE bImmediate) {
    if (!lpDTCon && angle == start) TakeFadeCopy();
    if (bImmediate) angle = end;
    if (!DrawFade(lpPal, first, last, red, green, blue, lpSrcPal, angle)) return false;
    const bool down = end < start;
    if (down ? angle <= end : angle >= end) {
        angle = start;
        return true;
    }
    angle = down ? std::max(angle - step, end) : std::min(angle + step, end);
    return false;
}

bool DDFadeOut(PALETTEENTRY* lpPal, int first, int last, BYTE red, BYTE green, BYTE blue, double step, const PALETTEENTRY* lpSrcPal,
               BYTE bImmediate) {
    return StepFade(lpDTCon ? g_dFadeOutD3D : g_dFadeOutDD, 90, 0, lpPal, first, last, red, green, blue, step, lpSrcPal, bImmediate);
}

bool DDFadeIn(PALETTEENTRY* lpPal, int first, int last, BYTE red, BYTE green, BYTE blue, double step, const PALETTEENTRY* lpSrcPal,
              BYTE bImmediate) {
    return StepFade(lpDTCon ? g_dFadeInD3D : g_dFadeInDD, 0, 90, lpPal, first, last, red, green, blue, step, lpSrcPal, bImmediate);
}

void DDBlendPalette(PALETTEENTRY* lpPal, int first, int last, int level, BYTE red, BYTE green, BYTE blue, const PALETTEENTRY* lpSrcPal) {
    first = std::max(first, 0), last = std::min(last, 255);
    for (int i = first; i <= last; ++i) {
        const PALETTEENTRY s = lpSrcPal[i];
        lpPal[i].peRed = BYTE((s.peRed * level + red * (256 - level)) >> 8);
        lpPal[i].peGreen = BYTE((s.peGreen * level + green * (256 - level)) >> 8);
        lpPal[i].peBlue = BYTE((s.peBlue * level + blue * (256 - level)) >> 8);
        lpPal[i].peFlags = 1;
    }
}

void DDRotatePalette(PALETTEENTRY* lpPal, int first, int last, int count, int direction, const PALETTEENTRY* lpSrcPal) {
    if (g_nBpp != 8 && g_nBpp != 16 && g_nBpp != 32) return;
    if (lpPal != lpSrcPal) std::memmove(lpPal, lpSrcPal, 256 * sizeof(PALETTEENTRY));
    RotatePaletteEntries(lpPal, first, last, count, direction);
}

void RotatePaletteEntries(PALETTEENTRY* lpPal, int first, int last, int count, int direction) {
    first = std::max(first, 0), last = std::min(last, 255);
    if (first > last || (direction != 0 && direction != 1)) return;
    const int n = last - first + 1;
    count = ((count % n) + n) % n;  // a count beyond the range wraps round it
    PALETTEENTRY* b = lpPal + first;
    if (direction == 0) std::rotate(b, b + (n - count), b + n);
    else std::rotate(b, b + count, b + n);
}

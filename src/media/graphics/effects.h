// Drawing routines on top of the blits and fills: frames, windows, numbers, strip transitions,
// the screen fades, palette blends and rotations, and the colour operations of 16/32-bit displays.
#pragma once
#include <vector>

#include "media/graphics/graphics.h"

// Frames and numbers.
void DDDrawFrame(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int t, DWORD n);
void DDDrawFrameOut(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int t, DWORD n);
void DDDrawWindow(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpPicSD, int t, DWORD n);
void DDDrawNumber(DDSURFACEDATA* lpDstSD, int x, int y, int dw, int dh, DDSURFACEDATA* lpDigitSD, int sx, int sy, int keyFlag,
                  int number, int minDigits, int bCentre, int unused = 0);

// One strip of a transition: source (sx, sy, w, h) drawn at (dx, dy).
struct cStrip {
    int dx = 0, dy = 0, sx = 0, sy = 0, w = 0, h = 0;
    bool operator==(const cStrip&) const = default;
};
// The strips the transitions draw, in drawing order (out is cleared first).
void DDWaveStrips(std::vector<cStrip>& out, int x, int y, int w, int h, int waves, double amplitude, double phase, int size,
                  int sx, int sy, int bVertical);
void DDInterlaceStrips(std::vector<cStrip>& out, int x, int y, int w, int h, int size, int shift, int sx, int sy, int bVertical);
// The picture (0 first, 1 second) and destination rectangle of one flip frame; false draws nothing.
bool DDFlipFrame(int x, int y, int w, int h, int counter, int mode, int* pPicture, int* dx, int* dy, int* dw, int* dh);

void DDBltWave(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int waves, double amplitude, double phase, int size,
               DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag, int bVertical);
void DDBltInterlace(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int size, int shift, DDSURFACEDATA* lpSrcSD, int sx,
                    int sy, int keyFlag, int bVertical);
void DDBltFlip(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrc1, int sx1, int sy1, DDSURFACEDATA* lpSrc2,
               int sx2, int sy2, int sw, int sh, int keyFlag, int counter, int mode);
void DDBltSplit4(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int gap, int keyFlag);

// Screen fades: one call per frame; true on the call that ends the fade.
bool DDFadeOut(PALETTEENTRY* lpPal, int first, int last, BYTE red, BYTE green, BYTE blue, double step, const PALETTEENTRY* lpSrcPal,
               BYTE bImmediate);
bool DDFadeIn(PALETTEENTRY* lpPal, int first, int last, BYTE red, BYTE green, BYTE blue, double step, const PALETTEENTRY* lpSrcPal,
              BYTE bImmediate);
// The four fade angles back to their start values (a new renderer, tests).
void DDResetFades();
void DDBlendPalette(PALETTEENTRY* lpPal, int first, int last, int level, BYTE red, BYTE green, BYTE blue, const PALETTEENTRY* lpSrcPal);
void DDRotatePalette(PALETTEENTRY* lpPal, int first, int last, int count, int direction, const PALETTEENTRY* lpSrcPal);
// The rotation of DDRotatePalette in place, at any depth: direction 1 moves the entries toward
// first (the first count go to the end), 0 toward last.
void RotatePaletteEntries(PALETTEENTRY* lpPal, int first, int last, int count, int direction);

// Colour operations without a palette.
int DDFade_UnPal(DDSURFACEDATA* lpDstSD, int level, BYTE red, BYTE green, BYTE blue, DDSURFACEDATA* lpSrcSD);
int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen, BYTE bBlue);
int DDChangeColorEx(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpTexSD, int nAlpha, BYTE bRed,
                    BYTE bGreen, BYTE bBlue);

// Area effects; state is the draw-state pair {ARGB colour, colour operation} or null. False when a
// lock failed.
bool DDBlur(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int rx, int ry, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
            const int* state);
bool DDMosaic(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int n, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
              const int* state);

// Blends. g_byBlendTable[i * 256 + j] is the palette index showing the mix of i and j (8 bits).
extern BYTE g_byBlendTable[65536];
bool DDLoadBlendTable(BYTE* lpTable, const char* szFileName);
// The blend table of the palette the display shows: entry [i * 256 + j] is the entry nearest to
// the half mix of entries i and j (the smallest squared distance, the first of equals). Never the
// transparent entry nTransparent: a mix must neither show the key colour nor be taken for an
// empty pixel by a later blend.
void DDMakeBlendTable(BYTE* lpTable, const PALETTEENTRY* lpPal, int nTransparent);
// Level 0..255: the share of the destination that shows through on the Direct3D quad; the
// pixel paths always mix half and half.
bool DDBltBlend(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                const BYTE* lpTable, int level);
bool DDBltBlendHalf(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                    const BYTE* lpTable);
// The source tinted toward palette colour `colour` by `level` halvings.
bool DDBltAlpha(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, DDSURFACEDATA* lpSrcSD, int sx, int sy, int keyFlag,
                const PALETTEENTRY* lpPal, const BYTE* lpTable, int colour, int level, const int* state);

// Round effects: the lens (false for negative sizes, a lens depth not below the rim distance, or a
// failed lock) and the circle of row blits (strips of s rows).
bool DDBltRadial(DDSURFACEDATA* lpDstSD, int cx, int cy, int R, int a, DDSURFACEDATA* lpSrcSD, int scx, int scy, int keyFlag,
                 int bClear, const int* state);
void DDBltCircle(DDSURFACEDATA* lpDstSD, int cx, int cy, int halfW, int halfH, int r, int s, DDSURFACEDATA* lpSrcSD, int scx, int scy,
                 int keyFlag);

// The source rectangle (sx, sy, w, h) turned by angle degrees about (px, py) inside it, which lands
// on (x, y). False only when a lock failed.
bool DDBltRotate(DDSURFACEDATA* lpDstSD, int x, int y, int w, int h, int px, int py, int angle, DDSURFACEDATA* lpSrcSD, int sx, int sy,
                 int keyFlag);

// Device loss. DDRestoreSurface resets the Direct3D device's textures, DDRestore the DirectDraw
// surfaces; DDSimulateDeviceLoss (tests) makes the surfaces lose their contents as a loss would.
int DDRestoreSurface();
int DDRestore();
void DDSimulateDeviceLoss();

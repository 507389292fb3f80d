// What the scene manager's present and per-frame palette work need: the present decision of
// DirectDraw, the vertical-blank wait, the 8-bit palette variations and the colour cycling.
#include <cstdio>

#include "core/log.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "platform/window.h"

int g_bBltPresent = 0;
CYCLECOLOR g_CycleColor[9];

namespace {
std::function<void()> g_VBlankWait;

// Entries first..last of pal move down by count; the first count go to the end of the range.
void RotateDown(PALETTEENTRY* pal, int first, int last, int count) { RotatePaletteEntries(pal, first, last, count, 1); }

// Channel values, their directions (0 rising, 1 falling) and the phase of entry 8.
int g_nCycleValue[9], g_nCycleDir[9], g_nCyclePhase = 0, g_nPaletteCycleCount = 0;
}  // namespace

void SetVBlankWait(std::function<void()> fn) { g_VBlankWait = std::move(fn); }

void DDWaitVBlank() {
    if (g_VBlankWait)
        g_VBlankWait();
    else
        platform::WaitVerticalBlank();
}

int DDMonitorFrequency() {
    return g_DeviceCaps.nRefreshRate >= 0 ? g_DeviceCaps.nRefreshRate : platform::DisplayRefreshRate();
}

void DDDecideBltPresent(int bVSync, int nFps) {
    g_bBltPresent = (!g_nDDWindowMode && bVSync && DDMonitorFrequency() >= nFps) ? 0 : 1;
}

int DDPresentScene(int nFps, int bFastStage) {
    if (lpDTCon) return DDPresent(nFps, 0, 0);
    if (!g_bDDObject) return 1;
    // A stage above 60 frames per second never waits for the retrace; full screen flips with
    // the wait unless start-up chose the blit.
    if (!bFastStage && (g_nDDWindowMode || !g_bBltPresent)) DDWaitVBlank();
    DDFlip();
    return 1;
}

void DDPaletteVariation(PALETTEENTRY* pal, int v) {
    if (v >= 0 && v < 12) {
        RotateDown(pal, 16, 207, v * 16);
    } else if (v >= 12) {
        // The source row stays inside the 256 entries.
        int row = v - 11 <= 15 ? v - 11 : 15;
        for (int r = 1; r <= 12; ++r)
            for (int i = 0; i < 16; ++i) pal[r * 16 + i] = pal[row * 16 + i];
    }
}

bool LoadHbtPalette(int v) {
    if (lpDTCon || g_nBpp != 8) return true;
    char name[64];
    std::snprintf(name, sizeof name, "bmp\\hbt\\hbt%02d.dat", v);
    if (!DDLoadBlendTable(g_byBlendTable, name)) {
        MesBox(std::string(name) + " の読み込みに失敗！", "", 0);
        return false;
    }
    if (!DDLoadPaletteFromFile(g_palMain, g_stSurfaceTable[0].szFileName)) {
        ECLog("DDLoadPaletteFromFile失敗");
        return false;
    }
    DDPaletteVariation(g_palMain, v);
    // The display takes 255 entries; the last keeps what it had.
    for (int i = 0; i < 255; ++i) g_palDisplay[i] = g_palMain[i];
    return true;
}

bool BounceValue(int* value, int* direction, int step, int low, int high) {
    if (*direction == 0) {
        *value += step;
        if (*value >= high) *value -= step, *direction = 1;
        return false;
    }
    *value -= step;
    if (*value <= low) {
        *value += step;
        *direction = 0;
        return true;
    }
    return false;
}

void CycleColors(int nStep, int bPaletteCycle) {
    if (lpDTCon) {
        int v[9];
        for (int i = 0; i < 9; ++i) {
            v[i] = g_nCycleValue[i];
            bool down = BounceValue(&g_nCycleValue[i], &g_nCycleDir[i], nStep, 0, 255);
            if (i == 8 && down) g_nCyclePhase = (g_nCyclePhase + 1) & 3;
        }
        auto argb = [](int r, int g, int b) { return D3DCOLOR(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b)); };
        g_CycleColor[0] = {argb(v[0], v[0], v[0]), D3DTOP_ADD};
        g_CycleColor[1] = {argb(v[1], v[1], v[1]), D3DTOP_SUBTRACT};
        g_CycleColor[2] = {argb(v[2], 0, 0), D3DTOP_ADD};
        g_CycleColor[3] = {argb(0, v[3], 0), D3DTOP_ADD};
        g_CycleColor[4] = {argb(0, 0, v[4]), D3DTOP_ADD};
        g_CycleColor[5] = {argb(v[5], v[5], 0), D3DTOP_ADD};
        g_CycleColor[6] = {argb(v[6], 0, v[6] >> 2), D3DTOP_ADD};
        g_CycleColor[7] = {argb(v[7] >> 2, 0, v[7]), D3DTOP_ADD};
        static const int kPhase[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
        const int* ph = kPhase[g_nCyclePhase];
        g_CycleColor[8] = {argb(ph[0] * v[8], ph[1] * v[8], ph[2] * v[8]), D3DTOP_ADD};
        return;
    }
    if (!bPaletteCycle || g_nBpp != 8) return;
    if (++g_nPaletteCycleCount < 6) return;
    g_nPaletteCycleCount = 0;
    for (int g = 208; g < 240; g += 4) RotateDown(g_palMain, g, g + 3, 1);
    for (int i = 208; i < 240; ++i) g_palDisplay[i] = g_palMain[i];
}

void ResetCycleColors() {
    for (int i = 0; i < 9; ++i) g_nCycleValue[i] = g_nCycleDir[i] = 0, g_CycleColor[i] = CYCLECOLOR();
    g_nCyclePhase = g_nPaletteCycleCount = 0;
}

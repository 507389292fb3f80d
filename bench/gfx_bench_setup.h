// The renderer both graphics benchmarks draw with: 640 x 480 x 32 in the given mode, a palette
// of distinct colours and magenta as the transparent colour.
#pragma once
#include <algorithm>
#include <iterator>

#include "media/graphics/graphics.h"

inline void StartBenchRenderer(int renderer) {
    DDRelease();
    DDInit(renderer, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT);
    for (int i = 0; i < 256; ++i) g_palMain[i] = PALETTEENTRY{BYTE(i * 7), BYTE(i * 13), BYTE(i * 29), 0};
    std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
    DDSetTransmit(255, 0, 255);
}

// The renderer both graphics benchmarks draw with: 640 x 480 x 32 in the given mode, a palette
// of distinct colours and magenta as the transparent colour.
#pragma once
#include <benchmark/benchmark.h>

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

// Runs the benchmarks the command line selects; false on an unknown argument (exit 1). The
// caller prints its NAME=VALUE figures afterwards.
inline bool RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return true;
}

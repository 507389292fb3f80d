// Each drawing routine on a 640 x 480 x 32 screen in both renderer modes. Prints NAME_MODE_ms=VALUE
// per primitive once all have run (goal: under 4 ms each).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "media/graphics/effects.h"
#include "gfx_bench_setup.h"
#include "platform/clock.h"

namespace {

constexpr double GOAL_MS = 4.0;
// The source picture each primitive reads; it is created in Setup and released at the end of every
// run.
DDSURFACEDATA g_Work;
// The figure of each primitive's last (longest) run, in the order they first ran.
std::vector<std::pair<std::string, double>> g_vFigures;

// Each run starts a fresh renderer, then copies the same picture into the back buffer so every
// primitive starts from identical pixels.
void Setup(int renderer) {
    StartBenchRenderer(renderer);
    DDCreateSurface(&g_Work, 640, 480, 0, 0, 0);
    // An 8 x 8 grid of 80 x 60 cells; for example i = 9 fills the cell at (80, 60) with colour 28.
    for (int i = 0; i < 64; ++i) DDFillRectPal(&g_Work, (i % 8) * 80, (i / 8) * 60, 80, 60, DWORD(1 + i * 3));
    DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &g_Work, 0, 0, 0);
}

// The name serves both the label and the printed figure key.
struct cPrimitive {
    const char* name;
    std::function<void()> draw;
};

// The array index is a benchmark argument, so reordering these entries also reorders the runs and
// the printed figures.
const cPrimitive kPrimitives[] = {
    {"blur", [] { DDBlur(&g_sdBackBuffer, 0, 0, 640, 480, 8, 8, &g_Work, 0, 0, 0, nullptr); }},
    {"mosaic", [] { DDMosaic(&g_sdBackBuffer, 0, 0, 640, 480, 8, &g_Work, 0, 0, 0, nullptr); }},
    {"lens", [] { DDBltRadial(&g_sdBackBuffer, 320, 240, 200, 120, &g_Work, 320, 240, 0, 0, nullptr); }},
    {"rotate", [] { DDBltRotate(&g_sdBackBuffer, 320, 240, 640, 480, 320, 240, 45, &g_Work, 0, 0, 0); }},
    {"fadeout", [] { DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 0); }},
    {"fadein", [] { DDFadeIn(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 0); }},
    {"wave", [] { DDBltWave(&g_sdBackBuffer, 0, 0, 640, 480, 3, 12.0, 30, 1, &g_Work, 0, 0, 0, 0); }},
    {"blend", [] { DDBltBlendHalf(&g_sdBackBuffer, 0, 0, 640, 480, &g_Work, 0, 0, 0, g_byBlendTable); }},
    {"colour", [] {
         // The primitive depends on lpDTCon: DDChangeColor on the back buffer when it is set,
         // otherwise DDFade_UnPal from g_Work.
         if (lpDTCon) DDChangeColor(&g_sdBackBuffer, 0, 0, 640, 480, 128, 255, 0, 0);
         else DDFade_UnPal(&g_sdBackBuffer, 128, 255, 0, 0, &g_Work);
     }},
};

// Argument 0 selects the renderer (1 is labelled d3d, 0 dd) and argument 1 the primitive.
void BM_Effect(benchmark::State& state) {
    const int renderer = int(state.range(0));
    const cPrimitive& p = kPrimitives[state.range(1)];
    Setup(renderer);
    // Only the draw call is accumulated, so Setup and teardown stay out of the figure.
    uint64_t nMicros = 0;
    for (auto _ : state) {
        uint64_t t0 = platform::Clock().Micros();
        p.draw();
        nMicros += platform::Clock().Micros() - t0;
    }
    const double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ms"] = ms;
    char label[96];
    std::snprintf(label, sizeof label, "%s %s %.3f ms (goal: under %.0f ms)", p.name, renderer ? "d3d" : "dd", ms, GOAL_MS);
    state.SetLabel(label);
    // For example, blur with renderer 1 is keyed as blur_d3d.
    const std::string name = std::string(p.name) + (renderer ? "_d3d" : "_dd");
    // A repeated key overwrites its value in place, so the list keeps first-run order while
    // holding the latest figure.
    auto it = std::find_if(g_vFigures.begin(), g_vFigures.end(), [&](const auto& f) { return f.first == name; });
    if (it == g_vFigures.end()) g_vFigures.emplace_back(name, ms);
    else it->second = ms;
    // Releasing here lets the next run's Setup create both again.
    DDReleaseSurface(&g_Work);
    DDRelease();
}

// Renderer 1 first, then 0, each paired with all nine primitives: 18 argument pairs.
void Args(benchmark::internal::Benchmark* b) {
    for (int r : {1, 0})
        for (int i = 0; i < int(sizeof kPrimitives / sizeof kPrimitives[0]); ++i) b->Args({r, i});
}
BENCHMARK(BM_Effect)->Apply(Args)->Unit(benchmark::kMillisecond);

}  // namespace

// Figures print only after every selected benchmark has finished; an unknown argument exits with 1
// and prints none.
int main(int argc, char** argv) {
    if (!RunBenchmarks(argc, argv)) return 1;
    for (const auto& [name, ms] : g_vFigures) std::printf("%s_ms=%.3f\n", name.c_str(), ms);
    return 0;
}

// One 640 x 480 x 32 stage frame drawn by the software renderer in both modes: a full map layer
// of 16 x 16 blocks in a grouping batch, 200 keyed 32 x 32 sprites, the status bar and three
// lines of text in the message font, then the hand-over of the finished frame. Reports frame_ms (goal: under 1.5 ms).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "media/graphics/graphics.h"
#include "media/text/font.h"
#include "gfx_bench_setup.h"
#include "platform/clock.h"

namespace {

constexpr double GOAL_MS = 1.5;

DDSURFACEDATA g_Blocks, g_Sprites, g_Status;

void Setup(int renderer) {
    StartBenchRenderer(renderer);
    DDCreateSurface(&g_Blocks, 256, 256, 1, 0, 0);
    DDCreateSurface(&g_Sprites, 256, 256, 1, 0, 0);
    DDCreateSurface(&g_Status, 640, 32, 1, 0, 0);
    for (int i = 0; i < 256; ++i) DDFillRectPal(&g_Blocks, (i % 16) * 16, (i / 16) * 16, 16, 16, DWORD(1 + i % 255));
    DDFillPal(&g_Sprites, 0);
    for (int i = 0; i < 64; ++i) DDFillRectPal(&g_Sprites, (i % 8) * 32 + 6, (i / 8) * 32 + 2, 20, 28, DWORD(20 + i));
    CreateFonts(g_Font, g_ftFont, FONT_COUNT);
    DDFillPal(&g_Status, 60);
}

void DrawFrame() {
    DDSURFACEDATA* back = &g_sdBackBuffer;
    DDFillPal(back, 16);
    DDBeginBatch(1);
    DDBatchGroupSurface(&g_Blocks);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) DDBltFast(back, x * 16, y * 16, 16, 16, &g_Blocks, ((x + y) % 16) * 16, (y % 16) * 16, 1);
    for (int i = 0; i < 200; ++i)
        DDBltFast(back, (i * 37) % 620 - 10, (i * 53) % 460 - 10, 32, 32, &g_Sprites, (i % 8) * 32, (i / 8 % 8) * 32, 1);
    DDEndBatch();
    DDFillRectPal(back, 0, 448, 640, 32, 5);
    DDBltFast(back, 0, 448, 640, 32, &g_Status, 0, 0, 1);
    g_Font[1].DrawText(back, 8, 8, "SCORE 0012345  HI 0099999");
    g_Font[1].DrawText(back, 8, 24, "TIME 123  LIFE 3");
    g_Font[1].DrawText(back, 8, 452, "ステージ 1-1 はじまりの草原");
    if (lpDTCon) DDPresent(60, 0, 0);
    else DDFlip();
}

void BM_StageFrame(benchmark::State& state) {
    Setup(int(state.range(0)));
    uint64_t nMicros = 0;
    for (auto _ : state) {
        uint64_t t0 = platform::Clock().Micros();
        DrawFrame();
        nMicros += platform::Clock().Micros() - t0;
    }
    double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["frame_ms"] = ms;
    char label[64];
    std::snprintf(label, sizeof label, "%s frame %.3f ms (goal: under %.1f ms)", state.range(0) ? "d3d" : "dd", ms, GOAL_MS);
    state.SetLabel(label);
    DDReleaseSurface(&g_Blocks);
    DDReleaseSurface(&g_Sprites);
    for (cFont& f : g_Font) f.Release();
    DDReleaseSurface(&g_Status);
    DDRelease();
}
BENCHMARK(BM_StageFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One worst-case stage frame through DrawStage in both renderer modes: 8 tiled picture layers
// (6 behind, 2 in front; the first covers unkeyed), 500 characters on screen in 8 depth groups,
// the lens screen effect running over all of it, the status bar and the timer, then the present.
// Prints draw_ms_d3d= and draw_ms_dd= (goal: under 8 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "gamedata/database.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/systemdata.h"
#include "gfx_bench_setup.h"
#include "media/text/font.h"
#include "platform/clock.h"
#include "stage/draw.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/hero.h"
#include "world/npc.h"

namespace {

constexpr double GOAL_MS = 8.0;
constexpr int LAYERS = 8, FRONT_LAYERS = 2;
constexpr int CHARAS = 500, GROUPS = 8;
constexpr double VIEW_X = 320, VIEW_Y = 320;  // the view at the map's first cell

double g_dMs[2] = {0, 0};  // DirectDraw, Direct3D

void Make(int nSurface, int w, int h, unsigned n) {
    DDCreateSurface(&g_sdSurface[nSurface], w, h, 1, 0, 0);
    DDFillRectPal(&g_sdSurface[nSurface], 0, 0, w, h, n);
}

template <class T>
void PlaceBox(T& o, int x, int y) {
    o.m_bActive = o.m_bOnScreen = 1;
    o.m_Sprite.m_nW = o.m_Sprite.m_nW0 = o.m_Sprite.m_nH = o.m_Sprite.m_nH0 = 32;
    o.m_rcBox = DRECT{VIEW_X + x, VIEW_Y + y, VIEW_X + x + 31, VIEW_Y + y + 31};
    o.m_Def.m_cGraphicKind = 1;
}

void Setup(cStageScene& scene, int renderer) {
    StartBenchRenderer(renderer);
    // Colour 0 is the transparent colour, as in the game's palettes.
    g_palMain[0] = g_palDisplay[0] = PALETTEENTRY{255, 0, 255, 0};
    CreateFonts(g_Font, g_ftFont, FONT_COUNT);
    SelectFxSurfaces();
    for (int n : {68, 69, 71}) Make(n, 640, 480, 0);

    g_Stage = cStage();
    g_Stage.m_nMapWidth = 40;
    g_Stage.m_nMapHeight = 30;
    g_Stage.m_bLayers = 1;
    g_Stage.m_vecBackground.clear();
    for (int j = 0; j < LAYERS; ++j) {
        // 160 x 120 tiles: the first solid, the others keyed (colour 0) around six blocks.
        Make(56 + j, 160, 120, j == 0 ? 30u : 0u);
        for (int k = 0; k < 6; ++k) DDFillRectPal(&g_sdSurface[56 + j], 10 + k * 25, 10 + (k * 17) % 80, 20, 30, unsigned(30 + j * 9 + k));
        cBackground& b = g_Stage.m_vecBackground.emplace_back();
        b.m_nLayer = j >= LAYERS - FRONT_LAYERS ? 1 : 0;
        b.m_dScrollX = 0.1 * j;
        b.m_dScrollY = 0.05 * j;
    }
    scene.SetupMap();
    scene.m_ScrollX.m_dPos = VIEW_X + 37;
    scene.m_ScrollY.m_dPos = VIEW_Y + 11;
    g_lpStageScene = &scene;

    // Character sheet: 8 columns of 15 rows of 32 x 32 sprites with keyed corners.
    Make(4, 256, 480, 0);
    for (int i = 0; i < 8 * 15; ++i) DDFillRectPal(&g_sdSurface[4], (i % 8) * 32 + 4, (i / 8) * 32 + 2, 24, 28, unsigned(100 + i));
    g_listChara.clear();
    for (int i = 0; i < CHARAS; ++i) {
        cNpc& c = g_listChara.emplace_back();
        PlaceBox(c, (i * 37) % 620 - 10, (i * 53) % 460 - 10);
        c.m_nGroup = i % GROUPS;
        c.m_nGraphicNo = i % 15;
    }
    g_vecHero.clear();
    PlaceBox(g_vecHero.emplace_back(), 304, 224);

    Make(47, 640, 20, 60);
    Make(50, 128, 256, 61);
    Make(52, 320, 192, 62);
    g_SystemData.m_vStatusItem.resize(5);
    for (cStatusItem& s : g_SystemData.m_vStatusItem) {
        s.m_bShow = 1;
        s.m_bIcon = 1;
        s.m_nWidth = 4;
        s.m_bShowNumber = 1;
    }
    scene.m_bShowStatus = 1;
    scene.m_bTimerOff = 0;
    scene.m_nTimer = 321;

    // The lens from depth 1500 down to 5 over the whole screen, repeating.
    g_Database.m_vScrEffect.assign(2, cScrEffectData());
    g_Database.m_vScrEffect[0].m_nKind = 0;
    g_Database.m_vScrEffect[1].m_nKind = 12;
    const int32_t p[5] = {10, 1500, 5, 0, 0};
    std::copy(p, p + 5, g_Database.m_vScrEffect[1].m_nParam);
    g_Database.FillReverseLists();
    BuildScrEffectTables(g_vScrEffect, g_vScrEffect2);
    scene.m_ScreenEffect.Start(1, 0, 1);
    scene.m_ScreenEffect.m_dValue = 200;  // a strong bulge
}

void Teardown() {
    g_listChara.clear();
    g_vecHero.clear();
    g_lpStageScene = nullptr;
    for (cFont& f : g_Font) f.Release();
    DDRelease();
}

void BM_StageDraw(benchmark::State& state) {
    const int renderer = int(state.range(0));
    {
        cStageScene scene;
        Setup(scene, renderer);
        uint64_t nMicros = 0;
        for (auto _ : state) {
            const uint64_t t0 = platform::Clock().Micros();
            scene.DrawStage(1, 0, 0, 0);
            if (lpDTCon) DDPresent(60, 0, 0);
            else DDFlip();
            nMicros += platform::Clock().Micros() - t0;
            if (scene.m_ScreenEffect.m_nId == 0) state.SkipWithError("the lens ended");
        }
        const double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
        state.counters["draw_ms"] = ms;
        char label[64];
        std::snprintf(label, sizeof label, "%s %.3f ms (goal: under %.0f ms)", renderer ? "d3d" : "dd", ms, GOAL_MS);
        state.SetLabel(label);
        g_dMs[renderer] = ms;
    }
    Teardown();
}
BENCHMARK(BM_StageDraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!RunBenchmarks(argc, argv)) return 1;
    std::printf("draw_ms_d3d=%.3f (goal: under %.0f ms)\n", g_dMs[1], GOAL_MS);
    std::printf("draw_ms_dd=%.3f (goal: under %.0f ms)\n", g_dMs[0], GOAL_MS);
    return 0;
}

// Frames of the story game's menus on the sample project, started in this process as the player
// starts it (dummy video and audio): a title frame with its menu, a world-map frame, and a
// world-map frame whose view is new, so the map is drawn again first. Reports title_ms, map_ms
// and map_redraw_ms (goal: under 2 ms each).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/scenemgr.h"
#include "app/screens/title.h"
#include "app/screens/worldmap.h"
#include "app/startup.h"
#include "app/testhooks.h"
#include "app/winmain.h"
#include "core/fileutil.h"
#include "gamedata/savedata.h"
#include "gfx_bench_setup.h"
#include "media/graphics/graphics.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "sample_project.h"
#include "stage/scene.h"

namespace {

constexpr double GOAL_MS = 2.0;
constexpr int MAP_WORK_SURFACE = 68;  // the world map drawn for the current view
constexpr int SETTLE_FRAMES = 600;    // at most, until a screen's fade-in has ended

const std::string BUILD_DIR = PLAYER_BUILD_DIR;

double g_dTitleMs = 0, g_dMapMs = 0, g_dRedrawMs = 0;
platform::IClock* g_pReal = nullptr;  // the frames are timed by the real clock; the game's runs fast

// Frames of screen n until it waits in state nState; false when it never gets there.
bool Settle(int32_t n, int32_t nState) {
    g_SceneMgr.m_nScene = g_SceneMgr.m_nNextScene = n;
    for (int i = 0; i < SETTLE_FRAMES && !g_bAbort; ++i) {
        g_SceneMgr.Run();
        const cScene* p = g_SceneMgr.Screen(n);
        if (p && p->m_nState == nState) return true;
    }
    return false;
}

template <class F>
double TimeFrames(benchmark::State& state, F&& frame) {
    uint64_t nMicros = 0;
    for (auto _ : state) {
        const uint64_t t0 = g_pReal->Micros();
        frame();
        nMicros += g_pReal->Micros() - t0;
    }
    const double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    char label[64];
    std::snprintf(label, sizeof label, "%.3f ms (goal: under %.0f ms)", ms, GOAL_MS);
    state.SetLabel(label);
    return ms;
}

void BM_TitleFrame(benchmark::State& state) {
    if (!Settle(SCENE_TITLE, 1)) return state.SkipWithError("the title never reached its menu");
    g_dTitleMs = TimeFrames(state, [] { g_SceneMgr.Run(); });
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMillisecond);

void BM_MapFrame(benchmark::State& state) {
    StartNewGame();
    if (!Settle(SCENE_MAP, 1)) return state.SkipWithError("the world map never reached its walk");
    g_dMapMs = TimeFrames(state, [] { g_SceneMgr.Run(); });
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond);

void BM_MapRedrawFrame(benchmark::State& state) {
    if (!Settle(SCENE_MAP, 1)) return state.SkipWithError("the world map never reached its walk");
    auto* map = static_cast<cMapScene*>(g_SceneMgr.Screen(SCENE_MAP));
    const int32_t x0 = map->m_nViewX;
    int n = 0;
    g_dRedrawMs = TimeFrames(state, [&] {
        map->m_nViewX = x0 + (++n & 1);
        map->DrawMap(&g_sdSurface[MAP_WORK_SURFACE]);
        g_SceneMgr.Run();
    });
    map->m_nViewX = x0;
}
BENCHMARK(BM_MapRedrawFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string dir;
    const std::string project = MakeSampleProject("menu_frame_bench", BUILD_DIR, dir);
    if (project.empty()) return 1;
    // As the player's --fast: no frame waits for its time.
    cTestClock clock;
    clock.m_bFast = true;
    clock.m_pReal = g_pReal = &platform::Clock();
    platform::IClock* prev = platform::SetClock(&clock);
    int rc = 1;
    if (!platform::ChangeDirectory(project) || !StartLogs()) {
        std::fprintf(stderr, "menu_frame_bench: cannot start in %s\n", project.c_str());
    } else {
        g_SceneMgr.m_bFast = true;
        SetSceneHost(&g_SceneMgr);
        if (!InitGame(cStartArgs(), g_SceneMgr)) {
            std::fprintf(stderr, "menu_frame_bench: the sample did not start (see its logs in %s)\n", project.c_str());
        } else {
            g_bGameStarted = 1;
            rc = RunBenchmarks(argc, argv) ? 0 : 1;
            if (rc == 0) {
                std::printf("title_ms=%.3f (goal: under %.0f ms)\n", g_dTitleMs, GOAL_MS);
                std::printf("map_ms=%.3f (goal: under %.0f ms)\n", g_dMapMs, GOAL_MS);
                std::printf("map_redraw_ms=%.3f (goal: under %.0f ms)\n", g_dRedrawMs, GOAL_MS);
            }
        }
        ExitGame([] { g_SceneMgr.DestroyAll(); });
        SetSceneHost(nullptr);
    }
    platform::SetClock(prev);
    platform::ChangeDirectory(BUILD_DIR);
    DeleteDirectory(dir);
    return rc;
}

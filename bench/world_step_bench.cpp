// One frame of a crowded stage's world at speed level 10 (ten logic steps): 500 characters
// (walkers and flyers, a tenth of them solid, all eight groups, invincible by definition so that
// every hit still runs) and 500 piercing shots of four courses, those that end refilled, on one
// thread. Then ten times as many on a map
// ten times as wide: the cost should grow about linearly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "core/format.h"
#include "platform/clock.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/shot.h"
#include "world/stageworld.h"

namespace {

constexpr double GOAL_MS = 2.0;
constexpr int32_t MAP_H = 30;        // cells
constexpr int32_t CELLS_PER_100 = 100;  // map width in cells per 500 characters

cStageWorld g_World;

double g_dRight = 0, g_dBottom = 0;  // where shots start
int32_t g_nShots = 0;
bool g_bSearchAtOnce = false;  // aiming and homing shots search from their first step

// Tops the shots up to g_nShots, the kinds in turn: straight, wave, aim once at the nearest of a
// group, home on the nearest of a group. A shot that ended is replaced this way.
void RefillShots() {
    static const uint8_t COURSES[4] = {0, 8, 2, 5};
    for (int32_t i = int32_t(g_World.m_listShot.size()); i < g_nShots; ++i) {
        cShot s;
        s.m_nId = g_World.m_nNextShotId++;
        s.m_nGroup = (s.m_nId + 3) % 8;
        s.m_nFly = 1;
        cEdShot& e = s.m_EdShot;
        e.m_nPower = 1;
        e.m_cHitFlag1 = e.m_cHitFlag2 = 1;  // piercing
        e.m_cCourse = COURSES[s.m_nId % 4];
        e.m_sSpeed = 30;
        e.m_sCourseParam[0] = int16_t(e.m_cCourse == 8 ? 2 : g_bSearchAtOnce ? 0 : 4);
        e.m_sCourseParam[1] = int16_t(e.m_cCourse == 8 ? 20 : e.m_cCourse == 2 ? s.m_nId % 8 : 40);
        e.m_sCourseParam[2] = int16_t(s.m_nId % 8);
        const double dir = (s.m_nId % 2) ? 1.0 : -1.0;
        s.m_dCourseX = dir * 3.0 / StepsD();
        s.m_nDir = s.m_nId % 2;
        s.m_nTravel = 60 * StepsI();
        const double x = 330 + Rand() % int32_t(g_dRight - 330), y = 330 + Rand() % int32_t(g_dBottom - 330);
        s.m_rcBox = DRECT{x, y, x + 15, y + 15};
        s.m_HitBox.m_nW = s.m_HitBox.m_nW0 = s.m_HitBox.m_nH = s.m_HitBox.m_nH0 = 16;
        s.m_HitBox.m_rc = s.m_rcBox;
        AddShotToList(g_World.m_listShot, s);
    }
}

// A world of n characters and n shots on a map of n / 5 cells by 30.
void BuildWorld(int32_t n) {
    g_lpStageScene = &g_World;
    cStage& st = g_Stage;
    st.SetDefaults();
    const int32_t w = n / 500 * CELLS_PER_100;
    st.m_nMapWidth = w;
    st.m_nMapHeight = MAP_H;
    st.m_nAreaExtraX = w * 32;
    st.m_nAreaExtraY = MAP_H * 32;
    st.m_nSpeedLevel = 10;
    st.m_dGravity = 0.5;
    st.m_nHitChecks = 0;
    st.m_bHitOnScreenOnly = 0;
    for (cStageOpt* o : {&st.m_optChara, &st.m_optBlockChara, &st.m_optItem, &st.m_optShotPlayer, &st.m_optShotEnemy})
        o->Set(0, 0, 0, 0, 0, 0, 0, 0);
    st.m_vecBlock.clear();
    st.m_vecBlock.reserve(size_t(w));
    for (int32_t x = 0; x < w; ++x) {
        cPaletteObj& b = st.m_vecBlock.emplace_back();
        b.m_sCellX = int16_t(x);
        b.m_sCellY = MAP_H - 1;
        b.m_sGraphicNo = 1;
        b.m_cHitMode = 1;
    }
    g_World.SetupWorld();

    cHero& h = g_vecHero[0];
    h.m_Def.m_cInvincible = 1;
    h.m_Def.m_nMaxHp = h.m_nHp = 1000;
    h.m_nFly = 1;
    h.m_rcBox = DRECT{352, 352, 383, 383};
    h.m_ShotBox.m_rc = h.m_ContactBox.m_rc = h.m_rcBox;

    SeedRand(5);
    const double dRight = (w + 10) * 32.0 - 40, dBottom = (MAP_H + 9) * 32.0;
    for (int32_t i = 0; i < n; ++i) {
        cNpc& c = g_listChara.emplace_back();
        c.m_nId = g_World.m_nNextCharaId++;
        c.m_nGroup = i % 8;
        c.m_nFaction = 1;
        c.m_Def.m_cInvincible = 1;
        c.m_Def.m_nMaxHp = c.m_nHp = 10;
        c.m_Def.m_nAttack = 1;
        c.m_Def.m_bBlockChara = uint8_t(i % 10 == 0);
        c.m_nFly = c.m_Def.m_cFly = uint8_t(i % 2);
        const double x = 330 + Rand() % int32_t(dRight - 330), y = 330 + Rand() % int32_t(dBottom - 330);
        c.m_rcBox = DRECT{x, y, x + 31, y + 31};
        for (cHitBox* hb : {&c.m_ShotBox, &c.m_ContactBox}) {
            hb->m_nW = hb->m_nW0 = hb->m_nH = hb->m_nH0 = 32;
            hb->m_rc = c.m_rcBox;
        }
        IndexChara(g_listChara, std::prev(g_listChara.end()));
        g_World.JoinCharaGroup(c);
        c.InitLinks(nullptr);
    }
    g_dRight = dRight;
    g_dBottom = dBottom;
    g_nShots = n;
    RefillShots();
}

double g_dMs[2] = {0, 0};  // 500 and 5000 of each
double g_dMsSearching = 0;  // 500, searching at every step

// Milliseconds of one frame's logic steps, over the benchmark's iterations.
double TimeFrames(benchmark::State& state, bool bSearchAtOnce) {
    const int32_t n = int32_t(state.range(0));
    g_bSearchAtOnce = bSearchAtOnce;
    BuildWorld(n);
    for (int32_t f = 0; f < 3; ++f) g_World.RunFrameSteps();  // settle the walkers
    uint64_t nMicros = 0;
    for (auto _ : state) {
        const uint64_t t0 = platform::Clock().Micros();
        g_World.BeginFrame();
        if (g_World.RunFrameSteps() != cStageWorld::STEP_GO_ON) state.SkipWithError("the frame ended");
        nMicros += platform::Clock().Micros() - t0;
        RefillShots();
    }
    const double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ms_per_frame"] = ms;
    state.counters["charas"] = double(g_listChara.size());
    state.counters["shots"] = double(g_World.m_listShot.size());
    g_World.ClearObjects();
    return ms;
}

void BM_WorldFrame(benchmark::State& state) { g_dMs[state.range(0) > 500 ? 1 : 0] = TimeFrames(state, false); }
BENCHMARK(BM_WorldFrame)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same with every aiming and homing shot searching for its nearest character at every step
// (in the frames above they start only after 4 half blocks of flight, about 200 steps).
void BM_WorldFrameSearching(benchmark::State& state) {
    const double ms = TimeFrames(state, true);
    if (state.range(0) == 500) g_dMsSearching = ms;
}
BENCHMARK(BM_WorldFrameSearching)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("ms_per_frame=%.3f (goal: under %.0f ms)\n", g_dMs[0], GOAL_MS);
    std::printf("ms_per_frame_5000=%.3f\n", g_dMs[1]);
    std::printf("ms_per_frame_searching=%.3f\n", g_dMsSearching);
    std::printf("ratio=%.2f (linear: about 10)\n", g_dMs[0] > 0 ? g_dMs[1] / g_dMs[0] : 0.0);
    g_lpStageScene = nullptr;
    return 0;
}

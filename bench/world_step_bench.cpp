// One frame of a busy stage's world at speed level 10 (ten logic steps): 500 characters
// (walkers and flyers, a tenth of them solid, all eight groups, invincible by definition so that
// every hit still runs) and 500 piercing shots of four courses, those that end refilled, on one
// thread. Then ten times as many on a map ten times as wide: the cost should grow about linearly.
// The same 500 with plain hit loops, for the grids' gain where objects are spread.
//
// Then a crowd: n characters and n piercing shots piled up in one 96-pixel box (every pair of
// groups meets every step, the characters' immunities and the shots' hit lists grow as long as
// the crowd), for n = 250 and 500, with the grids and with plain loops; and piles of other
// layouts, each both ways. Where objects pile up the grids must not cost more than the plain
// loops (GOAL_CROWD_RATIO leaves room for noise).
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
constexpr double GOAL_CROWD_RATIO = 1.25;   // grids over plain loops, crowded and other layouts
constexpr double GOAL_CROWD_GROWTH = 6.0;   // 500 over 250, crowded
constexpr double GOAL_SPREAD_RATIO = 0.3;   // grids over plain loops, spread, 500
constexpr int32_t CROWD_BOX = 96;           // pixels
constexpr int32_t CROWD_FRAMES = 20;        // timed frames of a crowd
constexpr int32_t LAYOUT_FRAMES = 10;       // timed frames of the other layouts
constexpr int32_t MAP_H = 30;               // cells
constexpr int32_t CELLS_PER_100 = 100;      // map width in cells per 500 characters

cStageWorld g_World;

double g_dRight = 0, g_dBottom = 0;  // where shots start
int32_t g_nShots = 0;
bool g_bSearchAtOnce = false;  // aiming and homing shots search from their first step
bool g_bCrowd = false;         // the world is a pile (BuildPile)

// A flying piercing shot of power 1 with the next id, in the group its id gives.
cShot NewShot() {
    cShot s;
    s.m_nId = g_World.m_nNextShotId++;
    s.m_nGroup = (s.m_nId + 3) % 8;
    s.m_nFly = 1;
    s.m_EdShot.m_nPower = 1;
    s.m_EdShot.m_cHitFlag1 = s.m_EdShot.m_cHitFlag2 = 1;
    return s;
}

// Gives the shot its box (both boxes) and adds it to the world.
void PlaceShot(cShot& s, const DRECT& rc) {
    s.m_rcBox = s.m_HitBox.m_rc = rc;
    s.m_HitBox.m_nW = s.m_HitBox.m_nW0 = ClampToInt(rc.right - rc.left + 1);
    s.m_HitBox.m_nH = s.m_HitBox.m_nH0 = ClampToInt(rc.bottom - rc.top + 1);
    AddShotToList(g_World.m_listShot, s);
}

// Tops the shots up to g_nShots, the kinds in turn: straight, wave, aim once at the nearest of a
// group, home on the nearest of a group. A shot that ended is replaced this way.
void RefillShots() {
    static const uint8_t COURSES[4] = {0, 8, 2, 5};
    for (int32_t i = int32_t(g_World.m_listShot.size()); i < g_nShots; ++i) {
        cShot s = NewShot();
        cEdShot& e = s.m_EdShot;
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
        PlaceShot(s, DRECT{x, y, x + 15, y + 15});
    }
}

// The stage of the benchmark's worlds: w by h cells, speed level 10, hits at every step wherever
// the objects are, nothing leaves for being far off screen.
cStage& SetStage(int32_t w, int32_t h) {
    g_lpStageScene = &g_World;
    cStage& st = g_Stage;
    st.SetDefaults();
    st.m_nMapWidth = w;
    st.m_nMapHeight = h;
    st.m_nAreaExtraX = w * 32;
    st.m_nAreaExtraY = h * 32;
    st.m_nSpeedLevel = 10;
    st.m_dGravity = 0.5;
    st.m_nHitChecks = 0;
    st.m_bHitOnScreenOnly = 0;
    for (cStageOpt* o : {&st.m_optChara, &st.m_optBlockChara, &st.m_optItem, &st.m_optShotPlayer, &st.m_optShotEnemy})
        o->Set(0, 0, 0, 0, 0, 0, 0, 0);
    st.m_vecBlock.clear();
    return st;
}

// After the set-up: the hero, invincible, flying at (x, y).
void SetHero(double x, double y) {
    cHero& h = g_vecHero[0];
    h.m_Def.m_cInvincible = 1;
    h.m_Def.m_nMaxHp = h.m_nHp = 1000;
    h.m_nFly = 1;
    h.m_rcBox = DRECT{x, y, x + 31, y + 31};
    h.m_ShotBox.m_rc = h.m_ContactBox.m_rc = h.m_rcBox;
}

// A 32-pixel character of the computer side at (x, y) with the next id and a body attack, in
// group g, 10 HP, invincible by definition unless bMortal.
cNpc& AddChara(double x, double y, int32_t g, bool bMortal) {
    cNpc& c = g_listChara.emplace_back();
    c.m_nId = g_World.m_nNextCharaId++;
    c.m_nGroup = g;
    c.m_nFaction = 1;
    c.m_Def.m_cInvincible = uint8_t(!bMortal);
    c.m_Def.m_nMaxHp = c.m_nHp = 10;
    c.m_Def.m_nAttack = 1;
    c.m_rcBox = DRECT{x, y, x + 31, y + 31};
    for (cHitBox* hb : {&c.m_ShotBox, &c.m_ContactBox}) {
        hb->m_nW = hb->m_nW0 = hb->m_nH = hb->m_nH0 = 32;
        hb->m_rc = c.m_rcBox;
    }
    IndexChara(g_listChara, std::prev(g_listChara.end()));
    g_World.JoinCharaGroup(c);
    return c;
}

// A world of n characters and n shots on a map of n / 5 cells by 30.
void BuildWorld(int32_t n) {
    g_bCrowd = false;
    const int32_t w = n / 500 * CELLS_PER_100;
    cStage& st = SetStage(w, MAP_H);
    st.m_vecBlock.reserve(size_t(w));
    for (int32_t x = 0; x < w; ++x) {
        cPaletteObj& b = st.m_vecBlock.emplace_back();
        b.m_sCellX = int16_t(x);
        b.m_sCellY = MAP_H - 1;
        b.m_sGraphicNo = 1;
        b.m_cHitMode = 1;
    }
    g_World.SetupWorld();
    SetHero(352, 352);

    SeedRand(5);
    const double dRight = (w + 10) * 32.0 - 40, dBottom = (MAP_H + 9) * 32.0;
    for (int32_t i = 0; i < n; ++i) {
        const double x = 330 + Rand() % int32_t(dRight - 330), y = 330 + Rand() % int32_t(dBottom - 330);
        cNpc& c = AddChara(x, y, i % 8, false);
        c.m_Def.m_bBlockChara = uint8_t(i % 10 == 0);
        c.m_nFly = c.m_Def.m_cFly = uint8_t(i % 2);
        c.InitLinks(nullptr);
    }
    g_dRight = dRight;
    g_dBottom = dBottom;
    g_nShots = n;
    RefillShots();
}

// A pile: characters and shots in one square, every character a flyer that keeps still, with a
// body attack, not invincible by timer, most of them by definition (HP stays); shots keep still
// and live 30 frames, then the refill puts new ones with empty hit lists in their place.
struct cPile {
    const char* name;
    int32_t nCharas, nShots;
    int32_t nArea;             // side of the square, pixels
    int32_t nShotSize;         // side of a shot's box, pixels (the box may reach past the square)
    int32_t nCancelOneIn;      // shots cancelled by shots (0: none)
    int32_t nMortalOneIn;      // characters that can be defeated (0: none)
    bool bHugeShot;            // one shot's box covers the whole map
};
// The crowd, n of each: every pair of groups meets every step, the characters' immunities and the
// shots' hit lists grow as long as the crowd, a tenth of the characters fall and are replaced.
cPile Crowd(int32_t n) { return cPile{"crowd", n, n, CROWD_BOX, 16, 25, 10, false}; }
// More layouts, each with the grids against plain loops: shots piled on two characters; a
// character pile with no shots; a few characters in a pile of shots of which few cancel; shots
// spread over many buckets each; one shot box over the whole map among spread objects.
const cPile LAYOUTS[] = {
    {"shot_pile", 2, 4000, CROWD_BOX, 16, 50, 0, false},
    {"chara_pile", 800, 0, CROWD_BOX, 16, 0, 10, false},
    {"shots_few_cancel", 80, 3000, CROWD_BOX, 16, 100, 10, false},
    {"wide_shots", 500, 500, 2400, 400, 25, 10, false},
    {"huge_shot", 500, 500, 2400, 16, 25, 10, true},
};
constexpr int32_t PILE_X = 400, PILE_Y = 400;  // the square's corner
cPile g_Pile = Crowd(0);

void RefillPileShots() {
    const cPile& p = g_Pile;
    for (int32_t i = int32_t(g_World.m_listShot.size()); i < p.nShots; ++i) {
        cShot s = NewShot();
        cEdShot& e = s.m_EdShot;
        e.m_cHitFlag3 = uint8_t(p.nCancelOneIn && s.m_nId % p.nCancelOneIn == 0);
        e.m_cVanish = uint8_t(s.m_nId % 3);
        e.m_bLife = 1;
        s.m_nShotLife = 30 * StepsI();
        const double x = PILE_X + Rand() % std::max(p.nArea - 16, 1), y = PILE_Y + Rand() % std::max(p.nArea - 16, 1);
        const double d = p.nShotSize - 1;
        PlaceShot(s, p.bHugeShot && s.m_nId == 0 ? DRECT{-50000, -50000, 50000, 50000} : DRECT{x, y, x + d, y + d});
    }
}

// Takes the defeated characters out and tops the rest up: those that fill the places of the
// defeated are mortal, so that defeats keep calling out of the hit check.
void RefillPileCharas() {
    const cPile& p = g_Pile;
    for (auto it = g_listChara.begin(); it != g_listChara.end();) {
        cNpc* c = &*it;
        ++it;
        if (c->m_bDying) g_World.RemoveChara(c);
    }
    for (int32_t i = int32_t(g_listChara.size()); i < p.nCharas; ++i) {
        const int32_t id = g_World.m_nNextCharaId;
        const double x = PILE_X + Rand() % std::max(p.nArea - 32, 1), y = PILE_Y + Rand() % std::max(p.nArea - 32, 1);
        cNpc& c = AddChara(x, y, id % 8, p.nMortalOneIn && (id >= p.nCharas || id % p.nMortalOneIn == 0));
        c.m_nFly = c.m_Def.m_cFly = 1;
        c.InitLinks(nullptr);
    }
}

void BuildPile(const cPile& p) {
    g_Pile = p;
    SetStage((PILE_X + p.nArea) / 32 + 10, std::max(MAP_H, (PILE_Y + p.nArea) / 32 + 10));
    g_World.SetupWorld();
    SetHero(64, 64);  // away from the pile

    SeedRand(7);
    g_bCrowd = true;
    RefillPileCharas();
    RefillPileShots();
}

double g_dMs[2] = {0, 0};  // 500 and 5000 of each
double g_dMsSearching = 0;  // 500, searching at every step

double g_dMsPlain = 0;  // 500, plain loops
double g_dCrowdMs[2][2] = {};  // [250, 500][grids, plain loops]
double g_dLayoutMs[std::size(LAYOUTS)][2] = {};  // [layout][grids, plain loops]

// Milliseconds of one frame's logic steps, over the benchmark's iterations: of the busy stage with
// state.range(0) objects of each kind, or of pPile; with plain hit loops after the set-up when
// bPlain.
double TimeFrames(benchmark::State& state, bool bSearchAtOnce, const cPile* pPile = nullptr, bool bPlain = false) {
    g_bSearchAtOnce = bSearchAtOnce;
    if (pPile) BuildPile(*pPile);
    else BuildWorld(int32_t(state.range(0)));
    g_World.m_bPlainHitLoops = bPlain;
    for (int32_t f = 0; f < 3; ++f) g_World.RunFrameSteps();  // settle the walkers
    uint64_t nMicros = 0;
    for (auto _ : state) {
        const uint64_t t0 = platform::Clock().Micros();
        g_World.BeginFrame();
        if (g_World.RunFrameSteps() != cStageWorld::STEP_GO_ON) state.SkipWithError("the frame ended");
        nMicros += platform::Clock().Micros() - t0;
        if (g_bCrowd) {
            RefillPileCharas();
            RefillPileShots();
        } else {
            RefillShots();
        }
    }
    const double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ms_per_frame"] = ms;
    state.counters["charas"] = double(g_listChara.size());
    state.counters["shots"] = double(g_World.m_listShot.size());
    g_World.ClearObjects();
    g_World.m_bPlainHitLoops = 0;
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

void BM_WorldFramePlainLoops(benchmark::State& state) { g_dMsPlain = TimeFrames(state, false, nullptr, true); }
BENCHMARK(BM_WorldFramePlainLoops)->Arg(500)->Unit(benchmark::kMillisecond);

// The crowd: range(0) objects of each kind, range(1) 1 for plain loops. A fixed number of frames,
// so that both ways time the same frames.
void BM_CrowdFrame(benchmark::State& state) {
    const bool bPlain = state.range(1) != 0;
    const cPile pile = Crowd(int32_t(state.range(0)));
    g_dCrowdMs[state.range(0) > 250 ? 1 : 0][bPlain ? 1 : 0] = TimeFrames(state, false, &pile, bPlain);
}
BENCHMARK(BM_CrowdFrame)
    ->Args({250, 0})
    ->Args({250, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Iterations(CROWD_FRAMES)
    ->Unit(benchmark::kMillisecond);

// The other layouts: range(0) the layout, range(1) 1 for plain loops.
void BM_LayoutFrame(benchmark::State& state) {
    const size_t k = size_t(state.range(0));
    state.SetLabel(LAYOUTS[k].name);
    g_dLayoutMs[k][state.range(1) ? 1 : 0] = TimeFrames(state, false, &LAYOUTS[k], state.range(1) != 0);
}
BENCHMARK(BM_LayoutFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int64_t(std::size(LAYOUTS)) - 1, 1), {0, 1}})
    ->Iterations(LAYOUT_FRAMES)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("ms_per_frame=%.3f (goal: under %.0f ms)\n", g_dMs[0], GOAL_MS);
    std::printf("ms_per_frame_5000=%.3f\n", g_dMs[1]);
    std::printf("ms_per_frame_searching=%.3f\n", g_dMsSearching);
    std::printf("ratio=%.2f (linear: about 10)\n", g_dMs[0] > 0 ? g_dMs[1] / g_dMs[0] : 0.0);
    auto Ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("spread_plain_ms_per_frame=%.3f\n", g_dMsPlain);
    std::printf("spread_grid_ratio=%.3f (goal: at most %.2f)\n", Ratio(g_dMs[0], g_dMsPlain), GOAL_SPREAD_RATIO);
    for (int32_t k = 0; k < 2; ++k) {
        const int32_t n = k ? 500 : 250;
        std::printf("crowd_grid_ms_%d=%.3f\n", n, g_dCrowdMs[k][0]);
        std::printf("crowd_plain_ms_%d=%.3f\n", n, g_dCrowdMs[k][1]);
        std::printf("crowd_grid_ratio_%d=%.3f (goal: at most %.2f)\n", n, Ratio(g_dCrowdMs[k][0], g_dCrowdMs[k][1]),
                    GOAL_CROWD_RATIO);
    }
    std::printf("crowd_growth_grid=%.2f (500 over 250; goal: at most %.0f)\n", Ratio(g_dCrowdMs[1][0], g_dCrowdMs[0][0]),
                GOAL_CROWD_GROWTH);
    std::printf("crowd_growth_plain=%.2f (500 over 250; goal: at most %.0f)\n", Ratio(g_dCrowdMs[1][1], g_dCrowdMs[0][1]),
                GOAL_CROWD_GROWTH);
    for (size_t k = 0; k < std::size(LAYOUTS); ++k) {
        std::printf("layout_%s_grid_ms=%.3f\n", LAYOUTS[k].name, g_dLayoutMs[k][0]);
        std::printf("layout_%s_plain_ms=%.3f\n", LAYOUTS[k].name, g_dLayoutMs[k][1]);
        std::printf("layout_%s_grid_ratio=%.3f (goal: at most %.2f)\n", LAYOUTS[k].name,
                    Ratio(g_dLayoutMs[k][0], g_dLayoutMs[k][1]), GOAL_CROWD_RATIO);
    }
    g_lpStageScene = nullptr;
    return 0;
}

// The flow engine's share of a frame: 500 characters with five always-flows each (two variable
// conditions, a key condition, a straight or ground-turn move), trigger tests and flow passes at
// one logic step a frame, without the world's physics.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "flow/flowscene.h"
#include "flow/runtime.h"
#include "media/input/input_record.h"
#include "platform/clock.h"
#include "stagedata/stage.h"

namespace {

// Five always-flows for each of the 500 characters gives 2,500 flows tested and run on every timed
// frame.
constexpr int32_t CHARAS = 500;
constexpr int32_t FLOWS = 5;
// Each benchmark iteration is one frame, so this is also the fixed iteration count at the
// registration below.
constexpr int64_t FRAMES = 200;
constexpr double GOAL_MS = 1.0;

// Builds a stage-variable condition with the shown left-operand fields and the compared value v;
// BenchFlow compares stage variables 1 and 2 against 0.
cCond StageVarIs(int16_t n, int32_t v) {
    cCond c;
    c.m_cKind = COND_STAGE_VAR, c.m_cLeftKind = 1, c.m_cLeftVarKind = 1, c.m_sLeftVar = n, c.m_nValue = v;
    return c;
}

// Flow i varies on i: i = 0..4 watches keys 1, 2, 3, 4, 1, alternates straight (even) and
// ground-turn (odd) moves, and sets times 5 to 9.
cFlow BenchFlow(int32_t i) {
    cFlow f;
    f.m_cTrigger = TRIG_ALWAYS;
    f.m_vecCond = {StageVarIs(1, 0), StageVarIs(2, 0)};
    cKeyCond k;
    k.m_vecKey.assign(19, 0);
    k.m_vecKey[size_t(1 + i % 4)] = 2;  // a key that is not held
    k.m_bHoldAny = 1;
    f.m_vecKeyCond = {k};
    f.m_bKeyHold = 1;  // starts again while the key stays released
    cFlowCmd move;
    move.m_cKind = (i % 2) ? CMD_MOVE_GROUND_TURN : CMD_MOVE_STRAIGHT;
    move.m_sTime = int16_t(5 + i);
    // The move data must exist before its direction choice is written through the pointer.
    move.m_pMove.CreateDefault();
    move.m_pMove->m_cDirChoice = uint8_t(i % 4);
    f.m_vecCmd = {move};
    return f;
}

double g_dMsPerFrame = 0;

// The scene is local but published through g_lpStageScene, so that global is cleared again before
// returning.
void BM_FlowFrame(benchmark::State& state) {
    g_Stage.m_nStepsPerFrame = 1;
    g_Stage.m_dStepsPerFrame = 1;
    g_Stage.m_nMapWidth = 100, g_Stage.m_nMapHeight = 20;
    cFlowScene scene;
    g_lpStageScene = &scene;
    scene.SetupMap();
    InstallFlowEngine(1);
    g_InputRecord.assign(1, cInputRecord());
    g_InputRecord[0].ResetState();

    cVec<cFlow> flows;
    for (int32_t i = 0; i < FLOWS; ++i) flows.push_back(BenchFlow(i));
    // Boxes are 31 units wide and shifted 1 unit per character, so their left edges span 400 to
    // 899.
    std::vector<cChara> charas(CHARAS);
    for (int32_t i = 0; i < CHARAS; ++i) {
        cChara& c = charas[size_t(i)];
        c.m_nHp = 1;
        c.m_nDir = i % 2;
        c.m_rcBox = {400.0 + i, 500, 431.0 + i, 531};
        SetFlows(c, flows, 0, -1);
    }
    // The input update runs inside the timed loop, so it counts toward each frame's time.
    const uint64_t t0 = platform::Clock().Micros();
    cInputRecord& in = g_InputRecord[0];
    for (auto _ : state) {
        // Nothing is held, which keeps each flow's key condition satisfied.
        in.m_wDir = in.m_wButton = 0;
        in.PushHistory();
        in.UpdateCmdBuffers();
        for (cChara& c : charas) {
            // Frame order for each character: clear its move request and frame flags, start its
            // always-flows, then run one flow pass.
            c.m_MoveReq = cMoveRequest();
            ClearFlowFrameFlags(c);
            StartFlowsByTrigger(c, TRIG_ALWAYS, nullptr, 0);
            RunFlowPass(c, 0);
        }
    }
    const double ms = double(platform::Clock().Micros() - t0) / 1000.0;
    // The max keeps the division defined when no iteration ran.
    g_dMsPerFrame = ms / double(std::max<int64_t>(state.iterations(), 1));
    int32_t nRunning = 0;
    for (const cChara& c : charas)
        for (const cFlowRun& r : c.m_vecFlowRun) nRunning += r.m_bRunning;
    // Zero running flows means the timed work did nothing, so the figure is rejected.
    if (nRunning == 0) state.SkipWithError("no flow ran");
    state.counters["ms_per_frame"] = g_dMsPerFrame;
    // Uninstalls the engine so later code starts without it.
    InstallFlowEngine(0);
    g_lpStageScene = nullptr;
    std::printf("flow_ms_per_frame=%.3f (goal: under %.0f ms)\n", g_dMsPerFrame, GOAL_MS);
}
BENCHMARK(BM_FlowFrame)->Iterations(FRAMES);

}  // namespace

BENCHMARK_MAIN();

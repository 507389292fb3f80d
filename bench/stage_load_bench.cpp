// Loading a large stage: a 1000 x 100 map filled with placed blocks and 500 placed characters
// with 5 flows of 5 commands each, through the loader thread as a game start does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/record.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "stagedata/labels.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

namespace {

const char BENCH_FILE[] = "bench_large.stgm";
constexpr int GOAL_MS = 30;  // a game start may take this long to load a large stage

bool WriteLargeStage() {
    cStage& s = g_Stage;
    s.SetDefaults();
    s.m_nMapWidth = 1000;
    s.m_nMapHeight = 100;
    s.m_vecPalBlock.resize(8);
    for (int i = 1; i < 8; ++i) s.m_vecPalBlock[size_t(i)].m_sGraphicNo = int16_t(i);
    s.m_vecBlock.resize(1000 * 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 1000; ++x) {
            cPaletteObj& b = s.m_vecBlock[size_t(y * 1000 + x)];
            b.m_sCellX = int16_t(x), b.m_sCellY = int16_t(y);
            b.m_sGraphicNo = int16_t(1 + (x + y) % 7);
            b.m_cLinkKind = 2, b.m_sLinkIndex = int16_t(1 + x % 7);
            b.m_vecInherit[2] = 1;  // the picture from the stage palette
        }
    s.m_vecChara.resize(500);
    for (int i = 0; i < 500; ++i) {
        cCharaDef& c = s.m_vecChara[size_t(i)];
        c.m_sGraphicNo = 1;
        c.m_cFaction = i == 0 ? 0 : 1;
        c.m_sCellX = int16_t(i * 2), c.m_sCellY = 50;
        c.m_vecFlow.resize(5);
        for (int f = 0; f < 5; ++f) {
            cFlow& fl = c.m_vecFlow[size_t(f)];
            fl.m_cTrigger = uint8_t(f);
            fl.m_vecCmd.resize(5);
            for (int k = 0; k < 5; ++k) {
                cFlowCmd& cmd = fl.m_vecCmd[size_t(k)];
                cmd.m_cKind = uint8_t(k == 4 ? CMD_DIRECTION : CMD_WAIT);
                cmd.m_sTime = int16_t(10 + k);
                cmd.m_vecParam.assign(size_t(FindCmdKind(0, cmd.m_cKind)->nParams), 0);
            }
        }
    }
    if (s.Save(BENCH_FILE)) return true;
    std::fprintf(stderr, "cannot write %s\n", BENCH_FILE);
    return false;
}

// Runs load() once per iteration and reports the wall-clock time of one load in milliseconds,
// as the counter load_ms and in the label; returns it.
template <class Load>
double TimeLoads(benchmark::State& state, Load load) {
    uint64_t nMicros = 0;
    for (auto _ : state) {
        uint64_t t0 = platform::Clock().Micros();
        if (!load()) state.SkipWithError("load failed");
        nMicros += platform::Clock().Micros() - t0;
        benchmark::DoNotOptimize(g_Stage.m_vecBlock.data());
    }
    double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["load_ms"] = ms;
    char label[64];
    std::snprintf(label, sizeof label, "load %.1f ms (goal: under %d ms)", ms, GOAL_MS);
    state.SetLabel(label);
    return ms;
}

double g_dLoadMs = 0;  // a game start's load, for the closing line

void BM_LoadLargeStage(benchmark::State& state) {
    g_dLoadMs = TimeLoads(state, [] { return LoadStageFile(BENCH_FILE, 0, &g_StageSnap, &g_HeroDef) != 0; });
    state.counters["blocks"] = double(g_Stage.m_vecBlock.size());
    state.counters["charas"] = double(g_Stage.m_vecChara.size());
}
// The read runs on the loader thread: only wall-clock time means anything.
BENCHMARK(BM_LoadLargeStage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The read alone on the calling thread, so that its processor time shows.
void BM_ReadLargeStage(benchmark::State& state) {
    TimeLoads(state, [] { return g_Stage.Load(BENCH_FILE) != 0; });
}
BENCHMARK(BM_ReadLargeStage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = platform::MakeTempDirectory("stage_bench");
    if (dir.empty() || !platform::ChangeDirectory(dir)) return 1;
    const bool bWritten = WriteLargeStage();
    if (bWritten) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::printf("load_ms=%.1f (goal: under %d ms)\n", g_dLoadMs, GOAL_MS);
    }
    platform::RemoveFile(BENCH_FILE);
    platform::RemoveEmptyDirectory(dir);
    return bWritten ? 0 : 1;
}

// Scanning a replay folder of 10,000 files as the replay list does on entering and on every
// rescan: listing, the cleared-only filter, the write times and the sort by date.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/fileutil.h"
#include "core/format.h"
#include "gamedata/replayfiles.h"
#include "gamedata/usersettings.h"
#include "platform/clock.h"
#include "platform/fs.h"

namespace {

constexpr int32_t FILES = 10000;
constexpr double GOAL_MS = 200;
constexpr int64_t T0 = 1700000000;  // a date in 2023

// A temporary game folder made current, with FILES replay files of mixed data versions, every
// other one a cleared play, written at times that do not follow their names.
class cReplayFolder {
public:
    cReplayFolder() {
        m_strOld = platform::CurrentDirectory();
        m_strDir = platform::MakeTempDirectory("replay-scan");
        if (m_strDir.empty() || !platform::ChangeDirectory(m_strDir)) return;
        if (!platform::MakeDirectory("user_data") || !platform::MakeDirectory("user_data\\rplm")) return;
        for (int32_t i = 0; i < FILES; ++i) {
            // ASCII names are their own native paths: opened directly, a new name costs no
            // search of the folder for another case.
            const std::string path =
                FormatS("user_data/rplm/2023_%04d_stage%02d%s.rplm_%d", i, i % 50, i % 2 ? "_CLEAR_" : "", 995 + i % 3);
            std::FILE* fp = std::fopen(path.c_str(), "wb");
            if (!fp || std::fclose(fp) != 0) return;
            const int64_t t = T0 + int64_t(i * 7919 % FILES) * 37;
            if (!platform::SetFileTimes(path, t, t)) return;
        }
        m_bReady = true;
    }
    ~cReplayFolder() {
        platform::ChangeDirectory(m_strOld);
        if (!m_strDir.empty()) DeleteDirectory(m_strDir);
    }
    bool Ready() const { return m_bReady; }

private:
    std::string m_strOld, m_strDir;
    bool m_bReady = false;
};

void BM_ScanReplayFiles(benchmark::State& state) {
    cReplayFolder folder;
    if (!folder.Ready()) {
        state.SkipWithError("cannot write the replay folder");
        return;
    }
    g_UserOption.m_nReplayOrder = int32_t(state.range(0));
    g_ReplaySetting.m_nSort = REPLAY_ORDER_OLDEST;
    uint64_t nMicros = 0;
    for (auto _ : state) {
        const uint64_t t0 = platform::Clock().Micros();
        ScanReplayFiles();
        nMicros += platform::Clock().Micros() - t0;
        benchmark::DoNotOptimize(g_vReplayFile.data());
    }
    const size_t nWant = state.range(0) == REPLAY_PLAYBACK_CLEARED_ONLY ? FILES / 2 : FILES;
    if (g_vReplayFile.size() != nWant) state.SkipWithError("the scan missed files");
    const double ms = double(nMicros) / 1000.0 / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["scan_ms"] = ms;
    std::printf("scan_ms=%.1f (%zu of %d files listed; goal: under %.0f ms)\n", ms, g_vReplayFile.size(), FILES,
                GOAL_MS);
    g_vReplayFile.clear();
}
BENCHMARK(BM_ScanReplayFiles)->Arg(0)->Arg(REPLAY_PLAYBACK_CLEARED_ONLY)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

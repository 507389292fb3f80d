// One statement of the code language run as its command runs it (compiled once, kept with the
// command), on a game of one character and the two variable vectors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "flow/code.h"
#include "platform/clock.h"
#include "stagedata/flowcmd.h"

namespace {

constexpr char STATEMENT[] = "my.v1 = ( my.v2 + C5 ) * 3 - S1";
constexpr int64_t RUNS = 100000;
constexpr int GOAL_NS = 200;

struct cBenchChara {
    int32_t st[CODE_FIELD_COUNT] = {};
};

// Stores and fetches, nothing more.
class cBenchHost : public cCodeHost {
public:
    std::vector<int32_t> common = std::vector<int32_t>(1001), stage = std::vector<int32_t>(1000);
    int32_t GetStatus(cChara* c, int32_t f) override { return reinterpret_cast<cBenchChara*>(c)->st[f]; }
    void SetStatus(cChara* c, int32_t f, int32_t v) override { reinterpret_cast<cBenchChara*>(c)->st[f] = v; }
    std::span<int32_t> Vars(int32_t s) override { return s == 0 ? std::span<int32_t>(common) : std::span<int32_t>(stage); }
};

double g_dNsPerStatement = 0;

template <class Run>
void TimeStatements(benchmark::State& state, Run run) {
    cBenchHost host;
    cCodeHost* old = SetCodeHost(&host);
    cBenchChara chara;
    chara.st[CF_V2] = 7;
    host.common[5] = 11;
    host.stage[1] = 4;
    auto* p = reinterpret_cast<cChara*>(&chara);
    // The clock counts microseconds: the whole loop is timed.
    const uint64_t t0 = platform::Clock().Micros();
    for (auto _ : state) run(p);
    const double nNanos = double(platform::Clock().Micros() - t0) * 1000.0;
    benchmark::DoNotOptimize(chara.st[CF_V1]);
    if (chara.st[CF_V1] != (7 + 11) * 3 - 4) state.SkipWithError("wrong value");
    const double ns = nNanos / double(std::max<int64_t>(state.iterations(), 1));
    state.counters["ns_per_statement"] = ns;
    SetCodeHost(old);
    g_dNsPerStatement = ns;
}

void BM_CodeCompiled(benchmark::State& state) {
    cFlowCmd cmd;
    cmd.m_cKind = CMD_EXEC_CODE;
    cmd.m_strText = STATEMENT;
    TimeStatements(state, [&](cChara* p) { ExecCode(cmd, p); });
    char label[64];
    std::snprintf(label, sizeof label, "%.1f ns (goal: under %d ns)", g_dNsPerStatement, GOAL_NS);
    state.SetLabel(label);
    std::printf("code_ns_per_statement=%.1f (goal: under %d ns)\n", g_dNsPerStatement, GOAL_NS);
}
BENCHMARK(BM_CodeCompiled)->Iterations(RUNS);

// The text procedure on the same statement, for comparison.
void BM_CodeText(benchmark::State& state) {
    TimeStatements(state, [](cChara* p) { ExecCode(STATEMENT, p); });
}
BENCHMARK(BM_CodeText)->Iterations(RUNS);

}  // namespace

BENCHMARK_MAIN();

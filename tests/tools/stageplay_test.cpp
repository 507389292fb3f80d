// stageplay: the sample's stages end cleared, dead and out of time, every run printing the same
// bytes; frames dump as P6 pictures; an unreadable stage exits 1 with the loader's message.
#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <string>
#include <vector>

#include "datadump_run.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

datadumprun::SampleProject& Project() { return datadumprun::SharedSampleProject(); }

std::string Args(const std::string& rest) { return "--project '" + Project().dir + "' " + rest; }

std::string Replay(const char* name) { return std::string("'") + PLAYER_REPLAYS_DIR + "/" + name + "'"; }

TEST(Stageplay, OutcomesAreTheSameOnEveryRun) {
    struct Case {
        std::string args, outcome;
    };
    const Case cases[] = {
        {"data/stgm/c01-1.stgm_997 --input " + Replay("c01-clear.txt"), "outcome=CLEARED "},
        {"data/stgm/c01-1.stgm_997 --input " + Replay("c01-gap.txt"), "outcome=DEAD "},
        {"data/stgm/c01-1.stgm_997 --frames 30 --seed 3", "outcome=QUIT frame=30 "},
    };
    for (const Case& c : cases) {
        const DumpRun a = RunTool("stageplay", Args(c.args)), b = RunTool("stageplay", Args(c.args));
        EXPECT_EQ(a.rc, 0) << a.out;
        EXPECT_EQ(a.out, b.out) << c.args;
        EXPECT_EQ(LastLine(a.out).rfind(c.outcome, 0), 0u) << LastLine(a.out);
        EXPECT_EQ(a.out.rfind("frame=1 digest=", 0), 0u) << a.out.substr(0, 80);
    }
}

// The digests of a run's frames, in order.
std::vector<std::string> Digests(const std::string& out) {
    std::vector<std::string> v;
    for (size_t at = out.find(" digest="); at != std::string::npos; at = out.find(" digest=", at + 1))
        v.push_back(out.substr(at + 8, 16));
    return v;
}

// Space opens the pause menu (the sample lets every mode pause) on the frame it is down; ten
// still frames of the menu, the resume, and play goes on where it stood: the gap run with
// twelve frames put in.
TEST(Stageplay, SpacePausesAndPlayGoesOnWhereItStood) {
    const std::string script = Project().root + "/pause.txt";
    std::ofstream(script) << "100 Right\n1 Space\n10 -\n1 A\n3600 Right\n";
    const DumpRun paused = RunTool("stageplay", Args("data/stgm/c01-1.stgm_997 --input '" + script + "'"));
    const DumpRun plain = RunTool("stageplay", Args("data/stgm/c01-1.stgm_997 --input " + Replay("c01-gap.txt")));
    ASSERT_EQ(paused.rc, 0) << paused.out;
    EXPECT_EQ(LastLine(paused.out).rfind("outcome=DEAD ", 0), 0u) << LastLine(paused.out);
    const std::vector<std::string> a = Digests(paused.out), b = Digests(plain.out);
    ASSERT_EQ(a.size(), b.size() + 12);
    size_t k = 0;
    while (k < b.size() && a[k] == b[k]) ++k;
    ASSERT_LT(k, b.size());
    for (size_t i = k + 2; i < k + 11; ++i) EXPECT_EQ(a[i], a[k + 1]) << "the menu's still frames";
    EXPECT_TRUE(std::equal(b.begin() + long(k), b.end(), a.begin() + long(k) + 12)) << "play goes on from frame " << k;
}

TEST(Stageplay, DumpsAFrameAsP6) {
    const std::string ppm = Project().root + "/f.ppm";
    const DumpRun r = RunTool("stageplay", Args("data/stgm/c01-1.stgm_997 --frames 2 --dump-frame '1:" + ppm + "'"));
    ASSERT_EQ(r.rc, 0) << r.out;
    std::ifstream in(ppm, std::ios::binary);
    std::string head(15, '\0');
    in.read(head.data(), 15);
    EXPECT_EQ(head, "P6\n640 480\n255\n");
}

TEST(Stageplay, ErrorsAndExitCodes) {
    const DumpRun missing = RunTool("stageplay", Args("data/stgm/none.stgm_997"));
    EXPECT_EQ(missing.rc, 1);
    EXPECT_NE(missing.out.find("data/stgm/none.stgm_997"), std::string::npos) << missing.out;
    EXPECT_EQ(missing.out.find("frame="), std::string::npos);
    const std::string stage = "data/stgm/c01-1.stgm_997";
    const std::string bad = Project().root + "/bad-keys.txt";
    std::ofstream(bad) << "5 Right\n1 Jump\n";
    datadumprun::ExpectCases("stageplay", {
        {Args(""), 2, "stageplay: no STAGEFILE given\nusage: stageplay"},
        {Args(stage + " --frames x"), 2, "stageplay: --frames needs a count from 0 to 2147483647, not 'x'"},
        {Args(stage + " --dump-frame 0:f.ppm"), 2, "stageplay: --dump-frame needs N:OUT.ppm with N from 1"},
        {Args(stage + " --dump-frame"), 2, "stageplay: --dump-frame needs N:OUT.ppm"},
        {Args(stage + " --bogus"), 2, "stageplay: unknown option --bogus"},
        {Args(stage + " other"), 2, "stageplay: unexpected argument other"},
        {Args(stage + " --input '" + bad + "'"), 2, bad + ":2: unknown key 'Jump'"},
        {Args(stage + " --input '" + Project().root + "'"), 2, Project().root + ": cannot be read"},
        // An unwritable dump: the run goes on to its end and fails with the reason.
        {Args(stage + " --frames 3 --dump-frame '2:" + Project().root + "/none/f.ppm'"), 1,
         "stageplay: cannot write " + Project().root + "/none/f.ppm: "},
    });
}

}  // namespace

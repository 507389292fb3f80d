// The replay suite: every replay beside the key scripts that recorded it verifies on a fresh
// sample project and ends with the line beside it; the rerun begins with the progress of the
// file, as playback does, and a damaged replay is refused with its reason. Under the
// sanitizers the long replay verifies as a copy with a shorter time limit (support/long_replay.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "stagedata/stage.h"
#include "support/long_replay.h"
#include "tools/datadump_run.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

datadumprun::SampleProject& Project() { return datadumprun::SharedSampleProject(); }

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

DumpRun Verify(const std::string& replay) {
    return RunTool("stageplay", "--project " + Quoted(Project().dir) + " --replay " + Quoted(replay) + " --verify");
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> SuiteReplays() {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(PLAYER_REPLAYS_DIR))
        if (e.path().extension() == ".rplm_997") v.push_back(e.path().string());
    std::sort(v.begin(), v.end());
    return v;
}

const std::string kClear = std::string(PLAYER_REPLAYS_DIR) + "/c01-clear.rplm_997";

// The expected last line of the long replay's copy with the shorter time limit: the same line,
// CUT_FRAMES sooner.
std::string CutLine(const std::string& line) {
    const size_t at = line.find(" frame=") + 7, end = line.find(' ', at);
    return line.substr(0, at) + std::to_string(std::stol(line.substr(at, end - at)) - longreplay::CUT_FRAMES) + line.substr(end);
}

TEST(ReplaySuite, EveryReplayVerifiesAndEndsWithItsExpectedLine) {
    ASSERT_EQ(Project().run.rc, 0) << Project().run.out;
    const std::vector<std::string> replays = SuiteReplays();
    EXPECT_GE(replays.size(), 6u);
    for (const std::string& replay : replays) {
        const std::string expected = replay.substr(0, replay.size() - std::string(".rplm_997").size()) + ".expected";
        std::string played = replay, line = LastLine(ReadText(expected));
        if (longreplay::Shortened() && std::filesystem::path(replay).filename() == longreplay::NAME) {
            played = Project().root + "/cut-" + longreplay::NAME;
            std::string why;
            ASSERT_TRUE(longreplay::WriteCut(replay, played, why)) << why;
            line = CutLine(line);
        }
        const DumpRun r = Verify(played);
        EXPECT_EQ(r.rc, 0) << played << "\n" << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
        EXPECT_EQ(LastLine(r.out), line) << played;
    }
}

// Each value the stage entry sets from the progress, changed in the file: playback and rerun
// both begin with it, so the replay still verifies.
TEST(ReplaySuite, TheRerunBeginsWithTheProgressOfTheFile) {
    struct Case {
        const char* name;
        void (*change)(cSaveData& progress, const cCharaDef& hero);
    };
    const Case cases[] = {
        {"lives and scores",
         [](cSaveData& p, const cCharaDef&) {
             p.m_nLife += 5;
             p.m_nScore = 500;
             p.m_nTimeLeftSum = 7;
         }},
        {"hero start",
         [](cSaveData& p, const cCharaDef& hero) {
             p.m_bStartPos = 1;
             p.m_nStartX = hero.m_sCellX + 2;
             p.m_nStartY = hero.m_sCellY;
         }},
        {"variation",
         [](cSaveData& p, const cCharaDef&) {
             p.m_bVariation = 1;
             p.m_nVarNo = 3;
             p.m_nVarValue = 9;
             p.m_vCommonVal.At(3) = 4;
         }},
    };
    for (const Case& c : cases) {
        cReplayData replay;
        cStage stage, snap;
        cSaveData progress;
        ASSERT_TRUE(replay.LoadFile(kClear, stage, snap, progress)) << replay.LastError();
        c.change(progress, stage.m_vecChara.At(stage.FindHero()));
        const std::string changed = Project().root + "/changed.rplm_997";
        std::filesystem::remove(changed);
        ASSERT_TRUE(replay.SaveFile(changed, stage, snap, progress)) << c.name << ": " << replay.LastError();
        const DumpRun r = Verify(changed);
        EXPECT_EQ(r.rc, 0) << c.name << ": " << LastLine(r.out);
    }
}

TEST(ReplaySuite, ADamagedReplayIsRefusedWithItsReason) {
    const std::string cut = Project().root + "/cut.rplm_997";
    const std::string bytes = ReadText(kClear);
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    for (const std::string& file : {cut, Project().root + "/none.rplm_997"}) {
        const DumpRun r = Verify(file);
        EXPECT_EQ(r.rc, 1) << r.out;
        EXPECT_NE(r.out.find("stageplay: " + file + ": "), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("frame="), std::string::npos) << r.out;
    }
}

TEST(ReplaySuite, OptionsThatDoNotGoTogether) {
    const std::string project = "--project " + Quoted(Project().dir) + " ";
    datadumprun::ExpectCases("stageplay", {
        {"data/stgm/c01-1.stgm_997 --verify", 2, "stageplay: --verify needs --replay FILE"},
        {"--replay " + Quoted(kClear) + " --record out.rplm_997", 2, "stageplay: --record cannot be used with --replay"},
        {"--replay " + Quoted(kClear) + " --seed 3", 2, "stageplay: --seed cannot be used with --replay"},
        {"--replay", 2, "stageplay: --replay needs a replay file"},
    }, project);
}

}  // namespace

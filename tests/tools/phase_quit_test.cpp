// The end of a run that falls inside a modal phase. The sample's hero, given one more flow, opens
// a phase on the first play frame and clears the stage after it (or clears at once, for the
// ranking display that follows the clear). A frame limit ends the run at that frame: stageplay
// prints the same last line in the game window as headless, QUIT there and never the clear that
// would follow; the player shows no frame after it. A close or SIGTERM during the phase ends the
// player too, with the settings saved and no clear after the quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record.h"
#include "datadump_run.h"
#include "flow/status.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "mksample/records.h"
#include "platform/fs.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palette.h"
#include "support/message_settings.h"
#include "support/player_sample.h"

namespace fs = std::filesystem;

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

enum class ePhase { GameWait, KeyWait, Choice, ExtraLife, Ranking };

constexpr int64_t GAME_WAIT_FRAMES = 300;  // 50 tenths of a second

// The command before the clear: the phase, or for the notices 1000 points (with a life for
// each 100: ten notices of 30 frames). It runs with the clear, so that nothing but the quit can
// keep the clear from following it in the same frame.
cFlowCmd PhaseCommand(ePhase kind) {
    using namespace mksample;
    cFlowCmd c;
    switch (kind) {
    case ePhase::GameWait: c = Command(0, CMD_GAME_WAIT, {{0, int32_t(GAME_WAIT_FRAMES / 6)}}); break;
    case ePhase::KeyWait:
        c = Command(0, CMD_MESSAGE, {{MSG_UNTIL, 0}, {MSG_MODAL, 1}, {MSG_WINDOW, 1}});
        c.m_strText = "待て";
        break;
    case ePhase::Choice:
        c = Command(0, CMD_MESSAGE, {{MSG_UNTIL, 0}, {MSG_MODAL, 1}, {MSG_WINDOW, 1}, {MSG_CHOICES, 1}});
        c.m_strText = "どちら？\n#R1 はい\n#R2 いいえ";
        break;
    default:
        c = Command(0, CMD_STATUS_OP, {{SOP_TARGET_KIND, TK_STATUS}, {SOP_TARGET_OBJECT, STATUS_OBJ_SYSTEM},
                                       {SOP_TARGET_STATUS, SS_SCORE}, {SOP_OPERATION, 1}, {SOP_SOURCE, VS_CONST},
                                       {SOP_CONST, 1000}});
        break;
    }
    c.m_bRunWithNext = 1;
    return c;
}

// The sample, its common palette's hero (every placed hero links to it) given the flow of the
// phase, and for the notices the system data's extra lives, three lives in every mode.
struct PhaseProject {
    datadumprun::SampleProject sample;
    explicit PhaseProject(ePhase kind) { ok = Write(kind); }
    bool ok = false;

    // The last line of a run of stage 1; a run that does not end in time is killed.
    std::string Play(const std::string& extra) const {
        const DumpRun r = RunTool("stageplay", "--project '" + sample.dir + "' data/stgm/c01-1.stgm_997 " + extra + " 2>/dev/null",
                                  testutil::HangGuard(120));
        return "rc=" + std::to_string(r.rc) + " " + LastLine(r.out);
    }
    std::string File(const std::string& name) const { return sample.dir + "/" + name; }

private:
    bool Write(ePhase kind) {
        const std::string back = platform::CurrentDirectory();
        if (sample.run.rc != 0 || !platform::ChangeDirectory(sample.dir)) return false;
        g_nDataVersion = DATA_VERSION;
        cPalette pal;
        cSystemData sys;
        bool bOk = g_Database.Load() && pal.Load(g_strPath[PATH_COMMON_PALETTE]) && pal.m_vecChara.InRange(1) &&
                   sys.Load(g_strPath[PATH_SYSTEM_DATA]);
        if (bOk) {
            using mksample::Flow;
            const cFlowCmd clear = mksample::Command(0, CMD_STAGE_CLEAR);
            pal.m_vecChara[1].m_vecFlow.push_back(kind == ePhase::Ranking ? Flow("区切り", TRIG_ALWAYS, {clear})
                                                                           : Flow("区切り", TRIG_ALWAYS, {PhaseCommand(kind), clear}));
            if (kind == ePhase::ExtraLife) {
                sys.m_bExtraLife = 1;
                sys.m_nExtraLifeScore = 100;
                sys.m_vLifeUnlimited.assign(4, 0);
                sys.m_vLifeInit.assign(4, 3);
            }
            bOk = pal.Save(g_strPath[PATH_COMMON_PALETTE]) != 0 && sys.Save(g_strPath[PATH_SYSTEM_DATA]) != 0;
        }
        platform::ChangeDirectory(back);
        return bOk;
    }
};

TEST(PhaseQuit, AFrameLimitInsideAPhaseEndsStageplayThereInTheWindowAsHeadless) {
    // Every phase opens on the first play frame; the game wait's clear comes on the frame after
    // it, which finds that frame. The messages wait for a key that never comes.
    PhaseProject wait(ePhase::GameWait);
    ASSERT_TRUE(wait.ok);
    const std::string whole = wait.Play("--frames 1000");
    int64_t nClear = 0;
    ASSERT_EQ(std::sscanf(whole.c_str(), "rc=0 outcome=CLEARED frame=%ld", &nClear), 1) << whole;
    const int64_t nFirst = nClear - GAME_WAIT_FRAMES;
    struct Case {
        const char* name;
        ePhase kind;
        int nInto;  // the limit, in frames into the phase
    };
    const Case cases[] = {
        {"game wait", ePhase::GameWait, 60},
        {"key-wait message", ePhase::KeyWait, 100},
        {"choice", ePhase::Choice, 100},
        {"extra-life notice", ePhase::ExtraLife, 10},  // inside the first notice
    };
    for (const Case& c : cases) {
        PhaseProject project(c.kind);
        ASSERT_TRUE(project.ok) << c.name;
        const std::string limit = "--frames " + std::to_string(nFirst + c.nInto);
        const std::string headless = project.Play(limit);
        EXPECT_EQ(headless.rfind("rc=0 outcome=QUIT frame=" + std::to_string(nFirst + c.nInto) + " ", 0), 0u)
            << c.name << ": " << headless;
        EXPECT_EQ(project.Play(limit + " --window"), headless) << c.name;
    }
}

// The player in the story game: a new game in slot 1, four steps on the map and into stage 1,
// whose first play frame is 252. The game wait and the ten notices last to frame 551; the
// ranking display opens when F3 on the clear display has asked for the name and Return kept
// the one offered, and waits for button 1 like the messages.
const char STORY_TO_STAGE1[] =
    "60+Z 62-Z 70+Z 72-Z\n120+Right 122-Right 125+Right 127-Right 130+Right 132-Right 135+Right 137-Right 145+Up "
    "147-Up 150+Z 152-Z\n";
const char RANKING_KEYS[] = "300+F3 302-F3\n304+Return 306-Return\n";
constexpr int IN_PHASE = 400;  // a frame inside every phase

// The notices and the ranking display come after the clear: a close there leaves the attempt
// cleared, while a frame limit there ends the run before the clear's frame is shown (the
// ranking display comes after that frame).
struct PlayerCase {
    const char* name;
    const char* id;  // in the test's name
    ePhase kind;
    const char* limited;  // the attempt's outcome in the summary after the frame limit
    const char* closed;   // after a close or SIGTERM
};
const PlayerCase PLAYER_CASES[] = {
    {"game wait", "GameWait", ePhase::GameWait, "QUIT", "QUIT"},
    {"key-wait message", "KeyWaitMessage", ePhase::KeyWait, "QUIT", "QUIT"},
    {"choice", "Choice", ePhase::Choice, "QUIT", "QUIT"},
    {"extra-life notice", "ExtraLifeNotice", ePhase::ExtraLife, "QUIT", "CLEARED"},
    {"ranking display", "RankingDisplay", ePhase::Ranking, "CLEARED", "CLEARED"},
};

// The player's path.
std::string PlayerPath() {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    return std::string(dir ? dir : "tools") + "/../src/app/player";
}

struct PlayerRun {
    int status = -1;      // -1: it had to be killed
    std::string outcome;  // of the one attempt in the summary
};

// The player on the project under a display with the story keys and more keys after them, its
// summary printed. bTerm: SIGTERM once frame 350 has been shown (dumped), then the status.
PlayerRun RunPlayer(const PhaseProject& p, const std::string& display, const std::string& keys, const std::string& extra,
                    bool bTerm = false) {
    const std::string script = p.File("phase.keys"), out = p.File("summary.txt"), rc = p.File("rc.txt"),
                      shown = p.File("shown.ppm"), sh = p.File("run.sh");
    for (const std::string& f : {out, rc, shown, p.File("user_data/Replay.dat"), p.File("user_data/Free.dat")}) fs::remove(f);
    testutil::WriteText(script, std::string(STORY_TO_STAGE1) + keys);
    // The player's own time-out: it is killed if it does not end, and a SIGTERM reaches it.
    std::string cmd = testutil::HangGuard(120) + "\"" + PlayerPath() + "\" --project \"" + p.sample.dir + "\" --seed 1 --fast --script-keys \"" + script +
                      "\" --summary " + extra + " >\"" + out + "\" 2>/dev/null";
    if (bTerm)
        cmd += " --dump-frame \"350:" + shown + "\" &\npid=$!\nuntil [ -e \"" + shown +
               "\" ] || ! kill -0 $pid 2>/dev/null; do sleep 0.05; done\nkill -TERM $pid\nwait $pid";
    testutil::WriteText(sh, cmd + "\necho $? >\"" + rc + "\"\n");
    testutil::RunCommand(display + " " + testutil::HangGuard(150) + "sh \"" + sh + "\"");
    PlayerRun r;
    const std::string status = testutil::ReadText(rc);
    if (!status.empty()) r.status = std::stoi(status);
    const std::string summary = testutil::ReadText(out);
    const size_t at = summary.find("c01-1.stgm_997: ");
    if (at != std::string::npos) r.outcome = summary.substr(at + 16, summary.find(' ', at + 16) - at - 16);
    return r;
}

// Each phase is a test of its own: the runs of all of them would hold one test program for
// minutes.
class PhaseQuitPlayer : public ::testing::TestWithParam<size_t> {};

TEST_P(PhaseQuitPlayer, AFrameLimitInsideAPhaseEndsThePlayerAtThatFrame) {
    const PlayerCase& c = PLAYER_CASES[GetParam()];
    PhaseProject project(c.kind);
    ASSERT_TRUE(project.ok) << c.name;
    const std::string last = project.File("last.ppm"), after = project.File("after.ppm");
    for (const std::string& display : playersample::DisplaysOfCase(GetParam())) {
        fs::remove(last), fs::remove(after);
        const std::string dumps = " --dump-frame " + std::to_string(IN_PHASE) + ":\"" + last + "\" --dump-frame " +
                                  std::to_string(IN_PHASE + 1) + ":\"" + after + "\"";
        const PlayerRun r = RunPlayer(project, display, c.kind == ePhase::Ranking ? RANKING_KEYS : "",
                                      "--frames " + std::to_string(IN_PHASE) + dumps);
        EXPECT_EQ(r.status, 0) << c.name << " / " << display;
        EXPECT_EQ(r.outcome, c.limited) << c.name << " / " << display;
        EXPECT_TRUE(fs::exists(last)) << c.name << " / " << display;
        EXPECT_FALSE(fs::exists(after)) << c.name << " / " << display << ": a frame after the limit";
    }
}

// The close asks the quit question (a story game in a window), which Return answers Yes.
TEST_P(PhaseQuitPlayer, ACloseOrSigtermDuringAPhaseEndsThePlayerWithTheSettingsSaved) {
    const PlayerCase& c = PLAYER_CASES[GetParam()];
    PhaseProject project(c.kind);
    ASSERT_TRUE(project.ok) << c.name;
    const std::string keys = c.kind == ePhase::Ranking ? RANKING_KEYS : "";
    // Only a phase that waits for a key is sure to be there when the signal comes.
    const bool bEndless = c.kind == ePhase::KeyWait || c.kind == ePhase::Choice || c.kind == ePhase::Ranking;
    for (const std::string& display : playersample::DisplaysOfCase(GetParam())) {
        for (const bool bTerm : {false, true}) {
            if (bTerm && !bEndless) continue;
            const std::string how = std::string(c.name) + (bTerm ? ", SIGTERM / " : ", close / ") + display;
            const PlayerRun r = bTerm ? RunPlayer(project, display, keys, "", true)
                                      : RunPlayer(project, display, keys + "350+Close\n450+Return 452-Return\n", "");
            EXPECT_EQ(r.status, 0) << how;
            EXPECT_EQ(r.outcome, c.closed) << how;
            EXPECT_TRUE(fs::exists(project.File("user_data/Replay.dat"))) << how;
            EXPECT_TRUE(fs::exists(project.File("user_data/Free.dat"))) << how;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPhase, PhaseQuitPlayer, ::testing::Range<size_t>(0, std::size(PLAYER_CASES)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return std::string(PLAYER_CASES[info.param].id); });

}  // namespace

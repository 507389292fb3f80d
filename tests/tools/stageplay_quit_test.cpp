// A frame limit that falls inside a modal phase: the sample's hero, given one more flow, opens a
// phase on the first play frame and clears the stage after it. stageplay ends the run at the
// limit whether it plays headless or in the game window, and both print the same last line:
// QUIT at that frame, never the clear that would follow the phase.
#include <gtest/gtest.h>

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

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

enum : int { MSG_UNTIL = 6, MSG_MODAL = 8, MSG_WINDOW = 14, MSG_CHOICES = 19 };

enum class ePhase { GameWait, KeyWait, Choice, ExtraLife };

// The command that opens the phase (the extra-life notice comes from the clear: 100 points
// make a life).
cFlowCmd PhaseCommand(ePhase kind) {
    using namespace mksample;
    switch (kind) {
    case ePhase::GameWait: return Command(0, CMD_GAME_WAIT, {{0, 20}});  // 120 frames
    case ePhase::KeyWait: {
        cFlowCmd m = Command(0, CMD_MESSAGE, {{MSG_UNTIL, 0}, {MSG_MODAL, 1}, {MSG_WINDOW, 1}});
        m.m_strText = "待て";
        return m;
    }
    case ePhase::Choice: {
        cFlowCmd m = Command(0, CMD_MESSAGE, {{MSG_UNTIL, 0}, {MSG_MODAL, 1}, {MSG_WINDOW, 1}, {MSG_CHOICES, 1}});
        m.m_strText = "どちら？\n#R1 はい\n#R2 いいえ";
        return m;
    }
    case ePhase::ExtraLife: break;
    }
    return Command(0, CMD_STATUS_OP, {{SOP_TARGET_KIND, TK_STATUS}, {SOP_TARGET_OBJECT, STATUS_OBJ_SYSTEM},
                                      {SOP_TARGET_STATUS, SS_SCORE}, {SOP_OPERATION, 1}, {SOP_SOURCE, VS_CONST},
                                      {SOP_CONST, 100}});
}

// The sample, its common palette's hero (every placed hero links to it) given the flow of the
// phase, and for the notice the system data's extra lives in stage-file mode.
struct PhaseProject {
    datadumprun::SampleProject sample;
    bool Write(ePhase kind) {
        const std::string back = platform::CurrentDirectory();
        if (sample.run.rc != 0 || !platform::ChangeDirectory(sample.dir)) return false;
        g_nDataVersion = DATA_VERSION;
        cPalette pal;
        cSystemData sys;
        bool ok = g_Database.Load() && pal.Load(g_strPath[PATH_COMMON_PALETTE]) && pal.m_vecChara.InRange(1) &&
                  sys.Load(g_strPath[PATH_SYSTEM_DATA]);
        if (ok) {
            const cFlowCmd clear = mksample::Command(0, CMD_STAGE_CLEAR);
            pal.m_vecChara[1].m_vecFlow.push_back(mksample::Flow("区切り", TRIG_ALWAYS, {PhaseCommand(kind), clear}));
            const bool bLife = kind == ePhase::ExtraLife;
            sys.m_bExtraLife = bLife ? 1 : 0;
            sys.m_nExtraLifeScore = bLife ? 100 : 0;
            if (bLife) {
                sys.m_vLifeUnlimited.assign(4, 0);
                sys.m_vLifeInit.assign(4, 3);
            }
            ok = pal.Save(g_strPath[PATH_COMMON_PALETTE]) != 0 && sys.Save(g_strPath[PATH_SYSTEM_DATA]) != 0;
        }
        platform::ChangeDirectory(back);
        return ok;
    }
    // The last line of a run of the stage; a run that does not end in time is killed.
    std::string Play(const std::string& extra) const {
        const DumpRun r = RunTool("stageplay", "--project '" + sample.dir + "' data/stgm/c01-1.stgm_997 " + extra + " 2>/dev/null",
                                  "timeout -k 5 120 ");
        return "rc=" + std::to_string(r.rc) + " " + LastLine(r.out);
    }
};

TEST(StageplayQuit, AFrameLimitInsideAPhaseEndsTheRunThereInTheWindowAsHeadless) {
    // Every phase opens on the first play frame; the game wait's clear comes on the frame after
    // its 120, which finds that frame. The messages wait for a key that never comes.
    PhaseProject wait;
    ASSERT_TRUE(wait.Write(ePhase::GameWait));
    const std::string whole = wait.Play("--frames 1000");
    int64_t nClear = 0;
    ASSERT_EQ(std::sscanf(whole.c_str(), "rc=0 outcome=CLEARED frame=%ld", &nClear), 1) << whole;
    const int64_t nFirst = nClear - 120;
    struct Case {
        const char* name;
        ePhase kind;
        int nLimit;  // frames into the phase
    };
    const Case cases[] = {
        {"game wait", ePhase::GameWait, 60},
        {"key-wait message", ePhase::KeyWait, 100},
        {"choice", ePhase::Choice, 100},
        {"extra-life notice", ePhase::ExtraLife, 10},  // of 30
    };
    for (const Case& c : cases) {
        PhaseProject project;
        ASSERT_TRUE(project.Write(c.kind)) << c.name;
        const std::string limit = "--frames " + std::to_string(nFirst + c.nLimit);
        const std::string headless = project.Play(limit);
        EXPECT_EQ(headless.rfind("rc=0 outcome=QUIT frame=" + std::to_string(nFirst + c.nLimit) + " ", 0), 0u) << c.name << ": " << headless;
        EXPECT_EQ(project.Play(limit + " --window"), headless) << c.name;
    }
}

}  // namespace

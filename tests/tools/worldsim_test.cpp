// worldsim: the same stage, seed and key script print the same bytes every time; its usage,
// script and load errors give their exit codes and messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "datadump_run.h"
#include "floor_stage.h"
#include "stagedata/flow.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "support/testutil.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::LastLine;
using datadumprun::RunTool;

// The sample project of these tests, with key scripts written beside it.
datadumprun::SampleProject& SimProject() {
    static datadumprun::SampleProject p;
    return p;
}

// A stage of the sample, as a path inside the project.
const char* const STAGE = "data/stgm/c01-1.stgm_997";

TEST(Worldsim, TwoRunsPrintTheSameBytes) {
    const datadumprun::SampleProject& p = SimProject();
    const std::string stage = STAGE;
    const std::string keys = p.Script("keys.txt", "20 Right\n\n10 Right+A\n5 -\n30 Left+A\n");
    const std::string args = "--project '" + p.dir + "' " + stage + " --frames 90 --seed 7 --input '" + keys + "'";
    const DumpRun a = RunTool("worldsim", args), b = RunTool("worldsim", args);
    EXPECT_EQ(a.rc, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("frame=1 hash="), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\noutcome="), std::string::npos) << a.out;
}

TEST(Worldsim, ErrorsAndExitCodes) {
    const datadumprun::SampleProject& p = SimProject();
    const std::string stage = STAGE;
    const std::string bad1 = p.Script("bad1.txt", "10 Right\n5 Jump\n");
    const std::string bad2 = p.Script("bad2.txt", "0 Right\n");
    const std::string bad3 = p.Script("bad3.txt", "7\n");
    const std::string project = "--project '" + p.dir + "' ";
    const std::string frames = " --frames 3";
    datadumprun::ExpectCases("worldsim", {
        {project + stage, 2, "worldsim: --frames N is required\nusage: worldsim"},
        {project + stage + " --frames x", 2, "worldsim: --frames needs a count from 0 to 2147483647, not 'x'\nusage:"},
        {project + stage + frames + " --seed -1", 2, "worldsim: --seed needs a seed from 0 to 4294967295, not '-1'"},
        {project + stage + frames + " --bogus", 2, "worldsim: unknown option --bogus"},
        {project + stage + " other" + frames, 2, "worldsim: unexpected argument other"},
        {project + frames, 2, "worldsim: no STAGEFILE given"},
        {project + stage + frames + " --input", 2, "worldsim: --input needs a key script"},
        // A folder is no script: it used to read as an empty one.
        {project + stage + frames + " --input '" + p.root + "'", 2, p.root + ": cannot be read"},
        {project + stage + frames + " --input '" + p.root + "/none.txt'", 2, p.root + "/none.txt: cannot be read"},
        {project + stage + " --frames 3 --input '" + bad1 + "'", 2, bad1 + ":2: unknown key 'Jump'"},
        {project + stage + " --frames 3 --input '" + bad2 + "'", 2, bad2 + ":1: frame count '0'"},
        {project + stage + " --frames 3 --input '" + bad3 + "'", 2, bad3 + ":1: expected FRAMES KEYS"},
        {project + "data/stgm/none.stgm --frames 3", 1, "none.stgm"},
    });
}

// How often a text occurs in the output.
size_t Count(const std::string& out, const std::string& text) {
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
}

// The sample's stages played by their flows to each outcome.
TEST(Worldsim, SampleOutcomes) {
    const datadumprun::SampleProject& p = SimProject();
    const std::string right = p.Script("right.txt", "300 Right\n");
    const std::string clear = std::string(PLAYER_REPLAYS_DIR) + "/c01-clear.txt";
    struct Case {
        std::string args, outcome;
    };
    const Case cases[] = {
        // Standing still until the 200 seconds run out.
        {"data/stgm/c02-1.stgm_997 --frames 13000", "outcome=TIMEUP frame=12000"},
        // Walking right into the first gap.
        {"data/stgm/c01-1.stgm_997 --frames 600 --input '" + right + "'", "outcome=DEAD"},
        // Over the gap, the slime and the wall to the goal.
        {"data/stgm/c01-1.stgm_997 --frames 3600 --input '" + clear + "'", "outcome=CLEARED"},
    };
    for (const Case& c : cases) {
        const DumpRun r = RunTool("worldsim", "--project '" + p.dir + "' " + c.args);
        EXPECT_EQ(r.rc, 0) << c.args << "\n" << r.out;
        EXPECT_EQ(LastLine(r.out).rfind(c.outcome, 0), 0u) << c.args << "\n" << LastLine(r.out);
    }
}

// A command with its parameters set (the rest 0).
cFlowCmd Command(uint8_t kind, std::initializer_list<std::pair<int, int32_t>> params) {
    cFlowCmd c;
    c.m_cKind = kind;
    c.Normalize();
    for (auto [i, v] : params) c.m_vecParam.At(i) = v;
    return c;
}

// A flow started on every step while all its conditions hold.
cFlow Always(std::initializer_list<cCond> conds, std::initializer_list<cFlowCmd> cmds) {
    cFlow f = cCharaDef::BlankFlow();
    f.m_cTrigger = TRIG_ALWAYS;
    for (const cCond& c : conds) f.m_vecCond.push_back(c);
    for (const cFlowCmd& c : cmds) f.m_vecCmd.push_back(c);
    return f;
}

cCond StageVarIs(int16_t n, int32_t v) {
    cCond c;
    c.m_cKind = COND_STAGE_VAR;
    c.m_sLeftVar = n;
    c.m_nValue = v;
    return c;
}

// Status operations: stage variable n = v; the time += v (system object 5, status 0).
cFlowCmd SetStageVar(int32_t n, int32_t v) { return Command(CMD_STATUS_OP, {{0, 1}, {1, 1}, {2, n}, {8, v}}); }
cFlowCmd AddTime(int32_t v) { return Command(CMD_STATUS_OP, {{3, 5}, {4, 0}, {6, 1}, {8, v}}); }

// A stage of 20 by 8 cells with a floor in its last row.
std::unique_ptr<cStage> FloorStage() {
    auto st = std::make_unique<cStage>();
    LayFloorStage(*st);
    return st;
}

// A hero on a floor under a 3-second limit, with flows on a stage variable and on the time:
// flow 0 sets S1 once, flow 1 runs while S1 is 1, flow 2 adds 2 seconds when 1 is left (once,
// by S3).
void WriteTimedStage(const std::string& path) {
    auto st = FloorStage();
    st->m_bTimeLimit = 1;
    st->m_nTimeLimit = 3;
    cCharaDef hero = Placed(0, 1, 2);
    cCond oneSecond;  // the system's time == 1
    oneSecond.m_cKind = COND_STATUS;
    oneSecond.m_cLeftObject = 5;
    oneSecond.m_nValue = 1;
    hero.m_vecFlow = {
        Always({StageVarIs(1, 0)}, {SetStageVar(1, 1)}),
        Always({StageVarIs(1, 1)}, {Command(CMD_STATUS_OP, {{2, 1}, {6, 1}, {8, 1}})}),  // V1 += 1
        Always({oneSecond, StageVarIs(3, 0)}, {AddTime(2), SetStageVar(3, 1)}),
    };
    st->m_vecChara.push_back(hero);
    ASSERT_TRUE(st->Save(path));
}

// Flows test stage variables and the time as in play: the time starts at the stage's limit and
// what they add delays the time-up.
TEST(Worldsim, FlowsSeeStageVariablesAndTheTime) {
    testutil::TempDir dir;
    WriteTimedStage("timed.stgm");
    const DumpRun r = RunTool("worldsim", "--project '" + dir.Path() + "' timed.stgm --frames 400 --trace");
    ASSERT_EQ(r.rc, 0) << r.out;
    auto count = [&](const std::string& text) { return Count(r.out, text); };
    EXPECT_EQ(count(" chara=0 flow=0 cmd=0 "), 1u);
    EXPECT_GT(count(" chara=0 flow=1 cmd=0 "), 100u);
    // The 2 seconds are added in frame 120, when 1 is left: time is up 3 seconds later.
    EXPECT_EQ(count(" chara=0 flow=2 cmd=0 "), 1u);
    const size_t added = r.out.find(" chara=0 flow=2 cmd=0 ");
    EXPECT_LT(r.out.find("frame=119 "), added);
    EXPECT_GT(r.out.find("frame=120 "), added);
    EXPECT_EQ(LastLine(r.out), "outcome=TIMEUP frame=300");
}

// Who vanishes in the stage of a character that takes the one touching it as target 2.
enum class Vanishing { TOUCHER, OLD_TARGET, SELF_THEN_OLD_TARGET };

// Status operation 2 on the executing character: it vanishes.
cFlowCmd VanishSelf() { return Command(CMD_STATUS_OP2, {{0, 0}, {1, 0}}); }

cFlowCmd WaitTenths(int16_t sTenths) {
    cFlowCmd c = Command(CMD_WAIT, {});
    c.m_sTime = sTenths;
    return c;
}

// A hero on a floor; character 1 (group 2, five cells to its right) takes character 3 (group 3,
// four cells further) as target 2 before the start and, when character 2 (group 1, in its place)
// touches it, takes that one instead: it then waits and takes 100 HP from target 2, or vanishes
// at once. Character 2 or 3 vanishes after a wait of 1.
void WriteOtherAsTargetStage(const std::string& path, Vanishing who) {
    auto st = FloorStage();
    cCharaDef hero = Placed(0, 0, 1), chara = Placed(1, 2, 6), toucher = Placed(1, 1, 6), old = Placed(1, 3, 10);
    cFlow before = cCharaDef::BlankFlow();
    before.m_cTrigger = TRIG_BEFORE_STAGE_START;
    before.m_vecCmd.push_back(Command(CMD_SET_TARGET, {{0, 1}, {1, 3}, {2, 3}}));  // the first of group 3
    before.m_vecCmd[0].m_bRunWithNext = 1;  // runs in the start
    cFlow touched = cCharaDef::BlankFlow();
    touched.m_cTrigger = TRIG_HIT_CHARA;
    touched.m_bTargetPartner = 1;
    touched.m_cTargetSlot = 1;
    if (who == Vanishing::SELF_THEN_OLD_TARGET) {
        touched.m_vecCmd.push_back(VanishSelf());
    } else {
        touched.m_vecCmd.push_back(WaitTenths(2));
        touched.m_vecCmd.push_back(Command(CMD_STATUS_OP, {{3, 2}, {4, 1}, {6, 2}, {8, 100}}));  // target 2's HP -= 100
    }
    chara.m_vecFlow = {before, touched};
    cCharaDef& vanishing = who == Vanishing::TOUCHER ? toucher : old;
    vanishing.m_vecFlow = {Always({}, {WaitTenths(1), VanishSelf()})};
    st->m_vecChara = {hero, chara, toucher, old};
    ASSERT_TRUE(st->Save(path));
}

// A character keeps the one touching it as its target only while that one exists, and the
// target it had before lets go of the slot: nothing reads or writes a character that is gone.
TEST(Worldsim, TheOtherOfATriggerAsTargetLeavesWithItsCharacter) {
    struct Case {
        Vanishing who;
        const char* vanished;   // the trace line of the vanish
        const char* lastChars;  // characters left at the end
        size_t nTaken;          // times target 2's HP are taken
    };
    const Case cases[] = {
        // Target 2 is empty when the HP are taken: nobody loses any.
        {Vanishing::TOUCHER, " chara=2 flow=0 cmd=1 kind=23\n", " chars=2 ", 1},
        // Target 2 still holds the toucher, which is defeated.
        {Vanishing::OLD_TARGET, " chara=3 flow=0 cmd=1 kind=23\n", " chars=1 ", 1},
        // The character goes first, then the target it had before.
        {Vanishing::SELF_THEN_OLD_TARGET, " chara=3 flow=0 cmd=1 kind=23\n", " chars=1 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.who));
        testutil::TempDir dir;
        WriteOtherAsTargetStage("target.stgm", c.who);
        const DumpRun r = RunTool("worldsim", "--project '" + dir.Path() + "' target.stgm --frames 40 --trace");
        EXPECT_EQ(r.rc, 0) << r.out;
        if (r.rc != 0) continue;
        EXPECT_EQ(LastLine(r.out), "outcome=RUNNING frame=40");
        EXPECT_EQ(Count(r.out, " chara=1 flow=1 cmd=0 "), 1u) << r.out;
        const size_t vanished = r.out.find(c.vanished);
        ASSERT_NE(vanished, std::string::npos) << r.out;
        EXPECT_LT(r.out.find(" chara=1 flow=1 cmd=0 "), vanished) << r.out;
        EXPECT_EQ(Count(r.out, " chara=1 flow=1 cmd=1 kind=22\n"), c.nTaken) << r.out;
        if (c.nTaken) {
            EXPECT_GT(r.out.find(" chara=1 flow=1 cmd=1 kind=22\n"), vanished) << r.out;
        }
        const size_t last = r.out.rfind("frame=40 ");
        ASSERT_NE(last, std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.lastChars, last), std::string::npos) << r.out.substr(last);
    }
}

// The trace shows the hero's walk, the coin's and the goal's item commands and the sounds.
TEST(Worldsim, TraceShowsCommandsAndRequests) {
    const datadumprun::SampleProject& p = SimProject();
    const std::string clear = std::string(PLAYER_REPLAYS_DIR) + "/c01-clear.txt";
    const DumpRun r = RunTool("worldsim", "--project '" + p.dir + "' data/stgm/c01-1.stgm_997 --frames 3600 --input '" +
                                              clear + "' --trace");
    EXPECT_EQ(r.rc, 0) << r.out;
    for (const char* text : {"chara=0 flow=1 cmd=0 kind=2\n", " item=2 cmd=0 kind=7\n", " req=se 19\n"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    // The goal's stage clear is the last command before the outcome.
    const size_t goal = r.out.rfind(" item=");
    ASSERT_NE(goal, std::string::npos);
    EXPECT_EQ(r.out.compare(r.out.find(" cmd=", goal), 13, " cmd=0 kind=2"), 0) << r.out.substr(goal, 40);
    EXPECT_LT(goal, r.out.find("outcome=CLEARED"));
}

// The sample moves by its flows: the hero's walk begins again and again while Right is held and
// its x grows, one jump lifts it and it lands again; the slime takes its second walk after its first.
TEST(Worldsim, SampleMovesByItsFlows) {
    const datadumprun::SampleProject& p = SimProject();
    const std::string keys = p.Script("walkjump.txt", "30 Right\n5 Right+A\n85 Right\n");
    const DumpRun r = RunTool("worldsim", "--project '" + p.dir + "' " + STAGE + " --frames 120 --input '" + keys +
                                              "' --trace");
    ASSERT_EQ(r.rc, 0) << r.out;
    auto count = [&](const std::string& text) { return Count(r.out, text); };
    EXPECT_GT(count(" chara=0 flow=1 cmd=0 kind=2\n"), 10u);
    EXPECT_EQ(count(" kind=10\n"), 1u);
    // Per-frame positions: x never falls back while Right is held; y rises after A, then returns.
    std::vector<double> xs, ys;
    for (size_t at = r.out.find("hero_x="); at != std::string::npos; at = r.out.find("hero_x=", at + 1)) {
        xs.push_back(std::stod(r.out.substr(at + 7)));
        ys.push_back(std::stod(r.out.substr(r.out.find("hero_y=", at) + 7)));
    }
    ASSERT_EQ(xs.size(), 120u);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << i;
    EXPECT_GT(xs.back(), xs.front() + 100);
    const double ground = ys[29], top = *std::min_element(ys.begin() + 30, ys.end());
    EXPECT_LT(top, ground - 32);
    EXPECT_NEAR(ys.back(), ground, 1.0);

    const std::string clear = std::string(PLAYER_REPLAYS_DIR) + "/c01-clear.txt";
    const DumpRun c = RunTool("worldsim", "--project '" + p.dir + "' " + STAGE + " --frames 3600 --input '" + clear +
                                              "' --trace");
    const size_t w0 = c.out.find(" chara=1 flow=0 cmd=0 kind=2\n");
    ASSERT_NE(w0, std::string::npos) << "the slime takes part";
    EXPECT_NE(c.out.find(" chara=1 flow=0 cmd=1 kind=2\n", w0), std::string::npos) << "then its other walk";
}

// The flow operation's parameters: operation (0 start, 4 delete), which flows (2 by ID letter),
// the letter, the subject (1 target 1).
cFlowCmd FlowOp(int32_t nOp, int32_t nLetter) { return Command(CMD_FLOW_OP, {{0, nOp}, {1, 2}, {2, nLetter}, {3, 1}}); }

cFlowCmd WithNext(cFlowCmd c) {
    c.m_bRunWithNext = 1;
    return c;
}

// What the other character's before-start flow does to the hero's flows while the hero's command
// that started it is still running.
enum class eNested { DELETE_HEROS_FLOW, GET_ITEM_ADDING_A_FLOW };

// Hero flow 0 (ID letter A, once) aims target 1 at the other character, sets S1 and starts that
// character's flow B (kept from starting at set-up by S1 == 0), whose immediate command deletes
// the hero's flows of letter A or gets item 1 of the stage palette, which adds a flow to the
// hero. Hero flow 1 and the added flow wait a step at a time, the added one with the sound
// command.
void WriteNestedStage(const std::string& path, eNested what) {
    auto st = FloorStage();
    cCharaDef hero = Placed(0, 1, 2), other = Placed(1, 1, 6);
    cFlow once = Always({StageVarIs(1, 0)}, {WithNext(Command(CMD_SET_TARGET, {{0, 0}, {1, 3}, {3, 1}, {5, 1}})),
                                             WithNext(SetStageVar(1, 1)), FlowOp(0, 2)});
    once.m_cIdLetter = 1;
    hero.m_vecFlow = {once, Always({}, {Command(CMD_WAIT, {})})};
    cFlow b = cCharaDef::BlankFlow();
    b.m_cTrigger = TRIG_BEFORE_STAGE_START;
    b.m_cIdLetter = 2;
    b.m_vecCond.push_back(StageVarIs(1, 1));
    const cFlowCmd immediate = what == eNested::DELETE_HEROS_FLOW ? FlowOp(4, 1) : Command(CMD_GET_ITEM, {{0, 1}, {1, 1}});
    b.m_vecCmd.push_back(WithNext(immediate));
    other.m_vecFlow = {b};
    cItemDef item;
    cFlowCmd change;
    change.m_cList = 1;
    change.m_cKind = ICMD_FLOW_CHANGE;
    change.Normalize();
    change.m_vecFlow.push_back(Always({}, {Command(CMD_PLAY_SE, {})}));
    item.m_vecCmd = {change};
    st->m_vecPalItem.push_back(item);
    st->m_vecChara.push_back(hero);
    st->m_vecChara.push_back(other);
    // Saving checks palette references against the palettes of the stage in play.
    g_Stage = *st;
    ASSERT_TRUE(g_Stage.Save(path));
    g_Stage.SetDefaults();
    SyncPaletteSizes();
}

// A command of the hero starts another character's before-start flow, and that flow's immediate
// command changes the hero's flows: the change waits for the end of the hero's pass instead of
// freeing or moving the runs under the hero's running command. Played by worldsim and stageplay
// in the sample project (for its pictures).
TEST(Worldsim, FlowsChangedUnderARunningCommandChangeAfterThePass) {
    const datadumprun::SampleProject& p = SimProject();
    WriteNestedStage(p.dir + "/nested-delete.stgm", eNested::DELETE_HEROS_FLOW);
    WriteNestedStage(p.dir + "/nested-item.stgm", eNested::GET_ITEM_ADDING_A_FLOW);
    const std::string project = "--project '" + p.dir + "' ";
    const std::string started = " chara=1 flow=0 cmd=0 kind=" + std::to_string(CMD_FLOW_OP) + "\n";
    const std::string waits = " cmd=0 kind=" + std::to_string(CMD_WAIT) + "\n";
    {
        const DumpRun r = RunTool("worldsim", project + "nested-delete.stgm --frames 20 --trace");
        ASSERT_EQ(r.rc, 0) << r.out;
        EXPECT_EQ(LastLine(r.out), "outcome=RUNNING frame=20");
        // Flow 0 goes at the end of the first pass, after flow 1 has run there as flow 1; from
        // then on that flow is flow 0.
        EXPECT_EQ(Count(r.out, started), 1u);
        EXPECT_EQ(Count(r.out, " chara=0 flow=0 cmd=2 "), 1u);
        EXPECT_EQ(Count(r.out, " chara=0 flow=1" + waits), 1u) << r.out;
        EXPECT_LT(r.out.find(started), r.out.find(" chara=0 flow=1" + waits));
        EXPECT_LT(r.out.find(" chara=0 flow=1" + waits), r.out.find(" chara=0 flow=0" + waits));
        EXPECT_GT(Count(r.out, " chara=0 flow=0" + waits), 10u);
    }
    // The flow added at the end of that pass runs from the next step on.
    const std::string item = " chara=0 item=0 cmd=0 kind=" + std::to_string(ICMD_FLOW_CHANGE) + "\n";
    const std::string added = " chara=0 flow=2 cmd=0 kind=" + std::to_string(CMD_PLAY_SE) + "\n";
    const DumpRun r = RunTool("worldsim", project + "nested-item.stgm --frames 20 --trace");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(LastLine(r.out), "outcome=RUNNING frame=20");
    EXPECT_EQ(Count(r.out, item), 1u) << r.out;
    EXPECT_LT(r.out.find(item), r.out.find(added));
    EXPECT_GT(Count(r.out, added), 10u);
    for (const char* stage : {"nested-delete.stgm", "nested-item.stgm"}) {
        const DumpRun s = RunTool("stageplay", project + stage + " --frames 200");
        EXPECT_EQ(s.rc, 0) << stage << "\n" << s.out.substr(s.out.size() > 400 ? s.out.size() - 400 : 0);
        EXPECT_NE(s.out.find("outcome=QUIT frame=200 "), std::string::npos) << stage;
    }
}

}  // namespace

// The flow runtime: loop expansion, loading flows into runs, the timeline of a run's commands,
// starting before the stage and the timing set-ups of the movement commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "flow/chara_cmd.h"
#include "flow/runtime.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "flow/flow_fixture.h"

namespace {

using flowtest::Cmd;

cFlowCmd Loop(int32_t R, int32_t N) { return Cmd(CMD_LOOP, 0, false, {R, N}); }
// Wait commands told apart by their time.
cFlowCmd Mark(int16_t id) { return Cmd(CMD_WAIT, id); }
// The same in an item's list: the loop is item kind 24 there, and kind 39 is none.
constexpr uint8_t ITEM_LOOP = CMD_LOOP - ITEM_CMD_KIND_OFFSET;
cFlowCmd InItemList(cFlowCmd c) {
    c.m_cList = 1;
    if (c.m_cKind == CMD_LOOP) c.m_cKind = ITEM_LOOP;
    return c;
}

std::vector<int> Marks(const cVec<cFlowCmd>& cmds) {
    std::vector<int> r;
    for (const cFlowCmd& c : cmds) r.push_back(c.m_cKind == (c.m_cList ? ITEM_LOOP : uint8_t(CMD_LOOP)) ? -1 : c.m_sTime);
    return r;
}

// body, n times over.
std::vector<int> Times(const std::vector<int>& body, int32_t n) {
    std::vector<int> r;
    for (int32_t i = 0; i < n; ++i) r.insert(r.end(), body.begin(), body.end());
    return r;
}

class FlowRuntimeTest : public flowtest::FlowFixture {
protected:
    void Load(std::vector<cFlowCmd> cmds, uint8_t trigger = TRIG_NONE) {
        cVec<cFlow> flows(1);
        flows[0].m_cTrigger = trigger;
        flows[0].m_vecCmd.assign(cmds.begin(), cmds.end());
        SetFlows(chara, flows, 0, -1);
    }
    // Steps flow 0 until it ends; per step, which commands ran ("0", "01", ...).
    std::vector<std::string> Run(int32_t nMax = 200) {
        std::vector<std::string> steps;
        cFlowRun& run = chara.m_vecFlowRun[0];
        world.m_lpCurChara = &chara;
        StartRun(run);
        for (int32_t s = 0; s < nMax; ++s) {
            std::vector<int32_t> before;
            for (const cCmdRun& c : run.m_vecCmdRun) before.push_back(c.m_bDone * 1000000 + c.m_nRemain);
            const int32_t r = StepRun(run);
            std::string ran;
            for (int32_t i = 0; i < run.m_vecCmdRun.Size(); ++i) {
                const cCmdRun& c = run.m_vecCmdRun[size_t(i)];
                if (c.m_bDone * 1000000 + c.m_nRemain != before[size_t(i)]) ran += char('0' + i);
            }
            steps.push_back(ran);
            if (r) return steps;
        }
        steps.push_back("unfinished");
        return steps;
    }

};

TEST_F(FlowRuntimeTest, LoopsExpandAtLoad) {
    struct Case {
        const char* name;
        std::vector<cFlowCmd> cmds;
        std::vector<int> want;
    };
    const std::vector<Case> cases = {
        {"R3 N2", {Loop(3, 2), Mark(1), Mark(2), Mark(3)}, {1, 2, 1, 2, 1, 2, 3}},
        {"N past the end", {Mark(1), Loop(2, 5), Mark(2), Mark(3)}, {1, 2, 3, 2, 3}},
        {"R 1 one pass", {Loop(1, 2), Mark(1), Mark(2)}, {1, 2}},
        {"N 0 only removed", {Loop(4, 0), Mark(1)}, {1}},
        {"nested", {Loop(2, 3), Mark(1), Loop(2, 1), Mark(2)}, {1, 2, 2, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cVec<cFlowCmd> v;
        v.assign(c.cmds.begin(), c.cmds.end());
        ExpandLoops(v);
        EXPECT_EQ(Marks(v), c.want);
    }
    // Loading expands too, and every run points at its own commands.
    Load({Loop(2, 1), Mark(4), Mark(5)});
    ASSERT_EQ(chara.m_vecFlowRun[0].m_vecCmdRun.Size(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(chara.m_vecFlowRun[0].m_vecCmdRun[size_t(i)].m_pCmd, &chara.m_Def.m_vecFlow[0].m_vecCmd[size_t(i)]);
}

// Loops that copy one another need not end: the expansion stops at its bounds, removes the loop
// commands left and says so; a loop that ends below them expands in full.
TEST_F(FlowRuntimeTest, LoopsStopAtTheBounds) {
    struct Case {
        const char* name;
        std::vector<cFlowCmd> cmds;
        std::vector<int> want;
        int32_t bCut;
    };
    const std::vector<Case> cases = {
        // The first copies the second over the place it leaves: the list never changes.
        {"copies of each other", {Loop(2, 1), Loop(2, 1), Mark(1)}, {1}, 1},
        // Each round leaves one loop command more.
        {"growing by one", {Loop(3, 1), Loop(3, 1), Mark(1)}, {1}, 1},
        {"growing fast", {Loop(3, 3), Loop(3, 3), Loop(3, 3), Loop(3, 3), Loop(3, 3), Mark(1), Mark(2)}, {1, 2}, 1},
        {"item list", {InItemList(Loop(2, 1)), InItemList(Loop(2, 1)), InItemList(Mark(1))}, {1}, 1},
        {"character loops in an item list", {[] {
             cFlowCmd c = Loop(2, 1);
             c.m_cList = 1;
             return c;
         }(), InItemList(Mark(1))}, {0, 1}, 0},
        // 65536 commands at most.
        {"up to the command bound", {Loop(32768, 2), Mark(2), Mark(3)}, Times({2, 3}, 32768), 0},
        {"past the command bound", {Mark(1), Loop(32768, 2), Mark(2), Mark(3)}, {1, 2, 3}, 1},
        {"a huge count", {Loop(INT32_MAX, 2), Mark(2), Mark(3)}, {2, 3}, 1},
        // A long list whose loops add nothing is no reason to stop.
        {"long, loops adding nothing", [] {
             std::vector<cFlowCmd> v(70000, Mark(1));
             v.insert(v.begin(), Loop(1, 3));
             v.push_back(Loop(5, 0));
             return v;
         }(), Times({1}, 70000), 0},
        // 65536 loop commands at most: 1 and the 65535 copies of the inner one.
        {"up to the round bound", {Loop(65535, 1), Loop(1, 0), Mark(1)}, {1}, 0},
        {"past the round bound", {Loop(65536, 1), Loop(1, 0)}, {}, 1},
        // Loops that end expand as before: an outer loop over an inner loop and its body.
        {"nested, ending", {Loop(2, 3), Mark(1), Loop(3, 1), Mark(2), Mark(3)}, {1, 2, 2, 2, 1, 2, 2, 2, 3}, 0},
        {"inner over the outer's copy", {Loop(2, 2), Mark(1), Loop(2, 1), Mark(2), Mark(3)}, {1, 1, 1, 2, 2, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cVec<cFlowCmd> v;
        v.assign(c.cmds.begin(), c.cmds.end());
        EXPECT_EQ(ExpandLoops(v), c.bCut);
        const std::vector<int> got = Marks(v);
        EXPECT_EQ(got.size(), c.want.size());
        EXPECT_TRUE(got == c.want);  // no print of 65536 numbers
    }
}

// The plain expansion of the first loop command (character kind 39, item kind 24): R passes of
// the N commands after it. 1 when one was found.
int32_t ExpandFirstLoop(cVec<cFlowCmd>& cmds) {
    for (int32_t i = 0; i < cmds.Size(); ++i) {
        const cFlowCmd& c = cmds[size_t(i)];
        if (c.m_cKind != (c.m_cList == 0 ? uint8_t(CMD_LOOP) : ITEM_LOOP)) continue;
        const int32_t R = c.m_vecParam.InRange(0) ? c.m_vecParam[0] : 0;
        const int32_t N = std::min(c.m_vecParam.InRange(1) ? c.m_vecParam[1] : 0, cmds.Size() - i - 1);
        if (N > 0 && R > 1) {
            const cVec<cFlowCmd> body(cmds.begin() + i + 1, cmds.begin() + i + 1 + N);
            for (int32_t r = 1; r < R; ++r) cmds.insert(cmds.begin() + i + 1, body.begin(), body.end());
        }
        cmds.erase(cmds.begin() + i);
        return 1;
    }
    return 0;
}

// Random lists whose loops end expand as the plain expansion does, one loop at a time.
TEST_F(FlowRuntimeTest, LoopsExpandAsOneLoopAtATime) {
    std::mt19937 gen(20240611);
    auto pick = [&](int32_t lo, int32_t hi) { return lo + int32_t(gen() % uint32_t(hi - lo + 1)); };
    int32_t nCompared = 0;
    for (int32_t n = 0; n < 2000; ++n) {
        cVec<cFlowCmd> cmds;
        const bool bItem = n % 4 == 3;
        for (int32_t i = pick(0, 9); i > 0; --i) {
            cFlowCmd c = pick(0, 2) ? Loop(pick(-1, 4), pick(-1, 5)) : Mark(int16_t(pick(1, 9)));
            cmds.push_back(bItem ? InItemList(c) : c);
        }
        cVec<cFlowCmd> one = cmds;
        int32_t nRounds = 0;
        while (nRounds < 200 && one.Size() < 500 && ExpandFirstLoop(one)) ++nRounds;
        if (nRounds == 200 || one.Size() >= 500) continue;  // does not end, or not soon
        ++nCompared;
        EXPECT_EQ(ExpandLoops(cmds), 0);
        EXPECT_EQ(Marks(cmds), Marks(one)) << n;
    }
    EXPECT_GT(nCompared, 1000) << nCompared;
}

// A character's flow or an item whose loops do not end is named in the report log.
TEST_F(FlowRuntimeTest, LoopsCutAreReported) {
    g_Stage.m_strPath = "data\\stgm\\loops.stgm_997";
    chara.m_Def.m_strName = "Walker";
    cVec<cFlow> flows(2);
    flows[0].m_vecCmd = {Loop(2, 1), Mark(1)};
    flows[1].m_vecCmd = {Loop(2, 1), Loop(2, 1), Mark(1)};
    SetFlows(chara, flows, 0, -1);
    ASSERT_EQ(chara.m_vecFlowRun.Size(), 2);
    EXPECT_EQ(chara.m_vecFlowRun[1].m_vecCmdRun.Size(), 1);
    // Flows added in front.
    cVec<cFlow> add(1);
    add[0].m_vecCmd = {Loop(3, 1), Loop(3, 1)};
    SetFlows(chara, add, 1, 0);
    EXPECT_TRUE(chara.m_vecFlowRun[0].m_vecCmdRun.empty());
    cItemDef def;
    def.m_strName = "Coin";
    def.m_vecCmd.Mut() = {InItemList(Loop(2, 1)), InItemList(Loop(2, 1)), InItemList(Mark(1))};
    cItem item;
    item.InitFromDef(0, def, 1);
    EXPECT_EQ(Marks(item.m_Def.m_vecCmd.Get()), std::vector<int>{1});
    const std::string tail = ": loops that do not end within 65536 commands; the loop commands left are removed";
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{
                                 "data\\stgm\\loops.stgm_997 : chara \"Walker\" flow 2 of 2" + tail,
                                 "data\\stgm\\loops.stgm_997 : chara \"Walker\" flow 1 of 3" + tail,
                                 "data\\stgm\\loops.stgm_997 : item \"Coin\"" + tail,
                             }));
}

TEST_F(FlowRuntimeTest, DurationsScaleWithRatioAndCopy) {
    // Time 0 is one step; time t lasts t x 6 x b steps.
    Load({Cmd(CMD_WAIT, 0), Cmd(CMD_WAIT, 1)});
    EXPECT_EQ(Run().size(), 7u);
    Ratio(2);
    Load({Cmd(CMD_WAIT, 0), Cmd(CMD_WAIT, 1)});
    EXPECT_EQ(Run().size(), 13u);
    // Per copy: (time + step x copy) x b x 6, capped instead of overflowing.
    cFlowCmd c = Cmd(CMD_WAIT, 2);
    c.m_sTimeInc = 3;
    EXPECT_EQ(CmdDuration(c, 2, 2), (2 + 6) * 2 * 6);
    c.m_sTime = 32767, c.m_sTimeInc = 32767;
    EXPECT_GT(CmdDuration(c, 1 << 20, 4), 0);
}

TEST_F(FlowRuntimeTest, WithNextChainsRunBesideTheNextCommand) {
    // 0 (12 steps, with next) starts together with 1 (6 steps); 2 ends the flow and cuts 0 off.
    Load({Cmd(CMD_WAIT, 2, true), Cmd(CMD_WAIT, 1), Cmd(CMD_WAIT, 0)});
    const std::vector<std::string> want = {"01", "01", "01", "01", "01", "01", "02"};
    EXPECT_EQ(Run(), want);
    EXPECT_FALSE(chara.m_vecFlowRun[0].m_vecCmdRun[0].m_bDone);
    // A flow whose commands all run with the next starts them all in its first step and ends
    // when the last one finishes.
    Load({Cmd(CMD_WAIT, 1, true), Cmd(CMD_WAIT, 0, true)});
    EXPECT_EQ(Run(), std::vector<std::string>{"01"});
}

TEST_F(FlowRuntimeTest, StartKeepsVariablesAndStopResetsCommands) {
    Load({Cmd(CMD_WAIT, 1), Cmd(CMD_WAIT, 1)});
    cFlowRun& run = chara.m_vecFlowRun[0];
    run.m_nVarA = 7, run.m_nVarB = 8;
    world.m_lpCurChara = &chara;
    StartRun(run);
    for (int i = 0; i < 8; ++i) StepRun(run);
    EXPECT_EQ(run.m_nStep, 1);
    EXPECT_EQ(run.m_nFrame, 8);
    StopRun(run, chara);
    EXPECT_EQ(run.m_vecCmdRun[1].m_nRemain, 0);
    StartRun(run);
    EXPECT_EQ(run.m_nStep, 0);
    EXPECT_EQ(run.m_nFrame, 0);
    EXPECT_EQ(run.m_nVarA, 7);
    EXPECT_EQ(run.m_nVarB, 8);
    EXPECT_FALSE(run.m_vecCmdRun[0].m_bDone);
}

TEST_F(FlowRuntimeTest, BeforeStartFlowRunsItsImmediateCommandsAndStops) {
    // Only kinds 16 and up with the with-next flag run, once; the context comes back.
    Load({Cmd(CMD_MOVE_STRAIGHT, 0, true), Cmd(CMD_STATUS_OP, 0, true), Cmd(CMD_STATUS_OP, 0)},
         TRIG_BEFORE_STAGE_START);
    chara.m_vecFlowRun[0].m_vecCmdRun[0].m_pCmd->m_pMove.CreateDefault();
    cFlowRun other;
    world.m_lpCurChara = &chara;
    world.m_lpCurFlowRun = &other;
    cFlowRun& run = chara.m_vecFlowRun[0];
    StartRun(run);
    EXPECT_FALSE(run.m_bRunning);
    EXPECT_FALSE(run.m_vecCmdRun[0].m_bDone);
    EXPECT_TRUE(run.m_vecCmdRun[1].m_bDone);
    EXPECT_FALSE(run.m_vecCmdRun[2].m_bDone);
    EXPECT_EQ(world.m_lpCurFlowRun, &other);
}

// Before-start flows that each start every other one: each start begins the flow-operation of
// the flow started, depth first, skipping the flows already being started on the way there. Below
// the bound every start happens in that order; past it the rest are skipped, with one report line.
TEST_F(FlowRuntimeTest, BeforeStartFlowsStartingOneAnotherStopAtTheBound) {
    struct cSeen : cCmdObserver {
        std::vector<int32_t> runs;
        void FlowCmdBegun(const cChara&, int32_t nRun, int32_t, int32_t) override { runs.push_back(nRun); }
        void ItemCmdBegun(const cChara&, const cItem&, int32_t, int32_t) override {}
    } seen;
    g_Stage.m_strPath = "data\\stgm\\nest.stgm_997";
    chara.m_Def.m_strName = "Nest";
    for (const int32_t nFlows : {5, 8}) {
        SCOPED_TRACE(nFlows);
        cVec<cFlow> flows(static_cast<size_t>(nFlows));
        for (cFlow& f : flows) {
            f.m_cTrigger = TRIG_BEFORE_STAGE_START;
            f.m_vecCmd = {Cmd(CMD_FLOW_OP, 0, true, {0, 1, 0, 0, 0})};  // start every flow but this one
        }
        SetFlows(chara, flows, 0, -1);
        std::vector<int32_t> want, path;
        std::function<void(int32_t)> start = [&](int32_t a) {
            want.push_back(a);
            path.push_back(a);
            for (int32_t b = 0; b < nFlows; ++b)
                if (std::find(path.begin(), path.end(), b) == path.end()) start(b);
            path.pop_back();
        };
        start(0);  // 65 starts of 5 flows, 13700 of 8
        if (want.size() > size_t(MAX_NESTED_STARTS) + 1) want.resize(size_t(MAX_NESTED_STARTS) + 1);
        seen.runs.clear();
        SetCmdObserver(&seen);
        world.m_lpCurChara = &chara;
        StartRun(chara.m_vecFlowRun[0]);
        SetCmdObserver(nullptr);
        EXPECT_TRUE(seen.runs == want) << seen.runs.size() << " starts";
        for (const cFlowRun& run : chara.m_vecFlowRun) EXPECT_FALSE(run.m_bRunning);
    }
    EXPECT_EQ(ReportLines(), std::vector<std::string>{"data\\stgm\\nest.stgm_997 : chara \"Nest\" flow 1 of 8: before-start "
                                                      "flows that start one another more than 10000 times; the starts "
                                                      "past that are skipped"});
}

TEST_F(FlowRuntimeTest, InsertAndRemoveKeepRunsLinked) {
    cVec<cFlow> flows(2);
    flows[0].m_cIdLetter = 1;
    flows[0].m_vecCmd.push_back(Mark(1));
    flows[1].m_cIdLetter = 2;
    flows[1].m_vecCmd.push_back(Mark(2));
    SetFlows(chara, flows, 0, -1);
    cVec<cFlow> add(1);
    add[0].m_cIdLetter = 3;
    add[0].m_bKeyHold = 0;
    add[0].m_vecCmd = {Loop(2, 1), Mark(3)};
    SetFlows(chara, add, 1, 1);
    ASSERT_EQ(chara.m_vecFlowRun.Size(), 3);
    EXPECT_EQ(chara.m_vecFlowRun[1].m_bKeyEdge, 1);  // held keys must be released first
    EXPECT_EQ(chara.m_vecFlowRun[1].m_vecCmdRun.Size(), 2);
    std::vector<int32_t> serials;
    for (int32_t i = 0; i < 3; ++i) {
        const cFlowRun& r = chara.m_vecFlowRun[size_t(i)];
        EXPECT_EQ(r.m_nIndex, i);
        EXPECT_EQ(r.m_pFlow, &chara.m_Def.m_vecFlow[size_t(i)]);
        EXPECT_EQ(r.m_vecCmdRun[0].m_pCmd, &chara.m_Def.m_vecFlow[size_t(i)].m_vecCmd[0]);
        serials.push_back(r.m_nSerial);
    }
    EXPECT_NE(serials[0], serials[1]);
    EXPECT_EQ(RemoveFlowsById(chara, 3), 1);
    EXPECT_EQ(RemoveFlowsById(chara, 9), -1);
    ASSERT_EQ(chara.m_vecFlowRun.Size(), 2);
    EXPECT_EQ(chara.m_vecFlowRun[1].m_pFlow->m_cIdLetter, 2);
    EXPECT_EQ(chara.m_vecFlowRun[1].m_vecCmdRun[0].m_pCmd, &chara.m_Def.m_vecFlow[1].m_vecCmd[0]);
    EXPECT_EQ(RemoveFlowsById(chara, 0), 0);
    EXPECT_TRUE(chara.m_vecFlowRun.empty());
}

TEST_F(FlowRuntimeTest, StopMarksGroupAndClearsKeyEdge) {
    cVec<cFlow> flows(1);
    flows[0].m_cGroupLetter = 3;
    flows[0].m_cTrigger = TRIG_HIT_CHARA;
    flows[0].m_vecCmd.push_back(Mark(1));
    SetFlows(chara, flows, 0, -1);
    cFlowRun& run = chara.m_vecFlowRun[0];
    run.m_bKeyEdge = 1;
    world.m_lpCurChara = &chara;
    StartRun(run);
    StopRun(run, chara);
    EXPECT_EQ(chara.m_vecGroupReset[3], 1);
    EXPECT_EQ(chara.m_bGroupResetPending, 1);
    EXPECT_EQ(run.m_bKeyEdge, 0);
}

// Machinery of the movement commands.
cFlowCmd Move(uint8_t kind, int16_t time) {
    cFlowCmd c = Cmd(kind, time);
    c.m_pMove.CreateDefault();
    return c;
}

TEST_F(FlowRuntimeTest, TimingSetUps) {
    // Speed and distance: 5 half cells (80 dots) at speed 10 (1 dot a frame) take 80 steps.
    cFlowCmd c = Move(CMD_MOVE_STRAIGHT, 0);
    c.m_pMove->m_cHowMove = 2;
    c.m_pMove->m_sDistance = 5;
    c.m_pMove->m_sSpeed = 10;
    Load({c});
    EXPECT_EQ(chara.m_vecFlowRun[0].m_vecCmdRun[0].m_nDuration, 80);
    // Speed 0 does not move and lasts one step; time 0 with a distance is one step's worth.
    c.m_pMove->m_sSpeed = 0;
    Load({c});
    EXPECT_EQ(chara.m_vecFlowRun[0].m_vecCmdRun[0].m_nDuration, 0);
    c.m_pMove->m_cHowMove = 1;
    Load({c});
    EXPECT_DOUBLE_EQ(chara.m_vecFlowRun[0].m_vecCmdRun[0].m_dSpeed, 80.0);
    // Circle: the radius stays within 20 half cells whatever the copy.
    cFlowCmd k = Move(CMD_MOVE_CIRCLE, 1);
    k.m_pMove->m_sParam = 18;
    k.m_pMove->m_sParamInc = 5;
    k.m_pMove->m_sDistance = 360;
    chara.m_sCopyNo = 3;
    Load({k});
    EXPECT_EQ(chara.m_vecFlowRun[0].m_vecCmdRun[0].m_nRadius, 20 * 16);
    EXPECT_DOUBLE_EQ(chara.m_vecFlowRun[0].m_vecCmdRun[0].m_dSpeed, 360.0 / 6);
}

TEST_F(FlowRuntimeTest, DirectionsAndAngles) {
    chara.m_Def.m_bFixedDir = 0;
    chara.m_nFly = 0;
    // A walker's "左上" moves left at s / sqrt(2) and does not rise.
    cVelocity v = DirVelocity(ResolveDir(8, chara, 0), 2.0, chara);
    EXPECT_DOUBLE_EQ(v.vx, -2.0 / std::sqrt(2.0));
    EXPECT_EQ(v.vy, 0);
    EXPECT_EQ(v.nFaceReq, 1);
    // Angle 90 with "左" takes a flyer straight up.
    chara.m_nFly = 1;
    v = AngleVelocity(ResolveDir(2, chara, 0), 90, 3.0, chara);
    EXPECT_NEAR(v.vx, 0, 1e-12);
    EXPECT_DOUBLE_EQ(v.vy, -3.0);
    // Forward and backward follow the facing; a fixed facing asks for nothing.
    chara.m_nDir = 1;
    EXPECT_EQ(ResolveDir(0, chara, 0), 3);
    EXPECT_EQ(ResolveDir(1, chara, 0), 2);
    chara.m_Def.m_bFixedDir = 1;
    EXPECT_EQ(DirVelocity(2, 1.0, chara).nFaceReq, 0);
    // Toward a point 30, 40 dots away at 5 a step: arrival in 10 steps; none when there.
    chara.m_Def.m_bFixedDir = 0;
    cEdMove m;
    m.m_cCoord = 1;
    cCmdRun cmd;
    v = TargetVelocity(30, 40, 5.0, cmd, m, chara);
    EXPECT_DOUBLE_EQ(v.vx, 3.0);
    EXPECT_DOUBLE_EQ(v.vy, 4.0);
    EXPECT_EQ(v.nFaceReq, 2);
    EXPECT_EQ(cmd.m_nRemain, 10);
    v = TargetVelocity(0, 0, 5.0, cmd, m, chara);
    EXPECT_EQ(v.vx, 0);
    EXPECT_EQ(v.nFaceReq, 0);
}

}  // namespace

namespace {

TEST_F(FlowRuntimeTest, ApplyMoveAcceleratesAgainstTheTurnRate) {
    cEdMove m;
    m.m_bInertia = 1;
    m.m_dTurnFactor = 0.5;
    m.m_bKeepFacing = 1;
    cCmdRun cmd;
    cmd.m_dMaxSpeed = 1.0;
    cMoveRequest req;
    chara.m_nDir = 1;
    chara.m_Def.m_bFixedDir = 0;
    chara.m_dImpactX = 1.0;  // right at top speed, told to go left at 6 a frame: a = -0.1
    std::vector<double> speeds;
    for (int i = 0; i < 40; ++i) {
        ApplyMove(-6.0, 0, 1, cmd, m, 0, chara, req);
        speeds.push_back(chara.m_dImpactX);
        if (i == 0) {
            EXPECT_EQ(req.bDecelX, 1);  // against the speed it still decays
        }
    }
    EXPECT_DOUBLE_EQ(speeds[0], 0.95);   // against the speed: half the acceleration
    EXPECT_EQ(req.bDecelX, 0);
    EXPECT_NEAR(speeds[20], -0.1, 1e-9);  // 20 half steps to 0, then full ones
    EXPECT_DOUBLE_EQ(speeds.back(), -1.0);
    EXPECT_EQ(chara.m_nDir, 1);  // the facing kept through the requests
    // A still request never replaces a moving one of the same frame.
    m.m_bInertia = 0;
    m.m_cAnimKind = 0;
    cMoveRequest r2;
    ApplyMove(1, 0, 2, cmd, m, 0, chara, r2);
    m.m_cAnimKind = 1;
    ApplyMove(0, 0, 0, cmd, m, 0, chara, r2);
    EXPECT_EQ(chara.m_nAnimRequest, 1);
    EXPECT_DOUBLE_EQ(r2.dMoveX, 1.0);
}

TEST_F(FlowRuntimeTest, AttachmentSchedules) {
    const cVec<cAnimSteps> saved = g_vAnimeFrame;
    g_vAnimeFrame.assign(2, cAnimSteps());
    g_vAnimeFrame[1] = {{0, 12, 0}, {1, 6, 1}, {-4, 0, 0}};  // 18 frames
    struct Case {
        int16_t before;
        bool withNext;
        cAnimAttach want;
    };
    // Room before the command: starts 18 steps ahead of it. Too little: starts at 0, skipping.
    const std::vector<Case> cases = {
        {5, false, {12, 12, 1, 0, 18, 6, 1}},
        {1, false, {0, 0, 1, 12, 6, 6, 1}},
        {5, true, {0, 0, 1, 18, 0, 6, 1}},  // a with-next command takes no time
    };
    for (const Case& c : cases) {
        cFlowCmd a = Cmd(CMD_WAIT, c.before, c.withNext);
        cFlowCmd b = Cmd(CMD_WAIT, 1);
        b.m_sAnime = 1;
        Load({a, b});
        ASSERT_EQ(chara.m_vecFlowRun[0].m_vecAnimAttach.Size(), 1);
        EXPECT_EQ(chara.m_vecFlowRun[0].m_vecAnimAttach[0], c.want) << c.before << c.withNext;
    }
    // The attachment starts at its frame, held through the command.
    Load({Cmd(CMD_WAIT, 5), [] { cFlowCmd b = Cmd(CMD_WAIT, 1); b.m_sAnime = 1; return b; }()});
    world.m_lpCurChara = &chara;
    StartRun(chara.m_vecFlowRun[0]);
    for (int i = 0; i < 12; ++i) StepRun(chara.m_vecFlowRun[0]);
    EXPECT_TRUE(chara.m_listAnimEffect.empty());
    AttachFlowEffects(chara);
    ASSERT_EQ(chara.m_listAnimEffect.size(), 1u);
    EXPECT_EQ(chara.m_listAnimEffect.front().m_Seq.m_vecAnim[0][1].m_nTicks, 6 + 5);
    g_vAnimeFrame = saved;
}

}  // namespace

namespace {

// A status operation that records itself and, on request, interrupts its run or restarts it.
std::vector<std::string> g_Log;
int g_nAction = 0;  // 0 record, 1 interrupt the run, 2 start the run again
void RecordingBody(cChara&, cCmdRun& cmd) {
    cFlowRun* run = StageWorld().m_lpCurFlowRun;
    g_Log.push_back(std::to_string(cmd.m_pCmd->m_vecParam.empty() ? -1 : cmd.m_pCmd->m_vecParam[0]));
    if (g_nAction == 1 && cmd.m_pCmd->m_vecParam[0] == 1) run->m_bInterrupted = 1;
    if (g_nAction == 2 && g_Log.size() < 50) StartRun(*run);
}

class FlowBodyTest : public FlowRuntimeTest {
protected:
    void SetUp() override {
        FlowRuntimeTest::SetUp();
        SetCmdBodyStandIn(CMD_STATUS_OP, RecordingBody);
        g_Log.clear();
        g_nAction = 0;
    }
    void TearDown() override {
        SetCmdBodyStandIn(CMD_STATUS_OP, nullptr);
        FlowRuntimeTest::TearDown();
    }
    static cFlowCmd Op(int32_t id, bool withNext = false) { return Cmd(CMD_STATUS_OP, 0, withNext, {id}); }
};

TEST_F(FlowBodyTest, InterruptionEndsTheStepAtOnce) {
    // 0 and 1 run with the next; 1 interrupts, so 2 does not begin in that step.
    Load({Op(0, true), Op(1, true), Op(2)});
    g_nAction = 1;
    world.m_lpCurChara = &chara;
    cFlowRun& run = chara.m_vecFlowRun[0];
    StartRun(run);
    EXPECT_EQ(StepRun(run), 0);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(run.m_nFrame, 0);  // an interrupted step is not counted
    g_nAction = 0;
    EXPECT_EQ(StepRun(run), 1);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(FlowBodyTest, BeforeStartFlowRestartedByItsOwnCommandRunsOnce) {
    Load({Op(0, true), Op(1, true)}, TRIG_BEFORE_STAGE_START);
    g_nAction = 2;
    world.m_lpCurChara = &chara;
    StartRun(chara.m_vecFlowRun[0]);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"0", "1"}));
    EXPECT_FALSE(chara.m_vecFlowRun[0].m_bRunning);
    EXPECT_EQ(world.m_lpCurFlowRun, nullptr);
}

// The commands' movement requests of a step join the speeds once, at the end of the pass; a
// walker's vertical speed is its own.
TEST_F(FlowBodyTest, ThePassAddsTheMovementRequestsOnce) {
    SetCmdBodyStandIn(CMD_STATUS_OP, [](cChara& c, cCmdRun&) {
        c.m_MoveReq.dMoveX += 2;
        c.m_MoveReq.dMoveY += 3;
    });
    for (const int32_t nFly : {0, 1}) {
        Load({Op(0)});
        StartRun(chara.m_vecFlowRun[0]);
        chara.m_nFly = nFly;
        chara.m_dSpeedX = 1;
        chara.m_dSpeedY = 1;
        RunFlowPass(chara, 0);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedX, 3);
        EXPECT_DOUBLE_EQ(chara.m_dSpeedY, nFly ? 4 : 1);
        EXPECT_EQ(chara.m_MoveReq.dMoveX, 0);
        EXPECT_EQ(chara.m_MoveReq.dMoveY, 0);
    }
    SetCmdBodyStandIn(CMD_STATUS_OP, RecordingBody);
}

TEST_F(FlowBodyTest, TheObserverSeesEachCommandBegin) {
    struct cSeen : cCmdObserver {
        std::vector<std::string> log;
        void FlowCmdBegun(const cChara&, int32_t nRun, int32_t nCmd, int32_t nKind) override {
            log.push_back(std::to_string(nRun) + ":" + std::to_string(nCmd) + ":" + std::to_string(nKind));
        }
        void ItemCmdBegun(const cChara&, const cItem&, int32_t, int32_t) override { log.push_back("item"); }
    } seen;
    SetCmdObserver(&seen);
    Load({Op(0, true), Op(1)});
    Run();
    SetCmdObserver(nullptr);
    const std::string k = std::to_string(CMD_STATUS_OP);
    EXPECT_EQ(seen.log, (std::vector<std::string>{"0:0:" + k, "0:1:" + k}));
}

}  // namespace

namespace {

// The flows of a character removed while one of its runs is stepped or started further up stay
// until the end of its pass, flagged; with nothing of it running they go at once.
std::function<void(cChara&, int32_t)> g_OnOp;  // the character and the status operation's parameter
void OpBody(cChara& c, cCmdRun& cmd) { g_OnOp(c, cmd.m_pCmd->m_vecParam[0]); }

cVec<cFlow> Lettered(std::vector<std::pair<uint8_t, cFlowCmd>> flows, uint8_t trigger) {
    cVec<cFlow> v;
    for (auto& [letter, cmd] : flows) {
        cFlow f;
        f.m_cIdLetter = letter;
        f.m_cTrigger = trigger;
        f.m_vecCmd.push_back(cmd);
        v.push_back(f);
    }
    return v;
}

TEST_F(FlowBodyTest, FlowsOfACharacterWithARunInProgressGoAtTheEndOfItsPass) {
    SetCmdBodyStandIn(CMD_STATUS_OP, OpBody);
    struct Case {
        const char* name;
        bool bNested;     // asked by the other's before-start flow, started from chara's step
        bool bOfChara;    // chara's flows, else the other's
        uint8_t cLetter;
        int32_t nFirst;   // what RemoveFlowsById reports
        bool bAtOnce;
    };
    // chara: flow 0 (A) runs the removal or the start, flow 1 (B) waits. The other: flow 0 (C)
    // starts before the stage and asks for the removal at once, flow 1 (D) waits.
    const Case cases[] = {
        {"its own later flow from its step", false, true, 2, 1, false},
        {"the running flow from a start inside its step", true, true, 1, 0, false},
        {"every flow from a start inside its step", true, true, 0, 0, false},
        {"the starting character's own flow", true, false, 4, 1, false},
        {"a character with nothing running", false, false, 4, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        cChara other;
        other.m_nHp = 1;
        SetFlows(chara, Lettered({{1, Op(0)}, {2, Mark(1)}}, TRIG_NONE), 0, -1);
        SetFlows(other, Lettered({{3, Op(1, true)}, {4, Mark(1)}}, TRIG_BEFORE_STAGE_START), 0, -1);
        cChara& owner = k.bOfChara ? chara : other;
        int32_t nFirst = -2, nRightAfter = -1;
        auto remove = [&] {
            nFirst = RemoveFlowsById(owner, k.cLetter);
            nRightAfter = owner.m_vecFlowRun.Size();
        };
        g_OnOp = [&](cChara&, int32_t nOp) {
            if (nOp == 1 || !k.bNested) return remove();
            cFlowContextGuard guard(world);
            world.m_lpCurChara = &other;
            StartRun(other.m_vecFlowRun[0]);
        };
        world.m_lpCurChara = &chara;
        StartRun(chara.m_vecFlowRun[0]);
        RunFlowPass(chara, 0);
        EXPECT_EQ(nFirst, k.nFirst);
        const int32_t nLeft = k.cLetter == 0 ? 0 : 1;
        EXPECT_EQ(nRightAfter, k.bAtOnce ? nLeft : 2);
        EXPECT_FALSE(chara.FlowsBusy());
        EXPECT_FALSE(other.FlowsBusy());
        // Then the owner's pass (the other's next one) removes them.
        if (!k.bOfChara) RunFlowPass(other, 0);
        ASSERT_EQ(owner.m_vecFlowRun.Size(), nLeft);
        EXPECT_EQ(owner.m_bFlowRemovePending, 0);
        for (const cFlowRun& r : owner.m_vecFlowRun) EXPECT_NE(r.m_pFlow->m_cIdLetter, k.cLetter);
    }
    g_OnOp = nullptr;
}

}  // namespace

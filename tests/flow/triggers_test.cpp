// Starting flows: trigger guards, key sequences over the input history, and conditions.
#include <gtest/gtest.h>

#include <memory>

#include "flow/flow_fixture.h"

namespace {

using flowtest::Cmd;
using flowtest::Keys;

enum : int { K_LEFT = 1, K_RIGHT = 2, K_DOWN = 4, K_BUTTON1 = 11, K_BUTTON2 = 12 };

class FlowTriggerTest : public flowtest::FlowFixture {
protected:
    cFlow& AddFlow(uint8_t trigger, std::vector<cKeyCond> keys = {}, uint8_t gap = 0) {
        cFlow f;
        f.m_cTrigger = trigger;
        f.m_cKeyInterval = gap;
        f.m_vecKeyCond.assign(keys.begin(), keys.end());
        f.m_vecCmd.push_back(Cmd(CMD_WAIT, 0));
        flows.push_back(f);
        return flows.back();
    }
    void Load() { SetFlows(chara, flows, 0, -1); }
    // One frame: frame flags cleared, the trigger raised, the pass run.
    void Frame(int32_t nKind = TRIG_ALWAYS) {
        ClearFlowFrameFlags(chara);
        StartFlowsByTrigger(chara, nKind, nullptr, 0);
        RunFlowPass(chara, 0);
    }
    int32_t Matches(uint8_t gap, std::vector<cKeyCond> keys, bool bFacingLeft = false) {
        flows.clear();
        AddFlow(TRIG_NONE, keys, gap);
        Load();
        return MatchKeySequence(g_InputRecord[0], chara.m_vecFlowRun[0], bFacingLeft ? 1 : 0);
    }
    cVec<cFlow> flows;
};

TEST_F(FlowTriggerTest, DownThenRightWithAndWithoutGap) {
    const std::vector<cKeyCond> seq = {Keys({{K_DOWN, 1}}), Keys({{K_RIGHT, 1}})};
    Feed(DIR_DOWN, 0, 5);
    Feed(DIR_RIGHT, 0, 3);
    EXPECT_EQ(Matches(0, seq), 1);
    g_InputRecord[0].ResetState();
    Feed(DIR_DOWN, 0, 5);
    Feed(0, 0, 3);
    Feed(DIR_RIGHT, 0, 3);
    EXPECT_EQ(Matches(0, seq), 0);
    EXPECT_EQ(Matches(5, seq), 1);
    EXPECT_EQ(Matches(2, seq), 0);  // the gap is longer than allowed
    // Order matters: right then down is not down then right.
    EXPECT_EQ(Matches(5, {Keys({{K_RIGHT, 1}}), Keys({{K_DOWN, 1}})}), 0);
}

TEST_F(FlowTriggerTest, WindowsMirrorAndModes) {
    Feed(0, 1, 15);
    EXPECT_EQ(Matches(0, {Keys({{K_BUTTON1, 1}}, 0, false, 10, 20)}), 1);
    Feed(0, 1, 10);
    EXPECT_EQ(Matches(0, {Keys({{K_BUTTON1, 1}}, 0, false, 10, 20)}), 0);
    // Facing-relative "right" is left for a character facing left.
    g_InputRecord[0].ResetState();
    Feed(DIR_LEFT, 0, 2);
    cKeyCond rel = Keys({{K_RIGHT, 1}});
    rel.m_bFacingRelative = 1;
    EXPECT_EQ(Matches(0, {rel}, true), 1);
    EXPECT_EQ(Matches(0, {rel}, false), 0);
    // Button 1 held, button 2 not: all, at least one, exactly one.
    Feed(0, 1, 2);
    const std::pair<int, int> two[] = {{K_BUTTON1, 1}, {K_BUTTON2, 1}};
    EXPECT_EQ(Matches(0, {Keys({two[0], two[1]}, 0)}), 0);
    EXPECT_EQ(Matches(0, {Keys({two[0], two[1]}, 1)}), 1);
    EXPECT_EQ(Matches(0, {Keys({two[0], two[1]}, 2)}), 1);
    Feed(0, 3, 2);
    EXPECT_EQ(Matches(0, {Keys({two[0], two[1]}, 0)}), 1);
    EXPECT_EQ(Matches(0, {Keys({two[0], two[1]}, 2)}), 0);
    // A condition without flagged keys holds in mode 0 only; the current-key test agrees.
    EXPECT_EQ(CheckKeyCond(g_InputRecord[0], Keys({}, 0)), 1);
    EXPECT_EQ(CheckKeyCond(g_InputRecord[0], Keys({}, 1)), 0);
    EXPECT_EQ(CheckKeyCond(g_InputRecord[0], Keys({{K_BUTTON2, 2}}, 0)), 0);
}

TEST_F(FlowTriggerTest, KeyEdgeAndRepeat) {
    // Once per press without repeat; every idle frame while held with it.
    for (int repeat = 0; repeat < 2; ++repeat) {
        SCOPED_TRACE(repeat);
        flows.clear();
        AddFlow(TRIG_ALWAYS, {Keys({{K_BUTTON1, 1}})}).m_bKeyHold = uint8_t(repeat);
        Load();
        g_InputRecord[0].ResetState();
        int starts = 0;
        for (int f = 0; f < 10; ++f) {
            Feed(0, f < 4 || f >= 7 ? 1 : 0);  // pressed 4 frames, released 3, pressed again
            ClearFlowFrameFlags(chara);
            StartFlowsByTrigger(chara, TRIG_ALWAYS, nullptr, 0);
            starts += chara.m_vecFlowRun[0].m_bStartedNow;
            RunFlowPass(chara, 0);
        }
        EXPECT_EQ(starts, repeat ? 7 : 2);
    }
}

TEST_F(FlowTriggerTest, GuardsGroupsAndPartner) {
    // A failed test in a frame is retested when the trigger comes again in that frame.
    cFlow& f = AddFlow(TRIG_HIT_CHARA);
    cCond c;
    c.m_cKind = COND_CHARA_VAR;
    c.m_sLeftVar = 1;
    c.m_nValue = 5;
    f.m_vecCond.push_back(c);
    Load();
    chara.m_vecVar.assign(9, 0);
    ClearFlowFrameFlags(chara);
    StartFlowsByTrigger(chara, TRIG_HIT_CHARA, nullptr, 0);
    EXPECT_FALSE(chara.m_vecFlowRun[0].m_bRunning);
    chara.m_vecVar[1] = 5;
    StartFlowsByTrigger(chara, TRIG_HIT_CHARA, nullptr, 0);
    EXPECT_TRUE(chara.m_vecFlowRun[0].m_bRunning);
    RunFlowPass(chara, 0);
    EXPECT_FALSE(chara.m_vecFlowRun[0].m_bRunning);
    StartFlowsByTrigger(chara, TRIG_HIT_CHARA, nullptr, 0);  // once a frame
    EXPECT_FALSE(chara.m_vecFlowRun[0].m_bRunning);

    // Two always-flows of one group: the first wins; the second may start the frame after
    // the first stopped, not in the same one.
    flows.clear();
    AddFlow(TRIG_ALWAYS).m_cGroupLetter = 1;
    AddFlow(TRIG_ALWAYS).m_cGroupLetter = 1;
    flows[0].m_vecCmd[0].m_sTime = 1;  // 6 steps
    Load();
    std::vector<int> first, second;
    for (int i = 0; i < 8; ++i) {
        ClearFlowFrameFlags(chara);
        StartFlowsByTrigger(chara, TRIG_ALWAYS, nullptr, 0);
        first.push_back(chara.m_vecFlowRun[0].m_bStartedNow);
        second.push_back(chara.m_vecFlowRun[1].m_bStartedNow);
        RunFlowPass(chara, 0);
    }
    EXPECT_EQ(first, (std::vector<int>{1, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(second, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0}));

    // The partner goes into the target slot only when the flow starts.
    flows.clear();
    cFlow& p = AddFlow(TRIG_HIT_CHARA, {Keys({{K_BUTTON1, 1}})});
    p.m_bTargetPartner = 1;
    p.m_cTargetSlot = 1;
    Load();
    cChara old, partner;
    chara.m_vecTarget.assign(4, nullptr);
    chara.m_vecTarget[1] = &old;
    ClearFlowFrameFlags(chara);
    StartFlowsByTrigger(chara, TRIG_HIT_CHARA, &partner, 0);
    EXPECT_EQ(chara.m_vecTarget[1], &old);
    Feed(0, 1);
    ClearFlowFrameFlags(chara);
    StartFlowsByTrigger(chara, TRIG_HIT_CHARA, &partner, 0);
    EXPECT_EQ(chara.m_vecTarget[1], &partner);
    EXPECT_EQ(world.m_lpCurChara, nullptr);  // the context is put back
    chara.m_vecTarget.assign(4, nullptr);
}

// The other character of a trigger goes into the target slot with its back-link, and the old
// target lets go of the slot; a failed condition puts the old target back with its own. Erasing
// a character then empties exactly the slots that hold it.
TEST_F(FlowTriggerTest, OtherAsTargetKeepsTheBackLinks) {
    enum Who { NOBODY, OLD, OTHER };
    struct Case {
        bool bStarts;
        Who erased, inSlot;
    };
    const Case cases[] = {
        {true, NOBODY, OTHER}, {true, OTHER, NOBODY}, {true, OLD, OTHER},
        {false, NOBODY, OLD},  {false, OLD, NOBODY},  {false, OTHER, OLD},
    };
    cFlow& f = AddFlow(TRIG_HIT_CHARA);
    f.m_bTargetPartner = 1;
    f.m_cTargetSlot = 1;
    cCond c;
    c.m_cKind = COND_CHARA_VAR;
    c.m_sLeftVar = 1;
    c.m_nValue = 5;
    f.m_vecCond.push_back(c);
    const cCharaLink link{&chara, 1};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.bStarts << " " << k.erased);
        Load();
        auto old = std::make_unique<cChara>(), other = std::make_unique<cChara>();
        chara.m_vecTarget.assign(4, nullptr);
        chara.SetTarget(1, old.get(), 1);
        chara.m_vecVar.assign(9, 0);
        chara.m_vecVar[1] = k.bStarts ? 5 : 0;
        ClearFlowFrameFlags(chara);
        StartFlowsByTrigger(chara, TRIG_HIT_CHARA, other.get(), 0);
        EXPECT_EQ(chara.m_vecFlowRun[0].m_bRunning, k.bStarts ? 1 : 0);
        cChara* const inSlot = k.bStarts ? other.get() : old.get();
        const cChara* const outOfSlot = k.bStarts ? old.get() : other.get();
        EXPECT_EQ(chara.m_vecTarget[1], inSlot);
        EXPECT_EQ(inSlot->m_vecLinkIn, (cVec<cCharaLink>{link}));
        EXPECT_TRUE(outOfSlot->m_vecLinkIn.empty());
        const cChara* const want[] = {nullptr, old.get(), other.get()};
        const cChara* const expected = want[k.inSlot];
        if (k.erased == OLD) old.reset();
        if (k.erased == OTHER) other.reset();
        EXPECT_EQ(chara.m_vecTarget[1], expected);
    }
}

TEST_F(FlowTriggerTest, Conditions) {
    // Empty lists by mode; unknown modes fail.
    EXPECT_EQ(EvalCondList({}, 0, &chara, nullptr), 1);
    EXPECT_EQ(EvalCondList({}, 1, &chara, nullptr), 0);
    EXPECT_EQ(EvalCondList({}, 2, &chara, nullptr), 0);
    // Once latch: a flow that passed once passes after its variable changed.
    cFlow& f = AddFlow(TRIG_NONE);
    cCond v;
    v.m_cKind = COND_STAGE_VAR;
    v.m_sLeftVar = 3;
    v.m_nValue = 2;
    f.m_vecCond.push_back(v);
    f.m_bCondOnce = 1;
    Load();
    cFlowRun& run = chara.m_vecFlowRun[0];
    EXPECT_EQ(EvalFlowCond(run, chara), 0);
    world.m_vecStageVal[3] = 2;
    EXPECT_EQ(EvalFlowCond(run, chara), 1);
    world.m_vecStageVal[3] = 0;
    EXPECT_EQ(EvalFlowCond(run, chara), 1);
    // Status 3 on an empty target: "exists" fails and negated holds; facing fails both ways.
    chara.m_vecTarget.assign(4, nullptr);
    cCond s;
    s.m_cKind = COND_STATUS3;
    s.m_cLeftObject = 2;
    for (auto [item, negate, want] : std::vector<std::tuple<int, int, int>>{{4, 0, 0}, {4, 1, 1}, {0, 0, 0}, {0, 1, 0}}) {
        s.m_cLeftStatus = uint8_t(item);
        s.m_cCompare = uint8_t(negate);
        EXPECT_EQ(EvalCond(s, &chara, nullptr), want) << item << " " << negate;
    }
    // Status 2: a setting of the character or a target compared with a constant; the system's
    // auto-scroll switches.
    cCond s2;
    s2.m_cKind = COND_STATUS2;
    s2.m_cLeftStatus = 3;  // flying
    s2.m_sLeftVar = 1;
    chara.m_Def.m_cFly = 2;
    EXPECT_EQ(EvalCond(s2, &chara, nullptr), 1);
    s2.m_cLeftObject = 1;  // target 1 is empty
    EXPECT_EQ(EvalCond(s2, &chara, nullptr), 0);
    s2.m_cLeftObject = 5;
    s2.m_cLeftStatus = 1;  // vertical auto-scroll
    g_Stage.m_bAutoScrollY = 1;
    EXPECT_EQ(EvalCond(s2, &chara, nullptr), 1);
    // A circle of 3 half cells holds at 48 dots between the centres, fails at 49; "外" turns it.
    cHero& hero = Hero();
    hero.m_rcBox = {0, 0, 32, 32};
    cCond d;
    d.m_cKind = COND_DISTANCE;
    d.m_cMeasure = 6;
    d.m_nValue = 3;
    for (auto [dx, outside, want] : std::vector<std::tuple<double, int, int>>{{48, 0, 1}, {49, 0, 0}, {49, 1, 1}}) {
        chara.m_rcBox = {dx, 0, dx + 32, 32};
        d.m_cCompare = uint8_t(outside);
        EXPECT_EQ(EvalCond(d, &chara, nullptr), want) << dx;
    }
}

}  // namespace

namespace {

TEST_F(FlowTriggerTest, BlockConditionsLatchOnce) {
    cFlowStageDataServices hook;
    SetStageDataServices(&hook);
    cHero& hero = Hero();
    hero.m_vecVar.assign(9, 0);
    cPaletteObj block;
    cCond c;
    c.m_cKind = COND_CHARA_VAR;
    c.m_sLeftVar = 1;
    c.m_nValue = 5;
    block.m_vecCond.push_back(c);
    for (int once = 0; once < 2; ++once) {
        block.m_bCondOnce = uint8_t(once);
        uint8_t held = 0;
        hero.m_vecVar[1] = 0;
        EXPECT_EQ(StageDataServices().EvalBlockCond(block, held), 0);
        hero.m_vecVar[1] = 5;  // the hero's variable decides
        EXPECT_EQ(StageDataServices().EvalBlockCond(block, held), 1);
        hero.m_vecVar[1] = 0;
        EXPECT_EQ(StageDataServices().EvalBlockCond(block, held), once);
    }
    SetStageDataServices(nullptr);
}

}  // namespace

namespace {

TEST_F(FlowTriggerTest, InstalledEngineAnswersTheWorld) {
    InstallFlowEngine(1);
    AddFlow(TRIG_HIT_BLOCK);
    flows[0].m_vecCmd = {Cmd(CMD_LOOP, 0, false, {3, 1}), Cmd(CMD_WAIT, 0)};
    FlowServices().SetFlows(chara, flows, 0, -1);
    ASSERT_EQ(chara.m_vecFlowRun[0].m_vecCmdRun.Size(), 3);
    chara.StartFlowsByTrigger(TRIG_HIT_BLOCK);
    EXPECT_TRUE(chara.m_vecFlowRun[0].m_bRunning);
    EXPECT_EQ(chara.m_vecFlowRun[0].m_bStartedNow, 1);
    FlowServices().ClearFlowFrameFlags(chara);  // the frame start frees the guard
    EXPECT_EQ(chara.m_vecFlowRun[0].m_bStartedNow, 0);
    EXPECT_EQ(FlowServices().Step(chara, chara.m_vecFlowRun[0]), 0);
    EXPECT_EQ(chara.m_vecFlowRun[0].m_nStep, 1);
    InstallFlowEngine(0);
}

}  // namespace

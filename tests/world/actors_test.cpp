#include <gtest/gtest.h>

#include <functional>

#include "core/services.h"
#include "gamedata/savedata.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/world_fixture.h"

namespace {

// Records the command bodies run for items and the flow changes; a body may act on the hero.
class ItemFlow : public testutil::RecordingFlow {
public:
    std::vector<int32_t> bodies;
    std::vector<std::string> flowOps;
    std::function<int32_t(int32_t, cChara&, cFlowCmd&)> onBody;
    int32_t keyHeld = 0;
    std::function<int32_t(cChara&, cFlowRun&)> onStep;
    int32_t Step(cChara& chara, cFlowRun& run) override { return onStep ? onStep(chara, run) : 0; }
    int32_t CheckKeyCond(cChara&, cInputRecord*, const cKeyCond&) override { return keyHeld; }
    int32_t CmdBody(int32_t nKind, cChara& chara, cFlowCmd& cmd) override {
        bodies.push_back(nKind);
        return onBody ? onBody(nKind, chara, cmd) : 0;
    }
    void SetFlows(cChara&, const cVec<cFlow>& flows, int32_t bInsert, int32_t nPos) override {
        flowOps.push_back("set " + std::to_string(flows.size()) + " " + std::to_string(bInsert) + " " +
                          std::to_string(nPos));
    }
    int32_t RemoveFlowsByGroup(cChara&, uint8_t c) override {
        flowOps.push_back("remove " + std::to_string(c));
        return 3;
    }
};

cFlowCmd ItemCmd(int32_t kind, std::vector<int32_t> params = {}) {
    cFlowCmd c;
    c.m_cList = 1;
    c.m_cKind = uint8_t(kind);
    c.m_vecParam = cVec<int32_t>(params);
    return c;
}

class ActorsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SetFlowServices(&items);
        m_nSavedScore = g_SaveData.m_nStageScore;
        g_vecHero.reserve(1);
        g_vecHero.emplace_back();
        hero().m_nId = 1;
        hero().m_nHp = 10;
        hero().m_PickupBox.m_rc = {0, 0, 31, 31};
    }
    void TearDown() override {
        g_listItem.clear();
        g_listChara.clear();
        g_vecHero.clear();
        g_SaveData.m_nStageScore = m_nSavedScore;
        g_bAbort = 0;
        WorldFixture::TearDown();
    }
    static cHero& hero() { return g_vecHero.At(0); }
    // An active item at x (box 32 wide) with the given commands.
    static cItem& AddItem(int32_t id, int32_t mode, double x, std::vector<cFlowCmd> cmds) {
        cItem& it = g_listItem.emplace_back();
        it.m_nId = id;
        it.m_nGraphicNo = 1;
        it.m_bActive = 1;
        it.m_Def.m_cPickMode = uint8_t(mode);
        it.m_Def.m_bPickMessage = 0;
        it.m_Def.m_vecCmd = cVec<cFlowCmd>(cmds);
        it.m_rcBox = {x, 0, x + 31, 31};
        return it;
    }
    ItemFlow items;
    int32_t m_nSavedScore = 0;
};

TEST_F(ActorsTest, InitLinksRegistersBackLinksOnceAndLookupPrefersTheHero) {
    cNpc& parent = g_listChara.emplace_back();
    parent.m_nId = 1;  // shares the hero's id: the hero is found first
    cNpc& npc = g_listChara.emplace_back();
    npc.m_nId = 7;
    npc.Reset(nullptr, 0, 0, 0);
    npc.InitLinks(&parent);
    npc.InitLinks(&parent);
    EXPECT_EQ(npc.m_vecTarget.At(0), &hero());
    EXPECT_EQ(npc.m_pParent, &parent);
    EXPECT_EQ(hero().m_vecLinkIn, (cVec<cCharaLink>{{&npc, 0}}));
    EXPECT_EQ(parent.m_vecLinkIn, (cVec<cCharaLink>{{&npc, LINK_PARENT}}));
    EXPECT_EQ(FindCharaById(1), &hero());
    EXPECT_EQ(FindCharaById(7), &npc);
    EXPECT_EQ(FindCharaById(8), nullptr);
    g_listChara.pop_back();
    EXPECT_TRUE(hero().m_vecLinkIn.empty());
    EXPECT_TRUE(parent.m_vecLinkIn.empty());
}

TEST_F(ActorsTest, EmptyHeroVectorReportsWithoutThrowing) {
    g_vecHero.clear();
    cNpc& npc = g_listChara.emplace_back();
    npc.Reset(nullptr, 0, 0, 0);
    npc.m_OwnItem.m_nGraphicNo = 1;
    npc.m_OwnItem.m_bActive = 1;
    npc.m_OwnItem.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(2)};
    EXPECT_NO_THROW(npc.InitLinks(nullptr));
    EXPECT_EQ(npc.m_vecTarget.At(0), nullptr);
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_EQ(npc.Defeat(), 0);  // the own item cannot run without a hero
    EXPECT_EQ(npc.m_bDying, 1);
    EXPECT_TRUE(items.bodies.empty());
}

TEST_F(ActorsTest, DefeatRunsTriggerScoreEffectAndUnlinks) {
    struct Case {
        int32_t before, score, after;
    } cases[] = {{100, 50, 150}, {999990, 20, 999999}, {5, -10, 0}};
    for (const Case& k : cases) {
        items.triggers.clear();
        play.charaEffects.clear();
        g_SaveData.m_nStageScore = k.before;
        cNpc& npc = g_listChara.emplace_back();
        npc.Reset(nullptr, 0, 0, 0);
        npc.m_Def.m_nScore = k.score;
        npc.m_Def.m_sDefeatEffect = 3;
        npc.m_Def.m_cDefeatEffectA = 2;
        npc.InitLinks(nullptr);
        EXPECT_EQ(npc.Defeat(), 0);
        EXPECT_EQ(g_SaveData.m_nStageScore, k.after) << k.before << " + " << k.score;
        EXPECT_EQ(items.Kinds(), (std::vector<int32_t>{TRIG_DEATH}));
        ASSERT_EQ(play.charaEffects.size(), 1u);
        EXPECT_EQ(play.charaEffects[0].effect, 3);
        EXPECT_EQ(play.charaEffects[0].setting, 2);
        EXPECT_EQ(npc.m_bDying, 1);
        EXPECT_EQ(npc.m_vecTarget.At(0), nullptr);
        EXPECT_TRUE(hero().m_vecLinkIn.empty());
        g_listChara.clear();
    }
}

TEST_F(ActorsTest, DefeatWhoseOwnItemClearsKeepsLinks) {
    cNpc& npc = g_listChara.emplace_back();
    npc.Reset(nullptr, 0, 0, 0);
    npc.m_OwnItem.m_nGraphicNo = 1;
    npc.m_OwnItem.m_bActive = 1;
    npc.m_OwnItem.m_Def.m_bPickMessage = 0;
    npc.m_OwnItem.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(2)};
    npc.InitLinks(nullptr);
    EXPECT_EQ(npc.Defeat(), 1);
    EXPECT_EQ(npc.m_bDying, 0);
    EXPECT_EQ(npc.m_vecTarget.At(0), &hero());
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{CMD_STAGE_CLEAR}));
    EXPECT_TRUE(play.charaEffects.empty());
}

TEST_F(ActorsTest, ItemCommandResults) {
    cItem item;
    // Kind 2 is the stage clear: 1 even from the default body; later commands do not run.
    item.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(0), ItemCmd(2), ItemCmd(3)};
    EXPECT_EQ(hero().RunItemCommands(item), 1);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{CMD_STAGE_CLEAR}));
    // A kind beyond the 25 handlers and the loop kind do nothing.
    items.bodies.clear();
    item.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(24), ItemCmd(25), ItemCmd(200), ItemCmd(23)};
    EXPECT_EQ(hero().RunItemCommands(item), 0);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{CMD_ARRANGE}));
    // HP 0 after the first command ends the run with 2.
    items.bodies.clear();
    items.onBody = [](int32_t, cChara& c, cFlowCmd&) { c.m_nHp = 0; return 0; };
    item.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(7), ItemCmd(8)};
    EXPECT_EQ(hero().RunItemCommands(item), 2);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{22}));
}

TEST_F(ActorsTest, WarpWritesTheItemsFlowVariables) {
    struct Case {
        int32_t param, warp, clearB, a, b;
    } cases[] = {{0, 1, 1, 0, 9}, {1, 1, 0, 1, 9}, {1, 0, 0, 2, 9}, {1, 0, 1, 2, 0}};
    for (const Case& k : cases) {
        g_SystemData.m_bWarpClearsVarB = k.clearB;
        items.onBody = [&](int32_t, cChara&, cFlowCmd&) { return k.warp; };
        cItem item;
        item.m_nVarB = 9;
        item.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(5, {k.param})};
        EXPECT_EQ(hero().RunItemCommands(item), 0);
        EXPECT_EQ(item.m_nVarA, k.a) << k.param << k.warp << k.clearB;
        EXPECT_EQ(item.m_nVarB, k.b) << k.param << k.warp << k.clearB;
    }
}

TEST_F(ActorsTest, FlowChangeWaitsForTheHerosOwnFlows) {
    cItem item;
    item.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(1, {1, 'B'})};
    world.m_lpCurChara = &hero();
    hero().RunItemCommands(item);
    EXPECT_TRUE(items.flowOps.empty());
    world.m_lpCurChara = nullptr;
    hero().ApplyDeferredFlowChanges();
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"remove 66", "set 0 1 3"}));
    EXPECT_TRUE(hero().m_vecDeferredCmd.empty());
    items.flowOps.clear();
    hero().RunItemCommands(item);
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"remove 66", "set 0 1 3"}));
    EXPECT_EQ(ItemCmdFlowChange(hero(), ItemCmd(1, {7}), 1), 5);

    // Through the hero's flow run: the change lands after every run has stepped.
    items.flowOps.clear();
    cItem adder;
    adder.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(1, {0})};
    items.onStep = [&](cChara&, cFlowRun&) {
        items.flowOps.push_back("step");
        hero().RunItemCommands(adder);
        return 0;
    };
    hero().m_vecFlowRun.resize(2);
    for (cFlowRun& r : hero().m_vecFlowRun) {
        r.m_bRunning = 1;
        r.m_vecCmdRun.resize(1);
    }
    EXPECT_EQ(hero().RunFlows(0), 0);
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"step", "step", "set 0 1 -1", "set 0 1 -1"}));
    EXPECT_EQ(world.m_lpCurChara, nullptr);
    // HP gone inside a flow: 1 at once, the later run does not step.
    items.flowOps.clear();
    items.onStep = [&](cChara& c, cFlowRun&) {
        items.flowOps.push_back("step");
        c.m_nHp = 0;
        return 0;
    };
    EXPECT_EQ(hero().RunFlows(0), 1);
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"step"}));
}

TEST_F(ActorsTest, PickupModes) {
    AddItem(1, 1, 0, {ItemCmd(3)});     // many times
    AddItem(2, 1, 0, {ItemCmd(3)}).m_bActive = 0;
    AddItem(3, 0, 100, {ItemCmd(6)});  // once, out of reach for now
    const DRECT away{300, 0, 331, 31}, onFirst{0, 0, 31, 31};
    std::vector<DRECT> path{onFirst, onFirst, away, onFirst};
    std::vector<size_t> applied;
    for (const DRECT& r : path) {
        hero().m_PickupBox.m_rc = r;
        EXPECT_EQ(world.PickUpItems(hero()), 0);
        applied.push_back(items.bodies.size());
    }
    EXPECT_EQ(applied, (std::vector<size_t>{1, 1, 1, 2}));
    // Standing on it still raises the item trigger each step; the inactive one never does.
    EXPECT_EQ(items.triggers.size(), 3u);
    hero().m_PickupBox.m_rc = {100, 0, 131, 31};
    items.onBody = [](int32_t, cChara&, cFlowCmd&) { return 4; };  // a failing command
    world.PickUpItems(hero());
    EXPECT_EQ(g_listItem.size(), 2u);  // the once-item is gone whatever happened
}

TEST_F(ActorsTest, PickupStopsAtAStageClearAndSurvivesErasedItems) {
    AddItem(1, 0, 0, {ItemCmd(2)});
    AddItem(2, 0, 0, {ItemCmd(3)});
    EXPECT_EQ(world.PickUpItems(hero()), 1);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{CMD_STAGE_CLEAR}));
    EXPECT_EQ(g_listItem.size(), 1u);
    // A command that erases the next item and appends one: the walk goes on with what is left,
    // meeting the new item in list order.
    g_listItem.clear();
    items.bodies.clear();
    AddItem(1, 1, 0, {ItemCmd(3)});
    AddItem(2, 1, 0, {ItemCmd(4)});
    AddItem(3, 1, 0, {ItemCmd(6)});
    items.onBody = [](int32_t kind, cChara&, cFlowCmd&) {
        if (kind == 18) {
            g_listItem.erase(std::next(g_listItem.begin()));
            AddItem(4, 1, 0, {ItemCmd(8)});
        }
        return 0;
    };
    EXPECT_EQ(world.PickUpItems(hero()), 0);
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{18, 21, 23}));
}

// A jump of kind 1 (held key) with its hold threshold and initial speed; the current flow run
// has a key condition.
class JumpTest : public ActorsTest {
protected:
    void SetUp() override {
        ActorsTest::SetUp();
        cmd = ItemCmd(0, {1});
        run.m_pCmd = &cmd;
        run.Delay() = 5;
        run.m_dSpeed = -10;
        flowRun.m_vecpKeyCond.push_back(&key);
        world.m_lpCurFlowRun = &flowRun;
    }
    // One step with the key held or not.
    void Step(int32_t held) {
        items.keyHeld = held;
        hero().m_bJumpRan = 0;
        hero().StartJump(run);
    }
    cFlowCmd cmd;
    cCmdRun run;
    cKeyCond key;
    cFlowRun flowRun;
};

TEST_F(JumpTest, EarlyReleaseKeepsThirtyPercent) {
    Step(1);
    EXPECT_EQ(hero().m_dSpeedY, -10);
    EXPECT_EQ(hero().m_bJumpStarted, 1);
    Step(0);
    EXPECT_DOUBLE_EQ(hero().m_dSpeedY, -3);
    EXPECT_EQ(hero().m_bJumpCut, 1);
    // Held up to the threshold: the rise is kept.
    hero() = cHero();
    run.m_bInit = 0;
    for (int i = 0; i < 5; ++i) Step(1);
    Step(0);
    EXPECT_EQ(hero().m_dSpeedY, -10);
}

TEST_F(JumpTest, RidingHeroJumpsOnlyInTheLastStep) {
    Build({"...."}, 3);
    for (int32_t anyStep : {0, 1}) {
        g_SystemData.m_bJumpAnyStep = anyStep;
        hero() = cHero();
        hero().m_bRiding = 1;
        run.m_bInit = 0;
        std::vector<double> speeds;
        for (int32_t step = 1; step <= 3; ++step) {
            world.m_nLogicStep = step;
            Step(1);
            speeds.push_back(hero().m_dSpeedY);
        }
        const double v = anyStep ? -10 * 1.0199999809265137 : -10;
        EXPECT_EQ(speeds, (std::vector<double>{0, 0, v})) << anyStep;
        EXPECT_EQ(hero().m_bRiding, 0);
    }
}

}  // namespace

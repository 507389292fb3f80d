#include <gtest/gtest.h>

#include "world/actors_fixture.h"

namespace {

// Two running runs of one command each.
void TwoRunningRuns(cChara& c) {
    c.m_vecFlowRun.resize(2);
    for (cFlowRun& r : c.m_vecFlowRun) {
        r.m_bRunning = 1;
        r.m_vecCmdRun.resize(1);
    }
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
    TwoRunningRuns(hero());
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

// Reached while another character is the current one (a flow of it started from the hero's
// run), the change still waits while a run of the hero is stepped or started further up.
TEST_F(ActorsTest, FlowChangeWaitsWhileARunOfTheHeroIsInProgress) {
    cItem adder;
    adder.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(1, {0})};
    cChara other;
    world.m_lpCurChara = &other;
    {
        const cFlowBusy busy(&hero());
        hero().RunItemCommands(adder);
        hero().ApplyDeferredFlowChanges();  // a nested pass end leaves them to the outer one
        EXPECT_TRUE(items.flowOps.empty());
        EXPECT_EQ(hero().m_vecDeferredCmd.Size(), 1);
    }
    hero().ApplyDeferredFlowChanges();
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"set 0 1 -1"}));
    // With nothing of the hero running it applies at once.
    items.flowOps.clear();
    hero().RunItemCommands(adder);
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"set 0 1 -1"}));

    // The world's pass counts its steps: the change lands after every run has stepped.
    items.flowOps.clear();
    items.onStep = [&](cChara&, cFlowRun&) {
        items.flowOps.push_back("step");
        world.m_lpCurChara = &other;
        hero().RunItemCommands(adder);
        world.m_lpCurChara = &hero();
        return 0;
    };
    TwoRunningRuns(hero());
    EXPECT_EQ(hero().RunFlows(0), 0);
    EXPECT_EQ(items.flowOps, (std::vector<std::string>{"step", "step", "set 0 1 -1", "set 0 1 -1"}));
    world.m_lpCurChara = nullptr;
}

}  // namespace

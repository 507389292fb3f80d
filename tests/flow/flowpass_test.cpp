// A character's flow pass as the world runs it through the installed flow engine: the hero's
// deferred flow changes, the context put back, early ends and the animation asked for.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

#include "flow/flow_fixture.h"

namespace {

using flowtest::Cmd;

std::function<void(cChara&)> g_Body;
void Body(cChara& chara, cCmdRun&) {
    if (g_Body) g_Body(chara);
}

class FlowPassTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        SetCmdBodyStandIn(CMD_STATUS_OP, Body);
        g_Body = nullptr;
    }
    void TearDown() override {
        SetCmdBodyStandIn(CMD_STATUS_OP, nullptr);
        g_Body = nullptr;
        FlowFixture::TearDown();
    }
    // n always-flows of one status operation each, started.
    static void Running(cChara& c, int32_t n) {
        cVec<cFlow> flows;
        flows.resize(size_t(n));
        for (cFlow& f : flows) f.m_vecCmd.push_back(Cmd(CMD_STATUS_OP, 1));
        SetFlows(c, flows, 0, -1);
        c.m_nHp = 1;
        c.StartFlowsByTrigger(TRIG_ALWAYS);
    }
};

TEST_F(FlowPassTest, HeroPassDefersFlowChangesAndPutsTheContextBack) {
    cHero& hero = Hero();
    Running(hero, 1);
    // The hero's command picks up an item that adds a flow: it lands after the pass.
    cItem adder;
    cFlowCmd change = Cmd(1, 0, false, {0});
    change.m_cList = 1;
    change.m_vecFlow.push_back(cFlow());
    adder.m_Def.m_vecCmd = cVec<cFlowCmd>{change};
    std::vector<int32_t> seen;
    g_Body = [&](cChara& c) {
        seen.push_back(c.m_vecFlowRun.Size());
        hero.RunItemCommands(adder);
        c.m_bAnimRequest = 1;
        c.m_nAnimRequest = 3;
    };
    // Another character's run is current, as when a command of its pass defeats the hero.
    cFlowRun outer;
    world.m_lpCurChara = &chara;
    world.m_lpCurFlowRun = &outer;
    EXPECT_EQ(hero.RunFlows(0), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{1}));
    EXPECT_EQ(hero.m_vecFlowRun.Size(), 2);
    EXPECT_EQ(hero.m_nFlowFrames, 1);
    EXPECT_EQ(hero.m_AnimSeq.m_nAnim, 3);
    EXPECT_EQ(world.m_lpCurChara, &chara);
    EXPECT_EQ(world.m_lpCurFlowRun, &outer);
}

TEST_F(FlowPassTest, PassEndsAfterARunWhenHitPointsGoOrACharacterVanishes) {
    // {hero, vanish (else HP to 0), result, runs stepped}. The hero's pass ignores the vanish flag.
    for (auto [bHero, bVanish, want, steps] : std::vector<std::tuple<int, int, int, int>>{
             {0, 1, 2, 1}, {0, 0, 2, 1}, {1, 1, 0, 2}, {1, 0, 2, 1}}) {
        g_vecHero.clear();
        cChara plain;
        cChara& c = bHero ? static_cast<cChara&>(Hero()) : plain;
        Running(c, 2);
        int n = 0;
        g_Body = [&](cChara& who) {
            ++n;
            if (bVanish) who.m_bVanished = 1;
            else who.m_nHp = 0;
        };
        EXPECT_EQ(FlowServices().RunFlowPass(c, 0), want) << bHero << bVanish;
        EXPECT_EQ(n, steps) << bHero << bVanish;
        EXPECT_EQ(world.m_lpCurChara, nullptr);
        // A death flow goes on past zero hit points; its pass reports them gone at the end.
        if (bHero || bVanish) continue;
        c.m_nHp = 1;
        for (cFlow& f : c.m_Def.m_vecFlow.Mut()) f.m_cTrigger = TRIG_DEATH;
        c.m_vecFlowRun[0].m_bRunning = c.m_vecFlowRun[1].m_bRunning = 1;
        n = 0;
        EXPECT_EQ(FlowServices().RunFlowPass(c, 1), 1);
        EXPECT_EQ(n, 2);
    }
}

TEST_F(FlowPassTest, PassEndsWithTheAnimationAskedFor) {
    // {request, requested animation, impact, flying, animation after}; 5 runs beforehand.
    for (auto [req, anim, impact, fly, want] : std::vector<std::tuple<int, int, double, int, int>>{
             {1, 3, 0, 0, 3}, {1, 1, 2.5, 1, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 2}, {0, 0, 2.5, 0, 5}}) {
        chara.m_AnimSeq.m_nAnim = 5;
        chara.m_bAnimRequest = req;
        chara.m_nAnimRequest = anim;
        chara.m_dImpactX = impact;
        chara.m_nFly = fly;
        RunFlowPass(chara, 0);
        EXPECT_EQ(chara.m_AnimSeq.m_nAnim, want) << req << " " << impact << " " << fly;
    }
}

TEST_F(FlowPassTest, TheStepsMovementRequestBecomesTheHerosSpeed) {
    // A command asks to move 2 pixels right in this step, accelerating without decay: the hero's
    // step speed takes the move, its impact keeps from decaying, the request is emptied.
    cHero& hero = Hero();
    Running(hero, 1);
    g_Body = [&](cChara& c) {
        c.m_MoveReq.dMoveX += 2;
        c.m_MoveReq.bDecelX = 0;
    };
    EXPECT_EQ(hero.RunFlows(0), 0);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 2.0);
    EXPECT_EQ(hero.m_bDecelImpactX, 0);
    EXPECT_EQ(hero.m_MoveReq, cMoveRequest());
    // The next step starts from no speed of its own.
    g_Body = nullptr;
    EXPECT_EQ(hero.RunFlows(0), 0);
    EXPECT_DOUBLE_EQ(hero.m_dSpeedX, 0.0);
    EXPECT_EQ(hero.m_bDecelImpactX, 1);
}

}  // namespace

#include <gtest/gtest.h>

#include "world/actors_fixture.h"

namespace {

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

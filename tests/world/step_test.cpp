// The logic step's order and removals, the step-flag table and the stage timer.
#include <gtest/gtest.h>

#include "core/timer.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/world_fixture.h"

namespace {

class StepTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Build({std::string(40, '.'), std::string(40, '.'), std::string(40, '.'), std::string(40, '#')});
        cHero& h = AddHero();
        Place(h, 1);
        world.m_vecCharaGroup[0].push_back(&h);
        world.m_nLogicStep = 1;
    }
    void TearDown() override {
        ClearActors();
        WorldFixture::TearDown();
    }
    // A flyer at rest on cell (col, 1).
    static void Place(cChara& c, int32_t nCol) {
        c.m_nFly = 1;
        c.m_Def.m_cFly = 1;
        c.m_Def.m_nMaxHp = c.m_nHp = 10;
        c.m_rcBox = DRECT{CellPx(nCol), CellPx(1), CellPx(nCol) + 31, CellPx(1) + 31};
        // 32 by 32 boxes that follow the character's moves.
        c.m_nBoxW = c.m_nBoxH = 32;
        for (cHitBox* b : {&c.m_ContactBox, &c.m_ShotBox}) {
            b->m_nW = b->m_nW0 = b->m_nH = b->m_nH0 = 32;
            b->m_rc = c.m_rcBox;
        }
    }
    cNpc& Chara(int32_t nCol, bool bBlock) {
        cNpc& c = g_listChara.emplace_back();
        c.m_nId = int32_t(g_listChara.size());
        c.m_nGroup = 1;
        c.m_nFaction = 1;
        c.m_Def.m_bBlockChara = bBlock ? 1 : 0;
        Place(c, nCol);
        world.m_vecCharaGroup[1].push_back(&c);
        return c;
    }
    // Who started trigger 0 (every step's flows), in order: ids, the hero as 0.
    std::vector<const cChara*> AlwaysOrder() const {
        std::vector<const cChara*> v;
        for (const auto& t : flow.triggers)
            if (t.kind == TRIG_ALWAYS) v.push_back(t.chara);
        return v;
    }
};

TEST_F(StepTest, BlockCharactersThenTheHeroThenTheOthers) {
    cNpc& a = Chara(3, false);
    cNpc& b = Chara(5, true);
    cNpc& c = Chara(7, false);
    cNpc& d = Chara(9, true);
    EXPECT_EQ(world.RunLogicStep(), cStageWorld::STEP_GO_ON);
    const std::vector<const cChara*> want{&b, &d, &g_vecHero[0], &a, &c};
    EXPECT_EQ(AlwaysOrder(), want);
}

TEST_F(StepTest, TheFrameResetsTheFlowsOfTheHeroAndOfTheLiving) {
    cNpc& a = Chara(3, false);
    cNpc& dying = Chara(5, true);
    dying.m_bDying = 1;
    cNpc& b = Chara(7, true);
    world.BeginFrame();
    const std::vector<const cChara*> want{&g_vecHero[0], &a, &b};
    EXPECT_EQ(flow.cleared, want);
}

TEST_F(StepTest, CullingOnlyInAFramesFirstStep) {
    g_Stage.m_optChara.m_bRight = 1;
    world.m_bCullCharas = 1;
    Chara(35, false);  // right of the view
    for (int32_t step : {2, 3, 1}) {
        world.m_nLogicStep = step;
        world.RunLogicStep();
        EXPECT_EQ(g_listChara.size(), step == 1 ? 0u : 1u) << step;
    }
}

TEST_F(StepTest, RemovalsDuringTheWalk) {
    // The first block character is removed by the life pass it runs itself; the walk goes on.
    world.m_bCheckCharas = 1;
    cNpc& gone = Chara(3, true);
    gone.m_bVanished = 1;
    cNpc& next = Chara(5, true);
    cNpc& expired = Chara(7, false);
    expired.m_nLife = 0;
    EXPECT_EQ(world.RunLogicStep(), cStageWorld::STEP_GO_ON);
    ASSERT_EQ(g_listChara.size(), 1u);
    EXPECT_EQ(&g_listChara.front(), &next);
    EXPECT_EQ(AlwaysOrder().size(), 3u) << "both block characters' flows and the hero's";
    EXPECT_EQ(world.m_vecCharaGroup[1].size(), 1u);
}

TEST_F(StepTest, AHeroHitToZeroHpIsLostWithSound9) {
    cHero& h = g_vecHero[0];
    h.m_nHp = 1;
    h.m_ShotBox.m_rc = h.m_rcBox;
    cShot& s = world.m_listShot.emplace_back();
    s.m_nGroup = 2;
    s.m_HitBox.m_rc = h.m_rcBox;
    s.m_EdShot.m_nPower = 5;
    s.m_nFly = 1;
    world.m_vecShotGroup[2].push_back(&s);
    EXPECT_EQ(world.RunLogicStep(), cStageWorld::STEP_HERO_LOST);
    EXPECT_EQ(h.m_bDying, 1);
    EXPECT_EQ(media.sounds.back(), 9);
    EXPECT_EQ(world.m_bInHitCheck, 0);
}

TEST_F(StepTest, TheStageTimerCountsEverySixtiethFrame) {
    world.m_bTimerOff = 0;
    world.m_nTimer = 2;
    EveryNth(0, 0);
    int32_t nUp = 0;
    for (int32_t f = 1; f <= 120; ++f) {
        const int32_t r = world.TickTimer(-1);
        if (f == 60) {
            EXPECT_EQ(world.m_nTimer, 1);
        }
        if (r) nUp = f;
    }
    EXPECT_EQ(nUp, 120);
    world.m_bTimerOff = 1;
    EXPECT_EQ(world.TickTimer(-1000), 0);
}

}  // namespace

// The logic step's order and removals, the step-flag table and the stage timer.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/timer.h"
#include "gamedata/savedata.h"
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
    // The first block character is removed by the life pass its own flows ask for; the walk goes on.
    cNpc& gone = Chara(3, true);
    gone.m_bVanished = 1;
    flow.onPass = [&](cChara& c) {
        if (&c == &gone) world.m_bCheckCharas = 1;
    };
    cNpc& next = Chara(5, true);
    cNpc& expired = Chara(7, false);
    expired.m_nLife = 0;
    EXPECT_EQ(world.RunLogicStep(), cStageWorld::STEP_GO_ON);
    ASSERT_EQ(g_listChara.size(), 1u);
    EXPECT_EQ(&g_listChara.front(), &next);
    EXPECT_EQ(AlwaysOrder().size(), 3u) << "both block characters' flows and the hero's";
    EXPECT_EQ(world.m_vecCharaGroup[1].size(), 1u);
}

TEST_F(StepTest, ALifePassFollowsOnlyThePassThatAskedForIt) {
    // A defeated character kept in the list sounds 10 at every life-zero pass.
    world.m_bKeepDefeated = 1;
    cNpc& kept = Chara(11, false);
    kept.m_bDying = 1;
    kept.m_nHp = 0;
    Chara(3, true);
    cNpc& hurter = Chara(5, false);
    Chara(7, false);
    std::vector<int32_t> seen;  // the flag as each pass begins: block, hero, hurter, last
    bool bHurt = true;
    flow.onPass = [&](cChara& c) {
        seen.push_back(world.m_bCheckCharas);
        if (&c == &hurter && bHurt) world.m_bCheckCharas = 1;  // a command hurt another character
    };
    world.m_bCheckCharas = 1;  // left by the previous step
    auto lifePasses = [&]() {
        const int32_t n = int32_t(std::count(media.sounds.begin(), media.sounds.end(), 10));
        media.sounds.clear();
        return n;
    };
    EXPECT_EQ(world.RunLogicStep(), cStageWorld::STEP_GO_ON);
    EXPECT_EQ(lifePasses(), 1) << "after the hurter's pass only";
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(world.m_bCheckCharas, 0);
    bHurt = false;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(world.RunLogicStep(), cStageWorld::STEP_GO_ON);
    EXPECT_EQ(lifePasses(), 0);
    EXPECT_EQ(kept.m_bDying, 1);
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

TEST_F(StepTest, TheFrameClearsTheMovementRequests) {
    cNpc& a = Chara(3, false);
    for (cChara* c : {static_cast<cChara*>(&g_vecHero[0]), static_cast<cChara*>(&a)}) {
        c->m_MoveReq.dMoveX = 2;
        c->m_MoveReq.dMoveY = -1;
    }
    world.BeginFrame();
    for (const cChara* c : {static_cast<cChara*>(&g_vecHero[0]), static_cast<cChara*>(&a)}) {
        EXPECT_EQ(c->m_MoveReq, cMoveRequest());
    }
}

TEST_F(StepTest, OnlyAppearedCharactersTakePart) {
    // A flyer far right of the view is active but out of range; its activity group brings it in
    // when a member of the group is in range.
    cNpc& far = Chara(35, false);
    for (const bool bGroupMateInView : {false, true}) {
        flow.triggers.clear();
        far.m_Def.m_bGroupOn = 1;
        far.m_Def.m_sGroupNo = 4;
        if (bGroupMateInView && g_listChara.size() == 1) {
            cNpc& mate = Chara(3, false);
            mate.m_Def.m_bGroupOn = 1;
            mate.m_Def.m_sGroupNo = 4;
        }
        world.RunLogicStep();
        EXPECT_EQ(far.m_bActive, 1);
        EXPECT_EQ(far.m_bAppeared, bGroupMateInView ? 1 : 0);
        const std::vector<const cChara*> order = AlwaysOrder();
        EXPECT_EQ(std::count(order.begin(), order.end(), &far), bGroupMateInView ? 1 : 0);
    }
}

TEST_F(StepTest, ShotsLeaveTheAreaInAFramesFirstStepOnly) {
    // The player side's rule with no margins; swords never leave by it.
    struct Case {
        bool bSword, bRuleOn;
        int32_t nStep;
        bool bErased;
    };
    const Case cases[] = {
        {false, true, 1, true}, {false, true, 2, false}, {true, true, 1, false}, {false, false, 1, false},
    };
    for (const Case& c : cases) {
        g_Stage.m_optShotPlayer.Set(c.bRuleOn, c.bRuleOn, c.bRuleOn, c.bRuleOn, 0, 0, 0, 0);
        cShot& s = world.m_listShot.emplace_back();
        s.m_bShot = c.bSword ? 0 : 1;
        s.m_nFly = 1;
        s.m_EdShot.m_bPassBlocks = 1;
        s.m_nBoxW = s.m_nBoxH = 16;
        s.m_rcBox = DRECT{CellPx(36), CellPx(1), CellPx(36) + 15, CellPx(1) + 15};  // right of the view
        world.m_vecShotGroup[0].push_back(&s);
        world.m_nLogicStep = c.nStep;
        world.RunLogicStep();
        EXPECT_EQ(world.m_listShot.empty(), c.bErased) << c.bSword << c.bRuleOn << c.nStep;
        world.m_listShot.clear();
        world.m_vecShotGroup[0].clear();
    }
}

// Set-up from the placed records: the hero from its entry (at the save data's start when one is
// set), every other placed character and every placed item.
TEST_F(StepTest, SetupPlacesTheHeroCharactersAndItems) {
    world.ClearObjects();
    const cSaveData saved = g_SaveData;
    // A record with its graphic on cell (x, 1).
    auto placed = [](auto rec, int16_t sGraphic, int16_t x) {
        rec.m_sGraphicNo = sGraphic;
        rec.m_sCellX = x;
        rec.m_sCellY = 1;
        return rec;
    };
    cCharaDef hero = placed(cCharaDef(), 1, 2), slime = placed(cCharaDef(), 2, 8);
    hero.m_cFaction = 0;
    slime.m_cFaction = 1;
    const cItemDef coin = placed(cItemDef(), 1, 4);
    for (const bool bStart : {false, true}) {
        g_Stage.m_vecChara = {slime, hero};
        g_Stage.m_vecItem = {coin};
        g_SaveData.m_bStartPos = bStart ? 1 : 0;
        g_SaveData.m_nStartX = 6;
        g_SaveData.m_nStartY = 1;
        g_SaveData.m_nStartDir = 1;
        world.SetupWorld();
        const cHero& h = g_vecHero.At(0);
        EXPECT_EQ(h.m_nDir, bStart ? 1 : 0);
        EXPECT_DOUBLE_EQ(h.m_dHomeX, CellPx(2) + 16) << "the placed cell's centre either way";
        EXPECT_NEAR(h.m_rcBox.left, CellPx(bStart ? 6 : 2), 32.0);
        EXPECT_GT(h.m_rcBox.left, CellPx(bStart ? 6 : 2) - 1);
        ASSERT_EQ(g_listChara.size(), 1u);
        EXPECT_EQ(g_listChara.front().m_Def.m_sGraphicNo, 2);
        EXPECT_EQ(g_listItem.size(), 1u);
        EXPECT_EQ(world.m_vecCharaGroup[size_t(h.m_nGroup)].front(), &h);
    }
    g_SaveData = saved;
}

}  // namespace

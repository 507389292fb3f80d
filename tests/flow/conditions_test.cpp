// Distance conditions along the axes, also as a block's read in the shot loop, and the appearance
// conditions of characters and items.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/format.h"
#include "flow/flow_fixture.h"
#include "world/hash.h"
#include "world/shot.h"

namespace {

class FlowCondTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        Place(chara, 100, 100);
        Place(Hero(), 0, 0);
    }
    // A 32 by 32 walker whose sprite covers its box; the screen box follows at the next test.
    static void Place(cChara& c, double x, double y) {
        c.m_rcBox = {x, y, x + 31, y + 31};
        c.m_Sprite.m_nW = c.m_Sprite.m_nH = 32;
        c.m_Sprite.m_nOfsX = c.m_Sprite.m_nOfsY = 0;
    }
    // Distance kind, value in half cells and extra dots, subject, outside.
    int32_t Dist(int32_t kind, int32_t hbl = 1, int32_t dots = 0, int32_t subject = 0, int32_t outside = 0) {
        cCond d;
        d.m_cKind = COND_DISTANCE;
        d.m_cMeasure = uint8_t(kind);
        d.m_nValue = hbl;
        d.m_sRightVar = int16_t(dots);
        d.m_cLeftObject = uint8_t(subject);
        d.m_cCompare = uint8_t(outside);
        return EvalCond(d, &chara, nullptr);
    }
};

TEST_F(FlowCondTest, DistanceRangesAlongEachAxis) {
    // The character covers 100..131 on both axes, the distance is 16 dots. Whole extent: 84..148;
    // front half facing right 116..148, facing left 84..116; the back half the other way round.
    struct Case {
        int kind, facingRight, pos, want;
    };
    const std::vector<Case> cases = {
        {0, 1, 148, 1}, {0, 1, 149, 0}, {0, 1, 53, 1},  {0, 1, 52, 0},
        {1, 1, 148, 1}, {1, 1, 149, 0}, {1, 1, 85, 1},  {1, 1, 84, 0},
        {1, 0, 116, 1}, {1, 0, 117, 0}, {1, 0, 53, 1},  {1, 0, 52, 0},
        {2, 1, 116, 1}, {2, 1, 117, 0}, {2, 0, 85, 1},  {2, 0, 84, 0},
        {3, 1, 148, 1}, {3, 1, 149, 0}, {3, 1, 53, 1},  {3, 1, 52, 0},
        {4, 1, 148, 1}, {4, 1, 84, 0},  {4, 0, 53, 1},  {4, 0, 117, 0},
        {5, 1, 53, 1},  {5, 1, 117, 0}, {5, 0, 148, 1}, {5, 0, 84, 0},
    };
    for (const Case& c : cases) {
        chara.m_nDir = c.facingRight;
        const bool bY = c.kind >= 3;
        Place(Hero(), bY ? 100 : c.pos, bY ? c.pos : 100);
        EXPECT_EQ(Dist(c.kind), c.want) << c.kind << " " << c.facingRight << " " << c.pos;
        EXPECT_EQ(Dist(c.kind, 1, 0, 0, 1), !c.want) << "outside " << c.kind;
    }
    // Extra dots add to the half cells; an empty target fails even outside; unknown kinds fail.
    Place(Hero(), 156, 100);
    EXPECT_EQ(Dist(0, 1, 8), 1);
    EXPECT_EQ(Dist(0, 1, 7), 0);
    chara.m_vecTarget.assign(4, nullptr);
    EXPECT_EQ(Dist(0, 99, 0, 2, 0), 0);
    EXPECT_EQ(Dist(0, 99, 0, 2, 1), 0);
    EXPECT_EQ(Dist(0, 99, 0, 6, 1), 0);
    EXPECT_EQ(Dist(7, 99), 0);
}

TEST_F(FlowCondTest, OtherPartyInsetBySpriteOffsetExceptAWalkersFeet) {
    // The hero's box lies 4 dots inside its sprite at the sides and the top and reaches its
    // sprite's bottom: across, both sides are inset; downward, the feet count.
    cHero& h = Hero();
    h.m_Sprite.m_nOfsX = h.m_Sprite.m_nOfsY = 4;
    h.m_rcBox = {149, 100, 172, 127};  // sprite 145..176 across
    EXPECT_EQ(Dist(0), 0);             // the inset left edge 149 is past 148
    h.m_rcBox = {100, 57, 123, 84};    // sprite 53..84 downward, bottom on the range's start
    EXPECT_EQ(Dist(3), 1);
    g_SystemData.m_bPlainRangeTest = 1;  // old data insets the feet too
    EXPECT_EQ(Dist(3), 0);
}

TEST_F(FlowCondTest, ReplaysKeepTheScreenBoxRuleOfTheirOwnVersion) {
    // The hero moved into range but its screen box still shows it far away: only the update
    // brings it in. Old data skips the update, and so do replays older than the update.
    for (auto [legacy, version, want] :
         std::vector<std::tuple<int, int, int>>{{0, 0, 1}, {1, 0, 0}, {0, 781, 0}, {0, 782, 1}, {0, 900, 1}}) {
        Place(Hero(), 140, 100);
        Hero().m_Sprite.left = 400;
        Hero().m_Sprite.right = 431;
        g_SystemData.m_bLegacy782 = legacy;
        world.m_nReplayVersion = version;
        EXPECT_EQ(Dist(0), want) << legacy << " " << version;
    }
}

TEST_F(FlowCondTest, CharaAndItemConditionsLatchOnce) {
    // A character tests its own variable; an item tests the hero's, whoever touches it.
    cCond c;
    c.m_cKind = COND_CHARA_VAR;
    c.m_sLeftVar = 1;
    c.m_nValue = 5;
    cItem item;
    item.m_Def.m_vecCond = cVec<cCond>{c};
    chara.m_Def.m_vecCond = cVec<cCond>{c};
    chara.m_vecVar.assign(9, 0);
    Hero().m_vecVar.assign(9, 0);
    InstallFlowEngine(1);
    for (int once = 0; once < 2; ++once) {
        item.m_Def.m_bCondOnce = chara.m_Def.m_bCondOnce = uint8_t(once);
        item.m_cObjFlag = chara.m_cObjFlag = 0;
        chara.m_vecVar[1] = 5;  // not the item's business
        EXPECT_EQ(FlowServices().EvalItemCond(item), 0);
        EXPECT_EQ(FlowServices().EvalCharaCond(chara), 1);
        Hero().m_vecVar[1] = 5;
        EXPECT_EQ(FlowServices().EvalItemCond(item), 1);
        Hero().m_vecVar[1] = chara.m_vecVar[1] = 0;
        EXPECT_EQ(FlowServices().EvalItemCond(item), once);
        EXPECT_EQ(FlowServices().EvalCharaCond(chara), once);
    }
    // Without a hero a character-variable condition of an item fails.
    g_vecHero.clear();
    item.m_cObjFlag = 0;
    EXPECT_EQ(EvalItemCond(item), 0);
    // The world's defaults let everything appear.
    InstallFlowEngine(0);
    EXPECT_EQ(FlowServices().EvalItemCond(item), 1);
    EXPECT_EQ(FlowServices().EvalCharaCond(chara), 1);
}

}  // namespace

namespace {

// A block's distance condition, read as a shot meets the block, brings the screen boxes of the
// hero and of its subject up to date in the middle of the shot loop; a later nearest search
// must see the new place as the plain walk does.
class BlockDistanceInShotLoopTest : public flowtest::FlowFixture {
protected:
    void SetUp() override {
        FlowFixture::SetUp();
        SetStageDataServices(&blocks);
    }
    void TearDown() override {
        world.ClearObjects();
        SetStageDataServices(nullptr);
        FlowFixture::TearDown();
    }
    static void PlaceFlyer(cChara& c, double x, double y) {
        c.m_Def.m_cScale = 1;
        c.SetFlyMode(1);
        c.m_nBoxW = c.m_nBoxW0 = c.m_nBoxH = c.m_nBoxH0 = 32;
        c.m_Sprite.m_nW = c.m_Sprite.m_nH = 32;
        c.m_rcBox.left = x;
        c.m_rcBox.top = y;
        c.OnMovedX();
        c.OnMovedY();
        c.SaveBox();
    }
    // One logic step: A 100 dots left of the second shot, B 94 + dx dots right of it and moving
    // 3 more in its step. The first shot homes on group 3 (its search builds the group's grid)
    // and then meets a block whose condition measures the hero against its target 2, B. The
    // second shot homes on group 3 after that. Gives the second shot's course and the world's hash.
    std::string Step(int32_t dx, int32_t bPlain) {
        world.ClearObjects();
        g_Stage.m_nMapWidth = 40, g_Stage.m_nMapHeight = 20;
        g_Stage.m_nAreaExtraX = 40 * 32, g_Stage.m_nAreaExtraY = 20 * 32;
        g_Stage.m_dGravity = 0;
        g_Stage.m_bHitOnScreenOnly = 0;
        g_Stage.SetSpeedLevel(1);
        world.m_ScrollX = cScrollAxis();
        world.m_ScrollY = cScrollAxis();
        world.SetupMap();
        cCond dist;
        dist.m_cKind = COND_DISTANCE;
        dist.m_cMeasure = 6;
        dist.m_nValue = 4;
        dist.m_cLeftObject = 2;
        for (cMapCell& cell : world.m_vecMapCell) {
            cell.m_Block.m_sGraphicNo = 1;
            cell.m_Block.m_cHitMode = 0;  // shots pass whatever the condition says
            cell.m_Block.m_vecCond = cVec<cCond>{dist};
        }
        world.m_ScrollX.m_dPos = world.m_ScrollY.m_dPos = 320;
        cHero& h = Hero();
        h.m_nFaction = 0;
        h.m_bActive = 1;
        h.m_Def.m_nMaxHp = h.m_nHp = 10;
        h.m_vecTarget.assign(TARGET_SLOTS, nullptr);
        PlaceFlyer(h, 480, 480);
        const double xs = 640, y = 576;  // the second shot's centre
        cNpc* ab[2];
        for (int32_t i = 0; i < 2; ++i) {
            cNpc& c = g_listChara.emplace_back();
            c.m_nId = i + 1;
            c.m_nGroup = 3;
            c.m_nFaction = 1;
            c.m_bSkipRangeX = c.m_bSkipRangeY = 1;
            c.m_Def.m_nMaxHp = c.m_nHp = 100;
            PlaceFlyer(c, i == 0 ? xs - 116 : xs + 78 + dx, y - 16);
            world.m_vecCharaGroup[3].push_back(&c);
            ab[i] = &c;
        }
        ab[1]->m_dInertiaX = 3;
        h.SetTarget(1, ab[1], 1);
        for (int32_t i = 0; i < 2; ++i) {
            cShot& s = world.m_listShot.emplace_back();
            s.m_nId = 100 + i;
            s.m_nGroup = 5;
            s.m_nFly = 1;
            s.m_EdShot.m_bPassBlocks = uint8_t(i);
            s.m_EdShot.m_sSpeed = 30;
            s.m_EdShot.m_cCourse = 5;  // homes on the nearest of group p2
            s.m_EdShot.m_sCourseParam[1] = 200;
            s.m_EdShot.m_sCourseParam[2] = 3;
            s.m_nBoxW = s.m_nBoxH = 16;
            s.m_Sprite.m_nW = s.m_Sprite.m_nH = 16;
            const double sx = i == 0 ? 416 : xs - 8, sy = y - 8;
            s.m_rcBox = DRECT{sx, sy, sx + 15, sy + 15};
            s.UpdateScreenRect();
            s.m_nCellL = int32_t(sx) >> 5, s.m_nCellR = int32_t(sx + 15) >> 5;
            s.m_nCellT = int32_t(sy) >> 5, s.m_nCellB = int32_t(sy + 15) >> 5;
            world.m_vecShotGroup[5].push_back(&s);
        }
        world.m_bPlainHitLoops = bPlain;
        world.m_nLogicStep = 1;
        const int32_t r = world.RunLogicStep();
        const cShot& s = world.m_listShot.back();
        return FormatS("r=%d course %.6f,%.6f hash %016llx", r, s.m_dCourseX, s.m_dCourseY,
                       (unsigned long long)HashWorld(world));
    }
    cFlowStageDataServices blocks;
};

TEST_F(BlockDistanceInShotLoopTest, GridSearchSeesACandidateTheConditionMoved) {
    // B's old place is nearer than A for dx 0..5, its new one for dx 0..2 only (a tie goes to A,
    // earlier in the group).
    for (int32_t dx = 0; dx <= 7; ++dx) {
        const std::string plain = Step(dx, 1);
        EXPECT_EQ(world.m_listShot.back().m_dCourseX < 0, dx >= 3) << "dx " << dx << " " << plain;
        EXPECT_EQ(Step(dx, 0), plain) << "dx " << dx;
    }
}

}  // namespace

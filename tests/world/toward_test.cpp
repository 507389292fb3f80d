/*
 * Tests the helpers that set a speed toward a point and the ones that pick a character from a
 * list. The fixture builds a 40 by 20 map and scrolls the view to (400, 400), so a world position
 * is 400 right of and below its screen position, and StepTowardXY works on screen coordinates. The
 * speed tests cover each helper's arrival rule, how a negative speed is signed, and whether the
 * automatic scroll speed is subtracted, added or solved for. The search tests cover on-screen
 * modes, ties, filters and link kinds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/chara.h"
#include "world/world_fixture.h"

namespace {

class TowardTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Build(std::vector<std::string>(20, std::string(40, '.')));
        // With the view at 400, a box at world x 500 sits at screen x 100.
        world.m_ScrollX.m_dPos = 400;
        world.m_ScrollY.m_dPos = 400;
    }
};

TEST_F(TowardTest, ArrivalRulesDifferOnPurpose) {
    cObj o;
    double sx = 0, sy = 0;
    int32_t dir = 0;
    // The arguments after the object are from, to, speed and two flags. Going from 10 to 12 at
    // speed 2 is not an arrival, because the distance equals the speed; going to 11.9, with 1.9
    // left, is.
    EXPECT_EQ(o.CalcSpeedTowardX(sx, sy, dir, nullptr, 10, 12, 2, 0, 1), 0);
    EXPECT_EQ(dir, 2);
    EXPECT_EQ(sx, 2);
    EXPECT_EQ(o.CalcSpeedTowardX(sx, sy, dir, nullptr, 10, 11.9, 2, 0, 1), 1);
    // The Y helper sets sx to zero and resets dir to 0 when it moves up by 2.
    EXPECT_EQ(o.CalcSpeedTowardY(sx, sy, dir, nullptr, 12, 10, 2, 0, 1), 0);
    EXPECT_EQ(sy, -2);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(dir, 0);
    // From (10, 10) to (12, 12) is about 2.83 at speed 2; only the final argument changes whether
    // this counts as arrived.
    EXPECT_EQ(CalcSpeedToward(sx, sy, dir, nullptr, 10, 10, 12, 12, 2, 0, 1, 1), 1);
    EXPECT_EQ(CalcSpeedToward(sx, sy, dir, nullptr, 10, 10, 12, 12, 2, 0, 1, 0), 0);
    // Already there: no speed, arrived.
    EXPECT_EQ(CalcSpeedToward(sx, sy, dir, nullptr, 5, 5, 5, 5, 3, 0, 1, 1), 1);
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    EXPECT_EQ(dir, 0);
}

TEST_F(TowardTest, NegativeSpeedMovesDiagonallyAway) {
    double sx = 0, sy = 0;
    int32_t dir = 0;
    // A negative speed reverses the approach. The y values are equal, so the mover goes down as
    // well as left, and each axis gets 2/√2.
    EXPECT_EQ(CalcSpeedToward(sx, sy, dir, nullptr, 10, 10, 50, 10, -2, 0, 0, 1), 0);
    EXPECT_DOUBLE_EQ(sx, -2 * 0.7071067811865476);
    EXPECT_DOUBLE_EQ(sy, 2 * 0.7071067811865476);  // equal coordinates count as not less
    EXPECT_EQ(dir, 1);
}

TEST_F(TowardTest, ScrollCompensation) {
    world.m_ScrollX.m_dAutoSpeed = 0.5;
    world.m_ScrollX.m_bAtLimit = 0;
    cObj plain, synced;
    synced.m_bScrollSync = 1;
    double sx = 0, sy = 0;
    int32_t dir = 0;
    // A 3-4-5 triangle at speed 5 gives (3, 4); for the plain object the view's 0.5 per frame is
    // subtracted from x.
    CalcSpeedToward(sx, sy, dir, &plain, 0, 0, 30, 40, 5, 0, 1, 0);
    EXPECT_DOUBLE_EQ(sx, 3 - 0.5);
    EXPECT_DOUBLE_EQ(sy, 4);
    // With the synced object and the sixth argument set to 1, x keeps its raw 3.
    CalcSpeedToward(sx, sy, dir, &synced, 0, 0, 30, 40, 5, 1, 1, 0);
    EXPECT_DOUBLE_EQ(sx, 3);
    // The global switch turns the subtraction into an addition; the fixture restores g_SystemData
    // after the test.
    g_SystemData.m_bScrollAddsSpeed = 1;
    CalcSpeedToward(sx, sy, dir, &plain, 0, 0, 30, 40, 5, 0, 1, 0);
    EXPECT_DOUBLE_EQ(sx, 3.5);
    // Speed 1 plus the scroll's 0.5 gives 1.5, and 9 pixels away is no arrival.
    EXPECT_DOUBLE_EQ(plain.CalcSpeedTowardX(sx, sy, dir, &synced, 0, 9, 1, 0, 0), 0);
    EXPECT_DOUBLE_EQ(sx, 1.5);
    // At its limit the scroll adds nothing, which leaves 1.
    world.m_ScrollX.m_bAtLimit = 1;
    plain.CalcSpeedTowardX(sx, sy, dir, &synced, 0, 9, 1, 0, 0);
    EXPECT_DOUBLE_EQ(sx, 1);
}

// A scroll-synchronised mover re-solves its speed so that it meets the target while the view
// moves; every outcome stays finite, whichever axis dominates.
TEST_F(TowardTest, ResolveUnderScrollStaysFinite) {
    cObj synced;
    synced.m_bScrollSync = 1;
    struct Case {
        double q, o, dx, dy;
    } cases[] = {{0.5, 0, 30, 40}, {0.5, 0, 40, 30}, {0, 0.5, 40, 0}, {0.5, 0.5, 0, 40}, {0.5, 0.25, 40, -1},
                 {2, 0, 1, 0},     {0.5, 0, 0, 0}};
    // The cases include a target on the start point, a scroll almost as fast as the speed, and
    // targets straight along one axis; none of them may give NaN or infinity.
    for (const Case& k : cases) {
        world.m_ScrollX.m_dAutoSpeed = k.q;
        world.m_ScrollY.m_dAutoSpeed = k.o;
        world.m_ScrollX.m_bAtLimit = world.m_ScrollY.m_bAtLimit = 0;
        double sx = 0, sy = 0;
        int32_t dir = 7;
        CalcSpeedToward(sx, sy, dir, &synced, 100, 100, 100 + k.dx, 100 + k.dy, 3, 0, 1, 0);
        EXPECT_TRUE(std::isfinite(sx) && std::isfinite(sy)) << k.q << " " << k.o << " " << k.dx << " " << k.dy;
    }
    // Straight down with the view moving right: the mover leads by the scroll.
    world.m_ScrollX.m_dAutoSpeed = 0.5;
    world.m_ScrollY.m_dAutoSpeed = 0;
    double sx = 0, sy = 0;
    int32_t dir = 0;
    // The mover keeps its total speed of 3 but takes x 0.5 to keep up with the view, which leaves
    // sy = √(9 − 0.25).
    CalcSpeedToward(sx, sy, dir, &synced, 100, 100, 100, 160, 3, 0, 1, 0);
    EXPECT_DOUBLE_EQ(sx, 0.5);
    EXPECT_NEAR(sx * sx + sy * sy, 9, 1e-9);
}

TEST_F(TowardTest, StepTowardSnapsOnArrival) {
    cChara c;
    c.m_rcBox.left = 500;
    c.m_rcBox.top = 500;
    c.m_Sprite.m_nW = c.m_Sprite.m_nH = 32;
    c.m_nFly = 1;
    c.UpdateScreenRect();  // sprite at (100, 100), centre (116, 116)
    cFlowCmd cmd;
    cmd.m_pMove.CreateDefault();
    cmd.m_pMove->m_bSnapAtTarget = 1;
    cCmdRun run;
    run.m_pCmd = &cmd;
    run.m_dSpeed = 4;
    // From the centre (116, 116) to (118.7, 115) is within one step of 4, so the box snaps. x
    // moves by 2 because the 0.7 is dropped, and y moves by -1.
    EXPECT_EQ(c.StepTowardXY(run, &c, 118.7, 115, 0, 1), 1);
    EXPECT_EQ(run.m_dVX, 0);
    EXPECT_DOUBLE_EQ(c.m_rcBox.left, 502);
    EXPECT_DOUBLE_EQ(c.m_rcBox.top, 499);
    // A far target gives the full speed of 4 and a facing request of 2, the same value the X
    // helper gave for moving right.
    EXPECT_EQ(c.StepTowardX(run, &c, 200, 0, 1), 0);
    EXPECT_DOUBLE_EQ(run.m_dVX, 4);
    EXPECT_EQ(run.m_nFaceReq, 2);
    int32_t x = -1, y = -1;
    run.m_nOffX = 3;
    cmd.m_pMove->m_bFixY = 1;
    // With m_bFixY set, only x is written: the centre 116 plus the offset 3. y keeps its -1.
    c.GetMoveBasePoint(x, y, run);
    EXPECT_EQ(x, 116 + 3);
    EXPECT_EQ(y, -1);
}

// Makes an active 32 by 32 character centred on (cx, cy) with nine variables set to zero; the pool
// owns it and the list holds raw pointers.
cChara* Chara(std::vector<std::unique_ptr<cChara>>& pool, int id, int cx, int cy, int onScreen) {
    auto c = std::make_unique<cChara>();
    c->m_nId = id;
    c->m_bActive = 1;
    c->m_bOnScreen = onScreen;
    c->m_Sprite.left = cx - 16;
    c->m_Sprite.top = cy - 16;
    c->m_Sprite.m_nW = c->m_Sprite.m_nH = 32;
    c->m_vecVar.assign(9, 0);
    pool.push_back(std::move(c));
    return pool.back().get();
}

TEST_F(TowardTest, NearestModesAndTies) {
    std::vector<std::unique_ptr<cChara>> pool;
    cList<cChara*> list;
    // From (100, 100), id 1 is 10 away and ids 2 and 3 are each 30 away.
    list.push_back(Chara(pool, 1, 110, 100, 0));  // nearest, off screen
    list.push_back(Chara(pool, 2, 100, 130, 1));  // tie at 30 with 3
    list.push_back(Chara(pool, 3, 130, 100, 1));
    cSearchFilter f;
    // From the results: modes 0 and 2 take the nearest character on screen, and the tie goes to
    // the one earlier in the list; mode 1 ignores the screen; mode 3 finds nothing here.
    EXPECT_EQ(FindNearestChara(100, 100, list, 0, f, 0)->m_nId, 2);
    EXPECT_EQ(FindNearestChara(100, 100, list, 1, f, 0)->m_nId, 1);
    EXPECT_EQ(FindNearestChara(100, 100, list, 2, f, 0)->m_nId, 2);
    EXPECT_EQ(FindNearestChara(100, 100, list, 3, f, 0), nullptr);
    pool[1]->m_bOnScreen = pool[2]->m_bOnScreen = 0;
    // With nobody on screen, mode 0 falls back to the nearest character overall, while mode 2
    // finds none.
    EXPECT_EQ(FindNearestChara(100, 100, list, 0, f, 0)->m_nId, 1);
    EXPECT_EQ(FindNearestChara(100, 100, list, 2, f, 0), nullptr);
    pool[0]->m_bDying = 1;
    pool[1]->m_bActive = 0;
    // Dying and inactive characters are skipped, which leaves id 3.
    EXPECT_EQ(FindNearestChara(100, 100, list, 1, f, 0)->m_nId, 3);
    pool[2]->m_Def.m_cInvincible = 2;
    // Invincibility 2 on the last candidate leaves FindNearestCharaAt with nothing.
    EXPECT_EQ(FindNearestCharaAt(100, 100, list), nullptr);
}

TEST_F(TowardTest, FiltersAndLinks) {
    std::vector<std::unique_ptr<cChara>> pool;
    cList<cChara*> list;
    for (int i = 1; i <= 4; ++i) list.push_back(Chara(pool, i, 0, 0, 1));
    pool[0]->m_vecVar[2] = 7;
    pool[1]->m_vecVar[2] = -6;
    pool[2]->m_nGroup = 3;
    pool[3]->m_Def.m_bBlockChara = 1;
    struct Case {
        int compare, value;
        int first;  // id, 0 none
    } cases[] = {{0, 7, 1}, {1, 7, 2}, {6, 3, 2}, {6, 0, 1}, {7, 0, 0}, {9, 0, 0}, {5, 0, 2}};
    // Variable 2 holds 7, -6, 0 and 0 for ids 1 to 4; each case expects the first id whose value
    // passes the comparison, or 0 when none does.
    for (const Case& k : cases) {
        cSearchFilter f;
        f.m_bVar = 1;
        f.m_nVarIndex = 2;
        f.m_nCompare = k.compare;
        f.m_nVarValue = k.value;
        cChara* c = FindCharaInList(list, f, 0);
        EXPECT_EQ(c ? c->m_nId : 0, k.first) << k.compare << " " << k.value;
    }
    cSearchFilter f;
    f.m_bExcludeId = 1;
    f.m_bExcludeBlockChara = 1;
    f.m_bGroup = 1;
    f.m_nGroup = 0;
    // The last argument excludes id 1, the group filter excludes id 3 and the block-character
    // filter excludes id 4, which leaves id 2.
    EXPECT_EQ(FindCharaInList(list, f, 1)->m_nId, 2);
    cVec<cCharaLink> links = {{pool[0].get(), 4}, {pool[2].get(), 4}, {pool[1].get(), 1}, {nullptr, 4}};
    // In order, the kind-4 links are ids 1 and 3; the fourth argument picks the first or the
    // second, and there is no link of kind 2.
    EXPECT_EQ(FindLinkedChara(links, 4, 0, 0, cSearchFilter(), 0)->m_nId, 1);
    EXPECT_EQ(FindLinkedChara(links, 4, 0, 1, cSearchFilter(), 0)->m_nId, 3);
    EXPECT_EQ(FindLinkedChara(links, 2, 0, 1, cSearchFilter(), 0), nullptr);
}

}  // namespace

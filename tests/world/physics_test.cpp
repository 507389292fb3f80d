/*
 * Checks cChara's physics on small worlds: unit conversions, jump speed from a height, the landing
 * and ceiling handlers with the flow triggers they raise, crushing between touching objects,
 * impact strength and impacts from characters and shots, and gravity, inertia, carrying and
 * placement. In these tests Build's second argument is the number of steps a frame, and its third
 * is the value ApplyGravityIfFree adds in one step. Walker gives a reset 32-wide character at x
 * 400..431 with its whole box filled in, so no Clamp call is needed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/chara.h"
#include "world/shot.h"
#include "world/world_fixture.h"

namespace {

class PhysicsTest : public WorldFixture {
protected:
    cChara Walker(double top, int h = 32) {
        cChara c;
        c.Reset(nullptr, 0, 0, 0);
        c.m_nBoxW = c.m_nBoxW0 = 32;
        c.m_nBoxH = c.m_nBoxH0 = h;
        c.m_rcBox.left = 400;
        c.m_rcBox.top = top;
        c.m_rcBox.right = 431;
        c.m_rcBox.bottom = top + h - 1;
        return c;
    }
};

// One unit of height is 16 pixels (-3 gives -48). With 0.5 per step, a zero height still gives the
// initial speed -0.5.
TEST_F(PhysicsTest, UnitsAndJumps) {
    Build({"."}, 1, 0.5);
    EXPECT_EQ(cChara::HblToDot(-3), -48);
    EXPECT_DOUBLE_EQ(CentiToSpeed(150), 1.5);
    cChara c;
    EXPECT_DOUBLE_EQ(c.CalcJumpSpeed(0), -0.5);
    const double v = c.JumpSpeedForHbl(4);
    // For 4 units (64 pixels): v = (-0.5 - sqrt(0.5 x 512.5)) x 0.5, about -8.254. The hold steps
    // are then int(1 + 16.51) = 17, and the duration is 17 / 1 / 6 + 1 = 3.
    EXPECT_DOUBLE_EQ(v, (-0.5 - std::sqrt(0.5 * (0.5 + 8 * 64))) * 0.5);
    EXPECT_EQ(cChara::JumpHoldSteps(v), int(1 - v / 0.5));
    EXPECT_EQ(c.JumpDurationForHbl(4), int(1 - v / 0.5) / 1 / 6 + 1);
    // With damping on, only faction 0 has its jump speed scaled by 0.99 - 0.025 x 0.5. Faction 1
    // keeps the undamped v.
    g_SystemData.m_bDampPlayerJump = 1;
    c.m_nFaction = 0;
    EXPECT_DOUBLE_EQ(c.CalcJumpSpeed(64), ((-0.5 - std::sqrt(0.5 * (0.5 + 8 * 64))) * 0.5) * (0.99 - 0.025 * 0.5));
    c.m_nFaction = 1;
    EXPECT_DOUBLE_EQ(c.CalcJumpSpeed(64), v);
}

// Without gravity the jump speed for a positive height is 0 and a negative height stays finite.
// Once gravity is 0.5 again, -100 gives -0.25.
TEST_F(PhysicsTest, NegativeHeightsAndNoGravityStayFinite) {
    Build({"."}, 3, 0.0);
    cChara c;
    EXPECT_TRUE(std::isfinite(c.CalcJumpSpeed(-100)));
    EXPECT_EQ(c.CalcJumpSpeed(64), 0);
    EXPECT_EQ(cChara::JumpHoldSteps(-4), 3);
    EXPECT_EQ(c.JumpDurationForHbl(4), 1);
    Build({"."}, 1, 0.5);
    EXPECT_DOUBLE_EQ(c.CalcJumpSpeed(-100), -0.25);
}

// The foot is put on the last row above the cell it reached while keeping its fraction. A bottom
// of 95 lies in rows 64..95, so it becomes 63. A bottom of 100.5 lies in 96..127, so it becomes
// 95.5.
TEST_F(PhysicsTest, OnLandPutsTheFootAboveTheCellAndRaisesTriggersInOrder) {
    struct Case {
        double bottom, newBottom;
    } cases[] = {{95.0, 63.0}, {100.5, 95.5}};
    for (const Case& k : cases) {
        // Cleared for each case, so Kinds lists only this landing's triggers, 11, 15 and 17 in
        // that order.
        flow.triggers.clear();
        cChara c = Walker(k.bottom - 31);
        c.m_dSpeedY = 3;
        c.m_dImpactY = 2;
        c.m_bJumpKeyLock = 1;
        c.m_nFaction = 1;
        c.m_nAirCount = 9;
        c.OnLand();
        EXPECT_DOUBLE_EQ(c.m_rcBox.bottom, k.newBottom);
        EXPECT_DOUBLE_EQ(c.m_rcBox.top, k.newBottom - 31);
        EXPECT_EQ(c.m_dSpeedY, 0);
        EXPECT_EQ(c.m_dImpactY, 0);
        EXPECT_EQ(c.m_bJumpKeyLock, 0);
        EXPECT_EQ(c.m_bAirborne, 0);
        EXPECT_EQ(c.m_nAirCount, 0);
        EXPECT_EQ(c.m_Contact.m_bBottom, 1);
        EXPECT_EQ(flow.Kinds(), (std::vector<int32_t>{11, 15, 17}));
        EXPECT_EQ(flow.triggers[0].chara, &c);
    }
    // A faction 0 character keeps its jump key lock on landing; faction 1 has it cleared.
    cChara hero = Walker(64);
    hero.m_nFaction = 0;
    hero.m_bJumpKeyLock = 1;
    hero.OnLand();
    EXPECT_EQ(hero.m_bJumpKeyLock, 1);
}

// A top of 100.5 lies in rows 96..127 and is moved to 128.5, the next row down with the fraction
// kept. Vertical inertia is cleared unless the keep flag is set.
TEST_F(PhysicsTest, CeilingBump) {
    cChara c = Walker(100.5);
    c.m_dInertiaY = -2;
    c.m_dSpeedY = -4;
    c.OnHitCeiling();
    EXPECT_DOUBLE_EQ(c.m_rcBox.top, 128.5);
    EXPECT_EQ(c.m_bJumpCut, 1);
    EXPECT_EQ(c.m_bJumpKeyLock, 1);
    EXPECT_EQ(c.m_dInertiaY, 0);
    EXPECT_EQ(flow.Kinds(), (std::vector<int32_t>{11, 15, 16}));
    g_SystemData.m_bCeilingKeepsInertia = 1;
    c.m_dInertiaY = -2;
    c.OnHitCeiling();
    EXPECT_EQ(c.m_dInertiaY, -2);
}

// a is the speed of the left and top toucher, b that of the right and bottom one. (1,1), (2,1) and
// (0,-1) crush. (0,0), (1,2), (-1,1) and the near-zero (1e-9,0) do not.
TEST_F(PhysicsTest, CrushTable) {
    struct Case {
        double a, b;
        int crushed;
    } cases[] = {{-1, 1, 0}, {0, 0, 0}, {1, 1, 1}, {2, 1, 1}, {0, -1, 1}, {1, 2, 0}, {1e-9, 0, 0}};
    for (const Case& k : cases) {
        cChara c;
        cObj left, right;
        left.m_dSpeedX = left.m_dSpeedY = k.a;
        right.m_dSpeedX = right.m_dSpeedY = k.b;
        c.TouchLeft(left);
        c.TouchRight(right);
        c.TouchTop(left);
        c.TouchBottom(right);
        EXPECT_EQ(c.IsCrushedX(), k.crushed) << k.a << " " << k.b;
        EXPECT_EQ(c.IsCrushedY(), k.crushed) << k.a << " " << k.b;
    }
    // Whole-pixel push-out keeps no speeds: nothing closes in.
    g_SystemData.m_bWholePixelPushOut = 1;
    cChara c;
    cObj o;
    o.m_dSpeedX = 1;
    c.TouchLeft(o);
    c.TouchRight(o);
    EXPECT_EQ(c.IsCrushedX(), 0);
}

// Cases traced: 10 against resistance 4 gives 6, and a resistance of -2 makes -4 into -6. Strength
// is held to plus or minus 20. With a minimum of 50 percent, 10 fully resisted still gives 5.
TEST_F(PhysicsTest, ImpactStrengthTable) {
    struct Case {
        int k, r, P, C, result;
    } cases[] = {
        {5, 10, 0, 1, 1},   {5, 0, 0, 1, 5},    {-30, 0, 0, 0, -20}, {30, 0, 0, 0, 20},  {-5, 10, 0, 1, -1},
        {10, 4, 0, 0, 6},   {10, 20, 50, 0, 5}, {10, 20, 50, 9, 10}, {-10, 20, 50, 0, -5}, {3, 20, 0, 9, 3},
        {-3, 20, 0, 9, -3}, {-4, -2, 0, 0, -6},
    };
    for (const Case& k : cases) {
        g_SystemData.m_nMinImpactPercent = k.P;
        g_SystemData.m_nMinImpactBase = k.C;
        cChara c;
        c.m_Def.m_cImpactResist = int8_t(k.r);
        EXPECT_EQ(c.ImpactStrength(int8_t(k.k)), k.result) << k.k << " " << k.r << " " << k.P << " " << k.C;
    }
}

// A walker's vertical speed 3.9 gives no vertical push. The target's opposing impact X is zeroed,
// its own vertical speed 5 is kept, and the strength 4 is reported through k.
TEST_F(PhysicsTest, ImpactsFromCharasAndShots) {
    Build({"."}, 1, 0.5);
    cChara a, t;
    a.m_Def.m_cImpact = 4;
    a.m_Def.m_cFly = 0;
    a.m_dSpeedX = 2;
    a.m_dSpeedY = 3.9;  // below 8s x g: a walker pushes sideways only
    t.m_dImpactX = -1;
    t.m_dSpeedY = 5;
    int32_t k = -1;
    t.ImpactFromChara(a, &k);
    EXPECT_EQ(k, 4);
    EXPECT_GT(t.m_dInertiaX, 0);
    EXPECT_EQ(t.m_dInertiaY, 0);
    EXPECT_EQ(t.m_dImpactX, 0);  // pointed against the new inertia
    EXPECT_EQ(t.m_dSpeedY, 5);
    EXPECT_EQ(t.m_bImpactHit, 1);
    // An attacker that does not move gives no inertia at all.
    a.m_dSpeedX = 0;
    a.m_dSpeedY = 0;
    cChara u;
    u.ImpactFromChara(a, &k);
    EXPECT_EQ(u.m_dInertiaX, 0);
    EXPECT_EQ(u.m_dInertiaY, 0);

    // A negative strength sends the push against the shot's direction 1. Without the flag only X
    // gets inertia.
    cShot s;
    s.m_EdShot.m_cImpact = -3;
    s.m_nDir = 1;
    s.m_dSpeedY = -9;
    cChara v;
    v.m_dSpeedY = -1;
    v.ImpactFromShot(s, &k);
    EXPECT_EQ(k, -3);
    EXPECT_LT(v.m_dInertiaX, 0);
    EXPECT_EQ(v.m_dInertiaY, 0);
    // With the flag the push follows the shot's speed -9 with the sign of -3, so the inertia
    // points down, and the target's speed against it is cleared.
    s.m_EdShot.m_cFlag76 = 1;  // along the shot's speed
    cChara w;
    w.m_dSpeedY = -1;
    w.ImpactFromShot(s, &k);
    EXPECT_GT(w.m_dInertiaY, 0);
    EXPECT_EQ(w.m_dSpeedY, 0);  // against the new inertia
}

TEST_F(PhysicsTest, GravityInertiaAndCarry) {
    // The map's second row is solid. The walker's bottom sits in the first row, so it is free to
    // fall.
    Build({"....", "####"}, 1, 0.5);
    cChara c = Walker(CellPx(0) - 1);
    c.ApplyGravityIfFree();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, 0.5);
    // Rising inertia stops gravity: the speed stays at 0.5 instead of growing to 1.0.
    c.m_dInertiaY = -1;
    c.ApplyGravityIfFree();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, 0.5);
    // Rising inertia renews its part of the speed each step.
    c.m_dSpeedY = 0;
    c.m_dPrevInertiaY = 0;
    c.m_dInertiaY = -3;
    c.ApplyInertia();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, -3);
    // At 1 step a frame the decay takes 1 off, and the speed becomes -2 rather than -3 - 2. The
    // old inertia is replaced, not added to.
    c.DecayInertiaY();
    c.ApplyInertia();
    EXPECT_DOUBLE_EQ(c.m_dSpeedY, -2);
    // Falling inertia stops on a solid foot block.
    c.m_pFootBlock = world.CellAt(10, 11);
    c.m_dInertiaY = 2;
    c.ApplyInertia();
    EXPECT_EQ(c.m_dInertiaY, 0);
    EXPECT_EQ(c.m_dPrevInertiaY, 0);
    EXPECT_EQ(c.IsOnGround(), 1);
    c.m_pFootBlock = world.CellAt(10, 10);
    EXPECT_EQ(c.IsOnGround(), 0);
    c.m_bRiding = 1;
    EXPECT_EQ(c.IsOnGround(), 1);
    c.m_dSpeedY = 4;
    // Releasing a carried character ends its ride, clears its vertical speed and marks it dropped.
    c.ReleaseCarry(1);
    EXPECT_EQ(c.m_bRiding, 0);
    EXPECT_EQ(c.m_dSpeedY, 0);
    EXPECT_EQ(c.m_bDropped, 1);
    // Decay crosses zero to 0.
    Build({"."}, 2);
    c.m_dInertiaX = 0.3;
    c.DecayInertiaX();
    EXPECT_EQ(c.m_dInertiaX, 0);
    c.m_dInertiaY = -0.4;
    c.m_dPrevInertiaY = 1;
    c.DecayInertiaY();
    EXPECT_EQ(c.m_dInertiaY, 0);
    EXPECT_EQ(c.m_dPrevInertiaY, 0);
}

// The cell is moved by the 10-cell margin and the base sprite offset. X gets an extra 0.5: (2 +
// 10) x 32 + 3 + 0.5 = 387.5, while Y is (4 + 10) x 32 + 5 = 453.
TEST_F(PhysicsTest, PlaceAtCellAddsTheMarginAndTheSpriteOffset) {
    cChara c;
    c.m_Sprite.m_nOfsX0 = 3;
    c.m_Sprite.m_nOfsY0 = 5;
    c.m_Def.m_cScale = 1;
    c.PlaceAtCell(2, 4, 0);
    EXPECT_DOUBLE_EQ(c.m_rcBox.left, 12 * 32 + 3 + 0.5);
    EXPECT_DOUBLE_EQ(c.m_rcBox.top, 14 * 32 + 5);
}

}  // namespace

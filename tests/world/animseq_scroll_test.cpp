/*
 * Tests cAnimSeq stepping through control frames (hold, jump, loop), its lock on frames, and how
 * it builds lists from frame tables. It also tests a scroll axis: range setting, clamping with the
 * at-limit flag, stride and shift from the map width, and auto-scroll speed.
 */
#include <gtest/gtest.h>

#include "world/animseq.h"
#include "world/scroll.h"
#include "world/world_fixture.h"

namespace {

// Each step list holds triples of pattern, duration and lock, and control frames put ANIM_HOLD,
// ANIM_LOOP, ANIM_JUMP or ANIM_END in the pattern slot.
cAnimSeq Seq(std::vector<cAnimSteps> anims) {
    cAnimSeq s;
    for (auto& a : anims) s.m_vecAnim.push_back(a);
    return s;
}

// After the 3-tick frame of pattern 5, the hold keeps returning 5 and leaves m_nFrame at 0.
TEST(AnimSeq, HoldKeepsThePreviousFrameForever) {
    cAnimSeq s = Seq({{{5, 3, 0}, {ANIM_HOLD, 0, 0}}});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Step(), 5) << i;
    EXPECT_EQ(s.m_nFrame, 0);
}

// Tick 1 shows 7. Tick 2 ends its 2-tick frame, and the jump moves to animation 4 on frame 0 with
// tick 0, showing 11. The lock on animation 4's frames does not stop the jump.
TEST(AnimSeq, JumpSwitchesAnimationForced) {
    cAnimSteps locked = {{9, 5, 1}, {ANIM_LOOP, 0, 1}};
    cAnimSeq s = Seq({{{7, 2, 0}, {ANIM_JUMP, 4, 0}}, locked, locked, locked, {{11, 3, 1}, {ANIM_LOOP, 0, 0}}});
    EXPECT_EQ(s.Step(), 7);
    EXPECT_EQ(s.Step(), 11);
    EXPECT_EQ(s.m_nAnim, 4);
    EXPECT_EQ(s.m_nFrame, 0);
    EXPECT_EQ(s.m_nTick, 0);
}

// The sequence 2, 2, 1 shows that Step advances before returning. The 1-tick frame 0 gives way at
// once, frame 1 shows for 2 ticks, then the loop returns to frame 0.
TEST(AnimSeq, LoopAndLocks) {
    cAnimSeq s = Seq({{{1, 1, 1}, {2, 2, 0}, {ANIM_LOOP, 0, 0}}, {{3, 1, 0}, {ANIM_LOOP, 0, 0}}});
    const int expect[] = {2, 2, 1, 2, 2, 1};
    for (int e : expect) EXPECT_EQ(s.Step(), e);
    // On the locked frame 0: refused without force, nothing changes.
    ASSERT_EQ(s.m_nFrame, 0);
    s.m_nTick = 0;
    // Frame 0 carries lock 1, so an unforced switch returns 0 and keeps animation 0.
    EXPECT_EQ(s.SetAnim(1, 0), 0);
    EXPECT_EQ(s.m_nAnim, 0);
    EXPECT_EQ(s.SetAnimIfNew(0, 0), 1);  // already running: not restarted
    EXPECT_EQ(s.SetAnim(1, 1), 1);
    EXPECT_EQ(s.GetPattern(), 3);
}

// An empty sequence returns pattern 0. The broken lists must not report: g_bAbort is checked to
// stay 0.
TEST(AnimSeq, EmptyAndBrokenAnimationsNeverTakeTheFatalPath) {
    g_bAbort = 0;
    cAnimSeq empty;
    EXPECT_EQ(empty.Step(), 0);
    EXPECT_EQ(empty.GetPattern(), 0);
    // A jump to a missing animation, a list without a control frame and a hold at the start:
    // the frame that was showing stays.
    cAnimSeq s = Seq({{{4, 1, 0}, {ANIM_JUMP, 9, 0}}, {{6, 1, 0}}, {{ANIM_HOLD, 0, 0}}});
    EXPECT_EQ(s.Step(), 4);
    EXPECT_EQ(s.Step(), 4);
    s.SetAnim(1, 1);
    EXPECT_EQ(s.Step(), 6);
    EXPECT_EQ(s.Step(), 6);
    s.SetAnim(2, 1);
    EXPECT_EQ(s.Step(), ANIM_HOLD);
    EXPECT_EQ(s.m_nFrame, 0);
    EXPECT_EQ(g_bAbort, 0);
}

// Each list is copied up to and including its first control frame, so a0 keeps 3 entries and drops
// {99, 1, 0}. A null entry ends the table, and m_nAnim goes back to 0.
TEST(AnimSeq, BuildStopsEachListAtItsFirstControlFrame) {
    static const cAnimFrame a0[] = {{0, 6, 0}, {1, 6, 0}, {ANIM_LOOP, 0, 0}, {99, 1, 0}};
    static const cAnimFrame a1[] = {{ANIM_END, 0, 0}};
    static const cAnimFrame* const table[] = {a0, a1, nullptr};
    cAnimSeq s;
    s.m_nAnim = 3;
    s.Build(table);
    ASSERT_EQ(s.m_vecAnim.Size(), 2);
    EXPECT_EQ(s.m_vecAnim[0].Size(), 3);
    EXPECT_EQ(s.m_vecAnim[1].Size(), 1);
    EXPECT_EQ(s.m_nAnim, 0);
    // A null table leaves the built lists as they were.
    s.Build(nullptr);
    EXPECT_EQ(s.m_vecAnim.Size(), 2);
}

class ScrollTest : public WorldFixture {};

// On a 40-cell-wide map, a range whose end would fall before its start is pinned to one point (min
// = max = 416).
TEST_F(ScrollTest, SetRangeNeverEndsBeforeItStarts) {
    cScrollAxis& ax = world.m_ScrollX;
    Build(std::vector<std::string>(5, std::string(40, '.')));
    ax.SetRange(3, 1, 1, 1);
    EXPECT_EQ(ax.m_nMin, 416);
    EXPECT_EQ(ax.m_nMax, 416);
    ax.SetRange(3, 1, 0, 0);
    EXPECT_EQ(ax.m_nMin, 320);
    // 1600 is 50 cells of 32 pixels.
    EXPECT_EQ(ax.m_nMax, (40 + 10) * 32);
    // Narrower than the view: the view sits at min.
    ax.SetRange(0, 9, 1, 1);
    ax.m_dPos = 500;
    ax.Clamp();
    EXPECT_EQ(ax.m_dPos, 320);
    EXPECT_EQ(ax.m_bAtLimit, 1);
    ax.SetRange(0, 0, 0, 0);
    ax.m_dPos = 320;
    ax.Clamp();
    EXPECT_EQ(ax.m_bAtLimit, 1);  // exactly at min counts
    ax.m_dPos = 321;
    ax.Clamp();
    EXPECT_EQ(ax.m_bAtLimit, 0);
}

// The X stride is the smallest power of two above 40 + 19 = 59, which is 64 with shift 6. The cell
// table holds X stride times Y stride entries: 64 * 23.
TEST_F(ScrollTest, SetupStrideAutoSpeed) {
    g_Stage.m_bAutoScrollX = 1;
    g_Stage.m_nAutoScrollX = 5;
    Build(std::vector<std::string>(3, std::string(40, '.')), 2);
    EXPECT_DOUBLE_EQ(world.m_ScrollX.m_dAutoSpeed, 0.25);
    EXPECT_EQ(world.m_ScrollX.m_nStride, 64);  // 2^k > 40 + 19
    EXPECT_EQ(world.m_ScrollX.m_nShift, 6);
    EXPECT_EQ(world.m_ScrollY.m_nStride, 23);
    EXPECT_EQ(world.m_ScrollY.m_nMapMax, 13 * 32);
    EXPECT_EQ(world.m_ScrollX.m_nWorld, 40 * 32 + 640);
    EXPECT_EQ(world.m_vecMapCell.Size(), 64 * 23);
    world.m_ScrollX.m_dPos = 400;
    // Advance adds the auto speed to the position: 400 + 0.25.
    world.m_ScrollX.Advance();
    EXPECT_DOUBLE_EQ(world.m_ScrollX.m_dPos, 400.25);
    // A first argument of 0 turns auto-scroll off and zeroes the speed, though 5 is passed.
    world.m_ScrollX.SetAutoScroll(0, 5);
    EXPECT_EQ(world.m_ScrollX.m_dAutoSpeed, 0);
    EXPECT_EQ(world.m_ScrollX.m_bAuto, 0);
}

}  // namespace

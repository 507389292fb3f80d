/*
 * Checks how cObj keeps its box inside the map, the scroll range and the world, and the result
 * codes it returns for each case. It also covers the speed limit, deceleration, fly modes, impact
 * inertia, screen rectangles, area, stage and view tests, cell hits, range overlap, scaling and a
 * few free helpers. Box gives each test an object with only its size and top-left set. ClampX and
 * ClampY then fill in right, bottom and the cell indexes from those. Several tests switch
 * g_SystemData or world fields before the call they check.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "world/chara.h"
#include "world/obj.h"
#include "world/world_fixture.h"
#include "gamedata/systemdata.h"

namespace {

// Each test starts on an empty 20 x 10 map, so the map sits 10 cells (320 pixels) in from the
// world's top-left.
class ObjTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // 20 x 10 cells: map x 320..960, y 320..640; world 1280 x 960.
        Build(std::vector<std::string>(10, std::string(20, '.')));
    }
    // Sets both the current and the base (0) sizes, so scaling code sees an unscaled box. Right,
    // bottom and the cell indexes stay unset until a Clamp call or the test fills them.
    cObj Box(double left, double top, int w, int h) {
        cObj o;
        o.m_nBoxW = o.m_nBoxW0 = w;
        o.m_nBoxH = o.m_nBoxH0 = h;
        o.m_rcBox.left = left;
        o.m_rcBox.top = top;
        return o;
    }
};

// Codes as the table shows them: 0 inside, 1 above the scroll range, 2 above the map, 3 stopped at
// the world top, 4 below the scroll range, 5 below the map, 6 stopped at the world bottom. Mode 2
// only reports, except at the world edges. Mode 1 pushes into the map (630 becomes 640 - 32 =
// 608). Mode 0 pushes into the scroll range (500 becomes 512 - 32 = 480). Mode 7 leaves the box
// alone.
TEST_F(ObjTest, ClampYTableIncludingObjectsAsTallAsTheMargin) {
    world.m_ScrollY.SetRange(2, 5, 1, 1);  // scroll range 384..512
    struct Case {
        int mode;
        double top;
        int h;
        double newTop;
        int code;
    } cases[] = {
        {2, -5, 320, -5, 0},    // 320 tall: never stopped at the world top
        {2, -5, 319, 0, 3},
        {2, 700, 320, 700, 0},  // bottom 1019 past the world's 960, left there
        {2, 950, 32, 928, 6},
        {2, 100, 32, 100, 2},   // above the map
        {2, 620, 32, 620, 5},   // below the map
        {2, 350, 32, 350, 1},   // above the scroll range
        {2, 500, 32, 500, 4},   // below it
        {2, 400, 32, 400, 0},
        {1, 100, 32, 320, 0},
        {1, 630, 32, 608, 0},
        {1, 350, 32, 350, 1},
        {1, 500, 32, 500, 4},
        {0, 100, 32, 384, 0},
        {0, 500, 32, 480, 0},
        {7, 100, 32, 100, 0},
    };
    // Worked case {2, 950, 32}: the bottom would be 981, past the world's last row 959, so top
    // becomes 960 - 32 = 928 with code 6.
    for (const Case& c : cases) {
        cObj o = Box(400, c.top, 32, c.h);
        EXPECT_EQ(o.ClampY(c.mode), c.code) << "mode " << c.mode << " top " << c.top << " h " << c.h;
        EXPECT_DOUBLE_EQ(o.m_rcBox.top, c.newTop) << "mode " << c.mode << " top " << c.top;
        EXPECT_DOUBLE_EQ(o.m_rcBox.bottom, c.newTop + c.h - 1);
        // The cell row is the whole top shifted by 5. For top -5 that gives -1 through the
        // arithmetic shift; for 320 it gives 10.
        EXPECT_EQ(o.m_nCellT, int(c.newTop) >> 5);
    }
}

// Unlike Y, both sides share one code: left of the map and right of it (950 + 31 = 981 > 959) are
// both 2. Scroll overflow on either side is 1. At the world edges the box is stopped at 0 or 1280
// - 32 = 1248 with code 3.
TEST_F(ObjTest, ClampXTable) {
    world.m_ScrollX.SetRange(2, 5, 1, 1);  // 384..512
    struct Case {
        int mode;
        double left, newLeft;
        int code;
    } cases[] = {
        {2, -3, 0, 3}, {2, 1270, 1248, 3}, {2, 100, 100, 2}, {2, 950, 950, 2}, {2, 350, 350, 1},
        {2, 500, 500, 1}, {2, 400, 400, 0}, {1, 100, 320, 0}, {1, 950, 928, 0}, {1, 350, 350, 1},
        {0, 100, 384, 0}, {0, 500, 480, 0},
    };
    for (const Case& c : cases) {
        cObj o = Box(c.left, 400, 32, 32);
        EXPECT_EQ(o.ClampX(c.mode), c.code) << "mode " << c.mode << " left " << c.left;
        EXPECT_DOUBLE_EQ(o.m_rcBox.left, c.newLeft) << "mode " << c.mode << " left " << c.left;
        EXPECT_DOUBLE_EQ(o.m_rcBox.right, c.newLeft + 31);
        // The right cell comes from the inclusive right edge: for left 320, (320 + 31) >> 5 = 10.
        EXPECT_EQ(o.m_nCellR, int(c.newLeft + 31) >> 5);
    }
}

// A speed equal to the limit is kept and moves the box by the full 6. Any speed past it, either
// sign, is cut to plus or minus 6 before the move, so -7 takes top from 400 to 394.
TEST_F(ObjTest, SpeedLimitKeepsTheLimitAndCutsAbove) {
    ASSERT_DOUBLE_EQ(g_Stage.m_dSpeedMaxStep, 6.0);
    cObj o = Box(500, 400, 32, 32);
    o.m_dSpeedX = 6.0;
    o.StepX(2);
    EXPECT_DOUBLE_EQ(o.m_dSpeedX, 6.0);
    EXPECT_DOUBLE_EQ(o.m_rcBox.left, 506.0);
    o.m_dSpeedX = 6.001;
    o.StepX(2);
    EXPECT_DOUBLE_EQ(o.m_dSpeedX, 6.0);
    o.m_dSpeedY = -7;
    o.StepY(2);
    EXPECT_DOUBLE_EQ(o.m_dSpeedY, -6.0);
    EXPECT_DOUBLE_EQ(o.m_rcBox.top, 394.0);
}

// With a second argument of 0 nothing changes. With 1 the speed moves toward zero by m_dDecel but
// never past it, so 0.3 and -0.3 both end at 0 and 2 ends at 1.5.
TEST_F(ObjTest, DecelerateStopsAtZero) {
    cObj o;
    o.m_dDecel = 0.5;
    double v = 0.3;
    o.Decelerate(v, 0);
    EXPECT_DOUBLE_EQ(v, 0.3);
    o.Decelerate(v, 1);
    EXPECT_DOUBLE_EQ(v, 0.0);
    v = -0.3;
    o.Decelerate(v, 1);
    EXPECT_DOUBLE_EQ(v, 0.0);
    v = 2;
    o.Decelerate(v, 1);
    EXPECT_DOUBLE_EQ(v, 1.5);
}

// Modes 0 to 3 set the (fly, hit mode) pairs (0,1), (1,0), (1,1), (1,2). Out-of-range modes such
// as 4 and -1 leave the last pair as it was.
TEST_F(ObjTest, SetFlyModeLeavesUnknownModes) {
    cObj o;
    const int fly[] = {0, 1, 1, 1}, hit[] = {1, 0, 1, 2};
    for (int m = 0; m < 4; ++m) {
        o.SetFlyMode(m);
        EXPECT_EQ(o.m_nFly, fly[m]);
        EXPECT_EQ(o.m_cMapHitMode, hit[m]);
    }
    o.SetFlyMode(4);
    o.SetFlyMode(-1);
    EXPECT_EQ(o.m_nFly, 1);
    EXPECT_EQ(o.m_cMapHitMode, 2);
}

// Strength 0 leaves both inertias and the previous inertia untouched. Strength 5 with both
// direction arguments 0 zeroes all three.
TEST_F(ObjTest, InertiaForImpactEdges) {
    double ix = 7, iy = 8, prev = 3;
    cObj::InertiaForImpact(ix, iy, 0, 1, 0, &prev);
    EXPECT_EQ(ix, 7);
    EXPECT_EQ(iy, 8);
    EXPECT_EQ(prev, 3);
    cObj::InertiaForImpact(ix, iy, 5, 0, 0, &prev);
    EXPECT_EQ(ix, 0);
    EXPECT_EQ(iy, 0);
    EXPECT_EQ(prev, 0);
    // With this flag set the previous inertia survives the impact. A negative strength sends the
    // inertia against the given direction (3, -1), giving a negative X and a positive Y.
    g_SystemData.m_bKeepPrevInertia = 1;
    prev = 3;
    cObj::InertiaForImpact(ix, iy, -5, 3, -1, &prev);
    EXPECT_EQ(prev, 3);
    EXPECT_LT(ix, 0);
    EXPECT_GT(iy, 0);
}

// The inertia speed then shrinks by 1/s per step: one unit of strength is about 16 pixels.
TEST_F(ObjTest, ImpactStrengthMovesAbout16PixelsPerUnit) {
    // L is the step count passed to Build; the same distance is expected for 1, 2 and 5. The 10000
    // cap ends the loop if the decay never reaches zero.
    for (int L : {1, 2, 5}) {
        Build({"...."}, L);
        for (int k : {1, 3, 7, 20}) {
            cChara c;
            double iy = 0;
            // A null previous-inertia pointer is accepted.
            cObj::InertiaForImpact(c.m_dInertiaX, iy, int8_t(k), 1, 0, nullptr);
            double moved = 0;
            for (int i = 0; i < 10000 && c.m_dInertiaX != 0; ++i) {
                moved += c.m_dInertiaX;
                c.DecayInertiaX();
            }
            EXPECT_NEAR(moved, 16.0 * k, 1.0) << "s " << L << " k " << k;
        }
    }
}

// The screen position is the truncated box position minus the scroll minus the sprite offset. For
// left: 500.5 - 320.25 - 4 = 176.25, kept as 176. For top: 400.5 - 330.25 - 6 = 64.25, kept as 64.
// Right is left + width - 1.
TEST_F(ObjTest, ScreenRectFlyerOnePixelLowerDuringVerticalAutoScroll) {
    cObj o = Box(500.5, 400.5, 32, 32);
    o.m_Sprite.m_nOfsX = 4;
    o.m_Sprite.m_nOfsY = 6;
    o.m_Sprite.m_nW = o.m_Sprite.m_nH = 40;
    o.m_nFly = 1;
    world.m_ScrollX.m_dPos = 320.25;
    world.m_ScrollY.m_dPos = 330.25;
    o.UpdateScreenRect();
    EXPECT_EQ(o.m_Sprite.left, 500 - 320 - 4);
    EXPECT_EQ(o.m_Sprite.top, 400 - 330 - 6);
    EXPECT_EQ(o.m_Sprite.right, o.m_Sprite.left + 39);
    const int still = o.m_Sprite.top;
    // A vertical auto-scroll that is not at its limit draws a flyer one pixel lower. A walker
    // stays at int(64.5) = 64.
    world.m_ScrollY.m_dAutoSpeed = 0.5;
    world.m_ScrollY.m_bAtLimit = 0;
    o.UpdateScreenRect();
    EXPECT_EQ(o.m_Sprite.top, still + 1);
    o.m_nFly = 0;  // a walker ignores the auto-scroll
    o.UpdateScreenRect();
    EXPECT_EQ(o.m_Sprite.top, int(400.5 - 6 - 330));
}

// Being on screen overrides the area test. The same box wholly at -50..-19 counts as outside only
// when m_bOnScreen is 0.
TEST_F(ObjTest, OutsideAreaNeverForAnObjectOnScreen) {
    cStageOpt area;
    area.Set(1, 1, 1, 1, 0, 0, 0, 0);
    cObj o = Box(-50, -50, 32, 32);
    o.m_rcBox.right = -19;
    o.m_rcBox.bottom = -19;
    o.m_bOnScreen = 1;
    EXPECT_EQ(o.IsOutsideArea(area), 0);
    o.m_bOnScreen = 0;
    EXPECT_EQ(o.IsOutsideArea(area), 1);
}

// Mode 3 leaves the box where it is, but the Clamp calls still fill the cell indexes that the hit
// queries read. The wall is cell (0, 0) of the map.
TEST_F(ObjTest, CornerCellsOffTheMapArePassable) {
    Build({"#.", ".."});
    cObj o = Box(CellPx(0), CellPx(0), 32, 32);
    o.ClampX(3);
    o.ClampY(3);
    EXPECT_EQ(o.HitsSolidCell(), 1);
    EXPECT_EQ(o.CornerCellsBlocked(), 1);
    // Indexes far off the map, past its right side and above its top, read as passable and do not
    // raise g_bAbort.
    o.m_nCellL = o.m_nCellR = 5000;
    o.m_nCellT = o.m_nCellB = -7;
    EXPECT_EQ(o.HitsSolidCell(), 0);
    EXPECT_EQ(o.CornerCellsBlocked(), 0);
    EXPECT_EQ(g_bAbort, 0);
}

// Position 100, size 20: with f and b both 0 the ends sit at the centre 110, unless mirror is set,
// which gives the full span 100..120. A nonzero f puts the start at 100 - f (7 gives 93). A
// nonzero b puts the end at 120 + b (5 gives 125).
TEST_F(ObjTest, RangeEnds) {
    struct Case {
        int f, b, mirror, start, end;
    } cases[] = {
        {0, 5, 1, 110, 125}, {0, 0, 1, 100, 120}, {7, 0, 0, 93, 110}, {7, 5, 1, 93, 125},
        {0, 0, 0, 110, 110}, {0, 5, 0, 110, 125},
    };
    for (const Case& c : cases) {
        int s = 0, e = 0;
        CalcRangeEnds(100, 20, c.f, c.b, c.mirror, s, e);
        EXPECT_EQ(s, c.start) << c.f << " " << c.b << " " << c.mirror;
        EXPECT_EQ(e, c.end) << c.f << " " << c.b << " " << c.mirror;
    }
}

// The character's box spans rows 400..431, and the range's start and end are both 110. Upper 200
// with lower 50 overlaps unless extra is 70. Upper 150 overlaps only when standing, with sprite
// height 40 and the plain test off. Upper 100 never overlaps.
TEST_F(ObjTest, RangeOverlapStandingRule) {
    cObj c = Box(400, 400, 32, 32);
    c.m_rcBox.bottom = 431;
    c.m_Sprite.m_nH = 40;
    struct Case {
        int upper, lower, extra, standing, spriteH, plain, result;
    } cases[] = {
        {200, 50, 0, 0, 40, 0, 1},  {200, 50, 70, 0, 40, 0, 0}, {150, 50, 0, 0, 40, 0, 0},
        {150, 50, 0, 1, 40, 0, 1},  {150, 50, 0, 1, 100, 0, 0}, {150, 50, 0, 1, 40, 1, 0},
        {100, 50, 0, 1, 40, 0, 0},
    };
    for (const Case& k : cases) {
        // The flag and the sprite height are set again in every case, so earlier cases do not
        // carry over.
        g_SystemData.m_bPlainRangeTest = k.plain;
        c.m_Sprite.m_nH = k.spriteH;
        cRangeTest r;
        r.m_nPos = 100;
        r.m_nSize = 20;  // start = end = 110
        r.m_nUpper = k.upper;
        r.m_nLower = k.lower;
        r.m_nExtra = k.extra;
        r.m_bStanding = k.standing;
        r.m_pChara = &c;
        EXPECT_EQ(c.TestRangeOverlap(r), k.result) << k.upper << " " << k.lower << " " << k.standing << " " << k.spriteH;
    }
}

// With the anchor flag 0, scale 3 triples the base box 20 x 30 to 60 x 90, the sprite offset Y 6
// to 18 and the sprite width 32 to 96.
TEST_F(ObjTest, SetScaleKeepsTheCentreAndEqualScalesChangeNothing) {
    g_SystemData.m_bScaleAnchorFixed = 0;
    cChara c;
    c.Init(5, 1, 0, 3, 0, nullptr, 0, 4, 6, 20, 30, 32, 40, 1, 0, 2);
    // Init leaves life at INT32_MAX and takes the base box width and the copy number from its
    // arguments.
    EXPECT_EQ(c.m_nLife, 2147483647);
    EXPECT_EQ(c.m_nBoxW0, 20);
    EXPECT_EQ(c.m_sCopyNo, 2);
    c.m_rcBox.left = 500;
    c.m_rcBox.top = 500;
    c.m_ContactBox.m_nW0 = 8;
    c.SetScale(1, 1, 0);
    EXPECT_EQ(c.m_nBoxW, 20);
    c.SetScale(3, 1, 0);
    EXPECT_EQ(c.m_nBoxW, 60);
    EXPECT_EQ(c.m_nBoxH, 90);
    EXPECT_EQ(c.m_Sprite.m_nOfsY, 18);
    EXPECT_EQ(c.m_Sprite.m_nW, 96);
    EXPECT_DOUBLE_EQ(c.m_rcBox.left, 480);  // centre X kept: 2 x (20 >> 1)
    EXPECT_DOUBLE_EQ(c.m_rcBox.right, 539);
    EXPECT_DOUBLE_EQ(c.m_rcBox.top, 440);   // foot line kept: 2 x 30
}

// A box at 320, 320 lies inside the stage. Moving its left edge to 319 fails test 0, while test 1
// still passes.
TEST_F(ObjTest, StageAndViewTests) {
    cObj o = Box(320, 320, 32, 32);
    o.ClampX(2);
    o.ClampY(2);
    EXPECT_EQ(o.IsInsideStage(0), 1);
    o.m_rcBox.left = 319;
    EXPECT_EQ(o.IsInsideStage(0), 0);
    EXPECT_EQ(o.IsInsideStage(1), 1);
    // The box's right edge is 351, so a scroll position of 352 puts it off screen and 351 keeps it
    // on.
    world.m_ScrollX.m_dPos = 352;
    EXPECT_EQ(o.IsOnScreen(), 0);  // right 351 < 352
    EXPECT_EQ(o.IsInViewAxes(1, 0), 1);
    world.m_ScrollX.m_dPos = 351;
    EXPECT_EQ(o.IsOnScreen(), 1);
    // The edge variant: trunc per part while the axis auto-scrolls, else as a whole.
    o.m_rcBox.left = 500.2;
    world.m_ScrollX.m_dPos = 100.5;
    o.m_Sprite.m_nOfsX = 2;
    o.UpdateScreenRectForEdges();
    // Outside auto-scroll the whole value is truncated: 500.2 - 100.5 - 2 = 397.7, kept as 397.
    // While the axis auto-scrolls, each part is truncated first: 500 - 100 - 2 = 398.
    EXPECT_EQ(o.m_Sprite.left, 397);
    world.m_ScrollX.m_bAuto = 1;
    o.UpdateScreenRectForEdges();
    EXPECT_EQ(o.m_Sprite.left, 500 - 100 - 2);
}

// With 2 steps a frame, the angle 710 plus the speed 20 wraps at 720 to give 10. The cosine is
// taken at 710 / 2 = 355 degrees and scaled by 10 / 2.
TEST_F(ObjTest, WaveAngleWrapsAtFullTurnTimesS) {
    Build({"."}, 2);
    double angle = 710;
    const double v = WaveCos(10, 1, angle, 20, 0);
    EXPECT_DOUBLE_EQ(v, 0.017453292519943295 * std::cos(0.017453292519943295 * 355) * 10 / 2);
    EXPECT_DOUBLE_EQ(angle, 10);
    EXPECT_DOUBLE_EQ(SpeedPerFrame(30), 30 / 2.0 * 0.016666666666666666);
}

// Without alternative sheets an index is returned as is. With them, 5 maps to 23, while a sheet
// listed with an image (3) and a call with a second argument of 1 keep their index.
TEST_F(ObjTest, RemapSheetIndexUnderTheAlternativeSheets) {
    media.sheetsWithImage = {3};
    EXPECT_EQ(RemapSheetIndex(5, 0), 5);
    media.altSheets = true;
    EXPECT_EQ(RemapSheetIndex(5, 0), 23);
    EXPECT_EQ(RemapSheetIndex(3, 0), 3);
    EXPECT_EQ(RemapSheetIndex(5, 1), 5);
}

}  // namespace

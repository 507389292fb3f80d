#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <utility>

#include "core/format.h"
#include "core/services.h"
#include "gamedata/database.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palette.h"
#include "world/actors.h"
#include "world/course.h"
#include "world/fire.h"
#include "world/shot.h"
#include "world/units.h"
#include "world/world_fixture.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Media with numbered shot and sword surfaces.
struct ShotMedia : testutil::RecordingMedia {
    DDSURFACEDATA* Surface(int n) override { return Token(200 + n); }
    DDSURFACEDATA* SwordSurface(int n) override { return Token(300 + n); }
};

class ShotTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SetMedia(&shotMedia);
        Build(std::vector<std::string>(20, std::string(40, '.')));
        world.m_ScrollX.m_dPos = 320;
        world.m_ScrollY.m_dPos = 320;
        g_Stage.m_nShotPlayerW = g_Stage.m_nShotPlayerH = 8;
        g_Stage.m_nShotEnemyW = g_Stage.m_nShotEnemyH = 12;
        g_vecHero.reserve(1);
        g_vecHero.emplace_back();
        hero().Reset(nullptr, 0, 0, 0);
        hero().m_nId = 1;
        hero().m_bActive = 1;
        Place(hero(), 800, 480);
        owner.Reset(nullptr, 0, 0, 0);
        owner.m_nId = 7;
        owner.m_nFaction = 1;
        owner.m_vecTarget[0] = &hero();
        Place(owner, 480, 480);
    }
    void TearDown() override {
        // The owner's target was set by hand, without a back-link for the hero to undo.
        owner.m_vecTarget.assign(TARGET_SLOTS, nullptr);
        world.ClearObjects();
        SetMedia(&media);
        WorldFixture::TearDown();
    }
    static cHero& hero() { return g_vecHero.At(0); }
    // A 32 x 32 sprite with its top-left at a stage pixel.
    static void Place(cChara& c, int32_t x, int32_t y, int32_t w = 32, int32_t h = 32) {
        c.m_nBoxW = c.m_nBoxW0 = c.m_Sprite.m_nW = c.m_Sprite.m_nW0 = w;
        c.m_nBoxH = c.m_nBoxH0 = c.m_Sprite.m_nH = c.m_Sprite.m_nH0 = h;
        c.m_rcBox = {double(x), double(y), double(x + w - 1), double(y + h - 1)};
        c.UpdateScreenRect();
    }
    static cEdShot Rec(int32_t pattern, int32_t count, int32_t q, int32_t speed) {
        cEdShot r;
        r.m_cPattern = uint8_t(pattern);
        r.m_cCount = uint8_t(count);
        r.m_sPatternParam[0] = int16_t(q);
        r.m_sSpeed = int16_t(speed);
        return r;
    }
    // One shot on the wave course: 2 half blocks high, 10 degrees a frame.
    static cEdShot WaveRec() {
        cEdShot r = Rec(0, 1, 0, 40);
        r.m_cCourse = 8;
        r.m_sCourseParam[0] = 2;
        r.m_sCourseParam[1] = 10;
        return r;
    }
    std::vector<cShot*> Fire(const cEdShot& r) {
        world.m_listShot.clear();
        for (auto& g : world.m_vecShotGroup) g.clear();
        FireShot(world.m_listShot, owner, r);
        std::vector<cShot*> v;
        for (cShot& s : world.m_listShot) v.push_back(&s);
        return v;
    }
    // One logic step of a shot as the stage frame runs it; 1 when the shot ends.
    static int32_t Step(cShot& s) {
        if (s.UpdateCourse()) return 1;
        s.ApplyGravity();
        s.MoveY();
        s.MoveX();
        return 0;
    }
    static double Angle(const cShot& s) {  // degrees of the course speed, 0 left, 90 up
        double a = std::atan2(-s.m_dCourseY, -s.m_dCourseX) * 180 / PI;
        return a < -1e-9 ? a + 360 : a;
    }

    ShotMedia shotMedia;
    cChara owner;
};

TEST_F(ShotTest, FlightDistanceEndsOrStops) {
    for (int keep : {0, 1}) {
        cEdShot r = Rec(0, 1, 0, 60);
        r.m_bDistance = 1;
        r.m_sDistance = 4;
        r.m_bKeepFlying = uint8_t(keep);
        owner.m_nDir = 1;
        auto v = Fire(r);
        ASSERT_EQ(v.size(), 1u);
        cShot& s = *v[0];
        const double x0 = s.m_rcBox.left;
        int32_t steps = 0;
        while (steps < 20 && !Step(s)) ++steps;
        if (keep) {
            EXPECT_EQ(steps, 20);
            EXPECT_DOUBLE_EQ(s.m_rcBox.left - x0, 48) << "stops where the distance ends";
            EXPECT_EQ(s.m_EdShot.m_cCourse, 0);
        } else {
            EXPECT_EQ(steps, 8);
            EXPECT_DOUBLE_EQ(s.m_rcBox.left - x0, 48);
        }
    }
}

TEST_F(ShotTest, ScrollSyncedShotKeepsItsScreenPosition) {
    world.m_ScrollX.m_dAutoSpeed = 2;
    world.m_ScrollX.m_nMax = 100000;
    cEdShot r = Rec(0, 1, 0, 0);
    r.m_cFlag74 = 1;
    cShot& s = *Fire(r)[0];
    const double d0 = s.m_rcBox.left - world.m_ScrollX.m_dPos;
    for (int i = 0; i < 10; ++i) {
        world.m_ScrollX.Advance();
        Step(s);
    }
    EXPECT_GT(world.m_ScrollX.m_dPos, 320);
    EXPECT_DOUBLE_EQ(s.m_rcBox.left - world.m_ScrollX.m_dPos, d0);
}

TEST_F(ShotTest, ShortDistanceIsFlownWithinOneFrame) {
    Build(std::vector<std::string>(20, std::string(40, '.')), 4);  // 4 steps a frame
    world.m_ScrollX.m_dPos = world.m_ScrollY.m_dPos = 320;
    Place(owner, 480, 480);
    cEdShot r = Rec(0, 1, 0, 200);  // 20 pixels a frame, 5 a step
    r.m_bDistance = 1;
    r.m_sDistance = 2;  // 32 - 16 = 16 pixels: 3 steps, below one frame
    owner.m_nDir = 1;
    cShot& s = *Fire(r)[0];
    EXPECT_EQ(s.m_nTravel, 4);
    EXPECT_DOUBLE_EQ(s.m_dCourseX, 4.0);  // 16 pixels over the frame's 4 steps
}

TEST_F(ShotTest, WideShotSamplesInsideItsBoxAndClampsOffTheMap) {
    Build({"....", ".#..", "....", "...."});
    cShot s;
    s.m_nBoxW = s.m_nBoxH = 64;
    // The wall cell lies under the middle of the box only; no corner touches it.
    s.m_rcBox = {CellPx(1) - 16, CellPx(1) - 16, CellPx(1) + 47, CellPx(1) + 47};
    s.CheckStageEdgeX();
    s.ClampY(2);
    EXPECT_EQ(s.HitsSolidCell(), 0);
    EXPECT_EQ(s.HitMap(), 1);
    s.m_EdShot.m_bPassBlocks = 1;
    EXPECT_EQ(s.HitMap(), 0);
    // Off the map's left and top edges the samples are taken on the edge cells.
    cShot off;
    off.m_nBoxW = off.m_nBoxH = 64;
    off.m_rcBox = {-48, -48, 15, 15};
    EXPECT_EQ(off.HitMap(), 0);
    world.CellAt(0, 0)->m_Block.m_cHitMode = 1;
    EXPECT_EQ(off.HitMap(), 1);
}

TEST_F(ShotTest, InitTakesSizeGroupAndHitBoxFromRecordAndOwner) {
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_cScale = 2;
    r.m_bOwnerGroup = 0;
    r.m_cGroup = 200;  // kept to the eight groups
    owner.m_nDir = 0;
    cShot& s = *Fire(r)[0];
    EXPECT_EQ(s.m_nGroup, 7);
    EXPECT_EQ(s.m_nBoxW, 32);
    EXPECT_EQ(s.m_HitBox.m_nW, 24);  // computer side: 12, scaled
    EXPECT_EQ(s.m_HitBox.m_nOfsX, 4);
    EXPECT_EQ(s.m_nDir, 0);
    EXPECT_EQ(world.m_vecShotGroup[7].size(), 1u);
    r.m_bOwnerGroup = 1;
    owner.m_Def.m_cLayer = 3;
    cShot& t = *Fire(r)[0];
    EXPECT_EQ(t.m_nGroup, 3);
    EXPECT_EQ(t.m_EdShot.m_cGroup, 3);
}

// The attack box is inclusive and starts at the whole pixel of the box's edge.
TEST_F(ShotTest, AttackBoxSpansWholePixels) {
    cShot s;
    s.m_HitBox.m_nW = s.m_HitBox.m_nH = 32;
    s.m_rcBox.left = 10.7;
    s.m_rcBox.top = 20.2;
    s.UpdateHitBoxesX();
    s.UpdateHitBoxesY();
    EXPECT_EQ(s.m_HitBox.m_rc.left, 10);
    EXPECT_EQ(s.m_HitBox.m_rc.right, 41);
    EXPECT_EQ(s.m_HitBox.m_rc.top, 20);
    EXPECT_EQ(s.m_HitBox.m_rc.bottom, 51);
}

TEST_F(ShotTest, SwordPlacements) {
    cSwordType type;
    type.m_vFrame.clear();
    cSwordFrame f;
    f.m_nWidth = 24, f.m_nHeight = 8, f.m_nOfsX = 4, f.m_nOfsY = 2, f.m_bMirrorX = 1, f.m_bMirrorY = 0;
    f.m_nDuration = 1;
    type.m_vFrame.push_back(f);
    g_Database.m_vSwordType.assign(3, cSwordType());
    g_Database.m_vSwordType[1] = type;
    g_Database.m_vSwordType[2].m_vFrame.clear();
    // Hero at 800, 480 (32 x 32): centre 816, 496.
    struct Case {
        int32_t place, dir, x, y, facing;
    } cases[] = {
        {0, 1, 832 - 4, 496 - 4 + 2, 1},  // in front, facing right: x offset mirrored
        {0, 0, 800 - 24 + 4, 494, 0},
        {1, 1, 800 - 24 - 4, 494, 0},     // behind: the swing faces back
        {1, 0, 832 + 4, 494, 1},
        {2, 0, 816 - 12 + 4, 480 - 8 + 2, 0},
        {3, 0, 816 - 12 + 4, 512 + 2, 0},
    };
    for (const Case& c : cases) {
        g_Database.m_vSwordType[1].m_vFrame[0].m_nPlace = c.place;
        hero().m_nDir = c.dir;
        cEdShot r;
        r.m_cCourse = 1;
        cFireState fs;
        cShot s;
        s.InitFromDef(5, hero(), CMD_SWORD, r, fs);
        EXPECT_EQ(s.m_bShot, 0);
        EXPECT_EQ(s.m_nBoxW, 24);
        EXPECT_EQ(s.SwordStep(), 0);
        EXPECT_EQ(s.m_rcBox.left, c.x) << c.place << " " << c.dir;
        EXPECT_EQ(s.m_rcBox.top, c.y) << c.place << " " << c.dir;
        EXPECT_EQ(s.m_nDir, c.facing);
        shotMedia.blits.clear();
        s.UpdateScreenRect();
        s.Draw(nullptr, 0);
        ASSERT_EQ(shotMedia.blits.size(), 1u);
        EXPECT_EQ(testutil::RecordingMedia::TokenOf(shotMedia.blits[0].src), 300 + 4 + c.facing);
        EXPECT_EQ(shotMedia.blits[0].w, 24);
        // A frame of one unit shows for 6 steps; the next ends the swing.
        int32_t n = 1;
        while (!s.UpdateCourse()) ++n;
        EXPECT_EQ(n, 6);
    }
    // A type without frames, or one that does not exist, swings nothing.
    for (int type2 : {2, 9}) {
        cEdShot r;
        r.m_cCourse = uint8_t(type2);
        cShot s;
        s.InitFromDef(5, hero(), CMD_SWORD, r, cFireState());
        EXPECT_EQ(s.UpdateCourse(), 1);
    }
    // The owner gone: the swing ends.
    cEdShot r;
    r.m_cCourse = 1;
    cShot s;
    s.InitFromDef(5, owner, CMD_SWORD, r, cFireState());
    EXPECT_EQ(s.UpdateCourse(), 1);
}

TEST_F(ShotTest, AimOnceTurnsAfterItsDistance) {
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_bAngleMirror = 0;  // fired right along the axis (mirrored, 0 would be an angled 360)
    r.m_cCourse = 1;
    r.m_sCourseParam[0] = 4;  // 64 pixels at 4 a step: 16 steps
    owner.m_nDir = 1;
    Place(hero(), 700, 300);
    cShot& s = *Fire(r)[0];
    for (int i = 0; i < 16; ++i) {
        Step(s);
        ASSERT_DOUBLE_EQ(s.m_dCourseX, 4) << i;
        ASSERT_DOUBLE_EQ(s.m_dCourseY, 0) << i;
    }
    Step(s);
    EXPECT_LT(s.m_dCourseY, 0);
    EXPECT_NEAR(std::hypot(s.m_dCourseX, s.m_dCourseY), 4, 1e-9);
    const double cx = s.m_dCourseX, cy = s.m_dCourseY;
    Place(hero(), 400, 700);
    for (int i = 0; i < 5; ++i) Step(s);
    EXPECT_EQ(s.m_dCourseX, cx);
    EXPECT_EQ(s.m_dCourseY, cy);
}

TEST_F(ShotTest, HomingEndsAtItsEndDistance) {
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_bAngleMirror = 0;  // fired right along the axis (mirrored, 0 would be an angled 360)
    r.m_cCourse = 4;
    Place(hero(), 700, 300);
    owner.m_nDir = 1;
    cShot& never = *Fire(r)[0];  // p2 = 0
    for (int i = 0; i < 30; ++i) Step(never);
    EXPECT_DOUBLE_EQ(never.m_dCourseX, 4);
    EXPECT_DOUBLE_EQ(never.m_dCourseY, 0);
    r.m_sCourseParam[1] = 2;  // homes for 8 steps
    cShot& s = *Fire(r)[0];
    Step(s);
    EXPECT_LT(s.m_dCourseY, 0);
    for (int i = 1; i < 8; ++i) Step(s);
    const double cx = s.m_dCourseX, cy = s.m_dCourseY;
    Place(hero(), 400, 700);
    for (int i = 0; i < 5; ++i) Step(s);
    EXPECT_EQ(s.m_dCourseX, cx);
    EXPECT_EQ(s.m_dCourseY, cy);
    // Group numbers of the nearest-character courses outside the eight groups take the last.
    for (int kind : {2, 5}) {
        r.m_cCourse = uint8_t(kind);
        r.m_sCourseParam[1] = r.m_sCourseParam[2] = 300;
        cShot& n = *Fire(r)[0];
        for (int i = 0; i < 3; ++i) Step(n);
    }
    EXPECT_EQ(g_bAbort, 0);
}

// The wave takes its perpendicular through the course's own degree factor, not 180 / pi: the
// cosine and sine differ in their last bits, which every later step of the wave carries.
TEST_F(ShotTest, WavePerpendicularGoesThroughItsOwnDegreeFactor) {
    cEdShot r = WaveRec();
    r.m_sAngle = 30;
    cShot s = *Fire(r)[0];
    s.m_pOwner = nullptr;
    double theta = std::atan2(s.m_dCourseY, s.m_dCourseX);
    if (theta < 0) theta += 2 * PI;
    auto perp = [theta](double dDegPerRad) { return (theta * dDegPerRad - 90) / dDegPerRad; };
    RunCourse(s);
    EXPECT_EQ(s.m_dWaveCos, std::cos(perp(57.29577951308239)));
    EXPECT_EQ(s.m_dWaveSin, std::sin(perp(57.29577951308239)));
    EXPECT_NE(s.m_dWaveCos, std::cos(perp(180 / PI)));
}

TEST_F(ShotTest, WaveFiredLeftLagsHalfAPeriod) {
    cEdShot r = WaveRec();
    owner.m_nDir = 1;
    cShot right = *Fire(r)[0];
    owner.m_nDir = 0;
    cShot left = *Fire(r)[0];
    right.m_pOwner = left.m_pOwner = nullptr;
    for (int i = 0; i < 40; ++i) {
        RunCourse(right);
        RunCourse(left);
        // Half a period later and across the opposite flight: the same vertical course.
        ASSERT_NEAR(left.m_dCourseY, right.m_dCourseY, 1e-9) << i;
        ASSERT_NEAR(left.m_dCourseX, -right.m_dCourseX, 1e-9) << i;
    }
    EXPECT_DOUBLE_EQ(std::fmod(left.m_dCourseWork - right.m_dCourseWork + 360, 360), 18);
    // Without a wave speed the phase starts at 0 and the course stays.
    r.m_sCourseParam[1] = 0;
    cShot still = *Fire(r)[0];
    still.m_pOwner = nullptr;
    RunCourse(still);
    EXPECT_EQ(still.m_dCourseY, 0);
    EXPECT_EQ(still.m_dCourseWork, 1);
}

TEST_F(ShotTest, FallStartsAfterItsDistance) {
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_cCourse = 9;
    r.m_sCourseParam[0] = 2;  // 8 steps
    owner.m_nDir = 1;
    cShot& s = *Fire(r)[0];
    const double y0 = s.m_rcBox.top;
    for (int i = 0; i < 8; ++i) Step(s);
    EXPECT_EQ(s.m_nFly, 1);
    EXPECT_EQ(s.m_rcBox.top, y0);
    Step(s);
    EXPECT_EQ(s.m_nFly, 0);
    const double v1 = s.m_dSpeedY;
    Step(s);
    EXPECT_DOUBLE_EQ(s.m_dSpeedY - v1, GravityStep());
    EXPECT_GT(s.m_rcBox.top, y0);
}

TEST_F(ShotTest, RowOfThreeStandsBesideTheOwner) {
    owner.m_nDir = 1;
    auto v = Fire(Rec(0, 3, 1, 40));
    ASSERT_EQ(v.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[i]->m_rcBox.left, 512);
        EXPECT_EQ(v[i]->m_rcBox.top, 496 - 40 + 32 * i);
        EXPECT_DOUBLE_EQ(v[i]->m_dCourseX, 4);
        EXPECT_EQ(v[i]->m_nId, i);
    }
    EXPECT_EQ(world.m_nNextShotId, 3);
    // Facing left: 1 pixel into the owner's left side, velocity to the left.
    owner.m_nDir = 0;
    v = Fire(Rec(1, 2, 0, 40));
    EXPECT_EQ(v[0]->m_rcBox.left, 480 + 1 - 16);
    EXPECT_EQ(v[0]->m_rcBox.top, 511 - 16 + 1);
    EXPECT_EQ(v[1]->m_rcBox.top, 511 - 32 + 1);
    EXPECT_DOUBLE_EQ(v[1]->m_dCourseX, -4);
}

TEST_F(ShotTest, FanSpreadsAroundTheDirection) {
    owner.m_nDir = 0;
    auto v = Fire(Rec(2, 4, 10, 40));
    ASSERT_EQ(v.size(), 4u);
    const double want[] = {345, 355, 5, 15};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(Angle(*v[i]), want[i], 1e-9);
        EXPECT_EQ(v[i]->m_rcBox.left, v[0]->m_rcBox.left);
    }
}

TEST_F(ShotTest, VolleyEntersAtTheScreenEdgeOnTheHerosLine) {
    cEdShot r = Rec(3, 2, 1, 40);  // 2 along the flight, 16 pixels apart
    r.m_cCentre = 1;
    r.m_sPatternParam[1] = 2;  // two lines
    r.m_sPatternParam[2] = 2;  // 32 pixels apart
    owner.m_nDir = 1;          // flying right: from the left edge
    auto v = Fire(r);
    ASSERT_EQ(v.size(), 4u);
    const int32_t want[4][2] = {{320, 496 - 8 - 16}, {320, 496 - 8 + 16}, {352, 496 - 8 - 16}, {352, 496 - 8 + 16}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i]->m_rcBox.left, want[i][0]) << i;
        EXPECT_EQ(v[i]->m_rcBox.top, want[i][1]) << i;
    }
    g_SystemData.m_bVolleyNoGap = 1;
    EXPECT_EQ(Fire(r)[2]->m_rcBox.left, 336);
    r.m_cCentre = 0;
    owner.m_vecTarget[0] = nullptr;
    EXPECT_TRUE(Fire(r).empty());
}

TEST_F(ShotTest, RingAroundTheHeroConvergesOnIt) {
    cEdShot r = Rec(5, 8, 4, 40);
    r.m_cCentre = 1;
    auto v = Fire(r);
    ASSERT_EQ(v.size(), 8u);
    for (cShot* s : v) {
        const double dx = s->m_rcBox.left + 8 - 816, dy = s->m_rcBox.top + 8 - 496;
        EXPECT_NEAR(std::hypot(dx, dy), 64, 2.0);
        EXPECT_NEAR(dx * s->m_dCourseY - dy * s->m_dCourseX, 0, 4.0);  // along the radius
        EXPECT_LT(dx * s->m_dCourseX + dy * s->m_dCourseY, 0);          // inward
    }
    r.m_cCount = 0;
    EXPECT_TRUE(Fire(r).empty());
    r.m_cPattern = 4;
    EXPECT_TRUE(Fire(r).empty());
}

TEST_F(ShotTest, MirroredAngleAndSpread) {
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_sAngle = 30;
    owner.m_nDir = 1;
    EXPECT_NEAR(Angle(*Fire(r)[0]), 150, 1e-9);  // 180 + 330
    owner.m_nDir = 0;
    EXPECT_NEAR(Angle(*Fire(r)[0]), 30, 1e-9);
    // Spread: each volley draws its own offset from the generator.
    r.m_sSpread = 20;
    r.m_cVolleys = 2;
    r.m_sAngleInc = 5;
    SeedRand(1234);
    int32_t want[3];
    for (int i = 0; i < 3; ++i) want[i] = 30 + 5 * i + RandRange(-20, 20);
    SeedRand(1234);
    auto v = Fire(r);
    ASSERT_EQ(v.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(Angle(*v[i]), std::fmod(want[i] + 360.0, 360.0), 1e-9) << i;
        EXPECT_EQ(v[i]->m_sCopyNo, i);
    }
}

TEST_F(ShotTest, AMirroredZeroIs360AndStartsOnTheRim) {
    // {facing, mirror, angle}: the start of a rim-flagged shot, beside the owner or on its rim.
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_cFlag56 = 1;
    auto start = [&](int32_t dir, int32_t mirror, int32_t angle) {
        owner.m_nDir = dir;
        r.m_bAngleMirror = uint8_t(mirror);
        r.m_sAngle = int16_t(angle);
        const cShot& s = *Fire(r)[0];
        return std::pair<double, double>{s.m_rcBox.left, s.m_rcBox.top};
    };
    const auto beside = start(1, 0, 0), rim = start(1, 0, 360);
    EXPECT_NE(beside, rim);
    EXPECT_EQ(start(1, 1, 0), rim);
    EXPECT_EQ(start(0, 1, 0), start(0, 0, 0)) << "facing left it stays 0";
}

TEST_F(ShotTest, DirectionModes) {
    struct Case {
        int32_t mode, dir, code;
    } cases[] = {{0, 1, 3}, {0, 0, 2}, {1, 1, 2}, {4, 1, 7}, {5, 1, 6}, {9, 0, 9}, {12, 1, 3}, {40, 1, 3}, {40, 0, 2}};
    for (const Case& c : cases) {
        cEdShot r;
        r.m_cDirMode = uint8_t(c.mode);
        owner.m_nDir = c.dir;
        EXPECT_EQ(FireDirCode(r, owner), c.code) << c.mode;
    }
    // Input "none" of the direction input gives code 0: it starts and flies as code 2.
    cFlowRun run;
    run.m_nStartDir = 9;
    world.m_lpCurFlowRun = &run;
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_cDirMode = 12;
    owner.m_nDir = 1;
    EXPECT_EQ(FireDirCode(r, owner), 0);
    const double x0 = Fire(r)[0]->m_rcBox.left;
    EXPECT_EQ(world.m_listShot.front().m_dCourseX, -4);
    r.m_cDirMode = 2;
    EXPECT_EQ(Fire(r)[0]->m_rcBox.left, x0);
    world.m_lpCurFlowRun = nullptr;
}

TEST_F(ShotTest, AimTakesTheTargetAndLeadsAScrollingOne) {
    cEdShot r = Rec(0, 1, 0, 50);
    r.m_bAim = 1;
    owner.m_nDir = 0;
    Place(hero(), 473 + 300 - 16, 496 - 400 - 16);  // centre 300 right and 400 above the shot's
    const cShot& s = *Fire(r)[0];
    EXPECT_NEAR(s.m_dCourseX, 3, 0.05);
    EXPECT_NEAR(s.m_dCourseY, -4, 0.05);
    // The view scrolls and the target with it: the aim leads it and the speed follows.
    world.m_ScrollX.m_dAutoSpeed = 1;
    world.m_ScrollX.m_bAtLimit = 0;
    hero().m_bScrollSync = 1;
    const cShot& t = *Fire(r)[0];
    EXPECT_GT(std::fabs(t.m_dCourseX - 3), 0.5);
    EXPECT_NEAR(std::hypot(t.m_dCourseX, t.m_dCourseY), std::hypot(3 - 1, -4), 0.1);
}

TEST_F(ShotTest, ShotLinksAndErasure) {
    cEdShot r = Rec(0, 2, 0, 40);
    r.m_cCourse = 6;
    owner.m_nDir = 1;
    auto v = Fire(r);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(hero().m_vecShotLink.size(), 2u);
    EXPECT_EQ(owner.m_vecShotLink.size(), 2u);
    EXPECT_EQ(v[0]->m_pTarget, &hero());
    r.m_cCourse = 1;
    v = Fire(r);  // the earlier shots are gone with their links
    EXPECT_EQ(hero().m_vecShotLink.size(), 0u);
    EXPECT_EQ(v[0]->m_pTarget, nullptr);
    const int32_t g = v[0]->m_nGroup;
    auto it = EraseShot(world.m_listShot, world.m_listShot.begin());
    EXPECT_EQ(&*it, v[1]);
    EXPECT_EQ(world.m_vecShotGroup[size_t(g)].size(), 1u);
    EXPECT_EQ(owner.m_vecShotLink.size(), 1u);
    EXPECT_EQ(owner.m_vecShotLink[0].m_pShot, v[1]);
}

TEST_F(ShotTest, DrawAlternatesTheTwoPatterns) {
    cEdShot r = Rec(0, 1, 0, 40);
    r.m_sGraphic = 31;  // column 1, row 1
    owner.m_nDir = 1;
    cShot& s = *Fire(r)[0];
    s.UpdateScreenRect();
    for (int i = 0; i < 2 * SHOT_ANIM_TICKS; ++i) s.Draw(nullptr, 0);
    ASSERT_EQ(shotMedia.blits.size(), size_t(2 * SHOT_ANIM_TICKS));
    EXPECT_EQ(testutil::RecordingMedia::TokenOf(shotMedia.blits[0].src), 221);
    EXPECT_EQ(shotMedia.blits[0].sy, 16);
    EXPECT_EQ(shotMedia.blits[SHOT_ANIM_TICKS - 2].sx, 32);
    EXPECT_EQ(shotMedia.blits[SHOT_ANIM_TICKS - 1].sx, 48);
    EXPECT_EQ(shotMedia.blits[2 * SHOT_ANIM_TICKS - 1].sx, 32);
    s.m_EdShot.m_bHidden = 1;
    s.Draw(nullptr, 0);
    EXPECT_EQ(shotMedia.blits.size(), size_t(2 * SHOT_ANIM_TICKS));
}

TEST_F(ShotTest, SummonsOutsideThePaletteMoveNoCounter) {
    cEdShot r = Rec(0, 1, 0, 0);
    for (int pal : {0, 1}) {
        r.m_cSummonPalette = uint8_t(pal);
        for (int idx : {-1, 500}) {
            r.m_sSummon = int16_t(idx);
            SummonPaletteChara(owner, r);
            SummonPaletteItem(owner, r);
            SummonPaletteBlock(owner, r);
        }
    }
    EXPECT_EQ(world.m_nNextCharaId, 0);
    EXPECT_EQ(world.m_nNextItemId, 0);
    EXPECT_EQ(world.m_nNextShotId, 0);
    EXPECT_TRUE(g_listChara.empty());
    EXPECT_TRUE(g_listItem.empty());
}

}  // namespace

namespace {

// The ids of a list of shots, in order.
template <class List>
std::vector<int32_t> Ids(const List& list) {
    std::vector<int32_t> v;
    for (const auto& s : list) {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(s)>>) v.push_back(s->m_nId);
        else v.push_back(s.m_nId);
    }
    return v;
}

// Shots leave the stage's list and their group's list by either way of removing them, listed or
// put in by hand (a copy of a listed shot included), and both lists keep their order.
TEST_F(ShotTest, RemovingShotsKeepsTheListsInOrder) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        world.m_listShot.clear();
        for (auto& g : world.m_vecShotGroup) g.clear();
        SeedRand(seed);
        std::vector<int32_t> want;
        std::vector<std::vector<int32_t>> wantGroup(GROUP_COUNT);
        for (int32_t id = 0; id < 40; ++id) {
            cShot s;
            s.m_nId = id;
            s.m_nGroup = id % 3 == 0 ? 9 : id % 3;  // 9: kept to group 7
            if (id % 10 == 7) {
                // By hand: a copy of the last listed shot under a new id.
                cShot& c = world.m_listShot.emplace_back(world.m_listShot.back());
                c.m_nId = id;
                c.m_nGroup = 2;
                world.m_vecShotGroup[2].push_back(&c);
            } else {
                AddShotToList(world.m_listShot, s);
            }
            want.push_back(id);
            wantGroup[size_t(id % 10 == 7 ? 2 : KeepGroup(s.m_nGroup))].push_back(id);
        }
        while (!want.empty()) {
            const int32_t id = want[size_t(RandRange(0, int32_t(want.size()) - 1))];
            auto it = world.m_listShot.begin();
            while (it->m_nId != id) ++it;
            if (Rand() % 2) world.RemoveShot(&*it);
            else EraseShot(world.m_listShot, it);
            std::erase(want, id);
            for (auto& g : wantGroup) std::erase(g, id);
            ASSERT_EQ(Ids(world.m_listShot), want) << "seed " << seed;
            for (int32_t g = 0; g < GROUP_COUNT; ++g)
                ASSERT_EQ(Ids(world.m_vecShotGroup[size_t(g)]), wantGroup[size_t(g)]) << "seed " << seed << " group " << g;
        }
    }
}

}  // namespace

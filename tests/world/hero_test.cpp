/*
 * Tests cHero against a world fixture whose media, stage-play and shell objects are recording
 * subclasses: each drawing call appends one text line to a shared DrawLog, so tests compare the
 * exact order and arguments of character draws, fills, frames and blits. SetUp installs those
 * objects, applies the stage defaults and builds a three-row map. MakeHero then places a walking
 * hero and refreshes its boxes, and most tests loop over tables of cases against it. Cases change
 * global stage and system settings first, and a setting changed mid-test only takes effect after
 * ChangeFlyMode rebuilds the boxes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/services.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/world_fixture.h"

namespace {

// One log of what the hero asks to be drawn: the character, fills, frames and blits.
struct DrawLog {
    // One entry per drawing call, a kind word then space-separated integers; tests compare the
    // whole vector, so both order and count matter.
    std::vector<std::string> lines;
};

class HeroMedia : public testutil::RecordingMedia {
public:
    explicit HeroMedia(DrawLog& log) : m_log(log) {}
    // Builds a token pointer from Token(500 + n); the tests compare it only by identity, as when
    // InitFromDef is expected to take player 1's record.
    static cInputRecord* Input(int n) { return reinterpret_cast<cInputRecord*>(Token(500 + n)); }
    cInputRecord* InputRecord(int n) override { return Input(n); }
    // Blits from this surface log the value 66 as their source, through TokenOf in DDBltFast.
    DDSURFACEDATA* SightSurface() override { return Token(66); }
    void DDFillRectPal(DDSURFACEDATA*, int x, int y, int w, int h, unsigned c) override {
        // Logged as x y w h colour, so a body fill at 108, 58 sized 16 x 24 in colour 212 reads
        // "fill 108 58 16 24 212".
        m_log.lines.push_back("fill " + Join({x, y, w, h, int(c)}));
    }
    void DDDrawFrame(DDSURFACEDATA*, const RECT& rc, int t, unsigned c) override {
        // Logged as the rectangle's corners, then the thickness and colour.
        m_log.lines.push_back("frame " + Join({rc.left, rc.top, rc.right, rc.bottom, t, int(c)}));
    }
    int DDBltFast(DDSURFACEDATA*, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key) override {
        // The source token comes first, then destination x, y, size, source origin and key;
        // returning 1 reports the blit as done.
        m_log.lines.push_back("blt " + Join({TokenOf(src), x, y, w, h, sx, sy, key}));
        return 1;
    }
    static std::string Join(std::vector<int> v) {
        std::string s;
        // The separator goes only between numbers: {1, 2, 3} gives "1 2 3" and an empty vector
        // gives "".
        for (int n : v) s += (s.empty() ? "" : " ") + std::to_string(n);
        return s;
    }

private:
    DrawLog& m_log;
};

class HeroPlay : public testutil::RecordingStagePlay {
public:
    explicit HeroPlay(DrawLog& log) : m_log(log) {}
    void DrawWithEffect(cChara&, DDSURFACEDATA*, int32_t nArg) override {
        // Only the argument is logged, so the draw tests can see that the character is drawn
        // before its hit boxes.
        m_log.lines.push_back("chara " + std::to_string(nArg));
    }

private:
    DrawLog& m_log;
};

class BppShell : public testutil::RecordingShell {
public:
    // Public so cases can switch the display depth between draws; DisplayBpp reads it on each
    // call.
    int bpp = 32;
    int DisplayBpp() override { return bpp; }
};

class HeroTest : public WorldFixture {
protected:
    void SetUp() override {
        // The base setup runs first, so the recording objects set afterwards replace the ones it
        // installs.
        WorldFixture::SetUp();
        SetMedia(&heroMedia);
        SetStagePlay(&heroPlay);
        SetShell(&bppShell);
        g_Stage.SetDefaultsV200();
        // Three rows of 30 '.' cells.
        Build({std::string(30, '.'), std::string(30, '.'), std::string(30, '.')}, 3);
    }
    // A walking hero of the stage's boxes at (x, y).
    cHero MakeHero(double x = 1000, double y = 400) {
        cHero h;
        // Mode 0 walks; the call also sets the box sizes and the hit box list before the position
        // is written.
        h.ChangeFlyMode(0, 0, 0, 0);
        h.m_rcBox.left = x;
        h.m_rcBox.top = y;
        // Moving the box alone leaves the hit boxes and the vertical camera behind; these calls
        // bring both to the new position, as MoveCodesAndTheVerticalCamera expects of the camera.
        h.OnMovedX();
        h.OnMovedY();
        return h;
    }
    // Declared before heroMedia and heroPlay because members are built in declaration order and
    // both bind a reference to it.
    DrawLog log;
    HeroMedia heroMedia{log};
    HeroPlay heroPlay{log};
    BppShell bppShell;
};

// Each case checks a hero built from a definition: walking boxes are 16 x 24 and flying boxes 16 x
// 16, both multiplied by the scale.
TEST_F(HeroTest, InitFromDef) {
    struct Case {
        uint8_t scale, fly;
        int32_t expScale, boxW, boxH, pickW, fly0, airborne;
    } cases[] = {
        {0, 0, 1, 16, 24, 16, 0, 1},  // a scale of 0 counts as 1, also in the definition
        {2, 2, 2, 32, 32, 32, 1, 1},  // flying boxes, doubled
    };
    for (const Case& k : cases) {
        cCharaDef def;
        def.m_cScale = k.scale;
        def.m_cFly = k.fly;
        def.m_cGroup = 1;
        def.m_cLayer = 3;
        def.m_cFaction = 0;
        def.m_cDir = 1;
        def.m_vecFlow = cVec<cFlow>(2);
        cHero h;
        h.InitFromDef(7, def, 100, 200);
        // InitFromDef takes the definition by reference and rewrites a scale of 0 to 1 in it as
        // well as in the hero's copy.
        EXPECT_EQ(def.m_cScale, k.expScale);
        EXPECT_EQ(h.m_Def.m_cScale, k.expScale);
        EXPECT_EQ(h.m_nId, 7);
        EXPECT_EQ(h.m_nPlayer, 1);
        // The cases expect the player number to come from m_cGroup (1) and the group from m_cLayer
        // (3).
        EXPECT_EQ(h.m_nGroup, 3);
        EXPECT_EQ(h.m_pInput, HeroMedia::Input(1));
        EXPECT_EQ(h.m_nDir, 1);
        EXPECT_EQ(h.m_nSavedDir, 1);
        EXPECT_EQ(h.m_nBoxW, k.boxW);
        EXPECT_EQ(h.m_nBoxH, k.boxH);
        EXPECT_EQ(h.m_PickupBox.m_nW, k.pickW);
        EXPECT_EQ(h.m_nFly, k.fly0);
        EXPECT_EQ(h.m_bAirborne, k.airborne);
        EXPECT_EQ(h.m_nFlyChangeWait, 0);  // the mode did not change
        EXPECT_DOUBLE_EQ(h.m_dBlockDrag, 4.0 / 3);
        EXPECT_EQ(h.m_bJumpKeyFresh, 1);
        EXPECT_EQ(h.m_vecHitBoxRect.size(), 4u);
        // Body and contact boxes have the same size, so the area check holds whichever of the two
        // comes first in the list.
        EXPECT_EQ(h.m_vecHitBoxRect[0].m_nW * h.m_vecHitBoxRect[0].m_nH, k.boxW * k.boxH);
        // One flow run per flow of the definition.
        EXPECT_EQ(h.m_vecFlowRun.size(), 2u);
        EXPECT_EQ(h.m_dHomeX, 100);
    }
}

// For each pair of modes, the hero is first put into the from-mode, then wait, air state and
// speeds are reset to known values, so the assertions only show what the second change sets.
TEST_F(HeroTest, ChangeFlyModeSwitchesStateAndBoxes) {
    struct Case {
        int32_t from, to, bSave, bRestore, keepsAir;
        int32_t wait, pending, airborne, airCount;
        double speed;  // speeds and impacts after the change
        int32_t boxW, boxH, ofsY;
    } cases[] = {
        {0, 1, 1, 1, 0, 2, 1, 1, 24, 1, 16, 16, 8},  // takes off: in the air for 8 s steps
        {0, 2, 0, 0, 1, 2, 0, 0, 0, 1, 16, 16, 8},   // m_bFlyKeepsAir leaves the air state
        {2, 0, 0, 1, 0, 2, 1, 0, 0, 0, 16, 24, 8},   // lands: speeds and impacts stop
        {1, 3, 0, 0, 0, 2, 0, 1, 24, 1, 16, 16, 8},  // flying to flying
        {0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 16, 24, 8},   // the same mode
    };
    for (const Case& k : cases) {
        g_SystemData.m_bFlyKeepsAir = k.keepsAir;
        cHero h = MakeHero();
        h.ChangeFlyMode(k.from, 0, 0, 0);
        const DRECT box = h.m_rcBox;
        // The first change may have started a wait or set the air state, which would hide the
        // effect of the second change.
        h.m_nFlyChangeWait = 0;
        h.m_bAirborne = h.m_nAirCount = 0;
        // All four set to 1, so a value of 0 afterwards can only come from a landing clearing
        // them.
        h.m_dSpeedX = h.m_dSpeedY = h.m_dImpactX = h.m_dImpactY = 1;
        h.ChangeFlyMode(k.to, 0, k.bSave, k.bRestore);
        const std::string at = std::to_string(k.from) + "->" + std::to_string(k.to);
        EXPECT_EQ(h.m_Def.m_cFly, k.to) << at;
        EXPECT_EQ(h.m_nFlyChangeWait, k.wait) << at;
        // A restore is only armed when the mode actually changes: the 0 -> 0 row asks for it and
        // gets 0.
        EXPECT_EQ(h.m_bRestoreBoxPending, k.pending) << at;
        EXPECT_EQ(h.m_bAirborne, k.airborne) << at;
        EXPECT_EQ(h.m_nAirCount, k.airCount) << at;
        EXPECT_EQ(h.m_dSpeedY, k.speed) << at;
        EXPECT_EQ(h.m_dImpactX, k.speed) << at;
        EXPECT_EQ(h.m_bSavedBoxValid, k.bSave) << at;
        if (k.bSave) {
            // The saved box is the one from before the change, with the walking height still in
            // it.
            EXPECT_EQ(h.m_rcSavedBox2, box) << at;
        }
        EXPECT_EQ(h.m_nBoxW, k.boxW) << at;
        EXPECT_EQ(h.m_nBoxH, k.boxH) << at;
        EXPECT_EQ(h.m_Sprite.m_nOfsY, k.ofsY) << at;
    }
}

// The contact box depends on the hit kind; each size is centred in a 16 x 16 cell, so the
// player-shot size 20 x 10 gets offsets (16 - 20) / 2 = -2 and (16 - 10) / 2 = 3.
TEST_F(HeroTest, BoxesByHitKindAndScale) {
    g_Stage.m_nShotPlayerW = 20, g_Stage.m_nShotPlayerH = 10;
    g_Stage.m_nHeroRangeFlyW = 10, g_Stage.m_nHeroRangeFlyH = 6;
    struct Case {
        uint8_t kind;
        int32_t fly, ofsX, ofsY, w, h;
    } cases[] = {
        {0, 0, 0, 0, 16, 24},   // the walking range, on the cell's bottom
        {0, 1, 3, 5, 10, 6},    // the flying range, centred
        {1, 0, 2, 4, 12, 8},    // the chara-vs-shot size
        {2, 0, -2, 3, 20, 10},  // the player shots' size
        {3, 0, -8, -8, 32, 32},
    };
    for (const Case& k : cases) {
        cHero h;
        h.m_Def.m_cHitKind = k.kind;
        h.ChangeFlyMode(k.fly, 0, 0, 0);
        const cHitBox& c = h.m_ContactBox;
        EXPECT_EQ((std::vector<int32_t>{c.m_nOfsX, c.m_nOfsY, c.m_nW, c.m_nH}),
                  (std::vector<int32_t>{k.ofsX, k.ofsY, k.w, k.h}))
            << int(k.kind) << " " << k.fly;
    }
    // Shot and pickup boxes centred in the cell, then everything doubled by the scale flag.
    cHero h;
    h.m_Def.m_cScale = 2;
    h.ChangeFlyMode(0, 0, 0, 0);
    // With the second argument 0, the offsets stay unscaled even though m_cScale is 2: shot 12 x 8
    // sits at 2, 4 and pickup 16 x 16 at 0, 0.
    EXPECT_EQ((std::vector<int32_t>{h.m_ShotBox.m_nOfsX, h.m_ShotBox.m_nOfsY, h.m_PickupBox.m_nOfsX,
                                    h.m_PickupBox.m_nOfsY}),
              (std::vector<int32_t>{2, 4, 0, 0}));
    h.m_Def.m_cHitKind = 1;
    // The second argument 1 applies the scale: 16 becomes 32, contact offset 2 becomes 4, shot
    // height 8 becomes 16, while m_nBoxW0 and m_nW0 keep the unscaled 16 and 12.
    h.ChangeFlyMode(0, 1, 0, 0);
    EXPECT_EQ((std::vector<int32_t>{h.m_nBoxW, h.m_nBoxW0, h.m_Sprite.m_nW, h.m_Sprite.m_nOfsY, h.m_ContactBox.m_nOfsX,
                                    h.m_ContactBox.m_nW0, h.m_ShotBox.m_nH, h.m_PickupBox.m_nW}),
              (std::vector<int32_t>{32, 16, 64, 16, 4, 12, 16, 32}));
    // The hit box list is rebuilt from the scaled sizes.
    EXPECT_EQ(h.m_vecHitBoxRect[0].m_nW, 32);
}

TEST_F(HeroTest, HitBoxListLargerFirstWithItsColours) {
    // In these expectations each palette value is 208 + 4 times the stage colour, so 1, 2, 3 and 7
    // give 212, 216, 220 and 236.
    g_Stage.m_nHeroColorBody = 1, g_Stage.m_nHeroColorPick = 2, g_Stage.m_nHeroColorRange = 3;
    g_Stage.m_nHeroColorShot = 7;
    g_Stage.m_nHeroShowRange = 2;
    cHero h = MakeHero();
    // Body 16 x 24 and contact 16 x 24 tie and keep their order; pickup 16 x 16; shot 12 x 8.
    std::vector<std::vector<int32_t>> got;
    for (const HITBOXRECT& r : h.m_vecHitBoxRect) got.push_back({r.m_nKind, r.m_nMode, r.m_nColor, r.m_nW, r.m_nH});
    // Ordered by area, largest first, with ties kept in order: body 384 and contact 384, then
    // pickup 256, then shot 96. The contact entry takes its mode, 2, from m_nHeroShowRange.
    EXPECT_EQ(got, (std::vector<std::vector<int32_t>>{{HITBOX_BODY, 0, 212, 16, 24},
                                                      {HITBOX_CONTACT, 2, 220, 16, 24},
                                                      {HITBOX_PICKUP, 0, 216, 16, 16},
                                                      {HITBOX_SHOT, 0, 236, 12, 8}}));
    // A larger pickup box moves to the front.
    g_Stage.m_nHeroPickW = 40;
    // The stage width is read again only when the boxes are rebuilt; a 40 x 16 pickup box of area
    // 640 then outranks the body's 384.
    h.ChangeFlyMode(0, 0, 0, 0);
    EXPECT_EQ(h.m_vecHitBoxRect[0].m_nKind, HITBOX_PICKUP);
}

TEST_F(HeroTest, DrawWithHitBoxes) {
    g_Stage.m_nHeroShowBody = 1, g_Stage.m_nHeroShowPick = 2, g_Stage.m_nHeroShowShot = 1;
    g_Stage.m_nHeroColorBody = 1, g_Stage.m_nHeroColorPick = 2, g_Stage.m_nHeroColorShot = 7;
    cHero h = MakeHero();
    h.m_Sprite.left = 100;
    h.m_Sprite.top = 50;
    h.DrawWithHitBoxes(nullptr, 5);
    // Body and pickup start 8 px right of and below the sprite, at 108, 58. Show mode 1 fills and
    // mode 2 draws a one-pixel frame, here 16 x 16 from 108, 58 to 124, 74. The shot fill sits at
    // its own 2, 4 offset, at 110, 62.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"chara 5", "fill 108 58 16 24 212", "frame 108 58 124 74 1 216",
                                                   "fill 110 62 12 8 236"}));
    // The colour takes four shades over 32 frames; 8-bit displays keep it with m_bHitBoxColors.
    struct Case {
        int bpp;
        int32_t bSwitch;
        std::vector<int> colours;  // of frames 1, 8, 16, 24, 32 after the first
    } cases[] = {
        {32, 1, {212, 213, 214, 215, 212}},
        {8, 0, {212, 213, 214, 215, 212}},
        {8, 1, {212, 212, 212, 212, 212}},
    };
    // Per case, the colour is read from the body fill, the second log line, on draws 0, 8, 16, 24
    // and 32. Each draw advances the shade, which runs 212 to 215 and is back at 212 after 32
    // draws. Only an 8-bit display with m_bHitBoxColors set keeps the base colour.
    for (const Case& k : cases) {
        bppShell.bpp = k.bpp;
        g_SystemData.m_bHitBoxColors = k.bSwitch;
        // A fresh hero per case, so the shade count starts again from the first draw.
        cHero c = MakeHero();
        std::vector<int> colours;
        for (int f = 0; f <= 32; ++f) {
            log.lines.clear();
            c.DrawWithHitBoxes(nullptr, 0);
            if (f == 0 || f == 8 || f == 16 || f == 24 || f == 32) colours.push_back(std::stoi(log.lines[1].substr(log.lines[1].rfind(' '))));
        }
        EXPECT_EQ(colours, k.colours) << k.bpp << " " << k.bSwitch;
    }
}

// The sight surface is 1280 x 960 and a 640 x 480 part of it is blitted to the screen origin. In
// these cases the source x is 640 - (left + 16): 640 - 316 = 324 when centred, shifted 48 against
// the facing when looking ahead. At left 700 it would be -76 and is limited to 0. At -500 it would
// be 1124 and is limited to 1280 - 640 = 640.
TEST_F(HeroTest, SightOverlayWindow) {
    heroMedia.sheetW = 1280, heroMedia.sheetH = 960;
    struct Case {
        uint8_t sight;
        int32_t dir, left, top, sightSize;
        std::string blit;  // empty: nothing drawn
    } cases[] = {
        {0, 1, 300, 200, 64, ""},
        {1, 1, 300, 200, 64, "blt 66 0 0 640 480 324 264 1"},   // centred on the sprite
        {2, 1, 300, 200, 64, "blt 66 0 0 640 480 276 264 1"},   // ahead to the right
        {4, 0, 300, 200, 64, "blt 66 0 0 640 480 372 264 1"},   // ahead to the left
        {1, 1, 700, 600, 64, "blt 66 0 0 640 480 0 0 1"},       // limited at 0
        {1, 1, -500, -400, 64, "blt 66 0 0 640 480 640 480 1"}, // limited at the surface's end
    };
    for (const Case& k : cases) {
        log.lines.clear();
        cHero h = MakeHero();
        h.m_Def.m_cSight = k.sight;
        h.m_nDir = k.dir;
        h.m_nSightSize = k.sightSize;
        h.m_Sprite.left = k.left;
        h.m_Sprite.top = k.top;
        h.DrawSightOverlay(nullptr);
        EXPECT_EQ(log.lines, k.blit.empty() ? std::vector<std::string>{} : std::vector<std::string>{k.blit})
            << int(k.sight) << " " << k.left;
    }
}

TEST_F(HeroTest, RestoreSavedBox) {
    // Sets the saved box and arms one restore; the fly-change wait started by the change decides
    // what RestoreSavedBox returns.
    cHero h = MakeHero(1000, 400);
    h.ChangeFlyMode(1, 0, 1, 1);  // saves the walking box, may restore it once
    const DRECT saved = h.m_rcSavedBox2;
    h.m_rcBox.left = 1100;
    EXPECT_EQ(h.RestoreSavedBox(), 1);
    EXPECT_EQ(h.m_rcBox, saved);
    h.m_rcBox.left = 1100;
    EXPECT_EQ(h.RestoreSavedBox(), 1);  // still within the wait, but restored once only
    EXPECT_EQ(h.m_rcBox.left, 1100);
    h.m_nFlyChangeWait = 0;
    // With the wait cleared, RestoreSavedBox reports 0 and does nothing.
    EXPECT_EQ(h.RestoreSavedBox(), 0);
    // Without a saved box nothing is put back.
    cHero g = MakeHero();
    g.ChangeFlyMode(1, 0, 0, 1);
    g.m_rcBox.left = 1100;
    // Still within the wait it returns 1, but with no valid saved box the moved position stays.
    EXPECT_EQ(g.RestoreSavedBox(), 1);
    EXPECT_EQ(g.m_rcBox.left, 1100);
}

// Cases trace MoveX step by step. Inertia replaces the speed. Deceleration takes 0.1 off the
// impact, 1 -> 0.9, and speed 0.5 + 0.9 = 1.4. A kind-3 block below 1 subtracts drag / 2 and one
// above 1 adds it in the impact's direction, but an impact of 0.02 stops at 0 rather than turning
// round.
TEST_F(HeroTest, MoveXSpeeds) {
    Build({std::string(30, '.')}, 1);
    SetECLogPath(1, "EC_Game.txt");
    const double drag = 4.0 / 60;  // SpeedPerFrame(4 / s) at s = 1
    struct Case {
        double inertia, impact, speed;
        int32_t bDecel, bBlock, nBlockKind;
        double value, expImpact, expSpeed;
    } cases[] = {
        {2, 1, 0.5, 1, 0, 0, 0, 1, 2},                           // inertia replaces the speed
        {0, 1, 0.5, 1, 0, 0, 0, 0.9, 1.4},                       // the impact decelerates
        {0, 1, 0.5, 0, 0, 0, 0, 1, 1.5},
        {0, 1, 0, 1, 1, 3, 0.5, 0.9 - drag / 2, 0.9 - drag / 2}, // a slow block drags it down
        {0, -1, 0, 0, 1, 3, 1.5, -1 - drag / 2, -1 - drag / 2},  // a fast block carries it on
        {0, 0.02, 0, 0, 1, 3, 0.5, 0, 0},                        // and never turns it round
        {0, 1, 0, 0, 1, 4, 0.5, 1, 1},                           // pushing blocks leave it alone
        {0, 0, 100, 1, 0, 0, 0, 0, g_Stage.m_dSpeedMaxStep},     // the speed limit
    };
    for (const Case& k : cases) {
        cHero h = MakeHero(1000, 400);
        h.m_dDecel = 0.1;
        h.m_dInertiaX = k.inertia;
        h.m_dImpactX = k.impact;
        h.m_dSpeedX = k.speed;
        h.m_bDecelImpactX = k.bDecel;
        h.m_dBlockDrag = 4.0;
        h.m_bBlockEffectActive = k.bBlock;
        h.m_nBlockEffect = k.nBlockKind;
        h.m_dBlockEffect = k.value;
        EXPECT_EQ(h.MoveX(), 0);
        EXPECT_DOUBLE_EQ(h.m_dImpactX, k.expImpact) << k.impact << " " << k.value;
        EXPECT_DOUBLE_EQ(h.m_dSpeedX, k.expSpeed) << k.impact << " " << k.value;
        // The box moves by the final speed, and the pickup box follows with its left edge
        // truncated to an integer.
        EXPECT_DOUBLE_EQ(h.m_rcBox.left, 1000 + k.expSpeed);
        EXPECT_EQ(h.m_PickupBox.m_rc.left, double(int32_t(h.m_rcBox.left)));  // the hit boxes follow
    }
    // A single diagnostic line is expected over all the cases.
    EXPECT_EQ(ECLines(), (std::vector<std::string>{"MoveX() m_dSpeedX = 2.000000, m_dImpactX = 2.000000"}));

    // A value-50 block underfoot marks itself active for that step's move.
    cHero h = MakeHero(CellPx(1), CellPx(0) - 24);
    world.CellAt(11, 10)->m_Block.m_cHitMode = 1;
    world.CellAt(11, 10)->m_Block.m_sGraphicNo = 1;
    world.CellAt(11, 10)->m_Block.m_cEffect = 3;
    world.CellAt(11, 10)->m_Block.m_nEffectValue = 50;
    h.m_pFootBlock = world.CellAt(11, 10);
    h.m_dBlockDrag = 4.0;
    h.m_dImpactX = 1;
    world.ApplyBlockEffect(h);
    h.MoveX();
    // The block's value 50 gives the same drop as the 0.5 row of the table above.
    EXPECT_DOUBLE_EQ(h.m_dImpactX, 1 - drag / 2);
    h.m_pFootBlock = nullptr;
    world.ApplyBlockEffect(h);
    h.MoveX();
    // With no block underfoot the effect stops, so the impact stays where the previous step left
    // it.
    EXPECT_DOUBLE_EQ(h.m_dImpactX, 1 - drag / 2);
}

TEST_F(HeroTest, MoveCodesAndTheVerticalCamera) {
    // MoveX always reports 0; the box stops at the map's edge while walking.
    cHero h = MakeHero(CellPx(0) + 2, 400);
    h.m_dSpeedX = -10;
    EXPECT_EQ(h.MoveX(), 0);
    // A walker moving 10 px left from 2 px inside the map is stopped at the map's left edge.
    EXPECT_EQ(h.m_rcBox.left, CellPx(0));
    // MoveY: a walker below the map is lost (7); a flyer stops inside the scroll range.
    const double bottom = world.m_ScrollY.m_nMapMax;
    struct Case {
        int32_t fly;
        double top, speed;
        int32_t code;
    } cases[] = {{0, bottom - 20, 15, 7}, {1, bottom - 20, 15, 0}, {0, CellPx(1), 1, 0}};
    for (const Case& k : cases) {
        cHero c = MakeHero(1000, k.top);
        c.SetFlyMode(k.fly);
        c.m_dSpeedY = k.speed;
        // A walker that passes bottom - 20 at speed 15 reports 7; a flyer in the same place
        // reports 0.
        EXPECT_EQ(c.MoveY(), k.code) << k.fly << " " << k.top;
    }

    // The view follows vertically within the scroll range unless that axis auto-scrolls.
    Build(std::vector<std::string>(40, "...................."), 3);
    const cScrollAxis& ay = world.m_ScrollY;
    struct Cam {
        double top;
        int32_t bAuto;
        double expect;
    } cams[] = {
        {1000, 0, 1000 - (240 - 12)},
        {330, 0, double(ay.m_nMin)},
        {CellPx(39), 0, double(ay.m_nMax - 480)},
        {1000, 1, 555},
    };
    for (const Cam& k : cams) {
        world.m_ScrollY.m_bAuto = k.bAuto;
        // Reset before each case so the auto-scrolling case can show that MakeHero left the
        // position at 555.
        world.m_ScrollY.m_dPos = 555;
        cHero c = MakeHero(1000, k.top);
        EXPECT_EQ(world.m_ScrollY.m_dPos, k.expect) << k.top << " " << k.bAuto;
    }
}

TEST_F(HeroTest, ScaledHitBoxesFollowTheBox) {
    cHero h = MakeHero(1000, 400);
    // Scaled sizes: the 16 px contact and pickup boxes become 32 and the shot height 8 becomes 16,
    // while the pickup box stays at offset 0.
    h.SetScale(2, 1, 0);
    EXPECT_EQ((std::vector<int32_t>{h.m_ContactBox.m_nW, h.m_ShotBox.m_nH, h.m_PickupBox.m_nW, h.m_PickupBox.m_nOfsX}),
              (std::vector<int32_t>{32, 16, 32, 0}));
    h.m_rcBox.left = 1200.7;
    h.m_rcBox.top = 340.2;
    h.OnMovedX();
    h.OnMovedY();
    // Origins are truncated and right and bottom are inclusive: 1200 + 32 - 1 = 1231. The shot box
    // sits at its doubled offset 4, 8 with size 24 x 16, giving 1204 + 24 - 1 = 1227.
    EXPECT_EQ(h.m_PickupBox.m_rc, (DRECT{1200, 340, 1231, 371}));
    EXPECT_EQ(h.m_ShotBox.m_rc, (DRECT{1204, 348, 1227, 363}));
}

TEST_F(HeroTest, ItemCommandsUseUpTheValueLinks) {
    cItem item;
    cFlowCmd arrange, other;
    arrange.m_cList = other.m_cList = 1;
    arrange.m_cKind = 23;
    other.m_cKind = 0;
    cHero h = MakeHero();
    h.m_nHp = 5;
    h.m_listValLink.push_back(cVec<int32_t>{1, 2});
    item.m_Def.m_vecCmd = cVec<cFlowCmd>{arrange};
    EXPECT_EQ(h.RunItemCommands(item), 0);
    // Kind 23 leaves the one stored value list for a later command; any other kind, here 0, clears
    // the list.
    EXPECT_EQ(h.m_listValLink.size(), 1u);  // an arrange command keeps them for the next one
    item.m_Def.m_vecCmd = cVec<cFlowCmd>{other};
    EXPECT_EQ(h.RunItemCommands(item), 0);
    EXPECT_TRUE(h.m_listValLink.empty());
}

}  // namespace

// The stage frame's drawing and resources on the memory renderer: the order of the depth
// groups, parallax backgrounds, the screen colour, the defeat display, the sight mask, the
// database pictures and the characters' effects and marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gamedata/database.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "media/text/font.h"
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stage/stage_frame_fixture.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/graphics.h"
#include "world/hero.h"
#include "world/npc.h"

namespace {

using gfxtest::Mode;

const Mode kD3D32Mode{1, 32, "d3d32"}, kDD32Mode{0, 32, "dd32"}, kDD8Mode{0, 8, "dd8"};
const Mode kDrawModes[] = {kD3D32Mode, kDD32Mode};

using stagetest::VIEW_X;
using stagetest::VIEW_Y;

class StageDraw : public stagetest::StageFrameFixture, public ::testing::WithParamInterface<Mode> {
protected:
    // An object of 32 x 32 on screen at (x, y), appended to its list.
    template <class T>
    static T& Place(cList<T>& list, int group, int x, int y) {
        T& o = list.emplace_back();
        o.m_nGroup = group;
        o.m_bActive = o.m_bOnScreen = 1;
        o.m_Sprite.m_nW = o.m_Sprite.m_nW0 = o.m_Sprite.m_nH = o.m_Sprite.m_nH0 = 32;
        o.m_rcBox.left = VIEW_X + x;
        o.m_rcBox.top = VIEW_Y + y;
        return o;
    }
    // A character of row `row` of character sheet 0; an item of the item sheet's first cell.
    static cNpc& AddChara(int row, int group, int x, int y) {
        cNpc& c = Place(g_listChara, group, x, y);
        c.m_nGraphicNo = row;
        c.m_Def.m_cGraphicKind = 1;
        return c;
    }
    static cItem& AddItem(int group, int x, int y) {
        cItem& it = Place(g_listItem, group, x, y);
        it.m_Def.m_cGraphicKind = 2;
        return it;
    }
    // Character sheet 0 with row r in palette colour 40 + r; the item sheet in colour 60.
    static void MakeSheets() {
        DDSURFACEDATA* sheet = Make(4, 256, 480, 0);
        for (int r = 0; r < 15; ++r) DDFillRectPal(sheet, 0, 32 * r, 256, 32, unsigned(40 + r));
        Make(40, 256, 480, 60);
    }
    // A 64 x 64 background picture: its left half in palette colour 70, its right half 71.
    static void MakeBackground(int slot) {
        DDSURFACEDATA* sd = Make(56 + slot, 64, 64, 70);
        DDFillRectPal(sd, 32, 0, 32, 64, 71);
    }
    static cBackground& AddLayer() {
        cBackground& b = g_Stage.m_vecBackground.emplace_back();
        b.m_dScrollX = b.m_dScrollY = 0;
        return b;
    }
};

// Depth groups draw in order, items before characters before shots within a group; without
// groups everything draws in one pass in list order.
TEST_P(StageDraw, DepthGroupsDrawInOrder) {
    StartMode(GetParam());
    MakeSheets();
    AddChara(1, 3, 100, 100);  // A
    AddChara(2, 1, 100, 100);  // B, listed after A but in an earlier group
    AddChara(3, 5, 116, 116);  // C
    AddItem(4, 84, 84);        // up to 115

    g_Stage.m_bLayers = 1;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(120, 105), Pal(41)) << "group 3 over group 1";
    EXPECT_EQ(At(90, 90), Pal(60)) << "the item of group 4";
    EXPECT_EQ(At(105, 105), Pal(60)) << "group 4's item over group 3's character";
    EXPECT_EQ(At(120, 120), Pal(43)) << "group 5 over group 3";
    EXPECT_EQ(At(300, 300), Pal(16)) << "no background: colour 16";

    g_Stage.m_bLayers = 0;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(120, 105), Pal(42)) << "list order: B after A";
    EXPECT_EQ(At(105, 105), Pal(42)) << "items before every character";
    EXPECT_EQ(At(120, 120), Pal(43));
    EXPECT_EQ(g_bAbort, 0) << "a stage without a hero draws without a bad access";

    // The pause menu with the hide switch shows the backgrounds only.
    scene.m_nState = 3;
    g_SystemData.m_bPauseDrawing = 1;
    scene.DrawStage(0, 1, 0, 1);
    EXPECT_EQ(At(120, 120), Pal(16));
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(120, 120), Pal(43)) << "the play frame draws the stage";
}

// The steps of a frame in order: the back blocks under the characters, the front blocks over
// them, the front backgrounds over all of the stage, the status bar and the timer over those,
// and the screen colour over everything.
TEST_P(StageDraw, DrawStageOrder) {
    StartMode(GetParam());
    cWorldDataServices worldData;
    cStageDataServices* saved = SetStageDataServices(&worldData);
    MakeSheets();
    Make(47, 640, 20, 80);    // the status bar
    Make(52, 320, 192, 85);   // the timer's digits
    AddChara(1, 0, 100, 100);
    AddChara(2, 0, 300, 0);   // under the status bar
    // Blocks of character sheet row 7 behind and row 8 in front, beside each other at the
    // character's top left (the view starts at cell 10, 10).
    for (int32_t nLayer : {0, 1}) {
        cPaletteObj& b = scene.CellAt(13 + nLayer, 13)->m_Block;
        b.m_cGraphicKind = 1;
        b.m_sGraphicNo = int16_t(7 + nLayer);
        b.m_cDrawLayer = int8_t(nLayer);
    }
    scene.m_bShowStatus = 1;
    scene.cStageWorld::m_bTimerOff = 0;
    scene.cStageWorld::m_nTimer = 5;

    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(98, 98), Pal(47)) << "the back block";
    EXPECT_EQ(At(110, 110), Pal(41)) << "the character over the back block";
    EXPECT_EQ(At(130, 110), Pal(48)) << "the front block over the character";
    EXPECT_EQ(At(310, 2), Pal(80)) << "the status bar over the character";
    EXPECT_EQ(At(340, 30), Pal(85)) << "the timer's last digit";

    cBackground& front = AddLayer();
    front.m_nLayer = 1;
    front.m_bFill = 1;
    front.m_nFillColor = 77;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(110, 110), Pal(77)) << "the front background over the stage";
    EXPECT_EQ(At(130, 110), Pal(77));
    EXPECT_EQ(At(310, 2), Pal(80)) << "the status bar over the front background";
    EXPECT_EQ(At(340, 30), Pal(85)) << "the timer over the front background";

    if (lpDTCon) {
        Make(68, 640, 480, 0);
        cScreenColor& s = scene.m_ScreenColor;
        s.Reset();
        s.Start({255, 0, 0, 100, 0, 1, 0, 0});
        for (int f = 0; f < 7; ++f) scene.ApplyScreenColor(0);  // at full strength from now on
        scene.DrawStage(1, 0, 0, 0);
        EXPECT_EQ(At(310, 2), 0xFF0000u) << "the screen colour over everything";
        EXPECT_EQ(At(340, 30), 0xFF0000u);
    }
    SetStageDataServices(saved);
}

// The test-play note at the foot of the frame: "quit" in a test play, "back to the title" from
// the editor otherwise, none for the settings file's free stage nor without the notes flag.
TEST_F(StageDraw, TestPlayNotes) {
    StartMode(kD3D32Mode);
    DDSURFACEDATA sheet;
    ASSERT_TRUE(DDCreateSurface(&sheet, 640, 480, 0, 0));
    ASSERT_TRUE(g_Font[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, &sheet, 1, 240, nullptr, 0));
    g_SystemData.m_vText[29] = "あ";                // 16 pixels about x 320
    g_SystemData.m_vText[30] = "あいうえおかきく";  // 128 pixels from x 256
    // Columns of the note's line inked left of x 300 and anywhere.
    auto inked = [&](int x0, int x1) {
        const auto frame = Frame();
        for (int y = 456; y < 472; ++y)
            for (int x = x0; x < x1; ++x)
                if ((frame[size_t(y * 640 + x)] & 0xFFFFFF) != Pal(16)) return true;
        return false;
    };
    struct Case {
        int32_t testPlay, fromEditor, freeStage, notes;
        bool left, any;
    };
    const Case cases[] = {
        {1, 0, 0, 1, true, true},   {1, 1, 0, 1, true, true},  {0, 1, 0, 1, false, true},
        {1, 0, 1, 1, false, false}, {0, 0, 0, 1, false, false}, {1, 0, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        g_bTestPlay = c.testPlay;
        g_bFromEditor = c.fromEditor;
        g_bFreeStageStart = c.freeStage;
        scene.DrawStage(1, 0, 0, c.notes);
        EXPECT_EQ(inked(240, 300), c.left) << c.testPlay << c.fromEditor << c.freeStage << c.notes;
        EXPECT_EQ(inked(240, 400), c.any) << c.testPlay << c.fromEditor << c.freeStage << c.notes;
    }
    g_bTestPlay = g_bFromEditor = g_bFreeStageStart = 0;
    g_Font[1].Release();
    DDReleaseSurface(&sheet);
}

// A background layer moves by its factor of the view's move from the map's start, plus its own
// auto-scroll, tiled without a seam.
TEST_P(StageDraw, ParallaxBackground) {
    StartMode(GetParam());
    MakeBackground(0);
    cBackground& b = AddLayer();
    b.m_dScrollX = 0.5;
    scene.m_ScrollX.m_dPos = VIEW_X + 100;  // x = (420 + 0.5 - 320) x 0.5 = 50: column 50 at the left edge
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(13, 5), Pal(71));
    EXPECT_EQ(At(14, 5), Pal(70));
    EXPECT_EQ(At(45, 5), Pal(70));
    EXPECT_EQ(At(46, 5), Pal(71));
    EXPECT_EQ(At(14, 479), Pal(70)) << "tiled down to the bottom";

    b.m_bAutoX = 1;
    b.m_dAutoX = 3;  // the offset runs 0 -> 61 (wrapped): 50 + 61 = 111, column 47 at the left
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_DOUBLE_EQ(g_Stage.m_vecBackground[0].m_dPosX, 61);
    EXPECT_EQ(At(16, 5), Pal(71));
    EXPECT_EQ(At(17, 5), Pal(70));

    b.m_dScrollX = 0;
    b.m_bAutoX = 0;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(0, 5), Pal(70)) << "factor 0 stays at the picture's origin";
    EXPECT_EQ(At(32, 5), Pal(71));
}

// The background recipes: pictures for the layers that have them, "" for colour-only layers
// and unused slots; DirectDraw keeps a picture larger than the screen in system memory.
TEST_P(StageDraw, BackgroundRecipes) {
    StartMode(GetParam());
    gfxtest::WriteFile("big.bmp", gfxtest::Bmp24(800, 600, std::vector<uint32_t>(800 * 600, 0x102030)));
    gfxtest::WriteFile("fit.bmp", gfxtest::Bmp24(640, 480, std::vector<uint32_t>(640 * 480, 0x102030)));
    for (const char* f : {"big.bmp", "", "fit.bmp"}) AddLayer().m_strFile = f;
    g_Stage.m_vecBackground[1].m_bFill = 1;
    g_stSurfaceTable[58].nDDMemory = 1;
    scene.LoadBackgrounds(g_Stage.m_vecBackground);
    EXPECT_STREQ(g_stSurfaceTable[56].szFileName, "big.bmp");
    EXPECT_STREQ(g_stSurfaceTable[57].szFileName, "");
    EXPECT_STREQ(g_stSurfaceTable[58].szFileName, "fit.bmp");
    for (int n = 59; n < 64; ++n) EXPECT_STREQ(g_stSurfaceTable[n].szFileName, "");
    EXPECT_EQ(g_stSurfaceTable[56].nDDMemory, lpDTCon ? 0 : 1);
    EXPECT_EQ(g_stSurfaceTable[58].nDDMemory, lpDTCon ? 1 : 0) << "Direct3D leaves it as it was";
}

// Only eight layers have pictures; fills need none; an empty picture draws nothing.
TEST_P(StageDraw, LayersPastEightAndEmptyPictures) {
    StartMode(GetParam());
    for (int j = 0; j < 10; ++j) {
        cBackground& b = AddLayer();
        b.m_bShow = j == 9;
        b.m_strFile = "layer" + std::to_string(j) + ".bmp";
    }
    scene.LoadBackgrounds(g_Stage.m_vecBackground);
    EXPECT_STREQ(g_stSurfaceTable[63].szFileName, "layer7.bmp");
    EXPECT_STREQ(g_stSurfaceTable[64].szFileName, "E") << "the work surfaces keep their recipes";
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(0, 0), Pal(16)) << "layer 9 has no picture";

    g_Stage.m_vecBackground[8].m_bShow = 1;
    g_Stage.m_vecBackground[8].m_bFill = 1;
    g_Stage.m_vecBackground[8].m_nFillColor = 77;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(639, 479), Pal(77)) << "a fill layer past eight still fills";

    // Layer 0 shown and auto-scrolled, its picture never loaded.
    g_Stage.m_vecBackground[8].m_bShow = 0;
    cBackground& b = g_Stage.m_vecBackground[0];
    b.m_bShow = 1;
    b.m_bAutoX = b.m_bAutoY = 1;
    b.m_dAutoX = b.m_dAutoY = 5;
    b.m_dScrollX = 1;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(At(320, 240), Pal(16));
    EXPECT_DOUBLE_EQ(b.m_dPosX, 0) << "nothing to wrap by";
}

// The screen colour tints toward its colour over the duration and holds; a restore brings the
// picture back; pulses end after their count; still frames stop the clock.
TEST_F(StageDraw, ScreenColorDirect3D) {
    StartMode(kD3D32Mode);
    Make(68, 640, 480, 0);
    cScreenColor& s = scene.m_ScreenColor;
    s.Reset();
    s.Start({0, 0, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(s.m_bActive, 0) << "no transition to restore";

    s.Start({255, 0, 0, 100, 0, 1, 0, 0});  // 6 frames to full red
    std::vector<int> levels;
    for (int f = 0; f < 8; ++f) {
        DDFillPal(&g_sdBackBuffer, 16);
        scene.ApplyScreenColor(0);
        levels.push_back(s.m_nLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{255, 212, 170, 127, 85, 42, 0, 0}));
    EXPECT_EQ(At(10, 10), 0xFF0000u);
    EXPECT_EQ(s.m_bActive, 1) << "the tint holds";
    const int nCounter = s.m_nCounter;
    scene.ApplyScreenColor(1);
    EXPECT_EQ(s.m_nCounter, nCounter) << "a still frame stops the clock";

    s.Start({0, 0, 0, 0, 1, 1, 0, 0});  // back over 6 frames in red
    levels.clear();
    while (s.m_bActive && levels.size() < 20) {
        scene.ApplyScreenColor(0);
        levels.push_back(s.m_nLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 42, 85, 127, 170, 212, 255}));
    EXPECT_EQ(s.m_cRed, 255) << "a restore tints with the previous colour";

    s.Start({0, 0, 255, 50, 0, 1, 1, 2});  // two pulses of 7 frames
    int nFrames = 0;
    while (s.m_bActive && nFrames < 100) {
        scene.ApplyScreenColor(0);
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 14);
}

TEST_F(StageDraw, ScreenColorDirectDraw) {
    StartMode(kDD8Mode);
    cScreenColor& s = scene.m_ScreenColor;
    s.Reset();
    s.Start({255, 0, 0, 100, 0, 1, 0, 0});
    for (int f = 0; f < 3; ++f) scene.ApplyScreenColor(0);
    const PALETTEENTRY tinted = g_palDisplay[16];
    scene.ApplyScreenColor(1);
    EXPECT_EQ(s.m_nCounter, 3) << "nothing on still frames";
    EXPECT_NE(tinted.peRed, g_palMain[16].peRed);
    for (int f = 0; f < 10; ++f) scene.ApplyScreenColor(0);
    EXPECT_EQ(s.m_bActive, 0);
    EXPECT_EQ(s.m_bActiveDD, 1) << "the palette keeps its tint, to be restored";
    EXPECT_EQ(g_palDisplay[16].peRed, 255);
    s.Start({0, 0, 0, 0, 1, 1, 0, 0});
    EXPECT_EQ(s.m_bActive, 1) << "a restore of the tinted palette";
    const cSaveData save = g_SaveData;  // set-up marks the attempt in the progress
    scene.SetupStage(0, 1);
    g_SaveData = save;
    EXPECT_EQ(g_palDisplay[16].peRed, g_palMain[16].peRed) << "a new attempt shows the main palette";
    EXPECT_EQ(s.m_bActive, 0);
}

TEST_F(StageDraw, ScreenColorEndsAtOnceOnDirectDrawAbove8Bits) {
    StartMode(kDD32Mode);
    scene.m_ScreenColor.Start({255, 0, 0, 100, 0, 1, 0, 0});
    scene.ApplyScreenColor(0);
    EXPECT_EQ(scene.m_ScreenColor.m_bActive, 0);
}

// The defeat display: the computer side ends it with its effect (at once without one, but
// never on a frozen frame); the hero's stays the frame rate's frames more after its effect.
TEST(StageDefeat, DisplayEnds) {
    g_Database.m_vCharaEffect.resize(3);
    g_Database.m_vCharaEffect[1].m_nKind = 0;   // never ends
    g_Database.m_vCharaEffect[2].m_nKind = 99;  // unknown: ends at once
    struct Case {
        int faction, effect, freeze;
        std::vector<int> results;  // per call
        int effectAfter;
    };
    const Case cases[] = {
        {1, 0, 0, {1}, 0},
        {1, 0, 1, {0, 0}, 0},
        {1, 1, 0, {0, 0, 0}, 1},
        {1, 2, 0, {1}, 0},
        {1, 2, 1, {1}, 0},
        {0, 1, 0, {0, 0, 0}, 1},
        {0, 2, 0, {0}, 0},
        {0, 0, 1, {0, 0}, 0},
    };
    for (const Case& k : cases) {
        cNpc c;
        c.m_nFaction = k.faction;
        c.m_CharaEffect.m_nId = int16_t(k.effect);
        std::vector<int> got;
        for (size_t i = 0; i < k.results.size(); ++i) got.push_back(DrawDefeat(c, nullptr, k.freeze));
        EXPECT_EQ(got, k.results) << "faction " << k.faction << " effect " << k.effect << " freeze " << k.freeze;
        EXPECT_EQ(c.m_CharaEffect.m_nId, k.effectAfter);
    }
    // The hero without an effect: m_nFps + 1 unfrozen frames; frozen ones do not count.
    cNpc hero;
    int nFrames = 0;
    while (nFrames < 1000) {
        EXPECT_EQ(DrawDefeat(hero, nullptr, 1), 0);
        ++nFrames;
        if (DrawDefeat(hero, nullptr, 0)) break;
    }
    EXPECT_EQ(nFrames, SceneHost().m_nFps + 1);
    g_Database.m_vCharaEffect.clear();
}

// The sight mask: dark everywhere but a window of the radius at its centre, round for shapes
// 1 and 2 and square otherwise; radius 0 (and a negative one) has no window; one too large
// for a surface fails as memory does.
TEST_P(StageDraw, SightMask) {
    StartMode(GetParam());
    cHero& hero = g_vecHero.emplace_back();
    DDSURFACEDATA *mask = &g_sdSurface[66], *window = &g_sdSurface[67];
    for (int r : {0, -5}) {
        hero.m_nSightSize = r;
        hero.m_Def.m_cSight = 1;
        scene.BuildSightSurfaces(mask, window);
        EXPECT_EQ(mask->nWidth, 1280);
        EXPECT_EQ(mask->nHeight, 960);
        EXPECT_EQ(DDPixelsOf(window), nullptr) << "no window surface";
        cPixels* px = DDPixelsOf(mask);
        ASSERT_NE(px, nullptr);
        EXPECT_EQ(px->Get(640, 480), px->Get(0, 0)) << "dark at the centre too";
    }
    hero.m_nSightSize = 80;
    for (int shape : {1, 3}) {
        hero.m_Def.m_cSight = uint8_t(shape);
        scene.BuildSightSurfaces(mask, window);
        ASSERT_EQ(mask->nWidth, 1440);
        ASSERT_EQ(mask->nHeight, 1120);
        cPixels* px = DDPixelsOf(mask);
        ASSERT_NE(px, nullptr);
        const uint32_t dark = px->Get(0, 0), hole = px->Get(720, 560);
        EXPECT_NE(hole, dark);
        EXPECT_EQ(px->Get(720 + 70, 560), hole);
        EXPECT_EQ(px->Get(720, 560 - 70), hole);
        EXPECT_EQ(px->Get(720 + 90, 560), dark);
        EXPECT_EQ(px->Get(639, 560), dark);
        // A corner of the square: outside the circle.
        EXPECT_EQ(px->Get(642, 482), shape == 1 ? dark : hole) << "shape " << shape;
        EXPECT_EQ(DDPixelsOf(window) != nullptr, shape == 1) << "the round window's surface";
    }
    // A radius no surface can hold takes the memory error's fatal path.
    hero.m_nSightSize = INT32_MAX;
    scene.BuildSightSurfaces(mask, window);
    EXPECT_TRUE(g_bAbort);
    EXPECT_EQ(DDPixelsOf(mask), nullptr);
    g_bAbort = 0;
}

// A character draws its plain picture and its mark; a transparent one is skipped but its
// effect runs on; an effect of a kind the player does not know ends at once.
TEST_P(StageDraw, CharacterPictureMarkAndEffects) {
    StartMode(GetParam());
    MakeSheets();
    DDSURFACEDATA* marks = Make(43, 128, 480, 0);
    DDFillRectPal(marks, 32, 64, 32, 32, 90);  // mark 17: column 1, row 2
    DDFillRectPal(marks, 32, 64, 32, 8, 0);    // its top rows are transparent
    g_Database.m_vCharaEffect.resize(3);
    g_Database.m_vCharaEffect[1].m_nKind = 6;   // blink, starting hidden
    g_Database.m_vCharaEffect[2].m_nKind = 40;  // unknown
    cNpc& c = AddChara(5, 0, 200, 100);
    c.m_Def.m_bShowNumber = 1;
    c.m_Def.m_sNumber = 17;

    DDFillPal(&g_sdBackBuffer, 16);
    DrawWithEffect(c, &g_sdBackBuffer, 0);
    EXPECT_EQ(At(210, 102), Pal(45)) << "picture under the mark's transparent rows";
    EXPECT_EQ(At(210, 120), Pal(90)) << "the mark";

    c.m_CharaEffect.m_nId = 1;
    DDFillPal(&g_sdBackBuffer, 16);
    DrawWithEffect(c, &g_sdBackBuffer, 0);
    EXPECT_EQ(At(210, 102), Pal(16)) << "a blink starts hidden";
    EXPECT_EQ(At(210, 120), Pal(90)) << "the mark shows whatever the effect does";

    c.m_Def.m_bTransparent = 1;
    c.m_CharaEffect.m_nId = 2;
    DDFillPal(&g_sdBackBuffer, 16);
    DrawWithEffect(c, &g_sdBackBuffer, 0);
    EXPECT_EQ(At(210, 120), Pal(16)) << "neither picture nor mark";
    EXPECT_EQ(c.m_CharaEffect.m_nId, 0) << "the effect ran while hidden and ended";

    c.m_Def.m_bTransparent = 0;
    c.m_CharaEffect.m_nId = 2;
    DDFillPal(&g_sdBackBuffer, 16);
    DrawWithEffect(c, &g_sdBackBuffer, 0);
    EXPECT_EQ(At(210, 102), Pal(45)) << "the frame shows the plain picture";
    EXPECT_EQ(c.m_CharaEffect.m_nId, 0);
}

// The shot sheet spread into 32-pixel cells with a border of colour 0.
TEST_P(StageDraw, ChipSurfaces) {
    StartMode(GetParam());
    for (int n : {20, 21}) {
        DDSURFACEDATA* sd = Make(n, 128, 480, 0);
        DDFillRectPal(sd, 16 * 3, 16 * 2, 16, 16, unsigned(100 + n));  // column 3, row 2
    }
    Make(64, 256, 960, 5);
    Make(65, 256, 960, 5);
    scene.BuildChipSurfaces();
    for (int n : {64, 65}) {
        cPixels* px = DDPixelsOf(&g_sdSurface[n]);
        ASSERT_NE(px, nullptr);
        const uint32_t shot = px->Get(32 * 3 + 8, 32 * 2 + 8);
        EXPECT_NE(shot, px->Get(32 * 3 + 7, 32 * 2 + 8));
        EXPECT_EQ(px->Get(32 * 3 + 23, 32 * 2 + 23), shot);
        EXPECT_EQ(px->Get(32 * 3 + 24, 32 * 2 + 8), px->Get(0, 0)) << "the border is colour 0";
    }
    // A lost surface is rebuilt by the next frame.
    DDFillRectPal(&g_sdSurface[64], 0, 0, 256, 960, 5);
    g_sdSurface[64].bLost = 1;
    scene.DrawStage(1, 0, 0, 0);
    EXPECT_EQ(g_sdSurface[64].bLost, 0);
    EXPECT_NE(DDPixelsOf(&g_sdSurface[64])->Get(32 * 3 + 8, 32 * 2 + 8), DDPixelsOf(&g_sdSurface[64])->Get(0, 0));
}

// The database pictures: four records per character bitmap from entry 1 (mirrored in its own
// cell size), four per sword type from entry 0, two per effect from entry 1, with their links.
TEST_P(StageDraw, DatabasePictures) {
    StartMode(GetParam());
    gfxtest::WriteFile("big.bmp", gfxtest::Bmp24(128, 64, std::vector<uint32_t>(128 * 64, 0x00FF00)));
    g_Database.m_vBmpCharaExc.resize(1);
    scene.LoadStageBitmaps();
    EXPECT_TRUE(g_vecCharaExcSD.empty()) << "entry 0 has no pictures";

    g_Database.m_vBmpCharaExc.resize(3);
    g_Database.m_vBmpCharaExc[1].m_strFile = "big.bmp";
    g_Database.m_vBmpCharaExc[1].m_bBigCell = 1;
    g_Database.m_vBmpCharaExc[1].m_nCellSize = 2;
    g_Database.m_vBmpCharaExc[2].m_strFile = "missing.bmp";
    scene.LoadStageBitmaps();
    ASSERT_EQ(g_vecCharaExcSD.size(), 8u);
    ASSERT_EQ(g_vecCharaExcST.size(), 8u);
    EXPECT_EQ(g_vecCharaExcST[1].nMirrorW, 64);
    EXPECT_EQ(g_vecCharaExcST[5].nMirrorW, 32);
    EXPECT_EQ(g_vecCharaExcST[2].nDDMemory, 1);
    EXPECT_EQ(g_vecCharaExcST[1].bVariant, lpDTCon ? 1 : 0);
    EXPECT_EQ(g_vecCharaExcSD[0].lpLink, nullptr);
    for (int k = 1; k < 4; ++k) EXPECT_EQ(g_vecCharaExcSD[size_t(k)].lpLink, &g_vecCharaExcSD[0]);
    EXPECT_EQ(g_vecCharaExcSD[0].nWidth, 128);
    EXPECT_EQ(DDPixelsOf(&g_vecCharaExcSD[4]), nullptr) << "a missing file leaves its record empty";

    g_Database.m_vSwordType.resize(1);
    g_Database.m_vSwordType[0].m_strFileL = "l.bmp";
    g_Database.m_vSwordType[0].m_strFileR = "r.bmp";
    scene.LoadSwordImages();
    ASSERT_EQ(g_vecSwordST.size(), 4u);
    EXPECT_STREQ(g_vecSwordST[3].szFileName, "r.bmp");
    EXPECT_EQ(g_vecSwordSD[3].lpLink, &g_vecSwordSD[1]);

    g_Database.m_vEffect.resize(2);
    scene.LoadEffectImages();
    ASSERT_EQ(g_vecEffectST.size(), 2u);
    EXPECT_EQ(g_vecEffectST[0].bOptional, 1);
    g_Database = cDatabase();
}

INSTANTIATE_TEST_SUITE_P(Modes, StageDraw, ::testing::ValuesIn(kDrawModes),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

}  // namespace

// The screen effects over a stage frame on the memory renderer: the geometry of each kind, the
// frames where they change, still frames, the status bar and timer left untransformed, and one
// frame of every kind pinned by its digest in each renderer mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "core/hash.h"
#include "flow/cmd_stage.h"
#include "gamedata/database.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/systemdata.h"
#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/screen_effects.h"
#include "stage/stage_frame_fixture.h"
#include "stage/stagescene.h"
#include "stagedata/flowcmd.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/hero.h"
#include "world/npc.h"

namespace {

using gfxtest::Mode;

const Mode kEffectModes[] = {{1, 32, "d3d32"}, {0, 32, "dd32"}, {0, 8, "dd8"}};

using stagetest::VIEW_X;
using stagetest::VIEW_Y;
constexpr int FILL = 16;  // the uncovered screen
constexpr int STATUS_COLOUR = 200, DIGIT_COLOUR = 201, CHARA_COLOUR = 41;

// The picture's colour at screen (x, y): 16-pixel cells in 64 colours from 100, so that a shift
// by whole cells shows.
unsigned PatternColour(int x, int y) { return unsigned(100 + (x / 16) % 8 + 8 * ((y / 16) % 8)); }

// A stage frame: one full-screen back layer in the cell pattern, a character between the back
// and the front layers, the hero's centre at (116, 116), a status bar and the timer.
class ScreenFx : public stagetest::StageFrameFixture, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override {
        StageFrameFixture::SetUp();
        savedDatabase = g_Database;
    }
    void TearDown() override {
        g_Database = savedDatabase;
        for (auto* v : {&g_vScrEffect, &g_vScrEffect2}) v->clear();
        StageFrameFixture::TearDown();
    }
    void StartScene(const Mode& m) {
        StartMode(m);
        for (int n : {68, 69, 71}) Make(n, 640, 480, 0);
        DDSURFACEDATA* pic = Make(56, 640, 480, 0);
        for (int y = 0; y < 480; y += 16)
            for (int x = 0; x < 640; x += 16) DDFillRectPal(pic, x, y, 16, 16, PatternColour(x, y));
        cBackground& b = g_Stage.m_vecBackground.emplace_back();
        b.m_dScrollX = b.m_dScrollY = 0;

        DDSURFACEDATA* sheet = Make(4, 256, 480, 0);
        DDFillRectPal(sheet, 0, 32, 256, 32, CHARA_COLOUR);  // row 1
        cNpc& c = g_listChara.emplace_back();
        c.m_bActive = c.m_bOnScreen = 1;
        c.m_Sprite.m_nW = c.m_Sprite.m_nW0 = c.m_Sprite.m_nH = c.m_Sprite.m_nH0 = 32;
        c.m_rcBox.left = VIEW_X + 200;
        c.m_rcBox.top = VIEW_Y + 160;
        c.m_nGraphicNo = 1;
        c.m_Def.m_cGraphicKind = 1;
        PlaceHero(116, 116);

        Make(47, 640, 20, STATUS_COLOUR);
        g_SystemData.m_vStatusItem.resize(5);
        g_SystemData.m_vStatusItem[4].m_bShow = 1;
        scene.m_bShowStatus = 1;
        Make(52, 320, 192, DIGIT_COLOUR);
        scene.m_bTimerOff = 0;
        scene.m_nTimer = 123;
    }
    // The hero's box with its centre at screen (cx, cy).
    void PlaceHero(int cx, int cy) {
        g_vecHero.clear();
        cHero& h = g_vecHero.emplace_back();
        h.m_Sprite.m_nW = h.m_Sprite.m_nW0 = h.m_Sprite.m_nH = h.m_Sprite.m_nH0 = 32;
        h.m_rcBox.left = VIEW_X + cx - 16;
        h.m_rcBox.top = VIEW_Y + cy - 16;
        h.m_rcBox.right = h.m_rcBox.left + 31;
        h.m_rcBox.bottom = h.m_rcBox.top + 31;
        h.UpdateScreenRectForEdges();
    }
    // Screen effect 1 of the kind and parameters, started forward.
    void StartEffect(int nKind, std::array<int, 5> p, int nMode = 0, int bRepeat = 0) {
        g_Database.m_vScrEffect.assign(2, cScrEffectData());
        g_Database.m_vScrEffect[0].m_nKind = 0;
        g_Database.m_vScrEffect[1].m_nKind = nKind;
        std::copy(p.begin(), p.end(), g_Database.m_vScrEffect[1].m_nParam);
        g_Database.FillReverseLists();
        BuildScrEffectTables(g_vScrEffect, g_vScrEffect2);
        scene.m_ScreenEffect.Start(1, nMode, bRepeat);
    }
    // One stage frame as presented: the virtual back buffer goes out with the present.
    void Draw(int bStill = 0) {
        scene.DrawStage(1, bStill, 0, 0);
        if (lpDTCon && lpDTCon->bVirtualBack) DDCopyVirBackBuffer(&g_sdBackBuffer, &g_sdVirBackBuffer);
        frame = Frame();
    }
    uint32_t At(int x, int y) const { return frame[size_t(y * 640 + x)] & 0xFFFFFF; }
    // The picture as drawn without an effect at (x, y).
    static uint32_t Picture(int x, int y) { return Pal(PatternColour(x, y)); }
    // The status bar and the timer as drawn without an effect.
    void ExpectOverlaysUntouched(const std::string& what) const {
        EXPECT_EQ(At(5, 5), Pal(STATUS_COLOUR)) << what;
        EXPECT_EQ(At(639, 19), Pal(STATUS_COLOUR)) << what;
        EXPECT_EQ(At(280, 30), Pal(DIGIT_COLOUR)) << what;
    }

    cDatabase savedDatabase;
    std::vector<uint32_t> frame;  // the last frame drawn
};

TEST(ScreenEffectGeometry, StripsEdgesZoomAndLens) {
    EXPECT_EQ(ScreenStripSize(480, 7), 69);
    EXPECT_EQ(ScreenStripSize(480, 8), 60);
    EXPECT_EQ(ScreenStripSize(640, 3), 214);
    EXPECT_EQ(ScreenFarEdge(100, 640), 540);
    EXPECT_EQ(ScreenFarEdge(320, 640), 320);
    EXPECT_EQ(ScreenFarEdge(500, 480), 500);
    EXPECT_EQ(ScreenLensRadius(320, 240), 452);
    EXPECT_EQ(ScreenLensRadius(100, 400), 763);  // 540 x sqrt 2 = 763.7
    // Zoom 2 about x 100: -60 clamped to 0; about x 600: 440 + 320 passes the edge, so 320.
    EXPECT_EQ(ZoomSourceOrigin(100, 320, 640), 0);
    EXPECT_EQ(ZoomSourceOrigin(100, 240, 480), 0);
    EXPECT_EQ(ZoomSourceOrigin(600, 320, 640), 320);
    EXPECT_EQ(ZoomSourceOrigin(300, 320, 640), 140);

    // Strip counts and sizes below their minimum divide as the minimum.
    g_Database.m_vScrEffect.assign(2, cScrEffectData());
    g_Database.m_vScrEffect[1].m_nKind = 4;
    cScreenEffect e;
    e.m_lpDef = &g_Database.m_vScrEffect[1];
    for (int p4 : {0, 1, -3}) {
        e.m_lpDef->m_nParam[3] = p4;
        EXPECT_EQ(ScreenEffectCount(e, 3), 2) << p4;
    }
    e.m_lpDef->m_nParam[3] = 7;
    EXPECT_EQ(ScreenEffectCount(e, 3), 7);
    g_Database = cDatabase();
}

// Move with the defaults: the picture slides right 64 pixels a tenth of a second with colour 16
// behind it, and ends in the first frame whose truncated time passes 10.
TEST_P(ScreenFx, MoveSlidesRightAndEnds) {
    StartScene(GetParam());
    StartEffect(1, {10, 0, 0, 640, 0});
    cScreenEffect& e = scene.m_ScreenEffect;
    Draw();
    EXPECT_EQ(At(300, 300), Picture(300, 300)) << "the first frame at the start point";
    int nFrames = 1;
    while (e.m_nId != 0 && nFrames < 200) {
        const int x = e.m_nWork1;
        Draw();
        ++nFrames;
        if (nFrames == 30) {
            ASSERT_GT(x, 0);
            EXPECT_EQ(At(x - 1, 300), Pal(FILL));
            EXPECT_EQ(At(x + 20, 300), Picture(20, 300));
            ExpectOverlaysUntouched("move");
        }
    }
    // 66 steps of 1/6 sum to just under 11, so the 67th frame ends it.
    EXPECT_EQ(nFrames, 67);
    if (lpDTCon) {
        EXPECT_EQ(lpDTCon->bVirtualBack, 0) << "the end switches the virtual back buffer off";
    }
    Draw();
    EXPECT_EQ(At(300, 300), Picture(300, 300)) << "the plain frame again";
}

// The screen-effect command with effect 0 stops a running effect. Under Direct3D the frame drawn
// so far into the virtual back buffer goes to the real one at once, and drawing lands there
// again; under DirectDraw there is nothing to switch.
TEST_P(ScreenFx, CommandWithEffectZeroLeavesTheVirtualBackBuffer) {
    StartScene(GetParam());
    StartEffect(1, {10, 0, 0, 640, 0});
    scene.DrawStage(1, 0, 0, 0);  // not presented
    std::vector<uint32_t> drawn = Frame();
    if (lpDTCon) {
        ASSERT_EQ(lpDTCon->bVirtualBack, 1);
        DDSurfaceARGB(&g_sdVirBackBuffer, drawn, g_palDisplay);
        ASSERT_TRUE(Frame() != drawn) << "the frame is still in the virtual back buffer";
    }
    cFlowCmd cmd;
    cmd.m_cKind = CMD_RUN_SCREEN_EFFECT;
    cmd.m_vecParam.assign(3, 0);
    InstallStageServices(&scene);
    CmdRunScreenEffect(g_vecHero[0], cmd);
    InstallStageServices(nullptr);
    EXPECT_EQ(scene.m_ScreenEffect.m_nId, 0);
    if (lpDTCon) {
        EXPECT_EQ(lpDTCon->bVirtualBack, 0) << "switched off by the command";
        EXPECT_EQ(lpDTCon->lpDefaultTarget, &g_sdBackBuffer);
    }
    EXPECT_TRUE(Frame() == drawn) << "the frame drawn so far is on the real back buffer";
}

// Shake across by 4 pixels 4 times in a second: 64/60 pixels a frame, clamped at 4 on the fourth
// step; only the band left open is filled. A still frame changes nothing.
TEST_P(ScreenFx, ShakeSwingsAndClamps) {
    StartScene(GetParam());
    StartEffect(2, {10, 4, 4, 0, 0});
    cScreenEffect& e = scene.m_ScreenEffect;
    std::vector<double> offsets;
    for (int f = 0; f < 6; ++f) {
        offsets.push_back(e.m_dValue2);
        Draw();
    }
    const double d = 64.0 / 60;
    const std::vector<double> want = {0, d, 2 * d, 3 * d, 4, 4 - d};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(offsets[i], want[i], 1e-12) << i;
    EXPECT_EQ(e.m_nWork1, 1) << "turned back at +4";

    e.m_dValue2 = 3.2;
    Draw(1);
    EXPECT_DOUBLE_EQ(e.m_dValue2, 3.2) << "still";
    for (int x : {0, 2}) EXPECT_EQ(At(x, 300), Pal(FILL)) << x;
    EXPECT_EQ(At(3, 300), Picture(0, 300)) << "drawn 3 pixels right, over the band's last column";
    e.m_dValue2 = -2.5;
    Draw(1);
    EXPECT_EQ(At(637, 300), Picture(639, 300));
    for (int x : {638, 639}) EXPECT_EQ(At(x, 300), Pal(FILL)) << x;
    ExpectOverlaysUntouched("shake");
}

// Split in 7: strips of 69 rows shift alternately; a count below 2 splits as 2.
TEST_P(ScreenFx, SplitStripsRoundUp) {
    StartScene(GetParam());
    for (int p4 : {7, 0}) {
        StartEffect(4, {10, 32, 32, p4, 0});  // start equals end: 32 pixels throughout
        Draw();
        const int nSize = p4 == 7 ? 69 : 240;
        // The last row of the first strip and the first of the second, shifted apart.
        const bool bLeft = At(100, nSize - 1) == Picture(100 + 32, nSize - 1);
        EXPECT_EQ(At(100, nSize - 1), Picture(bLeft ? 132 : 68, nSize - 1)) << p4;
        EXPECT_EQ(At(100, nSize), Picture(bLeft ? 68 : 132, nSize)) << p4;
        EXPECT_EQ(g_bAbort, 0);
    }
}

// Wave: the phase grows a degree a frame and wraps from 359 to 0; a still frame keeps it.
TEST_P(ScreenFx, WavePhaseWrapsAndHoldsWhenStill) {
    StartScene(GetParam());
    StartEffect(7, {100, 20, 20, 4, 10});
    cScreenEffect& e = scene.m_ScreenEffect;
    e.m_nWork1 = 359;
    Draw(1);
    EXPECT_EQ(e.m_nWork1, 359);
    const std::vector<uint32_t> still = frame;
    Draw();
    EXPECT_EQ(frame, still) << "drawn with the phase before the step";
    EXPECT_EQ(e.m_nWork1, 0);
    Draw();
    EXPECT_EQ(e.m_nWork1, 1);
    EXPECT_NE(frame, still);
    ExpectOverlaysUntouched("wave");
}

// Blink every frame: hidden, hidden, shown, hidden, shown. Hidden leaves the backgrounds only.
TEST_P(ScreenFx, BlinkHidesTheStage) {
    StartScene(GetParam());
    StartEffect(8, {10, 1, 0, 0, 0});
    std::string seen;
    for (int f = 0; f < 5; ++f) {
        Draw();
        seen += At(210, 170) == Pal(CHARA_COLOUR) ? 'S' : At(210, 170) == Picture(210, 170) ? 'H' : '?';
    }
    EXPECT_EQ(seen, "HHSHS");
    ExpectOverlaysUntouched("blink");
}

// Zoom: 640 copies the screen, 1280 about (100, 100) shows the quarter (0, 0, 320, 240), 320
// shows the screen at half size framed by colour 16, and 0 shows colour 16 only.
TEST_P(ScreenFx, ZoomInOutAndNothing) {
    StartScene(GetParam());
    PlaceHero(100, 100);
    Draw();
    const std::vector<uint32_t> plain = frame;

    StartEffect(11, {10, 640, 640, 0, 0});
    Draw();
    EXPECT_EQ(frame, plain) << "a plain copy";

    StartEffect(11, {10, 1280, 1280, 0, 0});
    Draw();
    for (auto [x, y] : {std::pair{40, 40}, {300, 200}, {630, 470}}) EXPECT_EQ(At(x, y), Picture(x / 2, y / 2)) << x << "," << y;
    ExpectOverlaysUntouched("zoom in");

    StartEffect(11, {10, 320, 320, 0, 0});
    Draw();
    EXPECT_EQ(At(159, 300), Pal(FILL));
    EXPECT_EQ(At(481, 300), Pal(FILL));
    EXPECT_EQ(At(300, 119), Pal(FILL));
    EXPECT_EQ(At(300, 361), Pal(FILL));
    EXPECT_EQ(At(160 + 100, 120 + 100), Picture(200, 200));
    ExpectOverlaysUntouched("zoom out");

    StartEffect(11, {10, 0, 0, 0, 0});
    Draw();
    for (auto [x, y] : {std::pair{0, 479}, {320, 240}, {639, 100}}) EXPECT_EQ(At(x, y), Pal(FILL)) << x << "," << y;
    ExpectOverlaysUntouched("zoom 0");
}

// Every kind, frame 10 of a run: the status bar and the timer untransformed, the digest as
// checked by eye once (SCREEN_FX_DUMP=dir writes the frames as PPM).
TEST_P(ScreenFx, OneFramePerKind) {
    const Mode& m = GetParam();
    StartScene(m);
    struct Kind {
        int nKind;
        std::array<int, 5> p;
    };
    const Kind kinds[] = {
        {0, {10, 0, 0, 0, 0}},        {1, {10, 0, 0, 300, 200}},  {2, {10, 30, 2, 0, 0}},   {3, {10, 30, 2, 0, 0}},
        {4, {10, 0, 640, 15, 0}},     {5, {10, 0, 480, 20, 0}},   {6, {10, 40, 40, 4, 8}},  {7, {10, 40, 40, 4, 10}},
        {8, {10, 4, 0, 0, 0}},        {9, {10, 0, 360, 0, 0}},    {10, {10, 640, 0, 8, 0}}, {11, {10, 640, 1280, 0, 0}},
        {12, {10, 1500, 5, 40, -30}}, {13, {10, 1, 60, 0, 0}},
    };
    std::vector<std::string> got;
    for (const Kind& k : kinds) {
        StartEffect(k.nKind, k.p);
        for (int f = 0; f < 10; ++f) Draw();
        EXPECT_NE(scene.m_ScreenEffect.m_nId, 0) << k.nKind;
        ExpectOverlaysUntouched("kind " + std::to_string(k.nKind));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%016llx", (unsigned long long)Fnv1a64(frame.data(), frame.size() * 4));
        got.push_back(buf);
        if (const char* dir = std::getenv("SCREEN_FX_DUMP")) {
            const std::string name = std::string(dir) + "/" + m.name + "-" + std::to_string(k.nKind) + ".ppm";
            if (FILE* f = std::fopen(name.c_str(), "wb")) {
                const std::string ppm = DDPpmBytes(frame, 640, 480);
                std::fwrite(ppm.data(), 1, ppm.size(), f);
                std::fclose(f);
            }
        }
    }
    // Rotation differs by renderer; the mosaic averages its blocks only on DirectDraw above 8 bits.
    const std::map<std::string, std::vector<std::string>> want = {
        {"d3d32", {"133bbf3c2afa0b25", "04f63dfed261d925", "f6da50ba6fd8f225", "af66ef39e173f125", "3c7ad989e9c23725",
                   "960321e81c67eb25", "95f6cc5deffc9ea5", "4c60f5395d41ddb5", "340acf879631ff25", "92f7dacdf85b5584",
                   "dba8cfd7fd3685a5", "c8cf00532ffadd63", "fda4cb563583b1e9", "21131641439131f5"}},
        {"dd32", {"133bbf3c2afa0b25", "04f63dfed261d925", "f6da50ba6fd8f225", "af66ef39e173f125", "3c7ad989e9c23725",
                  "960321e81c67eb25", "95f6cc5deffc9ea5", "4c60f5395d41ddb5", "340acf879631ff25", "be0f11707b678502",
                  "dba8cfd7fd3685a5", "c8cf00532ffadd63", "fda4cb563583b1e9", "e369bb4293b23871"}},
        {"dd8", {"133bbf3c2afa0b25", "04f63dfed261d925", "f6da50ba6fd8f225", "af66ef39e173f125", "3c7ad989e9c23725",
                 "960321e81c67eb25", "95f6cc5deffc9ea5", "4c60f5395d41ddb5", "340acf879631ff25", "be0f11707b678502",
                 "dba8cfd7fd3685a5", "c8cf00532ffadd63", "fda4cb563583b1e9", "21131641439131f5"}},
    };
    EXPECT_EQ(got, want.at(m.name));
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenFx, ::testing::ValuesIn(kEffectModes),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

}  // namespace

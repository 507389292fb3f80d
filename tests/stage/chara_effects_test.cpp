// The drawn character effects on the memory renderer: the edge cases of zoom, split, blink,
// translucency, marks and hidden characters, and one digest per effect kind for every way the
// frame is drawn (batched and plain Direct3D with and without the colour variation, DirectDraw
// at 32 and 8 bits), checked by eye once when made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/hash.h"
#include "gamedata/database.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/systemdata.h"
#include "media/gfx_fixture.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/stage_frame_fixture.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/npc.h"
#include "world/services.h"

namespace {

// A renderer mode with the stage frame's route and the Direct3D colour variation.
// bVirtual: plain Direct3D drawing onto the virtual back buffer (a screen effect runs).
struct Setting {
    int renderer, bpp;
    int bNoBatch, bColour, bVirtual;
    const char* name;
};
const Setting kD3D{1, 32, 0, 0, 0, "d3d32"}, kD3DColour{1, 32, 0, 1, 0, "d3d32colour"},
    kPlain{1, 32, 1, 0, 0, "d3d32plain"}, kPlainColour{1, 32, 1, 1, 0, "d3d32plaincolour"},
    kPlainVirtual{1, 32, 1, 0, 1, "d3d32plainvirtual"}, kDD32{0, 32, 0, 0, 0, "dd32"}, kDD8{0, 8, 0, 0, 0, "dd8"};
const Setting kSettings[] = {kD3D, kD3DColour, kPlain, kPlainColour, kPlainVirtual, kDD32, kDD8};
const Setting kUntinted[] = {kD3D, kPlain, kDD32, kDD8};

using stagetest::VIEW_X;
using stagetest::VIEW_Y;
constexpr int X = 200, Y = 100;               // the character on screen
constexpr unsigned BACK = 16, BAND = 60;      // the frame's fill and a band behind the character

// The colour variation of every character: red added (the one colour op the software effects
// honour besides the quads).
class TintServices : public cStagePlayServices {
public:
    void ColorVariation(int32_t, uint32_t& dwColor, int32_t& nOp) override {
        dwColor = 0xFF700000u;
        nOp = D3DTOP_ADD;
    }
};

class CharaEffects : public gfxtest::GfxFixture, public ::testing::WithParamInterface<Setting> {
protected:
    void StartSetting(const Setting& s) {
        ASSERT_TRUE(Start(s.renderer, s.bpp));
        LoadPaletteAndKey();
        InstallGraphicsServices();
        SetStagePlay(&tint);
        std::copy(std::begin(g_byBlendTable), std::end(g_byBlendTable), savedBlend.begin());
        for (size_t i = 0; i < savedBlend.size(); ++i) g_byBlendTable[i] = BYTE(i);  // the source shows
        static const int kWork[] = {68, 69, 70, 71};
        ASSERT_TRUE(DDLoadSurfaces(g_sdSurface, kWork, 4));
        SelectFxSurfaces();
        g_SystemData.m_bLegacy855 = s.bNoBatch;
        g_SystemData.m_bColorVariations = s.bColour;
        bColour = s.bColour != 0;
        bVirtual = s.bVirtual != 0;
        // The variation comes with invincibility, which would show the set's other patterns.
        for (cAnimeSet& set : g_Database.m_vAnimeSet) set.m_nPatternOfs1 = 0;
        g_Stage = cStage();
        g_Stage.m_nMapWidth = 40;
        g_Stage.m_nMapHeight = 30;
        scene.SetupMap();
        scene.m_ScrollX.m_dPos = VIEW_X;
        scene.m_ScrollY.m_dPos = VIEW_Y;
        g_lpStageScene = &scene;
        MakeSheets();
    }
    void TearDown() override {
        g_sdSurface[5].nMirrorW = g_sdSurface[23].nMirrorW = 0;
        std::copy(savedBlend.begin(), savedBlend.end(), std::begin(g_byBlendTable));
        SetStagePlay(nullptr);
        g_lpStageScene = nullptr;
        g_Stage = cStage();
        g_Database = cDatabase();
        g_vCharaEffect.clear();
        g_vCharaEffect2.clear();
        g_SystemData = cSystemData();
        ReleaseStageBitmaps();
        SetMedia(nullptr);
        gfxtest::GfxFixture::TearDown();
    }

    // Character sheet 0, both facings and both sets. Cell (0, 0): quadrants 40-43 inside a
    // transparent rim of 2 and a bar of 44 at x 6-9 (at x 22-25 in the mirrored facing); the
    // cell below it in 50. Under Direct3D the other records share sheet 4 and mirror it.
    static void MakeSheets() {
        const bool bD3D = lpDTCon != nullptr;
        for (int n : {4, 5, 22, 23}) {
            if (bD3D && n != 4) continue;
            DDSURFACEDATA* sd = &g_sdSurface[n];
            ASSERT_TRUE(DDCreateSurface(sd, 256, 480, 1, 0));
            const bool bMirror = n == 5 || n == 23;
            auto rect = [&](int x, int y, int w, int h, unsigned c) {
                DDFillRectPal(sd, bMirror ? 32 - x - w : x, y, w, h, c);
            };
            rect(0, 0, 256, 480, 0);
            rect(2, 2, 14, 14, 40);
            rect(16, 2, 14, 14, 41);
            rect(2, 16, 14, 14, 42);
            rect(16, 16, 14, 14, 43);
            rect(6, 2, 4, 28, 44);
            rect(0, 32, 32, 32, 50);
        }
        if (bD3D) g_sdSurface[5].nMirrorW = g_sdSurface[23].nMirrorW = 32;
    }
    // Database entry k of kind k (1-16) with the given parameters, prepared for starting.
    static void AddEffects(const std::vector<std::vector<int32_t>>& params) {
        g_Database.m_vCharaEffect.resize(params.size() + 1);
        g_Database.m_vCharaEffect[0].m_nKind = 0;
        for (size_t k = 1; k <= params.size(); ++k) {
            cCharaEffectData& e = g_Database.m_vCharaEffect[k];
            e.m_nKind = int32_t(k);
            std::fill(std::begin(e.m_nParam), std::end(e.m_nParam), 0);
            std::copy(params[k - 1].begin(), params[k - 1].end(), e.m_nParam);
        }
        g_Database.FillReverseLists();
        BuildCharaEffectTables(g_vCharaEffect, g_vCharaEffect2);
    }
    // Entry `kind` of a table that holds only that kind.
    static void AddEffect(int kind, const std::vector<int32_t>& params) {
        std::vector<std::vector<int32_t>> all(size_t(kind), std::vector<int32_t>{10});
        all[size_t(kind - 1)] = params;
        AddEffects(all);
    }
    // A character at (X, Y) showing cell (0, 0) of sheet 0, w x h at scale s.
    cNpc& MakeChara(int s = 1, int w = 32, int h = 32) {
        cNpc& c = charas.emplace_back();
        c.m_bActive = c.m_bOnScreen = 1;
        c.m_Def.m_cGraphicKind = 1;
        c.m_Def.m_cScale = int8_t(s);
        c.m_Sprite.m_nW0 = w;
        c.m_Sprite.m_nH0 = h;
        c.m_Sprite.m_nW = s * w;
        c.m_Sprite.m_nH = s * h;
        c.m_rcBox.left = VIEW_X + X;
        c.m_rcBox.top = VIEW_Y + Y;
        if (bColour) c.m_Def.m_cColorVar = 1, c.m_Def.m_cInvincible = 1;
        return c;
    }
    // One frame: the fill with a band behind the character, the character as the stage frame
    // draws it (inside the sorted batch when it is used, onto the virtual back buffer that is
    // copied to the back buffer at the end when the setting asks for it).
    void DrawFrame(cNpc& c, int32_t bFreeze = 0) {
        if (bVirtual) DDSetVirtualBackBuffer(1);
        DDFillPal(&g_sdBackBuffer, BACK);
        DDFillRectPal(&g_sdBackBuffer, 0, Y + 8, 640, 12, BAND);
        const bool bBatch = lpDTCon && !g_SystemData.m_bLegacy855;
        if (bBatch) DDBeginBatch(1);
        DrawWithEffect(c, &g_sdBackBuffer, bFreeze);
        if (bBatch) DDEndBatch();
        if (bVirtual) DDSetVirtualBackBuffer(0);
    }
    static uint32_t Pal(int n) {
        const PALETTEENTRY& e = g_palMain[n];
        return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
    }
    uint32_t At(int x, int y) { return Frame()[size_t(y * 640 + x)] & 0xFFFFFF; }

    cStageScene scene;
    TintServices tint;
    bool bColour = false, bVirtual = false;
    std::vector<BYTE> savedBlend = std::vector<BYTE>(65536);
    std::list<cNpc> charas;
};

// Parameters out of every range (a damaged or hand-made database) draw something or nothing,
// but come back: no division by a strip count of 0, no lens of a huge square, no blend degree
// outside its table.
TEST_P(CharaEffects, ParametersOutOfRange) {
    StartSetting(GetParam());
    const std::vector<std::vector<int32_t>> kParams = {
        {0, 0, 0, 0, 0}, {1, -3000, 3000, -100000, 100000}, {1, 3000, -3000, 100000, -100000}};
    for (const std::vector<int32_t>& p : kParams) {
        AddEffects(std::vector<std::vector<int32_t>>(16, p));
        for (int kind = 1; kind <= 16; ++kind) {
            for (int scale : {1, 2}) {
                cNpc& c = MakeChara(scale);
                c.m_CharaEffect.Start(int16_t(kind), 0, 0);
                for (int i = 0; i < 2; ++i) DrawFrame(c);
                charas.clear();
            }
        }
    }
}

// Every route, the colour variation included.
class CharaEffectDigests : public CharaEffects {};

// A zoom value of 32 draws the picture at its own size; below 32 it shrinks about its centre.
TEST_P(CharaEffects, ZoomAtItsOwnSizeAndBelow) {
    StartSetting(GetParam());
    AddEffects({{10}, {10}, {10}, {10}, {10}, {10}, {10}, {10}, {10}, {10}, {10, 32, 64}});
    cNpc& plain = MakeChara();
    DrawFrame(plain);
    const std::vector<uint32_t> want = Frame();
    cNpc& c = MakeChara();
    c.m_CharaEffect.Start(11, 0, 0);
    DrawFrame(c);
    EXPECT_EQ(Frame(), want);

    g_Database.m_vCharaEffect[11].m_nParam[1] = 16;
    g_Database.FillReverseLists();
    BuildCharaEffectTables(g_vCharaEffect, g_vCharaEffect2);
    c.m_CharaEffect.Start(11, 0, 0);
    DrawFrame(c);
    EXPECT_EQ(At(X + 5, Y + 4), Pal(BACK)) << "the top-left quadrant moved in";
    EXPECT_EQ(At(X + 9, Y + 9), Pal(40));
    EXPECT_EQ(At(X + 22, Y + 22), Pal(43));
    EXPECT_EQ(At(X + 26, Y + 26), Pal(BACK));
}

// Strips are the picture height over the strip count in both orientations: a 32 x 64 picture
// in 4 has strips of 16 rows or 16 columns. A count under the minimum counts as 2.
TEST_P(CharaEffects, SplitStripsFromThePictureHeight) {
    StartSetting(GetParam());
    const int32_t shift = 4;
    for (int kind : {2, 3}) {
        for (int32_t strips : {4, 0}) {
            AddEffect(kind, {5, shift, 32, strips});
            cNpc& c = MakeChara(1, 32, 64);
            c.m_CharaEffect.Start(int16_t(kind), 0, 0);
            DrawFrame(c);
            const std::string what = "kind " + std::to_string(kind) + " strips " + std::to_string(strips);
            // Even strips are pushed right (down), odd ones left (up); rows 32-63 are colour 50.
            if (kind == 2 && strips == 4) {
                EXPECT_EQ(At(X + 33, Y + 40), Pal(50)) << what << ": rows 32-47 pushed right";
                EXPECT_EQ(At(X - 2, Y + 50), Pal(50)) << what << ": rows 48-63 pushed left";
                EXPECT_EQ(At(X + 33, Y + 50), Pal(BACK)) << what;
            } else if (kind == 2) {
                EXPECT_EQ(At(X - 2, Y + 40), Pal(50)) << what << ": rows 32-63, the second of two, pushed left";
                EXPECT_EQ(At(X + 33, Y + 40), Pal(BACK)) << what;
            } else if (strips == 4) {
                EXPECT_EQ(At(X + 10, Y + 66), Pal(50)) << what << ": columns 0-15 pushed down";
                EXPECT_EQ(At(X + 20, Y + 66), Pal(BACK)) << what << ": columns 16-31 pushed up";
                EXPECT_EQ(At(X + 20, Y + 58), Pal(50)) << what;
            } else {
                EXPECT_EQ(At(X + 20, Y + 66), Pal(50)) << what << ": one strip of 32 columns, pushed down";
            }
            charas.clear();
        }
    }
}

// A blink starts hidden: with an interval of 1 hidden, hidden, shown, hidden, shown. A frozen
// frame moves nothing, but a counter at its interval turns the toggle once.
TEST_P(CharaEffects, BlinkStartsHidden) {
    StartSetting(GetParam());
    AddEffect(6, {10, 1});
    cNpc& c = MakeChara();
    c.m_CharaEffect.Start(6, 0, 0);
    std::string shown;
    for (int i = 0; i < 5; ++i) {
        DrawFrame(c);
        shown += At(X + 8, Y + 4) == Pal(BACK) ? '-' : 'o';
    }
    EXPECT_EQ(shown, "--o-o");
    const int32_t toggle = c.m_CharaEffect.m_nToggle;
    for (int i = 0; i < 3; ++i) DrawFrame(c, 1);
    EXPECT_EQ(c.m_CharaEffect.m_nToggle, toggle ^ 1);
    EXPECT_EQ(c.m_CharaEffect.m_nCounter, 0);
}

// The default interval of 9999 outlasts the run: translucent in every frame, then it ends.
TEST_P(CharaEffects, TranslucentThroughout) {
    StartSetting(GetParam());
    AddEffect(14, {1, 9999});
    cNpc& c = MakeChara();
    c.m_CharaEffect.Start(14, 0, 0);
    int frames = 0;
    while (c.m_CharaEffect.m_nId != 0 && frames < 100) {
        DrawFrame(c);
        ++frames;
        if (GetParam().bpp == 8) continue;  // the test's blend table shows the source
        const uint32_t p = At(X + 12, Y + 12);
        EXPECT_NE(p, Pal(BAND)) << "frame " << frames;
        EXPECT_NE(p, Pal(40)) << "frame " << frames;
    }
    EXPECT_EQ(frames, 7);
}

// A scaled character's mark is stretched from the mark sheet's 32-pixel cell, column n / 15,
// row n mod 15.
TEST_P(CharaEffects, ScaledMark) {
    StartSetting(GetParam());
    for (int n : {43, 44}) {
        if (lpDTCon && n == 44) continue;
        ASSERT_TRUE(DDCreateSurface(&g_sdSurface[n], 128, 480, 1, 0));
        DDFillRectPal(&g_sdSurface[n], 0, 0, 128, 480, 0);
        DDFillRectPal(&g_sdSurface[n], 32, 64, 32, 32, 90);  // mark 17
    }
    cNpc& c = MakeChara(2);
    c.m_Def.m_bShowNumber = 1;
    c.m_Def.m_sNumber = 17;
    DrawFrame(c);
    EXPECT_EQ(At(X + 60, Y + 60), Pal(90));
}

// A hidden character's effect advances as a drawn one's and ends in the same frame; frozen
// frames do not count.
TEST_P(CharaEffects, HiddenEffectEndsOnTime) {
    StartSetting(GetParam());
    AddEffect(1, {1, 0, 32});
    cNpc& shown = MakeChara();
    cNpc& hidden = MakeChara();
    hidden.m_Def.m_bTransparent = 1;
    shown.m_CharaEffect.Start(1, 0, 0);
    hidden.m_CharaEffect.Start(1, 0, 0);
    int frames = 0;
    while (shown.m_CharaEffect.m_nId != 0 && frames < 100) {
        DrawFrame(hidden, 1);
        DrawFrame(hidden);
        DrawFrame(shown);
        ++frames;
        EXPECT_EQ(hidden.m_CharaEffect.m_nId, shown.m_CharaEffect.m_nId) << "frame " << frames;
    }
    EXPECT_EQ(frames, 7);
}

// Three frames of each kind, unscaled then at scale 2, hashed together. Made once and checked
// by eye: CHARA_FX_DUMP=DIR writes the last frame of each as DIR/SETTING-KIND-SCALE.ppm.
TEST_P(CharaEffectDigests, FrameDigests) {
    const Setting& s = GetParam();
    StartSetting(s);
    AddEffects({
        {5, 6, 32},          // burst
        {5, 4, 32, 4},       // split H
        {5, 4, 32, 4},       // split V
        {5, 6, 32, 2, 2},    // wave H
        {5, 6, 32, 2, 2},    // wave V
        {10, 1},             // blink
        {10, 30, 1440},      // rotation A
        {10, 30, 1440},      // rotation B
        {10, 5, 256},        // rotation in depth
        {5, 12, 0, 2},       // circle
        {10, 48, 64},        // zoom
        {10, 20, 5, 4, -3},  // lens
        {10, 2, 2, 100},     // colour change
        {10, 9999},          // translucent
        {10, 6, 8},          // mosaic
        {10, 2, 4},          // blur
    });
    // By kind: the untinted frames of batched Direct3D and the tinted ones; then each setting
    // with the frames where it differs from them.
    static const uint64_t kUntinted[16] = {
        0x4280691c413df925ull, 0x370e208ca25859c5ull, 0x0e22de27d82ea9c5ull, 0xc8daa977101fa545ull,
        0x5a8a74eba77b69a5ull, 0x7762c764ff870b05ull, 0xbb77053583c62bffull, 0xbb77053583c62bffull,
        0xe3f37c8b51ec4715ull, 0x17d6e0766b7d7805ull, 0x04078f29c3cd47c5ull, 0x577e6723c2c506a6ull,
        0x8bba88644bacadcdull, 0x61b825fe99f0235dull, 0x1a2a8022a57d45e5ull, 0x981c49cbd238b275ull,
    };
    static const uint64_t kTinted[16] = {
        0xcf83398809641085ull, 0xbf0f8e1c73ccc0edull, 0x48c1ab18f69a7a5dull, 0xd4e3bf0093aaa60dull,
        0xf1bd2c7c79e9b6cdull, 0xc5be4141aa23d82dull, 0x4da92d35c90ee38aull, 0x4da92d35c90ee38aull,
        0xdae4f33e01dffff9ull, 0x72a301a067879089ull, 0x052877660ed78621ull, 0x1ba4f7919a3d0a58ull,
        0xe58d2ad4a70b454dull, 0x2b6b2b903e4d2255ull, 0xe69a81a142aa56edull, 0x1cc355a4877b76edull,
    };
    struct Expected {
        const uint64_t* base;
        std::map<int, uint64_t> differ;
    };
    static const std::map<std::string, Expected> kDigests = {
        {"d3d32", {kUntinted, {}}},
        {"d3d32colour", {kTinted, {}}},
        {"d3d32plain", {kUntinted, {{13, 0x65e27e3d440bd20dull}}}},
        {"d3d32plaincolour", {kTinted, {{13, 0x350607147cc5f475ull}}}},
        {"d3d32plainvirtual", {kUntinted, {{13, 0x65e27e3d440bd20dull}}}},
        {"dd32",
         {kUntinted,
          {{7, 0xab41ea8ce1a6017eull},
           {8, 0x2c3e112e6f0f3c41ull},
           {13, 0x89b4425ae6f55765ull},
           {14, 0x6cc9708a5c7c37e5ull},
           {15, 0x5aeefe9024880efdull}}}},
        {"dd8",
         {kUntinted,
          {{7, 0xab41ea8ce1a6017eull},
           {8, 0x2c3e112e6f0f3c41ull},
           {13, 0xa547501986bbce25ull},
           {14, 0x8daf6b0a9503b145ull},
           {16, 0x2072606c2f3c3225ull}}}},
    };
    const char* dump = std::getenv("CHARA_FX_DUMP");
    std::vector<uint64_t> got;
    for (int kind = 1; kind <= 16; ++kind) {
        uint64_t h = FNV1A64_START;
        for (int scale : {1, 2}) {
            cNpc& c = MakeChara(scale);
            c.m_CharaEffect.Start(int16_t(kind), 0, 0);
            for (int i = 0; i < 3; ++i) {
                DrawFrame(c);
                const std::vector<uint32_t> f = Frame();
                h = Fnv1a64(f.data(), f.size() * sizeof f[0], h);
                if (dump && i == 2) {
                    std::ofstream(std::string(dump) + "/" + s.name + "-" + std::to_string(kind) + "-" +
                                      std::to_string(scale) + ".ppm",
                                  std::ios::binary)
                        << DDPpmBytes(f, 640, 480);
                }
            }
            charas.clear();
        }
        got.push_back(h);
    }
    std::string table;
    for (size_t i = 0; i < got.size(); ++i) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "0x%016llxull,", static_cast<unsigned long long>(got[i]));
        table += (i % 4 == 0 ? "\n" : " ") + std::string(buf);
    }
    auto it = kDigests.find(s.name);
    ASSERT_NE(it, kDigests.end()) << s.name << table;
    for (int kind = 1; kind <= 16; ++kind) {
        const auto d = it->second.differ.find(kind);
        const uint64_t want = d != it->second.differ.end() ? d->second : it->second.base[kind - 1];
        EXPECT_EQ(got[size_t(kind - 1)], want) << "kind " << kind;
    }
}

std::string SettingName(const ::testing::TestParamInfo<Setting>& i) { return i.param.name; }
INSTANTIATE_TEST_SUITE_P(Settings, CharaEffects, ::testing::ValuesIn(kUntinted), SettingName);
INSTANTIATE_TEST_SUITE_P(Settings, CharaEffectDigests, ::testing::ValuesIn(kSettings), SettingName);

}  // namespace

// The drawing tests' stage frame: a renderer with the test palette, the media services answering
// the sheets, and a stage screen over a small empty map with the view at its first cell.
#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "stage/draw.h"
#include "stage/resources.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "world/actors.h"

namespace stagetest {

constexpr double VIEW_X = 320, VIEW_Y = 320;  // the view at the map's first cell

class StageFrameFixture : public gfxtest::GfxFixture {
protected:
    void SetUp() override {
        gfxtest::GfxFixture::SetUp();
        std::copy(std::begin(g_stSurfaceTable), std::end(g_stSurfaceTable), savedTable);
    }
    void StartMode(const gfxtest::Mode& m) {
        ASSERT_TRUE(Start(m));
        LoadPaletteAndKey();
        InstallGraphicsServices();
        SetShell(&shell);
        SelectFxSurfaces();
        g_Stage = cStage();
        g_Stage.m_nMapWidth = 40;
        g_Stage.m_nMapHeight = 30;
        g_Stage.m_vecBackground.clear();
        scene.SetupMap();
        scene.m_ScrollX.m_dPos = VIEW_X;
        scene.m_ScrollY.m_dPos = VIEW_Y;
        g_lpStageScene = &scene;
    }
    void TearDown() override {
        g_listChara.clear();
        g_listItem.clear();
        g_vecHero.clear();
        g_lpStageScene = nullptr;
        g_Stage = cStage();
        g_Database.m_vCharaEffect.clear();
        g_SystemData = cSystemData();
        ReleaseStageBitmaps();
        SetMedia(nullptr);
        std::copy(std::begin(savedTable), std::end(savedTable), g_stSurfaceTable);
        gfxtest::GfxFixture::TearDown();
    }

    // A surface of w x h filled with palette colour n.
    static DDSURFACEDATA* Make(int nSurface, int w, int h, unsigned n) {
        DDSURFACEDATA* sd = &g_sdSurface[nSurface];
        EXPECT_TRUE(DDCreateSurface(sd, w, h, 1, 0));
        DDFillRectPal(sd, 0, 0, w, h, n);
        return sd;
    }
    // The displayed colour of palette entry n and of the back buffer at (x, y), as 0xRRGGBB.
    static uint32_t Pal(unsigned n) {
        const PALETTEENTRY& e = g_palMain[n];
        return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
    }
    uint32_t At(int x, int y) { return Frame()[size_t(y * 640 + x)] & 0xFFFFFF; }

    SURFACETABLE savedTable[SURFACE_COUNT];
    cStageScene scene;
};

}  // namespace stagetest

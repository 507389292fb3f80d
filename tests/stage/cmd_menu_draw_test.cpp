// The command box of the pause menu on the memory renderer: one window of the enabled rows with
// its frame outside, nothing for captions that are all empty.
#include <gtest/gtest.h>

#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "media/text/font.h"
#include "stage/pause.h"

namespace {

class CmdMenuDraw : public gfxtest::GfxFixture {
protected:
    void SetUp() override {
        gfxtest::GfxFixture::SetUp();
        ASSERT_TRUE(Start(0, 32));
        for (auto& e : g_palMain) e = PALETTEENTRY{0, 0, 0, 0};
        g_palMain[241] = PALETTEENTRY{255, 255, 255, 0};  // text
        g_palMain[240] = PALETTEENTRY{255, 0, 0, 0};      // frame
        g_palMain[5] = PALETTEENTRY{0, 0, 255, 0};        // window sheet
        ASSERT_TRUE(DDCreateSurface(&sheet, 640, 480, 0, 0));
        DDFillRectPal(&sheet, 0, 0, 640, 480, 5);
        ASSERT_TRUE(g_Font[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, &sheet, 1, 240, nullptr, 0));
        DDFillRect(&g_sdBackBuffer, 0, 0, 640, 480, 0);
    }
    void TearDown() override {
        g_Font[1].Release();
        DDReleaseSurface(&sheet);
        gfxtest::GfxFixture::TearDown();
    }
    static uint32_t At(int x, int y) { return DDPixelsOf(&g_sdBackBuffer)->Get(x, y) & 0xFFFFFF; }
    DDSURFACEDATA sheet;
};

TEST_F(CmdMenuDraw, BoxOfTheEnabledRowsWithACursorCell) {
    cVec<cCmd> menu;
    menu.push_back(cCmd(1, "しゅうりょう"));
    menu.push_back(cCmd(0, "リプレイの選択へ"));
    menu.push_back(cCmd(1, "つづける"));
    DrawCmdMenu(&g_sdBackBuffer, 100, 200, menu);
    // 7 cells by 2 rows; the frame one pixel outside.
    EXPECT_EQ(At(99, 210), 0xFF0000u);
    EXPECT_EQ(At(100 + 112, 210), 0xFF0000u);
    EXPECT_EQ(At(105, 200 + 32), 0xFF0000u);
    EXPECT_EQ(At(105, 200 + 33), 0u);
    // The cursor's cell shows the window; the captions start one cell in.
    EXPECT_EQ(At(105, 220), 0x0000FFu);
    bool bInk = false;
    for (int y = 200; y < 216 && !bInk; ++y)
        for (int x = 116; x < 212 && !bInk; ++x) bInk = At(x, y) == 0xFFFFFFu;
    EXPECT_TRUE(bInk);
}

TEST_F(CmdMenuDraw, EmptyCaptionsDrawNothing) {
    cVec<cCmd> menu;
    menu.push_back(cCmd(1, ""));
    menu.push_back(cCmd(0, "hidden"));
    DrawCmdMenu(&g_sdBackBuffer, 100, 200, menu);
    for (int y = 190; y < 260; ++y)
        for (int x = 90; x < 300; ++x) ASSERT_EQ(At(x, y), 0u) << x << "," << y;
}

}  // namespace

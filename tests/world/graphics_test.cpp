/*
 * Checks how graphic sources are chosen per kind of image through the recording media, whose
 * surface tokens and recorded blits the expectations read back. The tests cover source sheets and
 * cells, the cell-size and sheet-width rules for bitmap sheets, icon drawing, the bottom anchor,
 * animation-set offsets, the HP gauge, and the stage data services path into the same selection.
 */
#include <gtest/gtest.h>

#include "world/chara.h"
#include "world/graphics.h"
#include "world/world_fixture.h"

namespace {

using testutil::RecordingMedia;

class GraphicsTest : public WorldFixture {};

TEST_F(GraphicsTest, SourcesPerKind) {
    // Emptying the bitmap cell table makes kind 4 use its default 32-pixel cells, 16 per row: cell
    // 21 sits at column 5, row 1.
    g_Database.m_vBmpCharaExc.clear();
    cChara c;
    c.m_nDir = 1;
    struct Case {
        int use, kind, n, e, p;
        int surface, other, sx, sy;
    } cases[] = {
        {0, 0, 17, 0, 0, 2, 2, 32, 64},                       // chip sheet, second set
        {1, 1, 31, 2, 3, 2000 + 4 + 1, 2000 + 4, 160, 32},    // character: its facing, e + p
        {0, 1, 31, 22, 0, 2000 + 4 + 1, 2000 + 4, 64, 32},    // 20 and more: the right-facing image
        {0, 1, 31, 5, 0, 2000 + 4, 2000 + 4 + 1, 160, 32},
        {2, 2, 16, 0, 1, 11, 11, 64 + 32, 32},                // item: pattern columns
        {0, 2, 16, 0, 1, 11, 11, 64, 32},
        {1, 3, 61, 0, 0, 30 + 2 + 1, 30 + 2, 128, 32},        // 30-row sheet
        {0, 4, 2, 21, 0, 100 + 6, 100 + 7, (21 % 16) * 32, (21 / 16) * 32},
    };
    for (const Case& k : cases) {
        GRAPHICSOURCE gs;
        // No case may set its own scale, since that is reserved for the big bitmap cells tested
        // below.
        SelectGraphicSource(gs, k.use, k.kind, k.n, k.e, &c, k.p);
        EXPECT_EQ(RecordingMedia::TokenOf(gs.m_lpSurface), k.surface) << k.use << " kind " << k.kind << " e " << k.e;
        EXPECT_EQ(RecordingMedia::TokenOf(gs.m_lpSurfaceOther), k.other) << k.use << " kind " << k.kind;
        EXPECT_EQ(gs.m_nSrcX, k.sx) << k.use << " kind " << k.kind << " e " << k.e;
        EXPECT_EQ(gs.m_nSrcY, k.sy) << k.use << " kind " << k.kind;
        EXPECT_EQ(gs.m_bOwnScale, 0);
    }
    // With the first set selected, kind 0 uses surface 1. An unknown kind such as 5 leaves the
    // surface null.
    media.firstSet = true;
    GRAPHICSOURCE gs;
    SelectGraphicSource(gs, 0, 0, 0, 0, nullptr, 0);
    EXPECT_EQ(RecordingMedia::TokenOf(gs.m_lpSurface), 1);
    SelectGraphicSource(gs, 0, 5, 0, 0, nullptr, 0);
    EXPECT_EQ(gs.m_lpSurface, nullptr);
}

TEST_F(GraphicsTest, CharacterCellOutsideTheSheetFallsBackToSheetZero) {
    media.sheetH = 64;
    GRAPHICSOURCE gs;
    // Cell 1 of set 17 lands at y 64, which does not fit a 64-pixel sheet, so the source falls
    // back to sheet zero at 0, 0.
    SelectGraphicSource(gs, 0, 1, 17, 1, nullptr, 0);  // row 2: y 64 is past a 64-pixel sheet
    EXPECT_EQ(RecordingMedia::TokenOf(gs.m_lpSurface), 2000);
    EXPECT_EQ(gs.m_nSrcX, 0);
    EXPECT_EQ(gs.m_nSrcY, 0);
}

TEST_F(GraphicsTest, BitmapCellSizes) {
    g_Database.m_vBmpCharaExc.assign(3, cBmpCharaExc());
    g_Database.m_vBmpCharaExc[2].m_bBigCell = 1;
    g_Database.m_vBmpCharaExc[2].m_nCellSize = 2;
    g_SystemData.m_bWideBitmapSheets = 1;
    GRAPHICSOURCE gs;
    // Cell size 2 doubles the 32-pixel cell to 64 and sets the source's own scale. Cell 9 at 8 a
    // row is column 1, row 1, so x and y are both 64.
    SelectGraphicSource(gs, 0, 4, 2, 9, nullptr, 0);
    EXPECT_EQ(gs.m_bOwnScale, 1);
    EXPECT_EQ(gs.m_cImageScale, 2);
    EXPECT_EQ(gs.m_nSrcX, 64);  // 8 cells of 64 pixels a row
    EXPECT_EQ(gs.m_nSrcY, 64);
    // Without the switch the sheet's width decides; a sheet narrower than a cell has one.
    g_SystemData.m_bWideBitmapSheets = 0;
    media.sheetW = 40;
    // A 40-pixel sheet holds one 64-pixel cell a row, so cell 3 is in row 3 at x 0.
    SelectGraphicSource(gs, 0, 4, 2, 3, nullptr, 0);
    EXPECT_EQ(gs.m_nSrcX, 0);
    EXPECT_EQ(gs.m_nSrcY, 3 * 64);
    media.sheetW = 64;
    // Entry 1 keeps 32-pixel cells, so a 64-pixel sheet holds two a row and cell 3 lands at column
    // 1, row 1.
    SelectGraphicSource(gs, 0, 4, 1, 3, nullptr, 0);
    EXPECT_EQ(gs.m_nSrcX, 32);
    EXPECT_EQ(gs.m_nSrcY, 32);
    media.sheetW = 10;
    // A sheet narrower than one cell still counts as one cell a row: cell 3 is at y 96.
    SelectGraphicSource(gs, 0, 4, 1, 3, nullptr, 0);
    EXPECT_EQ(gs.m_nSrcY, 96);
}

TEST_F(GraphicsTest, IconsPerKind) {
    g_Database.m_vBmpCharaExc.clear();
    // Kind 5 draws nothing, which leaves three blits. Only the kind 0 icon is stretched, here to
    // 16 pixels wide.
    DrawGraphicIcon(nullptr, 5, 6, 0, 16, 0);
    DrawGraphicIcon(nullptr, 5, 6, 2, 16, 0);
    DrawGraphicIcon(nullptr, 5, 6, 5, 16, 0);
    DrawGraphicIcon(nullptr, 5, 6, 4, 1, 17);
    ASSERT_EQ(media.blits.size(), 3u);
    EXPECT_TRUE(media.blits[0].stretched);
    EXPECT_EQ(media.blits[0].sx, 64);
    EXPECT_EQ(media.blits[0].sy, 32);
    EXPECT_EQ(media.blits[0].w, 16);
    EXPECT_FALSE(media.blits[1].stretched);
    EXPECT_EQ(RecordingMedia::TokenOf(media.blits[1].src), 20);
    EXPECT_EQ(media.blits[1].sx, 32);
    EXPECT_EQ(media.blits[1].sy, 16);
    // Kind 4 with cell 17 reads column 1, row 1 of its 16-cell rows, so x and y are both 32.
    EXPECT_EQ(RecordingMedia::TokenOf(media.blits[2].src), 100 + 2);
    EXPECT_EQ(media.blits[2].sx, 32);
    EXPECT_EQ(media.blits[2].sy, 32);
}

TEST_F(GraphicsTest, BottomAnchor) {
    // The table expects a bottom anchor for the second argument 0 with the first 2, and for 1 with
    // 1, but not for 2 with 1 or for 0 with 0.
    EXPECT_EQ(IsBottomAnchor(2, 1), 0);
    EXPECT_EQ(IsBottomAnchor(2, 0), 1);
    EXPECT_EQ(IsBottomAnchor(1, 1), 1);
    EXPECT_EQ(IsBottomAnchor(0, 0), 0);
}

TEST_F(GraphicsTest, AnimSetOffsetAndGauge) {
    cAnimeSet set;
    set.m_nPatternOfs1 = 4;
    set.m_nPatternOfs2 = 8;
    set.m_nPatternOfs3 = 16;
    g_Database.m_vAnimeSet = {set};
    cChara c;
    c.m_Def.m_sDrawOffset = 1;
    c.m_Def.m_cFly = 2;
    GRAPHICSOURCE gs;
    gs.m_bColorState = 1;
    // Reading the offset also clears the source's color state.
    EXPECT_EQ(c.GetAnimSetOffset(gs), 17);
    EXPECT_EQ(gs.m_bColorState, 0);
    c.m_Def.m_bBlockChara = 1;
    c.m_Def.m_cInvincible = 1;
    EXPECT_EQ(c.GetAnimSetOffset(gs), 29);

    c.m_Def.m_nMaxHp = 100;
    c.m_nHp = 100;
    c.m_Sprite.left = 100;
    c.m_Sprite.top = 50;
    c.m_Sprite.m_nW = 32;
    // Losing 20 of 100 HP on a 50-pixel bar is 10 pixels. The bar is centred on the 32-pixel
    // sprite, 100 + 16 - 25 = 91, and sits 3 pixels above its top.
    c.AddHp(-20, 1, 1);  // a loss of 10 pixels
    c.DrawHpGauge(nullptr);
    ASSERT_EQ(media.blits.size(), 3u);
    EXPECT_EQ(media.blits[0].x, 91);
    EXPECT_EQ(media.blits[0].y, 47);
    EXPECT_EQ(media.blits[0].sy, 208);  // a sheet taller than 208: rows 2 apart
    // The blits draw the frame, then 40 pixels left, then the 10 lost pixels starting right after
    // them.
    EXPECT_EQ(media.blits[1].w, 40);
    EXPECT_EQ(media.blits[2].x, 91 + 40);
    EXPECT_EQ(media.blits[2].w, 10);
    EXPECT_EQ(media.blits[2].sy, 214);
    // Drawing advances the gauge by one frame, moving the change 10/60 of a pixel toward zero.
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 119);
    EXPECT_DOUBLE_EQ(c.m_HpGauge.m_dChange, -10 + 10 * 0.016666666666666666);
    c.m_bDying = 1;
    // A dying character draws no gauge.
    c.DrawHpGauge(nullptr);
    EXPECT_EQ(media.blits.size(), 3u);
}

TEST_F(GraphicsTest, StageRecordsHookSelectsThroughTheWorld) {
    cWorldDataServices svc;
    int sx = -1, sy = -1;
    // The services return the same sheet and cell as SelectGraphicSource gives for kind 2, cell 16
    // with no pattern.
    DDSURFACEDATA* s = svc.SelectGraphic(2, 16, 0, sx, sy);
    EXPECT_EQ(RecordingMedia::TokenOf(s), 11);
    EXPECT_EQ(sx, 64);
    EXPECT_EQ(sy, 32);
}

}  // namespace

// The distance-condition range display of a character: the line ends of range types 0-5 by
// facing, circles drawn directly or stretched from the work picture, colours and filters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services.h"
#include "stagedata/cond.h"
#include "world/chara.h"
#include "world/cond_range.h"
#include "world/world_fixture.h"

namespace {

// Records each fill, circle and blit as a text line. The back buffer (token 0) is written "back"
// and any other surface "@" plus its token number.
class RangeMedia : public testutil::RecordingMedia {
public:
    std::vector<std::string> lines;
    DDSURFACEDATA* Surface(int n) override { return Token(n); }
    void DDFillRectPal(DDSURFACEDATA* dst, int x, int y, int w, int h, unsigned c) override {
        lines.push_back(Join("fill", dst, {x, y, w, h, int(c)}));
    }
    void DDCirclePal(DDSURFACEDATA* dst, int cx, int cy, int r, unsigned c) override {
        lines.push_back(Join("circle", dst, {cx, cy, r, int(c)}));
    }
    void DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int key) override {
        lines.push_back(Join("blt", dst, {TokenOf(src), x, y, w, h, sx, sy, sw, sh, key}));
    }
    static std::string Join(const char* what, DDSURFACEDATA* dst, std::vector<int> v) {
        std::string s = what;
        s += dst == Token(0) ? " back" : " @" + std::to_string(TokenOf(dst));
        for (int n : v) s += " " + std::to_string(n);
        return s;
    }
};

// The character is active and faces direction 1, with its sprite at 100,50 and 32 by 40, so its
// centre is 116,70.
class CondRange : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        SetMedia(&rm);
        chara.m_bActive = 1;
        chara.m_nDir = 1;
        chara.m_Sprite.left = 100, chara.m_Sprite.top = 50;
        chara.m_Sprite.m_nW = 32, chara.m_Sprite.m_nH = 40;
    }
    // g_bFromEditor is reset because the display-mode test sets it.
    void TearDown() override {
        g_bFromEditor = 0;
        WorldFixture::TearDown();
    }
    // A shown distance condition of type t over 1 half cell and 4 pixels.
    static cCond Range(uint8_t t, int32_t nHalfCells = 1, int16_t nPixels = 4) {
        // The drawn distance is half cells of 16 pixels plus the pixels: the default 1 * 16 + 4
        // gives 20.
        cCond c;
        c.m_cKind = COND_DISTANCE;
        c.m_cLeftKind = 1;  // shown
        c.m_nValue = nHalfCells;
        c.m_sRightVar = nPixels;
        c.m_cMeasure = t;
        return c;
    }
    // Clears the record first, so each call returns only its own drawing.
    std::vector<std::string> Draw(const cCond& c, int32_t nPhase = 0) {
        rm.lines.clear();
        chara.DrawCondRange(DDSURFACE_BACK, c, nPhase);
        return rm.lines;
    }
    static inline DDSURFACEDATA* const DDSURFACE_BACK = testutil::RecordingMedia::Token(0);
    RangeMedia rm;
    cChara chara;
};

using Lines = std::vector<std::string>;

// Types 0-2 draw 1-pixel vertical lines, 480 high. Type 0 spans 100 - 20 = 80 to 132 + 20 = 152.
// Types 1 and 2 run from the centre 116 to one side, chosen by facing. Types 3-5 draw horizontal
// lines, 640 wide: type 3 at 50 - 20 = 30 and 90 + 20 = 110, and types 4 and 5 from centre 70 to
// 110. Type 6 draws a circle and type 7 nothing.
TEST_F(CondRange, LineEndsByTypeAndFacing) {
    struct Case {
        uint8_t t;
        int32_t nDir;
        Lines want;
    };
    const Case cases[] = {
        {0, 1, {"fill back 80 0 1 480 208", "fill back 152 0 1 480 208"}},
        {1, 1, {"fill back 116 0 1 480 208", "fill back 152 0 1 480 208"}},
        {1, 0, {"fill back 80 0 1 480 208", "fill back 116 0 1 480 208"}},
        {2, 1, {"fill back 80 0 1 480 208", "fill back 116 0 1 480 208"}},
        {2, 0, {"fill back 116 0 1 480 208", "fill back 152 0 1 480 208"}},
        {3, 1, {"fill back 0 30 640 1 208", "fill back 0 110 640 1 208"}},
        {4, 1, {"fill back 0 70 640 1 208", "fill back 0 110 640 1 208"}},
        {5, 0, {"fill back 0 70 640 1 208", "fill back 0 110 640 1 208"}},
        {6, 1, {"circle back 116 70 20 208"}},
        {7, 1, {}},
    };
    for (const Case& c : cases) {
        chara.m_nDir = c.nDir;
        EXPECT_EQ(Draw(Range(c.t)), c.want) << int(c.t) << " dir " << c.nDir;
    }
    // A distance of 0: type 0 at the left edge and left + 2 x (width / 2), types 1 and 2 at
    // the centre.
    EXPECT_EQ(Draw(Range(0, 0, 0)), (Lines{"fill back 100 0 1 480 208", "fill back 132 0 1 480 208"}));
    EXPECT_EQ(Draw(Range(2, 0, 0)), (Lines{"fill back 116 0 1 480 208", "fill back 116 0 1 480 208"}));
}

// A radius of 64 draws directly. A radius of 65 clears the work surface, draws a radius-64 circle
// in a 129 box there, then stretches it to 130 at 116 - 65 = 51, 70 - 65 = 5.
TEST_F(CondRange, CircleOver64StretchesUnderDirectDraw) {
    EXPECT_EQ(Draw(Range(6, 4, 0)), (Lines{"circle back 116 70 64 208"}));
    EXPECT_EQ(Draw(Range(6, 4, 1)), (Lines{"fill @69 0 0 129 129 0", "circle @69 64 64 64 208",
                                           "blt back 69 51 5 130 130 0 0 129 129 1"}));
}

// The colour works out as 208 + 4 * index + phase / 8. Phase 31 gives 211, index 7 gives 236, and
// an index past the table uses index 1 (212 + 1 at phase 8).
TEST_F(CondRange, ColourPhaseAndIndex) {
    cCond c = Range(6);
    for (int32_t nPhase : {0, 7, 8, 16, 31}) EXPECT_EQ(Draw(c, nPhase)[0], "circle back 116 70 20 " + std::to_string(208 + nPhase / 8));
    c.m_cLeftVarKind = 9;  // past the table: colour 1
    EXPECT_EQ(Draw(c, 8)[0], "circle back 116 70 20 213");
    c.m_cLeftVarKind = 7;
    EXPECT_EQ(Draw(c, 0)[0], "circle back 116 70 20 236");
}

// Mode 0 never draws and mode 2 draws only under g_bFromEditor. A transparent character needs
// m_cRightObject, and an inactive one needs m_cRightKind.
TEST_F(CondRange, DisplayModesAndFilters) {
    cCond c = Range(6);
    c.m_cLeftKind = 0;
    EXPECT_TRUE(Draw(c).empty());
    c.m_cLeftKind = 2;  // test play from the editor only
    EXPECT_TRUE(Draw(c).empty());
    g_bFromEditor = 1;
    EXPECT_EQ(Draw(c).size(), 1u);

    c.m_cLeftKind = 1;
    chara.m_Def.m_bTransparent = 1;
    EXPECT_TRUE(Draw(c).empty());
    c.m_cRightObject = 1;  // shown while hidden
    EXPECT_EQ(Draw(c).size(), 1u);

    chara.m_bActive = 0;
    EXPECT_TRUE(Draw(c).empty());
    // The sprite moving off 100 shows that its rectangle was recomputed from the placed position
    // before drawing.
    c.m_cRightKind = 1;  // shown while inactive: the rectangle is brought up to date first
    Build({"...."});
    Place(chara, CellPx(1), CellPx(0), 32, 40);
    chara.m_Sprite.m_nOfsX = chara.m_Sprite.m_nOfsY = 0;
    ASSERT_EQ(Draw(c).size(), 1u);
    EXPECT_NE(chara.m_Sprite.left, 100);
}

}  // namespace

// Zoom of a windowed game: the largest zoom for a work area and the placement of the window.
#include "platform/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The largest whole factor whose scaled picture fits in both directions: 1920x1040 gives
// min(1920/640, 1040/480) = min(3, 2) = 2, and an area smaller than the picture on either side
// gives 0.
TEST(WindowZoom, MaximumAndPlacement) {
    EXPECT_EQ(platform::ZoomMaxFor(1920, 1040, 640, 480), 2);
    EXPECT_EQ(platform::ZoomMaxFor(1280, 1440, 640, 480), 2);
    EXPECT_EQ(platform::ZoomMaxFor(600, 480, 640, 480), 0);
    EXPECT_EQ(platform::ZoomMaxFor(639, 479, 640, 480), 0);
    EXPECT_EQ(platform::ZoomMaxFor(2560, 1440, 640, 480), 3);
    // The horizontal centre and the top are kept, then clamped into the work area: case 1 centre
    // 420 less 640 is -220, clamped to 0; case 4 right 1920-1280 = 640, bottom 1080-960 = 120.
    struct Case { int left, top, cw, z, ww, wh, x, y; } cases[] = {
        {100, 50, 640, 2, 1920, 1080, 0, 50},      // centre kept would go left of 0
        {800, 100, 640, 1, 1920, 1080, 800, 100},  // same size stays put
        {700, 100, 640, 2, 1920, 1080, 380, 100},  // centre 1020 kept
        {1500, 700, 640, 2, 1920, 1080, 640, 120}, // clamped to the right and bottom edges
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        platform::ZoomPlace(c.left, c.top, c.cw, c.z, 640, 480, c.ww, c.wh, x, y);
        EXPECT_EQ(x, c.x) << c.left;
        EXPECT_EQ(y, c.y) << c.left;
    }
}

// The factor is at least 1 and the picture is centred, rounding down: 1920x1017 gives z 2, picture
// 1280x960, x (1920-1280)/2 = 320, y 57/2 = 28; areas smaller than the picture give negative
// offsets.
TEST(WindowZoom, PictureAtTheLargestWholeFactorCentred) {
    struct Case { int cw, ch, z, x, y; } cases[] = {
        {640, 480, 1, 0, 0},       {1279, 959, 1, 319, 239},  {1280, 960, 2, 0, 0},
        {1920, 1017, 2, 320, 28},  {3000, 960, 2, 860, 0},    {2000, 1500, 3, 40, 30},
        {600, 400, 1, -20, -40},   {0, 0, 1, -320, -240},
    };
    for (const Case& c : cases) {
        int z = 0, x = 0, y = 0;
        platform::FitPlace(c.cw, c.ch, 640, 480, z, x, y);
        EXPECT_EQ(z, c.z) << c.cw << "x" << c.ch;
        EXPECT_EQ(x, c.x) << c.cw << "x" << c.ch;
        EXPECT_EQ(y, c.y) << c.cw << "x" << c.ch;
    }
}

TEST(WindowZoom, AResizedWindowShowsThePictureAtAWholeFactorOnBlack) {
    platform::cWindowConfig cfg;
    std::string err;
    ASSERT_TRUE(platform::WindowOpen(cfg, err)) << err;
    platform::WindowSetResizable(true);
    // With 1400x1000, z = min(1400/640, 1000/480) = 2, so the 1280x960 picture sits at
    // ((1400-1280)/2, (1000-960)/2).
    platform::WindowSetClientSize(1400, 1000);
    const std::vector<uint32_t> white(640 * 480, 0xFFFFFFFF);
    platform::WindowSubmitFrame(white.data(), 640, 480);
    platform::WindowPump();
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::WindowReadPixels(px, w, h));
    ASSERT_EQ(w, 1400);
    ASSERT_EQ(h, 1000);
    // Zoom 2 from (60, 20) to (1340, 980).
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; };
    // Each pair is the last black and first white pixel across one edge, so an offset or size one
    // pixel off fails.
    const struct { int x, y; uint32_t rgb; } pts[] = {
        {59, 500, 0},        {60, 500, 0xFFFFFF}, {1339, 500, 0xFFFFFF}, {1340, 500, 0},
        {700, 19, 0},        {700, 20, 0xFFFFFF}, {700, 979, 0xFFFFFF},  {700, 980, 0},
    };
    for (const auto& p : pts) EXPECT_EQ(at(p.x, p.y), p.rgb) << p.x << "," << p.y;
    platform::WindowClose();
}

// The first call raises the counter by one, so after the two lowerings the final raise returns it
// to its value before the test.
TEST(WindowZoom, CursorCounterShowsWhileNotNegative) {
    int base = platform::CursorShow(true);
    EXPECT_EQ(platform::CursorShow(false), base - 1);
    EXPECT_EQ(platform::CursorShow(false), base - 2);
    platform::CursorShow(true);
}

}  // namespace

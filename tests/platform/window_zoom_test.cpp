// Zoom of a windowed game: the largest zoom for a work area and the placement of the window.
#include "platform/window.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowZoom, MaximumAndPlacement) {
    EXPECT_EQ(platform::ZoomMaxFor(1920, 1040, 640, 480), 2);
    EXPECT_EQ(platform::ZoomMaxFor(1280, 1440, 640, 480), 2);
    EXPECT_EQ(platform::ZoomMaxFor(600, 480, 640, 480), 0);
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

TEST(WindowZoom, CursorCounterShowsWhileNotNegative) {
    int base = platform::CursorShow(true);
    EXPECT_EQ(platform::CursorShow(false), base - 1);
    EXPECT_EQ(platform::CursorShow(false), base - 2);
    platform::CursorShow(true);
}

}  // namespace

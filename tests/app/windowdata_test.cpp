// The window placement record: its file layout, the clamping of the corner, and which stored
// client sizes give a zoom.
#include "app/windowdata.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/testutil.h"

namespace {

void WriteInts(const char* path, std::initializer_list<int32_t> v) {
    FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    for (int32_t i : v) std::fwrite(&i, 4, 1, f);
    std::fclose(f);
}

TEST(WindowData, FileLayoutAndClampedCorner) {
    testutil::TempDir dir;
    cWindowData wd;
    wd.x = 10, wd.y = 20, wd.width = 1280, wd.height = 960, wd.zoomed = 1;
    ASSERT_TRUE(wd.Save("w.dat"));
    FILE* f = std::fopen("w.dat", "rb");
    ASSERT_NE(f, nullptr);
    int32_t got[9] = {};
    ASSERT_EQ(std::fread(got, 4, 9, f), 8u);  // nothing after the empty string count
    std::fclose(f);
    const int32_t want[8] = {997, 5, 10, 20, 1280, 960, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << i;

    WriteInts("w.dat", {997, 5, -40, 5000, 640, 480, 0, 0});
    cWindowData rd;
    ASSERT_TRUE(ReadWindowData(rd, "w.dat", 1920, 1080));
    EXPECT_EQ(rd.x, 0);
    EXPECT_EQ(rd.y, 1080);
    EXPECT_FALSE(ReadWindowData(rd, "missing.dat", 1920, 1080));
}

TEST(WindowData, StoredSizesThatGiveAZoom) {
    struct Case { int w, h, z; } cases[] = {{640, 480, 1}, {1280, 960, 2}, {1000, 750, 0}, {0, 0, 0}, {1280, 480, 0}};
    for (const Case& c : cases) {
        cWindowData wd;
        wd.width = c.w, wd.height = c.h;
        EXPECT_EQ(StoredZoom(wd), c.z) << c.w << "x" << c.h;
    }
}

// Start-up's placement: the stored corner, a whole zoom in window mode 1 (else the largest that
// fits), the stored size in mode 2, the maximised state; nothing stored: the largest zoom.
TEST(WindowData, PlacementFromTheStoredRecord) {
    struct Case {
        const char* name;
        bool loaded;
        int mode, w, h, zoomed;
        bool move;
        int zoom, sizeW, sizeH;
        bool maximize;
    } cases[] = {
        {"nothing stored", false, 1, 0, 0, 0, false, 0, 0, 0, false},
        {"a whole zoom", true, 1, 1280, 960, 0, true, 2, 0, 0, false},
        {"no whole zoom: the largest", true, 1, 1000, 750, 0, true, 0, 0, 0, false},
        {"a free size in mode 2", true, 2, 1000, 750, 0, true, 0, 1000, 750, false},
        {"maximised", true, 1, 640, 480, 1, true, 1, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cWindowData wd;
        wd.x = 30, wd.y = 40, wd.width = c.w, wd.height = c.h, wd.zoomed = c.zoomed;
        const cWindowPlacement p = DecideWindowPlacement(c.loaded ? &wd : nullptr, c.mode);
        EXPECT_EQ(p.bMove, c.move);
        EXPECT_EQ(p.x, c.move ? 30 : 0);
        EXPECT_EQ(p.y, c.move ? 40 : 0);
        EXPECT_EQ(p.nZoom, c.zoom);
        EXPECT_EQ(p.w, c.sizeW);
        EXPECT_EQ(p.h, c.sizeH);
        EXPECT_EQ(p.bMaximize, c.maximize);
    }
}

}  // namespace

// mksample's pictures: every cell, strip and sheet that the screens and dialogs draw from the
// sample's bitmaps holds a drawing, not only the transparent colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "datadump_run.h"
#include "platform/imagedecode.h"

namespace {

// One cell a screen takes from a picture: the file, its place and size (a width of 0 runs to the
// picture's right edge), and who draws it.
struct cCell {
    const char* file;
    int x, y, w, h;
    std::string what;
};

// The cells of the menu screens and the dialogs, by surface.
const cCell kShellCells[] = {
    {"bmp\\Debug.bmp", 0, 48, 80, 16, "1: the frame-rate overlay's digits"},
    {"bmp\\Loading.bmp", 0, 0, 640, 480, "45: the loading picture"},
    {"bmp\\Window.bmp", 0, 0, 640, 480,
     "46: the windows' background (a window takes its corner at its own size), the dialogs'"},
    {"bmp\\Title.bmp", 0, 0, 640, 480, "48: the title picture"},
    {"bmp\\GameMode.bmp", 0, 0, 0, 32, "49: title menu entry 0, new game"},
    {"bmp\\GameMode.bmp", 0, 32, 0, 32, "49: title menu entry 1, continue"},
    {"bmp\\GameMode.bmp", 0, 64, 0, 32, "49: title menu entry 2, the stage-number mode"},
    {"bmp\\GameMode.bmp", 0, 96, 0, 32, "49: title menu entry 3, the stage-file mode"},
    {"bmp\\GameMode.bmp", 0, 128, 0, 32, "49: title menu entry 4, replays"},
    {"bmp\\GameMode.bmp", 0, 160, 0, 32, "49: title menu entry 5, options"},
    {"bmp\\GameMode.bmp", 0, 192, 0, 32, "49: title menu entry 6, quit"},
    {"bmp\\Accessory.bmp", 0, 0, 32, 32, "50: the cursor of the title and the stage-number select"},
    {"bmp\\Accessory.bmp", 64, 0, 16, 16, "50: the cursor of the other menus, lists and questions"},
    {"bmp\\Accessory.bmp", 80, 0, 16, 16, "50: the map menu's chosen slot, the options' edited row"},
    {"bmp\\Accessory.bmp", 96, 0, 32, 32, "50: the stage-number select's cleared mark"},
    {"bmp\\Accessory.bmp", 64, 16, 16, 16, "50: the list screens' scroll-bar thumb"},
    {"bmp\\Accessory.bmp", 80, 16, 16, 16, "50: the list screens' scroll-bar track"},
    {"bmp\\Accessory.bmp", 0, 48, 16, 16, "50: the world map's lives icon"},
    {"bmp\\Accessory.bmp", 16, 48, 16, 16, "50: a new ranking row (the ranking table, the clear's totals)"},
    {"bmp\\Accessory.bmp", 0, 64, 32, 32, "50: the walker facing down, step 1"},
    {"bmp\\Accessory.bmp", 32, 64, 32, 32, "50: the walker facing down, step 2"},
    {"bmp\\Accessory.bmp", 64, 64, 32, 32, "50: the walker facing up, step 1"},
    {"bmp\\Accessory.bmp", 96, 64, 32, 32, "50: the walker facing up, step 2"},
    {"bmp\\Accessory.bmp", 64, 96, 32, 32, "50: the walker facing left, step 1"},
    {"bmp\\Accessory.bmp", 96, 96, 32, 32, "50: the walker facing left, step 2"},
    {"bmp\\Accessory.bmp", 0, 96, 32, 32, "50: the walker facing right, step 1"},
    {"bmp\\Accessory.bmp", 32, 96, 32, 32, "50: the walker facing right, step 2"},
    {"bmp\\WorldMapChip.bmp", 0, 0, 32, 32, "53: chip 0, the sample map's meadow"},
    {"bmp\\WorldMapChip.bmp", 32, 0, 32, 32, "53: chip 1, the sample map's road"},
    {"bmp\\WorldMapChip.bmp", 64, 0, 32, 32, "53: chip 2, the sample map's sea"},
    {"bmp\\WorldEvent.bmp", 0, 0, 32, 32, "54: a stage point to play (picture row 0)"},
    {"bmp\\WorldEvent.bmp", 32, 0, 32, 32, "54: a cleared stage point (picture row 0)"},
    {"bmp\\WorldBack.bmp", 0, 0, 640, 480, "55: the world map's background, when the map asks for it"},
};

// Every cell on the lists: the symbol sheet's (surface 51) are its row 0 in the message font's
// 16-pixel cells, the symbol of letter c in cell c - 'a'.
std::vector<cCell> AllCells() {
    std::vector<cCell> cells(std::begin(kShellCells), std::end(kShellCells));
    for (char c = 'a'; c <= 'z'; ++c)
        cells.push_back({"bmp\\Symbol.bmp", (c - 'a') * 16, 0, 16, 16, std::string("51: the symbol of ") + c});
    return cells;
}

std::string Native(const std::string& dir, const std::string& file) {
    std::string p = dir + "/";
    for (char c : file) p += c == '\\' ? '/' : c;
    return p;
}

TEST(MksampleCells, EveryCellTheScreensDrawHoldsADrawing) {
    datadumprun::SampleProject& project = datadumprun::SharedSampleProject();
    ASSERT_EQ(project.run.rc, 0) << project.run.out;
    std::string why;
    // The transparent colour is the palette picture's first pixel.
    platform::cBmpImage palette;
    ASSERT_TRUE(platform::LoadBmp(Native(project.dir, "bmp\\plt\\Palette.bmp"), palette, why)) << why;
    const uint32_t key = palette.Rgb(0, 0);

    std::map<std::string, platform::cBmpImage> pictures;
    const std::vector<cCell> cells = AllCells();
    for (const cCell& c : cells) {
        SCOPED_TRACE(std::string(c.file) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") " + c.what);
        if (!pictures.count(c.file)) {
            ASSERT_TRUE(platform::LoadBmp(Native(project.dir, c.file), pictures[c.file], why)) << why;
        }
        const platform::cBmpImage& pic = pictures[c.file];
        const int w = c.w ? c.w : pic.nWidth - c.x;
        ASSERT_GT(w, 0);
        ASSERT_LE(c.x + w, pic.nWidth);
        ASSERT_LE(c.y + c.h, pic.nHeight);
        int drawn = 0;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + w; ++x) drawn += pic.Rgb(x, y) != key;
        EXPECT_GT(drawn, 0);
    }
}

}  // namespace

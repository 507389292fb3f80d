// mksample's pictures: every cell, strip and sheet that the screens, the stage screen and the
// dialogs draw from the sample's bitmaps holds a drawing, not only the transparent colour.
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
    // The picture's path in the data's backslash form; project.Native maps it to the file on disk,
    // and the test also uses it as the key of its picture map, so all cells of one file share one
    // load.
    const char* file;
    // Left and top corner in pixels, then width and height; a w of 0 is resolved in the test to
    // the picture's width minus x, while h is used as written, so an h of 0 counts no pixels and
    // fails the cell.
    int x, y, w, h;
    // Used only in the scoped trace of a failing cell; it takes no part in the check.
    std::string what;
};

// The cells of the menu screens and the dialogs, by surface, then those of the stage screen (the
// menu cursor, the new ranking row, the window body and the lives icon serve it too).
// clang-format off
const cCell kCells[] = {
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
    {"bmp\\Accessory.bmp", 0, 48, 16, 16, "50: the lives icon of the world map and the extra-life window"},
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
    {"bmp\\Block.bmp", 0, 32, 32, 32, "2: block chip 1, grass"},
    {"bmp\\Block.bmp", 0, 64, 32, 32, "2: block chip 2, dirt"},
    {"bmp\\Block.bmp", 0, 96, 32, 32, "2: block chip 3, brick"},
    {"bmp\\Block.bmp", 0, 128, 32, 32, "2: block chip 4, stone"},
    {"bmp\\Character1.bmp", 0, 32, 32, 32, "4: the hero standing"},
    {"bmp\\Character1.bmp", 32, 32, 32, 32, "4: the hero walking, step 1"},
    {"bmp\\Character1.bmp", 64, 32, 32, 32, "4: the hero walking, step 2"},
    {"bmp\\Character1.bmp", 96, 32, 32, 32, "4: the hero jumping"},
    {"bmp\\Character1.bmp", 0, 64, 32, 32, "4: the slime standing"},
    {"bmp\\Character1.bmp", 32, 64, 32, 32, "4: the slime walking, step 1"},
    {"bmp\\Character1.bmp", 64, 64, 32, 32, "4: the slime walking, step 2"},
    {"bmp\\Character1.bmp", 96, 64, 32, 32, "4: the slime jumping"},
    {"bmp\\Item.bmp", 0, 32, 32, 32, "40: the coin, frame 1"},
    {"bmp\\Item.bmp", 32, 32, 32, 32, "40: the coin, frame 2"},
    {"bmp\\Item.bmp", 0, 64, 32, 32, "40: the goal, frame 1"},
    {"bmp\\Item.bmp", 32, 64, 32, 32, "40: the goal, frame 2"},
    {"bmp\\Item.bmp", 0, 96, 32, 32, "40: the sign, frame 1"},
    {"bmp\\Item.bmp", 32, 96, 32, 32, "40: the sign, frame 2"},
    {"bmp\\StatusWindow.bmp", 0, 0, 640, 20, "47: the status bar"},
    {"bmp\\Accessory.bmp", 0, 32, 16, 16, "50: the status bar's game score icon"},
    {"bmp\\Accessory.bmp", 16, 32, 16, 16, "50: the status bar's stage score icon"},
    {"bmp\\Accessory.bmp", 32, 32, 16, 16, "50: the status bar's HP icon"},
    {"bmp\\Accessory.bmp", 48, 32, 16, 16, "50: the status bar's SP icon"},
    {"bmp\\Accessory.bmp", 64, 32, 16, 16, "50: the status bar's lives icon"},
    {"bmp\\Accessory.bmp", 0, 128, 50, 16, "50: the status bar's HP gauge frame"},
    {"bmp\\Accessory.bmp", 0, 144, 50, 16, "50: the status bar's HP gauge"},
    {"bmp\\Accessory.bmp", 0, 160, 50, 16, "50: the status bar's HP gauge, low"},
    {"bmp\\Accessory.bmp", 64, 128, 50, 16, "50: the status bar's SP gauge frame"},
    {"bmp\\Accessory.bmp", 64, 144, 50, 16, "50: the status bar's SP gauge"},
    {"bmp\\Accessory.bmp", 64, 160, 50, 16, "50: the status bar's SP gauge, low"},
    {"bmp\\Accessory.bmp", 0, 208, 50, 2, "50: a character's HP bar, empty"},
    {"bmp\\Accessory.bmp", 0, 210, 50, 2, "50: a character's HP bar, filled"},
    {"bmp\\Accessory.bmp", 0, 212, 50, 2, "50: a character's HP bar, low"},
    {"bmp\\Accessory.bmp", 0, 214, 50, 2, "50: a character's HP bar, lost"},
    {"bmp\\Accessory.bmp", 0, 216, 50, 2, "50: a character's HP bar, gained"},
    {"bmp\\Accessory.bmp", 64, 208, 50, 2, "50: a character's SP bar, empty"},
    {"bmp\\Accessory.bmp", 64, 210, 50, 2, "50: a character's SP bar, filled"},
    {"bmp\\Accessory.bmp", 64, 212, 50, 2, "50: a character's SP bar, low"},
    {"bmp\\Accessory.bmp", 64, 214, 50, 2, "50: a character's SP bar, lost"},
    {"bmp\\Accessory.bmp", 64, 216, 50, 2, "50: a character's SP bar, gained"},
    {"bmp\\Word.bmp", 0, 0, 128, 32, "52: the stage-number banner"},
    {"bmp\\Word.bmp", 160, 0, 80, 32, "52: the start banner"},
    {"bmp\\Word.bmp", 0, 32, 128, 32, "52: the replay banner"},
    {"bmp\\Word.bmp", 0, 64, 128, 32, "52: the clear banner"},
    {"bmp\\Word.bmp", 0, 96, 144, 32, "52: the game-over banner"},
    {"bmp\\back\\Hills.bmp", 0, 0, 640, 480, "56: the sample stages' background"},
    {"bmp\\effect\\Sparkle.bmp", 0, 0, 32, 32, "effect 1, frame 1: a hit"},
    {"bmp\\effect\\Sparkle.bmp", 32, 0, 32, 32, "effect 1, frame 2: a hit"},
    {"bmp\\effect\\Sparkle.bmp", 64, 0, 32, 32, "effect 1, frame 3: a hit"},
    {"bmp\\effect\\Sparkle.bmp", 96, 0, 32, 32, "effect 1, frame 4: a hit"},
};
// clang-format on

// Every cell on the list, and the cells of the sheets of letters and digits: the symbol sheet's
// (surface 51) are its row 0 in the message font's 16-pixel cells, the symbol of letter c in cell
// c - 'a'; the word sheet's 32 x 32 digits, the stage number's in row 128 and the timer's in row
// 160, digit d in column d.
std::vector<cCell> AllCells() {
    // The fixed list comes first and the generated sheet cells are appended after it, so the
    // result holds kCells' entries plus 26 symbols and 20 digits.
    std::vector<cCell> cells(std::begin(kCells), std::end(kCells));
    // One 16 x 16 cell per lowercase letter along row 0: 'c' is index 2, so its cell starts at x
    // 32, and 'z' ends at x 416, which the bound check requires the symbol picture to reach.
    for (char c = 'a'; c <= 'z'; ++c)
        cells.push_back({"bmp\\Symbol.bmp", (c - 'a') * 16, 0, 16, 16, std::string("51: the symbol of ") + c});
    // Both digit rows are built in one pass; digit 9 starts at x 288 and ends at 320, so the word
    // picture must be at least 320 pixels wide.
    for (int d = 0; d < 10; ++d) {
        // The stage number's row spans y 128 to 160, which is where the timer's row begins, so the
        // two rows do not overlap.
        cells.push_back({"bmp\\Word.bmp", 32 * d, 128, 32, 32, "52: the stage number's digit " + std::to_string(d)});
        cells.push_back({"bmp\\Word.bmp", 32 * d, 160, 32, 32, "52: the timer's digit " + std::to_string(d)});
    }
    // Returned by value; the test keeps it alive for the whole loop, so the cells' file pointers
    // into kCells and string literals stay valid.
    return cells;
}

TEST(MksampleCells, EveryCellTheScreensDrawHoldsADrawing) {
    // The project is shared with other tests; its mksample result is checked first, so a failed
    // run stops here with the tool's output instead of as picture load errors.
    datadumprun::SampleProject& project = datadumprun::SharedSampleProject();
    ASSERT_EQ(project.run.rc, 0) << project.run.out;
    // LoadBmp fills this with the reason a load failed, and the message of each assertion prints
    // it; one string serves every load.
    std::string why;
    // The transparent colour is the palette picture's first pixel.
    platform::cBmpImage palette;
    // The palette picture is read only for its corner pixel, mapped to disk the same way as the
    // cells.
    ASSERT_TRUE(platform::LoadBmp(project.Native("bmp\\plt\\Palette.bmp"), palette, why)) << why;
    // Every pixel of every cell is compared with this value, so a cell counts as drawn when at
    // least one of its pixels differs.
    const uint32_t key = palette.Rgb(0, 0);

    // Each distinct file is decoded once and kept here; later cells of the same file reuse the
    // entry.
    std::map<std::string, platform::cBmpImage> pictures;
    const std::vector<cCell> cells = AllCells();
    for (const cCell& c : cells) {
        // The trace lasts to the end of this iteration, so any failure below names the file, the
        // cell's corner and its role.
        SCOPED_TRACE(std::string(c.file) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") " + c.what);
        // count is used because operator[] would add an empty entry; an entry is created only on
        // the load, and a failed load ends the whole test through ASSERT.
        if (!pictures.count(c.file)) {
            ASSERT_TRUE(platform::LoadBmp(project.Native(c.file), pictures[c.file], why)) << why;
        }
        // A reference into the map stays valid while later files are inserted, since a std::map
        // does not move its nodes.
        const platform::cBmpImage& pic = pictures[c.file];
        // A width of 0 runs to the right edge: a cell at x 0 on a picture W pixels wide gets width
        // W.
        const int w = c.w ? c.w : pic.nWidth - c.x;
        // Only fails when w was 0 and x lies at or past the right edge, which would leave nothing
        // to look at.
        ASSERT_GT(w, 0);
        // Bounds are checked before the loop so that Rgb is never asked for a pixel outside the
        // picture; a 640-wide cell at x 0 needs a picture at least 640 wide.
        ASSERT_LE(c.x + w, pic.nWidth);
        ASSERT_LE(c.y + c.h, pic.nHeight);
        int drawn = 0;
        // The comparison gives a bool that adds 0 or 1, so drawn is the number of pixels that
        // differ from the transparent colour.
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + w; ++x) drawn += pic.Rgb(x, y) != key;
        // One such pixel is enough; a cell filled only with the transparent colour fails here with
        // its trace.
        EXPECT_GT(drawn, 0);
    }
}

}  // namespace

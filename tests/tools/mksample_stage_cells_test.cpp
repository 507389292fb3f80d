// mksample's pictures for the stage screen: every cell the stage screen draws from holds a
// drawing, the background hills repeat sideways without a seam, and a run from the title into
// stage 1 reports no picture, sound or tune that could not be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "datadump_run.h"
#include "platform/imagedecode.h"
#include "support/testutil.h"

namespace {

// One cell the stage screen takes from a picture: the file, its place and size, and who draws it
// (rows of the same shape as the menu screens' cell list).
struct cCell {
    const char* file;
    int x, y, w, h;
    std::string what;
};

// The cells of the stage screen, by surface. The menu cursor (50: 64, 0), the new ranking row
// (50: 16, 48), the window body (46) and the extra-life icon (50: 0, 48) are the menu screens'
// too and sit on their list.
// clang-format off
const cCell kStageCells[] = {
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

// Every cell on the list: the word sheet's 32 x 32 digits, the stage number's in row 128 and the
// timer's in row 160, digit d in column d.
std::vector<cCell> AllCells() {
    std::vector<cCell> cells(std::begin(kStageCells), std::end(kStageCells));
    for (int d = 0; d < 10; ++d) {
        cells.push_back({"bmp\\Word.bmp", 32 * d, 128, 32, 32, "52: the stage number's digit " + std::to_string(d)});
        cells.push_back({"bmp\\Word.bmp", 32 * d, 160, 32, 32, "52: the timer's digit " + std::to_string(d)});
    }
    return cells;
}

std::string Native(const std::string& dir, const std::string& file) {
    std::string p = dir + "/";
    for (char c : file) p += c == '\\' ? '/' : c;
    return p;
}

datadumprun::SampleProject& Sample() { return datadumprun::SharedSampleProject(); }

// A picture of the sample, read once.
const platform::cBmpImage& Picture(const std::string& file) {
    static std::map<std::string, platform::cBmpImage> cache;
    auto [it, added] = cache.try_emplace(file);
    if (added) {
        std::string reason;
        EXPECT_TRUE(platform::LoadBmp(Native(Sample().dir, file), it->second, reason)) << file << ": " << reason;
    }
    return it->second;
}

// The transparent colour: the first pixel of the palette picture.
uint32_t Key() { return Picture("bmp\\plt\\Palette.bmp").Rgb(0, 0); }

TEST(MksampleStageCells, EveryCellHoldsMoreThanTheTransparentColour) {
    ASSERT_EQ(Sample().run.rc, 0) << Sample().run.out;
    const uint32_t key = Key();
    for (const cCell& c : AllCells()) {
        SCOPED_TRACE(std::string(c.file) + " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ") " + c.what);
        const platform::cBmpImage& img = Picture(c.file);
        ASSERT_LE(c.x + c.w, img.nWidth);
        ASSERT_LE(c.y + c.h, img.nHeight);
        int nDrawn = 0;
        for (int y = c.y; y < c.y + c.h; ++y)
            for (int x = c.x; x < c.x + c.w; ++x) nDrawn += img.Rgb(x, y) != key;
        EXPECT_GT(nDrawn, 0);
    }
}

// The stage tiles its background sideways: the last column must meet the first no worse than the
// columns near either edge meet their neighbours.
TEST(MksampleStageCells, TheHillsRepeatSidewaysWithoutASeam) {
    const platform::cBmpImage& img = Picture("bmp\\back\\Hills.bmp");
    const int w = img.nWidth, nNear = 16;
    ASSERT_GT(w, 2 * nNear);
    auto rowsDiffering = [&](int a, int b) {
        int n = 0;
        for (int y = 0; y < img.nHeight; ++y) n += img.Rgb(a, y) != img.Rgb(b, y);
        return n;
    };
    int nNeighbours = 0;
    for (int i = 0; i < nNear; ++i)
        nNeighbours = std::max({nNeighbours, rowsDiffering(i, i + 1), rowsDiffering(w - 2 - i, w - 1 - i)});
    EXPECT_LE(rowsDiffering(w - 1, 0), nNeighbours);
}

// What the report log says when a file of the game cannot be found or read: pictures (built-in,
// database, picture command), sounds and music.
const char* const kMissingFileLines[] = {
    "LoadImage Err", "LOADIMAGE_ERR", "CopyBitmap Err", "の読み込みに失敗", " 読み込み失敗！", "Ogg ", "生成失敗！",
    "メモリ確保失敗！",
};

TEST(MksampleStageCells, ARunFromTheTitleIntoStage1LogsNoMissingFile) {
    datadumprun::SampleProject fresh;
    ASSERT_EQ(fresh.run.rc, 0) << fresh.run.out;
    // A new story game, four steps on the map to the first point, stage 1 entered and played
    // past its start banner.
    const std::string keys = fresh.root + "/to_stage.keys";
    testutil::WriteText(keys, "60+Z 62-Z 70+Z 72-Z\n"
                              "120+Right 122-Right 125+Right 127-Right 130+Right 132-Right 135+Right 137-Right "
                              "145+Up 147-Up 150+Z 152-Z\n"
                              "162+Right 260-Right\n");
    const char* tools = std::getenv("PLAYER_TOOLS_DIR");
    const testutil::CommandResult r = testutil::RunCommand(
        std::string(tools ? tools : "tools") + "/../src/app/player --project '" + fresh.dir +
        "' --seed 1 --fast --script-keys '" + keys + "' --summary --frames 300 2>/dev/null");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.out.rfind("screens: title map stage\n", 0), 0u) << r.out;

    std::istringstream log(testutil::ReadText(fresh.dir + "/Report_Game.txt"));
    int nLines = 0;
    for (std::string line; std::getline(log, line); ++nLines)
        for (const char* form : kMissingFileLines) EXPECT_EQ(line.find(form), std::string::npos) << line;
    EXPECT_GT(nLines, 0);
}

}  // namespace

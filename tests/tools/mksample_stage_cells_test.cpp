// mksample's pictures for the stage screen: every cell the stage screen draws from holds a
// drawing, the background hills repeat sideways without a seam, and a run from the title into
// stage 1 reports no picture, sound or tune that could not be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "datadump_run.h"
#include "platform/imagedecode.h"
#include "support/testutil.h"

namespace {

// A rectangle of a picture of the sample that the stage screen draws.
struct Cell {
    const char* file;  // below the project folder
    int x, y, w, h;
    const char* what;
};

// clang-format off
const Cell kStageCells[] = {
    // The status bar: its picture, the five icons, the HP and SP gauges (frame, fill, low fill).
    {"bmp/StatusWindow.bmp", 0, 0, 640, 20, "status bar"},
    {"bmp/Accessory.bmp", 0, 32, 16, 16, "status icon: game score"},
    {"bmp/Accessory.bmp", 16, 32, 16, 16, "status icon: stage score"},
    {"bmp/Accessory.bmp", 32, 32, 16, 16, "status icon: HP"},
    {"bmp/Accessory.bmp", 48, 32, 16, 16, "status icon: SP"},
    {"bmp/Accessory.bmp", 64, 32, 16, 16, "status icon: lives"},
    {"bmp/Accessory.bmp", 0, 128, 50, 16, "HP gauge frame"},
    {"bmp/Accessory.bmp", 0, 144, 50, 16, "HP gauge"},
    {"bmp/Accessory.bmp", 0, 160, 50, 16, "HP gauge, low"},
    {"bmp/Accessory.bmp", 64, 128, 50, 16, "SP gauge frame"},
    {"bmp/Accessory.bmp", 64, 144, 50, 16, "SP gauge"},
    {"bmp/Accessory.bmp", 64, 160, 50, 16, "SP gauge, low"},
    // The characters' own gauges: empty, fill, warning, loss, gain; HP at x 0, SP at x 64.
    {"bmp/Accessory.bmp", 0, 208, 50, 2, "HP bar: empty"},
    {"bmp/Accessory.bmp", 0, 210, 50, 2, "HP bar: fill"},
    {"bmp/Accessory.bmp", 0, 212, 50, 2, "HP bar: warning"},
    {"bmp/Accessory.bmp", 0, 214, 50, 2, "HP bar: loss"},
    {"bmp/Accessory.bmp", 0, 216, 50, 2, "HP bar: gain"},
    {"bmp/Accessory.bmp", 64, 208, 50, 2, "SP bar: empty"},
    {"bmp/Accessory.bmp", 64, 210, 50, 2, "SP bar: fill"},
    {"bmp/Accessory.bmp", 64, 212, 50, 2, "SP bar: warning"},
    {"bmp/Accessory.bmp", 64, 214, 50, 2, "SP bar: loss"},
    {"bmp/Accessory.bmp", 64, 216, 50, 2, "SP bar: gain"},
    // The menus: the cursor of the pause menu, the continue question and message choices, the
    // ranking place mark of the clear display, and the window body of every box.
    {"bmp/Accessory.bmp", 64, 0, 16, 16, "menu and choice cursor"},
    {"bmp/Accessory.bmp", 16, 48, 16, 16, "ranking place mark"},
    {"bmp/Window.bmp", 0, 0, 640, 480, "window body"},
    // The banners, the stage number's digits and the timer's digits.
    {"bmp/Word.bmp", 0, 0, 128, 32, "banner: stage"},
    {"bmp/Word.bmp", 160, 0, 80, 32, "banner: start"},
    {"bmp/Word.bmp", 0, 32, 128, 32, "banner: replay"},
    {"bmp/Word.bmp", 0, 64, 128, 32, "banner: clear"},
    {"bmp/Word.bmp", 0, 96, 144, 32, "banner: game over"},
    {"bmp/Word.bmp", 0, 128, 32, 32, "stage number: 0"}, {"bmp/Word.bmp", 32, 128, 32, 32, "stage number: 1"},
    {"bmp/Word.bmp", 64, 128, 32, 32, "stage number: 2"}, {"bmp/Word.bmp", 96, 128, 32, 32, "stage number: 3"},
    {"bmp/Word.bmp", 128, 128, 32, 32, "stage number: 4"}, {"bmp/Word.bmp", 160, 128, 32, 32, "stage number: 5"},
    {"bmp/Word.bmp", 192, 128, 32, 32, "stage number: 6"}, {"bmp/Word.bmp", 224, 128, 32, 32, "stage number: 7"},
    {"bmp/Word.bmp", 256, 128, 32, 32, "stage number: 8"}, {"bmp/Word.bmp", 288, 128, 32, 32, "stage number: 9"},
    {"bmp/Word.bmp", 0, 160, 32, 32, "timer: 0"}, {"bmp/Word.bmp", 32, 160, 32, 32, "timer: 1"},
    {"bmp/Word.bmp", 64, 160, 32, 32, "timer: 2"}, {"bmp/Word.bmp", 96, 160, 32, 32, "timer: 3"},
    {"bmp/Word.bmp", 128, 160, 32, 32, "timer: 4"}, {"bmp/Word.bmp", 160, 160, 32, 32, "timer: 5"},
    {"bmp/Word.bmp", 192, 160, 32, 32, "timer: 6"}, {"bmp/Word.bmp", 224, 160, 32, 32, "timer: 7"},
    {"bmp/Word.bmp", 256, 160, 32, 32, "timer: 8"}, {"bmp/Word.bmp", 288, 160, 32, 32, "timer: 9"},
    // The stage itself: background, block chips, the hero's and the slime's patterns, items,
    // the hit effect.
    {"bmp/back/Hills.bmp", 0, 0, 640, 480, "background"},
    {"bmp/Block.bmp", 0, 32, 32, 32, "block: grass"}, {"bmp/Block.bmp", 0, 64, 32, 32, "block: dirt"},
    {"bmp/Block.bmp", 0, 96, 32, 32, "block: brick"}, {"bmp/Block.bmp", 0, 128, 32, 32, "block: stone"},
    {"bmp/Character1.bmp", 0, 32, 32, 32, "hero: standing"}, {"bmp/Character1.bmp", 32, 32, 32, 32, "hero: walking 1"},
    {"bmp/Character1.bmp", 64, 32, 32, 32, "hero: walking 2"}, {"bmp/Character1.bmp", 96, 32, 32, 32, "hero: jumping"},
    {"bmp/Character1.bmp", 0, 64, 32, 32, "slime: standing"}, {"bmp/Character1.bmp", 32, 64, 32, 32, "slime: walking 1"},
    {"bmp/Character1.bmp", 64, 64, 32, 32, "slime: walking 2"}, {"bmp/Character1.bmp", 96, 64, 32, 32, "slime: jumping"},
    {"bmp/Item.bmp", 0, 32, 32, 32, "coin 1"}, {"bmp/Item.bmp", 32, 32, 32, 32, "coin 2"},
    {"bmp/Item.bmp", 0, 64, 32, 32, "goal 1"}, {"bmp/Item.bmp", 32, 64, 32, 32, "goal 2"},
    {"bmp/effect/Sparkle.bmp", 0, 0, 32, 32, "hit effect 1"}, {"bmp/effect/Sparkle.bmp", 32, 0, 32, 32, "hit effect 2"},
    {"bmp/effect/Sparkle.bmp", 64, 0, 32, 32, "hit effect 3"}, {"bmp/effect/Sparkle.bmp", 96, 0, 32, 32, "hit effect 4"},
};
// clang-format on

datadumprun::SampleProject& Sample() { return datadumprun::SharedSampleProject(); }

// A picture of the sample, read once.
const platform::cBmpImage& Picture(const std::string& file) {
    static std::map<std::string, platform::cBmpImage> cache;
    auto [it, added] = cache.try_emplace(file);
    if (added) {
        std::string reason;
        EXPECT_TRUE(platform::LoadBmp(Sample().dir + "/" + file, it->second, reason)) << file << ": " << reason;
    }
    return it->second;
}

// The transparent colour: the first pixel of the palette picture.
uint32_t Key() { return Picture("bmp/plt/Palette.bmp").Rgb(0, 0); }

TEST(MksampleStageCells, EveryCellHoldsMoreThanTheTransparentColour) {
    ASSERT_EQ(Sample().run.rc, 0) << Sample().run.out;
    const uint32_t key = Key();
    for (const Cell& c : kStageCells) {
        SCOPED_TRACE(std::string(c.file) + " " + c.what);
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
    const platform::cBmpImage& img = Picture("bmp/back/Hills.bmp");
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

// mksample's pictures for the stage screen: the background hills repeat sideways without a seam,
// and a run from the title into stage 1 reports no picture, sound or tune that could not be read.
// (Every cell the stage screen draws from is on the list of mksample_cells_test.cpp.)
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

datadumprun::SampleProject& Sample() { return datadumprun::SharedSampleProject(); }

// A picture of the sample, read once.
const platform::cBmpImage& Picture(const std::string& file) {
    static std::map<std::string, platform::cBmpImage> cache;
    auto [it, added] = cache.try_emplace(file);
    if (added) {
        std::string reason;
        EXPECT_TRUE(platform::LoadBmp(Sample().Native(file), it->second, reason)) << file << ": " << reason;
    }
    return it->second;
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

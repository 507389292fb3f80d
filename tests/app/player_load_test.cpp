// Copies of the player playing one key script at once each give the same run: the same status,
// summary, saved bytes and frames, however the machine's load makes their threads take turns.
// The first copy runs as it comes; each of the others keeps to one processor, where a thread
// that wakes another gives the processor up at once (a preloaded library): the game thread then
// runs on as far as it may before the window thread goes on with what the last frame's keys gave.
//
// The script (scripts/load.keys): a new game from the title; on the map three quit questions
// (Escape), each answered No (Escape) on its first turn, with steps between; stage 1 with F1's
// replay-save dialog, a close given while it waits (its question comes after the dialog and is
// answered No), six more questions with jumps between, and the last question answered Yes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

using playersample::ToolsDir;

constexpr int LOAD_COPIES = 4;
const char LOAD_SUMMARY[] =
    "screens: title map stage\nstage data\\stgm\\c01-1.stgm_997: QUIT time=999 score=100\nslots written: none\n";

// The renderers of the sample in its window (where a close asks the quit question).
struct cLoadCase {
    const char* name;
    const char* direct3d;  // System.ini's value
};
const cLoadCase LOAD_CASES[] = {{"Direct3D", "1"}, {"DirectDraw", "0"}};

// What a copy left: its status and summary, and the bytes of every file it wrote (the game's
// user_data, the frames dumped) by name.
struct cCopyRun {
    std::string status, summary;
    std::map<std::string, std::vector<uint8_t>> files;
};

class PlayerLoadTest : public playersample::SampleSuite, public ::testing::WithParamInterface<size_t> {
protected:
    // The shell lines that make copy DIR of the sample with the renderer given and start the
    // player on it in the background, with PRELOAD before it.
    static std::string StartCopy(const std::string& dir, const char* direct3d, const std::string& preload) {
        const std::string game = dir + "/game", out = dir + "/out/";
        return "rm -rf '" + dir + "' && mkdir -p '" + out + "' && cp -r '" + s_tmp->Path() + "/sample' '" + game +
               "' && sed -i 's/^Direct3D=.*/Direct3D=" + direct3d + "/' '" + game + "/System.ini'\n(" +
               testutil::HangGuard(120) + preload + "'" + ToolsDir() + "/../src/app/player' --project '" + game +
               "' --seed 1 --fast --local-time 2024-01-02T03:04:05 --script-keys '" + PLAYER_APP_TESTS +
               "/scripts/load.keys' --frames 400 --summary --dump '" + out + "last.ppm' --dump-frame '110:" + out +
               "f110.ppm' --dump-frame '300:" + out + "f300.ppm' >'" + out + "summary' 2>/dev/null; echo $? >'" + dir +
               "/status') &\n";
    }
    // The copies playing at once under the display prefix: what each left.
    static std::vector<cCopyRun> PlayCopies(const std::string& display, const char* direct3d) {
        const std::string root = s_tmp->Path() + "/load";
        // The sanitizers' runtime refuses to start after a library loaded before it unless told.
        const std::string busy = "env LD_PRELOAD='" + ToolsDir() + "/../tests/libbusycore.so" +
                                 "' ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\" ";
        std::string sh;
        for (int i = 0; i < LOAD_COPIES; ++i)
            sh += StartCopy(root + "/" + std::to_string(i), direct3d, i == 0 ? "" : busy);
        testutil::WriteText(root + ".sh", sh + "wait\n");
        testutil::RunCommand(display + " " + testutil::HangGuard(300) + "sh '" + root + ".sh'");
        std::vector<cCopyRun> runs(LOAD_COPIES);
        for (int i = 0; i < LOAD_COPIES; ++i) {
            const std::string dir = root + "/" + std::to_string(i);
            runs[i].status = testutil::ReadText(dir + "/status");
            runs[i].summary = testutil::ReadText(dir + "/out/summary");
            for (const char* sub : {"/game/user_data", "/out"}) {
                std::error_code ec;
                for (const auto& e : fs::recursive_directory_iterator(dir + sub, ec))
                    if (e.is_regular_file() && e.path().filename() != "summary")
                        runs[i].files[fs::relative(e.path(), dir).string()] = testutil::ReadBytes(e.path().string());
            }
        }
        return runs;
    }
};

TEST_P(PlayerLoadTest, CopiesOnABusyProcessorPlayTheSameRun) {
    const cLoadCase& c = LOAD_CASES[GetParam()];
    for (const std::string& display : playersample::DisplaysOfCase(GetParam())) {
        SCOPED_TRACE(std::string(c.name) + " / " + display);
        const std::vector<cCopyRun> runs = PlayCopies(display, c.direct3d);
        // The first copy went the script's way: the stage left at the last question, the replay
        // saved in the dialog, every frame dumped.
        const cCopyRun& first = runs[0];
        EXPECT_EQ(first.status, "0\n");
        EXPECT_EQ(first.summary, LOAD_SUMMARY);
        int nReplays = 0;
        for (const auto& [name, bytes] : first.files) nReplays += name.find("/rplm/") != std::string::npos;
        EXPECT_EQ(nReplays, 1);
        EXPECT_EQ(first.files.count("out/f300.ppm"), 1u);
        for (int i = 1; i < LOAD_COPIES; ++i) {
            SCOPED_TRACE("copy " + std::to_string(i));
            EXPECT_EQ(runs[i].status, first.status);
            EXPECT_EQ(runs[i].summary, first.summary);
            EXPECT_EQ(runs[i].files.size(), first.files.size());
            for (const auto& [name, bytes] : first.files) {
                const auto it = runs[i].files.find(name);
                EXPECT_TRUE(it != runs[i].files.end() && it->second == bytes) << name << " differs";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryRenderer, PlayerLoadTest, ::testing::Range<size_t>(0, std::size(LOAD_CASES)),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(LOAD_CASES[info.param].name);
                         });

}  // namespace

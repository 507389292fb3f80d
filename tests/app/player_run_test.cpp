// The player itself on the sample game: a test play of stage 1 driven by a key script, without
// a display and, where Xvfb exists, in a real window; the picture of frame 240 is the golden one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/testutil.h"

namespace {

// The picture of frame 240 of the script below on the sample's stage 1 (checked by eye: the hero
// past the first gap, a block row above him, an enemy beside him, 100 points).
constexpr const char* GOLDEN_SHA256 = "dbba524fb736ad084b7a19bafa52d31b92989bc4ad631ac7db00bbca3730aa69";

std::string ToolsDir() {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    return dir ? dir : "tools";
}

class PlayerRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tmp = new testutil::TempDir;
        const auto r = testutil::RunCommand(ToolsDir() + "/mksample " + s_tmp->Path() + "/sample >/dev/null 2>&1");
        ASSERT_EQ(r.status, 0);
    }
    static void TearDownTestSuite() {
        delete s_tmp;
        s_tmp = nullptr;
    }
    // Runs the golden command with a prefix (the display to use); its status and the frame's hash.
    static testutil::CommandResult Golden(const std::string& prefix, const std::string& out) {
        const std::string cmd = prefix + " " + ToolsDir() + "/../src/app/player --project " + s_tmp->Path() +
                                "/sample --test-play 'data\\stgm\\c01-1' --seed 1 --fast --script-keys " + PLAYER_APP_TESTS +
                                "/scripts/stage1.keys --dump-frame 240:" + out + " --frames 600 >/dev/null 2>&1 && sha256sum " +
                                out + " | cut -c1-64";
        return testutil::RunCommand(cmd);
    }
    static testutil::TempDir* s_tmp;
};
testutil::TempDir* PlayerRunTest::s_tmp = nullptr;

TEST_F(PlayerRunTest, Stage1HeadlessGivesTheGoldenFrame) {
    const auto r = Golden("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", s_tmp->Path() + "/dummy.ppm");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(GOLDEN_SHA256) + "\n");
}

TEST_F(PlayerRunTest, Stage1InAWindowGivesTheSameFrame) {
    if (testutil::RunCommand("command -v xvfb-run >/dev/null 2>&1").status != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the run in a window is skipped";
    const auto r = Golden("SDL_AUDIODRIVER=dummy xvfb-run -a env -u SDL_VIDEODRIVER", s_tmp->Path() + "/x11.ppm");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(GOLDEN_SHA256) + "\n");
}

TEST_F(PlayerRunTest, SigtermInPlayClosesWithoutAQuestionAndSavesTheSettings) {
    const std::string dir = s_tmp->Path() + "/sample";
    testutil::RunCommand("rm -f " + dir + "/user_data/Replay.dat " + dir + "/user_data/Free.dat");
    // No frame limit: only the signal ends the run, as a normal close (status 0).
    const auto r = testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM 3 " +
                                        ToolsDir() + "/../src/app/player --project " + dir +
                                        " --test-play 'data\\stgm\\c01-1' >/dev/null 2>&1; echo $?");
    EXPECT_EQ(r.out, "0\n");
    EXPECT_EQ(testutil::RunCommand("test -s " + dir + "/user_data/Replay.dat && test -s " + dir + "/user_data/Free.dat").status, 0);
}

}  // namespace

// The player itself on the sample game: a test play of stage 1 driven by a key script, without
// a display and, where Xvfb exists, in a real window; the picture of frame 240 is the golden one.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

// The picture of frame 240 of the script below on the sample's stage 1 (checked by eye: the hero
// past the first gap, a block row above him, an enemy beside him, 100 points).
constexpr const char* GOLDEN_SHA256 = "0393cfb9450ee74881ea2957a19fc4faa59663288924812934895db357786393";

using playersample::ToolsDir;

class PlayerRunTest : public playersample::SampleSuite {
protected:
    // Runs the golden command with a prefix (the display to use); its status and the frame's hash.
    static testutil::CommandResult Golden(const std::string& prefix, const std::string& out, const std::string& extra = "",
                                          const std::string& script = std::string(PLAYER_APP_TESTS) + "/scripts/stage1.keys") {
        const std::string cmd = prefix + " " + ToolsDir() + "/../src/app/player --project " + s_tmp->Path() +
                                "/sample --test-play 'data\\stgm\\c01-1' --seed 1 --fast --script-keys " + script +
                                " --dump-frame 240:" + out + " --frames 600 " + extra + " >/dev/null 2>&1 && sha256sum " + out +
                                " | cut -c1-64";
        return testutil::RunCommand(cmd);
    }
};

TEST_F(PlayerRunTest, Stage1HeadlessGivesTheGoldenFrame) {
    const auto r = Golden("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", s_tmp->Path() + "/dummy.ppm");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(GOLDEN_SHA256) + "\n");
}

TEST_F(PlayerRunTest, RecordedKeysPlayTheSameFrames) {
    // The script's events pass through the window like typed ones: recorded, they play the same.
    const std::string rec = s_tmp->Path() + "/rec.keys";
    const auto first = Golden("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", s_tmp->Path() + "/r1.ppm", "--record-keys " + rec);
    EXPECT_EQ(first.out, std::string(GOLDEN_SHA256) + "\n");
    EXPECT_EQ(testutil::ReadText(rec), "0+Right\n130+Z\n173-Z\n242+Z\n287-Z\n342+Z\n387-Z\n");
    const auto again = Golden("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", s_tmp->Path() + "/r2.ppm", "", rec);
    EXPECT_EQ(again.out, std::string(GOLDEN_SHA256) + "\n");
}

TEST_F(PlayerRunTest, Stage1InAWindowGivesTheSameFrame) {
    if (!testutil::HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed: the run in a window is skipped";
    const auto r = Golden(playersample::WindowDisplay(), s_tmp->Path() + "/x11.ppm");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(GOLDEN_SHA256) + "\n");
}

TEST_F(PlayerRunTest, StageplayInTheWindowShowsWhatTheHeadlessRunDraws) {
    const std::string base = ToolsDir() + "/stageplay --project " + s_tmp->Path() + "/sample data/stgm/c01-1.stgm_997 --frames 100 ";
    const std::string pics = s_tmp->Path() + "/";
    const auto window = testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + base + "--window --dump-frame 90:" +
                                             pics + "w90.ppm 2>/dev/null | tail -n 1");
    const auto headless = testutil::RunCommand(base + "--dump-frame 90:" + pics + "h90.ppm 2>/dev/null | tail -n 1");
    EXPECT_EQ(window.status, 0);
    EXPECT_EQ(window.out, "outcome=QUIT frame=100 time=999 score=0\n");
    EXPECT_EQ(window.out, headless.out);
    EXPECT_EQ(testutil::ReadBytes(pics + "w90.ppm"), testutil::ReadBytes(pics + "h90.ppm"));
    // The keyboard plays in the window: a script is refused.
    EXPECT_EQ(testutil::RunCommand(base + "--window --input x.txt >/dev/null 2>&1").status, 2);
}

TEST_F(PlayerRunTest, SigtermInPlayClosesWithoutAQuestionAndSavesTheSettings) {
    const std::string dir = s_tmp->Path() + "/sample";
    testutil::RunCommand("rm -f " + dir + "/user_data/Replay.dat " + dir + "/user_data/Free.dat");
    // No frame limit: only the signal ends the run, as a normal close (status 0). It comes once
    // the play shows its frames, however long a loaded machine takes to get there.
    const std::string shown = s_tmp->Path() + "/sigterm_shown.ppm";
    std::filesystem::remove(shown);
    const pid_t pid = playersample::StartPlayer({"--project", dir, "--test-play", "data\\stgm\\c01-1", "--dump-frame", "30:" + shown});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(testutil::WaitFor([&] { return std::filesystem::exists(shown) || playersample::HasEnded(pid); }));
    kill(pid, SIGTERM);
    EXPECT_EQ(playersample::WaitPlayer(pid), 0);
    EXPECT_EQ(testutil::RunCommand("test -s " + dir + "/user_data/Replay.dat && test -s " + dir + "/user_data/Free.dat").status, 0);
}

TEST_F(PlayerRunTest, RightClickInAWindowZoomsDownAndTheCloseKeepsTheSize) {
    if (!testutil::HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed: the run in a window is skipped";
    // On a 1920 x 1200 screen the window starts at zoom 2; the right click cycles it to 1.
    const std::string dir = s_tmp->Path() + "/sample";
    const std::string dat = dir + "/user_data/Window.dat";
    testutil::RunCommand("rm -f " + dat);
    const auto r = testutil::RunCommand("SDL_AUDIODRIVER=dummy " + testutil::XvfbRun("1920x1200x24") + " env -u SDL_VIDEODRIVER " +
                                        ToolsDir() + "/../src/app/player --project " + dir + " --script-keys " +
                                        PLAYER_APP_TESTS + "/scripts/zoom.keys --frames 120 >/dev/null 2>&1; echo $?");
    EXPECT_EQ(r.out, "0\n");
    ASSERT_EQ(testutil::RunCommand("test -s " + dat).status, 0) << "the close wrote no Window.dat";
    const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + dir + " 'user_data\\Window.dat'");
    EXPECT_EQ(dump.status, 0);
    EXPECT_TRUE(std::regex_search(dump.out, std::regex("\"width\"\\s*:\\s*640\\b"))) << dump.out;
    EXPECT_TRUE(std::regex_search(dump.out, std::regex("\"height\"\\s*:\\s*480\\b"))) << dump.out;
}

}  // namespace


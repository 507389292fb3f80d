// The replay list in the player on the sample game: from the title to the list, a replay of a
// newer version refused with its message while the list stays, then the stage 1 replay played
// back to its clear; the remembered entry is saved on leaving.
#include <gtest/gtest.h>

#include <string>

#include "platform/fs.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

// Frame 128: the list of two, the cursor back on the refused file (checked by eye). Frame 720:
// the clear display of the replay, 100 points.
constexpr const char* LIST_SHA256 = "c260c781ace8da7dc46f360b42499033d110f7caf576504c014e5f691de00308";
constexpr const char* CLEAR_SHA256 = "88eb718372f885c162b4b7c43cb510bd3d7a6c60ccd6d88c6cfbb73dfd210366";

// Down four times to the title's replay entry, decide; decide on the first file (refused), down,
// decide on the second.
constexpr const char* KEYS =
    "60+Down 62-Down\n64+Down 66-Down\n68+Down 70-Down\n72+Down 74-Down\n80+Z 82-Z\n"
    "120+Z 122-Z\n130+Down 132-Down\n140+Z 142-Z\n";

using playersample::ToolsDir;

class ReplayListRunTest : public playersample::SampleSuite {
protected:
    static void SetUpTestSuite() {
        SampleSuite::SetUpTestSuite();
        const std::string rplm = s_tmp->Path() + "/sample/user_data/rplm/";
        // The older file first in the list's first order.
        testutil::WriteText(rplm + "bad.rplm_998", "garbage");
        const std::vector<uint8_t> replay =
            testutil::ReadBytes(std::string(PLAYER_APP_TESTS) + "/../replays/c01-clear.rplm_997");
        ASSERT_FALSE(replay.empty());
        testutil::WriteBytes(rplm + "c01-clear.rplm_997", replay);
        ASSERT_TRUE(platform::SetFileTimes(rplm + "bad.rplm_998", 1700000000, 1700000000));
        ASSERT_TRUE(platform::SetFileTimes(rplm + "c01-clear.rplm_997", 1700086400, 1700086400));
        testutil::WriteText(s_tmp->Path() + "/list.keys", KEYS);
        // Without answers given, the script's Return answers the refusal's box in the window.
        testutil::WriteText(s_tmp->Path() + "/box.keys", std::string(KEYS) + "121+Return 121-Return\n");
    }
    // The run with a prefix (the display to use): the hashes of frames 128 and 720, and what it
    // wrote to standard error.
    static testutil::CommandResult Run(const std::string& prefix, const std::string& tag,
                                       const std::string& keys = "list.keys --box-answers ok") {
        const std::string dir = s_tmp->Path() + "/";
        testutil::RunCommand("rm -f " + dir + "sample/user_data/Replay.dat");
        // The refusal's box is answered by script: in a window it would wait for a click. A run
        // that hangs all the same is ended.
        const std::string cmd = prefix + " timeout 120 " + ToolsDir() + "/../src/app/player --project " + dir +
                                "sample --seed 1 --fast --script-keys " + dir + keys + " --frames 720 --dump-frame 128:" + dir + tag +
                                "a.ppm --dump-frame 720:" + dir + tag + "b.ppm >/dev/null 2>" + dir + tag +
                                ".err && sha256sum " + dir + tag + "a.ppm " + dir + tag + "b.ppm | cut -c1-64 && cat " +
                                dir + tag + ".err";
        return testutil::RunCommand(cmd);
    }
    // bScripted: the refusal's box was answered from --box-answers (which shows it on standard error).
    static void Check(const testutil::CommandResult& r, bool bScripted = true) {
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.substr(0, 130), std::string(LIST_SHA256) + "\n" + CLEAR_SHA256 + "\n");
        EXPECT_EQ(r.out.find("bad.rplm_998: written by a newer version") != std::string::npos, bScripted) << r.out;
        const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + s_tmp->Path() +
                                               "/sample 'user_data\\Replay.dat' 2>&1");
        EXPECT_NE(dump.out.find("\"m_nIndex\": 1"), std::string::npos) << dump.out;
        EXPECT_NE(dump.out.find("\"m_strFile\": \"c01-clear.rplm_997\""), std::string::npos) << dump.out;
    }
};

TEST_F(ReplayListRunTest, HeadlessRefusesTheNewerFileAndPlaysTheReplayToItsClear) {
    Check(Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "dummy"));
}

TEST_F(ReplayListRunTest, InAWindowTheSameFrames) {
    if (testutil::RunCommand("command -v xvfb-run >/dev/null 2>&1").status != 0)
        GTEST_SKIP() << "xvfb-run is not installed: the run in a window is skipped";
    Check(Run("SDL_AUDIODRIVER=dummy xvfb-run -a env -u SDL_VIDEODRIVER", "x11"));
}

// The box is asked on the game thread: it goes to the window thread and is drawn in the window,
// where the script answers it, the same frames following.
TEST_F(ReplayListRunTest, HeadlessTheScriptAnswersTheRefusalInTheWindow) {
    Check(Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "box", "box.keys"), false);
}

}  // namespace

// The replay list in the player on the sample game: from the title to the list, a replay of a
// newer version refused with its message while the list stays, then the stage 1 replay played
// back to its clear; the remembered entry is saved on leaving. Replays of two stages played on
// from the list, each as it plays alone; a damaged replay next in the list ends the run with its
// error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/fs.h"
#include "support/long_replay.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

// Frame 128: the list of two, the cursor back on the refused file (checked by eye). Frame 720:
// the clear display of the replay, 100 points.
constexpr const char* LIST_SHA256 = "53e8eff3b08613ed5af78010b2ebae6511be3f068294ac7b5f4980af8902a9e7";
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
        const std::string cmd = prefix + " " + testutil::HangGuard(120) + ToolsDir() + "/../src/app/player --project " + dir +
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
    if (!testutil::HaveXvfbRun())
        GTEST_SKIP() << "xvfb-run is not installed: the run in a window is skipped";
    Check(Run(playersample::WindowDisplay(), "x11"));
}

// The box is asked on the game thread: it goes to the window thread and is drawn in the window,
// where the script answers it, the same frames following.
TEST_F(ReplayListRunTest, HeadlessTheScriptAnswersTheRefusalInTheWindow) {
    Check(Run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", "box", "box.keys"), false);
}

// The list of two replays of different stages: stage 1 cleared (c01-clear), then stage 2 running
// out of time (c02-timeup; under the sanitizers its copy with a shorter time limit).
class ReplayListPlaybackTest : public playersample::SampleSuite {
protected:
    static void SetUpTestSuite() {
        SampleSuite::SetUpTestSuite();
        const std::string rplm = s_tmp->Path() + "/sample/user_data/rplm/";
        for (const char* name : {"c01-clear.rplm_997", longreplay::NAME}) {
            const std::string from = std::string(PLAYER_APP_TESTS) + "/../replays/" + name;
            std::string why;
            if (std::string(name) == longreplay::NAME && longreplay::Shortened()) {
                ASSERT_TRUE(longreplay::WriteCut(from, rplm + name, why)) << why;
                continue;
            }
            const std::vector<uint8_t> replay = testutil::ReadBytes(from);
            ASSERT_FALSE(replay.empty()) << name;
            testutil::WriteBytes(rplm + name, replay);
        }
        // Oldest first, the list's first order.
        ASSERT_TRUE(platform::SetFileTimes(rplm + "c01-clear.rplm_997", 1700000000, 1700000000));
        ASSERT_TRUE(platform::SetFileTimes(rplm + "c02-timeup.rplm_997", 1700086400, 1700086400));
    }
    struct cPlayed {
        int status;
        std::string summary;
        std::vector<std::string> shas;  // of the frames asked for, in their order
    };
    // The player on a copy of the sample: down four times to the title's replay entry, decide,
    // then the keys given; its summary and the hashes of the frames asked for.
    static cPlayed Play(const std::string& name, const std::string& keys, int nFrames, const std::vector<int>& frames) {
        const std::string dir = s_tmp->Path() + "/" + name;
        testutil::WriteText(dir + ".keys",
                            std::string("60+Down 62-Down\n64+Down 66-Down\n68+Down 70-Down\n72+Down 74-Down\n"
                                        "80+Z 82-Z\n") +
                                keys);
        std::string dumps;
        for (int f : frames)
            dumps += " --dump-frame " + std::to_string(f) + ":" + dir + "/f" + std::to_string(f) + ".ppm";
        cPlayed p;
        const auto r =
            testutil::RunCommand("rm -rf " + dir + " && cp -a " + s_tmp->Path() + "/sample " + dir +
                                 " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + testutil::HangGuard(600) + ToolsDir() +
                                 "/../src/app/player --project " + dir + " --seed 1 --fast --script-keys " + dir +
                                 ".keys --summary --frames " + std::to_string(nFrames) + dumps + " 2>/dev/null");
        p.status = r.status;
        p.summary = r.out;
        for (int f : frames)
            p.shas.push_back(
                testutil::RunCommand("sha256sum " + dir + "/f" + std::to_string(f) + ".ppm | cut -c1-64").out);
        return p;
    }
};

// Stage 2's replay after stage 1's plays as it does when chosen alone: the same frames from its
// banner on, and the outcome the replay suite expects of it; the summary lists each replay.
TEST_F(ReplayListPlaybackTest, TheSecondReplayPlaysAsItDoesAlone) {
    // The first frame of stage 2's banner: chosen alone at frame 130; after stage 1, whose clear
    // is confirmed at frame 800.
    constexpr int ALONE_BANNER = 152, AFTER_BANNER = 822;
    const int steps[] = {0, 300, 600};  // the banner, then play with the timer counting down
    std::vector<int> alone, after;
    for (int k : steps) {
        alone.push_back(ALONE_BANNER + k);
        after.push_back(AFTER_BANNER + k);
    }
    const cPlayed a = Play("alone", "120+Down 122-Down\n130+Z 132-Z\n", alone.back() + 1, alone);
    // Played on to stage 2's end, the list wrapping to stage 1 on the same frame; sooner where
    // the stage's time is cut.
    const bool bCut = longreplay::Shortened();
    const cPlayed b = Play("after", "120+Z 122-Z\n800+Z 802-Z\n", 13000 - (bCut ? longreplay::CUT_FRAMES : 0), after);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(b.status, 0);
    // 8 seconds of the time limit gone.
    const int nTimeLeft = (bCut ? longreplay::CUT_LIMIT : longreplay::TIME_LIMIT) - 8;
    EXPECT_EQ(a.summary, "screens: title replays stage\nstage user_data\\rplm\\c02-timeup.rplm_997: QUIT time=" +
                             std::to_string(nTimeLeft) + " score=0\nslots written: none\n");
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(b.shas[i], a.shas[i]) << "frame " << after[i] << " against " << alone[i];
        EXPECT_EQ(a.shas[i].size(), 65u) << a.shas[i];
    }
    // "outcome=TIMEUP frame=12154 time=0 score=0": the summary has no frame.
    std::string outcome = testutil::ReadText(std::string(PLAYER_APP_TESTS) + "/../replays/c02-timeup.expected");
    outcome = outcome.substr(8, outcome.find(' ') - 8) + outcome.substr(outcome.find(" time="));
    EXPECT_EQ(b.summary,
              "screens: title replays stage\n"
              "stage user_data\\rplm\\c01-clear.rplm_997: CLEARED time=999 score=100\n"
              "stage user_data\\rplm\\c02-timeup.rplm_997: " +
                  outcome +
                  "stage user_data\\rplm\\c01-clear.rplm_997: QUIT time=999 score=0\n"
                  "slots written: none\n");
}

// A list of the stage 1 replay and then a damaged one (the first 300 bytes of a replay): after
// the clear, playback moves on to the damaged file, whose load fails. Its error is shown in a box
// and the report log before the exit 1, and the summary lists no attempt for it.
class ReplayListDamagedTest : public playersample::SampleSuite {};

TEST_F(ReplayListDamagedTest, MovingOnToADamagedReplayShowsItsErrorAndEnds) {
    const std::string dir = s_tmp->Path() + "/", rplm = dir + "sample/user_data/rplm/";
    const std::vector<uint8_t> replay =
        testutil::ReadBytes(std::string(PLAYER_APP_TESTS) + "/../replays/c01-clear.rplm_997");
    ASSERT_GT(replay.size(), 300u);
    testutil::WriteBytes(rplm + "c01-clear.rplm_997", replay);
    testutil::WriteBytes(rplm + "damaged.rplm_997", std::vector<uint8_t>(replay.begin(), replay.begin() + 300));
    ASSERT_TRUE(platform::SetFileTimes(rplm + "c01-clear.rplm_997", 1700000000, 1700000000));
    ASSERT_TRUE(platform::SetFileTimes(rplm + "damaged.rplm_997", 1700086400, 1700086400));
    // Down four times to the title's replay entry, decide; decide on the first file; Z on its
    // clear display moves on.
    testutil::WriteText(dir + "damaged.keys",
                        "60+Down 62-Down\n64+Down 66-Down\n68+Down 70-Down\n72+Down 74-Down\n80+Z 82-Z\n"
                        "120+Z 122-Z\n800+Z 802-Z\n");
    const auto r =
        testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + testutil::HangGuard(120) + ToolsDir() +
                             "/../src/app/player --project " + dir + "sample --seed 1 --fast --script-keys " + dir +
                             "damaged.keys --frames 2000 --box-answers ok --summary 2>" + dir + "err.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "screens: title replays stage\n"
              "stage user_data\\rplm\\c01-clear.rplm_997: CLEARED time=999 score=100\n"
              "slots written: none\n");
    const std::string why = "user_data\\rplm\\damaged.rplm_997: the file ends early";
    EXPECT_EQ(testutil::ReadText(dir + "err.txt"), platform::Cp932ToUtf8("[エラー] " + why) + "\n");
    const std::string report = testutil::ReadText(dir + "sample/Report_Game.txt");
    EXPECT_NE(report.find("\n" + why + "\n"), std::string::npos) << platform::Cp932ToUtf8(report);
}

}  // namespace

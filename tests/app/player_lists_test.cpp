// Scripted runs of the player through the title's challenge and free-play lists.
#include <gtest/gtest.h>

#include <string>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

using playersample::ToolsDir;

class PlayerListsTest : public playersample::SampleSuite {
protected:
    // Runs a key script for nFrames in the sample with the extra options and dumps the frames
    // given as "N:NAME ..." into the suite's folder; the status and, per frame, its hash (one line
    // each). The player's own output is kept in Output().
    static testutil::CommandResult Run(const std::string& script, int nFrames, const std::string& frames,
                                       const std::string& extra = "") {
        std::string dumps, hashes;
        size_t at = 0;
        while (at < frames.size()) {
            size_t end = frames.find(' ', at);
            if (end == std::string::npos) end = frames.size();
            const std::string item = frames.substr(at, end - at);
            const std::string file = s_tmp->Path() + "/" + item.substr(item.find(':') + 1) + ".ppm";
            dumps += " --dump-frame " + item.substr(0, item.find(':')) + ":" + file;
            hashes += " " + file;
            at = end + 1;
        }
        return testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + ToolsDir() + "/../src/app/player --project " +
                                    Sample() + " --seed 1 --fast --script-keys " + PLAYER_APP_TESTS + "/scripts/" + script +
                                    " --frames " + std::to_string(nFrames) + extra + dumps + " >" + OutputFile() +
                                    " 2>/dev/null && sha256sum" + hashes +
                                    " | cut -c1-64");
    }
    static std::string Sample() { return s_tmp->Path() + "/sample"; }
    static std::string OutputFile() { return s_tmp->Path() + "/player.out"; }
    static std::string Output() { return testutil::ReadText(OutputFile()); }
    static std::string Dump(const std::string& file) {
        return testutil::RunCommand(ToolsDir() + "/datadump --project " + Sample() + " '" + file + "'").out;
    }
};

// Challenge, stage 1 played to its clear, and back on the list with its score and the total.
TEST_F(PlayerListsTest, ChallengePlaysTheFirstStageAndComesBackWithItCleared) {
    testutil::RunCommand("rm -f " + Sample() + "/user_data/challenge/Challenge.dat");
    const auto r = Run("challenge1.keys", 1300, "1300:challenge");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "7b599e0987497bbb358d9ff36c8675aa46748ce997bb217dcfee0781ed09b004\n");
    const std::string rec = Dump("user_data\\challenge\\Challenge.dat");
    EXPECT_NE(rec.find("\"m_vStageRec\": [\n    {\n      \"m_nFirst\": 1,\n      \"m_nSecond\": 100\n    },\n    {\n"
                       "      \"m_nFirst\": 0,\n      \"m_nSecond\": 0\n    }\n  ]"),
              std::string::npos)
        << rec;
}

// The sample's challenge gives three lives. Right held into stage 1's pit: two misses retry, the
// third ends in game over (frame 1100, checked by eye: "GAME OVER" over the stage, lives 0 in the
// status bar), and Z goes back to the title.
TEST_F(PlayerListsTest, TheThirdMissInTheChallengeIsGameOverAndZGoesToTheTitle) {
    const auto r = Run("challenge_gameover.keys", 1300, "1100:gameover", " --summary");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1ddb75ea000cdf4dff8d7660b37a7334aaad04f93a3d98db71aefe7c2006054d\n");
    const std::string dead = "stage data\\stgm\\c01-1.stgm_997: DEAD time=999 score=100\n";
    EXPECT_EQ(Output(), "screens: title select stage title\n" + dead + dead + dead + "slots written: none\n");
}

// Free play: the stage folder's list (frame 125, checked by eye: c01-1, c02-1 and the sign's
// stage, the cursor on the first), the second file chosen and started; the choice is kept.
TEST_F(PlayerListsTest, FreePlayStartsTheSecondStageFile) {
    const auto r = Run("free2.keys", 250, "125:list 250:stage");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "7ac9141bc366e5416f070c579bb1dfeb3a90867798911d096f196c76ff6c6a05\n"
              "8bd4cf9ee379d1a42cfda253b1c1a2d1dc8ed11cc844c87dd665a99ae452b900\n");
    EXPECT_EQ(Dump("user_data\\Free.dat"), "{\n  \"m_nIndex\": 1,\n  \"m_nReserved\": 0,\n  \"m_strFile\": \"c02-1.stgm_997\"\n}\n");
}

}  // namespace

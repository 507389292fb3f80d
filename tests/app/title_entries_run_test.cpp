// The title's other entries on the real player and the sample game, each under the dummy driver
// and in a window where Xvfb is there, with the same frames: a challenge clear saved with F1
// through the replay-save dialog and played back from the replay list; the options' music level
// and ranking name, the name typed into the name dialog, kept in Option.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

std::string Script(const char* name) { return std::string(PLAYER_APP_TESTS) + "/scripts/" + name; }

class TitleEntriesRunTest : public playersample::SampleSuite {
protected:
    // A script from the title on a fresh copy of the sample under every display (those of case
    // nCase): the frames given hash to shas (a line each) and check looks at the copy (named TAG
    // and the display's index).
    static void RunEverywhere(size_t nCase, const std::string& tag, const char* keys, int nFrames, const std::vector<int>& frames,
                              const std::string& shas, const std::string& extra,
                              const std::function<void(const std::string&)>& check) {
        const std::vector<std::string> displays = playersample::DisplaysOfCase(nCase);
        for (size_t i = 0; i < displays.size(); ++i) {
            SCOPED_TRACE(displays[i]);
            const std::string name = tag + std::to_string(i);
            const cFrames run = RunOnCopy(displays[i], name, Script(keys), nFrames, frames, extra);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.shas, shas);
            check(name);
        }
    }
};

// Challenge, stage 1 cleared; F1 on the clear display and Enter in the dialog save the play;
// back to the title, the replay list and its one file played. Frames, checked by eye:
//   1290 the replay list: "2024_0102_030405_c01-1_CLEAR_.rplm_997" under the cursor;
//   1900 the replay at its clear: "CLEAR!", 100 and 100 in the status bar, 2 lives left.
TEST_F(TitleEntriesRunTest, AClearSavedWithF1PlaysBackFromTheReplayList) {
    const std::string expected = "c47defe8cc4fcc9054c22d45a598b0e7e61bdde3cc4498448c126691d3b6eb78\n"
                                 "d0adf9b7abefaeaf39ca87b0a3d50c9b9e1f102c8049b119a074233aa9d73803\n";
    const std::string file = "2024_0102_030405_c01-1_CLEAR_.rplm_997";
    RunEverywhere(0, "replay", "replay_clear.keys", 1900, {1290, 1900}, expected, " --local-time 2024-01-02T03:04:05",
                  [&](const std::string& name) {
                      EXPECT_TRUE(fs::exists(s_tmp->Path() + "/" + name + "/user_data/rplm/" + file));
                      // The list remembers the file played.
                      const std::string dump = DumpOf(name, "user_data\\Replay.dat");
                      EXPECT_NE(dump.find("\"m_strFile\": \"" + file + "\""), std::string::npos) << dump;
                  });
}

// Options: BGM from 7 down to 4, then the ranking name "ABC" typed into the name dialog; back to
// the title. Frames, checked by eye: 171 BGM at 4, the cursor on the ranking name, still "aaa",
// drawn as letters (the sample's message font draws a to z as symbols, but not in names);
// 190 the name "ABC" after the dialog.
TEST_F(TitleEntriesRunTest, OptionsKeepTheMusicLevelAndTheNameTypedInTheDialog) {
    const std::string expected = "27edee6535c4c661b49ad3442c24c9ede1baf5d00a8e8a56de754e81aff3be38\n"
                                 "5a41c1201c357006fb573ab96ff6c05e5a07ee4878b455aace2ac25a7c8f69a6\n";
    RunEverywhere(1, "options", "options_name.keys", 260, {171, 190}, expected, "", [](const std::string& name) {
        const std::string dump = DumpOf(name, "user_data\\Option.dat");
        EXPECT_NE(dump.find("\"m_nBgmLevel\": 4,"), std::string::npos) << dump;
        EXPECT_NE(dump.find("\"m_strRankName\": \"ABC\""), std::string::npos) << dump;
    });
}

}  // namespace

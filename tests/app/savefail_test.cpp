// The player on the sample when a save cannot be written (a folder stands where the save's
// temporary file goes): the player sees a box with the text of the report log's line, and play
// goes on to the screens that follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/encoding.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

using playersample::ToolsDir;

class SaveFailTest : public playersample::SampleSuite {};

TEST_F(SaveFailTest, AFailedSaveShowsItsBoxAndPlayGoesOn) {
    // A new game in slot 1, the map menu's save list: slot 1 (refused), then slot 2.
    const std::string slotKeys = s_tmp->Path() + "/slots.keys";
    testutil::WriteText(slotKeys,
                        "60+Z 62-Z 70+Z 72-Z\n120+X 122-X\n165+Z 167-Z\n"
                        "180+Z 182-Z 184+Up 186-Up 188+Z 190-Z 192+Down 194-Down\n"
                        "196+Z 198-Z 200+Up 202-Up 204+Z 206-Z 208+Up 210-Up\n");
    const std::string scripts = std::string(PLAYER_APP_TESTS) + "/scripts/";
    struct Case {
        const char* name;
        std::string keys;
        int nFrames;
        const char* file;     // the save refused
        const char* summary;  // what the run did, after the refusal too
    } cases[] = {
        {"a slot", slotKeys, 230, "user_data\\story\\Story01.dat", "screens: title map mapmenu\nslots written: 2\n"},
        {"Challenge.dat", scripts + "challenge1.keys", 1300, "user_data\\challenge\\Challenge.dat",
         "screens: title select stage select\n"},
        {"Option.dat", scripts + "options_bgm.keys", 250, "user_data\\Option.dat", "screens: title options title\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string game = s_tmp->Path() + "/game";
        ASSERT_EQ(testutil::RunCommand("rm -rf " + game + " && cp -r " + s_tmp->Path() + "/sample " + game).status, 0);
        std::string tmp = std::string(c.file) + ".tmp~";
        std::replace(tmp.begin(), tmp.end(), '\\', '/');
        std::filesystem::create_directories(game + "/" + tmp + "/in the way");
        const auto r = testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + ToolsDir() + "/../src/app/player --project " +
                                            game + " --seed 1 --fast --script-keys " + c.keys + " --frames " +
                                            std::to_string(c.nFrames) + " --box-answers ok --summary 2>" + game + "/err.txt");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
        const std::string line = std::string(c.file) + ": cannot be created の保存に失敗！";
        EXPECT_EQ(testutil::ReadText(game + "/err.txt"), platform::Cp932ToUtf8("[エラー] " + line) + "\n");
        const std::string report = testutil::ReadText(game + "/Report_Game.txt");
        EXPECT_NE(report.find("\n" + line + "\n"), std::string::npos) << platform::Cp932ToUtf8(report);
    }
}

}  // namespace

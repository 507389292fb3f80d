// The player on the sample game with a key script: F1 during play asks to save this play in the
// replay-save dialog, the script answers it, and the replay written loads in datadump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

using playersample::ToolsDir;

class ReplaySaveRunTest : public playersample::SampleSuite {
protected:
    // The replays in the sample's replay folder after a run of the script, sorted.
    static std::vector<std::string> RunAndList(const std::string& script) {
        const std::string dir = s_tmp->Path() + "/sample/user_data/rplm";
        std::error_code ec;
        fs::remove_all(dir, ec);
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + ToolsDir() +
                                "/../src/app/player --project " + s_tmp->Path() +
                                "/sample --test-play 'data\\stgm\\c01-1' --seed 1 --fast --script-keys " + script +
                                " --frames 400 >/dev/null 2>&1";
        EXPECT_EQ(testutil::RunCommand(cmd).status, 0) << cmd;
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ReplaySaveRunTest, F1SavesThePlayUnderTheNameChosenInTheDialog) {
    struct Case {
        const char* name;
        std::string script;
        bool bCleared;
    };
    const std::string cleared = s_tmp->Path() + "/cleared.keys";
    testutil::WriteText(cleared, "0+Right\n100+F1\n101-F1\n102+Return\n103-Return\n");
    const Case cases[] = {
        {"Tab, Enter: not cleared", std::string(PLAYER_APP_TESTS) + "/scripts/replay_save.keys", false},
        {"Enter: cleared", cleared, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> names = RunAndList(c.script);
        ASSERT_EQ(names.size(), 1u) << c.name;
        EXPECT_EQ(names[0].find("_CLEAR_") != std::string::npos, c.bCleared) << c.name << ": " << names[0];
        EXPECT_NE(names[0].find("c01-1"), std::string::npos) << names[0];
        const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + s_tmp->Path() +
                                               "/sample 'user_data\\rplm\\" + names[0] + "' >/dev/null 2>&1");
        EXPECT_EQ(dump.status, 0) << c.name;
    }
}

}  // namespace

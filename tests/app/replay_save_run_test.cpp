// The player on the sample game with a key script: F1 during play asks to save this play in the
// replay-save dialog, the script answers it, and the replay written loads in datadump.
#include <gtest/gtest.h>

#include <algorithm>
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
    static std::vector<std::string> RunAndList(const std::string& script,
                                               const std::string& prefix = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy") {
        const std::string dir = s_tmp->Path() + "/sample/user_data/rplm";
        std::error_code ec;
        fs::remove_all(dir, ec);
        const std::string cmd = prefix + " timeout 120 " + ToolsDir() +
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
        std::string prefix;  // the display; empty: the dummy driver
    };
    const std::string cleared = s_tmp->Path() + "/cleared.keys";
    testutil::WriteText(cleared, "0+Right\n100+F1\n101-F1\n102+Return\n103-Return\n");
    const std::string notCleared = std::string(PLAYER_APP_TESTS) + "/scripts/replay_save.keys";
    std::vector<Case> cases = {
        {"Tab, Enter: not cleared", notCleared, false, ""},
        {"Enter: cleared", cleared, true, ""},
    };
    // The same script in a real window where Xvfb is there.
    if (testutil::RunCommand("command -v xvfb-run >/dev/null 2>&1").status == 0)
        cases.push_back({"in a window: not cleared", notCleared, false, "SDL_AUDIODRIVER=dummy xvfb-run -a env -u SDL_VIDEODRIVER"});
    for (const Case& c : cases) {
        const std::vector<std::string> names = c.prefix.empty() ? RunAndList(c.script) : RunAndList(c.script, c.prefix);
        ASSERT_EQ(names.size(), 1u) << c.name;
        EXPECT_EQ(names[0].find("_CLEAR_") != std::string::npos, c.bCleared) << c.name << ": " << names[0];
        EXPECT_NE(names[0].find("c01-1"), std::string::npos) << names[0];
        const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + s_tmp->Path() +
                                               "/sample 'user_data\\rplm\\" + names[0] + "' >/dev/null 2>&1");
        EXPECT_EQ(dump.status, 0) << c.name;
    }
}

}  // namespace

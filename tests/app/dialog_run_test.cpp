// The player on the sample game with a key script that answers its dialogs: F1 during play asks to
// save this play in the replay-save dialog, and the replay written loads in datadump; the
// start-up dialog chooses the renderer and keeps the choice in Boot.dat; a run recorded with
// --record-keys plays again with what was typed in a dialog.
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

class DialogRunTest : public playersample::SampleSuite {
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

TEST_F(DialogRunTest, F1SavesThePlayUnderTheNameChosenInTheDialog) {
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

// SIGTERM while the replay-save dialog waits for an answer ends the dialog and then the program, as
// a close nobody is asked about (status 0); a lost quit would leave it running until the kill.
TEST_F(DialogRunTest, SigtermDuringADialogClosesTheProgram) {
    const std::string script = s_tmp->Path() + "/unanswered.keys";
    testutil::WriteText(script, "0+Right\n100+F1\n101-F1\n");
    const auto r = testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM -k 20 3 " +
                                        ToolsDir() + "/../src/app/player --project " + s_tmp->Path() +
                                        "/sample --test-play 'data\\stgm\\c01-1' --fast --script-keys " + script +
                                        " >/dev/null 2>&1; echo $?");
    EXPECT_EQ(r.out, "0\n");
}

// System.ini asks for the start-up dialog; the script answers it before the first frame:
// DirectDraw, do not ask again, start. Boot.dat keeps it; cancelling ends the program with 1.
TEST_F(DialogRunTest, TheStartUpDialogAnsweredByTheScript) {
    const std::string game = s_tmp->Path() + "/sample";
    const std::string ini = testutil::ReadText(game + "/System.ini");
    testutil::WriteText(game + "/System.ini", "Direct3D=2\nWindowMode=1\nBpp=0\nExit\n");
    const std::string boot = game + "/user_data/Boot.dat";
    struct Case {
        const char* name;
        const char* keys;
        int status;
        const char* dump;  // what datadump prints of Boot.dat; null: no file
    };
    const Case cases[] = {
        {"DirectDraw, tick, Enter", "0+Tab 0-Tab\n1+Tab 1-Tab\n2+Right 2-Right\n3+Tab 3-Tab\n4+Space 4-Space\n5+Return 5-Return\n", 0, "\"m_nDrawMode\": 0,\n  \"m_bNoDialog\": 1"},
        {"Escape", "0+Escape 0-Escape\n", 1, nullptr},
    };
    for (const Case& c : cases) {
        std::error_code ec;
        fs::remove(boot, ec);
        const std::string script = s_tmp->Path() + "/boot.keys";
        testutil::WriteText(script, c.keys);
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + ToolsDir() + "/../src/app/player --project " +
                                game + " --fast --script-keys " + script + " --frames 30 >/dev/null 2>&1";
        EXPECT_EQ(testutil::RunCommand(cmd).status, c.status) << c.name;
        if (!c.dump) {
            EXPECT_FALSE(fs::exists(boot)) << c.name;
            continue;
        }
        const auto dump = testutil::RunCommand(ToolsDir() + "/datadump " + boot + " 2>&1");
        EXPECT_NE(dump.out.find(c.dump), std::string::npos) << c.name << "\n" << dump.out;
    }
    fs::remove(boot);
    testutil::WriteText(game + "/System.ini", ini);
}

// The options' ranking name: the script types in the name dialog well after it opened (a
// dialog takes one scripted frame per turn), Backspace between two texts, then leaves the
// options. The recording plays again to the same name and the same frame.
TEST_F(DialogRunTest, ARecordedRunReplaysWhatWasTypedInTheNameDialog) {
    const std::string rec = s_tmp->Path() + "/name_rec.keys";
    auto run = [&](const std::string& game, const std::string& script, const std::string& extra) {
        const std::string dir = s_tmp->Path() + "/" + game;
        EXPECT_EQ(testutil::RunCommand("rm -rf " + dir + " && cp -r " + s_tmp->Path() + "/sample " + dir).status, 0);
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 " + ToolsDir() + "/../src/app/player --project " +
                                dir + " --seed 1 --fast --script-keys " + script + " --dump-frame 240:" + dir + "/f.ppm --frames 250 " +
                                extra + " >/dev/null 2>&1";
        EXPECT_EQ(testutil::RunCommand(cmd).status, 0) << cmd;
        const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + dir + " 'user_data\\Option.dat' | grep RankName");
        return dump.out + testutil::RunCommand("sha256sum " + dir + "/f.ppm | cut -c1-64").out;
    };
    const std::string first = run("typed", std::string(PLAYER_APP_TESTS) + "/scripts/rank_name.keys", "--record-keys " + rec);
    // "\u3042\u304b\u304d": the first text less its last character, then the second.
    EXPECT_NE(first.find("\"m_strRankName\": \"\xE3\x81\x82\xE3\x81\x8B\xE3\x81\x8D\""), std::string::npos) << first;
    const std::string recorded = testutil::ReadText(rec);
    EXPECT_NE(recorded.find("=\xE3\x81\x82\xE3\x81\x84\n"), std::string::npos) << recorded;
    EXPECT_EQ(run("replayed", rec, ""), first) << recorded;
}

}  // namespace

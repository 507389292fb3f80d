// The player on the sample game with a key script that answers its dialogs: F1 during play asks to
// save this play in the replay-save dialog, and the replay written loads in datadump; the
// start-up dialog chooses the renderer and keeps the choice in Boot.dat; a run recorded with
// --record-keys plays again with what was typed in a dialog; a script that runs out while a
// dialog or a box waits fails the run.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/record.h"
#include "gamedata/paths.h"
#include "gamedata/systemdata.h"
#include "platform/fs.h"
#include "stagedata/stage.h"
#include "support/message_settings.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

using playersample::ToolsDir;

// Changes records of the game in dir: edit runs there at the current data version; its result.
bool EditGame(const std::string& dir, const std::function<bool()>& edit) {
    const std::string back = platform::CurrentDirectory();
    if (!platform::ChangeDirectory(dir)) return false;
    const int32_t nVersion = g_nDataVersion;
    g_nDataVersion = DATA_VERSION;
    const bool bOk = edit();
    g_nDataVersion = nVersion;
    platform::ChangeDirectory(back);
    return bOk;
}

// The system data of the game in dir with the file dialogs in place of the lists.
bool SetFileDialogs(const std::string& dir) {
    return EditGame(dir, [] {
        cSystemData sys;
        if (!sys.Load(g_strPath[PATH_SYSTEM_DATA])) return false;
        sys.m_bReplayFileDialog = 1;
        return sys.Save(g_strPath[PATH_SYSTEM_DATA]) != 0;
    });
}

// The sign's message in the sign stage of the game in dir made a choice of two answers.
bool SignAsksAChoice(const std::string& dir) {
    return EditGame(dir, [] {
        const std::string path = std::string(g_strPath[PATH_STAGE_FOLDER]) + "sign." + g_strExt[EXT_STAGE] + "_" + std::to_string(DATA_VERSION);
        cStage st;
        if (!st.Load(path)) return false;
        int nMessages = 0;
        // The sign in the stage's palette and the one placed share their commands until written.
        for (cVec<cItemDef>* items : {&st.m_vecPalItem, &st.m_vecItem})
            for (cItemDef& item : *items)
                for (cFlowCmd& c : item.m_vecCmd)
                    if (!c.m_strText.empty() && c.m_vecParam.InRange(MSG_CHOICES)) {
                        c.m_vecParam[MSG_CHOICES] = 1;
                        c.m_strText = "どちら？\n#R1 はい\n#R2 いいえ";
                        ++nMessages;
                    }
        return nMessages == 2 && st.Save(path) != 0;
    });
}

class DialogRunTest : public playersample::SampleSuite {
protected:
    // The replays in the sample's replay folder after a run of the script, sorted.
    static std::vector<std::string> RunAndList(const std::string& script,
                                               const std::string& prefix = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy") {
        const std::string dir = s_tmp->Path() + "/sample/user_data/rplm";
        std::error_code ec;
        fs::remove_all(dir, ec);
        const std::string cmd = prefix + " " + testutil::HangGuard(120) + ToolsDir() +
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
    if (testutil::HaveXvfbRun()) cases.push_back({"in a window: not cleared", notCleared, false, playersample::WindowDisplay()});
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
// The script goes on with keys the dialog ignores, one frame per turn, so that the dialog still
// waits when the signal comes once frame 100 (F1 is pressed after it) has been shown. Its 200,000
// turns last minutes, far longer than any delay of the signal.
TEST_F(DialogRunTest, SigtermDuringADialogClosesTheProgram) {
    const std::string script = s_tmp->Path() + "/unanswered.keys", shown = s_tmp->Path() + "/before_dialog.ppm";
    std::string keys = "0+Right\n100+F1\n101-F1\n";
    for (int f = 102; f < 200000; f += 2) keys += std::to_string(f) + "+F12 " + std::to_string(f + 1) + "-F12\n";
    testutil::WriteText(script, keys);
    fs::remove(shown);
    const pid_t pid = playersample::StartPlayer({"--project", s_tmp->Path() + "/sample", "--test-play", "data\\stgm\\c01-1", "--fast",
                                                 "--script-keys", script, "--dump-frame", "100:" + shown});
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(testutil::WaitFor([&] { return fs::exists(shown) || playersample::HasEnded(pid); }));
    kill(pid, SIGTERM);
    const bool bEnded = testutil::WaitFor([&] { return playersample::HasEnded(pid); });
    if (!bEnded) kill(pid, SIGKILL);
    EXPECT_TRUE(bEnded) << "the quit was lost";
    EXPECT_EQ(playersample::WaitPlayer(pid), 0);
}

// A key script that runs out while a dialog or a box waits: nothing could answer it, so it is
// cancelled and the run fails at once with a word on what waited, in a window as without one.
TEST_F(DialogRunTest, AKeyScriptThatEndsWhileADialogWaitsFailsTheRun) {
    const std::string options = "60+Down 61-Down\n64+Down 65-Down\n68+Down 69-Down\n72+Down 73-Down\n76+Down 77-Down\n80+Z 81-Z\n"
                                "130+Down 131-Down\n134+Down 135-Down\n138+Z 139-Z\n142+Down 143-Down\n146+Down 147-Down\n"
                                "150+Down 151-Down\n154+Z 155-Z\n160+Down 161-Down\n164+Down 165-Down\n168+Down 169-Down\n";
    struct Case {
        const char* what;
        std::string keys;
        std::string args;
        std::function<void(const std::string&)> prepare;  // on the copy of the sample
    };
    const std::vector<Case> cases = {
        // F1 in a test play.
        {"the replay-save dialog", "0+Right\n100+F1\n101-F1\n", " --test-play 'data\\stgm\\c01-1'", nullptr},
        // The options' ranking name.
        {"the name dialog", options + "172+Z 173-Z\n", "", nullptr},
        // Free play asks for the stage file where the system data says so.
        {"the file dialog", "20+Down 22-Down\n30+Down 32-Down\n40+Down 42-Down\n50+Z 52-Z\n", "",
         [](const std::string& dir) { EXPECT_TRUE(SetFileDialogs(dir)); }},
        {"the start-up dialog", "0+Tab 0-Tab\n", "",
         [](const std::string& dir) { testutil::WriteText(dir + "/System.ini", "Direct3D=2\nWindowMode=1\nBpp=0\nExit\n"); }},
        // The window closed on the world map of a new game.
        {"the quit question", "60+Z 62-Z 70+Z 72-Z\n120+Close\n", "", nullptr},
        // A damaged replay, the only one, chosen in the replay list.
        {"a message box", "20+Down 22-Down\n30+Down 32-Down\n40+Down 42-Down\n50+Down 52-Down\n60+Z 62-Z\n100+Z 102-Z\n", "",
         [](const std::string& dir) {
             fs::remove_all(dir + "/user_data/rplm");
             fs::create_directories(dir + "/user_data/rplm");
             testutil::WriteText(dir + "/user_data/rplm/bad.rplm_997", "damaged");
         }},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        for (const std::string& display : playersample::DisplaysOfCase(i)) {
            SCOPED_TRACE(std::string(c.what) + " / " + display);
            const std::string dir = s_tmp->Path() + "/ended", keys = s_tmp->Path() + "/ended.keys", err = s_tmp->Path() + "/ended.err";
            ASSERT_EQ(testutil::RunCommand("rm -rf " + dir + " && cp -r " + s_tmp->Path() + "/sample " + dir).status, 0);
            if (c.prepare) c.prepare(dir);
            testutil::WriteText(keys, c.keys);
            const auto r = testutil::RunCommand(display + " " + testutil::HangGuard(120) + ToolsDir() + "/../src/app/player --project " + dir +
                                                " --seed 1 --fast --script-keys " + keys + c.args +
                                                " --frames 1000 >/dev/null 2>" + err);  // a run without the dialog ends
            EXPECT_EQ(r.status, 1);
            const std::string line = std::string("player: the key script ended while ") + c.what + " waited\n";
            const std::string said = testutil::ReadText(err);
            // Without a display nothing else is said; a window may bring the system's own notes.
            if (display.find("dummy SDL_AUDIO") != std::string::npos) EXPECT_EQ(said, line);
            else EXPECT_NE(("\n" + said).find("\n" + line), std::string::npos) << said;
        }
    }
}

// F1 held for ten frames of the script on each screen of a stage that waits for the player asks
// for one save, as a press and a release on a keyboard do: the save, answered at once from the
// answers file, takes the frames to the release. Then the run ends at its frame limit, in the
// message and the choice too, whose loop serves the key without a frame; a script that ends
// with the key down ends the run as one that ends while a dialog waits.
TEST_F(DialogRunTest, AScriptedSaveKeyAsksForOneSaveHoweverLongItIsHeld) {
    const std::string challenge = "20+Down 22-Down\n30+Down 32-Down\n40+Z 42-Z\n130+Z 132-Z\n135+Right\n";
    // Free play's sign stage: the hero walks into the sign, whose message waits.
    const std::string sign =
        "20+Down 22-Down\n30+Down 32-Down\n40+Down 42-Down\n50+Z 52-Z\n130+Down 132-Down\n135+Down 137-Down\n140+Z 142-Z\n200+Right\n";
    // A new story game into stage 1, where the hero runs into the gap.
    const std::string story = "60+Z 62-Z 70+Z 72-Z\n120+Right 122-Right 125+Right 127-Right 130+Right 132-Right 135+Right 137-Right\n"
                              "145+Up 147-Up 150+Z 152-Z\n162+Right\n";
    struct Case {
        const char* where;
        std::string keys;
        int nFrames;
        std::function<bool(const std::string&)> prepare;  // on the copy of the sample
        int status = 0;
    };
    const std::vector<Case> cases = {
        {"play", challenge + "300+F1 310-F1\n", 400, nullptr},
        {"pause menu", challenge + "300+Space 302-Space\n310+F1 320-F1\n", 400, nullptr},
        {"message", sign + "450+F1 460-F1\n", 600, nullptr},
        {"choice", sign + "450+F1 460-F1\n", 600, SignAsksAChoice},
        {"clear", challenge + "350+Z 393-Z\n462+Z 507-Z\n562+Z 607-Z\n800+F1 810-F1\n", 900, nullptr},
        {"continue question", story + "700+F1 710-F1\n", 800, nullptr},
        {"game over", challenge + "1080+F1 1090-F1\n", 1150, nullptr},
        {"message, the script ending with F1 down", sign + "450+F1\n", 600, nullptr, 1},
    };
    const std::string dir = s_tmp->Path() + "/held", keys = s_tmp->Path() + "/held.keys", answers = s_tmp->Path() + "/held.answers";
    testutil::WriteText(answers, "replaysave\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_EQ(testutil::RunCommand("rm -rf " + dir + " && cp -r " + s_tmp->Path() + "/sample " + dir).status, 0);
        if (c.prepare) {
            ASSERT_TRUE(c.prepare(dir));
        }
        testutil::WriteText(keys, c.keys);
        const auto r = testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + testutil::HangGuard(120) + ToolsDir() +
                                            "/../src/app/player --project " + dir + " --seed 7 --fast --script-keys " + keys +
                                            " --answers " + answers + " --frames " + std::to_string(c.nFrames) + " >/dev/null 2>&1");
        EXPECT_EQ(r.status, c.status);
        const std::string log = "\n" + testutil::ReadText(dir + "/Report_Game.txt");
        size_t nAsked = 0;
        for (size_t at = log.find("\ndialog: replaysave\n"); at != std::string::npos; at = log.find("\ndialog: replaysave\n", at + 1)) ++nAsked;
        EXPECT_EQ(nAsked, 1u);
    }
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
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + testutil::HangGuard(120) + ToolsDir() + "/../src/app/player --project " +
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
        const std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + testutil::HangGuard(120) + ToolsDir() + "/../src/app/player --project " +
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

/*
 * Runs PlayerMain in the process with a built argument list, inside the fixture's temporary
 * folder, which the tests treat as the current folder. Start-up writes Report_Game.txt, beginning
 * with the version and OS lines, even when start-up then fails; --report prints that same text.
 * Command-line mistakes are rejected with exit code 2 before any report is written, while a
 * start-up failure exits with 1.
 */
#include "app/winmain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/log.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// The program name comes first and argv ends with a null pointer, as a C main expects; args is a
// local copy, so the data() pointers stay valid for the whole call.
int RunPlayerMain(std::vector<std::string> args) {
    args.insert(args.begin(), "player");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return PlayerMain(int(args.size()), argv.data());
}

class WinMainTest : public ::testing::Test {
protected:
    // The dummy video driver lets SDL start without a display.
    void SetUp() override { ::setenv("SDL_VIDEODRIVER", "dummy", 1); }
    testutil::TempDir dir;
};

TEST_F(WinMainTest, StartWritesTheVersionAndTheReportAndAFailedStartExits1) {
    // An empty folder is no game: start-up fails after its message.
    EXPECT_EQ(RunPlayerMain({}), 1);
    std::string text = testutil::ReadText("Report_Game.txt");
    EXPECT_EQ(text.rfind("App : ver 997\nOS : ", 0), 0u) << text;
    EXPECT_NE(text.find("\nSystem Font : "), std::string::npos);
    // The log path is absolute, so changing the folder later does not move it.
    EXPECT_EQ(std::string(g_szReportLogPath), platform::CurrentDirectory() + "/Report_Game.txt");
    EXPECT_FALSE(g_bECLogEnable);
    EXPECT_STREQ(g_szECLogPath, "EC_Game.txt");
    // EC logging stays off by default, so its file is named but never created.
    EXPECT_FALSE(platform::Exists("EC_Game.txt"));
}

TEST_F(WinMainTest, ReportOptionPrintsTheLogInTheProjectFolder) {
    ASSERT_TRUE(platform::MakeDirectory("game"));
    testing::internal::CaptureStdout();
    // --project changes into game before the report is written, so the file read below is
    // game/Report_Game.txt and must equal what was printed.
    int rc = RunPlayerMain({"--project", "game", "--report"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out.rfind("App : ver 997\nOS : ", 0), 0u) << out;
    EXPECT_EQ(out, testutil::ReadText("Report_Game.txt"));  // already in the project folder
    EXPECT_EQ(platform::CurrentDirectory(), dir.Path() + "/game");
}

TEST_F(WinMainTest, EndsSilentlyWhenTheReportLogCannotBeCreated) {
    // A folder under the report's name makes creating the log fail; the player then returns 1
    // without printing anything.
    ASSERT_TRUE(platform::MakeDirectory("Report_Game.txt"));  // a folder in the way
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunPlayerMain({"--report"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(WinMainTest, BadCommandLines) {
    struct {
        std::vector<std::string> args;
        int rc;
        std::string text;
    } cases[] = {
        {{"--bogus"}, 2, "player: unknown option --bogus\nusage: player"},
        {{"game"}, 2, "player: unexpected argument game"},
        {{"--project"}, 2, "player: --project needs a folder"},
        {{"--frames", "0"}, 2, "player: --frames needs a count of 1 to 1000000, not '0'"},
        {{"--frames", ""}, 2, "player: --frames needs a count of 1 to 1000000, not ''"},
        {{"--dump", "x.ppm"}, 2, "player: --dump needs --frames N"},
        {{"--project", "no_such_folder"}, 1, "player: cannot change to the folder no_such_folder"},
        {{"--seed", "-1"}, 2, "player: --seed needs 0 to 2147483647, not '-1'"},
        {{"--dump-frame", "0:x.ppm"}, 2, "player: --dump-frame needs N:OUT.ppm with N from 1 to 2147483647, not '0:x.ppm'"},
        {{"--dump-frame", "5:"}, 2, "player: --dump-frame needs N:OUT.ppm"},
        {{"--local-time", "2019-02-29T00:00:00"}, 2, "player: --local-time needs YYYY-MM-DDTHH:MM:SS, not '2019-02-29T00:00:00'"},
        {{"--local-time", "2024-01-01T-1:-1:-1"}, 2, "player: --local-time needs YYYY-MM-DDTHH:MM:SS, not '2024-01-01T-1:-1:-1'"},
        {{"--test-play"}, 2, "player: --test-play needs a stage file"},
        {{"--script-keys", "none.keys"}, 2, "player: none.keys: cannot be read"},
        {{"--editor-fd", "-1"}, 2, "player: --editor-fd needs a descriptor number, not '-1'"},
        {{"--box-answers", "yes,maybe"}, 2, "player: --box-answers needs yes, no, ok or cancel separated by commas, not 'yes,maybe'"},
        {{"--box-answers", "no,"}, 2, "player: --box-answers needs yes, no, ok or cancel"},
    };
    // Each case is matched by a substring of stderr; exit code 2 marks a malformed command line, 1
    // a folder that cannot be entered, and 2019-02-29 fails because 2019 is not a leap year.
    for (auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunPlayerMain(c.args), c.rc);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
    }
    // None of these cases gets as far as the report, so its file never appears.
    EXPECT_FALSE(platform::Exists("Report_Game.txt"));
}

}  // namespace

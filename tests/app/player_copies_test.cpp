// The player as separate processes: the notices an editor hears over its descriptor, and a
// second copy of the same game that replaces the first or leaves it alone.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/process.h"
#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

using playersample::StartPlayer;
using playersample::ToolsDir;
using playersample::WaitPlayer;

int RunPlayer(const std::vector<std::string>& args) { return WaitPlayer(StartPlayer(args)); }

// Everything the other end of the editor's socket heard, as int32 values.
std::vector<int32_t> Heard(int fd) {
    std::vector<int32_t> v;
    unsigned char b[4];
    while (read(fd, b, 4) == 4) v.push_back(int32_t(b[0] | b[1] << 8 | b[2] << 16 | uint32_t(b[3]) << 24));
    return v;
}

class PlayerCopiesTest : public playersample::SampleSuite {
protected:
    static std::string Sample() { return s_tmp->Path() + "/sample"; }
    static void RemoveSaves() {
        testutil::RunCommand("rm -f " + Sample() + "/user_data/Window.dat " + Sample() + "/user_data/Replay.dat " + Sample() +
                             "/user_data/Free.dat");
    }
    // The game's settings files a close writes; each must load through datadump.
    static void ExpectSavesLoad() {
        for (const char* name : {"Window.dat", "Replay.dat", "Free.dat"}) {
            const auto r = testutil::RunCommand(ToolsDir() + "/datadump --project " + Sample() + " 'user_data\\" + name +
                                                "' >/dev/null 2>&1");
            EXPECT_EQ(r.status, 0) << name;
        }
    }
    // A first copy on the title screen, running until it is told to close; its pid once it holds
    // the game's lock and shows its frames (a copy still starting up would close only after its
    // start-up, however long a loaded machine makes that).
    static pid_t StartFirstCopy() {
        const std::string shown = s_tmp->Path() + "/first_shown.ppm";
        std::filesystem::remove(shown);
        const pid_t pid = StartPlayer({"--project", Sample(), "--frames", "100000", "--dump-frame", "2:" + shown});
        const std::string lock = Sample() + "/Game.lock";
        // Held, and the pid in it is the new copy's (not a former copy's).
        auto owned = [&] { return platform::IsLockHeld(lock) && platform::ReadLockPid(lock) == pid; };
        EXPECT_TRUE(testutil::WaitFor([&] { return std::filesystem::exists(shown) || playersample::HasEnded(pid); }));
        EXPECT_TRUE(owned());
        return pid;
    }
    static std::vector<std::string> SecondCopy(const char* answer, const char* frames = "5") {
        return {"--project", Sample(), "--frames", frames, "--box-answers", answer};
    }
};

TEST_F(PlayerCopiesTest, TheEditorHearsTheTestPlayBeginAndEnd) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    const pid_t pid = StartPlayer({"--project", Sample(), "--test-play", "data\\stgm\\c01-1", "--fast", "--frames", "30",
                                   "--editor-fd", std::to_string(sv[1])});
    close(sv[1]);
    EXPECT_EQ(WaitPlayer(pid), 0);
    EXPECT_EQ(Heard(sv[0]), (std::vector<int32_t>{1, 4, 1, 0, 4, 1}));
    close(sv[0]);

    // A start that fails (no game in the folder) ends with 0.
    testutil::TempDir empty;
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    const pid_t failed = StartPlayer({"--project", empty.Path(), "--test-play", "", "--fast", "--frames", "30", "--editor-fd",
                                      std::to_string(sv[1])});
    close(sv[1]);
    EXPECT_EQ(WaitPlayer(failed), 1);
    EXPECT_EQ(Heard(sv[0]), (std::vector<int32_t>{1, 4, 1, 0, 4, 0}));
    close(sv[0]);

    // Outside a test play the descriptor hears nothing.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    const pid_t game = StartPlayer({"--project", Sample(), "--fast", "--frames", "5", "--editor-fd", std::to_string(sv[1])});
    close(sv[1]);
    EXPECT_EQ(WaitPlayer(game), 0);
    EXPECT_TRUE(Heard(sv[0]).empty());
    close(sv[0]);
}

TEST_F(PlayerCopiesTest, ASecondCopyLeavesTheFirstOrClosesIt) {
    // A close that outlasts the half second the second copy waits is ended by SIGKILL, as it
    // should be; a loaded machine can make one that slow now and then, so the clean close gets
    // fresh tries (a copy that never closes cleanly is killed every time).
    constexpr int TRIES = 10;
    for (int nTry = 1;; ++nTry) {
        RemoveSaves();
        const pid_t first = StartFirstCopy();
        // No: the second copy ends at once and nothing is written.
        EXPECT_EQ(RunPlayer(SecondCopy("no")), 0);
        EXPECT_EQ(waitpid(first, nullptr, WNOHANG), 0);
        EXPECT_NE(testutil::RunCommand("ls " + Sample() + "/user_data/*.dat 2>/dev/null | grep -E 'Window|Replay|Free'").status, 0);
        // Yes: the first closes cleanly, without a question, and saves; the second goes on.
        const std::string shown = s_tmp->Path() + "/second_shown.ppm";
        std::filesystem::remove(shown);
        std::vector<std::string> args = SecondCopy("yes", "1000000");
        args.insert(args.end(), {"--dump-frame", "2:" + shown});
        const pid_t second = StartPlayer(args);
        const int nFirst = WaitPlayer(first);
        if (nFirst == 128 + SIGKILL && nTry < TRIES) {
            kill(second, SIGKILL);
            WaitPlayer(second);
            continue;
        }
        EXPECT_EQ(nFirst, 0) << "after " << nTry << " tries";
        ExpectSavesLoad();
        // The files are the first copy's: the second is still running.
        EXPECT_EQ(waitpid(second, nullptr, WNOHANG), 0);
        const auto window = testutil::RunCommand(ToolsDir() + "/datadump --project " + Sample() + " 'user_data\\Window.dat' | grep -E 'width|height|zoomed'");
        EXPECT_EQ(window.out, "  \"width\": 640,\n  \"height\": 480,\n  \"zoomed\": 0\n");
        // The second copy runs until it is asked to close (however slow the build makes the checks),
        // once it shows its frames (a copy still starting up may not hear the signal yet).
        EXPECT_TRUE(testutil::WaitFor([&] { return std::filesystem::exists(shown) || playersample::HasEnded(second); }));
        kill(second, SIGTERM);
        EXPECT_EQ(WaitPlayer(second), 0);
        break;
    }
}

TEST_F(PlayerCopiesTest, AFirstCopyThatDoesNotCloseIsKilled) {
    RemoveSaves();
    ASSERT_EQ(RunPlayer({"--project", Sample(), "--fast", "--frames", "5"}), 0);
    const pid_t first = StartFirstCopy();
    kill(first, SIGSTOP);
    const uint64_t t0 = platform::Clock().Millis();
    const pid_t second = StartPlayer(SecondCopy("yes"));
    EXPECT_EQ(WaitPlayer(first), 128 + SIGKILL);
    EXPECT_GE(platform::Clock().Millis() - t0, 500u);
    EXPECT_EQ(WaitPlayer(second), 0);
    ExpectSavesLoad();
}

}  // namespace

// A second copy of the game: the question, closing the first copy, and the editor's notices.
#include "app/instance.h"
#include "app/explorer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/msgbox.h"
#include "support/lockholder.h"
#include "support/testutil.h"

namespace {

// How a child ended: the signal that ended it, or 0 while it runs.
int EndSignal(pid_t pid) {
    // With WNOHANG, waitpid returns 0 while the child still runs, so any result other than pid
    // counts as running; a child that exited normally gives -1.
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return 0;
    return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// Scripted boxes replace the real message-box service, recording each question and answering from
// answers in turn; TearDown puts the previous service back.
struct SecondCopy : ::testing::Test {
    testutil::TempDir dir;
    platform::cScriptedBoxes boxes;
    platform::IMessageBoxService* prev = nullptr;
    void SetUp() override { prev = platform::SetMessageBoxService(&boxes); }
    void TearDown() override { platform::SetMessageBoxService(prev); }
};

// With no other holder of the lock, the call returns 1 and takes the lock without asking anything.
TEST_F(SecondCopy, AloneTakesTheLockWithoutAQuestion) {
    platform::cProcessLock lock;
    EXPECT_EQ(CheckSingleInstance(lock), 1);
    EXPECT_TRUE(lock.Held());
    EXPECT_TRUE(boxes.shown.empty());
}

// ForkLockHolder starts a child that holds the game's lock; answering No returns 0 and leaves that
// child untouched, so the test kills and reaps it itself.
TEST_F(SecondCopy, NoLeavesTheFirstCopyRunning) {
    pid_t first = testutil::ForkLockHolder(GAME_LOCK_FILE);
    ASSERT_GT(first, 0);
    boxes.answers = {platform::IDNO};
    platform::cProcessLock lock;
    EXPECT_EQ(CheckSingleInstance(lock), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "二重起動");
    EXPECT_EQ(boxes.shown[0].type, platform::MB_YESNO);
    EXPECT_EQ(EndSignal(first), 0);
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
}

// Answering Yes ends the first copy with SIGTERM, and the lock file then records this process's
// pid.
TEST_F(SecondCopy, YesClosesTheFirstCopyAndTakesOver) {
    pid_t first = testutil::ForkLockHolder(GAME_LOCK_FILE);
    ASSERT_GT(first, 0);
    boxes.answers = {platform::IDYES};
    platform::cProcessLock lock;
    EXPECT_EQ(CheckSingleInstance(lock), 1);
    EXPECT_TRUE(lock.Held());
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    EXPECT_EQ(platform::ReadLockPid(GAME_LOCK_FILE), getpid());
}

// This holder is started with false and must be ended with SIGKILL; the call takes at least 500 ms
// before it takes over the lock.
TEST_F(SecondCopy, ACopyThatDoesNotCloseIsKilledAfterHalfASecond) {
    pid_t first = testutil::ForkLockHolder(GAME_LOCK_FILE, false);
    ASSERT_GT(first, 0);
    boxes.answers = {platform::IDYES};
    platform::cProcessLock lock;
    const uint64_t t0 = platform::Clock().Millis();
    EXPECT_EQ(CheckSingleInstance(lock), 1);
    EXPECT_GE(platform::Clock().Millis() - t0, 500u);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(lock.Held());
}

// The holder records the pid of an unrelated program in the lock; the call must then refuse with a
// second box and send no signal to either process.
TEST_F(SecondCopy, AForeignPidInTheLockIsNeverSignalled) {
    pid_t stranger = fork();
    if (stranger == 0) {
        execl("/bin/sleep", "sleep", "600", static_cast<char*>(nullptr));  // outlives the test however slow; killed at its end
        _exit(127);
    }
    ASSERT_GT(stranger, 0);
    // Until its exec it is a copy of this program.
    ASSERT_TRUE(testutil::WaitFor([&] { return !platform::IsSameProgram(stranger); }));
    pid_t first = testutil::ForkLockHolder(GAME_LOCK_FILE, true, stranger);
    ASSERT_GT(first, 0);
    boxes.answers = {platform::IDYES};
    platform::cProcessLock lock;
    EXPECT_EQ(CheckSingleInstance(lock), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].text, "プログラムの終了に失敗しました。");
    EXPECT_EQ(EndSignal(stranger), 0);
    EXPECT_EQ(EndSignal(first), 0);
    kill(stranger, SIGKILL), waitpid(stranger, nullptr, 0);
    kill(first, SIGKILL), waitpid(first, nullptr, 0);
}

// Each notice is three little-endian 32-bit words: NotifyStart sends 1, 4, 1, and NotifyExit(code)
// sends 0, 4, code.
TEST(EditorLink, NoticesAreTwelveLittleEndianBytes) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    cEditorLink link;
    link.m_fd = sv[0];
    link.NotifyStart();
    link.NotifyExit(1);
    link.NotifyExit(0);
    unsigned char got[36] = {};
    ASSERT_EQ(read(sv[1], got, sizeof got), 36);
    const unsigned char want[36] = {1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0,
                                    0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 36; ++i) EXPECT_EQ(got[i], want[i]) << i;
    close(sv[1]);
    // With the peer's end closed, the notice must return without ending the test.
    link.NotifyExit(1);  // the editor is gone: nothing happens
    close(sv[0]);
    // A link that was never given a socket must also accept a notice.
    cEditorLink none;
    none.NotifyStart();
}

}  // namespace

namespace {

// FolderOfPath cuts at the last slash or backslash, giving "." when there is none and keeping a
// lone leading backslash; OpenFolderArgv passes the path as one argument, so commas and semicolons
// stay literal.
TEST(ShowInExplorer, FolderAndArgvWithoutAShell) {
    struct Case { std::string path, folder; } cases[] = {
        {"user_data\\rplm\\a b,c.rplm_997", "user_data\\rplm"},
        {"/tmp/x/y.dat", "/tmp/x"},
        {"name.dat", "."},
        {"\\root.dat", "\\"},
        {"表\\x", "表"},        // 表 ends in 0x5C: only the second backslash separates
        {"dir\\表", "dir"},
    };
    for (const Case& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    const std::vector<std::string> argv = platform::OpenFolderArgv("/tmp/a folder, with commas;rm -rf x");
    ASSERT_EQ(argv.size(), 2u);
    EXPECT_EQ(argv[0], "xdg-open");
    EXPECT_EQ(argv[1], "/tmp/a folder, with commas;rm -rf x");
}

}  // namespace

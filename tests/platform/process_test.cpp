// The game folder's lock, the checks before another copy is signalled, and writes to the
// editor's descriptor.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>

#include "support/lockholder.h"
#include "support/testutil.h"

namespace {

// A forked child holds the lock in the temporary folder; a second acquirer is refused and the pid
// file names the holder.
TEST(ProcessLock, OneHolderAtATimeAndFreeWhenItDies) {
    testutil::TempDir dir;
    pid_t child = testutil::ForkLockHolder("Game.lock");
    ASSERT_GT(child, 0);
    EXPECT_TRUE(platform::IsLockHeld("Game.lock"));
    EXPECT_EQ(platform::ReadLockPid("Game.lock"), child);
    platform::cProcessLock lock;
    EXPECT_EQ(lock.Acquire("Game.lock"), platform::cProcessLock::HELD_ELSEWHERE);
    EXPECT_FALSE(lock.Held());

    // However the holder ends, the lock goes with it.
    kill(child, SIGKILL);
    // Reaping the child before the check makes sure its lock is gone; SIGKILL leaves it no chance
    // to clean up, so the lock must go without any help from the holder.
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(platform::IsLockHeld("Game.lock"));
    ASSERT_EQ(lock.Acquire("Game.lock"), platform::cProcessLock::ACQUIRED);
    // A successful acquire writes the acquirer's own pid into the lock file.
    EXPECT_EQ(platform::ReadLockPid("Game.lock"), getpid());
    lock.Release();
    EXPECT_FALSE(platform::IsLockHeld("Game.lock"));

    std::string why;
    // A folder that does not exist gives FAILED, distinct from HELD_ELSEWHERE, and fills the
    // optional reason.
    EXPECT_EQ(lock.Acquire("no/such/folder/Game.lock", &why), platform::cProcessLock::FAILED);
    EXPECT_FALSE(why.empty());
}

// Leading digits are read and trailing text ignored ("42junk" gives 42); empty, non-numeric, too
// large for 32 bits, or missing files give 0.
TEST(ProcessLock, PidFileContents) {
    testutil::TempDir dir;
    struct Case { const char* text; int32_t pid; } cases[] = {
        {"123\n", 123}, {"", 0}, {"abc", 0}, {"99999999999", 0}, {"42junk", 42},
    };
    for (const Case& c : cases) {
        testutil::WriteText("Game.lock", c.text);
        EXPECT_EQ(platform::ReadLockPid("Game.lock"), c.pid) << c.text;
    }
    EXPECT_EQ(platform::ReadLockPid("missing.lock"), 0);
}

TEST(ProcessLock, OnlyThisProgramCountsAsACopy) {
    EXPECT_TRUE(platform::IsSameProgram(getpid()));
    pid_t other = fork();
    if (other == 0) {
        // If exec fails, _exit leaves the child without running the parent's exit handlers or test
        // teardown.
        execl("/bin/sleep", "sleep", "5", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(other, 0);
    // Until exec the child is this program; afterwards it is not.
    EXPECT_TRUE(testutil::WaitFor([&] { return !platform::IsSameProgram(other); }));
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    // 0 and -1 name no single process, and neither counts as a copy.
    EXPECT_FALSE(platform::IsSameProgram(0));
    EXPECT_FALSE(platform::IsSameProgram(-1));
}

// The connected socket pair reads back exactly what was written, then serves as a peer that has
// closed.
TEST(EditorDescriptor, WritesWholeAndSurvivesAClosedPeer) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    const char msg[12] = {1, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(platform::WriteToDescriptor(sv[0], msg, sizeof msg));
    char got[12] = {};
    ASSERT_EQ(read(sv[1], got, sizeof got), 12);
    EXPECT_EQ(std::string(got, 12), std::string(msg, 12));
    close(sv[1]);
    // Once the peer is closed the write reports failure rather than losing the bytes silently.
    EXPECT_FALSE(platform::WriteToDescriptor(sv[0], msg, sizeof msg));
    close(sv[0]);

    // A pipe whose reader is gone: the write fails without SIGPIPE ending the test.
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);
    EXPECT_FALSE(platform::WriteToDescriptor(p[1], msg, sizeof msg));
    close(p[1]);
    // An invalid descriptor is refused as well.
    EXPECT_FALSE(platform::WriteToDescriptor(-1, msg, sizeof msg));
}

}  // namespace

/*
 * Exercises cThread and the per-thread message queues through small routines started on it. Each
 * test starts a routine, drives it with Suspend, Resume, Wait or Exit, and then checks the
 * routine's atomics, the object's state and the two log files. A routine shares state with its
 * test only through the object passed as Start's void pointer, so that object must outlive the
 * thread. The stop protocol the tests rely on is that Exit makes WM_QUIT appear in the routine's
 * queue. A routine that never looks at its queue is given up and reported.
 */
#include "core/thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/services.h"
#include "support/testutil.h"

namespace {

// A routine that follows the stop protocol: polls its queue, counts its passes, ends on WM_QUIT.
struct cLoop {
    // Grows once per outer pass, after the queue is drained. Tests wait for it to grow to know the
    // routine is inside its loop, and check that it stays fixed to know the routine is parked.
    std::atomic<int> nPasses{0};
    // Counts the messages other than WM_QUIT that the loop takes off the queue.
    std::atomic<int> nOther{0};
    // Set only when the routine read WM_QUIT, which is how a test tells a real stop from a thread
    // that was left running.
    std::atomic<bool> bQuit{false};
    static unsigned Run(void* p) {
        auto* self = static_cast<cLoop*>(p);
        for (;;) {
            cMsg msg;
            // Drains every pending message before counting the pass, so a quit posted during
            // SleepMs is read on the next pass.
            while (PeekMessage(msg)) {
                if (msg.message == WM_QUIT) {
                    self->bQuit = true;
                    return 1;
                }
                self->nOther++;
            }
            self->nPasses++;
            // Keeps the loop from spinning a core; each pass takes about a millisecond.
            SleepMs(1);
        }
    }
};

// Stays in the log files of a temporary folder, the error log switched on.
class ThreadTest : public ::testing::Test {
protected:
    // The ASSERT stops the test if the report log cannot be opened. Clearing g_bECLogOpened makes
    // the error log's first line in each test open the file afresh.
    void SetUp() override {
        ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
        SetECLogPath(1, "EC_Game.txt");
        g_bECLogOpened = 0;
    }
    // Turns the error log off with an empty path and clears the opened flag, so the next test
    // starts with the log closed.
    void TearDown() override {
        SetECLogPath(0, "");
        g_bECLogOpened = 0;
    }
    // Constructed before SetUp runs and destroyed after TearDown, so it spans every log write in a
    // test.
    testutil::TempDir dir;
};

// Checks the whole stop path: the routine reads its quit, the five EC steps are logged, nothing is
// reported, and the id no longer takes posts.
TEST_F(ThreadTest, ExitStopsAThreadThatPollsItsMessages) {
    cLoop loop;
    cThread th;
    ASSERT_EQ(th.Start(cLoop::Run, &loop), 1);
    EXPECT_TRUE(th.IsRunning());
    EXPECT_NE(th.m_dwThreadId, 0u);
    // Three passes prove the routine is inside its loop before Exit, not still starting.
    ASSERT_TRUE(testutil::WaitFor([&] { return loop.nPasses > 2; }));
    th.Exit();
    EXPECT_FALSE(th.IsRunning());
    EXPECT_TRUE(loop.bQuit);
    // The error log gets exactly one line per step of Exit, A to E, and nothing else.
    EXPECT_EQ(testutil::ReadText("EC_Game.txt"), "Exit A\nExit B\nExit C\nExit D\nExit E\n");
    // An empty report log means the routine stopped within the bound, unlike the ignored-quit test
    // below.
    EXPECT_EQ(testutil::ReadText("Report_Game.txt"), "");
    // The queue went with the thread.
    EXPECT_FALSE(PostThreadMessage(th.m_dwThreadId, WM_USER, 0, 0));
}

// bGo holds the routine until all three posts are in, so the order it reads proves first-in
// first-out per thread, with the quit posted last read last.
TEST_F(ThreadTest, MessagesArriveInOrderPerThread) {
    struct cCollect {
        std::atomic<bool> bGo{false};
        std::vector<cMsg> got;
        static unsigned Run(void* p) {
            auto* self = static_cast<cCollect*>(p);
            while (!self->bGo) SleepMs(1);
            cMsg msg;
            for (;;) {
                if (!PeekMessage(msg)) {
                    // Blocks up to 10 ms for a post instead of spinning, then peeks again whether
                    // or not one came.
                    WaitMessage(10);
                    continue;
                }
                // The quit is not stored, so got holds only the two user messages.
                if (msg.message == WM_QUIT) return 0;
                // got is a plain vector written only by the routine; the test reads it only after
                // Wait has returned.
                self->got.push_back(msg);
            }
        }
    } col;
    cThread th;
    ASSERT_EQ(th.Start(cCollect::Run, &col), 1);
    // Posts succeed at once, before the thread has looked at its queue.
    EXPECT_TRUE(PostThreadMessage(th.m_dwThreadId, WM_USER + 1, 10, 20));
    // PostQueuedMessage carries a whole cMsg, hwnd included, while PostThreadMessage leaves hwnd
    // at 0, as got[0] shows.
    EXPECT_TRUE(PostQueuedMessage(th.m_dwThreadId, cMsg{7, WM_USER + 2, 30, 40}));
    EXPECT_TRUE(PostThreadMessage(th.m_dwThreadId, WM_QUIT, 0, 0));
    col.bGo = true;
    th.Wait();
    ASSERT_EQ(col.got.size(), 2u);
    EXPECT_EQ(col.got[0].hwnd, 0);
    EXPECT_EQ(col.got[0].message, WM_USER + 1u);
    EXPECT_EQ(col.got[0].wParam, 10);
    EXPECT_EQ(col.got[0].lParam, 20);
    EXPECT_EQ(col.got[1].hwnd, 7);
    EXPECT_EQ(col.got[1].message, WM_USER + 2u);
}

// The test thread was never started through cThread, yet it still has a queue keyed by
// GetCurrentThreadId.
TEST_F(ThreadTest, TheCallingThreadHasItsOwnQueue) {
    uint32_t id = GetCurrentThreadId();
    EXPECT_EQ(GetCurrentThreadId(), id);
    cMsg msg;
    EXPECT_FALSE(PeekMessage(msg));
    EXPECT_TRUE(PostThreadMessage(id, WM_USER, 1, 2));
    // A false second argument peeks without removing, so the next call takes the same message.
    EXPECT_TRUE(PeekMessage(msg, false));  // left in the queue
    EXPECT_TRUE(PeekMessage(msg));
    EXPECT_EQ(msg.message, unsigned(WM_USER));
    EXPECT_FALSE(PeekMessage(msg));
    // With a zero timeout on an empty queue, WaitMessage returns false at once.
    EXPECT_FALSE(WaitMessage(0));

    // Another thread's post wakes a waiting thread.
    std::thread poster([id] { PostThreadMessage(id, WM_USER + 5, 0, 0); });
    // Returns true once the other thread's post lands, long before the bound.
    EXPECT_TRUE(WaitMessage(testutil::HangLimit(60) * 1000));
    poster.join();
    ASSERT_TRUE(PeekMessage(msg));
    EXPECT_EQ(msg.message, WM_USER + 5u);
    // Posts to ids that have no queue, 0 and an unused large value, fail.
    EXPECT_FALSE(PostThreadMessage(0, WM_USER, 0, 0));
    EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0u, WM_USER, 0, 0));
}

// The routine returns on its own, without a quit. Wait sees the end and clears the running state,
// and a later Wait and Exit on the ended object still return.
TEST_F(ThreadTest, WaitReturnsWhenTheRoutineEnds) {
    struct cOnce {
        std::atomic<bool> bGo{false}, bDone{false};
        static unsigned Run(void* p) {
            auto* self = static_cast<cOnce*>(p);
            while (!self->bGo) SleepMs(1);
            self->bDone = true;
            return 5;
        }
    } once;
    cThread th;
    ASSERT_EQ(th.Start(cOnce::Run, &once), 1);
    once.bGo = true;
    th.Wait();
    EXPECT_TRUE(once.bDone);
    EXPECT_FALSE(th.IsRunning());
    th.Wait();  // nothing held any more
    th.Exit();
}

// A never-started object: Suspend and Resume still return 1, Wait and Exit return, and Exit writes
// no EC lines.
TEST_F(ThreadTest, EmptyObjectDoesNothing) {
    cThread th;
    EXPECT_FALSE(th.IsRunning());
    EXPECT_EQ(th.m_dwThreadId, 0u);
    EXPECT_EQ(th.Suspend(), 1);
    EXPECT_EQ(th.Resume(), 1);
    th.Wait();
    th.Exit();
    EXPECT_FALSE(testutil::ReadText("EC_Game.txt").size());
}

TEST_F(ThreadTest, SuspendParksAtASafePointUntilResumed) {
    cLoop loop;
    cThread th;
    ASSERT_EQ(th.Start(cLoop::Run, &loop), 1);
    ASSERT_TRUE(testutil::WaitFor([&] { return loop.nPasses > 2; }));

    // Counted: two suspensions need two resumes.
    EXPECT_EQ(th.Suspend(), 1);
    // A second Suspend also returns 1; the two resumes below show that the suspensions are
    // counted.
    EXPECT_EQ(th.Suspend(), 1);
    int n = loop.nPasses;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // No pass in 20 ms shows the routine is parked, not merely slow.
    EXPECT_EQ(loop.nPasses, n);
    EXPECT_EQ(th.Resume(), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // After one resume of two, the routine is still parked.
    EXPECT_EQ(loop.nPasses, n);
    EXPECT_EQ(th.Resume(), 1);
    // The second resume releases it, and the passes grow again.
    EXPECT_TRUE(testutil::WaitFor([&] { return loop.nPasses > n + 2; }));
    EXPECT_EQ(th.Resume(), 1);  // resuming a running thread is harmless
    th.Exit();
    EXPECT_TRUE(loop.bQuit);
}

// Exit on a thread suspended twice still lets the routine read its quit within the bound, so Exit
// gets past both suspensions before it waits.
TEST_F(ThreadTest, ExitOnASuspendedThreadLetsItSeeTheQuit) {
    cLoop loop;
    cThread th;
    ASSERT_EQ(th.Start(cLoop::Run, &loop), 1);
    ASSERT_TRUE(testutil::WaitFor([&] { return loop.nPasses > 0; }));
    th.Suspend();
    th.Suspend();
    th.Exit();
    EXPECT_TRUE(loop.bQuit);
    EXPECT_FALSE(th.IsRunning());
    EXPECT_EQ(testutil::ReadText("Report_Game.txt"), "");
}

// The routine never reads its queue. Exit gives up at its 200 ms bound, marks the object not
// running, writes the report line with the thread id, and leaves the thread running.
TEST_F(ThreadTest, ThreadIgnoringTheQuitIsGivenUp) {
    struct cDeaf {
        std::atomic<bool> bRelease{false}, bEnded{false};
        static unsigned Run(void* p) {
            auto* self = static_cast<cDeaf*>(p);
            while (!self->bRelease) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            self->bEnded = true;
            return 0;
        }
    };
    // deaf is deleted only after the released routine has ended, because the abandoned thread
    // still reads bRelease through it.
    auto* deaf = new cDeaf;  // outlives the detached thread if the test fails
    {
        cThread th;
        ASSERT_EQ(th.Start(cDeaf::Run, deaf), 1);
        uint32_t id = th.m_dwThreadId;
        th.Exit();
        EXPECT_FALSE(th.IsRunning());
        // bEnded still false proves Exit returned while the routine was still running.
        EXPECT_FALSE(deaf->bEnded);
        EXPECT_EQ(testutil::ReadText("Report_Game.txt"),
                  "Thread " + std::to_string(id) + " did not stop after 200 ms; left running\n");
        // The same five EC steps are written whether or not the routine stops.
        EXPECT_EQ(testutil::ReadText("EC_Game.txt"), "Exit A\nExit B\nExit C\nExit D\nExit E\n");
    }
    // Releasing the routine lets the abandoned thread end before deaf is freed.
    deaf->bRelease = true;
    EXPECT_TRUE(testutil::WaitFor([&] { return deaf->bEnded.load(); }));
    delete deaf;
}

// Leaving the scope runs the destructor, which ends the routine through its quit as Exit does.
TEST_F(ThreadTest, DestructorStopsTheThread) {
    cLoop loop;
    {
        cThread th;
        ASSERT_EQ(th.Start(cLoop::Run, &loop), 1);
    }
    EXPECT_TRUE(loop.bQuit);
}

// While the routine is inside a cBlockingScope, Suspend does not wait for it. When the scope ends
// under a suspension, the routine parks there until Resume.
TEST_F(ThreadTest, BlockedThreadCountsAsParkedAndParksWhenItReturns) {
    struct cBlocked {
        std::atomic<bool> bInside{false}, bAnswer{false}, bAfter{false};
        static unsigned Run(void* p) {
            auto* self = static_cast<cBlocked*>(p);
            {
                // Marks the sleep loop below as a blocking stretch for as long as the scope lasts.
                cBlockingScope blocked;
                self->bInside = true;
                while (!self->bAnswer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            self->bAfter = true;
            cMsg msg;
            while (!PeekMessage(msg) || msg.message != WM_QUIT) SleepMs(1);
            return 0;
        }
    } b;
    cThread th;
    ASSERT_EQ(th.Start(cBlocked::Run, &b), 1);
    ASSERT_TRUE(testutil::WaitFor([&] { return b.bInside.load(); }));
    // The blocked thread does not hold the suspension up. Held up, a suspension would take the
    // whole second of its bound every time; a loaded machine may stall a quick one now and then,
    // so one quick suspension among a few tries is enough.
    bool bQuick = false;
    // Each try after the first resumes first, so only one suspension stands at any time.
    for (int nTry = 0; nTry < 10 && !bQuick; ++nTry) {
        if (nTry > 0) th.Resume();
        const auto t0 = std::chrono::steady_clock::now();
        th.Suspend();
        // 900 ms lies below the one-second bound, so a suspension that waited for the blocked
        // thread cannot count as quick.
        bQuick = std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(900);
    }
    EXPECT_TRUE(bQuick) << "every suspension waited for the blocked thread";
    b.bAnswer = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // bAfter still false 20 ms after the answer shows that leaving the scope under the suspension
    // parked the routine.
    EXPECT_FALSE(b.bAfter);
    // One Resume balances the single suspension the loop left standing.
    th.Resume();
    EXPECT_TRUE(testutil::WaitFor([&] { return b.bAfter.load(); }));
    th.Exit();
}

// A routine that looks its thread object up first thing: the id and the handle must be there.
struct cOwnId {
    // Set by the test before Start; the routine reads it in its first line.
    cThread* th = nullptr;
    std::atomic<bool> bFound{false};
    static unsigned Run(void* p) {
        auto* o = static_cast<cOwnId*>(p);
        // The test needs Start to have stored both the id and the running state before the
        // routine's first line can run, not after the thread is created.
        o->bFound = o->th->m_dwThreadId == GetCurrentThreadId() && o->th->IsRunning();
        return 1;
    }
};

// Threads that keep every core busy while they exist.
class cBusyCores {
public:
    // Starts at least two spinning threads, or one per hardware thread if there are more;
    // hardware_concurrency may return 0, and max turns that into 2.
    cBusyCores() {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            m_Threads.emplace_back([this] {
                while (!m_bStop) std::this_thread::yield();
            });
    }
    // Every spinner is joined before m_Threads is destroyed, since destroying a joinable
    // std::thread calls std::terminate.
    ~cBusyCores() {
        m_bStop = true;
        for (std::thread& t : m_Threads) t.join();
    }

private:
    // Read by every spinner and set once, in the destructor.
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_Threads;
};

// Runs 1000 start-and-wait rounds under full load; each round in which the routine found the
// object not yet filled in counts as missed.
TEST_F(ThreadTest, TheRoutineFindsItsThreadObjectFilledIn) {
    // A loaded machine widens the gap between the start and a late store into the object.
    cBusyCores busy;
    int nMissed = 0;
    for (int i = 0; i < 1000; ++i) {
        cThread th;
        cOwnId o;
        o.th = &th;
        ASSERT_EQ(th.Start(cOwnId::Run, &o), 1);
        // Wait comes before th and o leave the scope, because the routine reads both.
        th.Wait();
        nMissed += !o.bFound;
    }
    EXPECT_EQ(nMissed, 0);
}

// A cThread can Start again after Exit; the new thread gets a different id, and each routine reads
// its own quit.
TEST_F(ThreadTest, StartAgainAfterTheThreadEnded) {
    cLoop a, b;
    cThread th;
    ASSERT_EQ(th.Start(cLoop::Run, &a), 1);
    uint32_t first = th.m_dwThreadId;
    th.Exit();
    ASSERT_EQ(th.Start(cLoop::Run, &b), 1);
    EXPECT_NE(th.m_dwThreadId, first);
    th.Exit();
    EXPECT_TRUE(a.bQuit);
    EXPECT_TRUE(b.bQuit);
}

// A phase's caller waits for the phase thread while the close stops it: both return, every time.
TEST_F(ThreadTest, WaitAndExitFromTwoThreadsAtOnceBothReturn) {
    constexpr int ROUNDS = 200;
    std::atomic<int> nDone{0};
    std::atomic<bool> bFinished{false};
    std::thread rounds([&] {
        for (int i = 0; i < ROUNDS; ++i) {
            cLoop loop;
            cThread th;
            if (!th.Start(cLoop::Run, &loop)) break;
            // Wait on one thread races Exit on another. Both must return, and afterwards the
            // thread is not running and the routine has read its quit.
            std::thread waiter([&] { th.Wait(); });
            th.Exit();
            waiter.join();
            // A failed round ends the loop early, so nDone shows where it failed.
            if (th.IsRunning() || !loop.bQuit) break;
            ++nDone;
        }
        bFinished = true;
    });
    // The bound on WaitFor turns a deadlock into a failed test instead of a hung run.
    const bool bEnded = testutil::WaitFor([&] { return bFinished.load(); }, 60);
    EXPECT_TRUE(bEnded) << "stuck after " << nDone << " rounds";
    EXPECT_EQ(nDone, ROUNDS);
    if (bEnded) rounds.join();
    else rounds.detach();  // a thread stuck in a join cannot be ended
}

}  // namespace

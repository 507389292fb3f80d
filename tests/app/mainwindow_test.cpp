#include "app/mainwindow.h"
#include "stage/modal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/scenemgr.h"
#include "core/thread.h"

namespace {

// Records what the window thread was asked to do, in order.
class cRecordingServer : public cRequestServer {
public:
    std::mutex m;
    std::vector<std::string> log;
    void Add(const std::string& s) {
        std::lock_guard lk(m);
        log.push_back(s);
    }
    void PlaySe(int n) override { Add("se " + std::to_string(n)); }
    void PlayBgm(int nIndex, int nNumber) override { Add("bgm " + std::to_string(nIndex) + " " + std::to_string(nNumber)); }
    void ResetDevice() override { Add("reset"); }
    void StopBgm() override { Add("stop"); }
    void Reshow() override { Add("reshow"); }
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_MainWnd.SetServer(&server);
        g_MainWnd.Create();
        g_bActive = 0;
        g_bClosing = 0;
    }
    void TearDown() override {
        g_MainWnd.Destroy();
        g_MainWnd.SetServer(nullptr);
        g_pPauseThread = &thPause;
        g_MainWnd.m_bHoldActive = false;
        cMsg m;
        while (PeekMessage(m, true)) {}
    }
    // Serves until pred holds or the loop ends; false when it did not come about in time.
    template <class P>
    bool ServeUntil(P pred) {
        for (int i = 0; i < 5000 && !pred(); ++i) {
            if (!g_MainWnd.Serve()) return pred();
            SleepMs(1);
        }
        return pred();
    }
    cRecordingServer server;
};

struct cSenderArgs {
    std::vector<std::pair<unsigned, std::pair<intptr_t, intptr_t>>> msgs;
    std::atomic<int> nDone{0};
};

unsigned SenderProc(void* p) {
    auto* a = static_cast<cSenderArgs*>(p);
    for (auto& [msg, wl] : a->msgs) {
        g_MainWnd.SendMessage(msg, wl.first, wl.second);
        ++a->nDone;
    }
    return 0;
}

TEST_F(MainWindowTest, RequestsFromAnotherThreadRunOnTheWindowThreadInOrder) {
    cSenderArgs args;
    args.msgs = {{WM_PLAYSE, {3, 0}},    {WM_PLAYBGM, {0, 0}},  {WM_PLAYBGM, {5, 0}},   {WM_PLAYBGM, {6, 12}},
                 {WM_PLAYBGM, {6, 0}},   {WM_PLAYBGM, {7, 4}},  {WM_PLAYBGM, {-1, 0}},  {WM_RESETDEVICE, {0, 0}},
                 {WM_PLAYSE, {99, 0}}};
    cThread sender;
    ASSERT_TRUE(sender.Start(SenderProc, &args));
    // Nothing is served while the window thread does not serve: the sender waits.
    SleepMs(20);
    EXPECT_EQ(args.nDone.load(), 0);
    EXPECT_TRUE(server.log.empty());
    ASSERT_TRUE(ServeUntil([&] { return args.nDone.load() == int(args.msgs.size()); }));
    sender.Wait();
    // Music above 6 and below 0 does nothing; the sound number goes as it is (the sound layer
    // checks it).
    EXPECT_EQ(server.log, (std::vector<std::string>{"se 3", "bgm 0 0", "bgm 5 0", "bgm 6 12", "bgm 6 0", "reset", "se 99"}));
}

TEST_F(MainWindowTest, WindowEventsBecomeMessages) {
    // Escape and a posted close both lead to the close; the expose shows the frame again.
    g_MainWnd.WndProc(WM_PAINT, 0, 0);
    EXPECT_EQ(server.log, std::vector<std::string>{"reshow"});
    // The focus sets the active flag, unless it is held.
    g_MainWnd.WndProc(WM_ACTIVATEAPP, 1, 0);
    EXPECT_EQ(g_bActive.load(), 1);
    g_MainWnd.WndProc(WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(g_bActive.load(), 0);
    g_MainWnd.m_bHoldActive = true;
    g_bActive = 1;
    g_MainWnd.WndProc(WM_ACTIVATEAPP, 0, 0);
    EXPECT_EQ(g_bActive.load(), 1);
    // On the window thread SendMessage runs at once.
    g_MainWnd.SendMessage(WM_PLAYSE, 1, 0);
    EXPECT_EQ(server.log.back(), "se 1");
    g_MainWnd.WndProc(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(ServeUntil([] { return !g_MainWnd.IsWindow(); }));
    EXPECT_EQ(server.log.back(), "stop");
    EXPECT_EQ(g_bClosing.load(), 1);
}

// The modal phase's thread: it ends on WM_QUIT.
std::atomic<bool> s_bModalEnded{false};
unsigned ModalProc(void*) {
    for (;;) {
        cMsg m;
        while (PeekMessage(m, true)) {
            if (m.message == WM_QUIT) {
                s_bModalEnded = true;
                return 0;
            }
        }
        SleepMs(1);
    }
}

// A game thread blocked in a request when the close comes.
unsigned BlockedGameProc(void*) {
    for (;;) {
        cMsg m;
        while (PeekMessage(m, true))
            if (m.message == WM_QUIT) return 1;
        g_MainWnd.SendMessage(WM_PLAYSE, 7, 0);
    }
}

TEST_F(MainWindowTest, CloseDuringAModalPhaseEndsThePhaseFirst) {
    cThread pause;
    g_pPauseThread = &pause;
    ASSERT_TRUE(pause.Start(ModalProc, nullptr));
    ASSERT_TRUE(thGame.Start(BlockedGameProc, nullptr));
    g_MainWnd.PostMessage(WM_CLOSE, 0, 0);
    // The first close only ends the modal phase: the game and the window go on.
    ASSERT_TRUE(ServeUntil([] { return s_bModalEnded.load(); }));
    pause.Wait();
    EXPECT_TRUE(g_MainWnd.IsWindow());
    EXPECT_TRUE(thGame.IsRunning());
    EXPECT_EQ(g_bClosing.load(), 1);
    // The second one stops the game thread, though it waits on the window thread, and ends the loop.
    g_MainWnd.PostMessage(WM_CLOSE, 0, 0);
    bool bLoop = true;
    for (int i = 0; i < 5000 && bLoop; ++i) bLoop = g_MainWnd.Serve();
    EXPECT_FALSE(bLoop);
    EXPECT_FALSE(thGame.IsRunning());
    EXPECT_FALSE(g_MainWnd.IsWindow());
    EXPECT_EQ(server.log.back(), "stop");
    // Once the window is gone a request returns at once.
    EXPECT_EQ(g_MainWnd.SendMessage(WM_PLAYSE, 1, 0), 0);
}

// A worker that counts while it runs; its 1 ms sleeps are where a suspension parks it.
std::atomic<int> s_nCount{0};
unsigned CountingProc(void*) {
    for (;;) {
        cMsg m;
        while (PeekMessage(m, true))
            if (m.message == WM_QUIT) return 0;
        ++s_nCount;
        SleepMs(1);
    }
}

TEST_F(MainWindowTest, SuspendedThreadsStopUntilResumed) {
    cThread ranking;
    g_pRankingThread = &ranking;
    ASSERT_TRUE(thGame.Start(CountingProc, nullptr));
    ASSERT_TRUE(ranking.Start(CountingProc, nullptr));
    while (s_nCount.load() < 10) SleepMs(1);
    SuspendThreads();
    const int n = s_nCount.load();
    SleepMs(30);
    EXPECT_EQ(s_nCount.load(), n);
    ResumeThreads();
    while (s_nCount.load() < n + 10) SleepMs(1);
    thGame.Exit();
    ranking.Exit();
    g_pRankingThread = &thRanking;
}

}  // namespace

#include "app/mainwindow.h"
#include "stage/modal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "app/scenemgr.h"
#include "app/startup.h"
#include "core/services.h"
#include "core/thread.h"
#include "gamedata/systemini.h"
#include "platform/msgbox.h"
#include "platform/keyboard.h"
#include "platform/window.h"
#include "support/testutil.h"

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
    void KeepPlacement() override { Add("placement"); }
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
    // Serves until pred holds or the loop ends; false when it did not come about (within the
    // hang limit).
    template <class P>
    bool ServeUntil(P pred) {
        testutil::WaitFor([&] { return pred() || !g_MainWnd.Serve(); });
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
    testutil::WaitFor([&] { return !(bLoop = g_MainWnd.Serve()); });
    EXPECT_FALSE(bLoop);
    EXPECT_FALSE(thGame.IsRunning());
    EXPECT_FALSE(g_MainWnd.IsWindow());
    EXPECT_EQ(server.log.back(), "stop");
    // Once the window is gone a request returns at once.
    EXPECT_EQ(g_MainWnd.SendMessage(WM_PLAYSE, 1, 0), 0);
}

// The game's state a close sees; restored after each test.
struct cCloseSetup {
    int32_t bTestPlay = 0, bFromEditor = 0, nWindowMode = 1, nScene = 6, bAbort = 0, bStarted = 1, bEnglish = 0;
    void Apply() const {
        g_bTestPlay = bTestPlay;
        g_bFromEditor = bFromEditor;
        g_nWindowMode = nWindowMode;
        g_SystemIni.m_nWindowMode = nWindowMode;
        g_SceneMgr.m_nScene = nScene;
        g_bAbort = bAbort;
        g_bGameStarted = bStarted;
        g_SystemIni.m_nEnglish = bEnglish;
    }
};

class CloseTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        prevBoxes = platform::SetMessageBoxService(&boxes);
        saved = {g_bTestPlay, g_bFromEditor, g_nWindowMode, g_SceneMgr.m_nScene, g_bAbort, g_bGameStarted, g_SystemIni.m_nEnglish};
        nIniMode = g_SystemIni.m_nWindowMode;
    }
    void TearDown() override {
        platform::SetMessageBoxService(prevBoxes);
        saved.Apply();
        g_SystemIni.m_nWindowMode = nIniMode;
        MainWindowTest::TearDown();
    }
    platform::cScriptedBoxes boxes;
    platform::IMessageBoxService* prevBoxes = nullptr;
    cCloseSetup saved;
    int32_t nIniMode = 0;
};

TEST_F(CloseTest, QuestionAndPlacementThroughTheHandler) {
    struct Case {
        const char* what;
        cCloseSetup setup;
        intptr_t wParam;  // 1: a signal or the frame limit
        int answer;       // the box's answer, when one comes
        bool bAsked, bPlacement, bClosed;
    } cases[] = {
        {"in play, No", {}, 0, platform::IDNO, true, false, false},
        {"in play, Yes", {}, 0, platform::IDYES, true, true, true},
        {"in play, English", {0, 0, 1, 6, 0, 1, 1}, 0, platform::IDYES, true, true, true},
        {"test play", {1, 0, 1, 6, 0, 1, 0}, 0, platform::IDNO, false, true, true},
        {"from the editor", {0, 1, 1, 6, 0, 1, 0}, 0, platform::IDNO, false, true, true},
        {"full screen", {0, 0, 0, 6, 0, 1, 0}, 0, platform::IDNO, false, false, true},
        {"the title", {0, 0, 1, 0, 0, 1, 0}, 0, platform::IDNO, false, true, true},
        {"aborting", {0, 0, 1, 6, 1, 1, 0}, 0, platform::IDNO, false, false, true},
        {"not started", {0, 0, 1, 6, 0, 0, 0}, 0, platform::IDYES, true, false, true},
        {"a signal in play", {}, 1, platform::IDNO, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup.Apply();
        g_bClosing = 0;
        server.log.clear();
        boxes.shown.clear();
        boxes.answers = {c.answer};
        if (!g_MainWnd.IsWindow()) g_MainWnd.Create();
        g_MainWnd.WndProc(WM_CLOSE, c.wParam, 0);
        ASSERT_EQ(boxes.shown.size(), c.bAsked ? 1u : 0u);
        if (c.bAsked) {
            EXPECT_EQ(boxes.shown[0].caption, c.setup.bEnglish ? "End confirmation" : "終了確認");
        }
        std::vector<std::string> want;
        if (c.bPlacement) want.push_back("placement");
        if (c.bClosed) want.push_back("stop");
        EXPECT_EQ(server.log, want);
        EXPECT_EQ(g_bClosing.load(), c.bClosed ? 1 : 0);
        EXPECT_EQ(g_MainWnd.IsWindow(), !c.bClosed);
        cMsg m;
        while (PeekMessage(m, true)) {}
    }
}

TEST_F(CloseTest, AConfirmedCloseInAModalPhaseIsNotAskedAgain) {
    cCloseSetup().Apply();
    cThread pause;
    g_pPauseThread = &pause;
    s_bModalEnded = false;
    ASSERT_TRUE(pause.Start(ModalProc, nullptr));
    boxes.answers = {platform::IDYES, platform::IDNO};
    g_MainWnd.PostMessage(WM_CLOSE, 0, 0);
    ASSERT_TRUE(ServeUntil([] { return s_bModalEnded.load(); }));
    pause.Wait();
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(g_MainWnd.IsWindow());
    // The play frame's WM_CLOSE after the phase closes without a second question.
    g_MainWnd.PostMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(ServeUntil([] { return !g_MainWnd.IsWindow(); }));
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(server.log, (std::vector<std::string>{"placement", "placement", "stop"}));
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

// A shell with the renderer's state chosen by the test.
class cZoomShell : public cShellServices {
public:
    bool bDirect3D = true, bFull = false;
    bool IsDirect3D() override { return bDirect3D; }
    bool IsFullScreen() override { return bFull; }
};

// A real window (the dummy driver keeps sizes and positions as set) on a chosen work area.
class MainWindowZoomTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        platform::cWindowConfig cfg;
        std::string err;
        ASSERT_TRUE(platform::WindowOpen(cfg, err)) << err;
        prevShell = SetShell(&shell);
    }
    void TearDown() override {
        SetShell(prevShell);
        platform::WindowClose();
        platform::DesktopWorkAreaOverride(0, 0);
        MainWindowTest::TearDown();
    }
    // The window at (x, y) with zoom z.
    static void Put(int x, int y, int z) {
        platform::WindowSetZoom(z);
        platform::WindowSetPosition(x, y);
    }
    static std::vector<int> Client() {
        int x = 0, y = 0, w = 0, h = 0;
        platform::WindowClientRect(x, y, w, h);
        return {x, y, w, h};
    }
    // Pumps once: the pushed events go through the window's event handling.
    static void Pump() { g_MainWnd.Serve(); }
    cZoomShell shell;
    cShellServices* prevShell = nullptr;
};

TEST_F(MainWindowZoomTest, LargestZoomAndSetZoomKeepTheWindowOnTheWorkArea) {
    const struct { int w, h, max; } areas[] = {{639, 479, 0}, {1920, 1040, 2}, {2560, 1440, 3}};
    for (const auto& a : areas) {
        platform::DesktopWorkAreaOverride(a.w, a.h);
        EXPECT_EQ(g_MainWnd.GetMaxZoom(), a.max) << a.w;
    }
    platform::DesktopWorkAreaOverride(1920, 1040);
    const struct { int x, y, zFrom, z; std::vector<int> rect; } cases[] = {
        {700, 40, 1, 2, {380, 40, 1280, 960}},     // the horizontal centre and the top stay
        {0, 0, 1, 2, {0, 0, 1280, 960}},           // left of the work area: to its edge
        {1500, 700, 1, 2, {640, 80, 1280, 960}},   // past the right and bottom edges
        {640, 80, 2, 1, {960, 80, 640, 480}},      // back to 1 around the same centre
        {1280, 560, 1, 1, {1280, 560, 640, 480}},  // touching the corner stays
        {100, 100, 1, 0, {100, 100, 640, 480}},    // no zoom below 1
    };
    for (const auto& c : cases) {
        Put(c.x, c.y, c.zFrom);
        g_MainWnd.SetZoom(c.z);
        EXPECT_EQ(Client(), c.rect) << c.x << "," << c.y << " zoom " << c.z;
    }
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
    platform::WindowSetClientSize(1300, 1000);
    EXPECT_EQ(g_MainWnd.GetZoom(), 2);
    // ZoomMax: the largest zoom in the middle of the desktop.
    g_MainWnd.ZoomMax();
    EXPECT_EQ(Client(), (std::vector<int>{320, 40, 1280, 960}));
}

TEST_F(MainWindowZoomTest, RightButtonCyclesTheZoomInAWindowOnly) {
    platform::DesktopWorkAreaOverride(2560, 1440);
    Put(100, 100, 1);
    std::vector<int> zooms;
    for (int i = 0; i < 4; ++i) {
        platform::PushMouseButton(true, true);
        platform::PushMouseButton(true, false);
        platform::PushMouseButton(false, true);  // the left button does nothing
        platform::PushMouseButton(false, false);
        Pump();
        zooms.push_back(g_MainWnd.GetZoom());
    }
    EXPECT_EQ(zooms, (std::vector<int>{2, 3, 1, 2}));
    // A work area where even 1 does not fit still gets 1.
    platform::DesktopWorkAreaOverride(639, 479);
    platform::PushMouseButton(true, true);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
    // Full screen: nothing.
    platform::DesktopWorkAreaOverride(2560, 1440);
    shell.bFull = true;
    platform::PushMouseButton(true, true);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
}

TEST_F(MainWindowZoomTest, AltAndADigitChooseAZoomWithDirect3DInAWindow) {
    platform::DesktopWorkAreaOverride(1920, 1040);
    Put(700, 40, 1);
    // A digit without Alt is a game key.
    platform::PushKeyEvent("2", true);
    platform::PushKeyEvent("2", false);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
    platform::PushKeyEvent("Left Alt", true);
    platform::PushKeyEvent("2", true);
    platform::PushKeyEvent("2", false);
    Pump();
    EXPECT_EQ(Client(), (std::vector<int>{380, 40, 1280, 960}));
    // No entry above the largest zoom; Alt+1 is one.
    platform::PushKeyEvent("3", true);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 2);
    platform::PushKeyEvent("1", true);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
    // Alt released, or lost with the focus: digits are game keys again.
    platform::PushKeyEvent("Left Alt", false);
    platform::PushKeyEvent("2", true);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
    // Without Direct3D there are no zoom entries.
    shell.bDirect3D = false;
    platform::PushKeyEvent("Right Alt", true);
    platform::PushKeyEvent("2", true);
    Pump();
    EXPECT_EQ(g_MainWnd.GetZoom(), 1);
    // The screen saver and the display's power commands are swallowed; other commands do nothing.
    for (intptr_t cmd : {intptr_t(SC_SCREENSAVE), intptr_t(SC_MONITORPOWER | 2), intptr_t(0xF020)}) {
        g_MainWnd.WndProc(WM_SYSCOMMAND, cmd, 0);
        EXPECT_EQ(g_MainWnd.GetZoom(), 1) << cmd;
    }
    g_MainWnd.WndProc(WM_SYSCOMMAND, 2, 0);
    EXPECT_EQ(g_MainWnd.GetZoom(), 2);
}

}  // namespace

/*
 * Runs the main window on one thread and lets worker threads reach it. PumpWindow turns platform
 * events into posted messages. Serve then answers blocking sends from other threads and drains the
 * queue into WndProc, which hands sound, device, box and dialog work to a replaceable
 * cRequestServer. Close tells the workers to quit, wakes every waiting sender and joins the
 * threads before WM_DESTROY posts the quit that ends Serve. InstallShellServices routes the
 * libraries' sound, box and stage-loader hooks through this window; RemoveShellServices puts back
 * what it found.
 */
#include "app/mainwindow.h"

#include "app/closing.h"
#include "app/dialogrequests.h"
#include "app/framework/msgboxdlg.h"
#include "app/instance.h"
#include "app/scenemgr.h"
#include "app/startup.h"
#include "core/log.h"
#include "gamedata/replay.h"
#include "gamedata/systemini.h"
#include "gamedata/windowrecord.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/sound/bgm.h"
#include "media/sound/dsound.h"
#include "stage/modal.h"
#include "stage/stagescene.h"
#include "stagedata/hooks.h"
#include "stagedata/stage_load.h"

// Zero while the application lacks focus: GameLoop then runs no frame and LoopPass serves no
// dialog requests.
std::atomic<int32_t> g_bActive{0};
std::atomic<int32_t> g_bClosing{0};
std::atomic<int32_t> g_bGameLoopEnded{0};
// Either worker pointer may be null; ForEachWorker and Close then skip that thread.
cThread* g_pPauseThread = &thPause;
cThread* g_pRankingThread = &thRanking;

void cRequestServer::PlaySe(int n) { DSPlaySystemOrTableSe(n); }
void cRequestServer::PlayBgm(int nIndex, int nNumber) { ServeBgmRequest(nIndex, nNumber); }
void cRequestServer::ResetDevice() { DDRestoreSurface(); }
void cRequestServer::StopBgm() { g_Bgm.Stop(); }
void cRequestServer::Reshow() { platform::WindowReshow(); }

// A failed save is only logged, so the close goes on.
void cRequestServer::KeepPlacement() {
    cWindowData wd;
    platform::WindowClientRect(wd.x, wd.y, wd.width, wd.height);
    wd.zoomed = platform::WindowIsMaximized() ? 1 : 0;
    if (!wd.Save(WINDOW_DATA_FILE)) ReportLogF("%s : %s", WINDOW_DATA_FILE, LastRecordError().c_str());
}

namespace {

constexpr unsigned INACTIVE_WAIT_MS = 16;  // how long an inactive window thread waits for a message

// Holds references, not copies: they stay valid because SendBox's caller is blocked until WndProc
// has shown the box.
struct cBoxRequest {
    const std::string& text;
    const std::string& caption;
    unsigned type;
};

// The caller waits as for any sent message; a close that stops the threads releases it with 0.
int SendBox(const std::string& text, const std::string& caption, unsigned type) {
    const cBoxRequest r{text, caption, type};
    // From another thread this returns 0 instead of an answer when the window is closed or
    // stopping.
    return int(g_MainWnd.SendMessage(WM_MESSAGEBOX, 0, reinterpret_cast<intptr_t>(&r)));
}

cRequestServer g_RealServer;
// Always points at a server, never null: g_RealServer when nothing replaces it.
cRequestServer* g_pServer = &g_RealServer;

// The workers in the order the close stops them and the suspension visits them.
template <class F>
void ForEachWorker(F&& f) {
    f(thGame);
    if (g_pPauseThread) f(*g_pPauseThread);
    if (g_pRankingThread) f(*g_pRankingThread);
    f(thLoad);
}

}  // namespace

cRequestServer* cMainWindow::SetServer(cRequestServer* p) {
    // Reports only a replacement: when the real server was in place the caller gets nullptr, and
    // passing nullptr back restores the real one.
    cRequestServer* prev = g_pServer == &g_RealServer ? nullptr : g_pServer;
    g_pServer = p ? p : &g_RealServer;
    return prev;
}

void cMainWindow::Create() {
    SetPlacement(640, 480, 100, 100, 640, 480, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, false, false, false, 0, 0);
    Init(0, 0, &g_WndGroup);
    m_bLayoutDone = true;  // PlaceGameWindow places and zooms the game's window
    // The creating thread becomes the window thread that IsWindowThread tests and PostMessage
    // queues to.
    m_dwThreadId = GetCurrentThreadId();
    m_nQuitCode = 0;
    m_bStopping = false;
    m_bOpen = true;
}

void cMainWindow::Destroy() {
    m_bOpen = false;
    // Wakes every thread still blocked in Send; their result stays 0.
    ReleaseSenders();
}

bool cMainWindow::IsWindowThread() const { return m_bOpen && GetCurrentThreadId() == m_dwThreadId; }

intptr_t cMainWindow::SendMessage(unsigned msg, intptr_t wParam, intptr_t lParam) {
    return Send(msg, wParam, lParam, false);
}

intptr_t cMainWindow::SendMessageSettled(unsigned msg, intptr_t wParam, intptr_t lParam) {
    return Send(msg, wParam, lParam, true);
}

// On the window thread the message is handled at once, since waiting for itself would deadlock.
// Otherwise the request lives on the caller's stack and the caller sleeps until it is marked done.
intptr_t cMainWindow::Send(unsigned msg, intptr_t wParam, intptr_t lParam, bool bSettle) {
    if (IsWindowThread()) return WndProc(msg, wParam, lParam);
    if (!m_bOpen || m_bStopping) return 0;
    cSent sent{msg, wParam, lParam, 0, bSettle, false};
    cBlockingScope parked;
    std::unique_lock lk(m_Lock);
    // Checked again under the lock: Close sets m_bStopping before ReleaseSenders takes the lock,
    // so a sender that passed the first test is refused here instead of being queued after the
    // release and left waiting.
    if (!m_bOpen || m_bStopping) return 0;
    m_Sent.push_back(&sent);
    m_Done.wait(lk, [&] { return sent.bDone; });
    return sent.result;
}

bool cMainWindow::PostMessage(unsigned msg, intptr_t wParam, intptr_t lParam) {
    return m_bOpen && PostQueuedMessage(m_dwThreadId, cMsg{1, msg, wParam, lParam});
}

// WndProc runs without m_Lock held, so other threads can queue sends meanwhile; this same loop
// picks them up. Settled sends wait in m_Settling until the Serve pass ends.
void cMainWindow::ServeSent() {
    for (;;) {
        cSent* p = nullptr;
        {
            std::lock_guard lk(m_Lock);
            if (m_Sent.empty()) return;
            p = m_Sent.front();
            m_Sent.pop_front();
        }
        const intptr_t r = WndProc(p->msg, p->wParam, p->lParam);
        std::lock_guard lk(m_Lock);
        p->result = r;
        if (p->bSettle) {
            m_Settling.push_back(p);
            continue;
        }
        p->bDone = true;
        m_Done.notify_all();
    }
}

// Serve calls this only once the queue is empty, so a settled sender resumes after the messages
// its request posted have been handled.
void cMainWindow::ReleaseSettled() {
    std::lock_guard lk(m_Lock);
    if (m_Settling.empty()) return;
    for (cSent* p : m_Settling) p->bDone = true;
    m_Settling.clear();
    m_Done.notify_all();
}

void cMainWindow::ReleaseSenders() {
    std::lock_guard lk(m_Lock);
    for (cSent* p : m_Sent) p->bDone = true;
    for (cSent* p : m_Settling) p->bDone = true;
    m_Sent.clear();
    m_Settling.clear();
    m_Done.notify_all();
}

void cMainWindow::PumpWindow() {
    platform::cWindowEvents ev;
    platform::WindowPumpEvents(ev);
    if (m_OnPumped) m_OnPumped(ev);
    // nFocus is negative when the pump saw no focus change.
    if (ev.nFocus >= 0) PostMessage(WM_ACTIVATEAPP, ev.nFocus, 0);
    if (ev.bExposed) PostMessage(WM_PAINT, 0, 0);
    if (ev.bEscape) PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    for (const auto& [bRight, bDown] : ev.mouse)
        if (bRight && bDown) PostMessage(WM_RBUTTONDOWN, 0, 0);
    ZoomKeys(ev);
    // A quit asked of the process (SIGTERM) closes without asking anything.
    if (ev.bClose || ev.bQuit) PostMessage(WM_CLOSE, ev.bClose ? 0 : 1, 0);
}

// With Direct3D in a window the zoom entries 1 ... largest are there, chosen by Alt and their digit.
void cMainWindow::ZoomKeys(const platform::cWindowEvents& ev) {
    // Losing focus forgets a held Alt, whose release may go elsewhere; otherwise a later bare
    // digit would still zoom.
    if (ev.nFocus == 0) m_bAltDown = false;
    for (const auto& [name, bDown] : ev.keys) {
        if (name == "Left Alt" || name == "Right Alt") {
            m_bAltDown = bDown;
        } else if (bDown && m_bAltDown && name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
            // Example: with Alt held, '3' gives z 3. When the largest zoom is at least 3, this
            // posts WM_SYSCOMMAND 3, and WndProc restores the window and zooms to 3.
            const int z = name[0] - '0';
            if (Shell().IsDirect3D() && !Shell().IsFullScreen() && z <= GetMaxZoom()) PostMessage(WM_SYSCOMMAND, z, 0);
        }
    }
}

int cMainWindow::GetMaxZoom() const { return platform::WindowMaxZoom(); }

int cMainWindow::GetZoom() const { return platform::WindowGetZoom(); }

void cMainWindow::SetZoom(int z) { platform::WindowZoom(z); }

// A send, not a post, so the zoom is done before the window is centred at its new size.
void cMainWindow::ZoomMax() {
    SendMessage(WM_SYSCOMMAND, GetMaxZoom(), 0);
    platform::WindowCenter();
}

// Sends are served again after each message, so a sender never waits behind the whole queue.
// Returns false once WM_QUIT arrives and leaves the rest of the queue.
bool cMainWindow::Serve() {
    PumpWindow();
    ServeSent();
    cMsg m;
    while (PeekMessage(m, true)) {
        if (m.message == WM_QUIT) {
            m_nQuitCode = int(m.wParam);
            return false;
        }
        // Thread messages without a hwnd are dropped here.
        if (m.hwnd) WndProc(m.message, m.wParam, m.lParam);
        ServeSent();
    }
    ReleaseSettled();
    return true;
}

intptr_t cMainWindow::WndProc(unsigned msg, intptr_t wParam, intptr_t lParam) {
    DefProc(1, msg, wParam, lParam);
    switch (msg) {
    case WM_CLOSE:
        Close(wParam == 0);
        return 0;
    case WM_DESTROY:
        ECLog("WM_DESTROY");
        Destroy();
        // The WM_QUIT posted next makes Serve return false.
        if (g_bFromEditor) g_EditorLink.NotifyExit(1);
        PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
        return 0;
    case WM_ACTIVATEAPP:
        // A full-screen Direct3D game coming back resets its device before frames run again.
        if (wParam && !g_bActive && Shell().IsDirect3D() && Shell().IsFullScreen()) SendMessage(WM_RESETDEVICE, 0, 0);
        // The reset check above reads g_bActive before this update, so it fires only on a change
        // from inactive to active; m_bHoldActive freezes the flag.
        if (!m_bHoldActive) g_bActive = wParam != 0;
        return 0;
    case WM_PAINT:
        g_pServer->Reshow();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) PostMessage(WM_CLOSE, 0, 0);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
        // Any other command whose low word is 1 to 20 is a zoom factor.
        if ((wParam & 0xFFFF) >= 1 && (wParam & 0xFFFF) <= 20) {
            platform::WindowRestore();
            SetZoom(int(wParam & 0xFFFF));
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (!Shell().IsFullScreen()) {
            platform::WindowRestore();
            // Cycles from 1 up to the largest zoom: with a largest of 3, zoom 3 becomes 4, which
            // wraps to 1.
            int z = GetZoom() + 1;
            if (z > GetMaxZoom()) z = 1;
            SetZoom(z);
        }
        return 0;
    case WM_PLAYSE:
        g_pServer->PlaySe(int(wParam));
        return 0;
    case WM_PLAYBGM:
        if (wParam >= 0 && wParam <= 6) g_pServer->PlayBgm(int(wParam), int(lParam));
        return 0;
    case WM_RESETDEVICE:
        g_pServer->ResetDevice();
        return 0;
    case WM_MESSAGEBOX: {
        // The box's answer becomes this message's result, returned to the sender.
        const cBoxRequest& r = *reinterpret_cast<const cBoxRequest*>(lParam);
        return platform::ShowMessageBox(r.text, r.caption, r.type);
    }
    case WM_RANKNAMEDLG:
    case WM_STAGEFILEDLG:
    case WM_REPLAYLOADDLG:
    case WM_REPLAYFILEDLG:
    case WM_REPLAYSAVEDLG:
        ServeDialogRequest(msg, wParam);
        return 0;
    default:
        if (msg >= WM_APP && m_OnAppMessage) m_OnAppMessage(msg, wParam, lParam);
        return 0;
    }
}

bool cMainWindow::LoopPass() {
    if (!Serve()) return false;
    // An inactive window serves no requests: the game's dialogs wait until it is active again.
    if (g_bActive) DispatchRequests();
    else WaitMessage(INACTIVE_WAIT_MS);
    SleepMs(1);
    return true;
}

bool cMainWindow::DispatchRequests() {
    // exchange(0) reads and clears a flag in one step. Only one dialog opens per pass, in this
    // order; the other requests keep their flags for later passes.
    if (g_bReqStageDlg.exchange(0)) SendMessage(WM_STAGEFILEDLG, 0, 0);
    else if (g_bReqReplayLoadDlg.exchange(0)) SendMessage(WM_REPLAYLOADDLG, 0, 0);
    else if (g_bReqReplayFileDlg.exchange(0)) SendMessage(WM_REPLAYFILEDLG, g_nReqReplayBuf, 0);
    return true;
}

namespace {

cCloseState CurrentCloseState() {
    cCloseState s;
    s.bTestPlay = g_bTestPlay != 0;
    s.bFromEditor = g_bFromEditor != 0;
    s.bWindowed = g_nWindowMode == 1;
    s.nScene = g_SceneMgr.m_nScene;
    s.bAbort = g_bAbort != 0;
    s.bClosing = g_bClosing != 0;
    s.bGameStarted = g_bGameStarted != 0;
    s.bMinimised = platform::WindowIsMinimized();
    return s;
}

}  // namespace

// bAsk: a close the player asked for (not a signal or the frame limit) may get the question.
void cMainWindow::Close(bool bAsk) {
    // The workers are suspended while the question is up, so no frame runs under it; a No changes
    // nothing.
    cCloseState s = CurrentCloseState();
    if (bAsk && NeedsQuitQuestion(s)) {
        SuspendThreads();
        const bool bYes = ConfirmQuit(g_SystemIni.m_nEnglish != 0);
        ResumeThreads();
        if (!bYes) return;
    }
    // The placement is kept by System.ini's mode, whatever the window became.
    s.bWindowed = g_SystemIni.m_nWindowMode != 0;
    if (KeepsWindowPlacement(s)) g_pServer->KeepPlacement();
    // Set before the pause branch below can return, so the repeated WM_CLOSE sees a close already
    // under way.
    g_bClosing = 1;
    // A modal phase ends first; the play frame after it posts WM_CLOSE again.
    if (g_pPauseThread && g_pPauseThread->IsRunning()) {
        ECLog("WM_CLOSE thPause.m_hThread");
        if (cStageScene* s = StageScene()) s->m_bQuitRequest = 1;
        PostThreadMessage(g_pPauseThread->m_dwThreadId, WM_QUIT, 0, 0);
        return;
    }
    ECLog("WM_CLOSE 成功！");
    g_pServer->StopBgm();
    // Each worker finds its WM_QUIT before a sender blocked here goes on: none of them starts
    // another frame while the threads are stopped.
    ForEachWorker([](cThread& t) {
        if (t.IsRunning()) PostThreadMessage(t.m_dwThreadId, WM_QUIT, 0, 0);
    });
    // Nobody may stay blocked on this thread while it waits for the threads to end.
    m_bStopping = true;
    // m_bStopping is set first, so Send refuses new senders and this release leaves none waiting.
    ReleaseSenders();
    // The loader is joined first and the game thread last, unlike ForEachWorker's order.
    thLoad.Exit();
    if (g_pPauseThread) g_pPauseThread->Exit();
    if (g_pRankingThread) g_pRankingThread->Exit();
    ECLog("thPause.Exit()");
    thGame.Exit();
    ECLog("thGame.Exit()");
    // Called directly because sends are now refused; it releases senders again, notifies the
    // editor and posts WM_QUIT.
    WndProc(WM_DESTROY, 0, 0);
}

void SuspendThreads() {
    ForEachWorker([](cThread& t) { t.Suspend(); });
}

void ResumeThreads() {
    ForEachWorker([](cThread& t) { t.Resume(); });
}

// Drains its own queue first and ends on WM_QUIT. It idles in 1 ms steps while inactive, and
// otherwise runs one scene frame per turn. A failed frame or the frame limit posts WM_CLOSE with
// wParam 1, a close without the question, and the loop ends itself.
unsigned GameLoop(void*) {
    for (;;) {
        cMsg m;
        if (PeekMessage(m, true)) {
            if (m.message == WM_QUIT) {
                ECLog("GameLoop WM_QUIT!");
                break;
            }
            continue;
        }
        if (!g_bActive) {
            SleepMs(1);
            continue;
        }
        const bool bOk = g_SceneMgr.Run();
        if (!bOk || g_SceneMgr.FrameLimitReached()) {
            g_MainWnd.PostMessage(WM_CLOSE, 1, 0);
            break;
        }
    }
    g_bGameLoopEnded = 1;
    return 1;
}

namespace {

class cAppShell : public cGraphicsShell {
public:
    void PostMainWindow(unsigned msg, intptr_t wParam, intptr_t lParam) override { g_MainWnd.PostMessage(msg, wParam, lParam); }
};

// While the stage loader reads on the window thread, the window keeps serving.
class cShellStageData : public cStageDataServices {
public:
    cStageDataServices* m_pInner = nullptr;
    // Each override forwards to the services installed before this one, or to the base class when
    // there were none.
    int32_t EvalBlockCond(const cPaletteObj& block, uint8_t& bCondHeld) override {
        return m_pInner ? m_pInner->EvalBlockCond(block, bCondHeld) : cStageDataServices::EvalBlockCond(block, bCondHeld);
    }
    DDSURFACEDATA* SelectGraphic(int32_t nKind, int32_t nPattern, int32_t nSub, int& sx, int& sy) override {
        return m_pInner ? m_pInner->SelectGraphic(nKind, nPattern, nSub, sx, sy)
                        : cStageDataServices::SelectGraphic(nKind, nPattern, nSub, sx, sy);
    }
    void DispatchThreadMessage(const cMsg& msg) override {
        // Thread messages and calls from other threads go to the inner services; with no inner
        // services they are dropped.
        if (g_MainWnd.IsWindowThread() && msg.hwnd) g_MainWnd.WndProc(msg.message, msg.wParam, msg.lParam);
        else if (m_pInner) m_pInner->DispatchThreadMessage(msg);
    }
    bool PumpMessages() override {
        if (g_MainWnd.IsWindowThread()) return g_MainWnd.Serve();
        return m_pInner ? m_pInner->PumpMessages() : true;
    }
};

cAppShell g_AppShell;
cShellServices* g_pPrevShell = nullptr;
cShellStageData g_ShellStageData;
bool g_bShellInstalled = false;

}  // namespace

void InstallShellServices() {
    // Sound requests are sends: a worker waits until the window thread has handled them.
    SetSoundRequests([](int n) { g_MainWnd.SendMessage(WM_PLAYSE, n, 0); },
                     [](int nIndex, int nNumber) { g_MainWnd.SendMessage(WM_PLAYBGM, nIndex, nNumber); });
    cShellServices* shell = SetShell(&g_AppShell);
    // Installing twice would return this shell itself, so the first shell found is kept for
    // RemoveShellServices to restore.
    g_pPrevShell = shell == &g_AppShell ? g_pPrevShell : shell;
    cStageDataServices* prev = SetStageDataServices(&g_ShellStageData);
    // The same guard stops the stage-data chain from forwarding to itself.
    g_ShellStageData.m_pInner = prev == &g_ShellStageData ? nullptr : prev;
    SetWindowBoxSender(SendBox);
    g_bShellInstalled = true;
}

void RemoveShellServices() {
    if (!g_bShellInstalled) return;
    SetWindowBoxSender(nullptr);
    SetSoundRequests(nullptr, nullptr);
    // The graphics wrapper's own services serve the shutdown.
    SetShell(g_pPrevShell);
    // Undone only while these services are still current; a replacement installed since then
    // stays.
    if (&StageDataServices() == &g_ShellStageData) SetStageDataServices(g_ShellStageData.m_pInner);
    g_bShellInstalled = false;
}

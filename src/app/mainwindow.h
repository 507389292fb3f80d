// The main window: the program's one window, served on the window thread. Other threads ask it
// for work that belongs there (sounds, music, the device reset) with SendMessage, which blocks
// until the window thread has handled the message, or queue a message with PostMessage. The
// window's own events (close, Escape, focus, expose) arrive as its messages, and closing stops
// the threads in order.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "app/framework/window.h"
#include "core/services.h"
#include "core/thread.h"
#include "platform/window.h"

enum : unsigned {
    WM_KEYDOWN = 0x0100,
    WM_SYSCOMMAND = 0x0112,
    WM_PLAYSE = 1029,
    WM_PLAYBGM = 1030,
    WM_RESETDEVICE = 1124,
    WM_APP = 0x8000,
    WM_FRAMESHOWN = WM_APP + 1,  // test hook: a present waits until the window showed it
    WM_MESSAGEBOX = WM_APP + 2,  // a box asked off the window thread; lParam: its cBoxRequest
};

enum : int { VK_ESCAPE = 0x1B };
enum : unsigned { SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170 };

// The work behind the requests and the close; tests install recording fakes.
class cRequestServer {
public:
    virtual ~cRequestServer() = default;
    virtual void PlaySe(int n);                    // 1029
    virtual void PlayBgm(int nIndex, int nNumber); // 1030
    virtual void ResetDevice();                    // 1124
    virtual void StopBgm();                        // the close
    virtual void KeepPlacement();                  // the close: Window.dat from the window
    virtual void Reshow();                         // an expose: the last frame again
};

class cMainWindow : public cWindow {
public:
    // Window thread: the calling thread becomes the window's; its messages are served from now on.
    void Create();
    // Window thread: ends serving; senders still waiting get 0.
    void Destroy();
    bool IsWindow() const { return m_bOpen.load(); }
    bool IsWindowThread() const;

    // Any thread: the message handled on the window thread, its result. The caller counts as
    // parked while it waits (a suspension does not wait for it). On the window thread it runs
    // at once; without a window, or once the close stops the threads, it returns 0.
    intptr_t SendMessage(unsigned msg, intptr_t wParam, intptr_t lParam);
    // As SendMessage, but the caller goes on only once the window thread's queue has run empty
    // after the handling: what the handling posted (a close, a zoom) has been handled as well.
    intptr_t SendMessageSettled(unsigned msg, intptr_t wParam, intptr_t lParam);
    // Any thread: queued for the window thread; false without a window.
    bool PostMessage(unsigned msg, intptr_t wParam, intptr_t lParam);

    // Window thread: one pass of the message loop: the window's events become messages, then
    // every sent and every queued message is handled. False once WM_QUIT came. WM_CLOSE with
    // wParam 1 is a close nobody asked the player about (SIGTERM, the frame limit): no question.
    bool Serve();
    // Window thread: the window's events become queued messages; the last frame is shown.
    void PumpWindow();
    // The message's handling (the framework's part first).
    intptr_t WndProc(unsigned msg, intptr_t wParam, intptr_t lParam);
    intptr_t WndProc(intptr_t, unsigned msg, intptr_t wParam, intptr_t lParam) override { return WndProc(msg, wParam, lParam); }
    // Window thread, the idle pass: at most one raised file-dialog request becomes its message
    // (the stage file, then the replay load, then the replay save). Always true.
    bool DispatchRequests();
    // Window thread: one pass of the program's message loop: Serve, then with the application
    // active the idle pass, inactive a wait for the next message; then 1 ms of sleep. False once
    // WM_QUIT came.
    bool LoopPass();

    // Zoom of a game in a window (whole factors of 640 x 480): the largest that fits the work
    // area, the one the client area shows, a zoom keeping the horizontal centre and the top edge,
    // and the largest centred on the desktop.
    int GetMaxZoom() const;
    int GetZoom() const;
    void SetZoom(int z);
    void ZoomMax();

    cRequestServer* SetServer(cRequestServer* p);  // nullptr restores the real one
    int m_nQuitCode = 0;                           // wParam of the WM_QUIT that ended the loop
    bool m_bHoldActive = false;                    // g_bActive stays 1 (no display, a key script)

    // Test hooks on the window thread: what each pump saw, and the messages from WM_APP on.
    std::function<void(const platform::cWindowEvents&)> m_OnPumped;
    std::function<void(unsigned, intptr_t, intptr_t)> m_OnAppMessage;

private:
    struct cSent {
        unsigned msg = 0;
        intptr_t wParam = 0, lParam = 0, result = 0;
        bool bSettle = false;  // released only once the queue has run empty after its handling
        bool bDone = false;
    };
    intptr_t Send(unsigned msg, intptr_t wParam, intptr_t lParam, bool bSettle);
    void ServeSent();
    void ReleaseSettled();  // the queue has run empty: their senders go on
    void ReleaseSenders();
    void Close(bool bAsk);
    void ZoomKeys(const platform::cWindowEvents& ev);

    std::atomic<bool> m_bOpen{false};
    std::atomic<bool> m_bStopping{false};
    uint32_t m_dwThreadId = 0;
    bool m_bAltDown = false;  // Alt held: Alt+1 ... Alt+9 are the zoom entries
    std::mutex m_Lock;
    std::condition_variable m_Done;
    std::deque<cSent*> m_Sent;
    std::vector<cSent*> m_Settling;  // handled, their senders waiting for the queue to run empty
};

extern cMainWindow g_MainWnd;
extern std::atomic<int32_t> g_bActive;   // the application is active: frames and requests run
extern std::atomic<int32_t> g_bClosing;  // the close got past its question
extern std::atomic<int32_t> g_bGameLoopEnded;  // GameLoop returned (cleared before it starts)

// The phase threads of stage play (thPause, thRanking); tests put their own in their place.
extern cThread* g_pPauseThread;
extern cThread* g_pRankingThread;
extern cThread thGame;

void SuspendThreads();
void ResumeThreads();

// The game thread's body: a frame of the scene manager per pass while active; WM_QUIT ends it.
unsigned GameLoop(void*);

// PlaySe and RequestBgm become requests to the window thread, the core's PostMainWindow posts
// to it, the stage loader keeps the window thread's messages moving while it reads there, and a
// message box asked on another thread is sent to the window thread to be drawn in the window.
void InstallShellServices();
void RemoveShellServices();

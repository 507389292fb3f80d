/*
 * Does the framework's window bookkeeping on the platform's single window. cWindowSystem passes
 * positions, sizes, styles, cursor and desktop queries to the platform and ignores the handle;
 * SetWindowSystem can swap in another implementation, and all cWindow code reaches it through
 * WindowSystem(). cWindow works out frame and extra sizes from its style and SystemMetrics in
 * UpdateMetrics, and Move, Resize, Place and the style changes call it again so that the outer
 * size and the usable area follow m_rcClient. DefProc lays the window out on its first message,
 * samples the mouse on every message and dispatches to the virtual handlers. cMouseState keeps
 * static button states and edges that all windows share.
 */
#include "app/framework/window.h"

#include <algorithm>

#include "core/log.h"
#include "platform/window.h"

cWindowGroup g_WndGroup;

cSystemMetrics& SystemMetrics() {
    static cSystemMetrics m;
    return m;
}

// The platform has one window: every handle is that window, and the client area is what it
// places (no frames of its own).
void cWindowSystem::SetWindowPos(intptr_t, int x, int y, int w, int h) {
    platform::WindowSetPosition(x, y);
    platform::WindowSetClientSize(w, h);
}

bool cWindowSystem::GetWindowRect(intptr_t, RECT& rc) {
    int x = 0, y = 0, w = 0, h = 0;
    const bool bOk = platform::WindowClientRect(x, y, w, h);
    // With no frames of its own, the window rectangle is the client rectangle on the screen. rc is
    // written even when the query fails.
    rc = {x, y, x + w, y + h};
    return bOk;
}

bool cWindowSystem::GetClientRect(intptr_t, RECT& rc) {
    int x = 0, y = 0, w = 0, h = 0;
    const bool bOk = platform::WindowClientRect(x, y, w, h);
    rc = {0, 0, w, h};
    return bOk;
}

POINT cWindowSystem::ClientOrigin(intptr_t) {
    int x = 0, y = 0, w = 0, h = 0;
    platform::WindowClientRect(x, y, w, h);
    return {x, y};
}

namespace {
// Only the WS_THICKFRAME bit reaches the platform; the other bits are just stored here for
// GetStyle.
uint32_t g_dwPlatformStyle = 0;
}  // namespace

uint32_t cWindowSystem::GetStyle(intptr_t) { return g_dwPlatformStyle; }

void cWindowSystem::SetStyle(intptr_t, uint32_t dwStyle) {
    if ((dwStyle ^ g_dwPlatformStyle) & WS_THICKFRAME) platform::WindowSetResizable((dwStyle & WS_THICKFRAME) != 0);
    g_dwPlatformStyle = dwStyle;
}

// Showing and hiding have no effect on this platform.
void cWindowSystem::ShowWindow(intptr_t, bool) {}

RECT cWindowSystem::DesktopRect() {
    int w = 0, h = 0;
    platform::DesktopSize(w, h);
    return {0, 0, w, h};
}

RECT cWindowSystem::WorkArea() {
    int w = 0, h = 0;
    platform::DesktopWorkArea(w, h);
    return {0, 0, w, h};
}

bool cWindowSystem::GetCursorPos(POINT& pt) {
    const platform::cMouseSample m = platform::MouseSample();
    // The mouse sample is relative to the client area, so adding the client origin gives screen
    // coordinates. The handle value is ignored.
    const POINT o = ClientOrigin(1);
    pt = {o.x + m.x, o.y + m.y};
    return true;
}

bool cWindowSystem::ButtonHeld(bool bRight) {
    const platform::cMouseSample m = platform::MouseSample();
    return bRight ? m.bRight : m.bLeft;
}

namespace {
cWindowSystem g_PlatformSystem;
cWindowSystem* g_pSystem = &g_PlatformSystem;
}  // namespace

cWindowSystem& WindowSystem() { return *g_pSystem; }

cWindowSystem* SetWindowSystem(cWindowSystem* p) {
    // Returns nullptr when the platform's system was active, so passing the result back later
    // restores it.
    cWindowSystem* prev = g_pSystem == &g_PlatformSystem ? nullptr : g_pSystem;
    g_pSystem = p ? p : &g_PlatformSystem;
    return prev;
}

bool cMouseState::m_bLeft, cMouseState::m_bRight;
bool cMouseState::m_bLeftPressed, cMouseState::m_bRightPressed;
bool cMouseState::m_bLeftReleased, cMouseState::m_bRightReleased;
bool cMouseState::m_bPrevLeft, cMouseState::m_bPrevRight;
bool cMouseState::m_bLeftLatch, cMouseState::m_bRightLatch;

namespace {

// The pressed edge once per press: the latch holds until the button is up.
void Edges(int nMask, bool bHeld, bool bPrev, bool& bLatch, bool& bPressed, bool& bReleased) {
    // A press is reported only on the first update with the button held: the latch stays set while
    // the button is held and clears on release. Held states F, T, T, F give pressed F, T, F, F and
    // released F, F, F, T.
    if (nMask & MOUSE_PRESSED) {
        bPressed = bHeld && !bLatch;
        bLatch = bHeld;
    }
    if (nMask & MOUSE_RELEASED) bReleased = bPrev && !bHeld;
}

}  // namespace

void cMouseState::Update(int nMask) {
    // The previous state is copied before sampling. Without MOUSE_HELD the held states are not
    // sampled again, so previous equals current and no release edge appears.
    m_bPrevLeft = m_bLeft, m_bPrevRight = m_bRight;
    if (nMask & MOUSE_HELD) {
        m_bLeft = WindowSystem().ButtonHeld(false);
        m_bRight = WindowSystem().ButtonHeld(true);
    }
    Edges(nMask, m_bLeft, m_bPrevLeft, m_bLeftLatch, m_bLeftPressed, m_bLeftReleased);
    Edges(nMask, m_bRight, m_bPrevRight, m_bRightLatch, m_bRightPressed, m_bRightReleased);
}

void cMouseState::Reset() {
    m_bLeft = m_bRight = m_bLeftPressed = m_bRightPressed = m_bLeftReleased = m_bRightReleased = false;
    m_bPrevLeft = m_bPrevRight = m_bLeftLatch = m_bRightLatch = false;
}

namespace {
int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }
}  // namespace

void cWindow::SetPlacement(int clientW, int clientH, int minW, int minH, int maxW, int maxH, uint32_t dwStyle,
                           bool bMenu, bool bStatusBar, bool bToolBar, int nReserved, int nScrollBars) {
    (void)nReserved;
    m_dwStyle = dwStyle;
    m_bMenu = bMenu, m_bStatusBar = bStatusBar, m_bToolBar = bToolBar;
    m_nScrollBars = nScrollBars;
    // m_rcRequested is kept so that DefProc's first message can apply the requested client size.
    m_rcRequested = m_rcClient = {0, 0, clientW, clientH};
    m_rcMin = {0, 0, minW, minH};
    m_rcMax = {0, 0, maxW, maxH};
    UpdateMetrics();
}

void cWindow::Init(int nResourceId, intptr_t hOwner, cWindowGroup* pGroup) {
    // Only the low 16 bits are kept.
    m_nResourceId = nResourceId & 0xFFFF;
    m_hOwner = hOwner;
    m_pGroup = pGroup;
}

void cWindow::UpdateMetrics() {
    const cSystemMetrics& sm = SystemMetrics();
    // Everything is rebuilt from zero on each call, so repeated calls never add up.
    m_nFrameLeft = m_nFrameTop = m_nFrameRight = m_nFrameBottom = 0;
    m_nExtraW = m_nExtraH = m_nExtraTop = 0;
    // Both bits of WS_CAPTION are needed; WS_BORDER alone adds no caption height.
    if ((m_dwStyle & WS_CAPTION) == WS_CAPTION) m_nFrameTop += sm.cyCaption;
    int fx = 0, fy = 0;
    // A thick frame takes precedence over a dialog frame.
    if (m_dwStyle & WS_THICKFRAME) fx = sm.cxFrame, fy = sm.cyFrame;
    else if (m_dwStyle & WS_DLGFRAME) fx = sm.cxDlgFrame, fy = sm.cyDlgFrame;
    m_nFrameLeft += fx, m_nFrameRight += fx, m_nFrameTop += fy, m_nFrameBottom += fy;
    // The system's scroll bars sit outside the client area and count as frame. The window's own
    // scroll controls, and the status and tool bars, sit inside the client area as extras that
    // shrink the usable area.
    if (m_dwStyle & WS_HSCROLL) m_nFrameBottom += sm.cyHScroll;
    if (m_nScrollBars & SCROLL_OWN_H) m_nExtraH += sm.cyHScroll;
    if (m_dwStyle & WS_VSCROLL) m_nFrameRight += sm.cxVScroll;
    if (m_nScrollBars & SCROLL_OWN_V) m_nExtraW += sm.cxVScroll;
    m_nExtraH += GetStatusBarHeight();
    m_nExtraTop += GetToolBarHeight();
    if (m_bMenu) {
        RECT rw, rc;
        // With a live window, the top frame gets whatever height difference is not yet counted.
        // Outer 300, client 260, top 20 and bottom 4 add 16, so top becomes 36.
        if (m_hWnd && WindowSystem().GetWindowRect(m_hWnd, rw) && WindowSystem().GetClientRect(m_hWnd, rc))
            m_nFrameTop += Height(rw) - Height(rc) - m_nFrameTop - m_nFrameBottom;
        else
            m_nFrameTop += sm.cyMenu;
    }
    m_nWidth = Width(m_rcClient) + m_nFrameLeft + m_nFrameRight;
    m_nHeight = Height(m_rcClient) + m_nFrameTop + m_nFrameBottom;
    m_nAreaX = 0, m_nAreaY = m_nExtraTop;
    m_nAreaW = Width(m_rcClient) - m_nExtraW;
    m_nAreaH = Height(m_rcClient) - m_nExtraH;
}

void cWindow::UpdateClientRect() {
    if (m_hWnd) {
        m_dwStyle = WindowSystem().GetStyle(m_hWnd);
        WindowSystem().GetClientRect(m_hWnd, m_rcClient);
    }
    UpdateMetrics();
}

void cWindow::SetWindowRect(int x, int y) {
    m_nX = x, m_nY = y;
    if (m_hWnd) WindowSystem().SetWindowPos(m_hWnd, x, y, m_nWidth, m_nHeight);
}

void cWindow::Move(int x, int y) {
    SetWindowRect(x, y);
    UpdateMetrics();
}

void cWindow::SetPosAndClientSize(int x, int y, int clientW, int clientH) {
    // The sizes given are for the usable area, so the extras are added back: 640x480 with a 16 px
    // own horizontal bar gives a 640x496 client area. UpdateMetrics runs before SetWindowRect so
    // that the outer size sent to the system includes the frames.
    m_rcClient = {0, 0, clientW + m_nExtraW, clientH + m_nExtraH};
    UpdateMetrics();
    SetWindowRect(x, y);
}

void cWindow::Resize(int clientW, int clientH) { SetPosAndClientSize(m_nX, m_nY, clientW, clientH); }

void cWindow::CenterOnDesktop() {
    const RECT d = WindowSystem().DesktopRect();
    RECT w{m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight};
    // The live rectangle, when there is one, takes precedence over the stored numbers.
    if (m_hWnd) WindowSystem().GetWindowRect(m_hWnd, w);
    // Desktop 1920 wide and window 800 wide give x = 560.
    Move((d.right - Width(w)) / 2, (d.bottom - Height(w)) / 2);
}

void cWindow::Place(const cWindow* pOwner, bool bCenter) {
    const int cw = Width(m_rcClient), ch = Height(m_rcClient);
    int x = m_nX, y = m_nY;
    if (pOwner) {
        x = pOwner->m_nX, y = pOwner->m_nY;
        if (bCenter) {
            // It is the client areas that are centred, not the outer rectangles. Owner at 100 with
            // frame 4 and client 800, and own client 400 with frame 4, give x = 100 + 4 + 200 - 4
            // = 300.
            x += pOwner->m_nFrameLeft + (Width(pOwner->m_rcClient) - cw) / 2 - m_nFrameLeft;
            y += pOwner->m_nFrameTop + (Height(pOwner->m_rcClient) - ch) / 2 - m_nFrameTop;
        }
    } else if (m_hOwner) {
        RECT rw;
        // If the owner's rectangle cannot be read, the window is not moved.
        if (!WindowSystem().GetWindowRect(m_hOwner, rw)) return;
        x = rw.left, y = rw.top;
        RECT rc;
        if (bCenter && WindowSystem().GetClientRect(m_hOwner, rc)) {
            const POINT o = WindowSystem().ClientOrigin(m_hOwner);
            x = o.x + (Width(rc) - cw) / 2 - m_nFrameLeft;
            y = o.y + (Height(rc) - ch) / 2 - m_nFrameTop;
        }
    } else if (x == -1000 || y == -1000) {
        return;
    }
    // Into the work area; a window wider than it ends at its right edge, even left of 0.
    const RECT work = WindowSystem().WorkArea();
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + m_nWidth > work.right) x = work.right - m_nWidth;
    if (y + m_nHeight > work.bottom) y = work.bottom - m_nHeight;
    Move(x, y);
}

void cWindow::AddStyle(uint32_t bits) {
    // With a live window the system's style is changed and then read back by UpdateClientRect;
    // without one, only the stored style changes before the metrics are rebuilt.
    if (m_hWnd) WindowSystem().SetStyle(m_hWnd, WindowSystem().GetStyle(m_hWnd) | bits);
    else m_dwStyle |= bits;
    UpdateClientRect();
}

void cWindow::RemoveStyle(uint32_t bits) {
    if (m_hWnd) WindowSystem().SetStyle(m_hWnd, WindowSystem().GetStyle(m_hWnd) & ~bits);
    else m_dwStyle &= ~bits;
    UpdateClientRect();
}

void cWindow::GetMinMaxInfo(MINMAXINFO* p) const {
    // The stored limits are for the usable area, so frames and extras are added: a minimum of
    // 320x200 with 4 px side frames gives a track size of 328 wide.
    const int fw = m_nFrameLeft + m_nFrameRight + m_nExtraW, fh = m_nFrameTop + m_nFrameBottom + m_nExtraH;
    p->ptMaxTrackSize = {Width(m_rcMax) + fw, Height(m_rcMax) + fh};
    p->ptMinTrackSize = {Width(m_rcMin) + fw, Height(m_rcMin) + fh};
}

void cWindow::UpdateMouse(bool bForce, int nMask) {
    POINT pt;
    if (!WindowSystem().GetCursorPos(pt)) {
        ECLog("GetCursorPos失敗！");
        return;
    }
    // Without a handle, the client origin is the stored position moved by the left and top frames.
    const POINT o = m_hWnd ? WindowSystem().ClientOrigin(m_hWnd) : POINT{m_nX + m_nFrameLeft, m_nY + m_nFrameTop};
    const POINT in{pt.x - o.x - m_nAreaX, pt.y - o.y - m_nAreaY};
    // Outside the usable area and not forced, nothing changes, including the shared button states.
    if (!bForce && (in.x < 0 || in.y < 0 || in.x >= m_nAreaW || in.y >= m_nAreaH)) return;
    m_ptMouse = in;
    m_ptMouseScreen = pt;
    cMouseState::Update(nMask);
}

intptr_t cWindow::WndProc(intptr_t hWnd, unsigned msg, intptr_t wParam, intptr_t lParam) {
    (void)hWnd, (void)msg, (void)wParam, (void)lParam;
    return 0;
}

int cWindow::DefProc(intptr_t hWnd, unsigned msg, intptr_t wParam, intptr_t lParam) {
    // The handle is taken from every message, so it is known before any handler runs.
    m_hWnd = hWnd;
    if (msg == WM_COMMAND) {
        // A WM_COMMAND that arrives while one is being handled is not dispatched and returns 0;
        // the flag is cleared after OnCommand returns.
        if (m_bInCommand) return 0;
        m_bInCommand = true;
    }
    // The bars do not exist on this platform: the first message lays the window out.
    if (!m_bLayoutDone) {
        m_bLayoutDone = true;
        UpdateMetrics();
        // On the first message, the metrics are rebuilt with the handle so the menu height can be
        // measured. The window is then moved to its stored position, and the requested client size
        // is applied only when its width is positive.
        Move(m_nX, m_nY);
        if (Width(m_rcRequested) > 0) Resize(Width(m_rcRequested), Height(m_rcRequested));
    }
    UpdateMouse(false, MOUSE_ALL);
    switch (msg) {
    case WM_DESTROY:
        // From here on the window works on its stored numbers only.
        m_hWnd = 0;
        return 1;
    case WM_MOVE:
        // lParam: the client area's corner, x in the low word and y in the high word (signed)
        m_nX = int16_t(lParam & 0xFFFF) - m_nFrameLeft, m_nY = int16_t((lParam >> 16) & 0xFFFF) - m_nFrameTop;
        return 1;
    case WM_SIZE:
        UpdateClientRect();
        return 1;
    case WM_ACTIVATEAPP:
        return 1;
    case WM_PAINT:
        OnPaint();
        return 1;
    case WM_GETMINMAXINFO:
        GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return 1;
    case WM_COMMAND:
        OnCommand(int(wParam & 0xFFFF), int((wParam >> 16) & 0xFFFF), lParam);
        m_bInCommand = false;
        return 1;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
    case WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, lParam); return 1;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(wParam, lParam); return 1;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
    case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
    case WM_EXITMENULOOP:  // no menus here: nothing takes the focus away
        return 1;
    default:
        return 0;
    }
}

// Every occurrence is removed; a window that is absent is ignored.
void cWindowGroup::Remove(cWindow* p) { m_vWindows.erase(std::remove(m_vWindows.begin(), m_vWindows.end(), p), m_vWindows.end()); }

void cWindowGroup::ShowAll(bool bShow) {
    for (cWindow* p : m_vWindows)
        if (p->m_hWnd) WindowSystem().ShowWindow(p->m_hWnd, bShow);
    // The handles are read through their pointers at call time, so a handle created or cleared
    // after Add is seen. Zero handles are skipped.
    for (const intptr_t* ph : m_vHandles)
        if (*ph) WindowSystem().ShowWindow(*ph, bShow);
}

void cWindowGroup::EnableAll(bool bEnable) {
    for (cWindow* p : m_vWindows) {
        // Going through AddStyle and RemoveStyle keeps the stored style and the metrics in step.
        if (bEnable) p->RemoveStyle(WS_DISABLED);
        else p->AddStyle(WS_DISABLED);
    }
    for (const intptr_t* ph : m_vHandles) {
        if (!*ph) continue;
        const uint32_t s = WindowSystem().GetStyle(*ph);
        WindowSystem().SetStyle(*ph, bEnable ? s & ~uint32_t(WS_DISABLED) : s | WS_DISABLED);
    }
}

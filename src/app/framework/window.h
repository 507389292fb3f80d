// The window classes: cWindow keeps a window's placement in numbers (position, client size, the
// smallest and largest client size, style, frames) so the outer size is known before the window
// exists, moves and centres it with its frames counted, runs the framework's part of the message
// handling and tracks the mouse. cWindowGroup holds the windows shown or enabled together while a
// modal dialog runs. Window thread only.
//
// What the window system itself does (positions, styles, the cursor) goes through cWindowSystem:
// by default the game's one platform window, in tests a recorder.
#pragma once
#include <cstdint>
#include <vector>

#include "core/media.h"
#include "core/services.h"

enum : uint32_t {
    WS_OVERLAPPED = 0x00000000,
    WS_POPUP = 0x80000000,
    WS_DISABLED = 0x08000000,
    WS_CAPTION = 0x00C00000,  // WS_BORDER | WS_DLGFRAME
    WS_BORDER = 0x00800000,
    WS_DLGFRAME = 0x00400000,
    WS_VSCROLL = 0x00200000,
    WS_HSCROLL = 0x00100000,
    WS_SYSMENU = 0x00080000,
    WS_THICKFRAME = 0x00040000,
    WS_MINIMIZEBOX = 0x00020000,
    WS_MAXIMIZEBOX = 0x00010000,
};

enum : unsigned {
    WM_CREATE = 0x0001,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_PAINT = 0x000F,
    WM_ACTIVATEAPP = 0x001C,
    WM_GETMINMAXINFO = 0x0024,
    WM_GETTEXT = 0x000D,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_EXITMENULOOP = 0x0212,
};

// Own scroll-bar controls of a window (SetPlacement's last switch).
enum : int { SCROLL_OWN_H = 1, SCROLL_OWN_V = 2 };
// cMouseState::Update's mask: the held states, the pressed edges, the released edges.
enum : int { MOUSE_HELD = 1, MOUSE_PRESSED = 2, MOUSE_RELEASED = 4, MOUSE_ALL = 7 };

struct POINT {
    int32_t x = 0, y = 0;
};

struct MINMAXINFO {
    POINT ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// The frame sizes the window system gives its windows (pixels).
struct cSystemMetrics {
    int cyCaption = 0, cxFrame = 0, cyFrame = 0, cxDlgFrame = 0, cyDlgFrame = 0;
    int cyHScroll = 0, cxVScroll = 0, cyMenu = 0;
};
// The window manager draws its frames outside the client area the platform places, so the
// defaults are all 0; tests set others.
cSystemMetrics& SystemMetrics();

class cWindowSystem {
public:
    virtual ~cWindowSystem() = default;
    // The outer rectangle in screen coordinates.
    virtual void SetWindowPos(intptr_t hWnd, int x, int y, int w, int h);
    virtual bool GetWindowRect(intptr_t hWnd, RECT& rc);
    // The client area: its size from (0, 0) and its top-left corner on the screen.
    virtual bool GetClientRect(intptr_t hWnd, RECT& rc);
    virtual POINT ClientOrigin(intptr_t hWnd);
    virtual uint32_t GetStyle(intptr_t hWnd);
    virtual void SetStyle(intptr_t hWnd, uint32_t dwStyle);
    virtual void ShowWindow(intptr_t hWnd, bool bShow);
    virtual RECT DesktopRect();
    virtual RECT WorkArea();
    // The cursor in screen coordinates; false when it cannot be asked.
    virtual bool GetCursorPos(POINT& pt);
    virtual bool ButtonHeld(bool bRight);
};
cWindowSystem& WindowSystem();
cWindowSystem* SetWindowSystem(cWindowSystem* p);  // nullptr: the platform's; returns the previous one

// The buttons as the last update saw them, shared by every window.
struct cMouseState {
    static bool m_bLeft, m_bRight;                 // held
    static bool m_bLeftPressed, m_bRightPressed;   // 1 on the first update with the button down
    static bool m_bLeftReleased, m_bRightReleased; // 1 on the first update with the button up again
    static bool m_bPrevLeft, m_bPrevRight;         // held at the update before
    static bool m_bLeftLatch, m_bRightLatch;       // the press was reported
    static void Update(int nMask);
    static void Reset();
};

class cWindowGroup;

class cWindow {
public:
    virtual ~cWindow() = default;

    virtual void OnCommand(int nId, int nCode, intptr_t hCtl) { (void)nId, (void)nCode, (void)hCtl; }
    virtual void OnMouseMove(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual void OnLButtonDown(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual void OnRButtonDown(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual void OnLButtonDblClk(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual void OnRButtonDblClk(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual void OnLButtonUp(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual void OnRButtonUp(intptr_t wParam, intptr_t lParam) { (void)wParam, (void)lParam; }
    virtual intptr_t WndProc(intptr_t hWnd, unsigned msg, intptr_t wParam, intptr_t lParam);
    // 1 when the framework handled the message, 0 otherwise.
    virtual int DefProc(intptr_t hWnd, unsigned msg, intptr_t wParam, intptr_t lParam);
    virtual void OnRefreshControls() {}
    virtual void OnPaint() {}
    virtual void OnCreate() {}

    // Before the window exists.
    void SetPlacement(int clientW, int clientH, int minW, int minH, int maxW, int maxH, uint32_t dwStyle, bool bMenu,
                      bool bStatusBar, bool bToolBar, int nReserved, int nScrollBars);
    void Init(int nResourceId, intptr_t hOwner, cWindowGroup* pGroup);

    void UpdateMetrics();
    void UpdateClientRect();
    void Move(int x, int y);
    void Resize(int clientW, int clientH);
    void SetPosAndClientSize(int x, int y, int clientW, int clientH);
    void CenterOnDesktop();
    // Dialogs: over the owner (centred on its client area with bCenter) or at the stored
    // position (-1000 in either coordinate: where the system put it), kept inside the work area.
    void Place(const cWindow* pOwner = nullptr, bool bCenter = false);
    void AddStyle(uint32_t bits);
    void RemoveStyle(uint32_t bits);

    POINT GetWindowPos() const { return {m_nX, m_nY}; }
    RECT GetClientRect() const { return m_rcClient; }
    int GetStatusBarHeight() const { return m_bStatusBar ? m_nStatusBarHeight : 0; }
    int GetToolBarHeight() const { return m_bToolBar ? m_nToolBarHeight : 0; }
    void GetMinMaxInfo(MINMAXINFO* p) const;
    void UpdateMouse(bool bForce, int nMask);

    intptr_t m_hWnd = 0;
    int m_nResourceId = 0;  // 16 bits
    intptr_t m_hOwner = 0;
    cWindowGroup* m_pGroup = nullptr;

    int m_nX = 0, m_nY = 0;                   // top-left corner on the screen
    int m_nAreaX = 0, m_nAreaY = 0;           // usable client area inside the client area
    int m_nAreaW = 0, m_nAreaH = 0;
    POINT m_ptMouse, m_ptMouseScreen;         // in the usable client area, on the screen

    RECT m_rcRequested, m_rcClient, m_rcMin, m_rcMax;
    int m_nWidth = 0, m_nHeight = 0;          // outer size
    uint32_t m_dwStyle = 0;
    bool m_bMenu = false, m_bStatusBar = false, m_bToolBar = false;
    int m_nScrollBars = 0;
    int m_nStatusBarHeight = 0, m_nToolBarHeight = 0;  // heights of the bars once they exist

    int m_nFrameLeft = 0, m_nFrameTop = 0, m_nFrameRight = 0, m_nFrameBottom = 0;
    int m_nExtraW = 0, m_nExtraH = 0, m_nExtraTop = 0;

    bool m_bLayoutDone = false;  // the first message moved and sized the window
    bool m_bInCommand = false;   // WM_COMMAND re-entry guard
    bool m_bCreated = false;
    bool m_bNoFocusAfterMenu = false;

private:
    void SetWindowRect(int x, int y);
};

class cWindowGroup {
public:
    void Add(cWindow* p) { m_vWindows.push_back(p); }
    // Other objects' windows, read through the pointer to their handle.
    void Add(const intptr_t* phWnd) { m_vHandles.push_back(phWnd); }
    void Remove(cWindow* p);
    void ShowAll(bool bShow);
    void EnableAll(bool bEnable);

    std::vector<cWindow*> m_vWindows;
    std::vector<const intptr_t*> m_vHandles;
};

extern cWindowGroup g_WndGroup;

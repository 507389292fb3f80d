// The game window: one SDL window with one streaming 640 x 480 texture, nearest scaling for the
// zoom and full screen, VSync by the renderer. Runs on the window thread; other threads hand it
// finished frames. The event pump feeds every SDL event to the keyboard table and publishes its
// snapshot once the queue is empty.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct cWindowConfig {
    std::string strTitle;  // CP932
    int nWidth = 640, nHeight = 480;
    int nZoom = 1;          // whole zoom factor of the client area in a window
    bool bFullScreen = false;
    bool bVSync = false;
};

bool WindowOpen(const cWindowConfig& cfg, std::string& err);
void WindowClose();
bool WindowIsOpen();
// Any thread: the finished frame (ARGB8888, w x h) to show at the next pump.
void WindowSubmitFrame(const uint32_t* argb, int w, int h);
// Makes v a copy of the frame argb (w x h), which lies outside v.
void CopyFrame(std::vector<uint32_t>& v, const uint32_t* argb, int w, int h);
// Window thread: drains the event queue and shows the latest submitted frame. False once the
// window was asked to close. A close or quit it drains is kept for the next WindowPumpEvents.
bool WindowPump();
// One input event for the in-window dialogs, in the order they came.
struct cUiEvent {
    enum Kind : uint8_t { KEY_DOWN, KEY_UP, TEXT, EDITING, MOUSE_DOWN, MOUSE_UP };
    Kind kind = KEY_DOWN;
    std::string key;          // SDL key name (keys; repeats included)
    bool bShift = false, bCtrl = false;
    std::string text;         // UTF-8: the committed text, or the composition being edited
    int x = 0, y = 0;         // mouse: position on the picture (the zoom and full-screen scaling undone)
    bool bRight = false;      // mouse: the right button
    int nClicks = 1;          // mouse: 2 for a double click
};
// What one pump saw besides feeding the keyboard.
struct cWindowEvents {
    bool bClose = false;    // the window's close button
    bool bQuit = false;     // a quit asked of the process (SIGINT, SIGTERM) or the last window closed
    bool bEscape = false;   // Escape pressed
    int nFocus = -1;        // 1 the keyboard focus came, 0 it went, -1 neither
    bool bExposed = false;  // the window has to be drawn again
    std::vector<std::pair<std::string, bool>> keys;  // SDL key names pressed (true) or released
    std::vector<std::pair<bool, bool>> mouse;        // (right button, pressed) in order
    std::vector<cUiEvent> ui;                        // keys, text and clicks in detail
};
// WindowPump that also tells what it saw.
bool WindowPumpEvents(cWindowEvents& ev);
// The last frame submitted (ARGB8888, w x h); false when none was.
bool WindowLastFrame(std::vector<uint32_t>& out, int& w, int& h);
// A point of the window's client area on the picture, as the last show placed it.
void WindowToPicture(int wx, int wy, int& px, int& py);
// Where text is being typed on the picture: the input method places its window by it.
void WindowTextInputRect(int px, int py, int w, int h);
// Moves the mouse cursor to a point of the picture.
void WindowWarpMouse(int px, int py);
// Tests and scripted runs: input queued as SDL events, as a user would give it. A mouse position
// is one on the picture; it is placed on the window as the picture is shown.
void InjectKey(const std::string& sdlKeyName, bool bDown, bool bShift = false);
void InjectText(const std::string& utf8);
void InjectComposition(const std::string& utf8);
void InjectMouse(int px, int py, bool bDown, bool bRight = false, int nClicks = 1);
void InjectWindowClose();  // the window's close button
void InjectQuit();         // a quit asked of the process, as SIGTERM gives it
// Shows the last frame shown again.
void WindowReshow();
// The client area as the last show left it (ARGB8888, w x h); false without a window.
bool WindowReadPixels(std::vector<uint32_t>& out, int& w, int& h);
// Any thread, as it ends: frees what SDL keeps for the calling thread (its error text).
void ReleaseThreadData();
// True under SDL's dummy video driver (no display: headless runs and tests).
bool IsDummyVideo();
void WindowSetFullScreen(bool bFull);
void WindowSetZoom(int nZoom);
// A window only: the client area w x h (the picture scales to it), maximised, a resizable frame.
void WindowSetClientSize(int w, int h);
void WindowMaximize();
void WindowSetResizable(bool bResizable);
// A maximised window gets its earlier size back.
void WindowRestore();
// A window in the middle of the work area.
void WindowCenter();
// The picture (w x h) in a window's client area (clientW x clientH): the largest whole factor
// that fits, at least 1, and the top-left corner that centres it (negative when it does not fit).
void FitPlace(int clientW, int clientH, int w, int h, int& z, int& x, int& y);


// Bits per pixel of the desktop; 24 counts as 32, and so does a display that cannot be asked.
int DesktopBpp();

// Refresh rate of the display in Hz; 0 when the display does not tell.
int DisplayRefreshRate();
// Blocks until the next vertical blank as the display's refresh rate places it (60 Hz when
// unknown); the window's own present is what really waits for the retrace.
void WaitVerticalBlank();
// The cursor's display counter: +1 to show, -1 to hide; the cursor is visible while the
// counter is not negative. Returns the new counter. Starts at 0 (visible).
int CursorShow(bool bShow);
// The client area in screen coordinates (position of the window, logical size); false and a
// 0,0-based rectangle of the configured size without a window.
bool WindowClientRect(int& x, int& y, int& w, int& h);
// Size of the usable desktop (work area); 640 x 480 when it cannot be asked.
void DesktopWorkArea(int& w, int& h);
// Size of the whole desktop; the work area when it cannot be asked.
void DesktopSize(int& w, int& h);
// The mouse as the event pump last saw it: the buttons held and the position in the client area.
struct cMouseSample {
    bool bLeft = false, bRight = false;
    int x = 0, y = 0;
};
cMouseSample MouseSample();
// Tests: a fixed work area from now on; 0 x 0 asks the display again.
void DesktopWorkAreaOverride(int w, int h);
void WindowSetPosition(int x, int y);
// The window's state; false without a window (and in full screen for maximised).
bool WindowIsMinimized();
bool WindowIsMaximized();

// Zoom of a windowed game. The largest whole z with (w z) x (h z) inside the work area; 0 when
// not even 1 fits.
int ZoomMaxFor(int workW, int workH, int w, int h);
// Top-left corner for zoom z: the horizontal centre and the top edge stay (halves truncated),
// then the corner is clamped so the client area lies inside the work area.
void ZoomPlace(int left, int top, int clientW, int z, int w, int h, int workW, int workH, int& x, int& y);
int WindowMaxZoom();
// The smaller of client width / w and client height / h; 1 without a window.
int WindowGetZoom();
// Sets zoom z placed as ZoomPlace says (a window only; z below 1 is ignored).
void WindowZoom(int z);

}  // namespace platform

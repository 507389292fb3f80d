// The game window: one SDL window with one streaming 640 x 480 texture, nearest scaling for the
// zoom and full screen, VSync by the renderer. Runs on the window thread; other threads hand it
// finished frames. The event pump feeds a registrable hook with every SDL event and calls an
// after-pump hook once the queue is empty (the keyboard snapshot is published there).
#pragma once
#include <cstdint>
#include <string>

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
// Window thread: drains the event queue and shows the latest submitted frame. False once the
// window was asked to close.
bool WindowPump();
void WindowSetFullScreen(bool bFull);
void WindowSetZoom(int nZoom);

using EventHook = void (*)(const void* sdlEvent);
using AfterPumpHook = void (*)();
void SetEventHook(EventHook fn);
void SetAfterPumpHook(AfterPumpHook fn);

// Bits per pixel of the desktop; 24 counts as 32, and so does a display that cannot be asked.
int DesktopBpp();

}  // namespace platform

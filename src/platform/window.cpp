/*
 * Keeps one SDL window at a time in file-wide state: the window, its renderer and a streaming
 * texture the size of the picture. Frames are handed over under a mutex into a buffer and reach
 * the screen only when an event pump or a reshow calls ShowFrame, so submitting a frame never
 * touches SDL. WindowPumpEvents drains SDL's queue into cWindowEvents; the Inject functions push
 * made-up events onto that queue, which the next pump reports like real input. The remaining
 * helpers convert between window units and picture pixels, and size, place and zoom the window
 * within the desktop work area.
 */
#include "platform/window.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>
#include <thread>
#include <vector>

#include "platform/encoding.h"
#include "platform/keyboard.h"

namespace platform {

namespace {

struct cWindowState {
    SDL_Window* win = nullptr;
    SDL_Renderer* ren = nullptr;
    SDL_Texture* tex = nullptr;
    // w and h are the picture size in pixels, not the window's size; the texture has this size.
    int w = 640, h = 480;
    bool bFull = false;
    bool bQuit = false;
    // A close or quit that a pump which reports nothing took: the next reporting pump gives it.
    bool bPendingClose = false, bPendingQuit = false;
};
cWindowState g_Win;

// Guards the four frame fields below, so a frame submitted while ShowFrame uploads one is never
// seen half copied.
std::mutex g_FrameLock;
std::vector<uint32_t> g_vFrame;
int g_nFrameW = 0, g_nFrameH = 0;
// Set by each submit and cleared only when ShowFrame uploads that frame.
bool g_bFresh = false;


// True when video is already running or starts now; a subsystem started here is left running.
bool InitVideo() { return SDL_WasInit(SDL_INIT_VIDEO) || SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }

// Full screen scales the picture to the display keeping its shape; a window shows it at whole
// factors (ShowFrame places it).
void ApplyScaling() {
    if (g_Win.bFull) {
        SDL_RenderSetLogicalSize(g_Win.ren, g_Win.w, g_Win.h);
        return;
    }
    // Clearing logical size, scale and viewport makes renderer units equal output pixels, which
    // ShowFrame's placement expects.
    SDL_RenderSetLogicalSize(g_Win.ren, 0, 0);
    SDL_RenderSetScale(g_Win.ren, 1.0f, 1.0f);
    SDL_RenderSetViewport(g_Win.ren, nullptr);
}

}  // namespace


int DesktopBpp() {
    if (!InitVideo()) return 32;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    int bpp = SDL_BITSPERPIXEL(mode.format);
    // Depth becomes 8, 16 or 32: 15 and 16 give 16, 24 gives 32, and 32 is also the answer when
    // video or the mode cannot be had.
    return bpp == 16 || bpp == 15 ? 16 : bpp == 8 ? 8 : 32;
}

bool WindowOpen(const cWindowConfig& cfg, std::string& err) {
    WindowClose();
    if (!InitVideo()) return err = SDL_GetError(), false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: pixels stay sharp when zoomed
    // A zoom below 1 counts as 1; the window is the picture size times the zoom, so 320x240 at 2
    // opens 640x480.
    int zoom = cfg.nZoom < 1 ? 1 : cfg.nZoom;
    Uint32 flags = cfg.bFullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    std::string title = Cp932ToUtf8(cfg.strTitle);
    g_Win.win = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.nWidth * zoom,
                                 cfg.nHeight * zoom, flags);
    if (!g_Win.win) return err = SDL_GetError(), false;
    Uint32 rflags = cfg.bVSync ? SDL_RENDERER_PRESENTVSYNC : 0;
    g_Win.ren = SDL_CreateRenderer(g_Win.win, -1, rflags);
    // When the renderer with the asked flags cannot be made, the software renderer is tried
    // without vsync.
    if (!g_Win.ren) g_Win.ren = SDL_CreateRenderer(g_Win.win, -1, SDL_RENDERER_SOFTWARE);
    if (!g_Win.ren) {
        err = SDL_GetError();
        // WindowClose frees what was made and resets the state, so a failed open leaves no window.
        WindowClose();
        return false;
    }
    g_Win.tex = SDL_CreateTexture(g_Win.ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cfg.nWidth, cfg.nHeight);
    if (!g_Win.tex) {
        err = SDL_GetError();
        WindowClose();
        return false;
    }
    g_Win.w = cfg.nWidth;
    g_Win.h = cfg.nHeight;
    g_Win.bFull = cfg.bFullScreen;
    // A quit taken for an earlier window must not end this one.
    g_Win.bQuit = false;
    ApplyScaling();
    SDL_SetRenderDrawColor(g_Win.ren, 0, 0, 0, 255);
    SDL_RenderClear(g_Win.ren);
    SDL_RenderPresent(g_Win.ren);
    return true;
}

void WindowClose() {
    if (g_Win.tex) SDL_DestroyTexture(g_Win.tex);
    if (g_Win.ren) SDL_DestroyRenderer(g_Win.ren);
    if (g_Win.win) SDL_DestroyWindow(g_Win.win);
    // Queued window events belong to the window just destroyed; dropping them keeps the next pump
    // from reporting a close or focus change for it.
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvent(SDL_WINDOWEVENT);  // nothing left for a window that is gone
    // Also resets the picture size to 640x480 and clears the quit and pending flags.
    g_Win = cWindowState();
}

bool WindowIsOpen() { return g_Win.win != nullptr; }

// memcpy, not std::copy: AddressSanitizer's memmove copies byte by byte, a frame at a time.
void CopyFrame(std::vector<uint32_t>& v, const uint32_t* argb, int w, int h) {
    // A zero width or height leaves the vector empty and copies nothing; argb must hold w times h
    // pixels.
    v.resize(size_t(w) * size_t(h));
    if (!v.empty()) std::memcpy(v.data(), argb, v.size() * sizeof(uint32_t));
}

void WindowSubmitFrame(const uint32_t* argb, int w, int h) {
    std::lock_guard<std::mutex> lk(g_FrameLock);
    CopyFrame(g_vFrame, argb, w, h);
    g_nFrameW = w;
    g_nFrameH = h;
    g_bFresh = true;
}

namespace {

void ShowFrame(bool bAgain) {
    if (!g_Win.win) return;
    std::lock_guard<std::mutex> lk(g_FrameLock);
    // A frame whose size differs from the picture size is kept but not drawn, and stays fresh.
    if (!(g_bFresh || (bAgain && !g_vFrame.empty())) || g_nFrameW != g_Win.w || g_nFrameH != g_Win.h) return;
    SDL_UpdateTexture(g_Win.tex, nullptr, g_vFrame.data(), g_nFrameW * 4);
    g_bFresh = false;
    SDL_RenderClear(g_Win.ren);
    if (g_Win.bFull) {
        SDL_RenderCopy(g_Win.ren, g_Win.tex, nullptr, nullptr);
    } else {
        // ow and oh start at the picture size in case the output size cannot be read; FitPlace
        // then gives the largest whole factor and centers the picture.
        int ow = g_Win.w, oh = g_Win.h, z = 1;
        SDL_Rect dst{0, 0, g_Win.w, g_Win.h};
        SDL_GetRendererOutputSize(g_Win.ren, &ow, &oh);
        FitPlace(ow, oh, g_Win.w, g_Win.h, z, dst.x, dst.y);
        dst.w = g_Win.w * z, dst.h = g_Win.h * z;
        SDL_RenderCopy(g_Win.ren, g_Win.tex, nullptr, &dst);
    }
    SDL_RenderPresent(g_Win.ren);
}

}  // namespace

namespace {
// Kept from the events rather than asked of SDL, so scripted buttons count as well.
cMouseSample g_Mouse;
}  // namespace

// The position is in window units from the last button or motion event, not in picture pixels.
cMouseSample MouseSample() { return g_Mouse; }

bool WindowPumpEvents(cWindowEvents& out) {
    // Close and quit held back by WindowPump are reported first; the OR keeps flags the caller had
    // already set.
    out.bClose = std::exchange(g_Win.bPendingClose, false) || out.bClose;
    out.bQuit = std::exchange(g_Win.bPendingQuit, false) || out.bQuit;
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        // The keyboard module sees every event, whatever the switch below does with it.
        KeyboardOnEvent(ev);
        switch (ev.type) {
        case SDL_QUIT:
            // bQuit stays set, so every later pump returns false until WindowOpen or WindowClose
            // clears it.
            g_Win.bQuit = true;
            out.bQuit = true;
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) out.bClose = true;
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.nFocus = 1;
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) out.nFocus = 0;
            else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) out.bExposed = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Every key event, repeats included, goes to the ui list, but only for keys SDL can
            // name.
            if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && *name) {
                cUiEvent u;
                u.kind = ev.type == SDL_KEYDOWN ? cUiEvent::KEY_DOWN : cUiEvent::KEY_UP;
                u.key = name;
                u.bShift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
                u.bCtrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
                out.ui.push_back(std::move(u));
            }
            // Auto-repeats stop here: Escape and the keys list see only real presses and releases.
            if (ev.key.repeat) break;
            if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) out.bEscape = true;
            if (const char* name = SDL_GetKeyName(ev.key.keysym.sym); name && *name)
                out.keys.emplace_back(name, ev.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the left and right buttons count; other buttons are ignored.
            if (ev.button.button == SDL_BUTTON_LEFT || ev.button.button == SDL_BUTTON_RIGHT) {
                const bool bRight = ev.button.button == SDL_BUTTON_RIGHT, bDown = ev.type == SDL_MOUSEBUTTONDOWN;
                out.mouse.emplace_back(bRight, bDown);
                (bRight ? g_Mouse.bRight : g_Mouse.bLeft) = bDown;
                g_Mouse.x = ev.button.x, g_Mouse.y = ev.button.y;
                cUiEvent u;
                u.kind = bDown ? cUiEvent::MOUSE_DOWN : cUiEvent::MOUSE_UP;
                u.bRight = bRight;
                u.nClicks = ev.button.clicks;
                // The ui event carries picture pixels, while g_Mouse keeps window units.
                WindowToPicture(ev.button.x, ev.button.y, u.x, u.y);
                out.ui.push_back(std::move(u));
            }
            break;
        case SDL_MOUSEMOTION:
            g_Mouse.x = ev.motion.x, g_Mouse.y = ev.motion.y;
            break;
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: {
            cUiEvent u;
            u.kind = ev.type == SDL_TEXTINPUT ? cUiEvent::TEXT : cUiEvent::EDITING;
            u.text = ev.type == SDL_TEXTINPUT ? ev.text.text : ev.edit.text;
            out.ui.push_back(std::move(u));
            break;
        }
        default:
            break;
        }
    }
    KeyboardPublish();
    // Only a newly submitted frame is drawn; an unchanged picture is not redrawn.
    ShowFrame(false);
    return !g_Win.bQuit;
}

bool WindowPump() {
    cWindowEvents ev;
    const bool bAlive = WindowPumpEvents(ev);
    // Start-up pumps while it loads: a SIGTERM or a close then must not be lost.
    g_Win.bPendingClose = ev.bClose;
    g_Win.bPendingQuit = ev.bQuit;
    return bAlive;
}

// Draws the last frame even when it was already shown, for instance after an expose.
void WindowReshow() { ShowFrame(true); }

bool WindowLastFrame(std::vector<uint32_t>& out, int& w, int& h) {
    std::lock_guard<std::mutex> lk(g_FrameLock);
    w = g_nFrameW, h = g_nFrameH;
    // Copied under the lock, so the caller gets one whole frame; false when none was ever
    // submitted.
    out = g_vFrame;
    return !out.empty();
}

namespace {

// How the picture lies on the window: window units per output pixel (high-DPI displays differ),
// and in a window the whole factor and corner ShowFrame uses; full screen goes through the
// renderer's logical size, whose viewport and scale say the same.
struct cPicturePlace {
    // Window units per output pixel: a window 1280 units wide on a 2560-pixel output gives 0.5.
    double unitX = 1, unitY = 1;
    // Scale is output pixels per picture pixel; the offset is the picture's top-left corner in
    // output pixels.
    double scaleX = 1, scaleY = 1;
    int offX = 0, offY = 0;
};

cPicturePlace PicturePlace() {
    cPicturePlace p;
    if (!g_Win.win) return p;
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(g_Win.win, &ww, &wh);
    // When a size cannot be had, the placement stays one to one with no offset.
    if (SDL_GetRendererOutputSize(g_Win.ren, &ow, &oh) != 0 || ow < 1 || oh < 1 || ww < 1 || wh < 1) return p;
    p.unitX = double(ww) / ow, p.unitY = double(wh) / oh;
    if (g_Win.bFull) {
        SDL_Rect vp;
        float sx = 1, sy = 1;
        SDL_RenderGetViewport(g_Win.ren, &vp);
        SDL_RenderGetScale(g_Win.ren, &sx, &sy);
        p.scaleX = sx, p.scaleY = sy;
        // The viewport corner is in logical units, so the scale turns it into output pixels.
        p.offX = int(vp.x * sx), p.offY = int(vp.y * sy);
    } else {
        int z = 1;
        FitPlace(ow, oh, g_Win.w, g_Win.h, z, p.offX, p.offY);
        p.scaleX = p.scaleY = z;
    }
    return p;
}

int FloorDiv(double a, double b) {
    double q = a / b;
    int i = int(q);
    // Rounds toward minus infinity: -0.5 truncates to 0, which is above -0.5, so -1 results and
    // points left of or above the picture map to negative pixels.
    return i > q ? i - 1 : i;
}

}  // namespace

void WindowToPicture(int wx, int wy, int& px, int& py) {
    if (g_Win.bFull) {
        // SDL gives mouse events in the logical (picture) size already.
        px = wx, py = wy;
        return;
    }
    cPicturePlace p = PicturePlace();
    // Example with unit 1, offset 20 and scale 3: window x 85 gives 65 / 3 = 21.67, picture pixel
    // 21.
    px = FloorDiv(wx / p.unitX - p.offX, p.scaleX);
    py = FloorDiv(wy / p.unitY - p.offY, p.scaleY);
}

void InjectKey(const std::string& sdlKeyName, bool bDown, bool bShift) {
    SDL_Event ev{};
    ev.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = g_Win.win ? SDL_GetWindowID(g_Win.win) : 0;
    ev.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    // A name SDL does not know gives its unknown key, which has no name, so the pump leaves it out
    // of ui and keys.
    ev.key.keysym.sym = SDL_GetKeyFromName(sdlKeyName.c_str());
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(ev.key.keysym.sym);
    // Only left shift can be set; no other modifier is ever sent.
    ev.key.keysym.mod = bShift ? KMOD_LSHIFT : KMOD_NONE;
    SDL_PushEvent(&ev);
}

namespace {

// SDL's text events hold 31 bytes: longer texts go in pieces cut between characters.
void InjectTextEvents(const std::string& utf8, bool bEditing) {
    size_t i = 0;
    do {
        size_t n = 0;
        while (i + n < utf8.size()) {
            size_t len = 1;
            while (i + n + len < utf8.size() && (uint8_t(utf8[i + n + len]) & 0xC0) == 0x80) ++len;
            // At most 30 bytes go in a piece so the terminator still fits: 40 ASCII bytes go as 30
            // and 10.
            if (n + len > 30) break;
            n += len;
        }
        SDL_Event ev{};
        ev.type = bEditing ? SDL_TEXTEDITING : SDL_TEXTINPUT;
        char* dst = bEditing ? ev.edit.text : ev.text.text;
        utf8.copy(dst, n, i);
        dst[n] = 0;
        if (bEditing) ev.edit.start = 0, ev.edit.length = 0;
        SDL_PushEvent(&ev);
        i += n;
    } while (i < utf8.size() && !bEditing);
}

}  // namespace

void InjectText(const std::string& utf8) { InjectTextEvents(utf8, false); }
void InjectComposition(const std::string& utf8) { InjectTextEvents(utf8, true); }

namespace {

// The middle of a picture pixel, in window units.
void PictureToWindow(int px, int py, int& wx, int& wy) {
    cPicturePlace p = PicturePlace();
    // Aiming at the pixel's middle keeps the rounding to whole window units from slipping into a
    // neighbouring pixel.
    wx = int(((px + 0.5) * p.scaleX + p.offX) * p.unitX);
    wy = int(((py + 0.5) * p.scaleY + p.offY) * p.unitY);
}

}  // namespace

void WindowTextInputRect(int px, int py, int w, int h) {
    if (!g_Win.win) return;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PictureToWindow(px, py, x0, y0);
    PictureToWindow(px + w, py + h, x1, y1);
    // The rectangle runs from the first pixel's middle to the middle of the pixel past the far
    // corner, so it spans w by h pixels in window units.
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextInputRect(&r);
}

void WindowWarpMouse(int px, int py) {
    if (!g_Win.win) return;
    int wx = 0, wy = 0;
    PictureToWindow(px, py, wx, wy);
    SDL_WarpMouseInWindow(g_Win.win, wx, wy);
}

void InjectWindowClose() {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.windowID = g_Win.win ? SDL_GetWindowID(g_Win.win) : 0;
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&ev);
}

void InjectQuit() {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    SDL_PushEvent(&ev);
}

void InjectMouse(int px, int py, bool bDown, bool bRight, int nClicks) {
    SDL_Event ev{};
    ev.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = g_Win.win ? SDL_GetWindowID(g_Win.win) : 0;
    ev.button.button = bRight ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    ev.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = uint8_t(nClicks);
    // Real button events carry window units, so the picture position is converted and the pump
    // maps it back.
    PictureToWindow(px, py, ev.button.x, ev.button.y);
    SDL_PushEvent(&ev);
}

bool WindowReadPixels(std::vector<uint32_t>& out, int& w, int& h) {
    w = h = 0;
    // Reads the renderer's output at output size, which differs from the picture size when zoomed
    // or in full screen.
    if (!g_Win.ren || SDL_GetRendererOutputSize(g_Win.ren, &w, &h) != 0 || w < 1 || h < 1) return false;
    out.assign(size_t(w) * size_t(h), 0);
    return SDL_RenderReadPixels(g_Win.ren, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) == 0;
}

void ReleaseThreadData() { SDL_TLSCleanup(); }

bool IsDummyVideo() {
    const char* d = SDL_GetCurrentVideoDriver();
    // Before video starts SDL names no driver, so the environment variable decides; the name is
    // compared without case.
    if (!d) d = SDL_getenv("SDL_VIDEODRIVER");
    return d && SDL_strcasecmp(d, "dummy") == 0;
}

void WindowSetFullScreen(bool bFull) {
    if (!g_Win.win || bFull == g_Win.bFull) return;
    SDL_SetWindowFullscreen(g_Win.win, bFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    g_Win.bFull = bFull;
    // The change of mode switches how the picture is scaled between logical size and whole-factor
    // placement.
    ApplyScaling();
}

void WindowSetZoom(int nZoom) {
    // Only a window is resized, never full screen; the next ShowFrame places the picture at the
    // new size.
    if (!g_Win.win || g_Win.bFull || nZoom < 1) return;
    SDL_SetWindowSize(g_Win.win, g_Win.w * nZoom, g_Win.h * nZoom);
}

void WindowSetClientSize(int w, int h) {
    if (!g_Win.win || g_Win.bFull || w < 1 || h < 1) return;
    SDL_SetWindowSize(g_Win.win, w, h);
}

void WindowMaximize() {
    if (g_Win.win && !g_Win.bFull) SDL_MaximizeWindow(g_Win.win);
}

bool WindowIsMinimized() { return g_Win.win && (SDL_GetWindowFlags(g_Win.win) & SDL_WINDOW_MINIMIZED); }

bool WindowIsMaximized() { return g_Win.win && !g_Win.bFull && (SDL_GetWindowFlags(g_Win.win) & SDL_WINDOW_MAXIMIZED); }

void WindowSetResizable(bool bResizable) {
    if (g_Win.win) SDL_SetWindowResizable(g_Win.win, bResizable ? SDL_TRUE : SDL_FALSE);
}

void WindowRestore() {
    if (WindowIsMaximized()) SDL_RestoreWindow(g_Win.win);
}

void WindowCenter() {
    int x = 0, y = 0, w = 0, h = 0, ww = 0, wh = 0;
    if (!WindowClientRect(x, y, w, h)) return;
    DesktopWorkArea(ww, wh);
    // Centers within the work area counted from 0,0, using the window's current size.
    WindowSetPosition((ww - w) / 2, (wh - h) / 2);
}

void FitPlace(int clientW, int clientH, int w, int h, int& z, int& x, int& y) {
    // Example: a 1000x800 client with a 320x240 picture gives factor 3 and corner (1000 - 960) / 2
    // = 20, (800 - 720) / 2 = 40.
    z = ZoomMaxFor(clientW, clientH, w, h);
    // A client smaller than the picture still gets factor 1, with a negative corner so the picture
    // stays centered.
    if (z < 1) z = 1;
    x = (clientW - w * z) / 2;
    y = (clientH - h * z) / 2;
}

int DisplayRefreshRate() {
    if (!InitVideo()) return 0;
    SDL_DisplayMode mode;
    int idx = g_Win.win ? SDL_GetWindowDisplayIndex(g_Win.win) : 0;
    // The window's display is asked when there is a window; a failed index of -1 falls back to
    // display 0.
    if (SDL_GetCurrentDisplayMode(idx < 0 ? 0 : idx, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void WaitVerticalBlank() {
    int hz = DisplayRefreshRate();
    if (hz <= 0) hz = 60;
    using clk = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1000000000LL / hz);
    const auto since = clk::now().time_since_epoch();
    // Sleeps until the next whole multiple of one refresh period on the steady clock: at 60 Hz the
    // period is 16666666 ns, so 6666666 ns past a multiple sleeps 10 ms.
    std::this_thread::sleep_for(period - since % period);
}

namespace {
int g_nCursorCount = 0;
}

int CursorShow(bool bShow) {
    g_nCursorCount += bShow ? 1 : -1;
    // The count starts at 0 and the cursor shows while it is 0 or more, so one hide then one show
    // brings it back; without video only the count changes.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(g_nCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_nCursorCount;
}

bool WindowClientRect(int& x, int& y, int& w, int& h) {
    // Without a window the picture size and position 0,0 come back with false.
    w = g_Win.w, h = g_Win.h;
    x = y = 0;
    if (!g_Win.win) return false;
    SDL_GetWindowPosition(g_Win.win, &x, &y);
    SDL_GetWindowSize(g_Win.win, &w, &h);
    return true;
}

namespace {
int g_nWorkW = 0, g_nWorkH = 0;
}

// A positive width and height replace the desktop's measures in DesktopWorkArea and DesktopSize; a
// zero clears the override.
void DesktopWorkAreaOverride(int w, int h) { g_nWorkW = w, g_nWorkH = h; }

void DesktopWorkArea(int& w, int& h) {
    if (g_nWorkW > 0 && g_nWorkH > 0) {
        w = g_nWorkW, h = g_nWorkH;
        return;
    }
    // 640x480 stands when the display cannot be asked.
    w = 640, h = 480;
    if (!InitVideo()) return;
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0) w = r.w, h = r.h;
}

void DesktopSize(int& w, int& h) {
    DesktopWorkArea(w, h);
    // With an override set, both functions give the override.
    if (g_nWorkW > 0 && g_nWorkH > 0) return;
    SDL_Rect r;
    if (InitVideo() && SDL_GetDisplayBounds(0, &r) == 0 && r.w > 0 && r.h > 0) w = r.w, h = r.h;
}

void WindowSetPosition(int x, int y) {
    if (g_Win.win && !g_Win.bFull) SDL_SetWindowPosition(g_Win.win, x, y);
}

int ZoomMaxFor(int workW, int workH, int w, int h) {
    if (w <= 0 || h <= 0) return 0;
    // The largest whole factor that fits both ways: a 1920x1040 area with 320x240 gives 6 and 4,
    // so 4; a picture larger than the area gives 0.
    int zx = workW / w, zy = workH / h;
    return zx < zy ? zx : zy;
}

void ZoomPlace(int left, int top, int clientW, int z, int w, int h, int workW, int workH, int& x, int& y) {
    // Keeps the window's horizontal middle and top edge, then pushes it into the work area: left
    // 100, width 640 and zoom 3 on 320 wide give x -60, clamped to 0; the right-edge clamp runs
    // last, so it wins when the window is wider than the area.
    x = left + clientW / 2 - w * z / 2;
    y = top;
    if (x < 0) x = 0;
    if (x + w * z >= workW) x = workW - w * z;
    if (y < 0) y = 0;
    if (y + h * z >= workH) y = workH - h * z;
}

int WindowMaxZoom() {
    int ww = 0, wh = 0;
    DesktopWorkArea(ww, wh);
    return ZoomMaxFor(ww, wh, g_Win.w, g_Win.h);
}

int WindowGetZoom() {
    int x = 0, y = 0, w = 0, h = 0;
    if (!WindowClientRect(x, y, w, h)) return 1;
    // A window smaller than the picture gives 0.
    return ZoomMaxFor(w, h, g_Win.w, g_Win.h);
}

void WindowZoom(int z) {
    if (!g_Win.win || g_Win.bFull || z < 1) return;
    int left = 0, top = 0, cw = 0, ch = 0, ww = 0, wh = 0, x = 0, y = 0;
    // The new corner is worked out from the window as it is before the resize.
    WindowClientRect(left, top, cw, ch);
    DesktopWorkArea(ww, wh);
    ZoomPlace(left, top, cw, z, g_Win.w, g_Win.h, ww, wh, x, y);
    WindowSetZoom(z);
    SDL_SetWindowPosition(g_Win.win, x, y);
}

}  // namespace platform

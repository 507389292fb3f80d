// What the core needs of the layers above it: the main window (the fatal-error path posts
// WM_CLOSE to it) and the state of the graphics wrapper. The application shell and the media
// layer install their implementations at start-up; the defaults stand for "no window, no
// graphics"; tests install recording fakes.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

// Window messages used across layers.
enum : unsigned {
    WM_DESTROY = 0x0002,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_USER = 0x0400,
};

// The fatal-error flag: set once, polled everywhere.
extern std::atomic<int32_t> g_bAbort;

class cShellServices {
public:
    virtual ~cShellServices() = default;
    // PostMessage to the main window; does nothing while there is none.
    virtual void PostMainWindow(unsigned msg, intptr_t wParam, intptr_t lParam);
    // Renderer state (Part of the media layer).
    virtual bool IsGraphicsStarted() { return false; }
    virtual bool IsFullScreen() { return false; }
    virtual bool IsDirect3D() { return false; }
    virtual int DisplayBpp() { return 32; }
    virtual bool IsVSync() { return false; }
    // The box of the graphics wrapper in full screen: the button pressed, 0 when the display
    // could not be switched (MesBox then writes the error-log line).
    virtual int DDMesBox(const std::string& text, const std::string& caption, unsigned type);
    // Text drawing on the back buffer for the frame timer's report.
    virtual void DDPrintfBackBuffer(int x, int y, int cw, int ch, int font, const std::string& text);
};

cShellServices& Shell();
// Installs the services (nullptr restores the defaults); returns the previous ones.
cShellServices* SetShell(cShellServices* p);

// The fatal-error path: g_bAbort = 1, then WM_CLOSE to the main window. why (CP932) names the
// fault for the programs that print it; a path that showed a box may leave it to the box.
void TakeFatalPath(const std::string& why = std::string());
// The reason of the fatal path: the first one named since g_bAbort was raised; empty when the
// flag is down or no path named one.
std::string FatalReason();

// State of the application shell that lower layers read (set by the shell; tests set it).
extern int32_t g_bFromEditor;   // started by the editor for a test play; never changes after
extern std::atomic<int32_t> g_bTestPlay;  // a test play is in progress
extern int32_t g_bEnglish;      // the "English" key of System.ini
struct cAppState {
    std::atomic<int32_t> m_nGameMode{0};    // cSceneManager::m_nGameMode: 0 story, 1 challenge, 2 free, 3 replay
    std::atomic<int32_t> m_nTitleChoice{0}; // cSceneManager::m_nTitleChoice: 4 = replay entry
    std::atomic<int32_t> m_nCursorX{0}, m_nCursorY{0};  // cMenuCursor slot of the world-map cursor
};
extern cAppState g_AppState;

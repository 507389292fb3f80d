/*
 * Keeps the shell services behind an atomic pointer that falls back to a do-nothing default.
 * Records the fatal flag and its reason under a mutex, then asks the main window to close. Also
 * defines the shell-state globals.
 */
#include "core/services.h"

#include <mutex>

std::atomic<int32_t> g_bAbort{0};

namespace {
cShellServices g_DefaultShell;
std::atomic<cShellServices*> g_pShell{&g_DefaultShell};
}  // namespace

void cShellServices::PostMainWindow(unsigned, intptr_t, intptr_t) {}
int cShellServices::DDMesBox(const std::string&, const std::string&, unsigned) { return 0; }
void cShellServices::DDPrintfBackBuffer(int, int, int, int, int, const std::string&) {}

cShellServices& Shell() { return *g_pShell.load(); }

// A null argument restores the default, so Shell() always has an object to return.
cShellServices* SetShell(cShellServices* p) { return g_pShell.exchange(p ? p : &g_DefaultShell); }

namespace {
std::mutex s_FatalLock;
std::string s_strFatalReason;  // guarded by s_FatalLock
}  // namespace

void TakeFatalPath(const std::string& why) {
    {
        std::lock_guard<std::mutex> lk(s_FatalLock);
        // A flag raised anew drops the reason of an earlier abort.
        if (g_bAbort.exchange(1) == 0 || s_strFatalReason.empty()) s_strFatalReason = why;
    }
    // Posted after the lock is released.
    Shell().PostMainWindow(WM_CLOSE, 0, 0);
}

std::string FatalReason() {
    std::lock_guard<std::mutex> lk(s_FatalLock);
    // A reason left behind by a lowered flag is not returned.
    return g_bAbort ? s_strFatalReason : std::string();
}

int32_t g_bFromEditor = 0;
std::atomic<int32_t> g_bTestPlay{0};
int32_t g_bEnglish = 0;
cAppState g_AppState;

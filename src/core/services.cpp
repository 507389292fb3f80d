#include "core/services.h"

std::atomic<int32_t> g_bAbort{0};

namespace {
cShellServices g_DefaultShell;
std::atomic<cShellServices*> g_pShell{&g_DefaultShell};
}  // namespace

void cShellServices::PostMainWindow(unsigned, intptr_t, intptr_t) {}
int cShellServices::DDMesBox(const std::string&, const std::string&, unsigned) { return 0; }
void cShellServices::DDPrintfBackBuffer(int, int, int, int, int, const std::string&) {}

cShellServices& Shell() { return *g_pShell.load(); }

cShellServices* SetShell(cShellServices* p) { return g_pShell.exchange(p ? p : &g_DefaultShell); }

void TakeFatalPath() {
    g_bAbort = 1;
    Shell().PostMainWindow(WM_CLOSE, 0, 0);
}

int32_t g_bFromEditor = 0;
std::atomic<int32_t> g_bTestPlay{0};
int32_t g_bEnglish = 0;
cAppState g_AppState;

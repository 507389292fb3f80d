#include "core/envreport.h"

#include <cstdio>

#include "core/log.h"
#include "core/services.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "platform/sysinfo.h"

namespace {

// Version that the version tests see. They ask whether the system is at least Vista-era
// Windows (6.0), to choose behaviours that every current system has; Linux answers as a
// current system, whatever its kernel numbers.
constexpr int32_t REPORTED_MAJOR = 10, REPORTED_MINOR = 0;
constexpr int32_t REPORTED_PLATFORM = 2;  // the NT line, whose numbering the version follows

constexpr double MB = 1048576.0;

}  // namespace

void GetOSName(std::string* pText, int32_t* pMajor, int32_t* pMinor) {
    if (pText) {
        platform::OsInfo os = platform::GetOsInfo();
        std::string kernel = os.kernel.empty() ? std::string() : "Linux " + os.kernel;
        // No build number on Linux: 0.
        *pText = FormatS("%s %s PID %d Build %d", os.name.c_str(), kernel.c_str(), REPORTED_PLATFORM, 0);
    }
    if (pMajor) *pMajor = REPORTED_MAJOR;
    if (pMinor) *pMinor = REPORTED_MINOR;
}

bool IsOSVersionAtLeast(int32_t major, int32_t minor) {
    int32_t m = 0, n = 0;
    GetOSName(nullptr, &m, &n);
    return m > major || (m == major && n >= minor);
}

double GetCpuClock() {
    // The time-stamp counter against the clock over 10 ms, not a whole second: current
    // processors run the counter at a constant rate, so a short window is as exact to a MHz
    // (a microsecond of timing error is 0.01 %) and keeps start-up quick. A sleep in place of a
    // busy wait, for the same reason.
    platform::IClock& clock = platform::Clock();
    uint64_t t0 = clock.Micros();
    uint64_t c0 = platform::ReadTimeStampCounter();
    clock.SleepMs(10);
    uint64_t c1 = platform::ReadTimeStampCounter();
    uint64_t t1 = clock.Micros();
    if (t1 <= t0 || c1 <= c0) return 0;
    return double(c1 - c0) / (double(t1 - t0) / 1e6);
}

void GetCpuInfo(cCpuInfo& info) {
    info = cCpuInfo();
    platform::CpuIdInfo id = platform::GetCpuIdInfo();
    info.brand = id.brand;
    info.vendor = id.vendor;
    info.bMMX = id.bMMX;
    info.bSSE = id.bSSE;
    info.bSSE2 = id.bSSE2;
    info.b3DNow = id.b3DNow;
    info.b3DNowExt = id.b3DNowExt;
    info.dClock = GetCpuClock();
}

int32_t GetDiskFree(const char* root) {
    int64_t n = platform::DiskFree(root ? root : "");
    if (n < 0) return 0;
    return n > 2147483647 ? 2147483647 : int32_t(n);
}

void GetVidMem(int32_t* pFree, int32_t* pTotal) {
    // No video memory figures on Linux.
    if (pFree) *pFree = 0;
    if (pTotal) *pTotal = 0;
}

// The display driver interface needed for Direct3D 9: present on every system at least as new
// as Vista, which is what the version tests see.
int32_t GetDDIVersion() { return IsOSVersionAtLeast(6, 0) ? 9 : 99999; }

int ReportSystem() {
    std::string os;
    GetOSName(&os, nullptr, nullptr);
    cCpuInfo cpu;
    GetCpuInfo(cpu);
    platform::MemInfo mem = platform::GetMemInfo();
    platform::DisplayInfo disp = platform::GetDisplayInfo();
    // Width, height and character set of the system font have no source: 0.
    std::string font = platform::GetSystemFontName();

    if (!ReportLogF("OS : %s", os.c_str())) return 0;
    ReportLogF("CPU : %s %s %d", cpu.vendor.c_str(), cpu.brand.c_str(), int(cpu.dClock * 1e-6));
    ReportLogF("Mem Total : %.3fMB", double(mem.totalPhys) / MB);
    ReportLogF("Mem Free : %3.fMB", double(mem.availPhys) / MB);
    ReportLogF("Vir Total : %.3fMB", double(mem.totalVirt) / MB);
    ReportLogF("Vir Free : %3.fMB", double(mem.availVirt) / MB);
    ReportLogF("HD Free : %3.fMB", double(GetDiskFree(nullptr)) / MB);
    ReportLogF("Display : (%d,%d)", disp.w, disp.h);
    ReportLogF("System Font : %s (%d,%d) %u", font.c_str(), 0, 0, 0u);
    return 1;
}

int ReportDisplay(int bTable) {
    cShellServices& shell = Shell();
    if (!ReportLog(shell.IsFullScreen() ? "Mode : Fullscreen" : "Mode : Window")) return 0;
    ReportLogF("Bpp : %d", shell.DisplayBpp());
    if (shell.IsGraphicsStarted() && !shell.IsDirect3D()) {
        // The DirectDraw renderer: no video memory figures on Linux; the refresh rate when
        // the display tells it.
        platform::DisplayInfo disp = platform::GetDisplayInfo();
        if (disp.bValid && disp.refresh > 0) ReportLogF("RR : %u", unsigned(disp.refresh));
    }
    if (shell.IsGraphicsStarted() && shell.IsDirect3D()) ReportD3DCaps(bTable);
    return 1;
}

int ReportD3DCaps(int) { return 0; }

/*
 * Gathers machine facts for the start-up report; each function reads its source afresh and they
 * share no state: os-release files and uname, the CPUID instruction on x86 targets, /proc/meminfo,
 * SDL's desktop mode, and fontconfig. Texts taken from the system are turned from UTF-8 into CP932
 * before they are returned. Whatever a source cannot give stays at the struct's default, an empty
 * text, zero or false.
 */
#include "platform/sysinfo.h"

#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAYER_HAS_CPUID 1
#endif

#include "platform/encoding.h"

namespace platform {

namespace {

// The value of KEY=value in os-release, quotes removed; "" when absent.
std::string OsReleaseValue(const std::string& text, const char* key) {
    std::istringstream in(text);
    std::string line, prefix = std::string(key) + "=";
    while (std::getline(in, line)) {
        // Comparing the prefix with its '=' keeps NAME from matching a PRETTY_NAME line; only the
        // first matching line counts.
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::string v = line.substr(prefix.size());
        // Quotes go only when both ends carry the same mark: PRETTY_NAME="A B" gives A B, and
        // anything escaped inside is kept as written.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return "";
}

std::string ReadWholeFile(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields an empty text, which the callers take as absent.
    s << f.rdbuf();
    return s.str();
}

std::string Trim(std::string s) {
    // Only the space character is cut from the ends; tabs and line ends stay.
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

OsInfo GetOsInfo() {
    OsInfo info;
    struct utsname u;
    bool bUname = ::uname(&u) == 0;
    std::string release = ReadWholeFile("/etc/os-release");
    // The second location is read when the first is missing or empty.
    if (release.empty()) release = ReadWholeFile("/usr/lib/os-release");
    std::string name = OsReleaseValue(release, "PRETTY_NAME");
    if (name.empty()) name = OsReleaseValue(release, "NAME");
    // Names are tried in order: PRETTY_NAME, then NAME, then uname's sysname.
    if (name.empty() && bUname) name = u.sysname;
    info.name = Utf8ToCp932(name);
    if (bUname) {
        info.kernel = Utf8ToCp932(u.release);
        // A release of 6.1.0-13-amd64 gives 6 and 1; text that does not start with digits leaves
        // both at 0.
        std::sscanf(u.release, "%d.%d", &info.nMajor, &info.nMinor);
    }
    return info;
}

CpuIdInfo GetCpuIdInfo() {
    CpuIdInfo info;
#ifdef PLAYER_HAS_CPUID
    unsigned a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid_max tests the identification flag (bit 21 of the flags) where that matters.
    unsigned nMax = __get_cpuid_max(0, nullptr);
    // A highest leaf of zero is taken as no CPUID, and every flag stays false.
    if (nMax == 0) return info;
    info.bHasCpuid = true;
    __cpuid(0, a, b, c, d);
    char vendor[13] = {};
    // The vendor text is the 12 bytes of EBX, EDX and ECX in that order; the 13th byte stays zero
    // and ends the string.
    std::memcpy(vendor, &b, 4);
    std::memcpy(vendor + 4, &d, 4);
    std::memcpy(vendor + 8, &c, 4);
    info.vendor = vendor;
    __cpuid(1, a, b, c, d);
    // Leaf 1 EDX bits 23, 25 and 26 are the MMX, SSE and SSE2 flags.
    info.bMMX = (d >> 23) & 1;
    info.bSSE = (d >> 25) & 1;
    info.bSSE2 = (d >> 26) & 1;
    unsigned nExt = __get_cpuid_max(0x80000000u, nullptr);
    if (nExt >= 0x80000001u) {
        __cpuid(0x80000001u, a, b, c, d);
        // Extended leaf 0x80000001 EDX bits 31 and 30 are 3DNow! and its extensions; they are read
        // only when that leaf exists.
        info.b3DNow = (d >> 31) & 1;
        info.b3DNowExt = (d >> 30) & 1;
    }
    if (nExt >= 0x80000004u) {
        unsigned regs[12];
        for (unsigned i = 0; i < 3; ++i)
            __cpuid(0x80000002u + i, regs[i * 4], regs[i * 4 + 1], regs[i * 4 + 2], regs[i * 4 + 3]);
        char brand[49] = {};
        std::memcpy(brand, regs, 48);
        info.brand = Trim(brand);
    }
#endif
    return info;
}

uint64_t ReadTimeStampCounter() {
#ifdef PLAYER_HAS_CPUID
    return __rdtsc();
#else
    return 0;
#endif
}

MemInfo GetMemInfo() {
    MemInfo info;
    std::ifstream f("/proc/meminfo");
    std::string key;
    uint64_t kb = 0, total = 0, avail = 0, free = 0, swapTotal = 0, swapFree = 0;
    bool bAvail = false;
    // Each line is a key, a number and a unit: the key and number are read, then the rest of the
    // line is skipped; reading stops at the first line that does not parse that way.
    while (f >> key >> kb) {
        if (key == "MemTotal:") total = kb;
        else if (key == "MemAvailable:") avail = kb, bAvail = true;
        else if (key == "MemFree:") free = kb;
        else if (key == "SwapTotal:") swapTotal = kb;
        else if (key == "SwapFree:") swapFree = kb;
        f.ignore(256, '\n');
    }
    if (!bAvail) avail = free;  // kernels before 3.14
    // The file gives KiB: a MemTotal of 16384000 becomes 16777216000 bytes.
    info.totalPhys = total * 1024;
    info.availPhys = avail * 1024;
    info.totalVirt = (total + swapTotal) * 1024;
    info.availVirt = (avail + swapFree) * 1024;
    return info;
}

DisplayInfo GetDisplayInfo() {
    DisplayInfo info;
    bool bStarted = false;
    // Video is started only when it was not running, and then stopped again, so SDL is left as the
    // caller had it.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return info;
        bStarted = true;
    }
    // The dummy and offscreen drivers stand for "no display": their modes describe nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    bool bReal = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
    SDL_DisplayMode mode;
    if (bReal && SDL_GetNumVideoDisplays() > 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        info.bValid = true;
        info.w = mode.w;
        info.h = mode.h;
        info.bpp = int(SDL_BITSPERPIXEL(mode.format));
        info.refresh = mode.refresh_rate;
    }
    // Stops only what this call started; a running video subsystem is left alone.
    if (bStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return info;
}

std::string GetSystemFontName() {
    if (!FcInit()) return "";
    std::string name;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
    if (!pat) return "";
    // The user's configuration and the defaults fill in the pattern before matching; the first
    // family of the best match is the result.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcChar8* family = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family)
        name = Utf8ToCp932(reinterpret_cast<const char*>(family));
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pat);
    return name;
}

}  // namespace platform

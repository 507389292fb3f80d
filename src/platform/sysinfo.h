// Facts about the machine for the start-up report, from Linux sources. Texts are program text
// (CP932).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct OsInfo {
    std::string name;     // e.g. "Debian GNU/Linux 12 (bookworm)" (os-release), else uname sysname
    std::string kernel;   // uname release
    int nMajor = 0, nMinor = 0;  // kernel version numbers
};
OsInfo GetOsInfo();

struct CpuIdInfo {
    bool bHasCpuid = false;
    std::string vendor;  // leaf 0, EBX EDX ECX
    std::string brand;   // leaves 0x80000002-4, trimmed
    bool bMMX = false, bSSE = false, bSSE2 = false, b3DNow = false, b3DNowExt = false;
};
CpuIdInfo GetCpuIdInfo();
uint64_t ReadTimeStampCounter();  // 0 where there is none

struct MemInfo {  // bytes
    uint64_t totalPhys = 0, availPhys = 0, totalVirt = 0, availVirt = 0;
};
MemInfo GetMemInfo();  // /proc/meminfo; virtual = physical + swap

struct DisplayInfo {
    bool bValid = false;
    int w = 0, h = 0, bpp = 0, refresh = 0;
};
DisplayInfo GetDisplayInfo();  // desktop mode of display 0 via SDL; invalid without a display

std::string GetSystemFontName();  // fontconfig's match for "sans-serif"; "" when none

}  // namespace platform

// The start-up environment report in the report log: system, processor, memory, disk, display
// and system font, and after the graphics wrapper has started the display mode. The probes are
// offered as functions too. Facts that Linux has no source for are left out or neutral (0,
// 99999, empty text).
#pragma once
#include <cstdint>
#include <string>

struct cCpuInfo {
    std::string brand;   // leaves 0x80000002-4; empty when not available
    std::string vendor;  // leaf 0; empty without the identification instruction
    int32_t bMMX = 0, bSSE = 0, bSSE2 = 0, b3DNow = 0, b3DNowExt = 0;
    double dClock = 0;   // Hz
};

// Each appends its lines to the report log; 0 when the report log cannot be opened.
int ReportSystem();
int ReportDisplay(int bTable);
// The Direct3D capabilities: there is no Direct3D device on Linux, so nothing is written (0).
int ReportD3DCaps(int bTable);

// The system's name line, and the version that the version tests compare against (each
// output may be null).
void GetOSName(std::string* pText, int32_t* pMajor, int32_t* pMinor);
bool IsOSVersionAtLeast(int32_t major, int32_t minor);
void GetCpuInfo(cCpuInfo& info);
double GetCpuClock();                  // Hz, measured over 100 ms
int32_t GetDiskFree(const char* root);  // bytes free to the caller (null: the current folder), at most 2^31 - 1
void GetVidMem(int32_t* pFree, int32_t* pTotal);  // MB; 0 and 0: no source
int32_t GetDDIVersion();

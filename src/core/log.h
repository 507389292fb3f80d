// The run log "Report_Game.txt" (always on), the error log "EC_Game.txt" (off in normal runs)
// and the message boxes. A text of outside origin is passed as an argument, never as the format.
#pragma once
#include <string>
#include "core/format.h"

constexpr int LOG_BUF = 1024;  // formatted box and report-and-box texts hold at most 1023 bytes

extern char g_szReportLogPath[260];
extern char g_szECLogPath[260];
extern int32_t g_bECLogEnable;
extern uint8_t g_bECLogOpened;

void SetECLogPath(int32_t enable, const char* path);
int ECLog(const char* text);
int ECLogF(const char* fmt, ...) PLAYER_PRINTF(1, 2);
void ECLogFatal(const char* fmt, ...) PLAYER_PRINTF(1, 2);  // posts to the main window
// Runs f; a text it throws (std::string or const char*) is fatal through ECLogFatal.
template <class F>
void FatalOnThrow(F&& f) {
    try {
        f();
    } catch (const std::string& text) {
        ECLogFatal("%s", text.c_str());
    } catch (const char* text) {
        ECLogFatal("%s", text);
    }
}

int InitReportLog(const char* path);
int ReportLog(const char* text);
int ReportLogF(const char* fmt, ...) PLAYER_PRINTF(1, 2);
int ReportLogEC(const char* fmt, ...) PLAYER_PRINTF(1, 2);
int ReportLogBox(const char* fmt, ...) PLAYER_PRINTF(1, 2);
inline int ReportLog(const std::string& text) { return ReportLog(text.c_str()); }

int MesBox(const std::string& text, const std::string& caption, unsigned type);
int ErrorBox(const std::string& text);
int ErrorBoxF(const char* fmt, ...) PLAYER_PRINTF(1, 2);
int DebugErrorBoxF(const char* fmt, ...) PLAYER_PRINTF(1, 2);
// The error box of ErrorBoxF, then the fatal path with the box's text as its reason.
void FatalErrorBoxF(const char* fmt, ...) PLAYER_PRINTF(1, 2);
// The report-log line (and error-log line) of text and its error box, then the fatal path with
// text as its reason.
void FatalReportBox(const std::string& text);
void FatalOutOfMemory();

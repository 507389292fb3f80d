/*
 * Keeps the report log, the error log and message boxes. InitReportLog creates the report log
 * empty; every later report line reopens it and appends, so each line is on disk once its call
 * returns. The error log writes only while enabled, and its first line of the run truncates the
 * file. Formatted forms cut their text at FORMAT_BUF or LOG_BUF through FormatV. Fatal forms write
 * their text, show a box where they do, and then pass the same text to TakeFatalPath.
 */
#include "core/log.h"

#include <cstdio>
#include <cstring>

#include "core/services.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

char g_szReportLogPath[260] = "";
char g_szECLogPath[260] = "";
int32_t g_bECLogEnable = 0;
// Set after the first attempt even when that open fails, so only one line per run ever truncates.
uint8_t g_bECLogOpened = 0;

namespace {

// Copies a path into a 260-byte global; a longer one is refused (false, dst emptied) rather
// than cut, which would name another file.
bool CopyPath(char (&dst)[260], const char* src) {
    // The bound keeps strnlen from reading past 260 bytes of an unterminated source.
    size_t n = src ? strnlen(src, sizeof dst) : 0;
    if (n >= sizeof dst) {
        dst[0] = '\0';
        return false;
    }
    std::memcpy(dst, src ? src : "", n);
    dst[n] = '\0';
    return true;
}

// One line to the error log: the first of the run truncates, later ones append.
void WriteECLine(const char* text) {
    if (!g_bECLogEnable) return;
    FILE* fp = platform::OpenFile(g_szECLogPath, g_bECLogOpened ? "ab" : "wb");
    g_bECLogOpened = 1;
    if (!fp) return;
    std::fputs(text, fp);
    std::fputc('\n', fp);
    std::fclose(fp);
}

// One line appended to the report log, which must exist already.
int WriteReportLine(const char* text) {
    // "rb+" fails when the file does not exist, so report lines before InitReportLog return 0. It
    // does not append by itself, which is why the write seeks to the end first.
    FILE* fp = platform::OpenFile(g_szReportLogPath, "rb+");
    if (!fp) return 0;
    std::fseek(fp, 0, SEEK_END);
    std::fputs(text, fp);
    std::fputc('\n', fp);
    std::fclose(fp);
    return 1;
}

std::string VFormat(const char* fmt, va_list ap, int nBuf) { return FormatV(fmt, ap, nBuf); }

}  // namespace

void SetECLogPath(int32_t enable, const char* path) {
    g_bECLogEnable = enable;
    // The enable flag is stored even when the path is refused as too long.
    CopyPath(g_szECLogPath, path);
}

int ECLog(const char* text) {
    // Returns 1 whether or not the error log is enabled or written.
    WriteECLine(text ? text : "");
    return 1;
}

int ECLogF(const char* fmt, ...) {
    // Returns 0 without formatting while the error log is off.
    if (!g_bECLogEnable) return 0;
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, FORMAT_BUF);
    va_end(ap);
    WriteECLine(s.c_str());
    return 1;
}

void ECLogFatal(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, FORMAT_BUF);
    va_end(ap);
    if (g_bECLogEnable) WriteECLine(s.c_str());
    // The fatal path is taken even when the error log is off.
    TakeFatalPath(s);
}

int InitReportLog(const char* path) {
    // Null and overlong paths are refused before anything is created. "wb" creates or empties the
    // file, and only then is the path stored.
    if (!path || strnlen(path, sizeof g_szReportLogPath) >= sizeof g_szReportLogPath) return 0;
    FILE* fp = platform::OpenFile(path, "wb");
    if (!fp) return 0;
    std::fclose(fp);
    CopyPath(g_szReportLogPath, path);
    return 1;
}

int ReportLog(const char* text) { return WriteReportLine(text ? text : ""); }

int ReportLogF(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, FORMAT_BUF);
    va_end(ap);
    return WriteReportLine(s.c_str());
}

namespace {

// The report line, then the error-log line, then (bBox) the error box, all with one text.
int ReportEverywhere(const std::string& s, bool bBox) {
    // When the report line fails, the error-log line and the box are skipped and the result is 0.
    if (!WriteReportLine(s.c_str())) return 0;
    WriteECLine(s.c_str());
    if (bBox) ErrorBox(s);
    return 1;
}

}  // namespace

int ReportLogEC(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // LOG_BUF limits these texts to 1023 bytes, where ECLogF and ReportLogF allow 5119.
    std::string s = VFormat(fmt, ap, LOG_BUF);
    va_end(ap);
    return ReportEverywhere(s, false);
}

int ReportLogBox(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, LOG_BUF);
    va_end(ap);
    return ReportEverywhere(s, true);
}

int MesBox(const std::string& text, const std::string& caption, unsigned type) {
    // In full-screen graphics the box is drawn by the shell. A 0 from DDMesBox counts as failure:
    // it is logged, and 0 is returned with no system box shown.
    if (Shell().IsGraphicsStarted() && Shell().IsFullScreen()) {
        if (int pressed = Shell().DDMesBox(text, caption, type)) return pressed;
        // The texts are arguments to the format, so a '%' inside them is printed as it is.
        ECLogF("DDMesBox 失敗! %s, %s", text.c_str(), caption.c_str());
        return 0;
    }
    return platform::ShowMessageBox(text, caption, type);
}

int ErrorBox(const std::string& text) { return MesBox(text, "エラー", platform::MB_OK); }

int ErrorBoxF(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, LOG_BUF);
    va_end(ap);
    return ErrorBox(s);
}

int DebugErrorBoxF(const char* fmt, ...) {
    // Shows nothing and returns 0 unless the error log is enabled.
    if (!g_bECLogEnable) return 0;
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, LOG_BUF);
    va_end(ap);
    return ErrorBox(s);
}

void FatalErrorBoxF(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap, LOG_BUF);
    va_end(ap);
    ErrorBox(s);
    TakeFatalPath(s);
}

void FatalReportBox(const std::string& text) {
    // The box shows even when the report log cannot be written.
    WriteReportLine(text.c_str());
    WriteECLine(text.c_str());
    ErrorBox(text);
    TakeFatalPath(text);
}

// The text has no conversions, so passing it as the format prints it unchanged.
void FatalOutOfMemory() { FatalErrorBoxF("メモリが不足しています！"); }

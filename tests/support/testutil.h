// Helpers shared by the tests: a temporary folder made the current directory, file bytes,
// and a shell that records what the core posts to the main window.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/services.h"
#include "platform/msgbox.h"

namespace testutil {

// Makes a fresh temporary folder, changes into it, and changes back and removes it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return m_path; }

private:
    std::string m_path, m_old;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
// The bytes of a UTF-8 literal.
inline std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// Runs a shell command: its exit status (-1 when it did not exit normally) and standard output.
struct CommandResult {
    int status = -1;
    std::string out;
};
CommandResult RunCommand(const std::string& cmd);

// Time limits only guard against a hang. Each is given as what a plain build may take on a loaded
// machine, far above the work it guards, and scaled by one factor: the build's
// PLAYER_TEST_TIME_FACTOR (CMake; 1 in a plain build, more under the sanitizers, raised at will
// for a slow machine). The factor itself.
unsigned TimeFactor();
// nSeconds times the factor.
unsigned HangLimit(unsigned nSeconds);
// The shell prefix that ends the command after it once it runs past HangLimit(nSeconds): SIGTERM,
// then SIGKILL 10 s later. The command's status is then 124 (or 137).
std::string HangGuard(unsigned nSeconds);

// Polls until done() holds; false only after HangLimit(nSeconds). A test waits on the event this
// way, never a fixed time.
bool WaitFor(const std::function<bool()>& done, unsigned nSeconds = 120);

// The prefix that runs a command on a fresh virtual screen (Xvfb) of SCREEN (WxHxDEPTH). The
// server stays as it is when its last client leaves (-noreset): otherwise a program that opens the
// display, closes it and opens it again (SDL does at its start) can meet the server in its reset
// and find no display.
inline std::string XvfbRun(const std::string& screen = "1280x1024x24") {
    return "xvfb-run -a -s '-screen 0 " + screen + " -noreset'";
}
// Whether xvfb-run is installed: the runs in a window need it.
inline bool HaveXvfbRun() { return RunCommand("command -v xvfb-run >/dev/null 2>&1").status == 0; }

// An address-space limit means nothing under AddressSanitizer, which reserves terabytes of
// shadow memory: tests of memory use skip there.
// The sanitizer build links the runtime into every test program, while the tests' own code may be
// compiled without it: asked of the running program.
bool UnderAddressSanitizer();
inline const bool ADDRESS_LIMIT_WORKS = !UnderAddressSanitizer();
// Runs body in a child process whose address space is limited to nBytes: its result as the
// child's exit status; -1 when the child did not exit normally (killed, aborted, crashed).
int RunWithAddressLimit(uint64_t nBytes, int (*body)());
// The address-space limit of the shell commands that follow it ("ulimit -v").
std::string AddressLimitPrefix(uint64_t nBytes);

// Records posted messages and stands for a windowed display without graphics.
class RecordingShell : public cShellServices {
public:
    std::vector<unsigned> posted;
    void PostMainWindow(unsigned msg, intptr_t, intptr_t) override { posted.push_back(msg); }
};

// Installs a recording shell and scripted message boxes, resets g_bAbort; undoes it at the end.
class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    RecordingShell shell;
    platform::cScriptedBoxes boxes;
};

// A ShellFixture in a fresh temporary folder with the report log "Report_Game.txt" created
// there and the error log "EC_Game.txt" switched off; the log globals are reset at the end.
class LogFixture : public ShellFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    static std::vector<std::string> ReadLines(const std::string& path);  // split at '\n'
    std::vector<std::string> ReportLines() { return ReadLines("Report_Game.txt"); }
    std::vector<std::string> ECLines() { return ReadLines("EC_Game.txt"); }
    TempDir dir;
};

}  // namespace testutil

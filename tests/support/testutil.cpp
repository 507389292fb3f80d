/*
 * Implements the shared test helpers: a temporary folder that is the current directory while it
 * lives, whole-file reads and writes, shell commands with their output, hang limits scaled by the
 * build's time factor, and runs under an address-space limit in a forked child. ShellFixture
 * installs the recording shell and scripted boxes in SetUp and removes them in TearDown.
 * LogFixture sets up its log globals after the shell part and clears them before it.
 */
#include "support/testutil.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/log.h"

// Defined by the AddressSanitizer runtime when it is linked in.
extern "C" __attribute__((weak)) void __asan_init();

namespace testutil {

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so the template must be a writable array, not a
    // literal; when it fails the path is /tmp itself.
    char tmpl[] = "/tmp/player_test_XXXXXX";
    char* p = ::mkdtemp(tmpl);
    m_path = p ? p : "/tmp";
    // The old directory is saved before the change, so the destructor can return to it.
    m_old = std::filesystem::current_path().string();
    std::filesystem::current_path(m_path);
}

TempDir::~TempDir() {
    // The error_code overloads keep the destructor from throwing, and changing back first means
    // the folder is no longer the current directory when it is removed.
    std::error_code ec;
    std::filesystem::current_path(m_old, ec);
    std::filesystem::remove_all(m_path, ec);
}

// Reads the whole file; a file that cannot be opened gives an empty vector.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

namespace {

// The real monotonic time: a test may have a fake clock installed.
uint64_t RealMillis() {
    // Seconds and nanoseconds are folded into milliseconds: 3 s and 250,000,000 ns give 3250.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

}  // namespace

// PLAYER_TEST_TIME_FACTOR is a compile definition supplied by the build.
unsigned TimeFactor() { return PLAYER_TEST_TIME_FACTOR; }

unsigned HangLimit(unsigned nSeconds) { return nSeconds * TimeFactor(); }

// For 120 seconds at factor 1 the prefix is "timeout -k 10 120 ", and the trailing space lets the
// command follow directly.
std::string HangGuard(unsigned nSeconds) { return "timeout -k 10 " + std::to_string(HangLimit(nSeconds)) + " "; }

bool WaitFor(const std::function<bool()>& done, unsigned nSeconds) {
    // The deadline is counted in real milliseconds from the start, in 64 bits so a large factor
    // cannot overflow. done() is checked before each 1 ms sleep, so a condition that already holds
    // returns at once.
    const uint64_t t0 = RealMillis(), nDeadlineMs = uint64_t(HangLimit(nSeconds)) * 1000;
    while (!done()) {
        if (RealMillis() - t0 > nDeadlineMs) return false;
        usleep(1000);
    }
    return true;
}

// Output is read to the end of the stream before pclose, so the command has finished when its
// status is taken. A failed popen leaves status -1 and out empty.
CommandResult RunCommand(const std::string& cmd) {
    CommandResult r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = ::pclose(p);
    // A command ended by a signal gives -1, not 128 plus the signal.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// __asan_init is declared weak, so its address is null unless the runtime defines it.
bool UnderAddressSanitizer() { return __asan_init != nullptr; }

int RunWithAddressLimit(uint64_t nBytes, int (*body)()) {
    // Flushing before fork keeps buffered output from being written twice, once by each process.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        struct rlimit lim = {rlim_t(nBytes), rlim_t(nBytes)};
        // Exit status 125 marks a limit that could not be set.
        if (::setrlimit(RLIMIT_AS, &lim) != 0) ::_exit(125);
        int rc = body();
        // _exit skips atexit handlers and static destructors, so this flush is what writes out the
        // body's buffered output.
        std::fflush(nullptr);
        ::_exit(rc);
    }
    int st = 0;
    if (::waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// ulimit -v counts kibibytes: 67108864 bytes becomes "ulimit -v 65536; ".
std::string AddressLimitPrefix(uint64_t nBytes) { return "ulimit -v " + std::to_string(nBytes / 1024) + "; "; }

void ShellFixture::SetUp() {
    // g_bAbort is cleared on both sides, so a test that leaves it set cannot affect the next one.
    g_bAbort = 0;
    SetShell(&shell);
    platform::SetMessageBoxService(&boxes);
}

void ShellFixture::TearDown() {
    SetShell(nullptr);
    platform::SetMessageBoxService(nullptr);
    g_bAbort = 0;
}

void LogFixture::SetUp() {
    ShellFixture::SetUp();
    SetECLogPath(0, "EC_Game.txt");
    g_bECLogOpened = 0;
    // The relative name resolves inside the member TempDir. That member was constructed, and so
    // made the current directory, before SetUp runs.
    ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
}

void LogFixture::TearDown() {
    SetECLogPath(0, "");
    g_bECLogOpened = 0;
    g_szReportLogPath[0] = '\0';
    ShellFixture::TearDown();
}

// Splits at each '\n' and drops it. A last line without a newline is kept, and a trailing newline
// adds no empty line, so "a\nb\n" and "a\nb" both give {a, b}; a missing file gives no lines.
std::vector<std::string> LogFixture::ReadLines(const std::string& path) {
    std::string text = ReadText(path);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace testutil

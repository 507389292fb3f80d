/*
 * Tests the environment report: ReportSystem and ReportDisplay append lines to the report log
 * opened by InitReportLog, and the tests read that file back and match each line against a shape
 * pattern. The fixture forces a dummy video driver, opens the log before each test and clears any
 * installed shell services afterwards. Other tests call the query functions directly (OS version,
 * video memory, disk free, CPU info) and check the fixed or bounded values they give on this
 * platform. They also check that CPU clock measurement advances an injected fake clock instead of
 * waiting.
 */
#include "core/envreport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/services.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// Reads the whole report log back and splits it on newlines; getline drops each '\n', so a final
// newline adds no empty last entry.
std::vector<std::string> ReportLines() {
    std::istringstream in(testutil::ReadText("Report_Game.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A line's shape: '#' stands for one or more digits, '*' for any text, the rest for itself.
bool Shape(const char* s, const char* p) {
    // Recursive matcher: an exhausted pattern matches only an exhausted string.
    if (!*p) return !*s;
    if (*p == '*') {
        // '*' tries every split, from the empty match up to the whole rest of s, and gives up
        // after trying at the terminating NUL.
        for (const char* t = s;; ++t) {
            if (Shape(t, p + 1)) return true;
            if (!*t) return false;
        }
    }
    if (*p == '#') {
        // '#' needs at least one digit and tries the rest of the pattern after each digit it
        // takes, so "#.###" on "12.345" first fails after "1" ('2' is not '.') and then succeeds
        // after "12".
        if (*s < '0' || *s > '9') return false;
        while (*s >= '0' && *s <= '9') {
            ++s;
            if (Shape(s, p + 1)) return true;
        }
        return false;
    }
    // Any other pattern character matches only itself; at the end of s the NUL cannot equal a
    // non-NUL pattern character, so the recursion stops there.
    return *s == *p && Shape(s + 1, p + 1);
}

class EnvReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);  // no display, whatever the machine has
        // InitReportLog returns 1 on success, and every test of this fixture depends on the log
        // being open.
        ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
    }
    // Tests install a cShellServices object that lives on their stack, so the shell is reset to
    // null before that object is gone.
    void TearDown() override { SetShell(nullptr); }
    testutil::TempDir dir;
};

TEST_F(EnvReportTest, SystemReportLines) {
    ASSERT_EQ(ReportSystem(), 1);
    std::vector<std::string> lines = ReportLines();
    const char* shapes[] = {
        "OS : * Linux * PID 2 Build 0",
        "CPU : * #",
        "Mem Total : #.###MB",
        "Mem Free : *#MB",
        "Vir Total : #.###MB",
        "Vir Free : *#MB",
        "HD Free : *#MB",
        "Display : (0,0)",
        "System Font : * (0,0) 0",
    };
    // The count is checked first, so a missing or extra line fails here instead of shifting every
    // later shape comparison.
    ASSERT_EQ(lines.size(), std::size(shapes));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(Shape(lines[i].c_str(), shapes[i])) << lines[i];
#if defined(__x86_64__) || defined(__i386__)
    // A vendor and a measured clock of at least 100 MHz.
    EXPECT_FALSE(Shape(lines[1].c_str(), "CPU :  *"));
    // The clock is the last space-separated field of the CPU line, e.g. "CPU : ... 2400" gives the
    // substring after the last space, 2400.
    EXPECT_GE(std::stoi(lines[1].substr(lines[1].rfind(' ') + 1)), 100);
#endif
    // The 31-bit clamp: more than 2 GB free reads 2048 MB.
    if (platform::DiskFree(".") > 2147483647) {
        EXPECT_EQ(lines[6], "HD Free : 2048MB");
        // GetDiskFree reports the same clamped value the report line shows.
        EXPECT_EQ(GetDiskFree(nullptr), 2147483647);
    }
}

TEST_F(EnvReportTest, NothingWithoutTheReportLog) {
    ASSERT_EQ(InitReportLog("Report_Game.txt"), 1);
    // With the log file removed after it was opened, both report functions return 0 and, as
    // checked below, do not create the file again.
    ASSERT_TRUE(platform::RemoveFile("Report_Game.txt"));
    EXPECT_EQ(ReportSystem(), 0);
    EXPECT_EQ(ReportDisplay(1), 0);
    EXPECT_FALSE(platform::Exists("Report_Game.txt"));
}

TEST_F(EnvReportTest, DisplayReportFollowsTheRenderer) {
    // A stub shell that always reports graphics as started; the test changes its full-screen,
    // Direct3D and bit-depth answers between reports.
    struct cRenderer : cShellServices {
        bool bFull = false, bD3D = false;
        int nBpp = 32;
        bool IsGraphicsStarted() override { return true; }
        bool IsFullScreen() override { return bFull; }
        bool IsDirect3D() override { return bD3D; }
        int DisplayBpp() override { return nBpp; }
    } shell;
    // ReportDisplay reads the renderer state through the shell installed here.
    SetShell(&shell);
    shell.nBpp = 16;
    ASSERT_EQ(ReportDisplay(1), 1);
    shell.bFull = true;
    shell.bD3D = true;
    shell.nBpp = 32;
    // Each call writes two lines, mode then bpp, so the log below holds the first call's answers
    // followed by the second's.
    ASSERT_EQ(ReportDisplay(1), 1);
    // No video memory or refresh rate without a display; nothing from Direct3D.
    EXPECT_EQ(ReportLines(), (std::vector<std::string>{"Mode : Window", "Bpp : 16", "Mode : Fullscreen", "Bpp : 32"}));
}

TEST(EnvReport, ShapeMatcher) {
    // Each '#' takes at least one digit, so "###" needs three or more: "34" is too short, ".345"
    // gives the first '#' no digit, and "MB" gives '#' nothing at all.
    EXPECT_TRUE(Shape("Mem Total : 12.345MB", "Mem Total : #.###MB"));
    EXPECT_FALSE(Shape("Mem Total : 12.34MB", "Mem Total : #.###MB"));
    EXPECT_FALSE(Shape("Mem Total : .345MB", "Mem Total : #.###MB"));
    EXPECT_TRUE(Shape("Mem Free :  12MB", "Mem Free : *#MB"));
    EXPECT_FALSE(Shape("Mem Free : MB", "Mem Free : *#MB"));
}

TEST(EnvReport, VersionTestsSeeACurrentSystem) {
    // On this platform the OS is reported as 10.0, so every version up to 10.0 passes and 10.1 and
    // 11.0 do not.
    struct {
        int major, minor;
        bool expect;
    } cases[] = {{4, 0, true}, {5, 1, true}, {6, 0, true}, {6, 3, true}, {10, 0, true}, {10, 1, false}, {11, 0, false}};
    for (auto c : cases) EXPECT_EQ(IsOSVersionAtLeast(c.major, c.minor), c.expect) << c.major << "." << c.minor;
    // minor starts at -1 so the check shows GetOSName wrote it; a null name pointer is accepted.
    int32_t major = 0, minor = -1;
    GetOSName(nullptr, &major, &minor);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(GetDDIVersion(), 9);
    // Both start at -1 so the zero results show GetVidMem wrote them.
    int32_t nFree = -1, nTotal = -1;
    GetVidMem(&nFree, &nTotal);
    EXPECT_EQ(nFree, 0);
    EXPECT_EQ(nTotal, 0);
    EXPECT_EQ(ReportD3DCaps(1), 0);
}

TEST(EnvReport, DiskFreeOfAMissingFolderIsZero) {
    // A folder that does not exist gives 0 free bytes; a null folder is accepted and gives a
    // non-negative count.
    EXPECT_EQ(GetDiskFree("/no/such/folder/anywhere"), 0);
    EXPECT_GE(GetDiskFree(nullptr), 0);
}

TEST(EnvReport, CpuClockUnderTheFakeClockDoesNotWait) {
    platform::cFakeClock fake;
    // With the fake clock installed, GetCpuInfo's timing window advances it instead of sleeping;
    // it is reset to null right after so later code uses the real clock again.
    platform::SetClock(&fake);
    cCpuInfo info;
    GetCpuInfo(info);
    platform::SetClock(nullptr);
    EXPECT_EQ(fake.Millis(), 10u);  // the measuring window went by on the fake clock
    EXPECT_GE(info.dClock, 0.0);
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_FALSE(info.vendor.empty());
#endif
#if defined(__x86_64__)
    EXPECT_TRUE(info.bSSE2);  // every x86-64 processor has it
#endif
}

}  // namespace

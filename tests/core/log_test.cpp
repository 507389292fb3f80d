/*
 * Tests the logging module: the report log, the error log, message boxes and the fatal path that
 * raises g_bAbort, keeps a reason and posts WM_CLOSE. SetECLogPath turns the error log on and sets
 * its file. The report log acts as a gate: when it cannot be written, the calls that also log
 * errors or show a box do nothing more. Boxes go to the system box unless the shell reports full
 * screen with graphics started, in which case they go through DDMesBox.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/log.h"
#include "platform/fs.h"
#include "support/testutil.h"

using testutil::ReadText;
using testutil::WriteText;

namespace {

using Lines = std::vector<std::string>;

// The tests read the fixture's boxes (each box shown, plus queued answers) and shell (messages
// posted to the main window). Each test expects to start with the error log off and
// Report_Game.txt as the only file in the directory.
class LogTest : public testutil::LogFixture {};

TEST_F(LogTest, CaptionAndOutOfMemoryTextAreShiftJis) {
    // "エラー" and the start of "メモリが不足しています！" as CP932 bytes.
    FatalOutOfMemory();
    ASSERT_EQ(boxes.shown.size(), 1u);
    // Comparing raw bytes keeps the check independent of how this source file's literals are
    // encoded.
    EXPECT_EQ(boxes.shown[0].caption, "\x83\x47\x83\x89\x81\x5B");
    EXPECT_EQ(boxes.shown[0].text.substr(0, 4), "\x83\x81\x83\x82");
}

TEST_F(LogTest, InitReportLogTruncatesAndRemembersThePath) {
    WriteText("old.txt", "earlier run\n");
    // A successful InitReportLog returns 1 and empties the file from the earlier run before any
    // line is added.
    ASSERT_EQ(InitReportLog("old.txt"), 1);
    EXPECT_STREQ(g_szReportLogPath, "old.txt");
    EXPECT_EQ(ReadText("old.txt"), "");
    EXPECT_EQ(ReportLog("one"), 1);
    EXPECT_EQ(ReadText("old.txt"), "one\n");
}

TEST_F(LogTest, InitReportLogFailsWithoutChangingThePath) {
    EXPECT_EQ(InitReportLog("missing_folder/Report_Game.txt"), 0);
    // A failed open returns 0 and leaves the previous path in place.
    EXPECT_STREQ(g_szReportLogPath, "Report_Game.txt");
    // A path longer than the 260-byte buffer is refused, not cut to another name.
    std::string longPath(300, 'a');
    EXPECT_EQ(InitReportLog(longPath.c_str()), 0);
    EXPECT_STREQ(g_szReportLogPath, "Report_Game.txt");
    // 259 bytes is the longest name a 260-byte buffer can hold with its NUL, so this shows that no
    // file was made under a cut name.
    EXPECT_FALSE(platform::Exists(longPath.substr(0, 259)));
}

TEST_F(LogTest, ReportLinesAppendOnePerCall) {
    EXPECT_EQ(ReportLog("first"), 1);
    EXPECT_EQ(ReportLogF("App : ver %s", "997"), 1);
    EXPECT_EQ(ReportLines(), (Lines{"first", "App : ver 997"}));
    EXPECT_EQ(ReadText("Report_Game.txt"), "first\nApp : ver 997\n");
}

TEST_F(LogTest, ReportLogIsNeverRecreated) {
    ASSERT_TRUE(platform::RemoveFile("Report_Game.txt"));
    // Both calls return 0 and, as the next check shows, do not create the file again.
    EXPECT_EQ(ReportLog("lost"), 0);
    EXPECT_EQ(ReportLogF("%s", "lost"), 0);
    EXPECT_FALSE(platform::Exists("Report_Game.txt"));
}

TEST_F(LogTest, ErrorLogOffDoesNothing) {
    WriteText("EC_Game.txt", "kept\n");
    ECLog("x");
    ECLogF("%d", 1);
    // With the error log off, the debug box is not shown and 0 is returned.
    EXPECT_EQ(DebugErrorBoxF("box %d", 1), 0);
    EXPECT_EQ(ReadText("EC_Game.txt"), "kept\n");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g_bECLogOpened, 0);
    EXPECT_EQ(g_bAbort, 0);
}

TEST_F(LogTest, ErrorLogOffCreatesNoFile) {
    ECLog("x");
    ReportLogEC("y");
    EXPECT_FALSE(platform::Exists("EC_Game.txt"));
    // ReportLogEC still writes its report line when the error log is off.
    EXPECT_EQ(ReportLines(), Lines{"y"});
}

TEST_F(LogTest, ECLogFatalAlwaysTakesTheFatalPath) {
    ECLogFatal("caught %s", "boom");
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_EQ(FatalReason(), "caught boom");  // with the error log off too
    // Even with the error log off, the reason is kept and exactly one WM_CLOSE is posted.
    EXPECT_EQ(shell.posted, std::vector<unsigned>{WM_CLOSE});
    EXPECT_FALSE(platform::Exists("EC_Game.txt"));

    // Lowering the flag makes the next call a new fatal path; posted messages add up to two.
    g_bAbort = 0;
    SetECLogPath(1, "EC_Game.txt");
    ECLogFatal("caught %s", "boom");
    EXPECT_EQ(ECLines(), Lines{"caught boom"});
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_EQ(shell.posted.size(), 2u);
}

TEST_F(LogTest, FirstErrorLineTruncatesLaterOnesAppend) {
    WriteText("EC_Game.txt", "from an earlier run\n");
    SetECLogPath(1, "EC_Game.txt");
    // The first line written after SetECLogPath empties the earlier run's file; g_bECLogOpened
    // then makes later lines append.
    ECLog("one");
    EXPECT_EQ(g_bECLogOpened, 1);
    ECLogF("two %d", 2);
    EXPECT_EQ(ReadText("EC_Game.txt"), "one\ntwo 2\n");
}

TEST_F(LogTest, ErrorLogFlagIsSetEvenWhenTheFileCannotBeOpened) {
    SetECLogPath(1, "missing_folder/EC_Game.txt");
    ECLog("lost");
    // The flag records that an open was tried, not that it worked.
    EXPECT_EQ(g_bECLogOpened, 1);
}

TEST_F(LogTest, TooLongErrorLogPathLosesLinesInsteadOfWritingElsewhere) {
    std::string longPath(300, 'e');
    SetECLogPath(1, longPath.c_str());
    ECLog("x");
    std::vector<platform::DirEntry> entries;
    ASSERT_TRUE(platform::ListDirectory(".", entries));
    // A single entry shows that no file was made under a cut form of the long path.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Report_Game.txt");
}

TEST_F(LogTest, PercentSignsAreWrittenAndShownAsTheyStand) {
    SetECLogPath(1, "EC_Game.txt");
    // Used as a format, %s, %d and %n would read arguments that were never passed; each call must
    // write the text exactly as given.
    const char* text = "100% %s %d %n";
    EXPECT_EQ(ReportLog(text), 1);
    ECLog(text);
    EXPECT_EQ(ReportLogEC("%s", text), 1);
    EXPECT_EQ(ReportLogBox("%s", text), 1);
    // The report lines come from ReportLog, ReportLogEC and ReportLogBox; the error lines come
    // from ECLog, ReportLogEC and ReportLogBox.
    EXPECT_EQ(ReportLines(), (Lines{text, text, text}));
    EXPECT_EQ(ECLines(), (Lines{text, text, text}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, text);
}

TEST_F(LogTest, ReportLogBoxWritesBothLogsAndShowsAnErrorBox) {
    SetECLogPath(1, "EC_Game.txt");
    // Here the text is a real format, so %% gives a single %.
    EXPECT_EQ(ReportLogBox("file %s: %d%%", "a.dat", 5), 1);
    EXPECT_EQ(ReportLines(), Lines{"file a.dat: 5%"});
    EXPECT_EQ(ECLines(), Lines{"file a.dat: 5%"});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "file a.dat: 5%");
    EXPECT_EQ(boxes.shown[0].caption, "エラー");
    EXPECT_EQ(boxes.shown[0].type, platform::MB_OK);
}

TEST_F(LogTest, WithoutTheReportLogNothingElseHappens) {
    SetECLogPath(1, "EC_Game.txt");
    ASSERT_TRUE(platform::RemoveFile("Report_Game.txt"));
    // Both calls return 0 once the report log is gone, and neither the error log nor a box is
    // touched.
    EXPECT_EQ(ReportLogEC("x"), 0);
    EXPECT_EQ(ReportLogBox("x"), 0);
    EXPECT_FALSE(platform::Exists("EC_Game.txt"));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(LogTest, BoxAndReportTextsAreCutAt1023Bytes) {
    SetECLogPath(1, "EC_Game.txt");
    std::string big(2000, 'x');
    ReportLogEC("%s", big.c_str());
    ErrorBoxF("%s", big.c_str());
    // The 2000-byte text is cut to its first 1023 bytes in both logs and in the box.
    EXPECT_EQ(ReportLines(), Lines{big.substr(0, 1023)});
    EXPECT_EQ(ECLines(), Lines{big.substr(0, 1023)});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.size(), 1023u);
}

TEST_F(LogTest, DebugErrorBoxShowsWhenTheErrorLogIsOn) {
    SetECLogPath(1, "EC_Game.txt");
    // The answer is queued before the call, and DebugErrorBoxF returns it.
    boxes.answers.push_back(platform::IDOK);
    EXPECT_EQ(DebugErrorBoxF("n=%d", 3), platform::IDOK);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "n=3");
}

TEST_F(LogTest, WindowedMesBoxReturnsTheButtonPressed) {
    boxes.answers.push_back(platform::IDNO);
    EXPECT_EQ(MesBox("q?", "cap", platform::MB_YESNO), platform::IDNO);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].type, platform::MB_YESNO);
}

// A full-screen display with the graphics wrapper started.
class FullScreenShell : public testutil::RecordingShell {
public:
    // Setting this to false makes the shell report that graphics have not started, so boxes use
    // the system path.
    bool bGraphics = true;
    // When this is 0, DDMesBox returns 0, which stands for a box that could not be shown.
    int nResult = 1;
    std::vector<std::string> boxes;
    bool IsGraphicsStarted() override { return bGraphics; }
    bool IsFullScreen() override { return true; }
    int DDMesBox(const std::string& text, const std::string& caption, unsigned type) override {
        boxes.push_back(text + "|" + caption + "|" + std::to_string(type));
        return nResult ? platform::IDNO : 0;  // the wrapper's box: No pressed
    }
};

TEST_F(LogTest, FullScreenMesBoxGoesThroughTheWrapperAndReturnsTheButtonPressed) {
    FullScreenShell fs;
    SetShell(&fs);
    EXPECT_EQ(MesBox("q?", "cap", platform::MB_YESNO), platform::IDNO);
    EXPECT_EQ(ErrorBox("bad"), platform::IDNO);
    // The type is recorded as its number: MB_YESNO for MesBox, and 0 with the caption エラー for
    // ErrorBox.
    EXPECT_EQ(fs.boxes, (Lines{"q?|cap|4", "bad|エラー|0"}));
    EXPECT_TRUE(boxes.shown.empty());
    SetShell(&shell);
}

TEST_F(LogTest, FullScreenBoxThatCannotBeShownLogsAndReturnsZero) {
    SetECLogPath(1, "EC_Game.txt");
    FullScreenShell fs;
    fs.nResult = 0;
    SetShell(&fs);
    EXPECT_EQ(MesBox("50%", "cap", platform::MB_OK), 0);
    // The failure goes to the error log with the text and caption; the % in 50% is kept as
    // written.
    EXPECT_EQ(ECLines(), Lines{"DDMesBox 失敗! 50%, cap"});
    EXPECT_TRUE(boxes.shown.empty());
    SetShell(&shell);
}

TEST_F(LogTest, BeforeTheGraphicsStartFullScreenUsesTheSystemBox) {
    FullScreenShell fs;
    fs.bGraphics = false;
    SetShell(&fs);
    MesBox("t", "c", platform::MB_OK);
    EXPECT_TRUE(fs.boxes.empty());
    EXPECT_EQ(boxes.shown.size(), 1u);
    SetShell(&shell);
}

TEST_F(LogTest, OutOfMemoryShowsItsBoxBeforeClosing) {
    struct cOrderShell : testutil::RecordingShell {
        platform::cScriptedBoxes* pBoxes = nullptr;
        size_t nBoxesAtPost = 99;
        void PostMainWindow(unsigned msg, intptr_t w, intptr_t l) override {
            // Counting the boxes when WM_CLOSE is posted shows the box came first; 99 would remain
            // if nothing were posted.
            nBoxesAtPost = pBoxes->shown.size();
            RecordingShell::PostMainWindow(msg, w, l);
        }
    } os;
    os.pBoxes = &boxes;
    SetShell(&os);
    FatalOutOfMemory();
    EXPECT_EQ(os.nBoxesAtPost, 1u);
    EXPECT_EQ(os.posted, std::vector<unsigned>{WM_CLOSE});
    EXPECT_EQ(g_bAbort, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "メモリが不足しています！");
    EXPECT_EQ(boxes.shown[0].caption, "エラー");
    EXPECT_EQ(FatalReason(), "メモリが不足しています！");
    SetShell(&shell);
}

// The report log's line (and the error log's), the box, then the fatal path, all with one text
// (% taken as it is); the box shows also when the report log cannot be written.
TEST_F(LogTest, FatalReportBoxLogsShowsAndClosesWithItsText) {
    SetECLogPath(1, "EC_Game.txt");
    const std::string text = "a\\b.rplm: 100% gone";
    FatalReportBox(text);
    EXPECT_EQ(ReportLines(), Lines{text});
    EXPECT_EQ(ECLines(), Lines{text});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, text);
    EXPECT_EQ(FatalReason(), text);
    EXPECT_EQ(shell.posted, std::vector<unsigned>{WM_CLOSE});
    g_bAbort = 0;
    // An empty path leaves no report log to write to, yet the box still shows and the reason is
    // still kept.
    g_szReportLogPath[0] = '\0';
    FatalReportBox("no log");
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(FatalReason(), "no log");
}

// The first reason named since the flag went up is the fault; the later paths it caused keep it.
TEST_F(LogTest, TheFatalPathKeepsTheFirstReasonNamed) {
    EXPECT_EQ(FatalReason(), "");
    TakeFatalPath();
    // A fatal path that names no reason leaves the reason empty.
    EXPECT_EQ(FatalReason(), "");
    FatalErrorBoxF("box %d", 1);
    TakeFatalPath("later");
    // "later" arrives while the flag is up, so the first reason, "box 1", stays.
    EXPECT_EQ(FatalReason(), "box 1");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "box 1");
    g_bAbort = 0;
    // Lowering g_bAbort also clears the kept reason.
    EXPECT_EQ(FatalReason(), "");
    TakeFatalPath("anew");
    EXPECT_EQ(FatalReason(), "anew");
    // Each of the four fatal paths posts its own WM_CLOSE, even while the flag is already up.
    EXPECT_EQ(shell.posted.size(), 4u);
}

}  // namespace

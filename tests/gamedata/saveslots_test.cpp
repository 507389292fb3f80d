/*
 * Tests the story save slots: how slot numbers map to file names, saving and rescanning slot
 * files, loading them back, the lives rule applied on load, how failed saves are reported, and how
 * the slot list is drawn. The fixture installs a fake clock at a fixed local time, so each save
 * stamps a known time that the tests read back through g_vSaveSlot or ScanSaveSlots. The tests
 * share the globals g_SaveData, g_vSaveSlot, g_SystemData and g_bAbort, and they read the recorded
 * message boxes, media calls and the run log after each action. The full-disk test forks a child
 * process, so its file-size limit and changed globals stay out of the test process.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "gamedata/paths.h"
#include "gamedata/recordutil.h"
#include "gamedata/usersettings.h"
#include "platform/clock.h"
#include "saves_fixture.h"

namespace {

// Gives every save a known timestamp; the year set here is what the tests compare against after
// saving.
class SaveSlotTest : public savetest::SavesTest {
protected:
    // The base setup runs first and the clock is installed last. Because the address of the member
    // is passed, a test can change clock.stLocal later and the next save picks up the new time, as
    // SaveScanAndLoad does with 2030.
    void SetUp() override {
        savetest::SavesTest::SetUp();
        clock.stLocal.wYear = 2023;
        clock.stLocal.wMonth = 4;
        clock.stLocal.wDay = 5;
        clock.stLocal.wHour = 6;
        clock.stLocal.wMinute = 7;
        platform::SetClock(&clock);
    }
    // The clock is unregistered before the base teardown, because the member it points to is
    // destroyed along with the fixture.
    void TearDown() override {
        platform::SetClock(nullptr);
        savetest::SavesTest::TearDown();
    }
    platform::cFakeClock clock;
};

// Slot numbers are zero-based, but file names are one-based with two digits: slot 0 gives 01.dat,
// slot 9 gives 10.dat and slot 98 gives 99.dat, all after the prefix g_strPath[47].
TEST_F(SaveSlotTest, SlotFileNames) {
    EXPECT_EQ(MakeSlotFileName(0), g_strPath[47] + std::string("01.dat"));
    EXPECT_EQ(MakeSlotFileName(9), g_strPath[47] + std::string("10.dat"));
    EXPECT_EQ(MakeSlotFileName(98), g_strPath[47] + std::string("99.dat"));
}

TEST_F(SaveSlotTest, SaveScanAndLoad) {
    g_SaveData.m_nScore = 42;
    // A successful save writes Story03.dat for slot 2 and also marks the in-memory list entry
    // present with the save's year, without a rescan.
    ASSERT_EQ(g_SaveData.SaveSlot(2), 1);
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story03.dat"));
    EXPECT_EQ(g_vSaveSlot.At(2).m_bPresent, 1);
    EXPECT_EQ(g_vSaveSlot.At(2).m_stTime.wYear, 2023);

    clock.stLocal.wYear = 2030;
    ASSERT_EQ(g_SaveData.SaveSlot(4), 1);
    // A damaged slot and a slot of a newer version count as absent; the others are found.
    std::vector<uint8_t> good = testutil::ReadBytes("user_data/story/Story05.dat");
    // Story06.dat is slot 5's valid file with its last 9 bytes removed, so the scan has to reject
    // it as damaged.
    testutil::WriteBytes("user_data/story/Story06.dat", std::vector<uint8_t>(good.begin(), good.end() - 9));
    std::vector<uint8_t> newer = good;
    newer[0] = 0xE6;  // version 998
    testutil::WriteBytes("user_data/story/Story07.dat", newer);

    // A fresh list is filled only from the files on disk, so it shows what the scan found rather
    // than what SaveSlot recorded.
    cVec<cSaveSlotInfo> list(SAVE_SLOTS);
    ScanSaveSlots(list);
    for (int i = 0; i < SAVE_SLOTS; ++i) EXPECT_EQ(list.At(i).m_bPresent, (i == 2 || i == 4) ? 1 : 0) << i;
    EXPECT_EQ(list.At(2).m_stTime.wYear, 2023);
    EXPECT_EQ(list.At(4).m_stTime.wYear, 2030);
    // The scan writes the damaged file's name to the run log.
    EXPECT_NE(testutil::ReadText("Report_Game.txt").find("Story06.dat"), std::string::npos);

    cSaveData sd;
    ASSERT_EQ(sd.LoadSlot(2), 1);
    EXPECT_EQ(sd.m_nScore, 42);
    // A damaged slot leaves the progress as it was.
    sd.m_nScore = 7;
    // Slot 5 is the truncated Story06.dat: the load returns 0 and m_nScore stays at 7 instead of
    // taking any value from the file.
    EXPECT_EQ(sd.LoadSlot(5), 0);
    EXPECT_EQ(sd.m_nScore, 7);
}

// On load, the lives count is reset from g_SystemData according to each entry's unlimited flag.
// With entry 0 limited and an initial count of 4, a slot saved with 999999 loads 4 lives while
// m_nLifeInit keeps 999999. With entry 1 unlimited, a challenge saved with 3 lives loads 999999
// for both values.
TEST_F(SaveSlotTest, LivesRule) {
    g_SaveData.m_nLife = 999999;
    g_SaveData.m_nLifeInit = 999999;
    ASSERT_EQ(g_SaveData.SaveSlot(0), 1);
    g_SystemData.m_vLifeUnlimited.At(0) = 0;
    g_SystemData.m_vLifeInit.At(0) = 4;
    cSaveData sd;
    ASSERT_EQ(sd.LoadSlot(0), 1);
    EXPECT_EQ(sd.m_nLife, 4);
    EXPECT_EQ(sd.m_nLifeInit, 999999);

    g_SaveData.m_nLife = g_SaveData.m_nLifeInit = 3;
    ASSERT_EQ(g_SaveData.SaveChallenge(), 1);
    g_SystemData.m_vLifeUnlimited.At(1) = 1;
    ASSERT_EQ(sd.LoadChallenge(), 1);
    EXPECT_EQ(sd.m_nLife, 999999);
    EXPECT_EQ(sd.m_nLifeInit, 999999);
}

TEST_F(SaveSlotTest, MissingChallengeLeavesProgress) {
    cSaveData sd;
    sd.m_nScore = 5;
    // No challenge file has been written, so the load fails without touching the record.
    EXPECT_EQ(sd.LoadChallenge(), 0);
    EXPECT_EQ(sd.m_nScore, 5);
}

TEST_F(SaveSlotTest, FailedSaveIsLoggedAndListUnchanged) {
    // Without the story folder the write has nowhere to go: SaveSlot returns 0, slot 1 stays
    // absent, and the log names Story02.dat.
    std::filesystem::remove_all("user_data/story");  // nowhere to write
    EXPECT_EQ(g_SaveData.SaveSlot(1), 0);
    EXPECT_EQ(g_vSaveSlot.At(1).m_bPresent, 0);
    EXPECT_NE(testutil::ReadText("Report_Game.txt").find("Story02.dat"), std::string::npos);
    // Refused after a fatal error, without a log line.
    std::filesystem::create_directories("user_data/story");
    // The log is started again, so the check below only sees lines written after this point.
    InitReportLog("Report_Game.txt");
    // With g_bAbort set, SaveSlot returns 0 before it creates a file or writes a log line.
    g_bAbort = 1;
    EXPECT_EQ(g_SaveData.SaveSlot(1), 0);
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story02.dat"));
    EXPECT_EQ(testutil::ReadText("Report_Game.txt").find("Story02.dat"), std::string::npos);
}

// Every user record the game writes in play: a save that cannot be written (a folder in the way
// of its temporary file) shows a box with the text the run log gets, returns 0 and leaves the
// game state as it was.
TEST_F(SaveSlotTest, EveryFailedSaveShowsTheLogsTextInABox) {
    // Each case has a captureless lambda, which converts to the plain function pointer save, and
    // the path that this save writes.
    struct Case {
        const char* name;
        std::string path;  // the file the save writes
        int32_t (*save)();
    };
    const Case cases[] = {
        {"a slot", MakeSlotFileName(1), [] { return g_SaveData.SaveSlot(1); }},
        {"Challenge.dat", g_strPath[PATH_CHALLENGE_RECORD], [] { return g_SaveData.SaveChallenge(); }},
        {"a ranking file", MakeRankFilePath(1, "data\\stgm\\s1.", 0, 0, 0),
         [] { return SaveRankFile(g_RankFile, 1, "data\\stgm\\s1.", 0, 0, 0); }},
        {"Option.dat", g_strPath[PATH_OPTION], [] { return SaveOrReport(g_UserOption, g_strPath[PATH_OPTION]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.shown.clear();
        std::string tmp = c.path + ".tmp~";
        // The ranking path uses backslashes, so they are turned into slashes before
        // create_directories makes the folder at the temporary name.
        std::replace(tmp.begin(), tmp.end(), '\\', '/');
        // A folder that holds a child sits at the temporary name, so the save cannot create its
        // file there.
        std::filesystem::create_directories(tmp + "/in the way");
        EXPECT_EQ(c.save(), 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        // The box text is the path, the reason and a fixed failure suffix, with a fixed caption,
        // and the same text is the last line of the run log.
        EXPECT_EQ(boxes.shown[0].text, c.path + ": cannot be created の保存に失敗！");
        EXPECT_EQ(boxes.shown[0].caption, "エラー");
        EXPECT_EQ(ReportLines().back(), boxes.shown[0].text);
    }
    // After all four failures, slot 1 is still absent and none of them set g_bAbort.
    EXPECT_EQ(g_vSaveSlot.At(1).m_bPresent, 0);
    EXPECT_EQ(g_bAbort, 0);
}

// A save that runs into a full disk (here: the file-size limit) fails and leaves the slot's
// previous file as it was.
TEST_F(SaveSlotTest, FullDiskLeavesPreviousSlot) {
    g_SaveData.m_nScore = 1;
    ASSERT_EQ(g_SaveData.SaveSlot(0), 1);
    std::vector<uint8_t> before = testutil::ReadBytes("user_data/story/Story01.dat");
    ASSERT_LT(before.size(), 32768u);

    // The save runs in a child process, so the file-size limit and the changed globals never reach
    // this process.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of killing the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // The 32768-byte limit is above the size of the first save (checked above) but far below
        // the roughly 400 KB the child tries to write.
        rlimit lim{32768, 32768};
        setrlimit(RLIMIT_FSIZE, &lim);
        // Year 1 marks the list entry: if a failed save still updated the list, the year would
        // change to 2099.
        g_vSaveSlot.At(0).m_stTime.wYear = 1;
        g_SaveData.m_nScore = 2;
        g_SaveData.m_vCommonVal.assign(100000, 7);  // 400 KB
        clock.stLocal.wYear = 2099;
        int r = g_SaveData.SaveSlot(0);
        // _exit skips the child's gtest teardown. Status 0 means the save returned 0 and the list
        // entry kept year 1.
        _exit(r == 0 && g_vSaveSlot.At(0).m_stTime.wYear == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The old file must keep its exact bytes, and the folder must hold only Story01.dat, with no
    // temporary file left over.
    EXPECT_EQ(testutil::ReadBytes("user_data/story/Story01.dat"), before);
    for (auto& e : std::filesystem::directory_iterator("user_data/story"))
        EXPECT_EQ(e.path().filename(), "Story01.dat");
    cSaveData sd;
    ASSERT_EQ(sd.LoadSlot(0), 1);
    EXPECT_EQ(sd.m_nScore, 1);
}

TEST_F(SaveSlotTest, DrawSlots) {
    cVec<cSaveSlotInfo> list(SAVE_SLOTS);
    // Absent slots show their numbers (a slot to save into) but no date.
    DrawSaveSlots(nullptr, 10, 20, list, 0, 3);
    EXPECT_EQ(media.calls, (std::vector<std::string>{"window 1 10,20 320x48", "text 1 26,20 1", "fill 10,35 320x1 240",
                                                     "text 1 26,36 2", "fill 10,51 320x1 240", "text 1 26,52 3"}));
    media.calls.clear();
    list.At(97).m_bPresent = 1;
    list.At(97).m_stTime.wYear = 2024;
    list.At(97).m_stTime.wMonth = 1;
    list.At(97).m_stTime.wDay = 2;
    list.At(97).m_stTime.wHour = 3;
    list.At(97).m_stTime.wMinute = 4;
    DrawSaveSlots(nullptr, 0, 0, list, 97, 3);  // the third row is past the list
    // Only slots 98 and 99 exist, yet the window keeps its 3-row height and the separator under
    // row 2 is still drawn. A present slot adds its zero-padded date and time at x+64.
    EXPECT_EQ(media.calls, (std::vector<std::string>{"window 1 0,0 320x48", "text 1 16,0 98",
                                                     "text 1 64,0 2024/01/02 03:04\n", "fill 0,15 320x1 240",
                                                     "text 1 16,16 99", "fill 0,31 320x1 240"}));
    media.calls.clear();
    // A first index far past the list draws no row text at all.
    DrawSaveSlots(nullptr, 0, 0, list, 0xFFFFFFFFu, 2);
    EXPECT_EQ(media.Count("text"), 0);
}

}  // namespace

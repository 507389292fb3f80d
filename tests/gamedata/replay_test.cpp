// Replays: the recording as runs, playback, the replay file of every version, hostile files,
// saving that never loses a file, file names and the gates of the automatic save.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/envreport.h"
#include "gamedata/replay.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "saves_fixture.h"
#include "stagedata/stage_load.h"

namespace {

namespace fs = std::filesystem;

// One frame's input: the direction word and the button word that RecordFrame takes and PlayFrame
// gives back.
struct Frame {
    uint16_t dir, button;
};

// Expands (count, frame) pairs in order: {{5, a}, {3, b}} gives five a frames followed by three b
// frames.
std::vector<Frame> Repeat(std::initializer_list<std::pair<int, Frame>> runs) {
    std::vector<Frame> v;
    for (auto& [n, f] : runs) v.insert(v.end(), size_t(n), f);
    return v;
}

// Every field of a recording, positions included, as one comparable value.
nlohmann::ordered_json Whole(cReplayData& r) {
    nlohmann::ordered_json j = DumpRecord(r);
    // The read positions, run counters and version are added because the tests check that a load
    // or a Clear resets them too.
    j["pos"] = {r.m_nDirPos, r.m_nButtonPos, r.m_nValuePos, r.m_nDirRunCount, r.m_nButtonRunCount, r.m_nVersion};
    return j;
}

// RecordFrame run-length codes direction and button separately. In the first case the direction
// changes once (2 for 5 frames, then 0 for 3), while the button stays 1 for all 8 frames and so
// forms a single run of 8.
TEST(ReplayRecording, RunsAndPlayback) {
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        std::vector<int16_t> dir;
        std::vector<int32_t> dirRun;
        std::vector<int16_t> button;
        std::vector<int32_t> buttonRun;
    };
    // 0x8001 and 0xFFFF are kept as int16 values (0xFFFF appears as -1) and come back unchanged as
    // uint16 on playback.
    const Case cases[] = {
        {"5 x right, 3 x none, button 1 held", Repeat({{5, {2, 1}}, {3, {0, 1}}}), {2, 0}, {5, 3}, {1}, {8}},
        {"empty", {}, {}, {}, {}, {}},
        {"alternating", Repeat({{1, {1, 0}}, {1, {2, 1}}, {1, {1, 0}}, {1, {2, 1}}}), {1, 2, 1, 2}, {1, 1, 1, 1},
         {0, 1, 0, 1}, {1, 1, 1, 1}},
        {"words with the top bit", Repeat({{2, {0x8001, 0xFFFF}}}), {int16_t(0x8001)}, {2}, {-1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cReplayData r;
        for (const Frame& f : c.frames) r.RecordFrame(f.dir, f.button);
        EXPECT_EQ(std::vector<int16_t>(r.m_vDir.begin(), r.m_vDir.end()), c.dir);
        EXPECT_EQ(std::vector<int32_t>(r.m_vDirRun.begin(), r.m_vDirRun.end()), c.dirRun);
        EXPECT_EQ(std::vector<int16_t>(r.m_vButton.begin(), r.m_vButton.end()), c.button);
        EXPECT_EQ(std::vector<int32_t>(r.m_vButtonRun.begin(), r.m_vButtonRun.end()), c.buttonRun);
        // Played back: the same frames, then the end, with the words left alone.
        for (const Frame& f : c.frames) {
            uint16_t d = 0, b = 0;
            // PlayFrame returns 0 while frames remain and 1 at the end.
            ASSERT_EQ(r.PlayFrame(d, b), 0);
            EXPECT_EQ(d, f.dir);
            EXPECT_EQ(b, f.button);
        }
        // The values 77 and 88 show that playing past the end leaves the caller's words unwritten.
        uint16_t d = 77, b = 88;
        EXPECT_EQ(r.PlayFrame(d, b), 1);
        EXPECT_EQ(r.PlayFrame(d, b), 1);
        EXPECT_EQ(d, 77);
        EXPECT_EQ(b, 88);
        // Rewound, it plays again from the start.
        r.Rewind();
        // An empty recording is still at its end after Rewind.
        EXPECT_EQ(r.PlayFrame(d, b), c.frames.empty() ? 1 : 0);
    }
}

TEST(ReplayRecording, ValuesCopyAndClear) {
    cReplayData r;
    // Values come back in the order they were pushed, and 0 is returned once none is left.
    r.PushValue(3);
    r.PushValue(-1);
    EXPECT_EQ(r.PopValue(), 3);
    EXPECT_EQ(r.PopValue(), -1);
    EXPECT_EQ(r.PopValue(), 0);  // past the end
    EXPECT_EQ(r.PopValue(), 0);

    // A copy takes the recording, never the positions.
    r.RecordFrame(4, 1);
    r.m_nSeed = 1234;
    r.m_bCleared = 1;
    cReplayData prev;
    // prev's position is set before the assignment and survives it. r's own position is still 2
    // after four pops: it stops at the end of the two values.
    prev.m_nValuePos = 1;
    prev = r;
    EXPECT_EQ(prev.m_nSeed, 1234);
    EXPECT_EQ(prev.m_bCleared, 1);
    EXPECT_EQ(prev.m_vValue.size(), 2u);
    EXPECT_EQ(prev.m_vDir.size(), 1u);
    EXPECT_EQ(prev.m_nValuePos, 1);
    EXPECT_EQ(r.m_nValuePos, 2);

    r.Clear();
    cReplayData fresh;
    // Clear must match a freshly built object in every field, positions and version included.
    EXPECT_EQ(Whole(r), Whole(fresh));
}

// Gives replay files a fixed local time through a fake clock and resets the shared game globals
// before and after each test. TearDown restores owner permissions on everything, because saved
// replays are read-only and one test locks the replay folder; without this the fixture's cleanup
// could not remove them.
class ReplayFileTest : public savetest::SavesTest {
protected:
    void SetUp() override {
        SavesTest::SetUp();
        fs::create_directories("user_data/rplm");
        platform::SetClock(&clock);
        ResetGlobals();
        // The file names below print this as 2019_0101_125959: the day comes from the fourth
        // field, and the third field does not show.
        clock.stLocal = {2019, 1, 2, 1, 12, 59, 59, 0};
    }
    void TearDown() override {
        platform::SetClock(nullptr);
        ResetGlobals();
        for (auto& e : fs::recursive_directory_iterator("."))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
        SavesTest::TearDown();
    }
    static void ResetGlobals() {
        g_nDataVersion = DATA_VERSION;
        g_StageSnap = cStage();
        g_HeroDef = cCharaDef();
        g_SaveDataThis = cSaveData();
        g_SaveDataPrev = cSaveData();
        g_ReplayThis.Clear();
        g_ReplayPrev.Clear();
        g_bReplayAutoSaved = 0;
        g_SystemIni = cSystemIni();
        g_UserOption = cUserOption();
        g_AppState.m_nTitleChoice = 0;
        g_bFromEditor = 0;
    }

    // A playable stage with a placed block and the hero as its second character; its settings
    // copy as a load makes it.
    static void MakeStage(cStage& st, cStage& snap, int32_t nTag) {
        st = cStage();
        st.m_strName = "Stage One";
        st.m_nMapWidth = 40 + nTag;
        st.m_nMapHeight = 15;
        st.m_vecBlock.resize(1);
        st.m_vecChara.resize(2);
        st.m_vecChara[1].m_sGraphicNo = int16_t(3 + nTag);
        st.m_vecChara[1].m_cFaction = 0;
        st.m_vecChara[1].m_sCellX = 4;
        CopyStageSettings(snap, st);
    }
    // A recording with a bit of everything.
    static void MakeRecording(cReplayData& r) {
        r.Clear();
        // Ten frames giving direction runs {2, 0, 8} of lengths {5, 3, 2}, and button runs {1, 0}
        // of lengths {8, 2}.
        for (Frame f : Repeat({{5, {2, 1}}, {3, {0, 1}}, {2, {8, 0}}})) r.RecordFrame(f.dir, f.button);
        r.PushValue(2);
        r.m_nSeed = 4242;
        r.m_bCleared = 1;
    }
    // What LoadFile may change, for "nothing changed".
    nlohmann::ordered_json State(cReplayData& r) {
        // The stage, its settings copy, the recording, the progress, the hero definition, the file
        // version and the stage path: everything a failed LoadFile must leave as it was.
        return {DumpRecord(g_Stage), DumpRecord(g_StageSnap), Whole(r), DumpRecord(g_SaveData), DumpRecord(g_HeroDef),
                g_nFileVersion, g_Stage.m_strPath};
    }
    // Writes a replay of the test stage, recording and progress at data version v.
    std::string WriteReplay(const std::string& path, int32_t v) {
        cStage st, snap;
        MakeStage(st, snap, 0);
        cReplayData r;
        MakeRecording(r);
        cSaveData sd;
        sd.m_nScore = 555;
        sd.m_nLife = 7;
        // SaveFile writes the layout of g_nDataVersion. The version is restored before the check,
        // so a failed save cannot leave an old version set for later tests.
        g_nDataVersion = v;
        bool ok = r.SaveFile(path, st, snap, sd);
        g_nDataVersion = DATA_VERSION;
        EXPECT_TRUE(ok) << r.LastError();
        return path;
    }
    platform::cFakeClock clock;
};

TEST_F(ReplayFileTest, SaveAndLoadEveryPart) {
    cStage st, snap;
    MakeStage(st, snap, 1);
    st.m_strName = "played";
    // The stage name in the file comes from snap, while the characters and blocks come from st, as
    // the checks after loading show.
    snap.m_strName = "as loaded";  // the settings go into the file from the copy
    snap.m_nMapWidth = st.m_nMapWidth;
    cReplayData r;
    MakeRecording(r);
    cSaveData sd;
    sd.m_nScore = 321;
    ASSERT_TRUE(r.SaveFile("user_data/rplm/a.rplm_997", st, snap, sd)) << r.LastError();

    // Just written: read-only, and never replaced.
    struct stat stt {};
    ASSERT_EQ(stat("user_data/rplm/a.rplm_997", &stt), 0);
    // 0222 covers the write bits for owner, group and others, so none may be set.
    EXPECT_EQ(stt.st_mode & 0222, 0u);
    std::vector<uint8_t> bytes = testutil::ReadBytes("user_data/rplm/a.rplm_997");
    // A changed seed means a save that did overwrite the file would change its bytes.
    r.m_nSeed = 1;
    EXPECT_FALSE(r.SaveFile("user_data/rplm/a.rplm_997", st, snap, sd));
    EXPECT_NE(r.LastError().find("a.rplm_997"), std::string::npos) << r.LastError();
    EXPECT_EQ(testutil::ReadBytes("user_data/rplm/a.rplm_997"), bytes);
    r.m_nSeed = 4242;

    g_Stage.m_strPath = "data\\stgm\\x.stgm";
    g_SaveData.m_nScore = 1;
    cReplayData back;
    // A read position left at 5 must be reset by the load, or the Whole comparison fails.
    back.m_nDirPos = 5;
    ASSERT_TRUE(back.LoadFile("user_data/rplm/a.rplm_997", g_Stage, g_StageSnap, g_SaveData)) << back.LastError();
    EXPECT_EQ(back.LastError(), "");
    EXPECT_EQ(Whole(back), Whole(r));
    EXPECT_EQ(g_Stage.m_strName, "as loaded");
    EXPECT_EQ(g_Stage.m_vecChara.size(), 2u);
    EXPECT_EQ(g_Stage.m_vecBlock.size(), 1u);
    EXPECT_EQ(g_Stage.m_strPath, "data\\stgm\\x.stgm");  // not stored: stays
    EXPECT_EQ(g_StageSnap.m_strName, "as loaded");
    EXPECT_EQ(g_StageSnap.m_nMapWidth, st.m_nMapWidth);
    // The loaded settings copy carries settings only: its character, block and palette lists are
    // empty.
    EXPECT_TRUE(g_StageSnap.m_vecChara.empty());
    EXPECT_TRUE(g_StageSnap.m_vecBlock.empty());
    EXPECT_TRUE(g_StageSnap.m_vecPalChara.empty());
    // The hero definition is taken from character 1, whose graphic is 3 + 1 with tag 1.
    EXPECT_EQ(g_HeroDef.m_sGraphicNo, 4);
    EXPECT_EQ(g_SaveData.m_nScore, 321);
    EXPECT_EQ(g_nFileVersion, DATA_VERSION);
}

// Older files read into the current layout: what a version lacks reads as nothing, never as
// what the recording held before; the progress record of a file before 173 is left alone.
TEST_F(ReplayFileTest, OldVersionsReadIntoTheCurrentLayout) {
    // The cases place the cut-offs: the cleared flag is read from version 931 (930 gives 0), the
    // values from 974 (973 gives none), and the progress from 173 (172 keeps the score of 77).
    struct Case {
        int32_t v;
        int32_t bCleared;
        size_t nValues;
        bool bProgress;
    };
    for (const Case& c : {Case{997, 1, 1, true}, Case{974, 1, 1, true}, Case{973, 1, 0, true}, Case{931, 1, 0, true},
                          Case{930, 0, 0, true}, Case{173, 0, 0, true}, Case{172, 0, 0, false}}) {
        SCOPED_TRACE(c.v);
        std::string path = WriteReplay(FormatS("user_data/rplm/v%d.rplm_%d", c.v, c.v), c.v);
        cReplayData r;
        // Filled in beforehand so that a part missing from an old file must be cleared by the
        // load, not left over.
        r.m_bCleared = 1;
        r.m_vValue = {9, 9, 9};
        g_SaveData = cSaveData();
        g_SaveData.m_nScore = 77;
        ASSERT_TRUE(r.LoadFile(path, g_Stage, g_StageSnap, g_SaveData)) << r.LastError();
        EXPECT_EQ(r.m_nVersion, c.v);
        EXPECT_EQ(r.m_nSeed, 4242);
        EXPECT_EQ(r.m_bCleared, c.bCleared);
        EXPECT_EQ(r.m_vValue.size(), c.nValues);
        EXPECT_EQ(r.m_vDirRun.size(), 3u);
        EXPECT_EQ(r.m_vButtonRun.size(), 2u);
        EXPECT_EQ(g_SaveData.m_nScore, c.bProgress ? 555 : 77);
        EXPECT_EQ(g_Stage.m_nMapWidth, 40);
        EXPECT_EQ(g_HeroDef.m_sGraphicNo, 3);
    }
}

// Hostile files are refused with the file and the reason named, and change nothing.
TEST_F(ReplayFileTest, HostileFilesChangeNothing) {
    const std::string good = WriteReplay("user_data/rplm/good.rplm_997", DATA_VERSION);
    const std::vector<uint8_t> bytes = testutil::ReadBytes(good);
    // Where the parts start: the progress body is as long as a save of it; the recording
    // before it is a base body of two fields and five lists.
    cSaveData sd;
    sd.m_nScore = 555;
    sd.m_nLife = 7;
    ASSERT_EQ(sd.Save("progress.bin"), 1);
    // The progress part is taken as progress.bin's size less 4 bytes.
    const size_t nProgress = testutil::ReadBytes("progress.bin").size() - 4;
    // 16 bytes of base body, then each list as a 4-byte count plus its items: 3 directions and 2
    // buttons of 2 bytes each, 1 value, and 3 and 2 runs of 4 bytes each, 70 bytes in all.
    const size_t nRecording = 16 + (4 + 3 * 2) + (4 + 2 * 2) + (4 + 4) + (4 + 3 * 4) + (4 + 2 * 4);
    const size_t atProgress = bytes.size() - nProgress, atRecording = atProgress - nRecording;
    // The direction count follows the 16-byte base body. The run count comes after the direction
    // list (10 bytes), the button list (8) and the value list (8).
    const size_t atDirCount = atRecording + 16, atDirRunCount = atDirCount + 10 + 8 + 8;

    // A loaded replay is what must stay.
    cReplayData r;
    MakeStage(g_Stage, g_StageSnap, 2);
    ASSERT_TRUE(r.LoadFile(good, g_Stage, g_StageSnap, g_SaveData));
    r.m_nDirPos = 1;
    g_SaveData.m_nScore = 99;
    g_HeroDef.m_sGraphicNo = 17;
    g_Stage.m_strPath = "data\\stgm\\kept.stgm";
    const nlohmann::ordered_json before = State(r);

    auto cut = [&](size_t n) { return std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)); };
    // Overwrites 4 bytes at the offset with v in host byte order.
    auto patch = [&](size_t at, int32_t v) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        const char* why;
    };
    // An empty reason matches any message, since every string contains the empty string.
    const Case cases[] = {
        {"cut in the header", cut(2), "no header"},
        {"cut in the stage", cut(atRecording / 2), "ends early"},
        {"cut in the recording", cut(atRecording + 20), ""},
        {"cut in the progress", cut(atProgress + nProgress / 2), ""},
        {"cut before the progress", cut(atProgress), "ends early"},
        {"negative count", patch(atDirCount, -1), "count -1"},
        {"huge count", patch(atDirCount, 0x7FFFFFFF), "count 2147483647"},
        {"short run list", patch(atDirRunCount, 2), "runs for"},
        {"newer", patch(0, DATA_VERSION + 1), "newer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::WriteBytes("user_data/rplm/bad.rplm_997", c.file);
        EXPECT_FALSE(r.LoadFile("user_data/rplm/bad.rplm_997", g_Stage, g_StageSnap, g_SaveData));
        EXPECT_NE(r.LastError().find("bad.rplm_997"), std::string::npos) << r.LastError();
        EXPECT_NE(r.LastError().find(c.why), std::string::npos) << r.LastError();
        EXPECT_EQ(State(r), before);
    }

    // Runs below 1 and a stage without a hero, written as a save would write them.
    cReplayData zero;
    MakeRecording(zero);
    // SaveFile writes a zero-length run without complaint; only LoadFile refuses it.
    zero.m_vButtonRun[1] = 0;
    cStage st, snap;
    MakeStage(st, snap, 0);
    ASSERT_TRUE(zero.SaveFile("user_data/rplm/zero.rplm_997", st, snap, sd));
    EXPECT_FALSE(r.LoadFile("user_data/rplm/zero.rplm_997", g_Stage, g_StageSnap, g_SaveData));
    EXPECT_NE(r.LastError().find("button run 1 is 0 frames"), std::string::npos) << r.LastError();
    EXPECT_EQ(State(r), before);
    // With character 1's faction changed to 1 the stage has no hero, which LoadFile refuses.
    st.m_vecChara[1].m_cFaction = 1;
    ASSERT_TRUE(r.SaveFile("user_data/rplm/nohero.rplm_997", st, snap, sd));
    EXPECT_FALSE(r.LoadFile("user_data/rplm/nohero.rplm_997", g_Stage, g_StageSnap, g_SaveData));
    EXPECT_NE(r.LastError().find("no hero"), std::string::npos) << r.LastError();
    EXPECT_EQ(State(r), before);
    EXPECT_FALSE(r.LoadFile("user_data/rplm/missing.rplm_997", g_Stage, g_StageSnap, g_SaveData));
    EXPECT_EQ(State(r), before);
}

// Runs body in a child process as a user without write access to the replay folder (or with
// the file size limited, bFull): the child's exit status.
int RunRestricted(bool bFull, int (*body)()) {
    // The restrictions are applied in a child, so the test process keeps its limits and its user.
    // The child leaves through _exit, so the test framework's exit handlers do not run there.
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (bFull) {
            // SIGXFSZ is ignored so that a write past the 4096-byte limit fails with an error
            // instead of killing the child.
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &lim);
        } else {
            chmod("user_data/rplm", 0555);
            if (geteuid() == 0) {
                // The superuser writes anywhere: the body runs as nobody.
                chmod(".", 0755);
                chmod("user_data", 0755);
                // Exit status 3 marks a child that could not drop to the other user.
                if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
            }
        }
        _exit(body());
    }
    int status = 0;
    // A child killed by a signal, or lost, counts as -1.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(ReplayFileTest, SaveIntoAFullOrReadOnlyFolderKeepsTheOldFile) {
    const std::string old = WriteReplay("user_data/rplm/old.rplm_997", DATA_VERSION);
    const std::vector<uint8_t> bytes = testutil::ReadBytes(old);
    for (bool bFull : {true, false}) {
        SCOPED_TRACE(bFull ? "full" : "read-only");
        // A lambda without captures converts to the function pointer that RunRestricted takes.
        int r = RunRestricted(bFull, [] {
            cStage st, snap;
            MakeStage(st, snap, 0);
            cReplayData rec;
            MakeRecording(rec);
            // 10000 values take 40000 bytes, far past the limit.
            rec.m_vValue.assign(10000, 1);  // larger than the file-size limit
            cSaveData sd;
            bool a = rec.SaveFile("user_data/rplm/old.rplm_997", st, snap, sd);
            bool b = rec.SaveFile("user_data/rplm/new.rplm_997", st, snap, sd);
            // The child succeeds (0) only if both saves fail and the failure is reported.
            return !a && !b && !rec.LastError().empty() ? 0 : 1;
        });
        EXPECT_EQ(r, 0);
        // The child's chmod changed the shared folder, so write access is restored for the
        // parent's checks.
        fs::permissions("user_data/rplm", fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(testutil::ReadBytes(old), bytes);
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator("user_data/rplm")) names.push_back(e.path().filename().string());
        // Only the old file may remain: no temporary file, and no new.rplm_997.
        EXPECT_EQ(names, std::vector<std::string>{"old.rplm_997"});
    }
    // Refused after a fatal error.
    g_bAbort = 1;
    cStage st, snap;
    MakeStage(st, snap, 0);
    EXPECT_FALSE(g_ReplayThis.SaveFile("user_data/rplm/late.rplm_997", st, snap, g_SaveData));
    EXPECT_FALSE(fs::exists("user_data/rplm/late.rplm_997"));
    g_bAbort = 0;
}

TEST_F(ReplayFileTest, FileNames) {
    const std::string dir = platform::CurrentDirectory() + "/user_data/rplm/";
    auto name = [&](const std::string& stagePath, int32_t bCleared) {
        std::string out;
        EXPECT_EQ(MakeReplayFileName(out, stagePath, bCleared), 1);
        EXPECT_EQ(out.substr(0, dir.size()), dir);  // absolute, in the replay folder
        return out.substr(std::min(out.size(), dir.size()));
    };
    // The name is the local time, then the stage file's base name without folder or extension,
    // then _CLEAR_ for a cleared play, then the extension.
    EXPECT_EQ(name("data\\stgm\\Stage1.stgm", 1), "2019_0101_125959_Stage1_CLEAR_.rplm_997");
    EXPECT_EQ(name("Stage1.stgm", 0), "2019_0101_125959_Stage1.rplm_997");
    clock.stLocal.wYear = 2024;
    clock.stLocal.wMonth = 12;
    clock.stLocal.wDay = 31;
    clock.stLocal.wHour = 0;
    clock.stLocal.wMinute = 5;
    clock.stLocal.wSecond = 7;
    EXPECT_EQ(name("data\\stgm\\c01-1.stgm", 0), "2024_1231_000507_c01-1.rplm_997");
    clock.stLocal = {2019, 1, 2, 1, 12, 59, 59, 0};

    // The same stage and outcome within one second: numbered, on past 999, never replacing.
    testutil::WriteText("user_data/rplm/2019_0101_125959_Stage1_CLEAR_.rplm_997", "");
    // The first free number starts at (2), and numbers keep counting past 999, so an existing file
    // is never replaced.
    EXPECT_EQ(name("data\\stgm\\Stage1.stgm", 1), "2019_0101_125959_Stage1_CLEAR_ (2).rplm_997");
    for (int n = 2; n <= 999; ++n)
        testutil::WriteText(FormatS("user_data/rplm/2019_0101_125959_Stage1_CLEAR_ (%d).rplm_997", n), "");
    EXPECT_EQ(name("data\\stgm\\Stage1.stgm", 1), "2019_0101_125959_Stage1_CLEAR_ (1000).rplm_997");

    // The variation suffix.
    g_SaveData.m_bVariation = 1;
    g_SaveData.m_nVarNo = 5;
    g_SaveData.m_nVarValue = 3;
    // The variation number is padded to three digits, 5 becoming c005, and is followed by its
    // value.
    EXPECT_EQ(name("Stage2.stgm", 0), "2019_0101_125959_Stage2_c005_3.rplm_997");
    g_SaveData.m_bVariation = 0;

    // The stage's name text, made one harmless name.
    g_SystemData.m_nReplayNameMode = 1;
    struct Case {
        const char* stageName;
        const char* part;
    };
    // In name mode 1 the stage's name text replaces the file's base name: in "..\\..\\evil" every
    // dot and backslash becomes an underscore, the slash, the colon and the control bytes do too,
    // while the dot in "v1.2" and two-byte characters, their second bytes included, pass
    // unchanged.
    for (const Case& c : {Case{"..\\..\\evil", "______evil"}, Case{"a/b:c", "a_b_c"}, Case{"x\x01y\x7f", "x_y_"},
                          Case{"v1.2", "v1.2"}, Case{"\x83\x5c\x83\x74\x83\x67", "\x83\x5c\x83\x74\x83\x67"},
                          Case{"", ""}}) {
        SCOPED_TRACE(c.stageName);
        g_Stage.m_strName = c.stageName;
        EXPECT_EQ(name("Stage1.stgm", 0), std::string("2019_0101_125959_") + c.part + ".rplm_997");
    }
    g_Stage.m_strName = std::string(300, 'n');
    std::string out;
    MakeReplayFileName(out, "Stage1.stgm", 1);
    // A 300-character name is cut to 100 characters, and the _CLEAR_ suffix is still added after
    // it.
    EXPECT_EQ(out, dir + "2019_0101_125959_" + std::string(100, 'n') + "_CLEAR_.rplm_997");

    std::string none = "x";
    // An empty stage path still returns 1 but clears out.
    EXPECT_EQ(MakeReplayFileName(none, "", 1), 1);
    EXPECT_EQ(none, "");
}

TEST_F(ReplayFileTest, DatadumpPrintsAndResaves) {
    const std::string path = WriteReplay("user_data/rplm/2019_0101_125959_Stage1_CLEAR_.rplm_997", DATA_VERSION);
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    const std::string tool = std::string(dir ? dir : "tools") + "/datadump ";
    // 2>&1 merges the error output into the captured text, so error messages can be searched for
    // in out.
    testutil::CommandResult d = testutil::RunCommand(tool + "--resave out.rplm_997 " + path + " 2>&1");
    ASSERT_EQ(d.status, 0) << d.out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(d.out);
    EXPECT_EQ(j["m_nVersion"], DATA_VERSION);
    EXPECT_EQ(j["stage"]["m_strName"], "Stage One");
    EXPECT_EQ(j["recording"]["m_nSeed"], 4242);
    EXPECT_EQ(j["recording"]["m_vDirRun"], nlohmann::ordered_json({5, 3, 2}));
    EXPECT_EQ(j["progress"]["m_nScore"], 555);
    // The file written again reads back the same.
    testutil::CommandResult again = testutil::RunCommand(tool + "out.rplm_997 2>&1");
    ASSERT_EQ(again.status, 0) << again.out;
    // Printing the rewritten file must give the same JSON as printing the original.
    EXPECT_EQ(nlohmann::ordered_json::parse(again.out), j);

    std::vector<uint8_t> cut = testutil::ReadBytes(path);
    cut.resize(cut.size() - 3);
    testutil::WriteBytes("cut.rplm_930", cut);
    d = testutil::RunCommand(tool + "cut.rplm_930 2>&1");
    // A file cut 3 bytes short makes the tool exit with 1 and name the file.
    EXPECT_EQ(d.status, 1);
    EXPECT_NE(d.out.find("cut.rplm_930"), std::string::npos) << d.out;
}

TEST(ReplayAutoSave, Gates) {
    cReplayAutoSaveState go;
    go.bReplayOn = 1;
    go.bAllowed = 1;
    go.nUserOption = 2;
    go.bRecorded = 1;
    // Exactly REPLAY_MIN_DISK_FREE is enough; one byte less gives LowDisk.
    go.nDiskFree = REPLAY_MIN_DISK_FREE;
    struct Case {
        const char* name;
        void (*change)(cReplayAutoSaveState&);
        eReplayAutoSave result;
        int32_t bTried;  // g_bReplayAutoSaved after
    };
    using S = cReplayAutoSaveState;
    // Gates that turn the attempt away leave bTried at 0, so a later end of the same attempt may
    // still save. A low disk or an empty recording sets it to 1, which stops a second check.
    const Case cases[] = {
        {"every gate open", [](S&) {}, eReplayAutoSave::Save, 1},
        {"playback", [](S& s) { s.bReplaying = 1; }, eReplayAutoSave::Skip, 0},
        {"replays off", [](S& s) { s.bReplayOn = 0; }, eReplayAutoSave::Skip, 0},
        {"free stage start", [](S& s) { s.bFreeStageStart = 1; }, eReplayAutoSave::Skip, 0},
        {"editor test play", [](S& s) { s.bFromEditor = 1; }, eReplayAutoSave::Skip, 0},
        {"not allowed", [](S& s) { s.bAllowed = 0; }, eReplayAutoSave::Skip, 0},
        {"option 0", [](S& s) { s.nUserOption = 0; }, eReplayAutoSave::Skip, 0},
        {"option 1 without a clear", [](S& s) { s.nUserOption = 1; }, eReplayAutoSave::Skip, 0},
        {"option 1 with a clear", [](S& s) { s.nUserOption = 1, s.bCleared = 1; }, eReplayAutoSave::Save, 1},
        {"low disk", [](S& s) { s.nDiskFree = REPLAY_MIN_DISK_FREE - 1; }, eReplayAutoSave::LowDisk, 1},
        {"nothing recorded", [](S& s) { s.bRecorded = 0; }, eReplayAutoSave::Skip, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S s = go;
        c.change(s);
        int32_t bTried = 0;
        EXPECT_EQ(ReplayAutoSaveGate(s, bTried), c.result);
        EXPECT_EQ(bTried, c.bTried);
        // Once per attempt: a second end of the same attempt does nothing.
        EXPECT_EQ(ReplayAutoSaveGate(s, bTried), bTried ? eReplayAutoSave::Skip : c.result);
    }
}

TEST_F(ReplayFileTest, AutomaticSave) {
    // The test writes real files, so it needs the same free space that the gate demands.
    if (GetDiskFree(nullptr) < REPLAY_MIN_DISK_FREE) GTEST_SKIP() << "too little free space here";
    MakeStage(g_Stage, g_StageSnap, 0);
    g_Stage.m_strPath = "data\\stgm\\Stage1.stgm";
    g_Stage.m_bReplaySave = 1;
    g_SystemData.m_bReplay = 1;
    g_UserOption.m_nReplaySave = 1;
    MakeRecording(g_ReplayThis);
    g_ReplayThis.m_bCleared = 0;
    auto files = [] { return std::distance(fs::directory_iterator("user_data/rplm"), fs::directory_iterator()); };

    // Option 1 without a clear: nothing, and the attempt is not counted as tried.
    EXPECT_EQ(AutoSaveReplayWith(0), 0);
    EXPECT_EQ(g_bReplayAutoSaved, 0);
    // Playback never saves.
    g_ReplayThis.m_bCleared = 1;
    g_AppState.m_nTitleChoice = 4;
    EXPECT_EQ(AutoSaveReplayWith(0), 0);
    g_AppState.m_nTitleChoice = 0;
    // The argument 1 marks a free stage start, which never saves.
    EXPECT_EQ(AutoSaveReplayWith(1), 0);  // a free stage start
    EXPECT_EQ(files(), 0);

    // A cleared play: saved once under its name, with the progress of the attempt.
    g_SaveDataThis.m_nScore = 808;
    EXPECT_EQ(AutoSaveReplayWith(0), 1);
    EXPECT_EQ(g_bReplayAutoSaved, 1);
    // The second end of the same attempt saves nothing, because g_bReplayAutoSaved is now set.
    EXPECT_EQ(AutoSaveReplayWith(0), 0);
    EXPECT_EQ(files(), 1);
    const std::string path = "user_data/rplm/2019_0101_125959_Stage1_CLEAR_.rplm_997";
    cReplayData back;
    cStage st, snap;
    cSaveData sd;
    ASSERT_TRUE(back.LoadFile(path, st, snap, sd)) << back.LastError();
    EXPECT_EQ(back.m_nSeed, 4242);
    EXPECT_EQ(sd.m_nScore, 808);

    // "Replay_On" 2 allows a stage that does not; F2's recording goes with the previous progress.
    g_Stage.m_bReplaySave = 0;
    EXPECT_FALSE(ReplaySaveAllowed());
    // Both the set flag and the value 2 are needed for the ini file to allow saving on a stage
    // that does not.
    g_SystemIni.m_bReplayOnSet = 1;
    g_SystemIni.m_nReplayOn = 2;
    EXPECT_TRUE(ReplaySaveAllowed());
    g_ReplayPrev = g_ReplayThis;
    g_SaveDataPrev.m_nScore = 909;
    std::string second;
    ASSERT_TRUE(SaveReplayBuffer(1, &second));
    // Saved within the same second as the first file, the second gets the number (2).
    EXPECT_NE(second.find("Stage1_CLEAR_ (2).rplm_997"), std::string::npos) << second;
    ASSERT_TRUE(back.LoadFile(second, st, snap, sd));
    EXPECT_EQ(sd.m_nScore, 909);

    // Too little free space: the message once for the attempt, and no file.
    g_bReplayAutoSaved = 0;
    // ReplayAutoSaveStateNow reads the gates from the globals. Lowering nDiskFree afterwards tests
    // the low-disk path without filling a real disk.
    cReplayAutoSaveState low = ReplayAutoSaveStateNow(0);
    low.nDiskFree = REPLAY_MIN_DISK_FREE - 1;
    EXPECT_EQ(AutoSaveReplayFrom(low), 0);
    // The second call shows no box, because the first marked the attempt as tried.
    EXPECT_EQ(AutoSaveReplayFrom(low), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("100MB"), std::string::npos);
    EXPECT_NE(ReportLines().back().find("100MB"), std::string::npos);
    EXPECT_EQ(files(), 2);
    boxes.shown.clear();

    // A failed save is reported and play goes on.
    g_bReplayAutoSaved = 0;
    // With the replay folder removed the save fails. The call still returns 1, and g_bAbort stays
    // 0, so play is not stopped.
    fs::remove_all("user_data/rplm");
    EXPECT_EQ(AutoSaveReplayWith(0), 1);
    EXPECT_EQ(g_bAbort, 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(ReportLines().back().find("Stage1_CLEAR_"), std::string::npos);
}

}  // namespace

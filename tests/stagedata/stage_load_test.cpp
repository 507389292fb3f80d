/*
 * Drives LoadStageFile against stage files that stagebytes builds at chosen versions, checking
 * what it leaves in g_Stage, g_StageSnap and g_HeroDef and which boxes, posted messages and abort
 * flag it raises. Before each test the fixture resets those globals and installs FakePump as the
 * stage data services, and it removes the pump afterwards, so the loader's message pumping is
 * counted and can be made to quit. Damage tests cut, extend or patch the built bytes. Each loop
 * resets g_bAbort and the recorded boxes and posts so that one case's result cannot satisfy the
 * next.
 */
#include <gtest/gtest.h>

#include <thread>

#include "core/log.h"
#include "core/record.h"
#include "core/thread.h"
#include "stagedata/dbrefs.h"
#include "stagedata/hooks.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"
#include "stagedata/stage_bytes.h"
#include "stagedata/stage_load.h"
#include "support/testutil.h"

using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

// Counts the turns of the caller's message loop; answers WM_QUIT when told to.
struct FakePump : cStageDataServices {
    // Incremented on every PumpMessages call; the tests only require at least one turn per load.
    int nTurns = 0;
    bool bQuit = false;
    std::thread::id caller;
    // Set if PumpMessages is ever called from a thread other than caller, which SetUp records as
    // the test thread.
    bool bOtherThread = false;
    std::vector<unsigned> dispatched;
    // Keeps only the message ids handed over for dispatch, in order, so QuitWhileLoading can
    // compare them.
    void DispatchThreadMessage(const cMsg& msg) override { dispatched.push_back(msg.message); }
    bool PumpMessages() override {
        ++nTurns;
        if (std::this_thread::get_id() != caller) bOtherThread = true;
        // Returning false is how the fake reports WM_QUIT to the loader.
        return !bQuit;
    }
};

class StageLoadTest : public testutil::ShellFixture {
protected:
    testutil::TempDir dir;
    FakePump pump;
    // The globals are reset because LoadStageFile writes into them, and a case must not see an
    // earlier load's values; the report log is restarted so only this test's lines are searched.
    void SetUp() override {
        ShellFixture::SetUp();
        g_Stage.SetDefaults();
        g_StageSnap.SetDefaults();
        g_HeroDef = cCharaDef();
        g_CommonPalette = cPalette();
        g_DatabaseSizes = cDatabaseSizes();
        g_bFromEditor = 0;
        pump.caller = std::this_thread::get_id();
        SetStageDataServices(&pump);
        InitReportLog("Report_Game.txt");
    }
    void TearDown() override {
        // Detaches pump, which is destroyed with the fixture, before the globals are reset.
        SetStageDataServices(nullptr);
        g_Stage.SetDefaults();
        ShellFixture::TearDown();
    }
    // A nonzero bNewest makes the loader pick the newest numbered file rather than path itself, as
    // NewestNumberedFile checks.
    int Load(const std::string& path, int32_t bNewest = 0) {
        return LoadStageFile(path, bNewest, &g_StageSnap, &g_HeroDef);
    }
    // The texts of the boxes shown, and whether the fatal-error path was taken.
    std::string LastBox() const { return boxes.shown.empty() ? std::string() : boxes.shown.back().text; }
    // The fatal path is recognised by two things together: g_bAbort is set and WM_CLOSE is the
    // last message posted to the shell.
    bool Fatal() const { return g_bAbort != 0 && !shell.posted.empty() && shell.posted.back() == WM_CLOSE; }
};

std::vector<uint8_t> StageFile(int32_t version) { return stagebytes::Stage().File(version); }

TEST_F(StageLoadTest, LoadsAndKeepsTheSettingsAndTheHero) {
    stagebytes::Stage st;
    stagebytes::Chara npc;
    npc.graphicNo = 4;
    st.chara.insert(st.chara.begin(), npc);  // computer side: not the hero
    stagebytes::Chara noPicture;
    noPicture.faction = 0, noPicture.graphicNo = 0;
    st.chara.insert(st.chara.begin(), noPicture);  // player side without a picture: not the hero
    stagebytes::Chara second;
    second.faction = 0, second.graphicNo = 9, second.maxHp = 33;
    st.chara.push_back(second);  // a later player-side character
    st.block.resize(3);
    st.background.resize(2);
    st.names = 12;
    WriteBytes("stage.stgm", st.File(DATA_VERSION));

    ASSERT_EQ(Load("stage.stgm"), 1);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(g_Stage.m_strPath, "stage.stgm");
    EXPECT_EQ(g_Stage.m_bLoaded, 1);
    EXPECT_GE(pump.nTurns, 1);
    EXPECT_FALSE(pump.bOtherThread);
    // The list is noPicture, npc, hero, second, so the expected index is 2: the first player-side
    // character that has a picture, not the later one with 33 hit points.
    EXPECT_EQ(g_Stage.FindHero(), 2);
    EXPECT_EQ(g_HeroDef.m_sGraphicNo, 5);
    EXPECT_EQ(g_HeroDef.m_sCellX, 2);

    // The settings copy: settings, name, rules, switches, layers, names; no palettes, no objects.
    EXPECT_EQ(g_StageSnap.m_strName, g_Stage.m_strName);
    EXPECT_EQ(g_StageSnap.m_nTimeLimit, 300);
    EXPECT_EQ(g_StageSnap.m_nStepsPerFrame, 10);
    EXPECT_EQ(g_StageSnap.m_vecRankingOn, g_Stage.m_vecRankingOn);
    EXPECT_EQ(g_StageSnap.m_optBlockChara.m_nBottom, 3);
    EXPECT_EQ(g_StageSnap.m_vecBackground.size(), 2u);
    EXPECT_EQ(g_StageSnap.m_vecName.size(), 12u);
    EXPECT_TRUE(g_StageSnap.m_vecBlock.empty() && g_StageSnap.m_vecChara.empty() && g_StageSnap.m_vecItem.empty());
    EXPECT_TRUE(g_StageSnap.m_vecPalBlock.empty() && g_StageSnap.m_vecPalChara.empty() &&
                g_StageSnap.m_vecPalItem.empty());
}

TEST_F(StageLoadTest, AbsolutePathBecomesRelative) {
    WriteBytes("stage.stgm", StageFile(DATA_VERSION));
    ASSERT_EQ(Load(dir.Path() + "/stage.stgm"), 1);
    EXPECT_EQ(g_Stage.m_strPath, "stage.stgm");
}

TEST_F(StageLoadTest, EndMark) {
    struct Case {
        int32_t version;
        bool mark;
        int32_t value;
        std::vector<uint8_t> extra;
        bool loads;
    };
    // Version 172 has no mark to check, and 173 loads with the right mark, a wrong one or none.
    // From 174 on, the value must match exactly, and a missing mark or a single stray trailing
    // byte is reported as damage.
    for (Case c : {Case{174, true, 123456789, {}, true}, Case{DATA_VERSION, true, 123456789, {}, true},
                   Case{DATA_VERSION, true, 123456788, {}, false}, Case{174, true, 0, {}, false},
                   Case{DATA_VERSION, true, 123456789, {0}, false},
                   Case{DATA_VERSION, true, 123456789, {0x15, 0xCD, 0x5B, 0x07}, true},
                   Case{DATA_VERSION, false, 0, {}, false}, Case{172, false, 0, {}, true},
                   Case{173, false, 0, {}, true}, Case{173, true, 123456789, {}, true},
                   Case{173, true, -1, {}, true}}) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.mark << " " << c.value << " " << c.extra.size());
        g_bAbort = 0;
        shell.posted.clear();
        boxes.shown.clear();
        stagebytes::Stage st;
        st.endMark = c.mark;
        st.endValue = c.value;
        std::vector<uint8_t> b = st.File(c.version);
        b.insert(b.end(), c.extra.begin(), c.extra.end());
        WriteBytes("mark.stgm", b);
        EXPECT_EQ(Load("mark.stgm"), c.loads ? 1 : 0);
        if (c.loads) {
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_FALSE(g_bAbort);
        } else {
            EXPECT_EQ(LastBox(), "ステージファイル mark.stgm が破損しています！");
            EXPECT_EQ(boxes.shown.back().caption, "エラー");
            EXPECT_TRUE(Fatal());
        }
    }
}

TEST_F(StageLoadTest, DamagedBodiesReportTheDamagedFileMessage) {
    // Old files have no end mark to guard them: any truncation is caught by the reader.
    std::vector<uint8_t> good = StageFile(172);
    // The cuts fall at fixed offsets, mid-file and one byte short of the end; with no mark at 172,
    // each must be caught by the reader running out of bytes.
    for (size_t n : {size_t(5), size_t(100), size_t(430), good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(n);
        g_bAbort = 0;
        boxes.shown.clear();
        WriteBytes("cut.stgm", std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        EXPECT_EQ(Load("cut.stgm"), 0);
        EXPECT_EQ(LastBox(), "ステージファイル cut.stgm が破損しています！");
        EXPECT_TRUE(Fatal());
        EXPECT_EQ(g_Stage.m_vecName.size(), 0u);  // nothing half-read stays behind
    }
    // A huge count in a file that ends with its mark.
    std::vector<uint8_t> b = StageFile(DATA_VERSION);
    int32_t huge = 0x40000000;
    // This is the offset of the ranking count at the newest version: the version and setting count
    // (8 bytes), the 99 setting values (420 bytes), then the 1 (4 bytes) and the name, counted as
    // its size plus one.
    size_t at = 4 + 4 + 420 + 4 + 4 + std::string("テスト").size() + 1;  // the ranking count
    std::memcpy(b.data() + at, &huge, 4);
    WriteBytes("huge.stgm", b);
    g_bAbort = 0;
    EXPECT_EQ(Load("huge.stgm"), 0);
    EXPECT_EQ(LastBox(), "ステージファイル huge.stgm が破損しています！");
}

TEST_F(StageLoadTest, DamagedFileWithinAListIsReportedWithoutTheFatalPath) {
    std::vector<uint8_t> good = StageFile(DATA_VERSION);
    // Dropping the last nine bytes removes the 4-byte end mark and 5 bytes of the final 12-byte
    // name entry.
    WriteBytes("cut.stgm", std::vector<uint8_t>(good.begin(), good.end() - 9));
    {
        // While a cDamageNotFatal is alive, damage still shows the message but sets no abort.
        // Destroying the nested one must not end the outer one's effect, and once keep is gone the
        // same file takes the fatal path again.
        cDamageNotFatal keep;
        {
            cDamageNotFatal nested;
        }
        EXPECT_EQ(Load("cut.stgm"), 0);
        EXPECT_EQ(LastBox(), "ステージファイル cut.stgm が破損しています！");
        EXPECT_FALSE(g_bAbort);
    }
    EXPECT_EQ(Load("cut.stgm"), 0);
    EXPECT_TRUE(Fatal());
}

TEST_F(StageLoadTest, MissingOrNewerFile) {
    EXPECT_EQ(Load("none.stgm"), 0);
    EXPECT_EQ(LastBox(), "ステージファイル none.stgm の読み込みに失敗しました！");
    EXPECT_FALSE(g_bAbort);
    std::vector<uint8_t> b = StageFile(DATA_VERSION);
    // A file one version newer than DATA_VERSION gets the same read-failure message as a missing
    // file, not the damage message, and no abort.
    int32_t newer = DATA_VERSION + 1;
    std::memcpy(b.data(), &newer, 4);
    WriteBytes("new.stgm", b);
    EXPECT_EQ(Load("new.stgm"), 0);
    EXPECT_EQ(LastBox(), "ステージファイル new.stgm の読み込みに失敗しました！");
    EXPECT_FALSE(g_bAbort);
}

TEST_F(StageLoadTest, NoHeroCannotBePlayed) {
    for (int variant = 0; variant < 2; ++variant) {
        g_bAbort = 0;
        shell.posted.clear();
        stagebytes::Stage st;
        // Either way no character qualifies as the hero, so the load is refused with its own
        // message on the fatal path.
        if (variant == 0) st.chara[0].graphicNo = 0;  // the only player-side character has no picture
        else st.chara[0].faction = 1;                 // only computer-side characters
        WriteBytes("nohero.stgm", st.File(DATA_VERSION));
        // Seeded so the check below proves that a load refused for lacking a hero leaves
        // g_StageSnap as it was.
        g_StageSnap.m_nTimeLimit = 1234;
        EXPECT_EQ(Load("nohero.stgm"), 0);
        EXPECT_EQ(LastBox(), "主人公が配置されていないのでプレイできません！");
        EXPECT_TRUE(Fatal());
        EXPECT_EQ(g_StageSnap.m_nTimeLimit, 1234);  // untouched
    }
}

TEST_F(StageLoadTest, NewestNumberedFile) {
    stagebytes::Stage st;
    st.Value("m_nTimeLimit") = 3;
    WriteBytes("st.stgm_003", st.File(DATA_VERSION));
    st.Value("m_nTimeLimit") = 10;
    WriteBytes("st.stgm_010", st.File(DATA_VERSION));
    // Given st.dat with bNewest set, the loader is expected to pick st.stgm_010 over st.stgm_003,
    // which the time limit of 10 confirms.
    ASSERT_EQ(Load("st.dat", 1), 1);
    EXPECT_EQ(g_Stage.m_strPath, "st.stgm_010");
    EXPECT_EQ(g_Stage.m_nTimeLimit, 10);
    EXPECT_EQ(g_Stage.m_bFindNewest, 1);
    // None: 0 without a message.
    EXPECT_EQ(Load("other.stgm", 1), 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StageLoadTest, QuitWhileLoading) {
    WriteBytes("stage.stgm", StageFile(DATA_VERSION));
    // WM_QUIT met by the caller's own loop (the window thread).
    pump.bQuit = true;
    EXPECT_EQ(Load("stage.stgm"), 0);
    EXPECT_TRUE(boxes.shown.empty());
    // The quit is recorded in the report log rather than shown in a box.
    EXPECT_NE(testutil::ReadText("Report_Game.txt").find("msg.message == WM_QUIT"), std::string::npos);

    // WM_QUIT in the calling thread's queue; the messages before it are dispatched.
    pump.bQuit = false;
    // Restarts the log so the search below cannot match the line left by the first case.
    InitReportLog("Report_Game.txt");
    // The pump now keeps answering true, so the quit can only come from this thread's queue, and
    // the expected dispatch list shows that WM_USER + 5 goes through the fake first.
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 5, 1, 2);
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
    EXPECT_EQ(Load("stage.stgm"), 0);
    EXPECT_EQ(pump.dispatched, std::vector<unsigned>({WM_USER + 5}));
    EXPECT_NE(testutil::ReadText("Report_Game.txt").find("msg.message == WM_QUIT"), std::string::npos);
    // Nothing is left reading: the next load works.
    EXPECT_EQ(Load("stage.stgm"), 1);
}

}  // namespace

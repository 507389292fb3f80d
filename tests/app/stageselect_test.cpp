/*
 * Tests for the stage-number list and the stage-file list. They cover which rows are listed, the
 * scrolling, deciding on a row, refusals of files that cannot be loaded, the ranking keys and the
 * challenge record. The fixture resets the global game data before each test and installs a sound
 * log and a scene host, so each screen's sounds and scene changes can be read back. Press runs one
 * frame of the list with a built input record, and DecideOn puts the cursor on a row and presses
 * button 1. Stage files are written into data/stgm with distinct time limits, so
 * g_Stage.m_nTimeLimit tells which file a decide loaded.
 */
#include "app/screens/stageselect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/screens/stagenoselect.h"
#include "core/media.h"
#include "core/record.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/input/input_record.h"
#include "stage/menu_cursor.h"
#include "stagedata/stage.h"
#include "stagedata/stage_bytes.h"
#include "support/sound_log.h"
#include "support/testutil.h"

namespace {

using testutil::cSoundLog;

// A valid stage file at the current data version; only its time limit differs between callers, and
// that time limit identifies the file once it is loaded.
std::vector<uint8_t> StageBytes(int32_t nTimeLimit) {
    stagebytes::Stage st;
    st.Value("m_nTimeLimit") = nTimeLimit;
    return st.File(DATA_VERSION);
}

// Writes DATA_VERSION + 1 over the first four bytes, where this test expects the version to sit;
// the loader refuses such a file with its read-failure box.
std::vector<uint8_t> Newer() {
    std::vector<uint8_t> b = StageBytes(1);
    const int32_t v = DATA_VERSION + 1;
    std::memcpy(b.data(), &v, 4);
    return b;
}

// Cutting 9 bytes off the end makes the loader report the file as damaged rather than unreadable.
std::vector<uint8_t> Damaged() {
    std::vector<uint8_t> b = StageBytes(1);
    b.resize(b.size() - 9);
    return b;
}

class StageListTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        testutil::LogFixture::SetUp();
        // The stage folder must exist both for the tests that write files into it and for the scan
        // of an empty folder.
        std::filesystem::create_directories("data/stgm");
        g_SystemData = cSystemData();
        g_SaveData = cSaveData();
        g_FreeSetting = cFreeSetting();
        g_MenuCursor.Reset();
        g_SceneMgr.m_nStageNoRow = g_SceneMgr.m_nStageNoTop = 0;
        g_AppState.m_nGameMode = 1;
        SetMedia(&sounds);
        SetSceneHost(&host);
    }
    // g_Stage gets its defaults back because decide tests load stages into it, and the hosts are
    // detached before the log fixture ends.
    void TearDown() override {
        SetSceneHost(nullptr);
        SetMedia(nullptr);
        g_MenuCursor.Reset();
        g_Stage.SetDefaults();
        testutil::LogFixture::TearDown();
    }
    // One frame of the list with these keys.
    void Press(cListScreen& s, uint16_t wDir, uint16_t wButton) {
        cInputRecord in;
        in.m_wDir = wDir;
        in.m_wButton = wButton;
        // Cleared before the frame, so every assertion sees only the sounds and boxes of this one
        // frame.
        sounds.played.clear();
        boxes.shown.clear();
        s.List(in);
    }
    // Decide on a row.
    void DecideOn(cListScreen& s, int32_t nRow) {
        // The cursor is placed directly instead of being moved by keys; button 1 decides and
        // button 2 cancels, as the empty-folder test shows.
        g_MenuCursor.m_pCur->row = nRow;
        Press(s, 0, 1);
    }
    // Empty when no box was shown, so cases that expect no box compare with an empty string.
    std::string LastBox() const { return boxes.shown.empty() ? std::string() : boxes.shown.back().text; }
    cSoundLog sounds;
    cSceneHost host;
};

// The number is zero-padded to two digits, and wider numbers are kept whole.
TEST(StageNoFileName, TwoDigitsThenThree) {
    EXPECT_EQ(StageNoFileName(1), "data\\stgm\\c01-1.stgm");
    EXPECT_EQ(StageNoFileName(42), "data\\stgm\\c42-1.stgm");
    EXPECT_EQ(StageNoFileName(100), "data\\stgm\\c100-1.stgm");
}

// With the fixed-count flag off, only the 3 reached stages are listed; with it on, all 12 are
// listed, but only 10 rows are shown.
TEST_F(StageListTest, StageNumbersListedAreAllWithTheOpenFlagElseThoseReached) {
    g_SystemData.m_nStageCount = 12;
    g_SaveData.m_nOpenStages = 3;
    g_SystemData.m_bFixedStageCount = 0;
    cStageNoSelect s;
    s.CalcRows();
    EXPECT_EQ(s.m_nCount, 3);
    EXPECT_EQ(s.m_nRows, 3);

    g_SystemData.m_bFixedStageCount = 1;
    s.Enter();
    EXPECT_EQ(s.m_nCount, 12);
    EXPECT_EQ(s.m_nRows, 10);
    // Nine steps down reach row 9 with no scrolling; the tenth step reaches row 10 and moves the
    // top to 1, and row 10 is stage 11.
    for (int i = 0; i < 9; ++i) Press(s, DIR_DOWN, 0);
    EXPECT_EQ(s.m_nTop, 0);
    Press(s, DIR_DOWN, 0);  // row 10: one further
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 10);
    EXPECT_EQ(s.m_nTop, 1);
    EXPECT_EQ(s.m_nRows, 10);
    // Every move selects the stage under the cursor.
    EXPECT_EQ(g_SaveData.m_strStage, StageBaseName("data\\stgm\\c11-1.stgm"));
}

TEST_F(StageListTest, StageNumberDecideLoadsTheNewestVersionAndKeepsThePlace) {
    // Two versions of stage 1 exist; the decide must pick the _010 file, which the time limit of
    // 10 shows.
    testutil::WriteBytes("data/stgm/c01-1.stgm_003", StageBytes(3));
    testutil::WriteBytes("data/stgm/c01-1.stgm_010", StageBytes(10));
    g_SystemData.m_nStageCount = 12;
    g_SystemData.m_vLifeInit = cVec<int32_t>{3, 4, 5, 6};
    g_SystemData.m_vLifeUnlimited = cVec<int32_t>{0, 0, 0, 0};
    cStageNoSelect s;
    s.Enter();
    s.m_nState = 1;
    DecideOn(s, 0);
    EXPECT_EQ(sounds.played, std::vector<int>{1});
    EXPECT_EQ(g_Stage.m_nTimeLimit, 10);
    EXPECT_EQ(s.m_nState, 2);
    EXPECT_EQ(host.m_nNextScene, SCENE_STAGE);
    EXPECT_EQ(host.m_nPrevScene, SCENE_SELECT);
    const cSaveData& sd = g_SaveData;
    EXPECT_EQ(sd.m_nStageNo, 1);
    EXPECT_EQ(sd.m_nSubStage, 1);
    EXPECT_EQ(sd.m_bNumbered, 1);
    EXPECT_EQ(sd.m_nLifeInit, 4);
    EXPECT_EQ(sd.m_nLife, 3);
    // The row is stored on decide so that the list can reopen there.
    EXPECT_EQ(g_SceneMgr.m_nStageNoRow, 0);

    // Coming back restores the row and the top.
    g_SceneMgr.m_nStageNoRow = 10;
    g_SceneMgr.m_nStageNoTop = 1;
    cStageNoSelect back;
    back.Enter();
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 10);
    EXPECT_EQ(back.m_nTop, 1);
}

TEST_F(StageListTest, StageNumberThatCannotBeLoadedBuzzesAndTheListStays) {
    testutil::WriteBytes("data/stgm/c02-1.stgm_998", Newer());
    testutil::WriteBytes("data/stgm/c03-1.stgm_997", Damaged());
    g_SystemData.m_nStageCount = 12;
    cStageNoSelect s;
    s.Enter();
    s.m_nState = 1;
    const struct {
        int32_t row;
        std::string loader;  // the loader's own message before the list's
    } cases[] = {
        {0, ""},
        {1, "ステージファイル data\\stgm\\c02-1.stgm_998 の読み込みに失敗しました！"},
        {2, "ステージファイル data\\stgm\\c03-1.stgm_997 が破損しています！"},
    };
    // Row 0 has no file, so only the list's own box appears; rows 1 and 2 first show the loader's
    // box. In every case the list buzzes (sound 3), stays in state 1 and does not abort.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        DecideOn(s, c.row);
        EXPECT_EQ(sounds.played, std::vector<int>{3});
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(LastBox(), "ステージファイル " + StageNoFileName(c.row + 1) + " が読み込めません！");
        if (!c.loader.empty()) {
            EXPECT_EQ(boxes.shown.front().text, c.loader);
        }
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(g_bAbort, 0);
    }
}

TEST_F(StageListTest, RankingKeysWorkOnlyWhereChallengeKeepsRankings) {
    g_SystemData.m_nStageCount = 2;
    g_SystemData.m_vRankSetting.At(1).m_bOn = 0;
    g_SaveData.m_bRankView = 1;
    cStageNoSelect s;
    s.Enter();
    s.m_nState = 1;
    // Button 3 hides the ranking view without a sound when entry 1 keeps no rankings.
    Press(s, 0, 4);  // button 3 without rankings: hidden, silently
    EXPECT_EQ(g_SaveData.m_bRankView, 0);
    EXPECT_TRUE(sounds.played.empty());

    g_SystemData.m_vRankSetting.At(1).m_bOn = 1;
    // Kinds 0 and 2 are on, so stepping skips kind 1 and lands on 2.
    g_SystemData.m_vRankSetting.At(1).m_vKindOn = cVec<uint8_t>{1, 0, 1, 0, 0};
    Press(s, 0, 4);
    EXPECT_EQ(g_SaveData.m_bRankView, 1);
    EXPECT_EQ(sounds.played, std::vector<int>{6});
    Press(s, 0, 8);  // button 4: the next kind in use
    EXPECT_EQ(g_SaveData.m_nRankKind, 2);
    EXPECT_EQ(sounds.played, std::vector<int>{6});
    g_SystemData.m_vRankSetting.At(1).m_vKindOn = cVec<uint8_t>{0, 0, 1, 0, 0};
    // With kind 2 the only one on, the step changes nothing and plays no sound.
    Press(s, 0, 8);  // one kind: nothing to step to
    EXPECT_EQ(g_SaveData.m_nRankKind, 2);
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_EQ(s.m_nState, 1);
}

TEST_F(StageListTest, ShortChallengeRecordReadsMissingStagesAsNotCleared) {
    g_SystemData.m_nStageCount = 12;
    g_SystemData.m_bFixedStageCount = 1;
    // The record has only two stages, so stages 3 and 4 and the out-of-range numbers 0 and 12 all
    // read as not cleared with a best of 0.
    g_SaveData.m_vStageRec = cVec<cIntPair>{cIntPair(1, 500), cIntPair(0, 20)};
    const std::vector<std::pair<bool, int32_t>> want = {{true, 500}, {false, 20}, {false, 0}, {false, 0}};
    for (int32_t n = 1; n <= 4; ++n) {
        const cStageNoRecord r = StageNoRecord(g_SaveData, n);
        EXPECT_EQ(std::make_pair(r.bCleared, r.nBest), want[size_t(n - 1)]) << n;
    }
    EXPECT_EQ(StageNoRecord(g_SaveData, 12).nBest, 0);
    EXPECT_EQ(StageNoRecord(g_SaveData, 0).nBest, 0);
}

// Every .stgm file, with or without a version suffix and even an unloadable one, is listed in name
// order; notes.txt is skipped. Paths use backslashes.
TEST_F(StageListTest, StageFolderListsEveryVersionInNameOrder) {
    testutil::WriteBytes("data/stgm/b.stgm_997", StageBytes(7));
    testutil::WriteBytes("data/stgm/a.stgm", StageBytes(1));
    testutil::WriteBytes("data/stgm/c.stgm_998", Newer());
    testutil::WriteBytes("data/stgm/d.stgm_997", Damaged());
    testutil::WriteText("data/stgm/notes.txt", "x");
    ScanStageFiles();
    std::vector<std::string> names, paths;
    for (const cStageFileEntry& e : g_vStageFile) names.push_back(e.m_strName), paths.push_back(e.m_strPath);
    EXPECT_EQ(names, (std::vector<std::string>{"a.stgm", "b.stgm_997", "c.stgm_998", "d.stgm_997"}));
    EXPECT_EQ(paths[1], "data\\stgm\\b.stgm_997");

    // The remembered entry: kept only for the same name at the same index.
    struct Case {
        int32_t index;
        std::string name;
        int32_t row;
    } cases[] = {{1, "b.stgm_997", 1}, {1, "a.stgm", 0}, {7, "b.stgm_997", 0}};
    for (const Case& c : cases) {
        g_FreeSetting.m_nIndex = c.index;
        g_FreeSetting.m_strFile = c.name;
        cStageSelect s;
        s.Enter();
        EXPECT_EQ(s.m_nCount, 4);
        EXPECT_EQ(g_MenuCursor.m_pCur->row, c.row) << c.index << c.name;
        EXPECT_EQ(g_FreeSetting.m_strFile, c.row ? c.name : "");
    }
}

TEST_F(StageListTest, StageFileThatCannotBeStartedBuzzesAndTheListStays) {
    testutil::WriteBytes("data/stgm/b.stgm_997", StageBytes(7));
    testutil::WriteBytes("data/stgm/c.stgm_998", Newer());
    testutil::WriteBytes("data/stgm/d.stgm_997", Damaged());
    testutil::WriteBytes("data/stgm/e.stgm", StageBytes(1));
    cStageSelect s;
    s.Enter();
    s.m_nState = 1;
    // Row 3 stays listed but its file is gone, so the decide buzzes without any loader box.
    std::filesystem::remove("data/stgm/e.stgm");  // gone since the scan
    const struct {
        int32_t row;
        std::string box;
    } cases[] = {
        {1, "ステージファイル data\\stgm\\c.stgm_998 の読み込みに失敗しました！"},
        {2, "ステージファイル data\\stgm\\d.stgm_997 が破損しています！"},
        {3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        DecideOn(s, c.row);
        EXPECT_EQ(sounds.played, std::vector<int>{3});
        EXPECT_EQ(LastBox(), c.box);
        EXPECT_EQ(s.m_nState, 1);
        EXPECT_EQ(g_bAbort, 0);
    }
    // A loadable row then starts the stage and remembers its index and name for the next visit.
    DecideOn(s, 0);
    EXPECT_EQ(sounds.played, std::vector<int>{1});
    EXPECT_EQ(g_Stage.m_nTimeLimit, 7);
    EXPECT_EQ(s.m_nState, 2);
    EXPECT_EQ(host.m_nNextScene, SCENE_STAGE);
    EXPECT_EQ(host.m_nPrevScene, SCENE_STAGEFILE);
    EXPECT_EQ(g_FreeSetting.m_nIndex, 0);
    EXPECT_EQ(g_FreeSetting.m_strFile, "b.stgm_997");
}

TEST_F(StageListTest, EmptyStageFolderBuzzesOnDecideAndCancelGoesToTheTitle) {
    cStageSelect s;
    s.Enter();
    s.m_nState = 1;
    EXPECT_EQ(s.m_nCount, 0);
    // With no rows, a decide only buzzes, while cancel plays sound 2 and leaves for the title.
    DecideOn(s, 0);
    EXPECT_EQ(sounds.played, std::vector<int>{3});
    EXPECT_EQ(s.m_nState, 1);
    Press(s, 0, 2);
    EXPECT_EQ(sounds.played, std::vector<int>{2});
    EXPECT_EQ(s.m_nState, 2);
    EXPECT_EQ(host.m_nNextScene, SCENE_TITLE);
}

}  // namespace

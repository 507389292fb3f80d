/*
 * Unit tests for the replay list screen, driven one frame at a time through List with a
 * cInputRecord while the fixture stands in for the sound output and the scene host. Each test
 * builds replay files in user_data/rplm, sets the remembered sort and entry in g_ReplaySetting,
 * and checks the sound ids played, g_vReplayFile's order, g_MenuCursor and the scene switch. The
 * tests expect sound 1 for an accepted action, 2 for cancel and 3 for a refusal. The pure scroll
 * bar arithmetic and the drawn bar on a started renderer are checked apart.
 */
#include "app/screens/replaylist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/explorer.h"
#include "core/media.h"
#include "core/record.h"
#include "gamedata/replay.h"
#include "gamedata/replayfiles.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/gfx_fixture.h"
#include "media/graphics/graphics.h"
#include "media/input/input_record.h"
#include "media/text/font.h"
#include "platform/fs.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "support/sound_log.h"
#include "support/testutil.h"

namespace {

// Single bits, so any of them can be combined in m_wButton; the tests press one at a time.
enum : uint16_t { BUTTON_DECIDE = 1, BUTTON_CANCEL = 2, KEY_C = 4, KEY_V = 8, KEY_A = 16 };

using testutil::cSoundLog;

// Lets the V test see the full-screen branch without a real window.
class cFullScreenShell : public testutil::RecordingShell {
public:
    bool IsFullScreen() override { return true; }
};

// Every global the screen reads or writes is reset in SetUp and again in TearDown, so a remembered
// sort, cursor or file list cannot carry over into the next test.
class ReplayListTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        std::filesystem::create_directories("user_data/rplm");
        g_SystemData = cSystemData();
        g_UserOption = cUserOption();
        g_ReplaySetting = cReplaySetting();
        g_MenuCursor.Reset();
        SetMedia(&sounds);
        SetSceneHost(&host);
        // V calls this hook, so the test records the path instead of starting a file manager.
        list.m_ShowInExplorer = [this](const std::string& path) { shown.push_back(path); };
    }
    void TearDown() override {
        SetSceneHost(nullptr);
        SetMedia(nullptr);
        g_MenuCursor.Reset();
        g_vReplayFile.clear();
        g_ReplaySetting = cReplaySetting();
        LogFixture::TearDown();
    }
    // The default content is not a valid replay; it only needs to exist for the scan to list it.
    static void Put(const std::string& name, const std::string& bytes = "x") {
        testutil::WriteText("user_data/rplm/" + name, bytes);
    }
    // One frame of the list with these buttons; the sounds it played.
    std::vector<int> Press(uint16_t wButtons, uint16_t wDir = 0) {
        cInputRecord in;
        in.m_wButton = wButtons;
        in.m_wDir = wDir;
        // Cleared first, so the result holds only the sounds of this one frame.
        sounds.played.clear();
        list.List(in);
        return sounds.played;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> v;
        for (const cFileEntry& e : g_vReplayFile) v.push_back(e.m_strName);
        return v;
    }
    void Enter() {
        list.Enter();
        // State 1 is where the tests expect List to stay while input is refused; decide and cancel
        // move it to 2.
        list.m_nState = 1;
    }
    cSoundLog sounds;
    cSceneHost host;
    cReplayList list;
    std::vector<std::string> shown;
};

// The track is 16 pixels a row from y 160. The first case gives thumb y 160 + 5 * 320 / 25 = 224
// and height 20 * 320 / 25 = 256. In the fourth, 320 / 21 truncates to 15 and 6400 / 21 truncates
// to 304. No entries gives all zeros.
TEST(ReplayListBar, ThumbInProportion) {
    struct Case {
        int32_t top, rows, count, track, y, h;
    } cases[] = {
        {5, 20, 25, 320, 160 + 5 * 320 / 25, 20 * 320 / 25},
        {0, 20, 20, 320, 160, 320},
        {0, 3, 3, 48, 160, 48},
        {1, 20, 21, 320, 175, 304},  // integer division, as drawn
        {0, 0, 0, 0, 0, 0},          // no entries
    };
    for (const Case& c : cases) {
        const cScrollBar b = ReplayScrollBar(c.top, c.rows, c.count);
        EXPECT_EQ(b.nTrack, c.track) << c.count;
        EXPECT_EQ(b.nThumbY, c.y) << c.count;
        EXPECT_EQ(b.nThumbH, c.h) << c.count;
    }
}

// Index 24 matches its file name, so the cursor lands on row 24, and the top becomes 24 - 20 + 1 =
// 5 so that row is the last one shown.
TEST_F(ReplayListTest, TwentyFiveEntriesWithTheLastRemembered) {
    for (int i = 0; i < 25; ++i) Put("r" + std::to_string(100 + i) + ".rplm_997");
    g_ReplaySetting.m_nSort = REPLAY_ORDER_NAME;
    g_ReplaySetting.m_nIndex = 24;
    g_ReplaySetting.m_strFile = "r124.rplm_997";
    Enter();
    EXPECT_EQ(list.m_nCount, 25);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 24);
    EXPECT_EQ(list.m_nTop, 5);
    list.CalcRows();
    EXPECT_EQ(list.m_nRows, 20);
    // Down from the last wraps to the top.
    Press(0, DIR_DOWN);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 0);
    EXPECT_EQ(list.m_nTop, 0);

    // Another name at that index: the cursor starts at the top and the entry is forgotten.
    cReplayList again;
    g_ReplaySetting.m_strFile = "gone.rplm_997";
    again.Enter();
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 0);
    EXPECT_EQ(again.m_nTop, 0);
    EXPECT_EQ(g_ReplaySetting.m_nIndex, 0);
    EXPECT_EQ(g_ReplaySetting.m_strFile, "");
}

// Decide, C and V each only buzz; the sort stays 0 and nothing is shown. A rescans the folder,
// which is the only way to pick up a file written after Enter.
TEST_F(ReplayListTest, EmptyListRefusesAllButTheRescan) {
    Enter();
    EXPECT_EQ(list.m_nCount, 0);
    EXPECT_EQ(Press(BUTTON_DECIDE), std::vector<int>{3});
    EXPECT_EQ(Press(KEY_C), std::vector<int>{3});
    EXPECT_EQ(g_ReplaySetting.m_nSort, 0);
    EXPECT_EQ(Press(KEY_V), std::vector<int>{3});
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(list.m_nState, 1);
    // A file that came meanwhile shows after A.
    Put("late.rplm_997");
    EXPECT_EQ(Press(KEY_A), std::vector<int>{1});
    EXPECT_EQ(Names(), std::vector<std::string>{"late.rplm_997"});
    list.CalcRows();
    EXPECT_EQ(list.m_nCount, 1);
    // Rows follow the count up to the 20 seen with 25 entries.
    EXPECT_EQ(list.m_nRows, 1);
    // Cancel leaves for the title.
    EXPECT_EQ(Press(BUTTON_CANCEL), std::vector<int>{2});
    EXPECT_EQ(host.m_nNextScene, SCENE_TITLE);
    EXPECT_EQ(host.m_nPrevScene, SCENE_REPLAYS);
    EXPECT_EQ(list.m_nState, 2);
}

// b, a and c get times t0, t0 + 1 hour and t0 + 2 hours, so oldest-first is b, a, c and
// newest-first is c, a, b.
TEST_F(ReplayListTest, CFourTimesComesBackToTheFirstOrder) {
    // Written b, a, c an hour apart each.
    const int64_t t0 = 1700000000;
    for (int i = 0; i < 3; ++i) {
        const std::string name = std::string(1, "bac"[i]) + ".rplm_997";
        Put(name);
        ASSERT_TRUE(platform::SetFileTimes("user_data\\rplm\\" + name, t0 + i * 3600, t0 + i * 3600));
    }
    g_ReplaySetting.m_nSort = REPLAY_ORDER_NEWEST;
    Enter();
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.rplm_997", "a.rplm_997", "b.rplm_997"}));
    Press(0, DIR_DOWN);
    ASSERT_EQ(g_MenuCursor.m_pCur->row, 1);
    struct Step {
        int32_t order;
        std::vector<std::string> names;
    } steps[] = {
        {2, {"a.rplm_997", "b.rplm_997", "c.rplm_997"}},
        {3, {"c.rplm_997", "b.rplm_997", "a.rplm_997"}},
        {0, {"b.rplm_997", "a.rplm_997", "c.rplm_997"}},
        {1, {"c.rplm_997", "a.rplm_997", "b.rplm_997"}},
    };
    // Each C moves to the next of four orders and wraps from 3 to 0. The new order puts the cursor
    // back on row 0 at y 160 with the top at 0, even though it was on row 1.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.order);
        EXPECT_EQ(Press(KEY_C), std::vector<int>{1});
        EXPECT_EQ(g_ReplaySetting.m_nSort, s.order);
        EXPECT_EQ(Names(), s.names);
        EXPECT_EQ(g_MenuCursor.m_pCur->row, 0);
        EXPECT_EQ(g_MenuCursor.m_pCur->y, 160);
        EXPECT_EQ(list.m_nTop, 0);
    }
    g_ReplaySetting.m_nSort = 3;
    Press(KEY_C);
    EXPECT_EQ(g_ReplaySetting.m_nSort, 0);
}

TEST_F(ReplayListTest, VShowsTheFolderOnlyInAWindow) {
    Put("a b,c.rplm_997");
    Enter();
    EXPECT_EQ(Press(KEY_V), std::vector<int>{1});
    ASSERT_EQ(shown, std::vector<std::string>{"user_data\\rplm\\a b,c.rplm_997"});
    // The file manager is given the folder with forward slashes, not the file, so the space and
    // comma in the name never reach its arguments.
    EXPECT_EQ(ExplorerArgv(shown[0]), (std::vector<std::string>{"xdg-open", "user_data/rplm"}));

    // A file gone since the scan: the buzzer and no file manager.
    std::filesystem::remove("user_data/rplm/a b,c.rplm_997");
    // The name is checked again on V, so a file removed since the scan buzzes.
    EXPECT_EQ(Press(KEY_V), std::vector<int>{3});
    EXPECT_EQ(shown.size(), 1u);

    // Full screen: V does nothing at all.
    Put("a b,c.rplm_997");
    cFullScreenShell full;
    SetShell(&full);
    // No sound at all, not even the buzzer.
    EXPECT_TRUE(Press(KEY_V).empty());
    SetShell(&shell);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(ReplayListTest, DamagedOrNewerReplayKeepsTheListWithTheLoadersMessage) {
    Put("bad.rplm_997", "not a replay at all");
    // A replay written by a later version.
    cStage st, snap;
    st.m_vecChara.resize(1);
    cReplayData rec;
    // The version is raised only around the save and put back before the assertion, so a failed
    // save cannot leave it raised for later tests.
    g_nDataVersion = DATA_VERSION + 1;
    const bool bSaved = rec.SaveFile("user_data/rplm/later.rplm_998", st, snap, g_SaveData);
    g_nDataVersion = DATA_VERSION;
    ASSERT_TRUE(bSaved) << rec.LastError();
    g_ReplaySetting.m_nSort = REPLAY_ORDER_NAME;
    Enter();
    ASSERT_EQ(Names(), (std::vector<std::string>{"bad.rplm_997", "later.rplm_998"}));
    // Both the unreadable file and the newer one are refused the same way: buzzer, state kept, no
    // scene change, and one box whose text is the loader's own error naming the file.
    for (int32_t row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        g_MenuCursor.m_pCur->row = row;
        boxes.shown.clear();
        EXPECT_EQ(Press(BUTTON_DECIDE), std::vector<int>{3});
        EXPECT_EQ(list.m_nState, 1);
        EXPECT_EQ(host.m_nNextScene, 0);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(g_vReplayFile[size_t(row)].m_strName), std::string::npos)
            << boxes.shown[0].text;
        EXPECT_EQ(boxes.shown[0].text, g_ReplayThis.LastError());
    }
    // A refused file is never remembered.
    EXPECT_EQ(g_ReplaySetting.m_strFile, "");
}

TEST_F(ReplayListTest, DecideLoadsTheReplayAndPlaysItOnTheStageScreen) {
    cStage st, snap;
    st.m_strName = "replayed";
    st.m_nMapWidth = 40;
    st.m_nMapHeight = 15;
    st.m_vecBlock.resize(1);
    st.m_vecChara.resize(1);  // the hero: a player character with a picture
    st.m_vecChara[0].m_sGraphicNo = 3;
    st.m_vecChara[0].m_cFaction = 0;
    CopyStageSettings(snap, st);
    // a.rplm_997 is written before b, so it is row 0 in the default oldest-first order, and that
    // row is chosen. Its seed 77 and stage name prove it was the file loaded.
    cReplayData rec;
    rec.m_nSeed = 77;
    ASSERT_TRUE(rec.SaveFile("user_data/rplm/a.rplm_997", st, snap, g_SaveData)) << rec.LastError();
    Put("b.rplm_997");
    Enter();
    EXPECT_EQ(Press(BUTTON_DECIDE), std::vector<int>{1}) << g_ReplayThis.LastError();
    EXPECT_EQ(list.m_nState, 2);
    EXPECT_EQ(host.m_nNextScene, SCENE_STAGE);
    EXPECT_EQ(host.m_nPrevScene, SCENE_REPLAYS);
    EXPECT_EQ(g_ReplayThis.m_nSeed, 77);
    EXPECT_EQ(g_Stage.m_strName, "replayed");
    EXPECT_EQ(g_Stage.m_strPath, "user_data\\rplm\\a.rplm_997");
    EXPECT_EQ(g_ReplaySetting.m_nIndex, 0);
    EXPECT_EQ(g_ReplaySetting.m_strFile, "a.rplm_997");
}

}  // namespace

namespace {

// Drawing on a started renderer: the scroll bar's track and thumb stretched from surface 50.
class ReplayListDrawTest : public gfxtest::ScreenDrawFixture {
protected:
    // Surfaces 50 and 68 are created by the test itself and released here, even when an assertion
    // ended it early.
    void TearDown() override {
        g_vReplayFile.clear();
        for (int n : {50, 68}) DDReleaseSurface(&g_sdSurface[n]);
        ScreenDrawFixture::TearDown();
    }
};

TEST_F(ReplayListDrawTest, ScrollBarFollowsTheTopAndTheFontPitchComesBack) {
    ASSERT_TRUE(Start(0, 32));
    UseGraphicsShell();
    g_SystemData = cSystemData();
    ASSERT_TRUE(DDCreateSurface(&g_sdSurface[50], 128, 128, 1, 0));
    ASSERT_TRUE(DDCreateSurface(&g_sdSurface[68], 640, 480, 1, 0));
    // The track and thumb are taken from separate 16-pixel cells of surface 50, filled with
    // distinct colours so each drawn pixel can be traced to its cell.
    DDFillRect(&g_sdSurface[50], 80, 16, 16, 16, 0x203040);  // the track cell
    DDFillRect(&g_sdSurface[50], 64, 16, 16, 16, 0xC0B0A0);  // the thumb cell
    const uint32_t track = Pixel(&g_sdSurface[50], 85, 20), thumb = Pixel(&g_sdSurface[50], 70, 20);
    g_vReplayFile.assign(25, cFileEntry());
    for (size_t i = 0; i < g_vReplayFile.size(); ++i) g_vReplayFile[i].m_strName = "r" + std::to_string(i);
    g_Font[0].m_nCellWidth = 10;
    cReplayList list;
    list.m_nTop = 5;
    DDSURFACEDATA* sd = &g_sdSurface[68];
    list.DrawList(sd);
    EXPECT_EQ(list.m_nRows, 20);
    // Track 160..479, thumb from 160 + 5 * 320 / 25 = 224 for 256 pixels.
    EXPECT_EQ(Pixel(sd, 628, 161), track);
    EXPECT_EQ(Pixel(sd, 628, 222), track);
    EXPECT_EQ(Pixel(sd, 628, 225), thumb);
    EXPECT_EQ(Pixel(sd, 628, 478), thumb);
    EXPECT_NE(Pixel(sd, 628, 150), track);
    // Drawing may change the font's cell width, but it must be back at 10 afterwards.
    EXPECT_EQ(g_Font[0].m_nCellWidth, 10);
}

}  // namespace

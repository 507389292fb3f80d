#include "app/screens/title.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/media.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "media/input/input_record.h"
#include "menu_fixture.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"
#include "support/testutil.h"

namespace {

// A host whose dialogs are always cancelled and whose fades end at once.
class cDialogHost : public cSceneHost {
public:
    std::vector<unsigned> requests;
    void Request(unsigned nMsg, intptr_t) override { requests.push_back(nMsg); }
};

class TitleTest : public menufixture::MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        g_AppState.m_nGameMode = 0;
        g_AppState.m_nTitleChoice = 0;
    }
    cSceneHost& Host() override { return host; }
    // One frame of a slot state with the cursor on a row and decide pressed.
    void Decide(void (cTitle::*state)(cInputRecord&), int32_t nRow) {
        cInputRecord in;
        (title.*state)(in);  // sets the list up
        g_MenuCursor.m_pCur->row = nRow;
        in.m_wButton = 1;
        sounds.played.clear();
        (title.*state)(in);
    }
    // A slot holding a save with this score; the progress in memory is fresh again.
    static void SaveWithScore(int32_t nSlot, int32_t nScore) {
        g_SaveData.m_nScore = nScore;
        ASSERT_EQ(g_SaveData.SaveSlot(nSlot), 1);
        g_SaveData = cSaveData();
    }
    cDialogHost host;
    cTitle title;
};

TEST(TitleRows, ShownFlagsSaveModeAndSlotZero) {
    struct Case {
        unsigned shown;  // bit i: entry i is shown
        int32_t saveMode;
        bool slot0;
        std::vector<int32_t> rows;
    } cases[] = {
        {0x7F, 0, false, {0, 1, 2, 3, 4, 5, 6}},
        {0x7F, 1, true, {0, 1, 2, 3, 4, 5, 6}},
        {0x7F, 2, false, {0, 2, 3, 4, 5, 6}},
        {0x7F, 2, true, {1, 2, 3, 4, 5, 6}},
        {0x62, 0, false, {1, 5, 6}},
        {0x62, 2, false, {5, 6}},  // continue hidden without a save, new game by its own flag
        {0x61, 2, true, {5, 6}},
        {0x00, 0, false, {0}},
        {0x00, 2, true, {0}},  // all hidden gives entry 0 even where it would be left out
        {0x02, 2, false, {0}},
    };
    for (const Case& c : cases) {
        cVec<cCmd> menu(TITLE_ENTRIES);
        for (int32_t i = 0; i < TITLE_ENTRIES; ++i) menu.At(i) = cCmd((c.shown >> i) & 1, "e");
        int32_t entry[TITLE_ENTRIES] = {};
        const int32_t n = BuildTitleRows(menu, c.saveMode, c.slot0, entry);
        EXPECT_EQ(std::vector<int32_t>(entry, entry + n), c.rows) << std::hex << c.shown << " mode " << c.saveMode
                                                                  << " slot0 " << c.slot0;
    }
}

TEST_F(TitleTest, EnterPutsTheCursorOnTheLastChoice) {
    // Save mode 2 with a save in slot 0: rows 1..6, so entry 5 is row 4.
    g_SystemData.m_nSaveMode = 2;
    ASSERT_EQ(g_SaveData.SaveSlot(0), 1);
    g_AppState.m_nTitleChoice = 5;
    title.Enter();
    EXPECT_EQ(std::vector<int32_t>(title.m_nEntry, title.m_nEntry + title.m_nEntries), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 4);

    // After the settings file's free stage the menu opens on its first row.
    cTitle again;
    g_bFreeStageStart = 1;
    g_bTestPlay = 1;
    again.Enter();
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 0);
    EXPECT_EQ(g_bFreeStageStart, 0);
    EXPECT_EQ(g_bTestPlay.load(), 0);
}

TEST_F(TitleTest, NewGameNeverTakesAUsedOrUnreadableSlot) {
    ASSERT_EQ(g_SaveData.SaveSlot(0), 1);
    const std::vector<uint8_t> good = testutil::ReadBytes("user_data/story/Story01.dat");
    const std::vector<uint8_t> damaged(good.begin(), good.end() - 9);
    std::vector<uint8_t> newer = good;
    newer[0] = 0xE6;  // a later version
    testutil::WriteBytes("user_data/story/Story02.dat", damaged);
    testutil::WriteBytes("user_data/story/Story03.dat", newer);
    const std::vector<std::vector<uint8_t>> kept = {good, damaged, newer};
    for (int32_t slot = 0; slot < 3; ++slot) {
        title.m_nState = 2;
        title.m_nSubState = 0;
        Decide(&cTitle::NewGame, slot);
        EXPECT_EQ(sounds.played, std::vector<int>{3}) << slot;
        EXPECT_EQ(title.m_nState, 2) << slot;  // the list stays
        EXPECT_EQ(host.m_nNextScene, 0) << slot;
    }
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(testutil::ReadBytes("user_data/story/Story0" + std::to_string(slot + 1) + ".dat"), kept[size_t(slot)]) << slot;

    // An empty slot starts the game there with automatic saving.
    g_SystemData.m_vLifeInit.assign(4, 5);
    g_SystemData.m_vLifeUnlimited.assign(4, 0);
    g_WorldMap.m_nStartX = 3;
    g_WorldMap.m_nStartY = 2;
    g_SaveData.m_nPrevMapX = g_SaveData.m_nPrevMapY = 40;
    Decide(&cTitle::NewGame, 3);
    EXPECT_EQ(sounds.played, std::vector<int>{1});
    EXPECT_EQ(title.m_nState, 4);
    EXPECT_EQ(host.m_nNextScene, 1);
    EXPECT_EQ(g_SaveData.m_nSlot, 3);
    EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
    EXPECT_EQ(std::pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::pair(3, 2));
    EXPECT_EQ(std::pair(g_SaveData.m_nPrevMapX, g_SaveData.m_nPrevMapY), std::pair(3, 2));  // a step back stays here
    EXPECT_EQ(g_SaveData.m_nLifeInit, 5);
    EXPECT_EQ(g_SaveData.m_nLife, 4);
}

TEST_F(TitleTest, ContinueOnAnEmptySlotOnlySounds) {
    SaveWithScore(1, 77);
    title.m_nState = 3;
    Decide(&cTitle::Continue, 0);
    EXPECT_EQ(sounds.played, std::vector<int>{3});
    EXPECT_EQ(title.m_nState, 3);
    EXPECT_EQ(g_SaveData.m_nScore, 0);

    g_MenuCursor.m_pCur->row = 1;
    sounds.played.clear();
    cInputRecord in;
    in.m_wButton = 1;
    title.Continue(in);
    EXPECT_EQ(sounds.played, std::vector<int>{1});
    EXPECT_EQ(g_SaveData.m_nScore, 77);
    EXPECT_EQ(title.m_nState, 4);
    EXPECT_EQ(host.m_nNextScene, 1);
}

TEST_F(TitleTest, SingleSlotContinueLoadsSlotZeroAtOnceWithoutTheDecideSound) {
    g_SystemData.m_nSaveMode = 2;
    SaveWithScore(0, 55);
    title.m_nState = 3;
    cInputRecord in;
    title.Continue(in);
    EXPECT_EQ(sounds.played, std::vector<int>{});
    EXPECT_EQ(g_SaveData.m_nScore, 55);
    EXPECT_EQ(g_SaveData.m_nSlot, 0);
    EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
    EXPECT_EQ(title.m_nState, 4);
}

TEST_F(TitleTest, SingleSlotFileThatCannotBeReadIsNeverTakenByANewGame) {
    g_SystemData.m_nSaveMode = 2;
    ASSERT_EQ(g_SaveData.SaveSlot(0), 1);
    const std::vector<uint8_t> good = testutil::ReadBytes("user_data/story/Story01.dat");
    std::vector<uint8_t> newer = good;
    newer[0] = 0xE6;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* log;  // the loader's line, or ""
    } cases[] = {{"damaged", std::vector<uint8_t>(good.begin(), good.end() - 9), "の読み込みに失敗！"}, {"newer", newer, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::WriteBytes("user_data/story/Story01.dat", c.bytes);
        g_SaveData = cSaveData();
        g_SaveData.m_nScore = 12;
        cTitle t;
        t.Enter();  // the rows offer continue, not a new game
        EXPECT_EQ(std::vector<int32_t>(t.m_nEntry, t.m_nEntry + t.m_nEntries), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        auto loaderLines = [&] {
            size_t n = 0;
            for (const std::string& line : ReportLines()) n += *c.log && line.find(c.log) != std::string::npos;
            return n;
        };
        const size_t before = loaderLines();
        for (auto state : {&cTitle::NewGame, &cTitle::Continue}) {
            g_MenuCursor.Push(0);  // as the menu does before either
            t.m_nState = state == &cTitle::NewGame ? 2 : 3;
            t.m_nSubState = 0;
            sounds.played.clear();
            cInputRecord in;
            (t.*state)(in);
            EXPECT_EQ(sounds.played, std::vector<int>{3});
            EXPECT_EQ(t.m_nState, 1);
            EXPECT_EQ(g_MenuCursor.m_vSlot.Size(), 1);
        }
        EXPECT_EQ(loaderLines() > before, *c.log != 0);  // continue gave the loader's message
        EXPECT_EQ(g_SaveData.m_nScore, 12);
        EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
        EXPECT_EQ(host.m_nNextScene, 0);
        EXPECT_EQ(testutil::ReadBytes("user_data/story/Story01.dat"), c.bytes);
    }
}

TEST_F(TitleTest, CancelledStageDialogKeepsTheMenu) {
    g_SystemData.m_bReplayFileDialog = 1;
    title.m_nEntries = BuildTitleRows(g_SystemData.m_vTitleMenu, 0, false, title.m_nEntry);
    title.m_nState = 1;
    g_MenuCursor.m_pCur->row = 3;
    cInputRecord in;
    in.m_wButton = 1;
    title.Menu(in);
    EXPECT_EQ(host.requests, std::vector<unsigned>{WM_STAGEFILEDLG});
    EXPECT_EQ(title.m_nState, 1);
    EXPECT_EQ(g_AppState.m_nGameMode.load(), 2);
    EXPECT_EQ(g_AppState.m_nTitleChoice.load(), 3);
}

// Frame 60 of the sample game's title, headless (checked by eye: the title picture with the
// game-mode picture's seven labels as menu rows from x 240, "NEW GAME" on top, the cursor beside it).
constexpr const char* TITLE_SHA256 = "87cf822e11d8681dfebc89e2c0ae9163f253bc8936fc47e825520b718c71812e";

TEST(TitleFrame, SampleTitleHeadless) {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    const std::string tools = std::filesystem::absolute(dir ? dir : "tools").string();
    testutil::TempDir tmp;
    ASSERT_EQ(testutil::RunCommand(tools + "/mksample " + tmp.Path() + "/sample >/dev/null 2>&1").status, 0);
    const std::string out = tmp.Path() + "/title.ppm";
    const auto r = testutil::RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + tools + "/../src/app/player --project " +
                                        tmp.Path() + "/sample --seed 1 --fast --dump-frame 60:" + out +
                                        " --frames 80 >/dev/null 2>&1 && sha256sum " + out + " | cut -c1-64");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(TITLE_SHA256) + "\n");
}

}  // namespace

#include "app/screens/mapmenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/media.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "media/input/input_record.h"
#include "menu_fixture.h"
#include "stage/menu_cursor.h"
#include "support/testutil.h"

namespace {

constexpr uint16_t DECIDE = 1, CANCEL = 2, UP = 4, DOWN = 8;

TEST(MapMenuRows, SaveModeTwoHidesSavingEntries) {
    struct Case {
        unsigned shown;  // bit i: entry i is shown
        int32_t saveMode;
        std::vector<int32_t> rows;
    } cases[] = {
        {0xF, 0, {0, 1, 2, 3}},
        {0xF, 1, {0, 1, 2, 3}},
        {0xF, 2, {2, 3}},
        {0xA, 0, {1, 3}},
        {0x3, 2, {0}},  // nothing left: entry 0 all the same
        {0x0, 1, {0}},
    };
    for (const Case& c : cases) {
        cVec<cCmd> menu(MAP_MENU_ENTRIES);
        for (int32_t i = 0; i < MAP_MENU_ENTRIES; ++i) menu.At(i) = cCmd((c.shown >> i) & 1, "e");
        int32_t entry[MAP_MENU_ENTRIES] = {};
        const int32_t n = BuildMapMenuRows(menu, c.saveMode, entry);
        EXPECT_EQ(std::vector<int32_t>(entry, entry + n), c.rows) << std::hex << c.shown << " mode " << c.saveMode;
    }
}

class MapMenuTest : public menufixture::MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        menu.Enter();
        menu.m_nState = cMapMenu::ST_LIST;
    }
    cSceneHost& Host() override { return host; }
    // One frame of the current state with these words; the sounds of that frame only.
    std::vector<int> Frame(uint16_t wDir, uint16_t wButton) {
        cInputRecord in;
        in.m_wDir = wDir;
        in.m_wButton = wButton;
        sounds.played.clear();
        switch (menu.m_nState) {
        case cMapMenu::ST_LIST: menu.List(in); break;
        case cMapMenu::ST_SAVE: menu.Save(in); break;
        case cMapMenu::ST_AUTOSAVE: menu.AutoSave(in); break;
        case cMapMenu::ST_BACKTOMAP: menu.BackToMap(); break;
        case cMapMenu::ST_TOTITLE: menu.ToTitle(in); break;
        case cMapMenu::ST_FADEOUT: menu.FadeOut(); break;
        default: ADD_FAILURE() << "state " << menu.m_nState;
        }
        return sounds.played;
    }
    // From the list: the entry on this row decided.
    void Choose(int32_t nRow) {
        g_MenuCursor.m_pCur->row = nRow;
        ASSERT_EQ(Frame(0, DECIDE), std::vector<int>{1});
    }
    static bool SlotFileExists(int32_t nSlot) { return std::filesystem::exists(MakeSlotFileName(nSlot)); }
    static std::vector<std::string> StoryFiles() {
        std::vector<std::string> v;
        for (const auto& e : std::filesystem::directory_iterator("user_data/story")) v.push_back(e.path().filename());
        return v;
    }
    cSceneHost host;
    cMapMenu menu;
};

TEST_F(MapMenuTest, SavingKeepsTheListOpenOnTheChosenSlot) {
    g_SaveData.m_nSlot = 3;
    g_SaveData.m_nScore = 41;
    Choose(0);
    ASSERT_EQ(menu.m_nState, cMapMenu::ST_SAVE);
    Frame(0, 0);  // the list opens on the game's slot, at the top
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 3);
    EXPECT_EQ(menu.m_SlotList.m_nTop, 3);
    EXPECT_EQ(menu.m_SlotList.m_nRows, 10);

    // One slot down; the question opens on its second answer, which saves nothing.
    Frame(DOWN, 0);
    ASSERT_EQ(g_MenuCursor.m_pCur->row, 4);
    EXPECT_EQ(Frame(0, DECIDE), std::vector<int>{1});
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 1);
    EXPECT_EQ(Frame(0, DECIDE), std::vector<int>{1});
    EXPECT_TRUE(StoryFiles().empty());
    EXPECT_EQ(menu.m_nSubState, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 4);  // the list's row kept

    // Cancelling the question saves nothing either.
    Frame(0, DECIDE);
    EXPECT_EQ(Frame(0, CANCEL), std::vector<int>{2});
    EXPECT_TRUE(StoryFiles().empty());

    // Yes: sound 5, the game's slot becomes the chosen one, and the list stays.
    Frame(0, DECIDE);
    Frame(UP, 0);
    EXPECT_EQ(Frame(0, DECIDE), std::vector<int>{5});
    EXPECT_EQ(StoryFiles(), std::vector<std::string>{"Story05.dat"});
    EXPECT_EQ(g_SaveData.m_nSlot, 4);
    EXPECT_EQ(menu.m_nState, cMapMenu::ST_SAVE);
    EXPECT_EQ(menu.m_nSubState, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 4);
    EXPECT_EQ(g_vSaveSlot.At(4).m_bPresent, 1);
    cSaveData back;
    ASSERT_EQ(back.LoadSlot(4), 1);
    EXPECT_EQ(back.m_nScore, 41);
    EXPECT_EQ(back.m_nSlot, 4);

    // Cancel leaves the list for the menu.
    EXPECT_EQ(Frame(0, CANCEL), std::vector<int>{2});
    EXPECT_EQ(menu.m_nState, cMapMenu::ST_LIST);
    EXPECT_EQ(g_MenuCursor.m_vSlot.Size(), 1);
}

TEST_F(MapMenuTest, AutomaticSavingWithoutASlotOnlyShowsTheMessage) {
    for (uint16_t button : {DECIDE, CANCEL}) {
        Choose(1);
        ASSERT_EQ(menu.m_nState, cMapMenu::ST_AUTOSAVE);
        for (uint16_t dir : {uint16_t(0), UP, DOWN}) EXPECT_TRUE(Frame(dir, 0).empty());
        EXPECT_EQ(menu.m_nSubState, 2);
        EXPECT_EQ(Frame(0, button), std::vector<int>{button == DECIDE ? 1 : 2});
        EXPECT_EQ(menu.m_nState, cMapMenu::ST_LIST);
        EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
        EXPECT_TRUE(StoryFiles().empty());
    }
}

TEST_F(MapMenuTest, SwitchingAutomaticSavingOnSavesAtOnce) {
    g_SaveData.m_nSlot = 2;
    Choose(1);
    Frame(0, 0);
    EXPECT_EQ(menu.m_nSubState, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 1);  // off: on the second answer
    Frame(UP, 0);
    EXPECT_EQ(Frame(0, DECIDE), std::vector<int>{1});
    EXPECT_EQ(g_SaveData.m_bAutoSave, 1);
    EXPECT_EQ(StoryFiles(), std::vector<std::string>{"Story03.dat"});
    cSaveData back;
    ASSERT_EQ(back.LoadSlot(2), 1);
    EXPECT_EQ(back.m_bAutoSave, 1);

    // Off again writes nothing.
    std::filesystem::remove(MakeSlotFileName(2));
    Choose(1);
    Frame(0, 0);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 0);
    Frame(DOWN, 0);
    Frame(0, DECIDE);
    EXPECT_EQ(g_SaveData.m_bAutoSave, 0);
    EXPECT_FALSE(SlotFileExists(2));
}

TEST_F(MapMenuTest, LeavingForTheMapOrTheTitle) {
    // The title question opens on its second answer, which closes it.
    Choose(3);
    Frame(0, 0);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 1);
    Frame(0, DECIDE);
    EXPECT_EQ(menu.m_nState, cMapMenu::ST_LIST);
    Choose(3);
    Frame(UP, 0);
    Frame(0, DECIDE);
    EXPECT_EQ(menu.m_nState, cMapMenu::ST_FADEOUT);
    EXPECT_EQ(host.m_nNextScene, SCENE_TITLE);

    // Cancel on the list goes back to the map; the fade out hands over and Enter runs again later.
    menu.m_nState = cMapMenu::ST_LIST;
    g_MenuCursor.Reset();
    g_MenuCursor.m_pCur->row = 2;
    EXPECT_EQ(Frame(0, CANCEL), std::vector<int>{2});
    EXPECT_EQ(menu.m_nState, cMapMenu::ST_BACKTOMAP);
    Frame(0, 0);
    EXPECT_EQ(host.m_nNextScene, SCENE_MAP);
    Frame(0, 0);
    EXPECT_EQ(host.m_nScene, SCENE_MAP);
    EXPECT_EQ(host.m_nPrevScene, SCENE_MAPMENU);
    EXPECT_EQ(menu.m_nState, -1);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 2);  // the cursor is kept
}

}  // namespace

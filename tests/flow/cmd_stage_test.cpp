// Stage clear, game wait, message and vanish commands against the recording presenter.
#include <gtest/gtest.h>

#include "flow/cmd_fixture.h"
#include "gamedata/worldmap.h"
#include "world/item.h"
#include "world/shot.h"

namespace {

using flowtest::Params;

// Saves the world map size in SetUp, sets it to 20 by 15 so clear positions can be clamped, and
// restores it in TearDown.
class StageCmdTest : public flowtest::CmdFixture {
protected:
    void SetUp() override {
        CmdFixture::SetUp();
        m_SavedMap = {g_WorldMap.m_nWidth, g_WorldMap.m_nHeight};
        g_WorldMap.m_nWidth = 20;
        g_WorldMap.m_nHeight = 15;
    }
    void TearDown() override {
        g_WorldMap.m_nWidth = m_SavedMap.first;
        g_WorldMap.m_nHeight = m_SavedMap.second;
        CmdFixture::TearDown();
    }
    int32_t Clear(std::initializer_list<std::pair<int, int32_t>> params, const std::string& text = "") {
        return CmdStageClear(chara, Params(CMD_STAGE_CLEAR, params, 11, text));
    }
    void Message(std::initializer_list<std::pair<int, int32_t>> params, const std::string& text,
                 int32_t bContinued = 0) {
        CmdMessage(chara, Params(CMD_MESSAGE, params, 21, text), bContinued);
    }
    std::pair<int32_t, int32_t> m_SavedMap;
};

TEST_F(StageCmdTest, ClearModesSetTheNextStage) {
    struct Case {
        int32_t mode, number;
        std::string text, wantFile;
        int32_t wantNext;
    };
    // Mode 0 gives sub-stage 3 + 1 = 4, mode 1 takes the number and mode 3 gives 0. Mode 2 keeps
    // the text up to and including its first dot ("v1.2\\next" becomes "v1.") or appends a dot,
    // and it stays on sub-stage 3. Mode 7 leaves both the number and the file as they were.
    for (const Case& c : std::vector<Case>{{0, 0, "", "", 4},
                                           {1, 9, "", "", 9},
                                           {3, 0, "", "", 0},
                                           {2, 0, "c02-1.stgm_997", "c02-1.", 3},
                                           {2, 0, "v1.2\\next", "v1.", 3},
                                           {2, 0, "plain", "plain.", 3},
                                           {7, 0, "", "old", 55}}) {
        g_SaveData.m_nSubStage = 3;
        g_SaveData.m_nNextSubStage = 55;
        g_SaveData.m_strNextStage = "old";
        EXPECT_EQ(Clear({{0, c.mode}, {1, c.number}}, c.text), 1);
        EXPECT_EQ(g_SaveData.m_nNextSubStage, c.wantNext) << c.mode << " " << c.text;
        EXPECT_EQ(g_SaveData.m_strNextStage, c.wantFile) << c.mode << " " << c.text;
    }
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StageCmdTest, ClearWithAnEmptyFileNameShowsTheBoxAndStaysOnTheSeries) {
    g_SaveData.m_nSubStage = 3;
    g_SaveData.m_strNextStage = "old";
    // Mode 2 with no text shows the bad-file box for an empty name. It empties the next file and
    // sets the next sub-stage to the current 3. The command still returns 1.
    EXPECT_EQ(Clear({{0, 2}}), 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "ステージファイル  が不正です。\nステージファイルとして認識できません。");
    EXPECT_EQ(g_SaveData.m_nNextSubStage, 3);
    EXPECT_EQ(g_SaveData.m_strNextStage, "");
}

TEST_F(StageCmdTest, ClearMovesTheMapPositionInsideTheMapOnlyInStoryPlay) {
    struct Case {
        int32_t x, y, wantX, wantY;
    };
    // Positions are clamped to columns 0 to 19 and rows 0 to 14, so (20, 99) becomes (19, 14) and
    // (-3, -1) becomes (0, 0). Each call resets the map direction to 0.
    for (const Case& c : std::vector<Case>{{5, 6, 5, 6}, {20, 99, 19, 14}, {-3, -1, 0, 0}}) {
        g_SaveData.m_nMapDir = 2;
        Clear({{2, 1}, {3, c.x}, {4, c.y}});
        EXPECT_EQ(g_SaveData.m_nMapX, c.wantX);
        EXPECT_EQ(g_SaveData.m_nMapY, c.wantY);
        EXPECT_EQ(g_SaveData.m_nMapDir, 0);
    }
    // With title choice 2 neither the map position nor the save flag changes. With choice 1,
    // parameter 9 sets the save flag. It still reads 1 after the later call with parameter 9 at 0.
    g_AppState.m_nTitleChoice = 2;
    world.m_bSaveAfterClear = 0;
    Clear({{2, 1}, {3, 7}, {4, 7}, {9, 1}});
    EXPECT_EQ(g_SaveData.m_nMapX, 0);
    EXPECT_EQ(world.m_bSaveAfterClear, 0);
    g_AppState.m_nTitleChoice = 1;
    Clear({{9, 1}});
    EXPECT_EQ(world.m_bSaveAfterClear, 1);
    g_SystemData.m_bClearCmdFlag = 1;
    Clear({{9, 0}});
    EXPECT_EQ(world.m_bSaveAfterClear, 1);
}

TEST_F(StageCmdTest, ClearSetsTheHeroStartWithTheFacingOfTheClearAndTheClearFlag) {
    Hero().m_nDir = 1;
    // Parameter 5 with 6 and 7 sets the start position (12, 8). The saved start direction equals
    // the hero's facing, 1, and parameter 10 sets the clear flag. A later clear without parameters
    // 5 and 10 resets both flags.
    Clear({{5, 1}, {6, 12}, {7, 8}, {8, 2}, {10, 1}});
    EXPECT_EQ(g_SaveData.m_bStartPos, 1);
    EXPECT_EQ(g_SaveData.m_nStartX, 12);
    EXPECT_EQ(g_SaveData.m_nStartY, 8);
    EXPECT_EQ(g_SaveData.m_nStartDir, 1);
    EXPECT_EQ(g_SaveData.m_bClearFlag, 1);
    Clear({{8, 0}});
    EXPECT_EQ(g_SaveData.m_bStartPos, 0);
    EXPECT_EQ(g_SaveData.m_bClearFlag, 0);
}

TEST_F(StageCmdTest, ClearAsACharacterCommandClearsTheStageAndAsAnItemCommandEndsTheList) {
    cFlowCmd clear = Params(CMD_STAGE_CLEAR, {}, 11);
    cCmdRun run;
    run.m_pCmd = &clear;
    // As a character command body, the clear sets the world's stage result to 1.
    StageClearBody(chara, run);
    EXPECT_EQ(world.m_nStageResult, 1);

    world.m_nStageResult = 0;
    cItem item;
    for (int32_t k : {CMD_STAGE_CLEAR, CMD_PLAY_BGM}) {
        // Item command kinds are offset by ITEM_CMD_KIND_OFFSET. The item list puts the clear
        // before a BGM command. The runner returns 1 and the BGM is never played, while the stage
        // result stays 0.
        cFlowCmd c = Params(uint8_t(k - ITEM_CMD_KIND_OFFSET), {{0, 3}}, 11);
        c.m_cList = 1;
        item.m_Def.m_vecCmd.push_back(c);
    }
    EXPECT_EQ(Hero().RunItemCommands(item), 1);
    EXPECT_TRUE(presenter.log.empty());
    EXPECT_EQ(world.m_nStageResult, 0);  // the item runner hands the 1 on
}

TEST_F(StageCmdTest, GameWaitHoldsTheGameForItsFramesBehindAnEmptyWindow) {
    // A wait of 5 is held for 30 frames in a modal empty window, which is closed afterwards,
    // leaving no windows.
    CmdGameWait(chara, Params(CMD_GAME_WAIT, {{0, 5}}, 1));
    EXPECT_EQ(presenter.log, (Log{"msg open h=1 kind=0 pos=1 until=2 frames=30 modal=1", "modal kind=0 frames=30",
                                  "msg close h=1"}));
    EXPECT_TRUE(presenter.windows.empty());
}

TEST_F(StageCmdTest, MessagesByIdCloseReplaceInPlaceOrReinsert) {
    // Parameters 12 and 13 give the window ID and parameter 15 closes. Closing an unknown ID, or
    // closing with no ID, logs nothing.
    Message({{12, 1}, {13, 9}, {15, 1}}, "");  // no window 9: nothing
    Message({{15, 1}}, "");                      // closing without an ID: nothing
    EXPECT_TRUE(presenter.log.empty());

    Message({{12, 1}, {13, 1}}, "one");
    Message({{12, 1}, {13, 2}}, "two");
    Message({}, "three");
    presenter.log.clear();
    // The window with ID 2 keeps its extent, so it is set up again as h=2. The one with ID 1 gets
    // a longer text, so it reopens as h=4 at the front, and the ID-less "three" stays last.
    Message({{12, 1}, {13, 2}}, "TWO");  // same extent: set up again in place
    Message({{12, 1}, {13, 1}}, "longer");
    EXPECT_EQ(presenter.log, (Log{"msg reinit h=2 kind=1 text=TWO pos=0 until=0 frames=0 modal=0 id=2",
                                  "msg open h=4 at=0 kind=1 text=longer pos=0 until=0 frames=0 modal=0 id=1"}));
    ASSERT_EQ(presenter.windows.size(), 3u);
    EXPECT_EQ(presenter.windows[0].h, 4);
    EXPECT_EQ(presenter.windows[1].h, 2);
    EXPECT_EQ(presenter.windows[2].init.strText, "three");
    presenter.log.clear();
    Message({{12, 1}, {13, 1}, {15, 1}}, "");
    EXPECT_EQ(presenter.log, (Log{"msg close h=4"}));
}

TEST_F(StageCmdTest, AChoiceGoesIntoAAndIntoTheReplayOutsidePlayback) {
    // The two choices carry 10 and 20, one of which is written to result[0]. A chosen index of -3
    // falls to the first choice and 5 to the last. Title choice 4 writes no replay line.
    presenter.nextChoices = {MSGCHOICE{0, 0, 10, 0, 0}, MSGCHOICE{0, 16, 20, 1, 0}};
    struct Case {
        int32_t chosen, title, wantA;
        Log wantTail;
    };
    for (const Case& c : std::vector<Case>{{1, 0, 20, {"replay value 1"}},
                                           {-3, 0, 10, {"replay value 0"}},  // from a damaged replay
                                           {5, 0, 20, {"replay value 1"}},
                                           {1, 4, 20, {}}}) {
        presenter.log.clear();
        presenter.m_nChosen = c.chosen;
        g_AppState.m_nTitleChoice = c.title;
        Message({{8, 1}, {19, 1}, {20, 1}}, "?");
        EXPECT_EQ(result[0], c.wantA);
        // The expected log is the opening line, the sound, the modal wait with its two choices,
        // the replay tail, and the last line the presenter logged.
        Log want{presenter.log[0], "se 12", "modal kind=1 frames=0 key=1 choices=2"};
        want.insert(want.end(), c.wantTail.begin(), c.wantTail.end());
        want.push_back(presenter.log.back());
        EXPECT_EQ(presenter.log, want) << c.chosen;
        EXPECT_TRUE(presenter.windows.empty());
    }
}

TEST_F(StageCmdTest, WaitingMessagesByDisplayMode) {
    // Display mode 2 with time 4 is held for 24 frames and then closed. Mode 1 opens the window
    // without a wait and leaves it open. With a quit requested, nothing opens.
    Message({{8, 1}, {6, 2}, {7, 4}}, "timed", 1);  // continued: no sound
    EXPECT_EQ(presenter.log, (Log{"msg open h=1 kind=1 text=timed pos=0 until=2 frames=24 modal=1 continued=1",
                                  "modal kind=1 frames=24", "msg close h=1"}));
    presenter.log.clear();
    Message({{8, 1}, {6, 1}}, "stays");  // until the stage ends: no phase
    EXPECT_EQ(presenter.log, (Log{"msg open h=2 kind=1 text=stays pos=0 until=1 frames=0 modal=1"}));
    presenter.log.clear();
    world.m_bQuitRequest = 1;
    Message({{8, 1}}, "dropped");
    EXPECT_TRUE(presenter.log.empty());
}

TEST_F(StageCmdTest, OnlyTheFirstMessageOfAnItemOpensWithTheSound) {
    cItem item;
    for (int i = 0; i < 2; ++i) {
        cFlowCmd c = Params(CMD_MESSAGE - ITEM_CMD_KIND_OFFSET, {{8, 1}, {0, 4}}, 21, "m");
        c.m_cList = 1;
        item.m_Def.m_vecCmd.push_back(c);
    }
    // Both item messages are listed, so the runner shows them in turn and returns 0. Only the
    // first plays "se 12"; the second opens as continued.
    EXPECT_EQ(Hero().RunItemCommands(item), 0);
    EXPECT_EQ(presenter.log, (Log{"msg open h=1 kind=1 text=m pos=4 until=0 frames=0 modal=1 chara=1", "se 12",
                                  "modal kind=1 frames=0 key=1", "msg close h=1",
                                  "msg open h=2 kind=1 text=m pos=4 until=0 frames=0 modal=1 chara=1 continued=1",
                                  "modal kind=1 frames=0 key=1", "msg close h=2"}));
}

// Place puts a character into a world group, Summon links a parent to a child, and Fire adds a
// shot to the world list and to its owner's links. TearDown empties the groups and erases every
// shot, since they point at stack objects.
class VanishTest : public flowtest::CmdFixture {
protected:
    void Vanish(std::initializer_list<std::pair<int, int32_t>> params) {
        CmdVanish(chara, Params(CMD_VANISH, params, 4));
    }
    static void Place(cChara& c, int32_t nFaction, int32_t nGroup, cStageWorld& w) {
        c.m_nFaction = nFaction;
        c.m_nHp = 5;
        c.m_bActive = 1;
        c.m_bOnScreen = 1;
        c.m_nGroup = nGroup;
        w.m_vecCharaGroup[size_t(nGroup)].push_back(&c);
    }
    static void Summon(cChara& parent, cChara& child) {
        parent.m_vecLinkIn.push_back({&child, LINK_PARENT});
        child.m_pParent = &parent;
    }
    cShot* Fire(cChara& owner, int32_t nGroup) {
        cShot s;
        s.m_pOwner = &owner;
        s.m_nGroup = nGroup;
        s.m_bActive = 1;
        s.m_bOnScreen = 1;
        cShot* p = AddShotToList(world.m_listShot, s);
        owner.m_vecShotLink.push_back({p, LINK_PARENT});
        return p;
    }
    void TearDown() override {
        for (cList<cChara*>& g : world.m_vecCharaGroup) g.clear();
        while (!world.m_listShot.empty()) EraseShot(world.m_listShot, world.m_listShot.begin());
        CmdFixture::TearDown();
    }
};

TEST_F(VanishTest, AGroupVanishesAndThePlayerSideLosesItsHp) {
    cChara npc, far;
    Place(Hero(), 0, 2, world);
    Place(npc, 1, 2, world);
    Place(far, 1, 2, world);
    far.m_bOnScreen = 0;
    // Group 2 vanishes with result output on. The hero, of faction 0, loses its HP instead of
    // vanishing. The on-screen NPC vanishes, the off-screen one stays, and both counted characters
    // make result[0] 2.
    Vanish({{1, 2}, {3, 1}});
    EXPECT_EQ(Hero().m_nHp, 0);
    EXPECT_EQ(npc.m_bVanished, 1);
    EXPECT_EQ(far.m_bVanished, 0);  // only on screen
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(result[1], 0);
    EXPECT_EQ(world.m_bCheckCharas, 1);
    // Parameter 2 set to 1 also takes the off-screen character.
    Vanish({{1, 2}, {2, 1}});
    EXPECT_EQ(far.m_bVanished, 1);
}

TEST_F(VanishTest, AnEmptyGroupReportsNothingVanished) {
    Vanish({{1, 5}, {3, 1}});
    EXPECT_EQ(result[0], 0);
    EXPECT_EQ(result[1], 0);
    // Group 99 is beyond the group vector, and it still reports 0 vanished.
    Vanish({{1, 99}, {3, 1}});  // no such group
    EXPECT_EQ(result[0], 0);
}

TEST_F(VanishTest, SummonedCharactersVanishDownTheWholeChainWithTheirShots) {
    cChara child, grandchild, idle;
    for (cChara* c : {&child, &grandchild, &idle}) Place(*c, 1, 1, world);
    idle.m_bActive = 0;
    Summon(chara, child);
    Summon(child, grandchild);
    Summon(chara, idle);
    Fire(chara, 0);
    Fire(child, 0);
    Fire(grandchild, 0);
    // Mode 5 follows the links through child and grandchild. The inactive summon is skipped, and
    // the shots of the two vanished summons are erased. Chara's own shot stays, so one shot is
    // left.
    Vanish({{0, 5}, {3, 1}});  // summoned characters and their shots, not its own
    EXPECT_EQ(child.m_bVanished, 1);
    EXPECT_EQ(grandchild.m_bVanished, 1);
    EXPECT_EQ(idle.m_bVanished, 0);
    EXPECT_EQ(chara.m_bVanished, 0);
    EXPECT_EQ(result[0], 2);
    EXPECT_EQ(result[1], 2);
    EXPECT_EQ(world.m_listShot.size(), 1u);
    // Mode 3 then erases chara's own remaining shot and counts it in result[1].
    Vanish({{0, 3}, {3, 1}});
    EXPECT_TRUE(world.m_listShot.empty());
    EXPECT_EQ(result[1], 1);
}

TEST_F(VanishTest, ShotsAreOnlyFlaggedDuringTheHitCheck) {
    cShot* a = Fire(chara, 3);
    Fire(chara, 3);
    world.m_bInHitCheck = 1;
    // During the hit check both shots of group 3 are only marked dead, stay in the list and are
    // still counted in result[1].
    Vanish({{0, 1}, {1, 3}, {3, 1}});
    EXPECT_EQ(world.m_listShot.size(), 2u);
    EXPECT_EQ(a->m_bDead, 1);
    EXPECT_EQ(result[1], 2);
    world.m_bInHitCheck = 0;
    for (cShot& s : world.m_listShot) s.m_bDead = 0;
    // Outside the hit check the same command erases the shots from both the list and group 3.
    Vanish({{0, 1}, {1, 3}});
    EXPECT_TRUE(world.m_listShot.empty());
    EXPECT_TRUE(world.m_vecShotGroup[3].empty());
}

}  // namespace

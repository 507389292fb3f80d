/*
 * Exercises the world map scene against a small map built in the shared globals g_WorldMap,
 * g_SaveData and g_SystemData, with the menu cursor's col and row serving as the walker's cell.
 * Static helpers pick a point's stage reference and clamp cells. Move and EnterStage are driven
 * one frame at a time through input record 0, as walking state 1 and question state 2, while Enter
 * and FadeIn cover autosaving, restoring the cell and forcing a stage. The drawing tests render
 * onto numbered surfaces and compare pixels with colours filled into the chip, point and walker
 * sheets.
 */
#include "app/screens/worldmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/screens/mapmenu.h"

#include "core/media.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "core/record.h"
#include "media/input/input_record.h"
#include "media/gfx_fixture.h"
#include "media/graphics/ddtypes.h"
#include "stage/stagescene.h"
#include "stagedata/stage_bytes.h"
#include "support/sound_log.h"
#include "support/testutil.h"

namespace {

using testutil::cSoundLog;

// A reference whose clear flag (4, never set) leaves it uncleared.
cStageRef Ref(int32_t kind, const char* file = "") {
    cStageRef r;
    r.m_nKind = kind;
    r.m_nClearFlag = 4;
    r.m_strFile = file;
    return r;
}

// A 5 x 4 map of open terrain with a blocking cell at (1, 0) and (3, 1).
//   (2, 1) a reference of kind 2; (1, 2) a stage neither cleared nor passable;
//   (3, 2) a stage cleared through flag 5; (0, 3) a stage that may be passed;
//   (4, 1) a point on blocking terrain whose only reference is not offered.
class MapSceneTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        // Every global is reset because the scenes read and write them and the tests share them.
        g_SystemData = cSystemData();
        g_SaveData = cSaveData();
        g_WorldMap = cWorldMap();
        ASSERT_EQ(g_WorldMap.SetSize(5, 4), 1);
        // Terrain 0 is open and terrain 1 blocks; each cell holds a terrain index, addressed as x
        // + (y << m_nPitchShift).
        g_WorldMap.m_vTerrain.assign(2, cMapTerrain());
        g_WorldMap.m_vTerrain.At(1).m_bBlock = 1;
        for (auto [x, y] : {std::pair{1, 0}, {3, 1}, {4, 1}}) g_WorldMap.m_vCell.At(x + (y << g_WorldMap.m_nPitchShift)) = 1;
        AddPoint(2, 1, Ref(2));
        AddPoint(1, 2, Ref(0, "missing.stg"));
        cStageRef cleared = Ref(0, "missing.stg");
        cleared.m_nClearFlag = 5;
        AddPoint(3, 2, cleared);
        // Flag 5 is set, so the stage at (3, 2) counts as cleared; flag 9 is never set, which
        // keeps the point at (4, 1) from being offered.
        g_SaveData.m_vFlag.At(5) = 1;
        cStageRef pass = Ref(0, "missing.stg");
        pass.m_bDone = 1;
        AddPoint(0, 3, pass);
        cStageRef hidden = Ref(0);
        hidden.m_nNeedFlag = 9;
        AddPoint(4, 1, hidden);
        // One input record, so Frame can write At(0); SetMedia routes played sounds into the log.
        g_InputRecord.assign(1, cInputRecord());
        g_MenuCursor.Reset();
        SetMedia(&sounds);
    }
    void TearDown() override {
        SetMedia(nullptr);
        g_MenuCursor.Reset();
        LogFixture::TearDown();
    }
    static void AddPoint(int32_t x, int32_t y, const cStageRef& r) {
        cMapPoint p;
        p.m_nX = x;
        p.m_nY = y;
        p.m_vStageRef.assign(1, r);
        g_WorldMap.m_vPoint.push_back(p);
    }
    static void Place(int32_t x, int32_t y) {
        g_MenuCursor.Reset();
        g_MenuCursor.m_pCur->col = x;
        g_MenuCursor.m_pCur->row = y;
    }
    static std::pair<int32_t, int32_t> Cell() { return {g_MenuCursor.m_pCur->col, g_MenuCursor.m_pCur->row}; }
    // One frame of a state with these words on input record 0.
    void Frame(uint16_t wDir, uint16_t wButton) {
        g_InputRecord.At(0).m_wDir = wDir;
        g_InputRecord.At(0).m_wButton = wButton;
        // Only states 1 and 2 take input here; in any other state the frame has no effect.
        if (scene.m_nState == 1) scene.Move();
        else if (scene.m_nState == 2) scene.EnterStage();
    }
    cSoundLog sounds;
    cMapScene scene;
};

TEST_F(MapSceneTest, SelectStageRefTestsEachOperatorOnTheAbsoluteValue) {
    struct Case {
        int32_t v, c, op;
        bool pass;
    };
    // By these cases, ops 0 to 5 compare the value itself with c as ==, !=, >=, <=, > and <. Ops 6
    // and 7 ask whether its absolute value is or is not a multiple of c, a zero c passing 6 and
    // failing 7, and op 8 never passes. For -6 with op 6 and c 4, 6 mod 4 is 2, so it fails.
    const Case cases[] = {
        {-6, -6, 0, true},  {-6, 6, 0, false}, {-6, 6, 1, true},   {-6, -6, 1, false}, {-6, -6, 2, true},
        {-6, -5, 2, false}, {-6, -6, 3, true}, {-6, -7, 3, false}, {-6, -7, 4, true},  {-6, -6, 4, false},
        {-6, -5, 5, true},  {-6, -6, 5, false}, {-6, 3, 6, true},  {-6, 4, 6, false},  {-6, 0, 6, true},
        {-6, 4, 7, true},   {-6, 3, 7, false}, {-6, 0, 7, false},  {-6, -6, 8, false}, {0, 0, 7, false},
        // The lowest int: its absolute value does not fit 32 bits.
        {INT_MIN, 2, 6, true}, {INT_MIN, -1, 6, true}, {INT_MIN, 3, 7, true}, {INT_MIN, 2, 7, false},
    };
    for (const Case& k : cases) {
        cMapPoint p;
        cStageRef r = Ref(0);
        r.m_nCondVar = 7;
        r.m_nCondValue = k.c;
        r.m_nCondOp = k.op;
        p.m_vStageRef.assign(1, r);
        // The reference's condition variable 7 reads this entry. For INT_MIN the absolute value
        // 2147483648 is a multiple of 2 and of -1 but not of 3, which the last four cases check.
        g_SaveData.m_vCommonVal.At(7) = k.v;
        EXPECT_EQ(cMapScene::SelectStageRef(&p) != nullptr, k.pass) << k.v << " op " << k.op << " " << k.c;
    }
}

TEST_F(MapSceneTest, SelectStageRefTakesTheFirstOfferedReference) {
    cMapPoint p;
    cStageRef needFlag = Ref(0, "a"), needScore = Ref(0, "b"), plain = Ref(0, "c");
    needFlag.m_nNeedFlag = 3;
    needScore.m_nNeedTotal = 100;
    p.m_vStageRef = {needFlag, needScore};
    g_SaveData.m_nTotalScore = 99;
    // Neither reference is offered: flag 3 is unset, and a total of 99 is below the needed 100. A
    // null point also gives null.
    EXPECT_EQ(cMapScene::SelectStageRef(&p), nullptr);
    EXPECT_EQ(cMapScene::SelectStageRef(nullptr), nullptr);
    p.m_vStageRef.push_back(plain);
    EXPECT_EQ(cMapScene::SelectStageRef(&p)->m_strFile, "c");  // first failing, a later one passing
    g_SaveData.m_nTotalScore = 100;
    // The references are searched in order, so once the total reaches 100 the earlier needScore
    // wins over plain, and setting flag 3 then makes the first one win.
    EXPECT_EQ(cMapScene::SelectStageRef(&p)->m_strFile, "b");
    g_SaveData.m_vFlag.At(3) = 1;
    EXPECT_EQ(cMapScene::SelectStageRef(&p)->m_strFile, "a");
}

TEST_F(MapSceneTest, CellIndexClampsToTheMap) {
    const int32_t s = g_WorldMap.m_nPitchShift;
    // Each coordinate is clamped to 0..4 and 0..3 before the index is formed, so (9, 9) becomes
    // (4, 3) and (INT_MAX, INT_MIN) becomes (4, 0).
    EXPECT_EQ(cMapScene::CellIndex(2, 1), 2 + (1 << s));
    EXPECT_EQ(cMapScene::CellIndex(-3, 2), 2 << s);
    EXPECT_EQ(cMapScene::CellIndex(9, 9), 4 + (3 << s));
    EXPECT_EQ(cMapScene::CellIndex(3, -1), 3);
    EXPECT_EQ(cMapScene::CellIndex(INT_MAX, INT_MIN), 4);
}

TEST_F(MapSceneTest, MoveCursorRefusesBlockedCellsButTurnsTheWalker) {
    struct Case {
        const char* what;
        int32_t x, y;
        uint16_t dir;
        int32_t toX, toY, facing;
    };
    // By these cases the facing is 0 down, 1 up, 2 left and 3 right, and it is set even when the
    // step is refused. A reference of kind 2 does not stop the walker, and with left and up both
    // held, left wins.
    const Case cases[] = {
        {"open terrain", 1, 1, DIR_LEFT, 0, 1, 2},
        {"kind 2 on open terrain", 1, 1, DIR_RIGHT, 1, 1, 3},
        {"blocking terrain", 1, 1, DIR_UP, 1, 1, 1},
        {"blocking terrain, no reference offered", 4, 2, DIR_UP, 4, 2, 1},
        {"a stage on the cell", 1, 1, DIR_DOWN, 1, 2, 0},
        {"left edge", 0, 1, DIR_LEFT, 0, 1, 2},
        {"right edge", 4, 2, DIR_RIGHT, 4, 2, 3},
        {"top edge", 0, 0, DIR_UP, 0, 0, 1},
        {"bottom edge", 2, 3, DIR_DOWN, 2, 3, 0},
        {"left before up", 2, 2, DIR_LEFT | DIR_UP, 1, 2, 2},
    };
    for (const Case& k : cases) {
        Place(k.x, k.y);
        scene.m_nFacing = -1;
        g_SaveData.m_nMapDir = -1;
        scene.MoveCursor(k.dir);
        EXPECT_EQ(Cell(), std::pair(k.toX, k.toY)) << k.what;
        EXPECT_EQ(scene.m_nFacing, k.facing) << k.what;
        // The walker's screen position stays at 288, 224, nine and seven 32-pixel cells in, while
        // the view origin follows the cell minus 9 and 7. The previous cell is recorded as the
        // start cell even when the step is refused.
        EXPECT_EQ(g_MenuCursor.m_pCur->x, 288) << k.what;
        EXPECT_EQ(g_MenuCursor.m_pCur->y, 224) << k.what;
        EXPECT_EQ(std::pair(g_SaveData.m_nPrevMapX, g_SaveData.m_nPrevMapY), std::pair(k.x, k.y)) << k.what;
        if (Cell() != std::pair(k.x, k.y)) {
            // The saved direction and the view change only on a real step.
            EXPECT_EQ(g_SaveData.m_nMapDir, k.facing) << k.what;
            EXPECT_EQ(scene.m_nViewX, k.toX - 9) << k.what;
            EXPECT_EQ(scene.m_nViewY, k.toY - 7) << k.what;
        }
    }
}

TEST_F(MapSceneTest, AnsweringNoStepsBackUnlessTheStageMayBePassed) {
    // Onto the stage that may not be passed: the question opens at once.
    Place(1, 1);
    scene.m_nState = 1;
    // Stepping onto a stage that may not be passed opens the question in the same frame and stores
    // the new cell as the map position.
    Frame(DIR_DOWN, 0);
    EXPECT_EQ(scene.m_nState, 2);
    EXPECT_EQ(std::pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::pair(1, 2));
    Frame(0, 0);  // the file cannot be read: the box, the cursor on the second answer
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("missing.stg"), std::string::npos);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 1);
    // Button word 1 decides. With the cursor on the second answer that is no, which steps the
    // walker back to (1, 1) and pops the question's cursor slot.
    Frame(0, 1);
    EXPECT_EQ(scene.m_nState, 1);
    EXPECT_EQ(Cell(), std::pair(1, 1));
    EXPECT_EQ(g_MenuCursor.m_vSlot.Size(), 1);

    // The passable stage opens only on decide, and the walker stays on it.
    Place(0, 2);
    // Down from (0, 2) onto the passable stage at (0, 3): the walk goes on without a question.
    Frame(DIR_DOWN, 0);
    EXPECT_EQ(scene.m_nState, 1);
    EXPECT_EQ(Cell(), std::pair(0, 3));
    Frame(0, 1);
    EXPECT_EQ(scene.m_nState, 2);
    Frame(0, 0);
    Frame(0, 2);  // cancel closes it the same way
    EXPECT_EQ(scene.m_nState, 1);
    EXPECT_EQ(Cell(), std::pair(0, 3));
    EXPECT_EQ(g_MenuCursor.m_vSlot.Size(), 1);
}

TEST_F(MapSceneTest, DecideOnAClearedStageNeedsItsReplayFlag) {
    cStageRef& r = g_WorldMap.m_vPoint.At(2).m_vStageRef.At(0);
    for (int32_t bReplay : {0, 1}) {
        r.m_bReplay = bReplay;
        Place(3, 2);
        scene.m_nState = 1;
        // The stage at (3, 2) is cleared through flag 5, so decide opens the question only when
        // its reference allows a replay.
        Frame(0, 1);
        EXPECT_EQ(scene.m_nState, bReplay ? 2 : 1) << bReplay;
    }
}

TEST_F(MapSceneTest, CancelOpensTheMapMenu) {
    Place(2, 2);
    scene.m_nState = 1;
    // Button word 2 cancels. On a cell with no stage, it stores the cell, plays sound 4, asks for
    // scene 2 and enters state 3.
    Frame(0, 2);
    EXPECT_EQ(scene.m_nState, 3);
    EXPECT_EQ(g_SceneMgr.m_nNextScene, 2);
    EXPECT_EQ(sounds.played, std::vector<int>{4});
    EXPECT_EQ(std::pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::pair(2, 2));
}

TEST_F(MapSceneTest, EnteringSavesAutomaticallyOnlyAfterAStage) {
    std::filesystem::create_directories("user_data/story");
    // The slot table is filled for all SAVE_SLOTS entries before Enter may save.
    g_vSaveSlot.assign(SAVE_SLOTS, cSaveSlotInfo());
    g_SaveData.m_bAutoSave = 1;
    g_SaveData.m_nMapX = 2;
    g_SaveData.m_nMapY = 2;
    g_SaveData.m_nMapDir = 3;
    struct Case {
        int32_t nSlot, nPrev;
        const char* file;
        bool saved;
    };
    // Slot n is saved as Story0(n+1).dat, and only when the previous scene is SCENE_STAGE and the
    // slot is not -1.
    const Case cases[] = {{1, SCENE_STAGE, "user_data/story/Story02.dat", true},
                          {2, 2, "user_data/story/Story03.dat", false},
                          {-1, SCENE_STAGE, "user_data/story/Story00.dat", false}};
    for (const Case& k : cases) {
        g_SaveData.m_nSlot = k.nSlot;
        g_SceneMgr.m_nPrevScene = k.nPrev;
        cMapScene s;
        // Enter puts the walker on the stored cell, takes the stored direction as its facing and
        // sets the view to the cell minus 9.
        s.Enter();
        EXPECT_EQ(std::filesystem::exists(k.file), k.saved) << k.nSlot;
        EXPECT_EQ(Cell(), std::pair(2, 2));
        EXPECT_EQ(s.m_nFacing, 3);
        EXPECT_EQ(s.m_nViewX, 2 - 9);
    }
    EXPECT_FALSE(g_bAbort);
    // A cell off the map is brought onto it.
    g_SaveData.m_nMapX = 50;
    g_SaveData.m_nMapY = -3;
    // (50, -3) is clamped to (4, 0), the nearest corner of the map.
    scene.Enter();
    EXPECT_EQ(Cell(), std::pair(4, 0));
}

TEST_F(MapSceneTest, AForcedStageThatCannotBeLoadedStepsTheWalkerBack) {
    // The walker stands on the stage that may not be passed, coming from (1, 1).
    g_SaveData.m_nMapX = 1;
    g_SaveData.m_nMapY = 2;
    g_SaveData.m_nPrevMapX = 1;
    g_SaveData.m_nPrevMapY = 1;
    // Coming from the title onto a stage that may not be passed, the stage is forced once the
    // fade-in ends. Its file cannot be read, so the box is shown and the walker returns to the
    // previous cell with no reference kept.
    g_SceneMgr.m_nPrevScene = SCENE_TITLE;
    scene.Enter();
    scene.m_nState = 0;
    // FadeIn is stepped until the state leaves 0, capped at 1000 frames so that a fade that never
    // ends fails the test instead of hanging it.
    for (int i = 0; i < 1000 && scene.m_nState == 0; ++i) scene.FadeIn();
    EXPECT_EQ(scene.m_nState, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_NE(boxes.shown[0].text.find("missing.stg"), std::string::npos);
    EXPECT_FALSE(g_bAbort);
    EXPECT_EQ(Cell(), std::pair(1, 1));
    EXPECT_EQ(std::pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::pair(1, 1));
    EXPECT_EQ(scene.m_lpStageRef, nullptr);

    // Back from the map menu the stage is not forced.
    g_SaveData.m_nMapX = 1;
    g_SaveData.m_nMapY = 2;
    g_SceneMgr.m_nPrevScene = 2;
    cMapScene again;
    again.Enter();
    again.m_nState = 0;
    for (int i = 0; i < 1000 && again.m_nState == 0; ++i) again.FadeIn();
    EXPECT_EQ(again.m_nState, 1);
    // Still the single box from before: coming from the map menu, no load is tried.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Cell(), std::pair(1, 2));
}

TEST_F(MapSceneTest, ADamagedStageFileGetsItsBoxAndTheWalkerStepsBackOntoTheMap) {
    std::vector<uint8_t> damaged = stagebytes::Stage().File(DATA_VERSION);
    damaged.resize(damaged.size() - 9);
    std::filesystem::create_directories("stage");
    // The reference names stage/damaged.stg, while the cut-down bytes go to that name followed by
    // m_997; the loader's damage box shows that this is the file it opens.
    testutil::WriteBytes("stage/damaged.stgm_997", damaged);
    g_WorldMap.m_vPoint.At(1).m_vStageRef.At(0).m_strFile = "stage/damaged.stg";
    auto expectBoxes = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(boxes.shown.size(), 2u);  // the loader's, then the map's
        EXPECT_NE(boxes.shown[0].text.find("破損"), std::string::npos);
        EXPECT_NE(boxes.shown[1].text.find("stage/damaged.stg"), std::string::npos);
        EXPECT_FALSE(g_bAbort);
        boxes.shown.clear();
    };

    // Forced at the fade-in, coming from a cell off the map (a damaged slot's): back onto it.
    g_SaveData.m_nMapX = 1;
    g_SaveData.m_nMapY = 2;
    // The previous cell lies off the map, so the step back is clamped onto the map at (4, 0).
    g_SaveData.m_nPrevMapX = 50;
    g_SaveData.m_nPrevMapY = -3;
    g_SceneMgr.m_nPrevScene = SCENE_TITLE;
    scene.Enter();
    scene.m_nState = 0;
    for (int i = 0; i < 1000 && scene.m_nState == 0; ++i) scene.FadeIn();
    EXPECT_EQ(scene.m_nState, 1);
    expectBoxes("forced");
    EXPECT_EQ(Cell(), std::pair(4, 0));
    EXPECT_EQ(std::pair(g_SaveData.m_nMapX, g_SaveData.m_nMapY), std::pair(4, 0));

    // In the question: the box, and yes cannot start it.
    Place(1, 1);
    Frame(DIR_DOWN, 0);
    ASSERT_EQ(scene.m_nState, 2);
    Frame(0, 0);
    expectBoxes("question");
    // Row 0 is yes, but a stage that failed to load cannot start: the question closes and the
    // walker steps back.
    g_MenuCursor.m_pCur->row = 0;
    Frame(0, 1);
    EXPECT_EQ(scene.m_nState, 1);
    EXPECT_EQ(Cell(), std::pair(1, 1));
}

TEST_F(MapSceneTest, Button3TogglesTheRankingOnlyWhereRankingsAreOn) {
    struct Case {
        int32_t bOn, bView;
        int32_t bViewAfter;
        std::vector<int> se;
    };
    const Case cases[] = {{1, 0, 1, {6}}, {1, 1, 0, {6}}, {0, 1, 0, {}}, {0, 0, 0, {}}};
    for (const Case& k : cases) {
        g_SystemData.m_vRankSetting.At(0).m_bOn = k.bOn;
        g_SaveData.m_bRankView = k.bView;
        sounds.played.clear();
        Place(3, 2);  // the cleared stage
        scene.m_nState = 1;
        // Button word 4 toggles the ranking view, with sound 6, only while ranking setting 0 is
        // on; the state stays 1 either way.
        Frame(0, 4);
        EXPECT_EQ(g_SaveData.m_bRankView, k.bViewAfter) << k.bOn << k.bView;
        EXPECT_EQ(sounds.played, k.se) << k.bOn << k.bView;
        EXPECT_EQ(scene.m_nState, 1);
    }
}

// Drawing on a started renderer: the map's layers in surface 68, then the frame.
class MapDrawTest : public gfxtest::ScreenDrawFixture {};

TEST_F(MapDrawTest, TheMapShowsChipsAndOfferedPointsAroundTheWalker) {
    ASSERT_TRUE(Start(0, 32));
    UseGraphicsShell();
    g_SaveData = cSaveData();
    g_SystemData = cSystemData();
    g_WorldMap = cWorldMap();
    ASSERT_EQ(g_WorldMap.SetSize(5, 4), 1);
    g_WorldMap.m_vTerrain.assign(2, cMapTerrain());
    g_WorldMap.m_vTerrain.At(1).m_nChip = 6;  // column 1, row 1 of the chips
    g_WorldMap.m_vCell.At(1) = 1;              // cell (1, 0)
    cMapPoint p;
    p.m_nX = 3;
    p.m_nY = 2;
    p.m_vStageRef.assign(1, Ref(0));
    p.m_vStageRef.At(0).m_nIcon = 1;
    g_WorldMap.m_vPoint.push_back(p);
    p.m_nX = 0;
    p.m_nY = 3;
    p.m_vStageRef.At(0).m_nNeedFlag = 9;  // not offered: no point drawn
    g_WorldMap.m_vPoint.push_back(p);
    struct Sized {
        int n, w, h;
    };
    // Surface 53 holds the terrain chips in rows of five 32-pixel chips, 54 the point icons, 50
    // the walker and 68 the map layer. Each filled square gives the colour expected where that
    // chip is drawn.
    for (Sized s : {Sized{53, 160, 64}, Sized{54, 64, 64}, Sized{50, 128, 128}, Sized{68, 640, 480}})
        ASSERT_TRUE(DDCreateSurface(&g_sdSurface[s.n], s.w, s.h, 1, 0));
    DDFillRect(&g_sdSurface[53], 0, 0, 32, 32, 0x102030);
    DDFillRect(&g_sdSurface[53], 32, 32, 32, 32, 0x405060);
    DDFillRect(&g_sdSurface[54], 0, 32, 32, 32, 0x708090);
    DDFillRect(&g_sdSurface[50], 0, 64, 32, 32, 0xA0B0C0);
    g_MenuCursor.Reset();
    g_MenuCursor.m_pCur->col = 1;
    g_MenuCursor.m_pCur->row = 1;
    cMapScene scene;
    scene.SetView();
    DDSURFACEDATA* map = &g_sdSurface[68];
    scene.DrawMap(map);
    const uint32_t open = Pixel(&g_sdSurface[53], 5, 5), block = Pixel(&g_sdSurface[53], 37, 37);
    const uint32_t point = Pixel(&g_sdSurface[54], 5, 37), walker = Pixel(&g_sdSurface[50], 5, 69);
    // The walker at (1, 1) puts the view origin at (-8, -6), so map cell (cx, cy) starts at pixel
    // ((cx + 8) * 32, (cy + 6) * 32) on surface 68.
    auto at = [&](int cx, int cy) { return Pixel(map, (cx + 8) * 32 + 5, (cy + 6) * 32 + 5); };  // a map cell
    EXPECT_EQ(at(0, 0), open);
    EXPECT_EQ(at(1, 0), block);
    EXPECT_EQ(at(3, 2), point);
    EXPECT_EQ(at(0, 3), open);
    EXPECT_NE(at(-1, 0), open);  // off the map: the background
    EXPECT_NE(at(-1, 0), block);

    scene.m_nFacing = 0;
    scene.DrawFrame(1);
    const std::vector<uint32_t> frame = Frame();
    // (300, 230) lies inside the 32-pixel walker drawn at 288, 224. The block chip of cell (1, 0)
    // appears in the frame at the same place as on surface 68.
    EXPECT_EQ(frame.at(230 * 640 + 300), walker);
    EXPECT_EQ(frame.at((6 * 32 + 5) * 640 + 9 * 32 + 5), block);
    g_MenuCursor.Reset();
    for (int n : {53, 54, 50, 68}) DDReleaseSurface(&g_sdSurface[n]);
}

// The ranking panel of a stage point on every visit of the map: what the screen between two
// visits leaves in the menu screens' surfaces must not hide the new visit's panel.
TEST_F(MapDrawTest, TheRankingPanelIsShownOnEachVisitOfTheMap) {
    ASSERT_TRUE(Start(0, 32));
    UseGraphicsShell();
    g_SaveData = cSaveData();
    g_SystemData = cSystemData();
    g_SystemData.m_vRankSetting.At(0).m_bOn = 1;
    g_SaveData.m_bRankView = 1;
    g_WorldMap = cWorldMap();
    ASSERT_EQ(g_WorldMap.SetSize(5, 4), 1);
    g_WorldMap.m_vTerrain.assign(1, cMapTerrain());
    cMapPoint p;
    p.m_nX = 1;
    p.m_nY = 1;
    p.m_vStageRef.assign(1, Ref(0));
    g_WorldMap.m_vPoint.push_back(p);
    const uint32_t kMap = 0x405060;
    // One visit as Enter makes it: the screen's surfaces, the walker on the stage point, the
    // ranking surface; then a frame with the stage information.
    auto visit = [&](const std::string& what) {
        SCOPED_TRACE(what);
        // Surfaces 50 and 68 are made afresh and the map layer filled with one colour, so a panel
        // pixel equal to kMap would mean the panel is hidden.
        for (int n : {50, 68}) {
            DDReleaseSurface(&g_sdSurface[n]);
            ASSERT_TRUE(DDCreateSurface(&g_sdSurface[n], 640, 480, 1, 0));
        }
        DDFillRect(&g_sdSurface[68], 0, 0, 640, 480, kMap);
        g_MenuCursor.Reset();
        g_MenuCursor.m_pCur->col = 1;
        g_MenuCursor.m_pCur->row = 1;
        cMapScene scene;
        scene.SetView();
        scene.LookUp();
        // LookUp finds the stage reference on the walker's cell; CreateRankSurface then adds
        // exactly one surface to each of the screens' lists.
        ASSERT_NE(scene.m_lpStageRef, nullptr);
        scene.CreateRankSurface();
        ASSERT_EQ(g_vecScreenSD.size(), 1u);
        ASSERT_EQ(g_vecScreenST.size(), 1u);
        scene.DrawFrame(1);
        const std::vector<uint32_t> frame = Frame();
        DDSURFACEDATA* rank = &g_vecScreenSD.front();
        ASSERT_EQ(rank->nWidth, 272);
        ASSERT_EQ(rank->nHeight, 353);
        const uint32_t map = frame.at(5 * 640 + 5);
        for (auto [x, y] : {std::pair{0, 0}, {136, 176}, {271, 352}}) {
            // The 272 x 353 panel is shown with its corner at 367, 64. Two of its corners and its
            // centre must match the panel surface and differ from the map.
            const uint32_t shown = frame.at(size_t(64 + y) * 640 + size_t(367 + x));
            EXPECT_EQ(shown, Pixel(rank, x, y)) << x << "," << y;
            EXPECT_NE(shown, map) << x << "," << y;
        }
    };
    struct Between {
        const char* what;
        std::function<void()> screen;
    };
    // Each entry builds and destroys another screen between two visits, and the next visit must
    // still show its panel.
    const Between cases[] = {
        {"after a stage", [] { cStageScene stage; }},
        {"after the map menu", [] { cMapMenu menu; }},
    };
    visit("the first visit");
    for (const Between& b : cases) {
        b.screen();
        visit(b.what);
    }
    // Left for another screen, the map keeps nothing in them.
    EXPECT_TRUE(g_vecScreenSD.empty());
    EXPECT_TRUE(g_vecScreenST.empty());
    g_MenuCursor.Reset();
    for (int n : {50, 68}) DDReleaseSurface(&g_sdSurface[n]);
}

}  // namespace

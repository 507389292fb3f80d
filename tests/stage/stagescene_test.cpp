// The stage screen over a small stage: set-up, the banners, the play frame's undrawn ends, misses
// and lives, the clear's extra lives and the choice of the next screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "flow/recording_presenter.h"
#include "gamedata/replay.h"
#include "gamedata/replayfiles.h"
#include "gamedata/database.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "stage/menu_cursor.h"
#include "stage/pause.h"
#include "platform/fs.h"
#include "stage/replay.h"
#include "stage/scene.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "stagedata/stage_bytes.h"
#include "support/testutil.h"
#include "support/world_fakes.h"
#include "media/input/input_record.h"
#include "world/actors.h"
#include "world/hash.h"
#include "world/hero.h"

namespace {

// The shell's side, recorded: fades end at once; a poll gives player 1 the words below.
class FakeHost : public cSceneHost {
public:
    int polls = 0, fades = 0;
    uint16_t wDir = 0, wButton = 0;
    std::vector<unsigned> requests;
    void PollInput() override {
        ++polls;
        g_InputRecord.At(0).m_wDir = wDir;
        g_InputRecord.At(0).m_wButton = wButton;
    }
    int32_t FadeStep(int32_t) override {
        ++fades;
        return 1;
    }
    void Request(unsigned nMsg, intptr_t) override { requests.push_back(nMsg); }
    int32_t seed = 7;
    int32_t NewSeed() override { return seed; }
};

// Counts the hero drawn (one per drawn frame while it lives).
class DrawCounter : public cStagePlayServices {
public:
    int drawn = 0;
    void DrawWithEffect(cChara&, DDSURFACEDATA*, int32_t) override { ++drawn; }
};

// The hero's flow pass ends the stage with a result on a chosen frame; the other characters'
// conditions fail while bOthersInactive.
class ResultFlow : public testutil::RecordingFlow {
public:
    int32_t nResultOnPass = -1, nResult = 0, nPasses = 0;
    bool bOthersInactive = false;
    int32_t RunFlowPass(cChara& chara, int32_t) override {
        if (&chara == &g_vecHero[0] && ++nPasses == nResultOnPass) StageWorld().m_nStageResult = nResult;
        return 0;
    }
    int32_t EvalCharaCond(cChara& chara) override { return bOthersInactive && &chara != &g_vecHero[0] ? 0 : 1; }
};

class StageSceneTest : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        m_Stage = g_Stage;
        m_Snap = g_StageSnap;
        m_HeroDef = g_HeroDef;
        m_System = g_SystemData;
        m_Save = g_SaveData;
        g_SaveData = cSaveData();  // every test starts from new progress, whatever ran before
        g_AppState.m_nTitleChoice = 3;
        g_AppState.m_nGameMode = 2;
        BuildStage(20, 15);
        g_SaveData.m_nLifeInit = 3;
        host.m_nScene = host.m_nNextScene = SCENE_STAGE;
        host.m_nPrevScene = SCENE_TITLE;
        SetSceneHost(&host);
    }
    void TearDown() override {
        if (scene) {
            InstallStageServices(nullptr);
            scene.reset();
        }
        SetFlowServices(nullptr);
        SetStagePlay(nullptr);
        SetSceneHost(nullptr);
        g_bTestPlay = 0;
        g_bFromEditor = 0;
        g_AppState.m_nTitleChoice = 0;
        g_AppState.m_nGameMode = 0;
        g_Stage = m_Stage;
        g_StageSnap = m_Snap;
        g_HeroDef = m_HeroDef;
        g_SystemData = m_System;
        g_SaveData = m_Save;
        LogFixture::TearDown();
    }
    // A W by H stage without banners and with a flying hero at cell (2, 2), loaded as the stage and
    // its snapshot.
    static void BuildStage(int32_t w, int32_t h, int32_t nSteps = 1, int32_t nHitChecks = 0) {
        cStage st;
        st.m_nMapWidth = w;
        st.m_nMapHeight = h;
        st.m_nFps = 60;
        st.m_nHitChecks = nHitChecks;
        st.m_bReadySign1 = st.m_bReadySign2 = 0;
        st.SetSpeedLevel(nSteps);
        cCharaDef hero;
        hero.m_sGraphicNo = 1;
        hero.m_cFaction = 0;
        hero.m_cFly = 1;
        hero.m_sCellX = 2;
        hero.m_sCellY = 2;
        hero.m_nMaxHp = 10;
        st.m_vecChara.push_back(hero);
        g_Stage = st;
        g_StageSnap = st;
        g_HeroDef = hero;
    }
    // A new screen with its services, the hero's draws counted and flows that end the stage.
    cStageScene& NewScene() {
        scene.reset(NewStageScene());
        InstallStageServices(scene.get());
        SetStagePlay(&draws);
        SetFlowServices(&flows);
        return *scene;
    }
    // Runs frames until the state is nState (at most nMax); the frames run.
    int RunUntil(int32_t nState, int nMax) {
        for (int i = 1; i <= nMax; ++i) {
            scene->Run();
            if (scene->m_nState == nState) return i;
        }
        return -1;
    }
    // Frames of state 1 that stay in state 1 (banner frames), entering from a fresh screen.
    int BannerFrames() {
        NewScene();
        scene->Run();  // entry and fade-in
        int n = 0;
        while (true) {
            scene->Run();
            if (scene->m_nState != 1) return n;
            if (++n > 1000) return -1;
        }
    }

    FakeHost host;
    DrawCounter draws;
    ResultFlow flows;
    std::unique_ptr<cStageScene> scene;

private:
    cStage m_Stage, m_Snap;
    cCharaDef m_HeroDef;
    cSystemData m_System;
    cSaveData m_Save;
};

TEST_F(StageSceneTest, SetupStrideAndStepFlags) {
    struct Case {
        int32_t w, steps, hitChecks;
        int32_t stride;
        std::vector<int32_t> flags;
    };
    const Case cases[] = {
        {12, 4, 4, 32, {1, 1, 1, 1}},
        {13, 4, 3, 64, {1, 1, 1, 0}},
        {13, 3, 2, 64, {1, 1, 0}},
        {12, 3, 7, 32, {1, 1, 1}},  // more hit checks than steps: every step
        {12, 2, 0, 32, {1, 1}},
    };
    for (const Case& c : cases) {
        BuildStage(c.w, 15, c.steps, c.hitChecks);
        NewScene().SetupStage(0, 1);
        EXPECT_EQ(scene->m_ScrollX.m_nStride, c.stride) << c.w;
        EXPECT_EQ(scene->m_vecMapCell.Size(), c.stride * (15 + 20)) << c.w;
        EXPECT_EQ(std::vector<int32_t>(scene->m_vecStepFlag.begin(), scene->m_vecStepFlag.end()), c.flags)
            << c.steps << "," << c.hitChecks;
    }
}

// Placed blocks go to their cells, the margin included; blocks off the margin are skipped and
// never wrap into another row.
TEST_F(StageSceneTest, BlocksOffTheMapAreSkipped) {
    BuildStage(12, 15);  // 32 columns of 32 in the stride, 35 rows
    struct Cell {
        int16_t x, y;
    };
    const Cell cells[] = {{0, 0}, {11, 14}, {-10, -10}, {21, 0}, {22, 0}, {-11, 3}, {0, 25}, {0, -11}, {32000, 32000}};
    for (const Cell& c : cells) {
        cPaletteObj& b = g_Stage.m_vecBlock.emplace_back();
        b.m_sGraphicNo = 1;
        b.m_sCellX = c.x;
        b.m_sCellY = c.y;
    }
    NewScene().SetupStage(0, 1);
    std::vector<int32_t> filled;
    for (int32_t i = 0; i < scene->m_vecMapCell.Size(); ++i)
        if (scene->m_vecMapCell[size_t(i)].m_Block.m_sGraphicNo != 0) filled.push_back(i);
    // (x + 10) + (y + 10) x 32.
    EXPECT_EQ(filled, (std::vector<int32_t>{0, 10 + 10 * 32, 31 + 10 * 32, 21 + 24 * 32}));
}

TEST_F(StageSceneTest, AMapTooLargeFailsSetUpWithTheMemoryMessage) {
    for (int32_t w : {1 << 30, INT32_MAX - 5}) {
        BuildStage(w, 1 << 20);
        boxes.shown.clear();
        g_bAbort = 0;
        NewScene().SetupStage(0, 1);
        ASSERT_EQ(boxes.shown.size(), 1u) << w;
        EXPECT_NE(boxes.shown[0].text.find("メモリ不足により、ステージの初期設定に失敗しました！"), std::string::npos);
        EXPECT_TRUE(g_bAbort);
        EXPECT_TRUE(scene->m_vecMapCell.empty());
    }
    g_bAbort = 0;
}

TEST_F(StageSceneTest, BannerFrames) {
    struct Case {
        int32_t ready1, ready2, testPlayFromEditor;
        int frames;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 79}, {0, 1, 0, 79}, {1, 1, 0, 158}, {1, 1, 1, 0}};
    for (const Case& c : cases) {
        g_Stage.m_bReadySign1 = c.ready1;
        g_Stage.m_bReadySign2 = c.ready2;
        g_bTestPlay = c.testPlayFromEditor;
        g_bFromEditor = c.testPlayFromEditor;
        EXPECT_EQ(BannerFrames(), c.frames) << c.ready1 << c.ready2 << c.testPlayFromEditor;
        EXPECT_EQ(scene->m_nState, 2);
    }
}

TEST_F(StageSceneTest, AClearEndsTheFrameUndrawnAndEntersTheClearDisplay) {
    flows.nResultOnPass = 5;
    flows.nResult = 1;
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    const int drawnBefore = draws.drawn;
    EXPECT_EQ(RunUntil(4, 10), 5);
    EXPECT_EQ(draws.drawn, drawnBefore + 4);  // the clearing frame draws nothing
    EXPECT_EQ(scene->m_nSubState, 0);
}

TEST_F(StageSceneTest, LosingTheHeroByTimeEndsTheFrameUndrawn) {
    g_Stage.m_bTimeLimit = g_StageSnap.m_bTimeLimit = 1;
    g_Stage.m_nTimeLimit = g_StageSnap.m_nTimeLimit = 1;
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    const int drawnBefore = draws.drawn;
    for (int i = 0; i < 60 && !g_vecHero[0].m_bDying; ++i) scene->Run();
    EXPECT_TRUE(g_vecHero[0].m_bDying);
    EXPECT_EQ(scene->cStageWorld::m_nTimer, 0);
    EXPECT_EQ(draws.drawn, drawnBefore + 59);  // the 60th frame ends undrawn
}

TEST_F(StageSceneTest, LivesOneMissRetryMissGameOver) {
    g_Stage.m_bTimeLimit = g_StageSnap.m_bTimeLimit = 1;
    g_Stage.m_nTimeLimit = g_StageSnap.m_nTimeLimit = 1;
    g_SaveData.m_nLifeInit = 2;  // the entry uses one
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    EXPECT_EQ(g_SaveData.m_nLife, 1);
    ASSERT_GT(RunUntil(1, 200), 0);  // the miss ends: a retry
    EXPECT_EQ(g_SaveData.m_nLife, 0);
    EXPECT_FALSE(g_vecHero[0].m_bDying);
    ASSERT_GT(RunUntil(2, 3), 0);
    ASSERT_GT(RunUntil(6, 200), 0);  // the next miss: game over
    EXPECT_EQ(g_SaveData.m_nLife, 0);
}

TEST_F(StageSceneTest, AMissInStoryModeAsksToContinue) {
    g_AppState.m_nTitleChoice = 0;
    g_AppState.m_nGameMode = 0;
    g_SystemData.m_bStoryMissMenu = 1;
    g_Stage.m_bTimeLimit = g_StageSnap.m_bTimeLimit = 1;
    g_Stage.m_nTimeLimit = g_StageSnap.m_nTimeLimit = 1;
    NewScene();
    ASSERT_GT(RunUntil(5, 300), 0);
    EXPECT_EQ(g_SaveData.m_bInStage, 1);
}

TEST_F(StageSceneTest, CheckLives) {
    struct Case {
        int32_t testPlay, lives;
        int32_t pass, after;
    };
    const Case cases[] = {{1, 0, 1, 0}, {0, 999999, 1, 999999}, {0, 1, 1, 0}, {0, 5, 1, 4}, {0, 0, 0, 0}, {0, -3, 0, -3}};
    for (const Case& c : cases) {
        g_bTestPlay = c.testPlay;
        cSaveData s;
        s.m_nLife = c.lives;
        EXPECT_EQ(cStageScene::CheckLives(s), c.pass) << c.lives;
        EXPECT_EQ(s.m_nLife, c.after) << c.lives;
    }
}

TEST_F(StageSceneTest, PlayTimeInHundredthsAtSixtyFramesWhateverTheRate) {
    cStageScene& s = NewScene();
    for (int i = 0; i < 3; ++i) s.TickPlayTime();
    EXPECT_EQ(s.m_nPlayTime, 5);
    s.m_nPlayFrames = 359999;
    s.TickPlayTime();
    EXPECT_EQ(s.m_nPlayTime, 599999);
    s.TickPlayTime();
    EXPECT_EQ(s.m_nPlayFrames, 360000);  // stops once the time is full
}

class ExtraLifeTest : public StageSceneTest {
protected:
    void SetUp() override {
        StageSceneTest::SetUp();
        g_SystemData.m_bExtraLife = 1;
        g_SystemData.m_nExtraLifeScore = 100;
        NewScene().SetupStage(0, 1);
        presenter.Install();
    }
    void TearDown() override {
        presenter.Uninstall();
        StageSceneTest::TearDown();
    }
    int Notices() const {
        int n = 0;
        for (const std::string& line : presenter.log) n += line.rfind("modal kind=4", 0) == 0;
        return n;
    }
    long Sounds(int n) const { return std::count(presenter.log.begin(), presenter.log.end(), "se " + std::to_string(n)); }
    cRecordingPresenter presenter;
};

TEST_F(ExtraLifeTest, TwoLivesAtOnceEachWithItsNotice) {
    g_SaveData.m_nLife = 3;
    g_SaveData.m_nScore = 50;
    g_SaveData.m_nStageScore = 200;
    scene->AddStageTotals();
    EXPECT_EQ(g_SaveData.m_nScore, 250);
    EXPECT_EQ(g_SaveData.m_nLife, 5);
    EXPECT_EQ(Notices(), 2);
}

// Each life earned gets its sound and notice, also past the cap of 99, where the count stays;
// unlimited lives earn none.
TEST_F(ExtraLifeTest, EveryLifeEarnedIsAnnouncedAndTheCountStopsAt99) {
    struct Case {
        int32_t lives, notices, after;
    };
    for (const Case& c : {Case{3, 3, 6}, Case{98, 3, 99}, Case{99, 3, 99}, Case{999999, 0, 999999}}) {
        presenter.log.clear();
        g_SaveData.m_nLife = c.lives;
        g_SaveData.m_nScore = 0;
        g_SaveData.m_nStageScore = 300;
        scene->AddStageTotals();
        EXPECT_EQ(g_SaveData.m_nLife, c.after) << c.lives;
        EXPECT_EQ(Notices(), c.notices) << c.lives;
        EXPECT_EQ(Sounds(16), c.notices) << c.lives;
    }
}

TEST_F(StageSceneTest, NextSceneAfterClearByTitleChoice) {
    struct Case {
        int32_t choice, nextStage, clearAction;
        int32_t scene;
    };
    const Case cases[] = {
        {5, 0, 0, SCENE_SELECT}, {2, 0, 0, SCENE_SELECT}, {3, 0, 0, SCENE_STAGE},
        {3, 2, 0, SCENE_TITLE},  // a next stage that does not exist
        {4, 0, 0, SCENE_STAGE},  {0, 0, 0, SCENE_MAP},    {1, 0, 2, SCENE_TITLE},
    };
    NewScene().SetupStage(0, 1);
    for (const Case& c : cases) {
        g_AppState.m_nTitleChoice = c.choice;
        g_SaveData.m_strStage = "data/stgm/none.";
        g_SaveData.m_nSubStage = 1;
        g_SaveData.m_nNextSubStage = c.nextStage;
        g_SaveData.m_nClearAction = c.clearAction;
        EXPECT_EQ(scene->NextSceneAfterClear(), c.scene) << c.choice << " " << c.nextStage;
        EXPECT_EQ(g_SaveData.m_nSubStage, 1) << c.choice;
    }
}

// After a replay the list steps on by the playback order, past files gone since the scan; with
// none left the fatal path is taken with a box and the report log's line, and no attempt follows.
TEST_F(StageSceneTest, AdvanceReplayStepsThroughTheReplayList) {
    const std::string a = dir.Path() + "/a.rplm_997", b = dir.Path() + "/b.rplm_997", c = dir.Path() + "/c.rplm_997";
    testutil::WriteText(a, "x");
    testutil::WriteText(c, "x");
    NewScene().SetupStage(0, 1);
    g_vReplayFile = {{a, "a.rplm_997"}, {b, "b.rplm_997"}, {c, "c.rplm_997"}};
    struct Case {
        int32_t order, manual, step, index;  // playback order, AdvanceReplay's arguments, the index before
        int32_t next;                         // the index after; -1: the same replay again
    };
    const Case cases[] = {
        {0, 0, 0, 0, 2},  {1, 0, 0, 2, 0},  // the missing b is passed over; past the end wraps
        {2, 0, 0, 0, -1},                  // the same replay again
        {2, 1, -1, 0, 2}, {2, 1, 1, 0, 2},  // manual steps, back below 0 to the last
    };
    for (const Case& k : cases) {
        g_UserOption.m_nReplayOrder = k.order;
        g_ReplaySetting.m_nIndex = k.index;
        g_ReplaySetting.m_strFile = "old";
        g_Stage.m_strPath = "old";
        scene->m_bLoadReplay = 0;
        scene->AdvanceReplay(k.manual, k.step);
        const std::string want = k.next < 0 ? "old" : g_vReplayFile[size_t(k.next)].m_strPath;
        EXPECT_EQ(g_Stage.m_strPath, want) << k.order << " " << k.step << " " << k.index;
        EXPECT_EQ(g_ReplaySetting.m_nIndex, k.next < 0 ? k.index : k.next);
        EXPECT_EQ(g_ReplaySetting.m_strFile, k.next < 0 ? "old" : g_vReplayFile[size_t(k.next)].m_strName);
        EXPECT_EQ(scene->m_bLoadReplay, k.next < 0 ? 0 : 1);
    }
    g_UserOption.m_nReplayOrder = 0;
    g_vReplayFile = {{b, "b.rplm_997"}};
    g_bAbort = 0;
    scene->AdvanceReplay(0, 0);
    EXPECT_TRUE(g_bAbort);
    const std::string why = "user_data\\rplm: none of the listed replay files exists any more";
    EXPECT_EQ(FatalReason(), why);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, why);
    EXPECT_EQ(ReportLines().back(), why);
    // The caller's set-up of the same replay again: nothing more is shown or set up.
    const int32_t nSetups = scene->m_nSetups;
    g_AppState.m_nTitleChoice = 4;
    scene->SetupStage(1, 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(scene->m_nSetups, nSetups);
    g_bAbort = 0;
    g_vReplayFile.clear();
}

// A replay that cannot be read, whether playback moved on to it or plays it again: its error
// (the file and the reason) in a box and the report log, the fatal path with it, and no attempt.
TEST_F(StageSceneTest, AReplayThatCannotBeReadIsFatalWithItsError) {
    // A replay file cut short in its stage, past the file's header.
    const std::string good = dir.Path() + "/a.rplm_997", path = dir.Path() + "/d.rplm_997";
    NewScene().SetupStage(0, 1);
    ASSERT_TRUE(g_ReplayThis.SaveFile(good, g_Stage, g_StageSnap, g_SaveData)) << g_ReplayThis.LastError();
    const std::vector<uint8_t> bytes = testutil::ReadBytes(good);
    testutil::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + ptrdiff_t(bytes.size() / 2)));
    ASSERT_EQ(scene->m_nSetups, 1);
    g_AppState.m_nTitleChoice = 4;
    for (int32_t bLoadReplay : {1, 0}) {
        SCOPED_TRACE(bLoadReplay);
        g_bAbort = 0;
        boxes.shown.clear();
        g_Stage.m_strPath = path;
        scene->m_bLoadReplay = bLoadReplay;
        scene->SetupStage(1, 1);
        const std::string why = g_ReplayThis.LastError();
        EXPECT_EQ(why.rfind(path + ": ", 0), 0u) << why;
        EXPECT_TRUE(g_bAbort);
        EXPECT_EQ(FatalReason(), why);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, why);
        EXPECT_EQ(ReportLines().back(), why);
        EXPECT_EQ(scene->m_nSetups, 1);
        EXPECT_EQ(scene->m_bLoadReplay, 0);
    }
    g_bAbort = 0;
}

TEST_F(StageSceneTest, TheFirstPlayFrameReadsTheFirstPolledInput) {
    NewScene();
    scene->Run();
    EXPECT_EQ(host.polls, 0);  // the fade and the banners poll nothing
    scene->Run();
    scene->Run();
    EXPECT_EQ(host.polls, 1);
    EXPECT_EQ(host.m_nFps, 60);
    EXPECT_EQ(scene->m_nRandSeed, 7);
}

}  // namespace

namespace {

TEST_F(StageSceneTest, AClearInTheStageNumberModeRecordsTheStage) {
    NewScene().SetupStage(0, 1);
    g_AppState.m_nTitleChoice = 2;
    g_SystemData.m_nStageCount = 4;
    cSaveData& s = g_SaveData;
    s.m_vStageRec.assign(4, cIntPair(0, 100));
    struct Case {
        int32_t stageNo, score, open;
        int32_t best, total, openAfter;
    };
    const Case cases[] = {
        {3, 150, 3, 150, 50, 4},  // a better score raises the total by the gain; the next stage opens
        {3, 120, 4, 150, 50, 4},  // a worse one keeps the best
        {4, 130, 4, 130, 80, 4},  // the last stage opens no more than there are
    };
    s.m_nTotalScore = 0;
    for (const Case& c : cases) {
        s.m_nStageNo = c.stageNo;
        s.m_nScore = c.score;
        s.m_nOpenStages = c.open;
        EXPECT_EQ(scene->NextSceneAfterClear(), SCENE_SELECT);
        const cIntPair& rec = s.m_vStageRec[size_t(c.stageNo - 1)];
        EXPECT_EQ(rec.m_nFirst, 1);
        EXPECT_EQ(rec.m_nSecond, c.best) << c.score;
        EXPECT_EQ(s.m_nTotalScore, c.total) << c.score;
        EXPECT_EQ(s.m_nOpenStages, c.openAfter) << c.stageNo;
    }
}

// The pause menu's entries: system texts 19-25, enabled by game mode.
TEST_F(StageSceneTest, PauseEntriesByGameMode) {
    struct Case {
        const char* what;
        int32_t mode, cleared, allowed;
        size_t replays;  // entries of the replay list
        std::vector<int32_t> enabled;
    };
    const Case cases[] = {
        {"stage file", 2, 0, 1, 0, {1, 1, 1, 0, 0, 0, 0}},
        {"story, never cleared", 0, 0, 1, 0, {1, 1, 0, 0, 0, 0, 0}},
        {"story, cleared", 0, 1, 1, 0, {1, 1, 1, 1, 0, 0, 0}},
        {"story, cleared, not allowed", 0, 1, 0, 0, {1, 1, 0, 0, 0, 0, 0}},
        {"stage number, never cleared", 1, 0, 1, 0, {1, 1, 0, 0, 0, 0, 0}},
        {"stage number, cleared", 1, 1, 1, 0, {1, 1, 1, 0, 0, 0, 0}},
        {"stage number, cleared, not allowed", 1, 1, 0, 0, {1, 1, 0, 0, 0, 0, 0}},
        {"replay, no replay list", 3, 0, 1, 0, {1, 1, 1, 0, 0, 0, 0}},
        {"replay, a replay list", 3, 0, 1, 2, {1, 1, 1, 0, 1, 1, 1}},
        {"story, a replay list", 0, 1, 1, 2, {1, 1, 1, 1, 0, 0, 0}},
    };
    cSaveData& s = g_SaveData;
    for (const Case& c : cases) {
        g_AppState.m_nGameMode = c.mode;
        g_SystemData.m_bStoryRetryCleared = g_SystemData.m_bStoryMapCleared = g_SystemData.m_bChallengeRetry = c.allowed;
        // Story stage 5's progress flag; stage number 5 is record 4.
        s.m_nStageNo = 5;
        s.m_vFlag.assign(10, 0);
        s.m_vFlag[5] = c.cleared;
        s.m_vStageRec.assign(10, cIntPair(0, 0));
        s.m_vStageRec[4].m_nFirst = c.cleared;
        g_vReplayFile.assign(c.replays, cFileEntry());
        cVec<cCmd> cmds;
        BuildPauseCmds(cmds);
        ASSERT_EQ(cmds.Size(), PAUSE_CMDS);
        for (int32_t i = 0; i < PAUSE_CMDS; ++i) {
            EXPECT_EQ(cmds[size_t(i)].m_bEnabled, c.enabled[size_t(i)]) << c.what << " entry " << i;
            EXPECT_EQ(cmds[size_t(i)].m_strCaption, g_SystemData.m_vText[size_t(19 + i)]);
        }
    }
    g_vReplayFile.clear();
    g_AppState.m_nGameMode = 2;
    cVec<cCmd> cmds;
    BuildPauseCmds(cmds);
    EXPECT_EQ(cmds[0].m_strCaption, "しゅうりょう");
    EXPECT_EQ(cmds[1].m_strCaption, "つづける");
    EXPECT_EQ(cmds[2].m_strCaption, "リトライ");
}

// The pause menu over a play frame: one frame of input each; the box centred on x 320 by its
// widest caption, しゅうりょう (6 characters and the cursor's cell).
class PauseMenuTest : public StageSceneTest {
protected:
    void Pause() {
        NewScene();
        ASSERT_GT(RunUntil(2, 10), 0);
        scene->m_nPauseState = 2;
        scene->m_nPauseSubState = 0;
        scene->m_nState = 3;
        scene->m_nSubState = 0;
    }
    void Frame(uint16_t wDir, uint16_t wButton) {
        host.wDir = wDir;
        host.wButton = wButton;
        scene->Run();
    }
    static constexpr int32_t kBoxX = 320 - 7 * 16 / 2;
};

TEST_F(PauseMenuTest, OpensOnResumeAndLeavesThePressLatched) {
    Pause();
    Frame(0, 0);
    EXPECT_EQ(scene->m_nState, 3);
    EXPECT_EQ(scene->m_nSubState, 1);
    EXPECT_EQ(CountEnabledCmds(scene->m_vecPauseCmd), 3);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, PAUSE_RESUME);
    EXPECT_EQ(g_MenuCursor.m_pCur->x, kBoxX);
    EXPECT_EQ(g_MenuCursor.m_pCur->y, PAUSE_MENU_Y + 16);
    Frame(0, 1);
    EXPECT_EQ(scene->m_nState, 2);
    EXPECT_EQ(scene->m_bButtonLatch, 1);
    // The press that closed the menu does not reach play.
    Frame(0, 1);
    EXPECT_EQ(g_InputRecord.At(0).m_wButton, 0);
    EXPECT_EQ(scene->m_nState, 2);

    // Cancel returns as well; a held button does not choose again.
    scene->m_nState = 3;
    scene->m_nSubState = 0;
    scene->m_bButtonLatch = 0;
    Frame(0, 1);
    EXPECT_EQ(scene->m_nState, 3);
    Frame(0, 2 | 1);
    EXPECT_EQ(scene->m_nState, 3) << "both held from the frame before";
    Frame(0, 0);
    Frame(0, 2);
    EXPECT_EQ(scene->m_nState, 2);
    EXPECT_EQ(scene->m_bButtonLatch, 1);
}

TEST_F(PauseMenuTest, CursorWrapsOverTheEnabledRows) {
    Pause();
    Frame(0, 0);
    Frame(DIR_UP, 0);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, PAUSE_QUIT);
    Frame(0, 0);
    Frame(DIR_UP, 0);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 2) << "three rows in stage-file mode";
    EXPECT_EQ(g_MenuCursor.m_pCur->y, PAUSE_MENU_Y + 32);
    EXPECT_EQ(g_AppState.m_nCursorY, PAUSE_MENU_Y + 32);
    // Retry: the stage is set up again and the banners follow.
    Frame(0, 1);
    EXPECT_EQ(scene->m_nState, 1);
    EXPECT_EQ(scene->m_nSubState, 0);
    EXPECT_EQ(scene->m_bButtonLatch, 1);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 0) << "the set-up resets the cursor";
}

TEST_F(PauseMenuTest, QuitGoesToTheTitleOrEndsTestPlay) {
    for (int32_t bTest : {0, 1}) {
        Pause();
        shell.posted.clear();
        host.m_nNextScene = SCENE_STAGE;
        g_bTestPlay = bTest;
        Frame(0, 0);
        Frame(DIR_UP, 0);
        Frame(0, 1);
        EXPECT_EQ(scene->m_nState, 7);
        if (bTest) {
            EXPECT_EQ(shell.posted, std::vector<unsigned>{WM_CLOSE});
            EXPECT_EQ(host.m_nNextScene, SCENE_STAGE);
        } else {
            EXPECT_TRUE(shell.posted.empty());
            EXPECT_EQ(host.m_nNextScene, SCENE_TITLE);
            EXPECT_EQ(g_MenuCursor.m_pCur->row, g_AppState.m_nTitleChoice);
        }
        g_bTestPlay = 0;
    }
}

}  // namespace

namespace {

// The hero's input-off flags clear its words in the play frame; the button latch then sees none.
TEST_F(StageSceneTest, TheHerosInputOffFlagsClearItsWords) {
    host.wDir = DIR_RIGHT;
    host.wButton = 1;
    struct Case {
        int8_t dirOff, buttonOff;
        uint16_t dir, button;
    };
    for (const Case& c : {Case{0, 0, DIR_RIGHT, 1}, Case{1, 0, 0, 1}, Case{0, 1, DIR_RIGHT, 0}, Case{1, 1, 0, 0}}) {
        NewScene();
        ASSERT_EQ(RunUntil(2, 3), 2);
        g_vecHero[0].m_bDirInputOff = c.dirOff;
        g_vecHero[0].m_bButtonInputOff = c.buttonOff;
        scene->Run();
        EXPECT_EQ(g_InputRecord.At(0).m_wDir, c.dir) << int(c.dirOff) << int(c.buttonOff);
        EXPECT_EQ(g_InputRecord.At(0).m_wButton, c.button) << int(c.dirOff) << int(c.buttonOff);
    }
}

// Space pauses a replay always and every other mode, a test play too, only with the system
// data's switch; the pause remembers the state it leaves.
TEST_F(StageSceneTest, SpacePausesAReplayOrByTheSystemDataSwitch) {
    class SpaceDown : public cInputDevices {
    public:
        bool KeyDown(int nVirtKey) override { return nVirtKey == 0x20; }
    } space;
    cInputDevices* saved = SetInputDevices(&space);
    struct Case {
        int32_t choice, testPlay, anyMode, paused;
    };
    const Case cases[] = {{3, 0, 0, 0}, {3, 1, 0, 0}, {0, 0, 0, 0}, {3, 0, 1, 1}, {0, 0, 1, 1}, {4, 0, 0, 1}};
    NewScene();
    for (const Case& c : cases) {
        g_AppState.m_nTitleChoice = c.choice;
        g_bTestPlay = c.testPlay;
        g_SystemData.m_bSpaceKeyAnyMode = c.anyMode;
        scene->m_nState = 6;
        scene->m_nSubState = 2;
        scene->m_nPauseState = scene->m_nPauseSubState = 0;
        EXPECT_EQ(scene->CheckPauseKey(), c.paused) << c.choice << c.testPlay << c.anyMode;
        EXPECT_EQ(scene->m_nPauseState, c.paused ? 6 : 0);
        EXPECT_EQ(scene->m_nPauseSubState, c.paused ? 2 : 0);
    }
    // In play the pause menu opens on its first frame.
    g_AppState.m_nTitleChoice = 3;
    g_bTestPlay = 0;
    g_SystemData.m_bSpaceKeyAnyMode = 1;
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    scene->m_nSubState = 4;
    scene->Run();
    EXPECT_EQ(scene->m_nState, 3);
    EXPECT_EQ(scene->m_nSubState, 0);
    EXPECT_EQ(scene->m_nPauseState, 2);
    EXPECT_EQ(scene->m_nPauseSubState, 4);
    SetInputDevices(saved);
}

// The system data's switches of set-up and of the logic step: keeping defeated characters, the
// contact test for crushing, no screen rectangles per step, and a retry's hero taken from the
// loaded definition unless switched off.
TEST_F(StageSceneTest, SystemDataSwitchesOfTheAttempt) {
    for (int32_t on : {0, 1}) {
        g_SystemData.m_bLegacy272 = on;
        g_SystemData.m_bSolidContactRule = 1 - on;
        g_SystemData.m_bLegacy913 = on;
        g_SystemData.m_bLegacy697 = on;
        NewScene().SetupStage(0, 1);
        g_Stage.m_vecChara[0].m_nMaxHp = 99;  // as a command of the attempt leaves it
        scene->SetupStage(1, 0);
        EXPECT_EQ(scene->m_bKeepDefeated, on);
        EXPECT_EQ(scene->m_bContactCrush, 1 - on);
        EXPECT_EQ(scene->m_bNoScreenRectUpdate, on);
        EXPECT_EQ(g_Stage.m_vecChara[0].m_nMaxHp, on ? 99 : 10) << on;
        EXPECT_EQ(g_vecHero[0].m_Def.m_nMaxHp, on ? 99 : 10) << on;
    }
}

// The clear display asks for F3 while a place waits to be registered by key, the prompt centred
// on x 320 at 16 pixels a character; the free stage, a registered clear and the options that
// register on confirming show none.
TEST_F(StageSceneTest, TheClearDisplaysRankingPromptCentredByCharacters) {
    class TextMedia : public cMediaServices {
    public:
        std::vector<std::string> texts;
        void FontDrawText(int nFont, DDSURFACEDATA*, int x, int y, const std::string& text) override {
            texts.push_back(std::to_string(nFont) + " " + std::to_string(x) + "," + std::to_string(y) + " " + text);
        }
    } media;
    cMediaServices* saved = SetMedia(&media);
    g_SystemData.m_vText[31] = "F3キーでランキングへ登録";  // 13 characters in 24 bytes
    g_Stage.m_bAutoClearEnd = 0;
    struct Case {
        int32_t option, freeStage, registered;
        bool prompt;
    };
    const Case cases[] = {{0, 0, 0, true}, {1, 0, 0, true}, {2, 0, 0, false}, {0, 1, 0, false}, {0, 0, 1, false}};
    NewScene().SetupStage(0, 1);
    const int32_t nSavedOption = g_UserOption.m_nRankMode;
    for (const Case& c : cases) {
        g_UserOption.m_nRankMode = c.option;
        g_bFreeStageStart = c.freeStage;
        scene->m_nState = 4;
        scene->m_nSubState = 1;
        scene->m_vecRankPos.assign(5, -1);
        scene->m_vecRankPos[2] = 0;
        scene->m_bRankRegistered = c.registered;
        media.texts.clear();
        scene->Run();
        const std::vector<std::string> want =
            c.prompt ? std::vector<std::string>{"2 216,456 F3キーでランキングへ登録"} : std::vector<std::string>{};
        EXPECT_EQ(media.texts, want) << c.option << c.freeStage << c.registered;
    }
    g_UserOption.m_nRankMode = nSavedOption;
    g_bFreeStageStart = 0;
    SetMedia(saved);
}

// The fade-out after the stage: stage-file mode without a next stage, and every test play, start
// the same stage file again (its 30 by 20 map back); a next stage or story mode does not.
TEST_F(StageSceneTest, FadeOutStartsTheStageFileAgainInStageFileModeAndTestPlay) {
    testutil::TempDir dir;
    testutil::WriteBytes("stage.stgm", stagebytes::Stage().File(DATA_VERSION));
    struct Case {
        int32_t choice, testPlay, nextStage, freeStage;
        bool reloaded;
        int32_t scene;
    };
    const Case cases[] = {
        {3, 0, 0, 0, true, SCENE_SELECT}, {3, 0, 2, 0, false, SCENE_SELECT}, {3, 1, 2, 0, true, SCENE_SELECT},
        {0, 0, 0, 0, false, SCENE_MAP},   {3, 1, 0, 1, true, SCENE_TITLE},
    };
    for (const Case& c : cases) {
        g_AppState.m_nTitleChoice = c.choice;
        g_bTestPlay = c.testPlay;
        g_bFreeStageStart = c.freeStage;
        BuildStage(20, 15);
        NewScene().SetupStage(0, 1);
        g_Stage.m_strPath = "stage.stgm";
        g_SaveData.m_bInStage = 1;
        g_SaveData.m_nNextSubStage = c.nextStage;
        host.m_nNextScene = c.choice == 0 ? SCENE_MAP : SCENE_SELECT;
        host.m_nFps = 50;
        scene->m_nState = 7;
        scene->Run();
        EXPECT_EQ(g_Stage.m_nMapWidth, c.reloaded ? 30 : 20) << c.choice << c.testPlay << c.nextStage;
        EXPECT_EQ(g_SaveData.m_nNextSubStage, c.reloaded ? 0 : c.nextStage);
        if (!c.reloaded) {
            EXPECT_EQ(g_SaveData.m_bInStage, c.choice == 0 ? 0 : 1) << "story leaves the stage";
        }
        EXPECT_EQ(host.m_nScene, c.scene);
        EXPECT_EQ(host.m_nPrevScene, SCENE_STAGE);
        EXPECT_EQ(host.m_nFps, 60);
        EXPECT_EQ(scene->m_nState, -1);
        EXPECT_FALSE(g_bAbort);
    }
    g_bFreeStageStart = 0;
}

// The timer warns with sound 14 once a second of play while the time is at or below the
// warning time and above 0; other frames and the still frames of other states stay silent.
TEST_F(StageSceneTest, TheTimerWarnsOnceASecondFromTheWarningTime) {
    class SoundLog : public cMediaServices {
    public:
        std::vector<int> frames;  // the play frames that warned
        int nFrame = 0;
        void PlaySe(int n) override {
            if (n == 14) frames.push_back(nFrame);
        }
    } media;
    cMediaServices* saved = SetMedia(&media);
    g_Stage.m_bTimeLimit = g_StageSnap.m_bTimeLimit = 1;
    g_Stage.m_nTimeLimit = g_StageSnap.m_nTimeLimit = 4;
    g_Stage.m_nTimeWarn = g_StageSnap.m_nTimeWarn = 2;
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    for (media.nFrame = 1; media.nFrame <= 240 && !g_vecHero[0].m_bDying; ++media.nFrame) {
        scene->Run();
        scene->DrawStage(0, 1, 0, 1);  // as a still frame of another state would
    }
    // 4 -> 3 at frame 60, 2 at 120 (warned), 1 at 180 (warned), 0 at 240: lost, undrawn.
    EXPECT_EQ(media.frames, (std::vector<int>{120, 180}));
    SetMedia(saved);
}

// The stage-start flows run on the active characters after an activity pass, or with the older
// data's switch on every character before it.
TEST_F(StageSceneTest, StageStartFlowsBeforeOrAfterTheActivityPass) {
    cCharaDef npc;
    npc.m_sGraphicNo = 2;
    npc.m_cFaction = 1;
    npc.m_sCellX = 5;
    npc.m_sCellY = 2;
    npc.m_nMaxHp = 3;  // none is defeated by starting
    g_Stage.m_vecChara.push_back(npc);
    g_StageSnap = g_Stage;
    flows.bOthersInactive = true;
    for (int32_t bBefore : {0, 1}) {
        g_SystemData.m_bLegacy827 = bBefore;
        NewScene();
        flows.triggers.clear();
        scene->SetupStage(0, 1);
        int n = 0;
        for (const auto& t : flows.triggers) n += t.kind == TRIG_BEFORE_STAGE_START;
        EXPECT_EQ(n, bBefore ? 2 : 1) << bBefore;
        EXPECT_EQ(g_listChara.size(), 1u);
    }
}

// The effect tables: entry 0 none, entry 1 a character burst and a screen rotation, both from 0
// to 60 in 5 tenths: 2 a frame, passing 60 on the 31st frame.
class StageEffectTest : public StageSceneTest {
protected:
    void SetUp() override {
        StageSceneTest::SetUp();
        m_Database = g_Database;
        const int32_t p[5] = {5, 0, 60, 0, 0};
        g_Database.m_vCharaEffect.assign(2, cCharaEffectData());
        g_Database.m_vScrEffect.assign(2, cScrEffectData());
        g_Database.m_vCharaEffect[1].m_nKind = 1;
        g_Database.m_vScrEffect[1].m_nKind = 9;
        std::copy(p, p + 5, g_Database.m_vCharaEffect[1].m_nParam);
        std::copy(p, p + 5, g_Database.m_vScrEffect[1].m_nParam);
        g_Database.FillReverseLists();
        BuildCharaEffectTables(g_vCharaEffect, g_vCharaEffect2);
        BuildScrEffectTables(g_vScrEffect, g_vScrEffect2);
        // The stage's own services draw the characters.
        scene.reset(NewStageScene());
        InstallStageServices(scene.get());
        SetFlowServices(&flows);
        ASSERT_EQ(RunUntil(2, 3), 2);
    }
    void TearDown() override {
        StageSceneTest::TearDown();
        g_Database = m_Database;
        for (auto* v : {&g_vCharaEffect, &g_vCharaEffect2}) v->clear();
        for (auto* v : {&g_vScrEffect, &g_vScrEffect2}) v->clear();
    }
    cDatabase m_Database;
};

TEST_F(StageEffectTest, EffectsStartByCommandAndMoveOnWithThePlayFramesOnly) {
    cCharaEffect& chara = g_vecHero[0].m_CharaEffect;
    cScreenEffect& screen = scene->m_ScreenEffect;
    StagePlay().StartCharaEffect(chara, 1, 0, 0);
    FlowPresenter().StartScreenEffect(1, 0, 0);
    ASSERT_EQ(chara.m_nId, 1);
    ASSERT_EQ(screen.m_nId, 1);
    scene->DrawStage(0, 1, 0, 1);  // a still frame
    EXPECT_EQ(chara.m_dValue, 0);
    EXPECT_EQ(screen.m_dValue, 0);
    for (int i = 0; i < 30; ++i) scene->Run();
    EXPECT_EQ(chara.m_nId, 1);
    EXPECT_EQ(screen.m_nId, 1);
    EXPECT_DOUBLE_EQ(chara.m_dValue, 60);
    EXPECT_DOUBLE_EQ(screen.m_dValue, 60);
    scene->Run();
    EXPECT_EQ(chara.m_nId, 0) << "ended on the 31st play frame";
    EXPECT_EQ(screen.m_nId, 0);

    FlowPresenter().StartScreenEffect(1, 2, 1);
    scene->SetupStage(1, 1);
    EXPECT_EQ(screen.m_nId, 0) << "set-up stops the screen effect";
    EXPECT_EQ(screen.m_lpDef, nullptr);
}

TEST_F(StageEffectTest, AnIdOutsideThePreparedTableStartsNothing) {
    cCharaEffect& chara = g_vecHero[0].m_CharaEffect;
    StagePlay().StartCharaEffect(chara, 2, 0, 0);
    EXPECT_EQ(chara.m_nId, 0);
    EXPECT_TRUE(g_bAbort) << "reported as a bad access";
    g_bAbort = 0;
    FlowPresenter().StartScreenEffect(-1, 1, 0);
    EXPECT_EQ(scene->m_ScreenEffect.m_nId, 0);
    g_bAbort = 0;
    // A database without the tables: effect 0 (a defeat without an effect) is none, quietly.
    g_vCharaEffect.clear();
    g_vCharaEffect2.clear();
    StagePlay().StartCharaEffect(chara, 0, 1, 0);
    EXPECT_EQ(chara.m_nId, 0);
    EXPECT_FALSE(g_bAbort);
}

// Replays on the stage screen: recordings kept per attempt, played back to the same world, the
// save keys and what playback leaves as the file holds it.
class KeyDevices : public cInputDevices {
public:
    std::vector<int> down;
    bool KeyDown(int nVirtKey) override { return std::find(down.begin(), down.end(), nVirtKey) != down.end(); }
    int JoyNumDevs() override { return 0; }
    bool JoyGetPos(int, JOYPOS&) override { return false; }
    bool JoyGetCaps(int, JOYCAPS&) override { return false; }
};

class StageReplayTest : public StageSceneTest {
protected:
    void SetUp() override {
        StageSceneTest::SetUp();
        g_SystemData.m_bReplay = 1;
        g_SystemData.m_bReplaySaveKeys = 1;
        g_ReplayThis.Clear();
        g_ReplayPrev.Clear();
        g_nReplayKeyWait = 0;
        SetMedia(&media);
        pPrevDevices = SetInputDevices(&keys);
    }
    void TearDown() override {
        SetInputDevices(pPrevDevices);
        SetMedia(nullptr);
        g_ReplayThis.Clear();
        g_ReplayPrev.Clear();
        StageSceneTest::TearDown();
    }
    // The words of play frame i of the recorded attempt.
    static uint16_t DirOf(int i) { return i % 7 < 4 ? 2 : (i % 7 == 4 ? 0 : 5); }
    static uint16_t ButtonOf(int i) { return i % 5 == 0 ? 1 : 0; }

    testutil::RecordingMedia media;
    KeyDevices keys;
    cInputDevices* pPrevDevices = nullptr;
};

TEST_F(StageReplayTest, ARecordedAttemptPlaysBackToTheSameWorld) {
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    EXPECT_EQ(g_ReplayThis.m_nSeed, 7);
    std::vector<uint64_t> live;
    for (int i = 0; i < 40; ++i) {
        host.wDir = DirOf(i), host.wButton = ButtonOf(i);
        scene->Run();
        live.push_back(HashWorld(*scene));
    }
    ASSERT_EQ(g_ReplayThis.m_vDir.Size(), 17) << "runs of 4, 1 and 2 frames";
    // Played back from the attempt's start, with other keys held and another clock seed; at its
    // end the same replay plays again from its file.
    ASSERT_TRUE(g_ReplayThis.SaveFile(dir.Path() + "/a.rplm_997", g_Stage, g_StageSnap, g_SaveDataThis))
        << g_ReplayThis.LastError();
    g_Stage.m_strPath = dir.Path() + "/a.rplm_997";
    g_AppState.m_nTitleChoice = 4;
    g_SaveData = g_SaveDataThis;
    const cReplayData recorded = g_ReplayThis;
    host.wDir = 8, host.wButton = 2;
    host.seed = 99;
    NewScene();
    for (int nPass = 0; nPass < 2; ++nPass) {
        ASSERT_GT(RunUntil(2, 100), 0) << nPass;
        EXPECT_EQ(scene->m_nRandSeed, 7);
        for (int i = 0; i < 40; ++i) {
            scene->Run();
            ASSERT_EQ(HashWorld(*scene), live[size_t(i)]) << "pass " << nPass << ", play frame " << i + 1;
        }
        EXPECT_TRUE(ReplayAtEnd(g_ReplayThis));
        EXPECT_EQ(g_ReplayThis.m_vDir, recorded.m_vDir) << "playback only reads the recording";
        scene->Run();
        ASSERT_EQ(scene->m_nState, 1) << "the end of the replay";
        ASSERT_FALSE(g_bAbort);
    }
}

TEST_F(StageReplayTest, EachAttemptMovesItsRecordingToThePreviousOne) {
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    host.wDir = 2;
    for (int i = 0; i < 5; ++i) scene->Run();
    g_SaveData.m_nScore = 40;
    scene->SetupStage(1, 0);
    EXPECT_EQ(g_ReplayPrev.m_vDirRun, cVec<int32_t>{5});
    EXPECT_EQ(g_ReplayPrev.m_nSeed, 7);
    EXPECT_TRUE(g_ReplayThis.m_vDir.empty());
    EXPECT_EQ(g_ReplayThis.m_nSeed, 7);
    EXPECT_EQ(g_SaveDataThis.m_nScore, 40) << "the progress at the new attempt's start";
    EXPECT_EQ(g_bReplayAutoSaved, 0);
    // A counted clear flags this attempt's recording.
    g_SaveData.m_bClearFlag = 1;
    scene->StageClear();
    EXPECT_EQ(g_ReplayThis.m_bCleared, 1);
}

TEST_F(StageReplayTest, TheReplayVersionIsSetInPlaybackOnly) {
    g_ReplayThis.m_nVersion = 930;
    NewScene();
    scene->m_nReplayVersion = 55;
    scene->SetupStage(0, 1);
    EXPECT_EQ(scene->m_nReplayVersion, 0);
    g_AppState.m_nTitleChoice = 4;
    g_ReplayThis.m_nVersion = 930;
    g_ReplayThis.m_nSeed = 31;
    scene->SetupStage(0, 1);
    EXPECT_EQ(scene->m_nReplayVersion, 930);
    EXPECT_EQ(scene->m_nRandSeed, 31);
}

TEST_F(StageReplayTest, PlaybackKeepsTheRecordedLivesAndHeroStart) {
    for (const int32_t nChoice : {3, 4}) {
        g_AppState.m_nTitleChoice = nChoice;
        g_SaveData.m_nLifeInit = 3;
        g_SaveData.m_nLife = 7;
        g_SaveData.m_bStartPos = 1;
        g_SaveData.m_nStartX = 2, g_SaveData.m_nStartY = 2;
        g_ReplayPrev.m_nSeed = 9;
        NewScene();
        scene->Run();  // the entry
        const bool bPlayback = nChoice == 4;
        EXPECT_EQ(g_SaveData.m_nLife, bPlayback ? 7 : 2) << nChoice;
        EXPECT_EQ(g_SaveData.m_bStartPos, bPlayback ? 1 : 0) << nChoice;
        EXPECT_EQ(g_ReplayPrev.m_nSeed, bPlayback ? 9 : 0) << "a new entry drops the old recordings";
    }
}

TEST_F(StageReplayTest, SaveKeysAskTheHostOrSoundTheRefusal) {
    constexpr int F1 = 0x70, F2 = 0x71;
    NewScene();
    // Nothing recorded: refused, the sound at most every 60 calls.
    keys.down = {F1};
    for (int i = 0; i < 61; ++i) EXPECT_EQ(CheckReplaySaveKeys(), 0);
    EXPECT_EQ(media.sounds, (std::vector<int>{3, 3}));
    EXPECT_TRUE(host.requests.empty());
    // Recorded, but the stage does not allow saving.
    g_ReplayThis.RecordFrame(2, 0);
    g_ReplayPrev.RecordFrame(1, 0);
    media.sounds.clear();
    g_nReplayKeyWait = 0;
    g_Stage.m_bReplaySave = 0;
    EXPECT_EQ(CheckReplaySaveKeys(), 0);
    EXPECT_EQ(media.sounds, std::vector<int>{3});
    // Allowed: F1 saves this attempt with the save dialog, F2 the previous one with the file
    // dialog when the system data asks for it; F1 wins over F2.
    g_Stage.m_bReplaySave = 1;
    keys.down = {F2, F1};
    EXPECT_EQ(CheckReplaySaveKeys(), 1);
    EXPECT_EQ(host.requests, std::vector<unsigned>{WM_REPLAYSAVEDLG});
    EXPECT_EQ(g_nReqReplayBuf.load(), 0);
    keys.down = {F2};
    g_SystemData.m_bReplayFileDialog = 1;
    EXPECT_EQ(CheckReplaySaveKeys(), 1);
    EXPECT_EQ(host.requests.back(), unsigned(WM_REPLAYFILEDLG));
    EXPECT_EQ(g_nReqReplayBuf.load(), 1);
    // Neither in playback.
    g_AppState.m_nTitleChoice = 4;
    EXPECT_EQ(CheckReplaySaveKeys(), 0);
    EXPECT_EQ(host.requests.size(), 2u);
}

// Without a dialog a save key's request saves under the made name; a failure says why.
TEST_F(StageReplayTest, ARequestWithoutADialogSavesUnderTheMadeName) {
    NewScene();
    ASSERT_EQ(RunUntil(2, 3), 2);
    g_ReplayThis.RecordFrame(2, 0);
    g_Stage.m_strPath = "data\\stgm\\t.stgm_997";
    std::string message;
    EXPECT_EQ(SaveReplayWithoutDialog(0, &message), 0) << "no user_data\\rplm folder";
    EXPECT_FALSE(message.empty());
    ASSERT_TRUE(platform::MakeDirectory("user_data"));
    ASSERT_TRUE(platform::MakeDirectory("user_data/rplm"));
    ASSERT_EQ(SaveReplayWithoutDialog(0, &message), 1) << message;
    const std::string prefix = "replay saved as ";
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    cReplayData loaded;
    cStage stage, snap;
    cSaveData progress;
    EXPECT_TRUE(loaded.LoadFile(message.substr(prefix.size()), stage, snap, progress)) << loaded.LastError();
}

}  // namespace

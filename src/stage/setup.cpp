// The set-up of an attempt and the reset of a stage entered from another screen.
#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "core/format.h"
#include "core/log.h"
#include "core/timer.h"
#include "flow/code_host_world.h"
#include "gamedata/rankings.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/input/input_record.h"
#include "stage/menu_cursor.h"
#include "stage/replay.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "world/actors.h"
#include "world/hero.h"
#include "world/units.h"

namespace {

// Cells a stage map may hold (margins and the stride's padding included): about 1 GB of cells.
constexpr int64_t MAP_CELLS_MAX = int64_t(1) << 24;

// The map of a stage fits: its width and height are not negative and its stride x rows stays
// within what set-up allocates.
bool MapFits(const cStage& st) {
    if (st.m_nMapWidth < 0 || st.m_nMapHeight < 0) return false;
    int64_t nStride = 1;
    while (nStride <= int64_t(st.m_nMapWidth) + 19) nStride <<= 1;
    return nStride * (int64_t(st.m_nMapHeight) + 2 * MAP_MARGIN) <= MAP_CELLS_MAX;
}

// The settings part of g_Stage from the snapshot taken at load; the placed hero from the
// loaded hero definition.
void RestoreStageSettings() {
    cStage& st = g_Stage;
    CopyStageSettingsPart(st, g_StageSnap);
    if (!g_SystemData.m_bLegacy697) st.m_vecChara.At(st.FindHero()) = g_HeroDef;
}

// Message 1030 for the stage's music: always in playback; on a retry of the same stage unless
// the music that plays is the stage's and is kept; otherwise only when it differs.
void StartStageMusic(int32_t bAgain) {
    const cStage& st = g_Stage;
    const bool bSame = g_SaveData.m_nBgm == st.m_nBgm;
    bool bSend;
    if (IsReplayPlayback()) bSend = true;
    else if (bAgain) bSend = !st.m_bBgmKeep || !bSame || st.m_nBgm == 0;
    else bSend = !bSame;
    if (bSend) FlowPresenter().SendBgmCommand(st.m_nBgm, st.m_bBgmLoop);
}

}  // namespace

void cStageScene::SetupStage(int32_t bRestart, int32_t bAgain) {
    cSceneHost& host = SceneHost();
    cStage& st = g_Stage;
    // A run on its fatal path (say, no replay left to move on to) sets up nothing more.
    if (g_bAbort) return;
    g_bReplayAutoSaved = 0;
    m_nFrameCount = 0;
    m_bSaveAfterClear = 0;
    if (IsStoryChoice()) g_SaveData.m_bInStage = 1;
    g_SaveData.m_nNextSubStage = 0;
    g_SaveData.m_strNextStage.clear();
    if (bRestart && IsReplayPlayback() && m_bLoadReplay) {
        // Playback moved on to another replay: its stage, settings and progress replace the last
        // replay's, as when it is chosen from the list.
        m_bLoadReplay = 0;
        if (!LoadReplayFile(st.m_strPath)) {
            FatalReportBox(g_ReplayThis.LastError());
            return;
        }
        LoadBackgrounds(st.m_vecBackground);
        if (!LoadBackgroundSurfaces()) return;
    } else if (bRestart) {
        // The same replay again: its recording, stage and progress as the file holds them.
        if (IsReplayPlayback() && !LoadReplayFile(st.m_strPath, std::make_unique<cStage>().get())) {
            FatalReportBox(g_ReplayThis.LastError());
            return;
        }
        RestoreStageSettings();
    }

    int32_t nSeed;
    if (IsReplayPlayback()) {
        nSeed = g_ReplayThis.m_nSeed;
        g_ReplayThis.Rewind();
    } else {
        nSeed = host.NewSeed();
        if (g_SystemData.m_bReplay) {
            g_SaveDataPrev = g_SaveDataThis;
            g_SaveDataThis = g_SaveData;
            g_ReplayPrev = g_ReplayThis;
            g_ReplayThis.Clear();
            g_ReplayThis.m_nSeed = nSeed;
        }
    }
    m_nReplayVersion = IsReplayPlayback() ? g_ReplayThis.m_nVersion : 0;
    m_nRandSeed = nSeed;
    SeedRand(uint32_t(nSeed));
    if (st.m_bStatusIn && st.HasHero()) g_SaveData.RestoreHeroParams(0, st.m_vecChara.At(st.FindHero()));
    StartStageMusic(bAgain);
    host.m_nLastBgm = 0;

    m_bKeepDefeated = g_SystemData.m_bLegacy272;
    m_bContactCrush = g_SystemData.m_bSolidContactRule;
    m_bNoScreenRectUpdate = g_SystemData.m_bLegacy913;
    if (!MapFits(st)) {
        FatalErrorBoxF("メモリ不足により、ステージの初期設定に失敗しました！");
        return;
    }
    try {
        SetupWorld();
    } catch (const std::bad_alloc&) {
        ClearObjects();
        FatalErrorBoxF("メモリ不足により、ステージの初期設定に失敗しました！");
        return;
    }
    m_nHeroCount = 1;
    cHero* pHero = HeroChecked();
    if (pHero && pHero->m_Def.m_cSight != 0) FlowPresenter().BuildSightSurfaces();
    m_vecStageVal.assign(STAGE_VAL_COUNT, 0);

    m_listMessage.clear();
    m_listEffect.clear();
    m_ScreenEffect.Clear();
    m_ScreenColor.Reset();
    ClearPictures();
    ClearMessageSurfaces();

    m_nCounter = m_nCounter2 = 0;
    m_nPlayFrames = m_nPlayTime = 0;
    if (FollowsReplay() || (g_bFromEditor && g_bTestPlay)) g_SaveData.ClearPlayCounters();
    g_SaveData.SnapshotVars();
    for (cInputRecord& rec : g_InputRecord) rec.ResetState();
    g_MenuCursor.Reset();
    for (cBackground& layer : st.m_vecBackground) layer.m_dPosX = layer.m_dPosY = 0;
    // An 8-bit display shows the main palette again (a screen colour may have tinted it).
    if (lpDDCon && g_nBpp == 8) std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
    host.m_nFps = st.m_nFps;

    NewCodeStage();
    StartStageFlows();
    m_bShowStatus = st.m_bStatusPanel;
    if (Shell().IsGraphicsStarted()) DDSetVirtualBackBuffer(0);
    // Only now is it an attempt: a set-up that failed started none.
    ++m_nSetups;
}

void cStageScene::ResetStageEntry() {
    cSaveData& save = g_SaveData;
    if (!FollowsReplay() && save.m_bVariation && save.m_nVarNo >= 0 && save.m_nVarNo < save.m_vCommonVal.Size())
        save.m_vCommonVal[size_t(save.m_nVarNo)] = save.m_nVarValue;
    // A replay, played back or rerun, keeps the lives, scores and hero start it was recorded with.
    if (!FollowsReplay()) {
        save.m_nLife = save.m_nLifeInit;
        save.m_nStageScore = save.m_nScore = 0;
        save.m_nTimeLeftSum = save.m_nClearTimeSum = save.m_nHpSum = save.m_nSpSum = 0;
        save.m_bStartPos = 0;
    }
    m_ScrollX.m_dPos = m_ScrollY.m_dPos = 0.0;
    m_nSubState = m_nCounter = m_nCounter2 = 0;
    m_bButtonLatch = 0;
    cStageWorld::m_nTimer = 0;
    m_bRankRegistered = 0;
    m_listMessage.clear();
    if (!IsReplayPlayback()) {
        g_ReplayThis.Clear();
        g_ReplayPrev.Clear();
    }
    if (g_bTestPlay) save.m_nSubStage = 1;
    if (SceneHost().m_bRanking)
        LoadRankFile(g_RankFile, g_AppState.m_nGameMode, save.m_strStage.c_str(), save.m_bVariation, save.m_nVarNo,
                     save.m_nVarValue);
}

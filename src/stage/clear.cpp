// Stage clear: the totals and extra lives, the ranking places, the clear display, the choice of
// the next screen and the stage file names of a series.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/fileutil.h"
#include "core/format.h"
#include "core/log.h"
#include "core/thread.h"
#include "gamedata/paths.h"
#include "gamedata/rankings.h"
#include "gamedata/replay.h"
#include "gamedata/replayfiles.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/graphics/effects.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

// The extension given to every stage file name built below, and the one FindLatestVersionFile
// searches with.
constexpr const char* STAGE_EXT = "stgm";

// The name without its last character (the '.' a stored stage name ends with).
std::string DropLast(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

// The user option of ranking registration: 0 and 1 by F3 during the clear display, 2 and 3 when
// the clear is confirmed; 0 and 2 ask for a name.
int32_t RankRegisterOption() { return g_UserOption.m_nRankMode; }

// Saturates a 64-bit sum into the int32 range instead of wrapping: INT32_MAX + 5 gives INT32_MAX.
// Every total and score sum in this file goes through it.
int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The clear banner drawn in 4-pixel lines shifted by nShift.
void DrawClearBannerInterlaced(int nShift) {
    // Without started graphics nothing is drawn, so runs with no display skip the banner.
    if (!Shell().IsGraphicsStarted()) return;
    DDBltInterlace(&g_sdBackBuffer, 256, 192, 128, 32, 4, nShift, &g_sdSurface[SURFACE_WORDS], 0, 64, 1, 0);
}

// A clear in the stage-number mode: the stage's entry is cleared and keeps its best score (the
// total grows by the gain), the next stage opens, and the record is saved.
void RecordChallengeClear(cSaveData& s) {
    // The record is stored 0-based at k - 1. A k outside the list leaves the records alone, but
    // the opening and the save below still run.
    const int32_t k = s.m_nStageNo;  // 1-based
    if (k >= 1 && k <= s.m_vStageRec.Size()) {
        cIntPair& rec = s.m_vStageRec[size_t(k - 1)];
        rec.m_nFirst = 1;
        // The total grows only by the improvement. With an old best of 300 and a new score of 500,
        // the total gains 200 and the best becomes 500. A lower score changes neither.
        if (rec.m_nSecond < s.m_nScore) {
            s.m_nTotalScore = ClampToInt32(int64_t(s.m_nTotalScore) + s.m_nScore - rec.m_nSecond);
            rec.m_nSecond = s.m_nScore;
        }
    }
    // The next stage opens only when k is at or past the open count, and the count is capped at
    // the stage count. With k=3 and 3 open, 4 open out of 5; with k=5 of 5, it stays 5.
    if (k >= s.m_nOpenStages) s.m_nOpenStages = std::min(k + 1, g_SystemData.m_nStageCount);
    s.SaveChallenge();
}

}  // namespace

// Places are looked for only in a test play, or when rankings are on and no file exists for the
// next stage.
void cStageScene::StageClear() {
    Media().PlaySe(SE_STAGE_CLEAR);
    if (g_SaveData.m_bClearFlag) g_ReplayThis.m_bCleared = 1;
    AddStageTotals();
    m_bRankRegistered = m_bRankIn = 0;
    // All places are -1 before any early return, so the clear display's prompt and
    // RegisterRankingByKey find no place.
    m_vecRankPos.assign(RANK_KINDS, -1);
    if (!g_bTestPlay && (!SceneHost().m_bRanking || !IsLastStage(g_SaveData.m_nNextSubStage))) return;
    const cSaveData& s = g_SaveData;
    // The value order is the ranking kind index: score, time left, clear time, HP, SP. Editor runs
    // keep the values but get no places.
    m_vecRankValue = cVec<int32_t>{s.m_nScore, s.m_nTimeLeftSum, s.m_nClearTimeSum, s.m_nHpSum, s.m_nSpSum};
    if (g_bFromEditor) return;
    for (int32_t i = 0; i < RANK_KINDS; ++i) {
        const bool bStageOn = i < g_Stage.m_vecRankingOn.Size() && g_Stage.m_vecRankingOn[size_t(i)];
        // A kind is tested only when the stage enables it, the game mode's switch allows it, and
        // the rank file has a table for it.
        if (!bStageOn || !RankingKindSwitch(g_AppState.m_nGameMode, i) || i >= g_RankFile.m_vTable.Size()) continue;
        const uint32_t nPos = g_RankFile.m_vTable[size_t(i)].FindRank(m_vecRankValue[size_t(i)]);
        m_vecRankPos[size_t(i)] = nPos == RANK_NONE ? -1 : int32_t(nPos);
        if (nPos != RANK_NONE) m_bRankIn = 1;
    }
}

// nOld keeps the score before this stage's gain, so the extra-life count below sees which
// thresholds were crossed.
void cStageScene::AddStageTotals() {
    cSaveData& s = g_SaveData;
    const int64_t nOld = s.m_nScore;
    s.m_nScore = ClampToInt32(nOld + s.m_nStageScore);
    // Time left joins the sum only while the timer runs; HP and SP join only when there is a hero.
    if (!m_bTimerOff) s.m_nTimeLeftSum = ClampToInt32(int64_t(s.m_nTimeLeftSum) + cStageWorld::m_nTimer);
    s.m_nClearTimeSum = ClampToInt32(int64_t(s.m_nClearTimeSum) + m_nPlayTime);
    if (const cHero* pHero = HeroChecked()) {
        s.m_nHpSum = ClampToInt32(int64_t(s.m_nHpSum) + pHero->m_nHp);
        s.m_nSpSum = ClampToInt32(int64_t(s.m_nSpSum) + pHero->m_nSp);
    }
    const int32_t d = g_SystemData.m_nExtraLifeScore;
    // No extra lives with unlimited lives, with the feature off, or with a zero step, which would
    // otherwise divide by zero.
    if (s.m_nLife == LIVES_UNLIMITED || !g_SystemData.m_bExtraLife || d == 0) return;
    // The count of multiples of d crossed: with d=10000, a move from 9500 to 21000 gives 2 - 0 = 2
    // lives.
    const int64_t n = int64_t(s.m_nScore) / d - nOld / d;
    // Every life earned is announced, also those the cap of 99 swallows.
    for (int64_t i = 0; i < n; ++i) {
        s.m_nLife = int32_t(std::min<int64_t>(int64_t(s.m_nLife) + 1, LIVES_MAX));
        Media().PlaySe(SE_EXTRA_LIFE);
        cMessageWndInit init;
        init.nKind = 3;
        init.nPosMode = 4;
        init.nUntil = 2;
        init.nFrames = 30;
        init.bModal = 1;
        if (const cHero* pHero = HeroChecked()) init.nCharaId = pHero->m_nId;
        // Each life opens a modal message, waits on it and closes it before the next one.
        const int32_t h = FlowPresenter().OpenMessage(init, 0, nullptr);
        cModalWait wait;
        wait.Set(4, 0, 30, 0, nullptr);
        FlowPresenter().RunModal(wait);
        FlowPresenter().CloseMessage(h);
        // A quit request during the wait closes the window and stops the remaining announcements.
        // The life of this pass is already added.
        if (m_bQuitRequest) {
            Shell().PostMainWindow(WM_CLOSE, 0, 0);
            break;
        }
        while (!SceneHost().IsAppActive()) SleepMs(1);
    }
}

// 1 when no stage file is found for nNumber, which includes the case of no next sub-stage at all.
int32_t cStageScene::IsLastStage(int32_t nNumber) {
    std::string name;
    return MakeStageFileName(name, nNumber, 0) ? 0 : 1;
}

// The base is the stage-clear command's name when set, else the stage name plus "-N". With a
// stored "forest." and number 2 it is "forest-2.stgm". The result is 1 only when a file is found,
// and name is then that file. With bKeep, a miss still leaves the base in name.
int32_t cStageScene::MakeStageFileName(std::string& name, int32_t nNumber, int32_t bKeep) {
    name.clear();
    const cSaveData& s = g_SaveData;
    // No next sub-stage gives 0 and an empty name, whatever bKeep is.
    if (s.m_nNextSubStage == 0) return 0;
    std::string base = s.m_strNextStage.empty() ? FormatS("%s-%d.%s", DropLast(s.m_strStage).c_str(), nNumber, STAGE_EXT)
                                                : FormatS("%s.%s", DropLast(s.m_strNextStage).c_str(), STAGE_EXT);
    std::string found;
    if (FindLatestVersionFile(found, base, STAGE_EXT)) {
        name = found;
        return 1;
    }
    if (bKeep) name = base;
    return 0;
}

int32_t cStageScene::NextSceneAfterClear() {
    cSaveData& s = g_SaveData;
    if (g_Stage.m_bStatusOut)
        for (int32_t i = 0; i < g_vecHero.Size(); ++i) {
            const cHero& h = g_vecHero[size_t(i)];
            s.StoreHeroParams(i, h.m_Def, h.m_nHp, h.m_nSp, h.m_Def.m_sStartEffect, h.m_Def.m_cStartEffectA,
                              h.m_Def.m_cStartEffectB, cStageWorld::m_nTimer, s.m_nLife, s.m_nBgm);
        }
    // takeNext sets the sub-stage before looking the file up, so every path where it fails
    // restores this value.
    const int32_t nOldStage = s.m_nSubStage;
    // The next stage named by a stage-clear command, loaded; the recordings of this one go.
    auto takeNext = [this, &s]() {
        const int32_t n = s.m_nNextSubStage;
        if (n == 0) return false;
        s.m_nSubStage = n;
        std::string name;
        if (!MakeStageFileName(name, n, 0) || !LoadStageFile(name, 0, &g_StageSnap, &g_HeroDef)) return false;
        g_ReplayThis.Clear();
        g_ReplayPrev.Clear();
        return true;
    };
    const int32_t nChoice = g_AppState.m_nTitleChoice;
    // Choices above 4 go straight to the select screen.
    if (nChoice > 4) return SCENE_SELECT;
    switch (nChoice) {
    // Choice 2: with no next stage to load, the clear is recorded in the stage-number record and
    // play returns to select.
    case 2:
        if (takeNext()) return SCENE_STAGE;
        RecordChallengeClear(s);
        s.m_nSubStage = nOldStage;
        return SCENE_SELECT;
    case 3:
        // With no next stage, or in a test play, the stage plays again with m_bStartPos cleared.
        if (s.m_nNextSubStage == 0 || g_bTestPlay) {
            s.m_bStartPos = 0;
            return SCENE_STAGE;
        }
        if (takeNext()) return SCENE_STAGE;
        s.m_nSubStage = nOldStage;
        return SCENE_TITLE;
    case 4:
        // Replay playback picks the next replay and reloads the stage screen.
        AdvanceReplay(0, 0);
        return SCENE_STAGE;
    default:
        // A loaded next stage is saved to the slot when asked. Otherwise the stage's flag and best
        // score are stored, and the clear action picks the next round plus the map, the title, or
        // just the map.
        if (takeNext()) {
            if (m_bSaveAfterClear && s.m_nSlot >= 0) s.SaveSlot(s.m_nSlot);
            return SCENE_STAGE;
        }
        if (s.m_nStageNo >= 0 && s.m_nStageNo < s.m_vFlag.Size()) s.m_vFlag[size_t(s.m_nStageNo)] = 1;
        s.SetBestScore(s.m_strStage, s.m_strStageKey, s.m_bVariation, s.m_nVarNo, s.m_nVarValue, s.m_nScore);
        if (s.m_nClearAction == 1) s.StartNextRound();
        else if (s.m_nClearAction == 2) {
            MenuCursorOnTitleChoice();
            return SCENE_TITLE;
        }
        s.m_nSubStage = nOldStage;
        return SCENE_MAP;
    }
}

// Runs at most once per clear, and only with a place. Options 1 and 3 take the stored user name; 0
// and 2 seed the dialog from the save data and write its result back.
void cStageScene::RegisterRankingByKey() {
    if (!SceneHost().m_bRanking || !m_bRankIn || m_bRankRegistered) return;
    const int32_t nOption = RankRegisterOption();
    if (nOption == 1 || nOption == 3) {
        m_strRankName = g_UserOption.m_strRankName;
    } else {
        m_strRankName = g_SaveData.m_strRankName;
        SceneHost().Request(WM_RANKNAMEDLG, 0);
        g_SaveData.m_strRankName = m_strRankName;
    }
    Media().PlaySe(SE_RANK_IN);
    // Only kinds with a place get an entry; the loop stops at the smaller of the table count and
    // RANK_KINDS.
    for (int32_t i = 0; i < g_RankFile.m_vTable.Size() && i < RANK_KINDS; ++i)
        if (m_vecRankPos[size_t(i)] != -1) g_RankFile.m_vTable[size_t(i)].Insert(m_strRankName, m_vecRankValue[size_t(i)]);
    const cSaveData& s = g_SaveData;
    SaveRankFile(g_RankFile, g_AppState.m_nGameMode, s.m_strStage.c_str(), s.m_bVariation, s.m_nVarNo, s.m_nVarValue);
    // The registered flag is set before the ranking phase runs.
    m_bRankRegistered = 1;
    RunPhase(PHASE_RANKING, cModalWait());
}

void cStageScene::AdvanceReplay(int32_t bManual, int32_t nStep) {
    // Playback orders 0 and 1 go on to the next replay of the list, 2 plays the same again.
    const int32_t nOrder = g_UserOption.m_nReplayOrder;
    // A manual call steps by nStep. Otherwise orders 0 and 1 step by 1, and any other order by 0,
    // which keeps the same replay.
    const int32_t s = bManual ? nStep : (nOrder == 0 || nOrder == 1) ? 1 : 0;
    const int32_t n = int32_t(g_vReplayFile.size());
    // With no listed files or a zero step, the saved variables are restored and no replay is
    // loaded.
    if (n == 0 || s == 0) {
        g_SaveData.RestoreVars(1);
        return;
    }
    int32_t& index = g_ReplaySetting.m_nIndex;
    // At most n tries, skipping missing files. Going past the end wraps to 0 and going below 0
    // wraps to n - 1: with n=3, index 2 and a step of 1, the index becomes 0.
    for (int32_t i = 0; i < n; ++i) {
        index += s;
        if (index >= n || index < 0) index = index < 0 ? n - 1 : 0;
        const cFileEntry& e = g_vReplayFile[size_t(index)];
        if (!FileExists(e.m_strPath)) continue;
        g_ReplaySetting.m_strFile = e.m_strName;
        g_Stage.m_strPath = e.m_strPath;
        m_bLoadReplay = 1;
        return;
    }
    // When every try finds a missing file, a fatal report names the replay folder.
    std::string_view folder = g_strPath[PATH_REPLAY_FOLDER];
    folder.remove_suffix(1);  // the trailing backslash
    FatalReportBox(std::string(folder) + ": none of the listed replay files exists any more");
}

// bWait is false when the stage ends its clear by itself. Pause, replay-save and F3 keys are then
// ignored, and the screen leaves once the counter is done.
void cStageScene::StateClear() {
    SceneHost().PollInput();
    const bool bWait = !g_Stage.m_bAutoClearEnd;
    const int32_t nOption = RankRegisterOption();
    if (bWait) {
        if (CheckPauseKey()) {
            m_nSubState = 0;
            m_nState = 3;
            return;
        }
        if (CheckReplaySaveKeys()) return;
        if ((nOption == 0 || nOption == 1) && InputDevices().KeyDown(VK_F3_KEY)) RegisterRankingByKey();
    }
    // Sub-state 0 runs once: it resets the counter, auto-saves the replay and moves to 1.
    if (m_nSubState == 0) {
        m_nCounter = 0;
        AutoSaveReplay();
        m_nSubState = 1;
    } else if (m_nSubState != 1) {
        return;
    }
    cInputRecord& in = MenuInput();
    bool bLeave = false;
    if (!bWait) {
        bLeave = m_nCounter >= CLEAR_COUNTER_DONE;
    } else if ((in.m_wButton & 1) && m_nCounter >= CLEAR_COUNTER_DONE) {
        if (m_bRankIn && (nOption == 2 || nOption == 3)) RegisterRankingByKey();
        else Media().PlaySe(SE_DECIDE);
        bLeave = true;
    }
    // Leaving picks the next scene, resets the counters and moves to state 7.
    if (bLeave) {
        SceneHost().m_nNextScene = NextSceneAfterClear();
        m_nCounter = 0;
        m_nSubState = 0;
        m_nState = 7;
        return;
    }
    // The prompt shows while some place is still unregistered and F3 registration applies.
    const bool bPrompt = !g_bFreeStageStart && bWait && !m_bRankRegistered &&
                         std::any_of(m_vecRankPos.begin(), m_vecRankPos.end(), [](int32_t p) { return p != -1; }) &&
                         (nOption == 0 || nOption == 1);
    if (bPrompt) {
        DrawStage(0, 1, 0, 0);
        const std::string& text = g_SystemData.m_vText.At(SYSTEXT_RANK_BY_KEY);
        // Centred at 16 pixels per character: a 10-character text starts at x = 240.
        Media().FontDrawText(2, Media().BackBuffer(), 320 - CountChars(text.c_str()) * 16 / 2, 456, text);
    } else {
        DrawStage(0, 1, 0, 1);
    }
    if (g_Stage.m_bClearSign) {
        // Before the plain threshold, the banner's line shift shrinks as the counter grows.
        // Without a clear sign the counter jumps to done, so confirmation is accepted at once.
        m_nCounter += CLEAR_BANNER_STEP;
        if (m_nCounter < CLEAR_BANNER_PLAIN) DrawClearBannerInterlaced(CLEAR_BANNER_PLAIN - m_nCounter);
        else DrawWord(256, 192, 128, 32, 0, 64);
    } else {
        m_nCounter = CLEAR_COUNTER_DONE;
    }
    // The ranking table appears only after the banner has finished, while waiting for input.
    if (m_nCounter >= CLEAR_COUNTER_DONE && SceneHost().m_bRanking && bWait && Shell().IsGraphicsStarted())
        DrawRankings(Media().BackBuffer(), 336, 224, m_vecRankPos);
}

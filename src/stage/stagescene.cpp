// The stage screen's frame, its entry, the banners, the continue question, game over, the fades
// and the end of a miss.
#include "stage/stagescene.h"

#include <string>

#include "core/log.h"
#include "core/services.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_record.h"
#include "stage/menu_cursor.h"
#include "stage/replay.h"
#include "stage/resources.h"
#include "stage/stage_internal.h"
#include "media/sound/dsound.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

// Built-in surfaces the screen loads on entry from another screen: all but the palette, the
// debug sheet, the loading and game-mode pictures, the symbol sheet and the world-map sheets.
const cVec<int>& StageSurfaceList() {
    // Built once, on the first call, and kept. It holds 2 to 44, five picked numbers from 46 to
    // 52, and then SURFACE_BG_FIRST to 71. The destructor releases the same list.
    static const cVec<int> list = [] {
        cVec<int> v;
        for (int n = 2; n <= 44; ++n) v.push_back(n);
        for (int n : {46, 47, 48, 50, 52}) v.push_back(n);
        for (int n = SURFACE_BG_FIRST; n <= 71; ++n) v.push_back(n);
        return v;
    }();
    return list;
}

// Loads surfaces when a renderer runs (headless hosts without one draw nothing); false, with
// the fatal path taken, when one cannot be loaded.
bool LoadSurfaces(const int* list, int n) {
    // Without a started renderer nothing is loaded, and the call counts as a success, so the
    // set-up goes on.
    if (!Shell().IsGraphicsStarted()) return true;
    if (DDLoadSurfaces(g_sdSurface, list, n)) return true;
    TakeFatalPath();
    return false;
}

}  // namespace

// Loads the eight surfaces 56 to 63. Enter reloads only these when the screen follows itself.
bool LoadBackgroundSurfaces() {
    static const int list[] = {56, 57, 58, 59, 60, 61, 62, 63};
    return LoadSurfaces(list, 8);
}

// Ranking positions start at -1 (none) for each kind.
cStageScene::cStageScene() {
    m_vecRankPos.assign(RANK_KINDS, -1);
    m_vecRankValue.assign(RANK_KINDS, 0);
    m_ScreenColor.Reset();
    g_SaveData.m_nBgm = 0;
}

// Surfaces are released only when a renderer runs, matching LoadSurfaces, which loads none
// otherwise. The global pointer is cleared only while it still names this scene, so a newer
// registration stays in place.
cStageScene::~cStageScene() {
    if (Shell().IsGraphicsStarted()) {
        for (int n : StageSurfaceList()) DDReleaseSurface(&g_sdSurface[n]);
        DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
    }
    ReleaseStageBitmaps();
    ClearPictures();
    ClearMessageSurfaces();
    ClearObjects();
    if (g_lpStageScene == this) g_lpStageScene = nullptr;
}

// State -1 means entry is still to be done. Enter runs once, with a throw taking the fatal path,
// and then the fade-in starts. FadeOut sets -1 again, so the next frame after a screen change
// enters afresh. Abort is checked again because Enter can set it.
void cStageScene::Run() {
    if (g_bAbort) return;
    if (m_nState == -1) {
        FatalOnThrow([this] { Enter(); });
        m_nState = 0;
        if (g_bAbort) return;
    }
    switch (m_nState) {
    case 0: FadeIn(); break;
    case 1: StateReady(); break;
    case 2: StatePlay(); break;
    case 3: StatePause(); break;
    case 4: StateClear(); break;
    case 5: StateContinue(); break;
    case 6: StateGameOver(); break;
    case 7: FadeOut(); break;
    default: break;
    }
}

// In the story mode, a save taken inside a stage makes the stage file of its sub-stage load here.
// A failed load shows a fatal box. Coming from another screen, Enter loads every stage surface and
// image. Unless the stage was loaded here, it also resets the entry and uses a life. Coming from
// this screen, only the background surfaces reload.
void cStageScene::Enter() {
    cSceneHost& host = SceneHost();
    host.ShowLoadingScreen();
    bool bLoadedHere = false;
    if (IsStoryChoice() && g_SaveData.m_bInStage) {
        bLoadedHere = true;
        std::string name;
        if (!MakeStageFileName(name, g_SaveData.m_nSubStage, 1) ||
            !LoadStageFile(name, 0, &g_StageSnap, &g_HeroDef)) {
            FatalErrorBoxF("ステージファイル %s が読み込めません！", name.c_str());
        }
    }
    m_nBlockContact = 0;
    // resize only fills added entries. Positions already present keep their -1 from the
    // constructor.
    m_vecRankPos.resize(RANK_KINDS, 0);
    m_vecRankValue.resize(RANK_KINDS, 0);
    LoadBackgrounds(g_Stage.m_vecBackground);
    const bool bFromStage = host.m_nPrevScene == SCENE_STAGE;
    if (!bFromStage) {
        const cVec<int>& list = StageSurfaceList();
        if (!LoadSurfaces(list.data(), int(list.size()))) return;
        if (Shell().IsGraphicsStarted()) {
            BuildChipSurfaces();
            LoadStageBitmaps();
            LoadSwordImages();
            LoadEffectImages();
        }
        if (!bLoadedHere) {
            ResetStageEntry();
            // A replay's lives were counted when its attempt began.
            if (!FollowsReplay()) CheckLives(g_SaveData);
        }
    } else if (!LoadBackgroundSurfaces()) {
        return;
    }
    // The work surfaces of the display mode.
    SelectFxSurfaces();
    // bRestart is 1 only when the previous screen was this one.
    SetupStage(bFromStage ? 1 : 0, 1);
    g_MenuCursor.Reset();
    m_nSubState = 0;
}

void cStageScene::FadeIn() {
    DrawStage(0, 1, 0, 1);
    // The still stage is drawn each frame until the fade reports done. Then the banners start.
    if (SceneHost().FadeStep(1)) m_nState = 1;
}

// Each counter is raised before the compare, so a banner lasts BANNER_FRAMES - 1 frames. A
// switched-off first sign skips the raise, by short-circuit. Editor test play skips every banner.
// On leaving, the hero's animation becomes 2 when its direction is non-zero and 0 otherwise, and
// play (state 2) begins.
void cStageScene::StateReady() {
    DrawStage(0, 1, 0, 1);
    const cStage& st = g_Stage;
    if (!(g_bFromEditor && g_bTestPlay)) {
        if (FollowsReplay()) {
            if (++m_nCounter < BANNER_FRAMES) {
                DrawWord(256, 224, 128, 32, 0, 32);
                return;
            }
        } else {
            if (st.m_bReadySign1 && ++m_nCounter < BANNER_FRAMES) {
                DrawWord(256, 224, 128, 32, 0, 0);
                if (Shell().IsGraphicsStarted())
                    DDDrawNumber(&g_sdBackBuffer, 384, 224, 32, 32, &g_sdSurface[SURFACE_WORDS], 0, 128, 1,
                                 g_SaveData.m_nSubStage, 1, 0);
                return;
            }
            if (st.m_bReadySign2 && ++m_nCounter2 < BANNER_FRAMES) {
                DrawWord(280, 224, 80, 32, 160, 0);
                return;
            }
        }
    }
    if (cHero* pHero = HeroChecked()) pHero->m_AnimSeq.SetAnim(pHero->m_nDir != 0 ? 2 : 0, 1);
    m_nCounter = 0;
    m_nSubState = 0;
    m_nState = 2;
}

void cStageScene::StateContinue() {
    SceneHost().PollInput();
    if (CheckReplaySaveKeys()) return;
    if (m_nSubState == 0) {
        // On the first frame of the question, the cursor goes to row 0 (retry).
        g_MenuCursor.m_pCur->row = 0;
        g_MenuCursor.Mirror();
        m_nSubState = 1;
    }
    cInputRecord& in = MenuInput();
    const int32_t nRows = 2;
    // The list's window has an 8-pixel margin.
    const int32_t x = g_SystemData.CalcTextListX(320, SYSTEXT_RETRY, nRows, 1);
    // One column of two rows, 16 pixels apart, from (x + 8, 280).
    g_MenuCursor.MoveGrid(&in.m_wDir, x + 8, 272 + 8, 0, 16, 1, nRows);
    DSPlayCursorSe(in, 2, 0);
    if (in.m_wButton & 1) {
        Media().PlaySe(SE_DECIDE);
        // Row 0 retries the same stage from the banners. Row 1 marks a step back and fades out to
        // the map. The deciding frame returns without drawing.
        if (g_MenuCursor.m_pCur->row == 0) {
            SetupStage(1, 1);
            m_nSubState = 0;
            m_nState = 1;
        } else {
            g_SaveData.m_bStepBack = 1;
            SceneHost().m_nNextScene = SCENE_MAP;
            m_nSubState = 0;
            m_nState = 7;
        }
        return;
    }
    DrawStage(0, 1, 0, 1);
    if (Shell().IsGraphicsStarted()) {
        g_SystemData.DrawTextList(x, 272, SYSTEXT_RETRY, nRows, 1);
        DDBltFast(&g_sdBackBuffer, g_MenuCursor.m_pCur->x, g_MenuCursor.m_pCur->y, 16, 16, &g_sdSurface[SURFACE_CURSOR],
                  64, 0, 1);
    }
}

void cStageScene::StateGameOver() {
    SceneHost().PollInput();
    // The pause key works even on the game-over screen and leads to state 3.
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = 3;
        return;
    }
    if (CheckReplaySaveKeys()) return;
    // Button 1 of the first input record fades out to the title.
    if (g_InputRecord.At(0).m_wButton & 1) {
        Media().PlaySe(SE_DECIDE);
        SceneHost().m_nNextScene = SCENE_TITLE;
        m_nState = 7;
        return;
    }
    DrawStage(0, 1, 0, 1);
    if (g_Stage.m_bGameOverSign) DrawWord(248, 224, 144, 32, 0, 96);
}

void cStageScene::FadeOut() {
    cSceneHost& host = SceneHost();
    // Nothing changes until the fade-out has finished.
    if (!host.FadeStep(0)) return;
    if (Shell().IsGraphicsStarted()) DDFillPal(&g_sdBackBuffer, 16);
    // A free stage start sends the screen to the title whatever next scene was chosen.
    if (g_bFreeStageStart) host.m_nNextScene = SCENE_TITLE;
    // Title choice 3 with no next sub-stage, or test play, reloads the same stage file through
    // StartStageFile, which resets progress and lives. In the story mode, the in-stage mark is
    // cleared instead.
    if ((g_AppState.m_nTitleChoice == 3 && g_SaveData.m_nNextSubStage == 0) || g_bTestPlay) {
        g_SaveData.m_nNextSubStage = 0;
        g_SaveData.m_strNextStage.clear();
        if (!StartStageFile(g_Stage.m_strPath, 0)) TakeFatalPath();
    } else if (IsStoryChoice()) {
        g_SaveData.m_bInStage = 0;
    }
    host.m_nFps = 60;
    // With the previous scene set to SCENE_STAGE, the next Enter of this screen takes the short
    // path. State -1 makes Run call Enter again.
    host.m_nScene = host.m_nNextScene;
    host.m_nPrevScene = SCENE_STAGE;
    m_nState = -1;
}

void cStageScene::DrawHero(int32_t bStill) {
    // A frame without a hero (a screen before set-up) draws none.
    cHero* pHero = static_cast<cHero*>(HeroChara());
    if (!pHero) return;
    pHero->UpdateScreenRectForEdges();
    DDSURFACEDATA* back = Media().BackBuffer();
    if (!pHero->m_bDying) {
        pHero->DrawWithHitBoxes(back, bStill);
        pHero->DrawHpGauge(back);
        pHero->DrawSpGauge(back);
        return;
    }
    // DrawDefeat reports whether the defeat display has ended, and only then does the miss end.
    if (!DrawDefeat(*pHero, back, bStill)) return;
    EndMiss();
}

void cStageScene::EndMiss() {
    // During playback the next replay is taken and the stage restarts at the banners. No lives are
    // checked.
    if (IsReplayPlayback()) {
        AdvanceReplay(0, 0);
        SetupStage(1, 1);
        m_nState = 1;
        return;
    }
    AutoSaveReplay();
    // With no life left the miss leads to game over (state 6).
    if (!CheckLives(g_SaveData)) {
        m_nSubState = 0;
        m_nState = 6;
        return;
    }
    if (g_Stage.m_bStatusIn) g_SaveData.ClearCarryFlags();
    g_SaveData.RestoreVars(0);
    // Game mode 0 with the story miss menu switched on asks the continue question (state 5).
    // Otherwise the stage restarts with bAgain 0.
    if (g_AppState.m_nGameMode == 0 && g_SystemData.m_bStoryMissMenu) {
        m_nSubState = 0;
        m_nState = 5;
    } else {
        SetupStage(1, 0);
        m_nState = 1;
    }
}

// Example: m_nLife 1 becomes 0 and passes. On the next call, 0 fails, which means game over. Test
// play, replay playback and LIVES_UNLIMITED always pass and use no life.
int32_t cStageScene::CheckLives(cSaveData& save) {
    if (g_bTestPlay || IsReplayPlayback()) return 1;
    if (save.m_nLife == LIVES_UNLIMITED) return 1;
    if (save.m_nLife >= 1) {
        --save.m_nLife;
        return 1;
    }
    return 0;
}

// Null when no stage scene is registered or the registered object is not a cStageScene.
cStageScene* StageScene() { return dynamic_cast<cStageScene*>(g_lpStageScene); }

cStageScene* NewStageScene() { return new cStageScene(); }

// The stage screen: loads a stage, shows the banners, runs the play frames and leads through
// pause, clear, continue and game over to the next screen. It holds what the world and the
// flow engine do not; the world reaches it through g_lpStageScene.
#pragma once
#include <cstdint>
#include <string>

#include "core/vec.h"
#include "flow/flowscene.h"
#include "flow/presenter.h"
#include "gamedata/cmd.h"
#include "gamedata/effect_runtime.h"
#include "gamedata/rankings.h"
#include "stage/draw.h"
#include "stage/scene.h"
#include "stage/stageobjects.h"

class cSaveData;
class cBackground;


class cStageScene : public cFlowScene, public cScene {
public:
    cStageScene();
    ~cStageScene() override;

    // The screen.
    void Run() override;
    void Enter() override;
    // The states: 0 FadeIn, 1 StateReady, ..., 7 FadeOut.
    void FadeIn() override;
    void StateReady();     // 1: the banners
    void StatePlay();      // 2: a play frame
    void StatePause();     // 3: the pause menu
    void StateClear();     // 4
    void StateContinue();  // 5
    void StateGameOver();  // 6
    void FadeOut() override;

    // Draws the hero for DrawStage (bStill: nothing advances); ends a miss when its defeat
    // display is over.
    void DrawHero(int32_t bStill);
    // The lives check of a new attempt: 1 passes (a life is used), 0 fails.
    static int32_t CheckLives(cSaveData& save);
    // The end of a miss: the next replay, game over, the continue question or a retry.
    void EndMiss();

    // Set-up of an attempt; bRestart when the stage was played in this screen already, bAgain
    // when the same stage plays again (the music may go on).
    void SetupStage(int32_t bRestart, int32_t bAgain);
    // The smaller reset of a stage entered from another screen.
    void ResetStageEntry();

    // The play frame's parts.
    int32_t CheckPauseKey();
    void TickPlayTime();

    // Clear, totals and the next screen.
    void StageClear();
    void AddStageTotals();
    int32_t IsLastStage(int32_t nNumber);
    int32_t MakeStageFileName(std::string& name, int32_t nNumber, int32_t bKeep);
    int32_t NextSceneAfterClear();
    void RegisterRankingByKey();
    void AdvanceReplay(int32_t bManual, int32_t nStep);

    // A modal phase on the phase thread (the extra-life notice, PHASE_MODAL) or the ranking
    // display (PHASE_RANKING); the chosen index.
    enum : int32_t { PHASE_MODAL = 0, PHASE_RANKING = 1 };
    int32_t RunPhase(int32_t nPhase, const cModalWait& wait);

    // Resources.
    void LoadBackgrounds(const cVec<cBackground>& layers);
    void BuildChipSurfaces();
    void LoadStageBitmaps();
    void LoadSwordImages();
    void LoadEffectImages();
    void ClearPictures();
    void ClearMessageSurfaces();
    void BuildSightSurfaces(DDSURFACEDATA* mask, DDSURFACEDATA* window);

    // Drawing of the stage frame: bInPlay from the play frame only, bStill when nothing
    // advances, bTimerSound lets the timer warn, bNotes draws the test-play notes.
    void DrawStage(int32_t bInPlay, int32_t bStill, int32_t bTimerSound, int32_t bNotes);
    void ScrollBackgrounds();
    void DrawBackgrounds(int32_t bFront);
    void DrawMapLayer(int32_t nLayer);
    void DrawPictures(int32_t nLayer, int32_t bStill);
    void DrawEffects(int32_t nLayer, int32_t bStill);
    // 1 when a dying character's defeat display has ended.
    int32_t DrawChara(cChara& c, int32_t bStill);
    void DrawStatusBar();
    void DrawTimer(int32_t bTimerSound);
    void ApplyScreenColor(int32_t bStill);
    // One frame of the running screen effect after the frame is drawn; bStill moves nothing on.
    void RunScreenEffect(int32_t bStill);
    // The screen effects of kinds 0 to 13 (screen_effects.cpp): the finished picture redrawn
    // transformed with the current values, then the effect's step unless bStill. 1 when it ended.
    int32_t ScrEffectNone(int32_t bStill);
    int32_t ScrEffectMove(int32_t bStill);
    int32_t ScrEffectShakeX(int32_t bStill);
    int32_t ScrEffectShakeY(int32_t bStill);
    int32_t ScrEffectSplitX(int32_t bStill);
    int32_t ScrEffectSplitY(int32_t bStill);
    int32_t ScrEffectWaveX(int32_t bStill);
    int32_t ScrEffectWaveY(int32_t bStill);
    int32_t ScrEffectBlink(int32_t bStill);
    int32_t ScrEffectRotate(int32_t bStill);
    int32_t ScrEffectCircle(int32_t bStill);
    int32_t ScrEffectZoom(int32_t bStill);
    int32_t ScrEffectLens(int32_t bStill);
    int32_t ScrEffectMosaic(int32_t bStill);
    using ScreenEffectProc = int32_t (cStageScene::*)(int32_t bStill);
    static const ScreenEffectProc SCREEN_EFFECT_PROCS[14];
    int32_t CountAppearingBlocks();

    int32_t m_nPauseState = 0, m_nPauseSubState = 0;
    cList<cMessageWnd> m_listMessage;
    cModalWait* m_lpModalWait = nullptr;  // the modal phase being served: its choice cursor
    cList<cEffect> m_listEffect;
    cList<cPicture> m_listPicture;
    cScreenEffect m_ScreenEffect;
    cScreenColor m_ScreenColor;
    int32_t m_nHeroCount = 0;
    int32_t m_nPlayFrames = 0;
    int32_t m_nPlayTime = 0;           // hundredths of a second, at most 599999
    int32_t m_nCounter = 0, m_nCounter2 = 0;
    int32_t m_nRandSeed = 0;
    int32_t m_bButtonLatch = 0;
    int32_t m_nFrameCount = 0;
    int32_t m_bRankIn = 0;
    cVec<int32_t> m_vecRankPos;        // per ranking kind, -1 none
    cVec<int32_t> m_vecRankValue;
    std::string m_strRankName;
    int32_t m_bRankRegistered = 0;
    int32_t m_bLoadReplay = 0;  // playback moved on to another replay: SetupStage loads it
    int32_t m_nSetups = 0;      // set-ups completed in this screen (attempts), so that an onlooker tells them apart
    int32_t m_bShowStatus = 0;
    cVec<cCmd> m_vecPauseCmd;
};

// The stage screen of the running stage, or null.
cStageScene* StageScene();

// A new stage screen (the scene manager's for screen 6).
cStageScene* NewStageScene();

// Starts a stage file in stage-file mode: progress reset, the stage loaded, lives set, the file
// stored in the save data. 0 when it cannot be loaded. The caller starts screen 6.
int32_t StartStageFile(const std::string& path, int32_t nFlag);

// Installs the stage screen's services below it (the flow engine, its presenter, stage play's
// services) for a scene; nullptr takes them out again.
void InstallStageServices(cStageScene* p);

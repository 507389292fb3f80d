// A play frame: input, the stage time, the logic steps and the drawing.
#include <algorithm>

#include "core/log.h"
#include "gamedata/systemdata.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/hero.h"

void cStageScene::StatePlay() {
    SceneHost().PollInput();
    // A quit request closes the main window before any input is used.
    if (m_bQuitRequest) {
        Shell().PostMainWindow(WM_CLOSE, 0, 0);
        return;
    }
    // The pause key leaves the frame before it is counted.
    if (CheckPauseKey()) {
        m_nSubState = 0;
        m_nState = 3;
        return;
    }
    if (CheckReplaySaveKeys()) return;
    ++m_nFrameCount;

    cInputRecord& in = g_InputRecord.At(0);
    // Playback clears the live input and lets the replay fill it; when PlayReplayFrame returns
    // nonzero, the next replay is taken and the stage starts again in state 1.
    if (IsReplayPlayback()) {
        in.m_wDir = in.m_wButton = 0;
        if (PlayReplayFrame()) {
            AdvanceReplay(0, 0);
            SetupStage(1, 1);
            m_nState = 1;
            return;
        }
        GetDirCode(in);
    } else {
        if (const cChara* pHero = HeroChara()) {
            if (pHero->m_bDirInputOff) in.m_wDir = 0;
            if (pHero->m_bButtonInputOff) in.m_wButton = 0;
        }
        // After a menu confirm, the latch zeroes every button until a frame with none pressed, so
        // a held button starts acting only after it is released.
        if (in.m_wButton == 0) m_bButtonLatch = 0;
        else if (m_bButtonLatch) in.m_wButton = 0;
    }
    in.PushHistory();
    in.UpdateCmdBuffers();
    if (!IsReplayPlayback() && g_SystemData.m_bReplay) RecordReplayFrame();

    TickPlayTime();
    cHero* pHero = HeroChecked();
    int32_t r = STEP_GO_ON;
    // When TickTimer returns true with a hero that is not yet dying, HeroLost replaces this
    // frame's steps.
    if (TickTimer(-1) && pHero && !pHero->m_bDying) {
        r = HeroLost();
    } else {
        BeginFrame();
        r = RunFrameSteps();
    }
    if (r == STEP_CLEAR) {
        StageClear();
        m_nSubState = 0;
        m_nState = 4;
        return;
    }
    // Results other than clear and go-on end the frame without drawing.
    if (r != STEP_GO_ON) return;
    DrawStage(1, 0, 1, 1);
}

int32_t cStageScene::CheckPauseKey() {
    // A replay always pauses; every other mode, a test play too, only with the system data's switch.
    const bool bAllowed = IsReplayPlayback() || g_SystemData.m_bSpaceKeyAnyMode;
    if (!bAllowed || !InputDevices().KeyDown(VK_SPACE_KEY)) return 0;
    Media().PlaySe(SE_PAUSE);
    m_nPauseState = m_nState;
    m_nPauseSubState = m_nSubState;
    return 1;
}

void cStageScene::TickPlayTime() {
    if (m_nPlayTime >= PLAY_TIME_MAX) return;
    ++m_nPlayFrames;
    // Hundredths of a second at 60 frames: 90 frames give 150. The 64-bit product cannot overflow,
    // and once PLAY_TIME_MAX is reached counting stops.
    m_nPlayTime = int32_t(std::min<int64_t>(int64_t(m_nPlayFrames) * 100 / 60, PLAY_TIME_MAX));
}

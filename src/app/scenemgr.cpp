#include "app/scenemgr.h"

#include <cstdio>
#include <string>

#include "app/dialogrequests.h"
#include "app/mainwindow.h"
#include "app/screens/options.h"
#include "app/screens/stagenoselect.h"
#include "app/screens/stageselect.h"
#include "app/screens/replaylist.h"
#include "app/screens/mapmenu.h"
#include "app/screens/title.h"
#include "app/screens/worldmap.h"
#include "core/log.h"
#include "core/media.h"
#include "core/thread.h"
#include "core/timer.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_poll.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "platform/clock.h"
#include "stage/modal.h"
#include "stage/stagescene.h"
#include "world/stageworld.h"

namespace {

constexpr int SURFACE_LOADING = 45;
}  // namespace

void cMenuScreen::Run() {
    if (g_bAbort) return;
    // Menu screens read input on every frame; the stage screen polls on the frames it reads.
    SceneHost().PollInput();
    cInputRecord* in = InputRecordAt(0);
    if (!in) {
        g_InputRecord.At(0);  // the checked access's error path
        return;
    }
    in->RepeatDir();
    in->TriggerButtons(m_wButtonMask);
    if (m_nState == -1) {
        FatalOnThrow([&] { Enter(); });
        m_nState = 0;
    }
    if (g_bAbort) return;
    RunState(m_nState);
}

bool RankingKeys(uint16_t wButton, bool bOn) {
    enum : uint16_t { TRIG_BUTTON3 = 4, TRIG_BUTTON4 = 8 };
    enum : int { SE_RANKING = 6 };
    cSaveData& sd = g_SaveData;
    if (wButton & TRIG_BUTTON3) {
        if (bOn) {
            Media().PlaySe(SE_RANKING);
            sd.m_bRankView = !sd.m_bRankView;
            return true;
        }
        if (!sd.m_bRankView) return false;
        sd.m_bRankView = 0;
        return true;
    }
    if (!(wButton & TRIG_BUTTON4) || !bOn) return false;
    const int32_t mode = g_AppState.m_nGameMode;
    if (g_SystemData.CountRankingKinds(mode) >= 2) {
        Media().PlaySe(SE_RANKING);
        sd.StepRankingKind(mode, 1);
    }
    return true;
}

cSceneManager::cSceneManager() {
    m_Maker[SCENE_TITLE].make = [] { return new cTitle; };
    m_Maker[SCENE_MAP].make = [] { return new cMapScene; };
    m_Maker[SCENE_OPTION].make = [] { return new cOptionMenu; };
    m_Maker[SCENE_SELECT].make = [] { return new cStageNoSelect; };
    m_Maker[SCENE_STAGEFILE].make = [] { return new cStageSelect; };
    m_Maker[SCENE_REPLAYS].make = [] { return new cReplayList; };
    m_Maker[SCENE_MAPMENU].make = [] { return new cMapMenu; };
    m_Maker[SCENE_STAGE].make = []() -> cScene* {
        cStageScene* p = NewStageScene();
        InstallStageServices(p);
        return p;
    };
    m_Maker[SCENE_STAGE].drop = [](cScene*) { InstallStageServices(nullptr); };
}

cSceneManager::~cSceneManager() { DestroyAll(); }

cScene* cSceneManager::Screen(int32_t n) const { return n >= 0 && n < SCENE_COUNT ? m_pScreen[SlotOf(n)] : nullptr; }

void cSceneManager::Change(int32_t n) {
    const bool bValid = n >= 0 && n < SCENE_COUNT;
    for (int32_t s = 0; s < SCENE_COUNT; ++s) {
        if (s == SlotOf(n) && bValid) continue;
        cScene* p = m_pScreen[s];
        if (!p) continue;
        m_pScreen[s] = nullptr;
        const int32_t num = SlotOf(s);  // the mapping is its own inverse
        if (m_Maker[num].drop) m_Maker[num].drop(p);
        delete p;
        // The stage pointer never outlives the stage screen.
        if (num == SCENE_STAGE) g_lpStageScene = nullptr;
    }
    if (!bValid || m_pScreen[SlotOf(n)] || !m_Maker[n].make) return;
    m_pScreen[SlotOf(n)] = m_Maker[n].make();
}

void cSceneManager::DestroyAll() { Change(-1); }

bool cSceneManager::Run() {
    WaitFrame();
    ResetTimer();
    if (!RestoreLostSurfaces()) return false;
    FatalOnThrow([&] { Change(m_nScene); });
    if (cScene* p = Screen(m_nScene)) p->Run();
    // A modal phase of this frame showed the run's last frame: this one is not shown.
    if (FrameLimitReached()) return true;
    DrawFps();
    Present();
    return true;
}

void cSceneManager::WaitFrame() {
    if (m_bFast || !Shell().IsGraphicsStarted() || Shell().IsDirect3D()) return;
    while (!IsRateTick(uint32_t(m_nFps))) SleepMs(1);
}

bool cSceneManager::RestoreLostSurfaces() {
    if (!Shell().IsGraphicsStarted() || Shell().IsDirect3D()) return true;
    return DDRestore() != 0;
}

void cSceneManager::DrawFps() {
    const uint32_t fps = GetFps(1);
    const uint32_t work = GetLapTime(1);
    // The figures of a run without pacing would differ from run to run.
    if (g_SystemIni.m_nShowFps == 0 || m_bFast || !Shell().IsGraphicsStarted()) return;
    m_nFpsRing[m_nFpsIndex++] = int32_t(work);
    if (m_nFpsIndex >= 16) {
        m_nFpsIndex = 0;
        int32_t sum = 0;
        for (int32_t v : m_nFpsRing) sum += v;
        m_nFpsAverage = sum / 16;
    }
    char text[32];
    std::snprintf(text, sizeof text, "FPS%2d(%2d)", int(fps), int(m_nFpsAverage));
    if (g_SystemIni.m_nShowFps == 2) {
        g_Font[0].Printf(&g_sdBackBuffer, 549, 469, "%s", text);
    } else {
        int w = 0, h = 0;
        g_Font[1].GetTextExtent(text, &w, &h);
        g_Font[1].PrintfWindow(&g_sdBackBuffer, 495, 463, w, h, "%s", text);
    }
}

void cSceneManager::Present() {
    // The window thread shows frames without holding this thread at the retrace: with VSync the
    // frame limiter keeps the rate instead.
    if (!m_bFast && Shell().IsGraphicsStarted() && Shell().IsDirect3D() && Shell().IsVSync())
        while (!CheckFrameTime(uint32_t(m_nFps), 0, 0)) SleepMs(1);
    const int bFastStage = Screen(SCENE_STAGE) && m_nFps > 60;
    if (!DDPresentScene(m_nFps, bFastStage) && Shell().IsDirect3D() && !Shell().IsFullScreen())
        g_MainWnd.SendMessage(WM_RESETDEVICE, 0, 0);
    ++m_nPresented;
    if (m_OnPresented) m_OnPresented(m_nPresented);
    // The last frame of the run, shown by a modal phase: the phase ends there and the game
    // closes as without a question; the frame that held the phase stops.
    if (FrameLimitReached() && OnPhaseThread()) {
        QuitPhase();
        g_MainWnd.PostMessage(WM_CLOSE, 1, 0);
    }
}

void cSceneManager::ShowLoadingScreen() {
    if (!Shell().IsGraphicsStarted() || !DDPixelsOf(&g_sdSurface[SURFACE_LOADING])) return;
    DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &g_sdSurface[SURFACE_LOADING], 0, 0, 1);
    // Shown at once; it is no frame of a screen, so the frame count and its hooks pass it by.
    DDPresentScene(m_nFps, 0);
}

void cSceneManager::PollInput() {
    const cScene* p = Screen(SCENE_STAGE);
    const bool bStageInPlay = m_nScene == SCENE_STAGE && p && p->m_nState == 2;
    PollSceneInput(g_InputRecord, m_nFps, g_UserOption.m_bGamepad != 0, bStageInPlay, m_bJoyEnumerated);
}

void cSceneManager::RequestBgm(int32_t nNumber, uint8_t bLoop, int32_t nIndex, bool bForce) {
    if (!bForce && nNumber != 0 && bLoop && nNumber == m_nLastBgm && m_bLastBgmLoop) return;
    m_nLastBgm = nNumber;
    m_bLastBgmLoop = bLoop;
    g_MainWnd.SendMessage(WM_PLAYBGM, nIndex, 0);
}

void cSceneManager::RequestScreenBgm(int32_t n) {
    const cSystemData& sys = g_SystemData;
    const int32_t nNumber = sys.m_vScreenBgm.InRange(n) ? sys.m_vScreenBgm.At(n) : 0;
    const uint8_t bLoop = sys.m_vScreenBgmLoop.InRange(n) ? sys.m_vScreenBgmLoop.At(n) : 0;
    RequestBgm(nNumber, bLoop, n, false);
}

void cSceneManager::RequestBgm(int32_t nNumber, int32_t bLoop) {
    // A flow's or the stage's music command: the save data keeps what was started last.
    g_SaveData.m_nBgm = nNumber;
    g_SaveData.m_bBgmLoop = bLoop;
    SendBgmCommand(nNumber, bLoop);
}

int32_t cSceneManager::FadeStep(int32_t bIn) {
    const double dStep = m_nFadeStep;
    return bIn ? DDFadeIn(g_palDisplay, 0, 255, 0, 0, 0, dStep, g_palMain, 0)
               : DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, dStep, g_palMain, 0);
}

void cSceneManager::Request(unsigned nMsg, intptr_t wParam) { m_bDlgResult = AskDialog(nMsg, wParam); }

int32_t cSceneManager::NewSeed() {
    return m_nSeed >= 0 ? int32_t(m_nSeed) : int32_t(uint32_t(platform::Clock().Millis()));
}

// The scene manager: owns the eight screens, makes the current one exist and runs one frame of
// it per call from the game thread, with the frame wait, lost-surface recovery, the frame-rate
// overlay and the present. It is the host the screens ask for input, music and fades.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/services.h"
#include "stage/scene.h"

enum : int32_t { SCENE_COUNT = 8 };

// The frame of a menu screen: nothing while aborting, key repeat and the button mask on input
// record 0, Enter once on the first frame (a thrown text is fatal), then the current state.
class cMenuScreen : public cScene {
public:
    void Run() override;

protected:
    explicit cMenuScreen(uint16_t wButtonMask) : m_wButtonMask(wButtonMask) {}
    virtual void RunState(int32_t nState) = 0;

private:
    uint16_t m_wButtonMask;
};

// The ranking keys of the screens that show a stage's ranking: button 3 (trigger 4) shows or
// hides it, button 4 (trigger 8) steps to the next kind of the game mode, each with sound 6;
// without rankings (bOn 0) button 3 only hides it. True when the ranking is to be drawn again.
bool RankingKeys(uint16_t wButton, bool bOn);

// How a screen number becomes a screen: make builds it (null: the screen does not exist and
// nothing runs), drop takes it down again.
struct cScreenMaker {
    std::function<cScene*()> make;
    std::function<void(cScene*)> drop;
};

class cSceneManager : public cSceneHost {
public:
    cSceneManager();
    ~cSceneManager() override;
    cSceneManager(const cSceneManager&) = delete;
    cSceneManager& operator=(const cSceneManager&) = delete;

    // Slot order: title, world map, world-map menu, stage-number select, stage-file select,
    // replay list, options, stage.
    cScene* m_pScreen[SCENE_COUNT] = {};
    std::atomic<int32_t>& m_nTitleChoice = g_AppState.m_nTitleChoice;
    std::atomic<int32_t>& m_nGameMode = g_AppState.m_nGameMode;
    int32_t m_nStageNoRow = 0, m_nStageNoTop = 0;
    uint8_t m_bLastBgmLoop = 0;

    // One frame; false only when lost surfaces cannot be restored.
    bool Run();
    // Screen n becomes the one that exists (the others are deleted; n outside 0..7 leaves none).
    void Change(int32_t n);
    void DestroyAll();
    bool RestoreLostSurfaces();
    // A menu screen's music: the same looping music asked again is not sent unless bForce.
    void RequestBgm(int32_t nNumber, uint8_t bLoop, int32_t nIndex, bool bForce);
    // The system data's music of menu screen n, not forced.
    void RequestScreenBgm(int32_t n);
    // The screen of a number, or null.
    cScene* Screen(int32_t n) const;
    static int32_t SlotOf(int32_t n) { return n == SCENE_STAGE ? 7 : n == 7 ? 6 : n; }

    // cSceneHost.
    void PollInput() override;
    void WaitFrame() override;
    void Present() override;
    void RestoreSurfaces() override { RestoreLostSurfaces(); }
    void ShowLoadingScreen() override;
    void RequestBgm(int32_t nNumber, int32_t bLoop) override;
    int32_t FadeStep(int32_t bIn) override;
    void Request(unsigned nMsg, intptr_t wParam) override;
    int32_t NewSeed() override;

    // Screen makers by screen number (tests put stubs here).
    cScreenMaker m_Maker[SCENE_COUNT];
    // Test hooks: a fixed seed for every attempt (else the millisecond clock), no pacing, and
    // what runs after each present (the frame count so far).
    int64_t m_nSeed = -1;
    bool m_bFast = false;
    std::function<void(int64_t)> m_OnPresented;
    std::atomic<int64_t> m_nPresented{0};
    int64_t m_nFrameLimit = 0;  // the game thread ends after this many presents (0: never)
    bool FrameLimitReached() const { return m_nFrameLimit > 0 && m_nPresented >= m_nFrameLimit; }

private:
    int32_t m_bJoyEnumerated = 0;
    int32_t m_nFpsRing[16] = {};
    int32_t m_nFpsIndex = 0, m_nFpsAverage = 0;
    void DrawFps();
};

extern cSceneManager g_SceneMgr;

// The screen base and what a screen asks of the shell that runs it. The shell's scene manager is
// the host of the real program; headless tools and tests bring their own.
#pragma once
#include <cstdint>

// Requests to the main window that a screen sends and waits on.
enum : unsigned {
    WM_RANKNAMEDLG = 1025,    // the ranking name dialog
    WM_STAGEFILEDLG = 1026,   // the stage file dialog (a chosen file starts)
    WM_REPLAYLOADDLG = 1027,  // the replay file dialog (load)
    WM_REPLAYFILEDLG = 1028,  // the replay file dialog (save)
    WM_REPLAYSAVEDLG = 1033,  // the replay save dialog
};

// Screen numbers of the scene manager.
enum : int32_t {
    SCENE_TITLE = 0,
    SCENE_MAP = 1,
    SCENE_MAPMENU = 2,
    SCENE_SELECT = 3,
    SCENE_STAGEFILE = 4,
    SCENE_REPLAYS = 5,
    SCENE_STAGE = 6,
    SCENE_OPTION = 7,
};

class cSceneHost {
public:
    virtual ~cSceneHost() = default;

    int32_t m_nFps = 60;         // frames a second of the running screen
    int32_t m_nFadeStep = 8;     // degrees per frame of the screen fades
    int32_t m_nNextScene = 0;    // the screen that follows the running one
    int32_t m_nScene = 0;        // the running screen; a change ends it
    int32_t m_nPrevScene = 0;
    int32_t m_bRanking = 0;      // rankings are kept
    int32_t m_nLastBgm = 0;      // the last music request value
    int32_t m_bDlgResult = 0;    // the last request's dialog ended with a file

    // One frame of input into the players' records; a screen calls it on the frames it reads
    // input.
    virtual void PollInput() {}
    // Waits for the next frame at m_nFps.
    virtual void WaitFrame() {}
    // Shows the back buffer.
    virtual void Present() {}
    // Restores surfaces the display lost.
    virtual void RestoreSurfaces() {}
    // 0 while the application is in the background: the modal phases wait without drawing.
    virtual int32_t IsAppActive() { return 1; }
    virtual void ShowLoadingScreen() {}
    // Message 1030: music nNumber (0 stops it).
    virtual void RequestBgm(int32_t nNumber, int32_t bLoop) { (void)nNumber, (void)bLoop; }
    // One step of the screen fade-out (bIn 0) or fade-in (1) at m_nFadeStep; 1 when it is done.
    virtual int32_t FadeStep(int32_t bIn) { (void)bIn; return 1; }
    // A request to the main window (1025, 1026, 1027, 1028 with its argument, 1033 with its argument);
    // it returns when the dialog is done, m_bDlgResult set for 1026, 1027 and 1028.
    virtual void Request(unsigned nMsg, intptr_t wParam) { (void)nMsg, (void)wParam; }
    // The seed of an attempt's random numbers (the millisecond clock in the program).
    virtual int32_t NewSeed() { return 1; }
};

// The host of the running screens; a default that does nothing when none is installed.
cSceneHost& SceneHost();
cSceneHost* SetSceneHost(cSceneHost* p);  // nullptr restores the default; returns the previous

class cScene {
public:
    virtual ~cScene() = default;
    // One frame of the screen.
    virtual void Run() {}
    // Set-up on the first frame.
    virtual void Enter() {}
    virtual void FadeIn() {}
    virtual void FadeOut() {}

    int32_t m_nState = -1;     // -1 until Enter has run
    int32_t m_nSubState = 0;   // 0: the state still has to set itself up
};

/*
 * Plays a stage file in the real game window rather than headless. It resets the test hooks with
 * the frame dumps, enters the project folder, starts the logs and the window, then puts the scene
 * manager into stage-file mode and loads the stage. An after-present hook feeds each presented
 * frame into a cStageOutcome. When the scene leaves the stage screen, the hook caps the frame
 * limit at that frame to end the run. RunGame's closing callback prints the outcome line.
 */
#include "stageplay/window.h"

#include <cinttypes>
#include <cstdio>

#include "app/mainwindow.h"
#include "app/scenemgr.h"
#include "app/startup.h"
#include "app/testhooks.h"
#include "app/winmain.h"
#include "common/stagerun.h"
#include "core/log.h"
#include "core/services.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stage/modal.h"
#include "stage/stagescene.h"

int RunStageWindow(const std::string& project, const std::string& stage, int64_t nFrames, int32_t nSeed,
                   const std::map<int64_t, std::string>& dumps) {
    // Clearing the hooks before adding dumps keeps settings from an earlier run out. Paths are
    // converted to CP932 like the stage path.
    g_TestHooks = cTestHooks();
    for (const auto& [n, path] : dumps) g_TestHooks.m_Dumps[n] = platform::Utf8ToCp932(path);
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "stageplay: cannot enter %s\n", project.c_str());
        return 1;
    }
    if (!StartLogs()) {
        std::fprintf(stderr, "stageplay: the report log cannot be created\n");
        return 1;
    }
    g_bFromEditor = 0;
    g_MainWnd.Create();
    SetSceneHost(&g_SceneMgr);
    cSceneManager& mgr = g_SceneMgr;
    mgr.m_nSeed = nSeed;
    mgr.m_nFrameLimit = nFrames;
    mgr.m_nPresented = 0;
    // Teardown undoes the setup in reverse: the scenes go through ExitGame, then the scene host is
    // cleared, then the window is destroyed. It always yields exit status 1.
    const auto fail = [](const char* why) {
        std::fprintf(stderr, "stageplay: %s\n", why);
        ExitGame([] { g_SceneMgr.DestroyAll(); });
        SetSceneHost(nullptr);
        g_MainWnd.Destroy();
        return 1;
    };
    if (!InitGame(cStartArgs(), mgr)) return fail("the game could not start (see Report_Game.txt)");
    // Stage-file mode as the headless run plays it, with its fade speed.
    g_AppState.m_nTitleChoice = 3;
    g_AppState.m_nGameMode = 2;
    mgr.m_nFadeStep = cSceneHost().m_nFadeStep;
    mgr.m_bRanking = 0;
    if (!StartStageFile(platform::Utf8ToCp932(stage), 0)) return fail("the stage could not be loaded");
    mgr.m_nScene = mgr.m_nNextScene = SCENE_STAGE;
    mgr.m_nPrevScene = SCENE_TITLE;

    cStageOutcome outcome;
    g_TestHooks.m_AfterPresent = [&](int64_t n) {
        // A modal phase shows the stage held mid-frame: as in the headless run, the outcome keeps
        // what the last whole frame left and counts the phase's frames.
        if (OnPhaseThread()) {
            // Only the frame number moves while undecided. A decided outcome keeps the frame it
            // ended on.
            if (!outcome.m_bDecided) outcome.m_nFrame = n;
            return;
        }
        outcome.AfterFrame(static_cast<const cStageScene*>(mgr.Screen(SCENE_STAGE)), n);
        // The run ends when the stage screen has faded out.
        if (mgr.m_nScene != SCENE_STAGE) mgr.m_nFrameLimit = n;
    };
    const int rc = RunGame([&] {
        std::printf("outcome=%s frame=%" PRId64 " time=%d score=%d\n", outcome.m_szOutcome, outcome.m_nFrame,
                    outcome.m_nTime, outcome.m_nScore);
        std::fflush(stdout);
    });
    // An abort overrides RunGame's status: the fatal reason is printed and the exit status is 1.
    if (!g_bAbort) return rc;
    std::fprintf(stderr, "stageplay: %s\n", toolstage::FatalPathReason(nullptr).c_str());
    return 1;
}

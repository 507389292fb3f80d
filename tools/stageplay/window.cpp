#include "stageplay/window.h"

#include <cinttypes>
#include <cstdio>

#include "app/mainwindow.h"
#include "app/scenemgr.h"
#include "app/startup.h"
#include "app/testhooks.h"
#include "app/winmain.h"
#include "core/log.h"
#include "core/services.h"
#include "gamedata/savedata.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stage/stagescene.h"
#include "world/actors.h"
#include "world/hero.h"

namespace {

// The outcome the headless run would print, followed frame by frame on the game thread: the
// clear, the end of the first miss, or the frames run. Before() is the state a frame starts from.
class cOutcome {
public:
    const char* m_szOutcome = "QUIT";
    int64_t m_nFrame = 0;
    int32_t m_nTime = 0, m_nScore = 0;
    bool m_bDecided = false;

    void AfterFrame(const cStageScene* scene, int64_t nFrame) {
        if (m_bDecided) return;
        m_nFrame = nFrame;
        if (!scene) return;
        const int32_t s = scene->m_nState;
        if (s == 4) {
            Decide("CLEARED", scene->cStageWorld::m_nTimer, g_SaveData.m_nStageScore);
        } else if (m_bMissing && (s == 1 || s == 5 || s == 6)) {
            Decide(m_bTimeUp ? "TIMEUP" : "DEAD", m_nTimeBefore, m_nScoreBefore);
        } else {
            m_nTime = scene->cStageWorld::m_nTimer;
            m_nScore = g_SaveData.m_nStageScore;
        }
        Before(scene);
    }

private:
    bool m_bMissing = false, m_bTimeUp = false;
    int32_t m_nTimeBefore = 0, m_nScoreBefore = 0;

    void Before(const cStageScene* scene) {
        const cHero* pHero = g_vecHero.empty() ? nullptr : &g_vecHero[0];
        m_bMissing = scene->m_nState == 2 && pHero && pHero->m_bDying;
        m_bTimeUp = !scene->m_bTimerOff && scene->cStageWorld::m_nTimer == 0;
        m_nTimeBefore = scene->cStageWorld::m_nTimer;
        m_nScoreBefore = g_SaveData.m_nStageScore;
    }
    void Decide(const char* outcome, int32_t nTime, int32_t nScore) {
        m_szOutcome = outcome;
        m_nTime = nTime;
        m_nScore = nScore;
        m_bDecided = true;
    }
};

}  // namespace

int RunStageWindow(const std::string& project, const std::string& stage, int64_t nFrames, int32_t nSeed,
                   const std::map<int64_t, std::string>& dumps) {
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

    cOutcome outcome;
    g_TestHooks.m_AfterPresent = [&](int64_t n) {
        outcome.AfterFrame(static_cast<const cStageScene*>(mgr.Screen(SCENE_STAGE)), n);
        // The run ends when the stage screen has faded out.
        if (mgr.m_nScene != SCENE_STAGE) mgr.m_nFrameLimit = n;
    };
    const int rc = RunGame([&] {
        std::printf("outcome=%s frame=%" PRId64 " time=%d score=%d\n", outcome.m_szOutcome, outcome.m_nFrame,
                    outcome.m_nTime, outcome.m_nScore);
        std::fflush(stdout);
    });
    return g_bAbort ? 1 : rc;
}

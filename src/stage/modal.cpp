// The modal phases: the phase threads, their start from the game thread, the loop that draws
// the frozen stage until a key, a time or a quit ends the phase, and the ranking display.
#include "stage/modal.h"

#include <atomic>
#include <cstdint>

#include "core/services.h"
#include "flow/flowscene.h"
#include "gamedata/rankings.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "platform/clock.h"
#include "stage/menu_cursor.h"
#include "stage/messagewnd.h"
#include "stage/replay.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"
#include "world/chara.h"

cThread thPause, thRanking;

namespace {

constexpr unsigned MSG_PHASE_START = 0x8000;   // WM_APP: the first message a phase thread gets
constexpr uint64_t QUIT_GRACE_MS = 2000;       // a phase that missed its WM_QUIT ends itself
constexpr int32_t KEY_WAIT_LEAD_IN = 20;       // frames
constexpr int32_t CHOICE_ROW = 16;             // pixels per choice line
constexpr int32_t AUTO_ADVANCE_OFF = 21;
constexpr int SE_MESSAGE_CLOSE = 13;
constexpr int SE_RANK_KIND = 6;
constexpr uint16_t BUTTON_1 = 1, BUTTON_4 = 8;

enum eChoiceKind : int32_t {
    CHOICE_DEFAULT = 1,
    CHOICE_COMMON = 2,
    CHOICE_STAGE = 3,
    CHOICE_CHARA = 4,
    CHOICE_RESULT = 5,
};

// Set by a phase routine as it returns: a start message that cannot be posted any more is not
// retried.
std::atomic<bool> s_bPhaseEnded{false};

struct cPhaseProc {
    unsigned (*proc)(void*);
    void* arg;
};
cPhaseProc s_Phase{nullptr, nullptr};

unsigned PhaseBody(void*) {
    const unsigned r = s_Phase.proc(s_Phase.arg);
    s_bPhaseEnded = true;
    return r;
}

// Whether the test of a variable choice holds.
bool ChoiceHolds(const MSGCHOICE& c) {
    const int32_t n = c.m_nIndex;
    switch (c.m_nKind) {
    case CHOICE_COMMON:
        return g_SaveData.m_vCommonVal.InRange(n) && g_SaveData.m_vCommonVal[size_t(n)] == c.m_nValue;
    case CHOICE_STAGE: {
        const cFlowScene* fs = FlowScene();
        return fs && fs->m_vecStageVal.InRange(n) && fs->m_vecStageVal[size_t(n)] == c.m_nValue;
    }
    case CHOICE_CHARA: {
        const cChara* p = LiveCurChara();
        return p && p->m_vecVar.InRange(n) && p->m_vecVar[size_t(n)] == c.m_nValue;
    }
    case CHOICE_RESULT: {
        // Flow variables A (1) and B (2); any other index stands for 0.
        const int32_t* r = g_lpStageScene ? g_lpStageScene->m_lpCurResult : nullptr;
        const int32_t v = (r && (n == 1 || n == 2)) ? r[n - 1] : 0;
        return v == c.m_nValue;
    }
    default:
        return false;
    }
}

// Auto-advance in playback: frames a key-wait message stays, from the user option (0.1 s for
// option 0, otherwise half a second per step cut to whole seconds). The comparison is made in
// doubles on purpose: option 0 at 60 fps ends when the counter reaches 6.0.
double AutoAdvanceFrames(int32_t nOption, int32_t nFps) {
    const double x = nOption == 0 ? 0.1 : double(int32_t(nOption * 0.5));
    return x * nFps;
}

// The start of a pass of a phase loop: a message taken from the thread's queue (WM_QUIT ends the
// phase, any other is dropped) or the wait while the application is in the background.
enum ePass { PASS_QUIT, PASS_AGAIN, PASS_ON };
ePass BeginPass() {
    cMsg msg;
    if (PeekMessage(msg, true)) return msg.message == WM_QUIT ? PASS_QUIT : PASS_AGAIN;
    if (!SceneHost().IsAppActive()) {
        SleepMs(1);
        return PASS_AGAIN;
    }
    return PASS_ON;
}

// A frame's wait and input.
void BeginFrame() {
    SceneHost().WaitFrame();
    SceneHost().RestoreSurfaces();
    SceneHost().PollInput();
}

// Empties the calling thread's queue; true when it held a WM_QUIT. Nothing else is meant for a
// thread that runs screens: the other messages are dropped, as the game loop drops them.
bool TakeQuit() {
    bool bQuit = false;
    for (cMsg msg; PeekMessage(msg, true);) bQuit |= msg.message == WM_QUIT;
    return bQuit;
}

}  // namespace

bool OnPhaseThread() {
    const uint32_t self = GetCurrentThreadId();
    return self == thPause.m_dwThreadId || self == thRanking.m_dwThreadId;
}

void QuitPhase() {
    if (g_lpStageScene) g_lpStageScene->m_bQuitRequest = 1;
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
}

int32_t PreselectChoice(const cModalWait& wait) {
    if (FollowsReplay()) return PopReplayValue();
    int32_t nCursor = 0;
    for (int32_t i = 0; i < wait.m_vecChoice.Size(); ++i) {
        const MSGCHOICE& c = wait.m_vecChoice[size_t(i)];
        if (c.m_nKind == CHOICE_DEFAULT) {
            nCursor = i;
        } else if (ChoiceHolds(c)) {
            nCursor = i;
            break;
        }
    }
    return nCursor;
}

unsigned StageModalLoop(void* pScene) {
    cStageScene& s = *static_cast<cStageScene*>(pScene);
    if (s.m_bQuitRequest || !s.m_lpModalWait) return 0;
    cModalWait& w = *s.m_lpModalWait;
    cInputRecord& in = g_InputRecord.At(0);
    cInputRecord saved;
    in.SaveState(saved);
    in.ClearHistory();
    in.TrimCmdBuffers();
    in.ClearDir();
    in.ClearButtons();

    // A rerun of a recording takes its choices and auto-advance as playback does.
    const bool bPlayback = FollowsReplay();
    if (w.m_nChoices > 0) {
        g_MenuCursor.Reset();
        g_MenuCursor.m_pCur->row = PreselectChoice(w);
        if (g_MenuCursor.m_pCur->row >= w.m_nChoices) g_MenuCursor.m_pCur->row = w.m_nChoices - 1;
        g_MenuCursor.Mirror();
        w.m_nChosen = g_MenuCursor.m_pCur->row;
    }

    int32_t nAuto = 0;
    bool bQuitSeen = false;
    uint64_t nQuitAt = 0;
    while (true) {
        const ePass pass = BeginPass();
        if (pass == PASS_QUIT) return 1;
        if (pass == PASS_AGAIN) continue;
        if (s.m_bQuitRequest) {
            const uint64_t now = platform::Clock().Millis();
            if (!bQuitSeen) bQuitSeen = true, nQuitAt = now;
            else if (now - nQuitAt >= QUIT_GRACE_MS) PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
            // Not a busy wait: the window thread needs the processor to post its WM_QUIT.
            SleepMs(1);
            continue;
        }
        BeginFrame();
        in.PushHistory();
        in.TriggerButtons(0);
        if (w.m_nChoices > 0 && !bPlayback && w.m_nLeadIn <= 0) {
            in.RepeatDir();
            g_MenuCursor.MoveGrid(&in.m_wDir, 0, 0, 0, CHOICE_ROW, 1, w.m_nChoices);
            w.m_nChosen = g_MenuCursor.m_pCur->row;
            DSPlayCursorSe(in, 2, 0);
        }
        if (CheckReplaySaveKeys()) continue;
        if (w.m_nLeadIn > 0) {
            --w.m_nLeadIn;
        } else if (w.m_bKeyWait) {
            if ((in.m_wButton & BUTTON_1) && !(in.GetHistory(1, 1) & BUTTON_1)) {
                s.m_bButtonLatch = 1;
                break;
            }
            if (bPlayback) {
                const int32_t nOption = g_UserOption.m_nMessageAuto;
                if (nOption != AUTO_ADVANCE_OFF) {
                    if (nAuto >= AutoAdvanceFrames(nOption, SceneHost().m_nFps)) break;
                    ++nAuto;
                }
            }
        } else if (--w.m_nFrames < 0) {
            // A timed phase ends silently and leaves the keys as they are now.
            return 1;
        }
        s.DrawStage(0, 1, 0, 1);
        SceneHost().Present();
    }
    Media().PlaySe(w.m_nKind == 1 && w.m_nChoices < 1 ? SE_MESSAGE_CLOSE : SE_DECIDE);
    in.RestoreState(saved);
    return 1;
}

unsigned RankingEntryLoop(void* pScene) {
    cStageScene& s = *static_cast<cStageScene*>(pScene);
    const int32_t nMode = g_AppState.m_nGameMode;
    g_SaveData.StepRankingKind(nMode, 0);
    cInputRecord& in = g_InputRecord.At(0);
    while (true) {
        const ePass pass = BeginPass();
        if (pass == PASS_QUIT) return 1;
        if (pass == PASS_AGAIN) continue;
        BeginFrame();
        in.TriggerButtons(0);
        in.RepeatDir();
        if (in.m_wButton & BUTTON_1) break;
        if ((in.m_wButton & BUTTON_4) && g_SystemData.CountRankingKinds(nMode) > 1) {
            Media().PlaySe(SE_RANK_KIND);
            g_SaveData.StepRankingKind(nMode, 1);
        }
        s.DrawStage(0, 1, 0, 1);
        const int32_t k = g_SaveData.m_nRankKind;
        if (Shell().IsGraphicsStarted() && s.m_vecRankPos.InRange(k))
            g_RankFile.DrawTable(Media().BackBuffer(), 184, 64, k, s.m_vecRankPos[size_t(k)]);
        SceneHost().Present();
    }
    Media().PlaySe(SE_DECIDE);
    return 1;
}

int32_t cStageScene::RunPhase(int32_t nPhase, const cModalWait& wait) {
    cModalWait w = wait;
    cModalWait* pPrev = m_lpModalWait;
    if (nPhase == PHASE_MODAL) m_lpModalWait = &w;
    cThread& th = nPhase == PHASE_MODAL ? thPause : thRanking;
    s_Phase = {nPhase == PHASE_MODAL ? StageModalLoop : RankingEntryLoop, this};
    s_bPhaseEnded = false;
    // The close stops the phase threads before this thread, which may still begin a phase after
    // that: a quit for this thread, from before the phase or during it, ends the phase (or keeps
    // it from starting) and stays for this thread's own loop.
    bool bQuit = TakeQuit();
    if (!bQuit && th.Start(PhaseBody, nullptr)) {
        // The start message goes in once the thread's queue takes it.
        while (!PostThreadMessage(th.m_dwThreadId, MSG_PHASE_START, 0, 0) && !s_bPhaseEnded) SafePoint();
        while (!s_bPhaseEnded) {
            if (TakeQuit()) {
                bQuit = true;
                PostThreadMessage(th.m_dwThreadId, WM_QUIT, 0, 0);
            }
            WaitMessage(1);
        }
        th.Wait();
    } else if (!bQuit) {
        PhaseBody(nullptr);  // no thread to be had: the phase runs here
    }
    if (bQuit) {
        m_bQuitRequest = 1;
        PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
    }
    m_lpModalWait = pPrev;
    return w.m_nChosen;
}

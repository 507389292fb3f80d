// The pause menu (state 3): the entries of the game mode over the still stage, the cursor over
// the enabled ones, and what each entry does.
#include "stage/pause.h"

#include "core/media.h"
#include "core/services.h"
#include "gamedata/replayfiles.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"
#include "stage/stagescene.h"

namespace {

// Entry i takes system text 19 + i as its caption.
constexpr int32_t SYSTEXT_PAUSE_FIRST = 19;
constexpr int32_t MENU_CELL = 16;          // pixels of a character cell and of a menu row
constexpr int32_t MENU_FONT = 1;

// Clears the enabled flag of entries nFirst to nLast inclusive; the entries stay in the list, so
// entry numbers keep their values while menu rows count only the enabled entries.
void Disable(cVec<cCmd>& cmds, int32_t nFirst, int32_t nLast) {
    for (int32_t i = nFirst; i <= nLast; ++i) cmds.At(i).m_bEnabled = 0;
}

}  // namespace

int32_t CountReplayEntries() { return int32_t(g_vReplayFile.size()); }

void MenuCursorOnTitleChoice() {
    g_MenuCursor.m_pCur->row = g_AppState.m_nTitleChoice;
    g_MenuCursor.Mirror();
}

void BuildPauseCmds(cVec<cCmd>& cmds) {
    // Rebuilt from scratch, so every entry starts enabled and only the game mode's cases below
    // disable any.
    cmds.assign(PAUSE_CMDS, cCmd());
    for (int32_t i = 0; i < PAUSE_CMDS; ++i) cmds.At(i) = cCmd(1, g_SystemData.m_vText.At(SYSTEXT_PAUSE_FIRST + i));
    const cSystemData& sd = g_SystemData;
    const cSaveData& s = g_SaveData;
    switch (g_AppState.m_nGameMode) {
    case 0: {
        // A stage number outside m_vFlag counts as not cleared.
        const bool bCleared = s.m_vFlag.InRange(s.m_nStageNo) && s.m_vFlag[size_t(s.m_nStageNo)] != 0;
        if (!(sd.m_bStoryRetryCleared && bCleared)) Disable(cmds, PAUSE_RETRY, PAUSE_RETRY);
        if (!(sd.m_bStoryMapCleared && bCleared)) Disable(cmds, PAUSE_TO_MAP, PAUSE_TO_MAP);
        Disable(cmds, PAUSE_NEXT_REPLAY, PAUSE_REPLAY_LIST);
        break;
    }
    case 1: {
        // Stage numbers count from 1; their records from 0.
        const int32_t k = s.m_nStageNo - 1;
        // Stage 3 reads record 2; stage 0 gives -1, which is outside the records and so counts as
        // not cleared.
        const bool bCleared = s.m_vStageRec.InRange(k) && s.m_vStageRec[size_t(k)].m_nFirst != 0;
        if (!(sd.m_bChallengeRetry && bCleared)) Disable(cmds, PAUSE_RETRY, PAUSE_RETRY);
        Disable(cmds, PAUSE_TO_MAP, PAUSE_REPLAY_LIST);
        break;
    }
    case 2:
        // Only quit, resume and retry remain.
        Disable(cmds, PAUSE_TO_MAP, PAUSE_REPLAY_LIST);
        break;
    case 3:
        Disable(cmds, PAUSE_TO_MAP, PAUSE_TO_MAP);
        // With an empty replay list only quit, resume and retry remain.
        if (CountReplayEntries() == 0) Disable(cmds, PAUSE_NEXT_REPLAY, PAUSE_REPLAY_LIST);
        break;
    default:
        break;
    }
}

void DrawCmdMenu(DDSURFACEDATA* surface, int32_t x, int32_t y, const cVec<cCmd>& cmds) {
    const int32_t w = WidestEnabledCmd(cmds);
    if (w == 0 || !surface) return;
    // With a widest caption of 5 cells and 3 enabled entries the box is (5 + 1) * 16 = 96 by 48
    // pixels; the extra cell holds the cursor.
    const int32_t width = (w + 1) * MENU_CELL, height = CountEnabledCmds(cmds) * MENU_CELL;
    cFont& font = g_Font[MENU_FONT];
    font.DrawWindow(surface, x, y, width, height);
    int32_t row = 0;
    for (const cCmd& c : cmds)
        if (c.m_bEnabled) font.DrawText(surface, x + MENU_CELL, y + MENU_CELL * row++, c.m_strCaption.c_str());
    font.DrawWindowFrame(surface, x, y, width, height);
}

void cStageScene::StatePause() {
    SceneHost().PollInput();
    // A save-key request takes this frame instead of the menu.
    if (CheckReplaySaveKeys()) return;
    BuildPauseCmds(m_vecPauseCmd);
    // Sub-state 0 is the first frame of the pause; quit and resume are never disabled, so row 1 is
    // always resume.
    if (m_nSubState == 0) {
        g_MenuCursor.m_pCur->row = PAUSE_RESUME;
        g_MenuCursor.Mirror();
        m_nSubState = 1;
    } else if (m_nSubState != 1) {
        return;
    }
    cInputRecord& in = MenuInput();
    const int32_t x = GetCmdMenuX(PAUSE_MENU_CENTRE_X, m_vecPauseCmd);
    g_MenuCursor.MoveGrid(&in.m_wDir, x, PAUSE_MENU_Y, 0, MENU_CELL, 1, CountEnabledCmds(m_vecPauseCmd));
    DSPlayCursorSe(in, 2, 0);
    cSceneHost& host = SceneHost();
    // Returns to the state and sub-state that CheckPauseKey saved; the latch makes play ignore
    // buttons until they are released, so the confirming press does not act in play.
    auto resume = [this] {
        m_nState = m_nPauseState;
        m_nSubState = m_nPauseSubState;
        m_bButtonLatch = 1;
    };
    auto restart = [this](int32_t bAgain) {
        SetupStage(1, bAgain);
        m_nState = 1;
        m_nSubState = 0;
    };
    auto leave = [this, &host](int32_t nScene) {
        host.m_nNextScene = nScene;
        m_nSubState = 0;
        m_nState = 7;
    };
    if (in.m_wButton & 1) {
        const int32_t nCmd = cCmd::GetCmdNum(g_MenuCursor.m_pCur->row, m_vecPauseCmd);
        Media().PlaySe(SE_DECIDE);
        // Every entry but quit latches the button for the state it leads to.
        if (nCmd != PAUSE_QUIT) m_bButtonLatch = 1;
        switch (nCmd) {
        case PAUSE_QUIT:
            m_nState = 7;
            AutoSaveReplay();
            // A test play closes the main window once the replay is saved, instead of going to the
            // title.
            if (g_bTestPlay) {
                Shell().PostMainWindow(WM_CLOSE, 0, 0);
                return;
            }
            MenuCursorOnTitleChoice();
            leave(SCENE_TITLE);
            break;
        case PAUSE_RESUME:
            resume();
            break;
        case PAUSE_RETRY:
            AutoSaveReplay();
            g_SaveData.RestoreVars(1);
            restart(0);
            break;
        case PAUSE_TO_MAP:
            AutoSaveReplay();
            g_SaveData.RestoreVars(0);
            g_SaveData.m_bStepBack = 1;
            leave(SCENE_MAP);
            break;
        case PAUSE_NEXT_REPLAY:
        case PAUSE_PREV_REPLAY:
            // Next steps through the replay list by +1 and previous by -1, then the stage restarts
            // with bAgain 1.
            AdvanceReplay(1, nCmd == PAUSE_NEXT_REPLAY ? 1 : -1);
            restart(1);
            break;
        case PAUSE_REPLAY_LIST:
            leave(SCENE_REPLAYS);
            break;
        default:
            break;
        }
        // Nothing is drawn on a frame that chose an entry.
        return;
    }
    // The cancel button acts as resume.
    if (in.m_wButton & 2) {
        Media().PlaySe(SE_CANCEL);
        resume();
        return;
    }
    // The still stage comes first, then the box, then the cursor's 16-pixel cell taken from x 64
    // of the cursor surface.
    DrawStage(0, 1, 0, 1);
    DrawCmdMenu(Media().BackBuffer(), x, PAUSE_MENU_Y, m_vecPauseCmd);
    const CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    Media().DDBltFast(Media().BackBuffer(), cur.x, cur.y, MENU_CELL, MENU_CELL, Media().Surface(SURFACE_CURSOR), 64, 0, 1);
}

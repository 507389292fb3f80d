/*
 * Runs the title screen as a state machine: RunState dispatches fade-in, menu, new game, continue
 * and fade-out using player 0's input. Enter loads the pictures, builds m_nEntry (which maps rows
 * to title-menu entries) and puts the cursor back on the last choice. The menu is rendered once
 * into a screen surface and blitted over the title picture on every frame. Choosing an entry sets
 * the game mode and either opens the slot list or sets the next scene and fades out; FadeOut makes
 * that scene current when the fade ends.
 */
#include "app/screens/title.h"

#include <algorithm>

#include "core/format.h"
#include "core/services.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_poll.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "platform/fs.h"
#include "stage/menu_cursor.h"
#include "stage/replay.h"
#include "stage/stage_internal.h"

namespace {

enum : int32_t { SURFACE_FRAME = 46, SURFACE_TITLE = 48, SURFACE_MODES = 49 };
enum : int32_t { ST_FADEIN, ST_MENU, ST_NEWGAME, ST_CONTINUE, ST_FADEOUT };
enum : int32_t { SE_CURSOR = 0, SE_BUZZER = 3 };
enum : int32_t { ENTRY_NEW, ENTRY_CONTINUE, ENTRY_CHALLENGE, ENTRY_FREE, ENTRY_REPLAY, ENTRY_OPTION, ENTRY_QUIT };

constexpr int32_t ROW_H = 32;             // a menu row and the menu cursor's cell
constexpr int32_t LARGE_FONT = 2;
constexpr uint16_t BTN_DECIDE = 1;

int32_t ModeValue(const cVec<int32_t>& v, int32_t nMode) { return v.InRange(nMode) ? v[size_t(nMode)] : 0; }

bool IsSlotSaved(int32_t nSlot) { return g_vSaveSlot.InRange(nSlot) && g_vSaveSlot[size_t(nSlot)].m_bPresent; }

const std::string& EntryText(int32_t nEntry) {
    static const std::string empty;
    const cVec<cCmd>& menu = g_SystemData.m_vTitleMenu;
    return menu.InRange(nEntry) ? menu[size_t(nEntry)].m_strCaption : empty;
}

bool HasMenuPicture() { return g_SystemData.m_bTitleMenuPicture != 0; }

void PlaySe(int32_t n) { Media().PlaySe(n); }

}  // namespace

// Rows list the enabled entries in menu order, up to TITLE_ENTRIES of them. In save mode 2, new
// game is hidden when slot 0 is saved, and continue when it is not. With nothing listed, the
// single row is new game. For example, with entries 0 to 3 enabled, mode 2 and slot 0 saved, the
// rows are entries 1, 2 and 3.
int32_t BuildTitleRows(const cVec<cCmd>& menu, int32_t nSaveMode, bool bSlot0Saved, int32_t* pEntry) {
    int32_t n = 0;
    for (int32_t i = 0; i < menu.Size() && n < TITLE_ENTRIES; ++i) {
        if (!menu[size_t(i)].m_bEnabled) continue;
        if (nSaveMode == 2 && ((i == ENTRY_NEW && bSlot0Saved) || (i == ENTRY_CONTINUE && !bSlot0Saved))) continue;
        pEntry[n++] = i;
    }
    if (n == 0) pEntry[n++] = ENTRY_NEW;
    return n;
}

// A slot counts as taken when the scan saw it saved or its file exists now, even if that file
// cannot be read.
bool IsSlotTaken(int32_t nSlot) { return IsSlotSaved(nSlot) || platform::Exists(MakeSlotFileName(nSlot)); }

// Uses story mode's (index 0) life settings. The return is the lives left after the first one, so
// an initial count of 3 returns 2.
int32_t StartNewGame() {
    cSaveData& sd = g_SaveData;
    sd.ResetProgress(g_SystemData.m_nStageCount);
    sd.m_nMapX = sd.m_nPrevMapX = g_WorldMap.m_nStartX;
    sd.m_nMapY = sd.m_nPrevMapY = g_WorldMap.m_nStartY;
    sd.m_nRound = 0;
    if (ModeValue(g_SystemData.m_vLifeUnlimited, 0)) {
        sd.m_nLifeInit = sd.m_nLife = LIVES_UNLIMITED;
    } else {
        sd.m_nLifeInit = ModeValue(g_SystemData.m_vLifeInit, 0);
        sd.m_nLife = sd.m_nLifeInit - 1;
    }
    return sd.m_nLife;
}

int32_t WaitStageFileDialog() {
    // The result is cleared before the request goes out: a stale one never reads as a choice.
    cSceneHost& host = SceneHost();
    host.m_bDlgResult = 0;
    host.Request(WM_STAGEFILEDLG, 0);
    return host.m_bDlgResult != 0 ? 1 : 0;
}

// ---- cTitle ----

cTitle::cTitle() : cMenuScreen(3) {}

cTitle::~cTitle() {
    // Releases the same four surfaces Enter loads, then the menu surface.
    for (int n : {int(SURFACE_TITLE), int(SURFACE_MODES), SURFACE_CURSOR, int(SURFACE_FRAME)}) DDReleaseSurface(&g_sdSurface[n]);
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
}

void cTitle::RunState(int32_t nState) {
    cInputRecord* in = InputRecordAt(0);
    switch (nState) {
    case ST_FADEIN: FadeIn(); break;
    case ST_MENU: Menu(*in); break;
    case ST_NEWGAME: NewGame(*in); break;
    case ST_CONTINUE: Continue(*in); break;
    case ST_FADEOUT: FadeOut(); break;
    default: break;
    }
}

void cTitle::Enter() {
    const cSystemData& sys = g_SystemData;
    g_SceneMgr.RequestScreenBgm(SCENE_TITLE);
    if (Shell().IsGraphicsStarted()) {
        const int list[] = {int(SURFACE_TITLE), int(SURFACE_MODES), SURFACE_CURSOR, int(SURFACE_FRAME)};
        // A failed load takes the fatal path, and the menu is never built.
        if (!DDLoadSurfaces(g_sdSurface, list, 4)) {
            TakeFatalPath();
            return;
        }
    }
    g_MenuCursor.Reset();
    if (sys.m_nSaveMode == 2) ScanSaveSlots(g_vSaveSlot);
    // An unreadable Story01.dat counts as a save: continue then tells why it cannot be loaded.
    m_nEntries = BuildTitleRows(sys.m_vTitleMenu, sys.m_nSaveMode, IsSlotTaken(0), m_nEntry);
    CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    // After a free-play stage start, the cursor goes to the first row, and both that flag and test
    // play are cleared.
    if (g_bFreeStageStart) {
        cur.row = 0;
        g_bFreeStageStart = 0;
        g_bTestPlay = 0;
    } else {
        // The remembered choice is an entry number, and the loop turns it into its row. If that
        // entry is no longer listed, the number is left as the row.
        cur.row = g_AppState.m_nTitleChoice;
        for (int32_t i = 0; i < m_nEntries; ++i)
            if (m_nEntry[i] == cur.row) {
                cur.row = i;
                break;
            }
    }
    g_MenuCursor.Mirror();
    // With the menu picture, the menu is centred on x 288.
    if (HasMenuPicture()) m_nMenuX = 288 - g_sdSurface[SURFACE_MODES].nWidth / 2;
    BuildMenuSurface();
    m_nSubState = 0;
}

void cTitle::BuildMenuSurface() {
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
    if (!Shell().IsGraphicsStarted()) return;
    int32_t w = 0;
    if (HasMenuPicture()) {
        // The width is the picture plus 32 for the cursor column, or else the widest caption at 32
        // pixels a character plus 34, so 6 characters give 226. The height is 32 per row plus 2.
        w = g_sdSurface[SURFACE_MODES].nWidth + 32;
    } else {
        int32_t chars = 0;
        for (int32_t i = 0; i < m_nEntries; ++i) chars = std::max(chars, CountChars(EntryText(m_nEntry[i]).c_str()));
        w = chars * 32 + 34;
    }
    if (!DDAddSurface(g_vecScreenSD, g_vecScreenST, w, m_nEntries * ROW_H + 2, 1, 0, 0, 0)) {
        TakeFatalPath();
        return;
    }
    DrawMenu(&g_vecScreenSD.back());
}

void cTitle::DrawMenu(DDSURFACEDATA* lpSD) {
    if (HasMenuPicture()) {
        DDFillPal(lpSD, 0);
        DDSURFACEDATA* pic = &g_sdSurface[SURFACE_MODES];
        for (int32_t i = 0; i < m_nEntries; ++i)
            DDBltFast(lpSD, 32, i * ROW_H, pic->nWidth, ROW_H, pic, 0, m_nEntry[i] * ROW_H, 0);
        return;
    }
    DDDrawWindow(lpSD, 1, 1, lpSD->nWidth - 2, lpSD->nHeight - 2, &g_sdSurface[SURFACE_FRAME], 1, 240);
    for (int32_t i = 0; i < m_nEntries; ++i) g_Font[LARGE_FONT].DrawText(lpSD, 32, i * ROW_H, EntryText(m_nEntry[i]).c_str());
}

void cTitle::DrawBack() {
    if (!Shell().IsGraphicsStarted()) return;
    DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &g_sdSurface[SURFACE_TITLE], 0, 0, 0);
    if (!g_vecScreenSD.empty()) {
        DDSURFACEDATA& menu = g_vecScreenSD.front();
        // A lost menu surface is redrawn before it is blitted.
        if (menu.bLost) {
            DrawMenu(&menu);
            menu.bLost = 0;
        }
        DDBltFast(&g_sdBackBuffer, m_nMenuX, m_nMenuY, menu.nWidth, menu.nHeight, &menu, 0, 0, 1);
    }
    CycleColors(g_SystemData.m_nColorCycleStep, g_SystemData.m_bHitBoxColors);
}

void cTitle::FadeIn() {
    // At 8 bits per pixel, the menu is redrawn on every fade-in frame.
    if (Shell().DisplayBpp() == 8 && !g_vecScreenSD.empty()) DrawMenu(&g_vecScreenSD.front());
    DrawBack();
    // The menu takes input once FadeStep reports the fade finished.
    if (SceneHost().FadeStep(1)) m_nState = ST_MENU;
}

void cTitle::SetGameMode(int32_t nMode) {
    g_AppState.m_nGameMode = nMode;
    const cVec<cRankSetting>& rank = g_SystemData.m_vRankSetting;
    // Rankings are on only when this mode's setting exists and is on.
    SceneHost().m_bRanking = rank.InRange(nMode) ? rank[size_t(nMode)].m_bOn : 0;
}

void cTitle::Menu(cInputRecord& in) {
    g_MenuCursor.MoveGrid(&in.m_wDir, m_nMenuX, m_nMenuY, 0, ROW_H, 1, m_nEntries);
    DSPlayCursorSe(in, 2, SE_CURSOR);
    const CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    // Without a decide, the frame is drawn with the cursor cell; a decide frame draws nothing
    // here.
    if (!(in.m_wButton & BTN_DECIDE)) {
        DrawBack();
        if (Shell().IsGraphicsStarted())
            DDBltFast(&g_sdBackBuffer, cur.x, cur.y, ROW_H, ROW_H, &g_sdSurface[SURFACE_CURSOR], 0, 0, 1);
        return;
    }
    PlaySe(SE_DECIDE);
    // A row out of range falls back to new game.
    const int32_t nEntry = cur.row >= 0 && cur.row < m_nEntries ? m_nEntry[cur.row] : ENTRY_NEW;
    g_AppState.m_nTitleChoice = nEntry;
    cSceneHost& host = SceneHost();
    auto next = [&](int32_t nScene) {
        host.m_nNextScene = nScene;
        m_nState = ST_FADEOUT;
    };
    switch (nEntry) {
    case ENTRY_NEW:
    case ENTRY_CONTINUE:
        SetGameMode(0);
        // New game and continue push a cursor level for the slot list, and BackToMenu pops it
        // again.
        g_MenuCursor.Push(0);
        m_nSubState = 0;
        m_nState = nEntry == ENTRY_NEW ? ST_NEWGAME : ST_CONTINUE;
        break;
    case ENTRY_CHALLENGE:
        SetGameMode(1);
        // Challenge progress is loaded, or reset to a fresh start when no challenge save loads.
        if (!g_SaveData.LoadChallenge()) g_SaveData.ResetProgress(g_SystemData.m_nStageCount);
        next(SCENE_SELECT);
        break;
    case ENTRY_FREE:
        SetGameMode(2);
        // With the file-dialog flag, a dialog replaces the list screen and a choice goes straight
        // to the stage. A cancel stays on the menu.
        if (!g_SystemData.m_bReplayFileDialog) next(SCENE_STAGEFILE);
        else if (WaitStageFileDialog()) next(SCENE_STAGE);
        break;
    case ENTRY_REPLAY:
        SetGameMode(3);
        if (!g_SystemData.m_bReplayFileDialog) next(SCENE_REPLAYS);
        else if (ChooseReplayFile()) next(SCENE_STAGE);
        break;
    case ENTRY_OPTION:
        next(SCENE_OPTION);
        break;
    case ENTRY_QUIT:
        // Quit posts a close to the main window and leaves the state on the menu.
        Shell().PostMainWindow(WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void cTitle::BackToMenu() {
    g_MenuCursor.Pop(1);
    m_nSubState = 0;
    m_nState = ST_MENU;
}

bool cTitle::SlotList(cInputRecord& in) {
    const cSlotList::eResult r = m_SlotList.Move(in);
    // Decide is passed back so the caller can check the slot and play its sound. Cancel plays its
    // own sound and returns to the menu.
    if (r == cSlotList::DECIDE) return true;
    if (r == cSlotList::CANCEL) {
        PlaySe(SE_CANCEL);
        BackToMenu();
        return false;
    }
    if (!Shell().IsGraphicsStarted()) return false;
    // The title picture is drawn without the menu, and the slot list is drawn over it.
    DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &g_sdSurface[SURFACE_TITLE], 0, 0, 0);
    CycleColors(g_SystemData.m_nColorCycleStep, g_SystemData.m_bHitBoxColors);
    m_SlotList.Draw();
    return false;
}

void cTitle::StartStory(int32_t nSlot) {
    StartNewGame();
    // A negative slot, used by save mode 0, starts with no slot and no auto-save.
    if (nSlot >= 0) {
        g_SaveData.m_nSlot = nSlot;
        g_SaveData.m_bAutoSave = 1;
    }
    SceneHost().m_nNextScene = SCENE_MAP;
    m_nState = ST_FADEOUT;
}

void cTitle::NewGame(cInputRecord& in) {
    if (m_nSubState == 0) {
        const int32_t nMode = g_SystemData.m_nSaveMode;
        // In mode 2, a taken slot 0 refuses a new game. Modes 0 and 2 start the story at once; any
        // other mode opens the list on row 0.
        if (nMode == 2 && IsSlotTaken(0)) {
            PlaySe(SE_BUZZER);
            BackToMenu();
            return;
        }
        if (nMode == 0 || nMode == 2) {
            StartStory(nMode == 2 ? 0 : -1);
            return;
        }
        m_SlotList.Open(0);
        m_nSubState = 1;
    }
    if (!SlotList(in)) return;
    const int32_t nSlot = g_MenuCursor.m_pCur->row;
    // A taken slot only buzzes, and the list stays open for another choice.
    if (IsSlotTaken(nSlot)) {
        PlaySe(SE_BUZZER);
        return;
    }
    PlaySe(SE_DECIDE);
    StartStory(nSlot);
}

void cTitle::Continue(cInputRecord& in) {
    const bool bSingle = g_SystemData.m_nSaveMode == 2;
    if (m_nSubState == 0) {
        m_SlotList.Open(0);
        m_nSubState = 1;
    }
    // In mode 2, the list is opened but never moved or drawn, and slot 0 loads on the first frame.
    if (!bSingle && !SlotList(in)) return;
    const int32_t nSlot = bSingle ? 0 : g_MenuCursor.m_pCur->row;
    // The file may have gone or changed since the scan: a failed load (its reason logged) is an
    // empty slot.
    if (!g_SaveData.LoadSlot(nSlot)) {
        PlaySe(SE_BUZZER);
        if (bSingle) BackToMenu();  // no list to stay in
        return;
    }
    if (!bSingle) PlaySe(SE_DECIDE);
    if (bSingle) {
        g_SaveData.m_nSlot = 0;
        g_SaveData.m_bAutoSave = 1;
    }
    // A save made inside a stage resumes in the stage; any other save resumes on the map.
    SceneHost().m_nNextScene = g_SaveData.m_bInStage ? SCENE_STAGE : SCENE_MAP;
    m_nState = ST_FADEOUT;
}

void cTitle::FadeOut() {
    // Nothing changes until the fade ends. Then the back buffer is filled with palette entry 16,
    // the cursor is reset and the next scene becomes current.
    if (!SceneHost().FadeStep(0)) return;
    if (Shell().IsGraphicsStarted()) DDFillPal(&g_sdBackBuffer, 16);
    g_MenuCursor.Reset();
    cSceneHost& host = SceneHost();
    host.m_nScene = host.m_nNextScene;
    host.m_nPrevScene = 0;
}

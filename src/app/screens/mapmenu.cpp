#include "app/screens/mapmenu.h"

#include <algorithm>

#include "core/format.h"
#include "core/services.h"
#include "gamedata/savedata.h"
#include "gamedata/saveslots.h"
#include "gamedata/systemdata.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_poll.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"

namespace {

enum : int32_t { SURFACE_WINDOW = 46 };
enum : int32_t { ENTRY_SAVE, ENTRY_AUTOSAVE, ENTRY_BACK, ENTRY_TITLE };
enum : int32_t { SE_CURSOR = 0, SE_SAVED = 5 };
enum : int32_t { CELL_CURSOR = 64, CELL_CHOSEN = 80 };
// Text-list entries: the total score label, the save question, the automatic-save question,
// the no-slot message, the title question.
enum : int32_t { TEXT_TOTAL = 4, TEXT_SAVE = 12, TEXT_AUTOSAVE = 14, TEXT_NO_SLOT = 16, TEXT_TITLE = 17 };

constexpr uint16_t BTN_DECIDE = 1, BTN_CANCEL = 2;
constexpr int32_t ROW_H = 16, SMALL_FONT = 1, BACK_COLOR = 16, CENTER_X = 320;

struct cPos {
    int32_t x, y;
};
const cPos kMenu = {264, 192}, kTotal = {264, 260}, kSlots = {152, 160};
// The questions are centred on CENTER_X; only their rows are fixed.
constexpr int32_t SAVE_Q_Y = 400, AUTOSAVE_Q_Y = 224, NO_SLOT_Y = 232, TITLE_Q_Y = 224;

bool Drawing() { return Shell().IsGraphicsStarted(); }

void PlaySe(int32_t n) { Media().PlaySe(n); }

void FillBack() {
    if (Drawing()) DDFillPal(&g_sdBackBuffer, BACK_COLOR);
}

const std::string& EntryText(int32_t nEntry) {
    static const std::string empty;
    const cVec<cCmd>& menu = g_SystemData.m_vMapMenu;
    return menu.InRange(nEntry) ? menu[size_t(nEntry)].m_strCaption : empty;
}

// A level of a yes/no question: the two rows at (x, y) with their cursor sound.
void MoveQuestion(const cInputRecord& in, int32_t x, int32_t y) {
    g_MenuCursor.MoveGrid(&in.m_wDir, x, y, 0, ROW_H, 1, 2);
    DSPlayCursorSe(in, 2, SE_CURSOR);
}

// The current level zeroed with the cursor on nRow.
void OpenLevel(int32_t nRow) {
    *g_MenuCursor.m_pCur = CURSORSLOT();
    g_MenuCursor.m_pCur->row = nRow;
    g_MenuCursor.Mirror();
}

}  // namespace

int32_t BuildMapMenuRows(const cVec<cCmd>& menu, int32_t nSaveMode, int32_t* pEntry) {
    int32_t n = 0;
    for (int32_t i = 0; i < menu.Size() && i < MAP_MENU_ENTRIES; ++i) {
        if (!menu[size_t(i)].m_bEnabled) continue;
        if (nSaveMode == 2 && (i == ENTRY_SAVE || i == ENTRY_AUTOSAVE)) continue;
        pEntry[n++] = i;
    }
    if (n == 0) pEntry[n++] = ENTRY_SAVE;
    return n;
}

cMapMenu::cMapMenu() : cMenuScreen(3), m_SlotList(kSlots.x, kSlots.y) {}

cMapMenu::~cMapMenu() {
    for (int n : {int(SURFACE_WINDOW), SURFACE_CURSOR}) DDReleaseSurface(&g_sdSurface[n]);
}

void cMapMenu::RunState(int32_t nState) {
    const cInputRecord& in = *InputRecordAt(0);
    switch (nState) {
    case ST_FADEIN: FadeIn(); break;
    case ST_LIST: List(in); break;
    case ST_SAVE: Save(in); break;
    case ST_AUTOSAVE: AutoSave(in); break;
    case ST_BACKTOMAP: BackToMap(); break;
    case ST_TOTITLE: ToTitle(in); break;
    case ST_FADEOUT: FadeOut(); break;
    default: break;
    }
}

void cMapMenu::Enter() {
    // The map's music goes on.
    g_SceneMgr.RequestScreenBgm(SCENE_MAP);
    if (Drawing()) {
        const int list[] = {int(SURFACE_WINDOW), SURFACE_CURSOR};
        if (!DDLoadSurfaces(g_sdSurface, list, 2)) {
            TakeFatalPath();
            return;
        }
    }
    m_nEntries = BuildMapMenuRows(g_SystemData.m_vMapMenu, g_SystemData.m_nSaveMode, m_nEntry);
    g_MenuCursor.Reset();
    m_nSubState = 0;
}

void cMapMenu::DrawMenu() {
    if (!Drawing()) return;
    DDFillPal(&g_sdBackBuffer, BACK_COLOR);
    cFont& font = g_Font[SMALL_FONT];
    int32_t chars = 0;
    for (int32_t i = 0; i < m_nEntries; ++i) chars = std::max(chars, CountChars(EntryText(m_nEntry[i]).c_str()));
    const int32_t w = (chars + 1) * ROW_H, h = m_nEntries * ROW_H;
    DDDrawWindow(&g_sdBackBuffer, kMenu.x, kMenu.y, w, h, &g_sdSurface[SURFACE_WINDOW], 1, 240);
    for (int32_t i = 0; i < m_nEntries; ++i)
        font.DrawText(&g_sdBackBuffer, kMenu.x + ROW_H, kMenu.y + i * ROW_H, EntryText(m_nEntry[i]).c_str());
    font.DrawWindowFrame(&g_sdBackBuffer, kMenu.x, kMenu.y, w, h);
    const int32_t total = g_SaveData.m_nTotalScore;
    if (g_SystemData.m_bMenuShowTotal && total > 0) {
        const std::string& label = g_SystemData.m_vText.InRange(TEXT_TOTAL) ? g_SystemData.m_vText.At(TEXT_TOTAL) : "";
        const int32_t tw = (CountChars(label.c_str()) + CountDigits(total)) * ROW_H;
        font.DrawWindow(&g_sdBackBuffer, kTotal.x, kTotal.y, tw, ROW_H);
        font.Printf(&g_sdBackBuffer, kTotal.x, kTotal.y, "%s%d", label.c_str(), total);
        font.DrawWindowFrame(&g_sdBackBuffer, kTotal.x, kTotal.y, tw, ROW_H);
    }
    CycleColors(g_SystemData.m_nColorCycleStep, g_SystemData.m_bHitBoxColors);
}

void cMapMenu::FadeIn() {
    DrawMenu();
    DrawMenuCell(CURSORSLOT{0, 0, kMenu.x, kMenu.y}, CELL_CURSOR);
    if (SceneHost().FadeStep(1)) m_nState = ST_LIST;
}

void cMapMenu::List(const cInputRecord& in) {
    g_MenuCursor.MoveGrid(&in.m_wDir, kMenu.x, kMenu.y, 0, ROW_H, 1, m_nEntries);
    DSPlayCursorSe(in, 2, SE_CURSOR);
    if (in.m_wButton & BTN_DECIDE) {
        PlaySe(SE_DECIDE);
        const int32_t row = g_MenuCursor.m_pCur->row;
        m_nState = (row >= 0 && row < m_nEntries ? m_nEntry[row] : ENTRY_SAVE) + ST_SAVE;
        g_MenuCursor.Push(0);
        return;
    }
    if (in.m_wButton & BTN_CANCEL) {
        PlaySe(SE_CANCEL);
        m_nState = ST_BACKTOMAP;
        return;
    }
    DrawMenu();
    DrawMenuCell(*g_MenuCursor.m_pCur, CELL_CURSOR);
}

void cMapMenu::CloseQuestion() {
    g_MenuCursor.Pop(1);
    m_nSubState = 0;
    m_nState = ST_LIST;
}

void cMapMenu::Save(const cInputRecord& in) {
    if (m_nSubState == 0) {
        // The list opens on the game's slot (the first one before it has any).
        m_SlotList.Open(std::max(g_SaveData.m_nSlot, 0));
        m_nSubState = 1;
    }
    if (m_nSubState == 1) {
        switch (m_SlotList.Move(in)) {
        case cSlotList::DECIDE:
            PlaySe(SE_DECIDE);
            g_MenuCursor.Push(0);
            g_MenuCursor.m_pCur->row = 1;  // on the second answer
            g_MenuCursor.Mirror();
            m_nSubState = 2;
            break;
        case cSlotList::CANCEL:
            PlaySe(SE_CANCEL);
            CloseQuestion();
            break;
        case cSlotList::NONE:
            FillBack();
            m_SlotList.Draw();
            break;
        }
        return;
    }
    const int32_t x = g_SystemData.CalcTextListX(CENTER_X, TEXT_SAVE, 2, 1);
    MoveQuestion(in, x, SAVE_Q_Y);
    if (in.m_wButton & (BTN_DECIDE | BTN_CANCEL)) {
        if (!(in.m_wButton & BTN_DECIDE)) {
            PlaySe(SE_CANCEL);
        } else if (g_MenuCursor.m_pCur->row == 0) {
            PlaySe(SE_SAVED);
            g_SaveData.m_nSlot = g_MenuCursor.m_pPrev->row;
            g_SaveData.SaveSlot(g_SaveData.m_nSlot);  // a failure is reported there; the menu goes on
        } else {
            PlaySe(SE_DECIDE);
        }
        // The list stays open.
        g_MenuCursor.Pop(1);
        m_nSubState = 1;
        return;
    }
    FillBack();
    m_SlotList.Draw(false);
    if (!Drawing()) return;
    g_SystemData.DrawTextList(x, SAVE_Q_Y, TEXT_SAVE, 2, 1);
    DrawMenuCell(*g_MenuCursor.m_pPrev, CELL_CHOSEN);
    DrawMenuCell(*g_MenuCursor.m_pCur, CELL_CURSOR);
}

void cMapMenu::AutoSave(const cInputRecord& in) {
    if (m_nSubState == 0) {
        OpenLevel(g_SaveData.m_bAutoSave ? 0 : 1);
        // Without a slot there is nowhere to save to: only the message.
        m_nSubState = g_vSaveSlot.InRange(g_SaveData.m_nSlot) ? 1 : 2;
    }
    const bool bAsk = m_nSubState == 1;
    const int32_t nFirst = bAsk ? TEXT_AUTOSAVE : TEXT_NO_SLOT, nCount = bAsk ? 2 : 1;
    const int32_t x = g_SystemData.CalcTextListX(CENTER_X, nFirst, nCount, bAsk ? 1 : 0);
    if (bAsk) MoveQuestion(in, x, AUTOSAVE_Q_Y);
    if (in.m_wButton & BTN_DECIDE) {
        PlaySe(SE_DECIDE);
        if (bAsk && g_MenuCursor.m_pCur->row == 0) {
            // The flag first, so that the slot keeps the choice.
            g_SaveData.m_bAutoSave = 1;
            g_SaveData.SaveSlot(g_SaveData.m_nSlot);
        } else if (bAsk) {
            g_SaveData.m_bAutoSave = 0;
        }
        CloseQuestion();
        return;
    }
    if (in.m_wButton & BTN_CANCEL) {
        PlaySe(SE_CANCEL);
        CloseQuestion();
        return;
    }
    FillBack();
    if (!Drawing()) return;
    g_SystemData.DrawTextList(x, bAsk ? AUTOSAVE_Q_Y : NO_SLOT_Y, nFirst, nCount, bAsk ? 1 : 0);
    if (bAsk) DrawMenuCell(*g_MenuCursor.m_pCur, CELL_CURSOR);
}

void cMapMenu::BackToMap() {
    m_nSubState = 0;
    m_nState = ST_FADEOUT;
    SceneHost().m_nNextScene = SCENE_MAP;
}

void cMapMenu::ToTitle(const cInputRecord& in) {
    if (m_nSubState == 0) {
        OpenLevel(1);
        m_nSubState = 1;
    }
    const int32_t x = g_SystemData.CalcTextListX(CENTER_X, TEXT_TITLE, 2, 1);
    MoveQuestion(in, x, TITLE_Q_Y);
    if (in.m_wButton & BTN_DECIDE) {
        PlaySe(SE_DECIDE);
        if (g_MenuCursor.m_pCur->row == 0) {
            m_nSubState = 0;
            m_nState = ST_FADEOUT;
            SceneHost().m_nNextScene = SCENE_TITLE;
        } else {
            CloseQuestion();
        }
        return;
    }
    if (in.m_wButton & BTN_CANCEL) {
        PlaySe(SE_CANCEL);
        CloseQuestion();
        return;
    }
    FillBack();
    if (!Drawing()) return;
    g_SystemData.DrawTextList(x, TITLE_Q_Y, TEXT_TITLE, 2, 1);
    DrawMenuCell(*g_MenuCursor.m_pCur, CELL_CURSOR);
}

void cMapMenu::FadeOut() {
    cSceneHost& host = SceneHost();
    if (!host.FadeStep(0)) return;
    FillBack();
    host.m_nScene = host.m_nNextScene;
    host.m_nPrevScene = SCENE_MAPMENU;
    // Enter runs again the next time the menu opens; the cursor stays as it is.
    m_nState = -1;
}

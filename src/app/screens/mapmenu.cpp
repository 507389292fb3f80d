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
constexpr int32_t SE_CURSOR = 0, SE_SAVED = 5;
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

// A question of text-list entries centred on CENTER_X at row y: two answers with a cursor, or one
// message without.
struct cQuestion {
    int32_t nFirst, nCount, y;
    int32_t X() const { return g_SystemData.CalcTextListX(CENTER_X, nFirst, nCount, nCount > 1 ? 1 : 0); }
};
enum eAnswer { ANSWER_NONE, ANSWER_YES, ANSWER_NO, ANSWER_CANCEL };

// One frame of a question: the cursor moved with its sound; the answer decided (by the cursor's
// row) or cancelled on this frame, else none. The answer's sound is the caller's.
eAnswer Ask(const cInputRecord& in, const cQuestion& q) {
    if (q.nCount > 1) {
        g_MenuCursor.MoveGrid(&in.m_wDir, q.X(), q.y, 0, ROW_H, 1, q.nCount);
        DSPlayCursorSe(in, 2, SE_CURSOR);
    }
    if (in.m_wButton & BTN_DECIDE) return g_MenuCursor.m_pCur->row == 0 ? ANSWER_YES : ANSWER_NO;
    if (in.m_wButton & BTN_CANCEL) return ANSWER_CANCEL;
    return ANSWER_NONE;
}

// The question's texts and its cursor on the back buffer.
void DrawQuestion(const cQuestion& q) {
    if (!Drawing()) return;
    g_SystemData.DrawTextList(q.X(), q.y, q.nFirst, q.nCount, q.nCount > 1 ? 1 : 0);
    if (q.nCount > 1) DrawMenuCell(*g_MenuCursor.m_pCur, CELL_CURSOR);
}

// A question alone on the screen: drawn while unanswered; an answer plays the decide or the
// cancel sound.
eAnswer AskAlone(const cInputRecord& in, const cQuestion& q) {
    const eAnswer a = Ask(in, q);
    if (a == ANSWER_NONE) {
        FillBack();
        DrawQuestion(q);
    } else {
        PlaySe(a == ANSWER_CANCEL ? SE_CANCEL : SE_DECIDE);
    }
    return a;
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
            OpenLevel(1);  // on the second answer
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
    const cQuestion q{TEXT_SAVE, 2, SAVE_Q_Y};
    const eAnswer a = Ask(in, q);
    if (a == ANSWER_NONE) {
        FillBack();
        m_SlotList.Draw(false);
        DrawQuestion(q);
        DrawMenuCell(*g_MenuCursor.m_pPrev, CELL_CHOSEN);
        return;
    }
    PlaySe(a == ANSWER_YES ? SE_SAVED : a == ANSWER_NO ? SE_DECIDE : SE_CANCEL);
    if (a == ANSWER_YES) {
        g_SaveData.m_nSlot = g_MenuCursor.m_pPrev->row;
        g_SaveData.SaveSlot(g_SaveData.m_nSlot);  // a failure is reported there; the menu goes on
    }
    // The list stays open.
    g_MenuCursor.Pop(1);
    m_nSubState = 1;
}

void cMapMenu::AutoSave(const cInputRecord& in) {
    if (m_nSubState == 0) {
        OpenLevel(g_SaveData.m_bAutoSave ? 0 : 1);
        // Without a slot there is nowhere to save to: only the message.
        m_nSubState = g_vSaveSlot.InRange(g_SaveData.m_nSlot) ? 1 : 2;
    }
    const bool bAsk = m_nSubState == 1;
    const cQuestion q = bAsk ? cQuestion{TEXT_AUTOSAVE, 2, AUTOSAVE_Q_Y} : cQuestion{TEXT_NO_SLOT, 1, NO_SLOT_Y};
    const eAnswer a = AskAlone(in, q);
    if (a == ANSWER_NONE) return;
    if (bAsk && a == ANSWER_YES) {
        // The flag first, so that the slot keeps the choice.
        g_SaveData.m_bAutoSave = 1;
        g_SaveData.SaveSlot(g_SaveData.m_nSlot);
    } else if (bAsk && a == ANSWER_NO) {
        g_SaveData.m_bAutoSave = 0;
    }
    CloseQuestion();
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
    const cQuestion q{TEXT_TITLE, 2, TITLE_Q_Y};
    const eAnswer a = AskAlone(in, q);
    if (a == ANSWER_NONE) return;
    if (a != ANSWER_YES) {
        CloseQuestion();
        return;
    }
    m_nSubState = 0;
    m_nState = ST_FADEOUT;
    SceneHost().m_nNextScene = SCENE_TITLE;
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

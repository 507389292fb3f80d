/*
 * Runs the options screen as a fade-in, a menu and a fade-out state. Enter builds the shown rows
 * and draws the label and value of each into one 640 x 480 work surface. Each frame copies that
 * surface over the back buffer and draws the cursor cells on top. Choosing a row either leaves,
 * opens the ranking name dialog, or points m_lpValue at that option's field of g_UserOption
 * through the OPTIONS table. Edits go straight into that field, colour and sound take effect at
 * once, and the work surface is redrawn. The fade-out adjusts the music manager, saves the user
 * options and switches to the next scene.
 */
#include "app/screens/options.h"

#include <algorithm>

#include "app/startup.h"
#include "core/format.h"
#include "core/services.h"
#include "gamedata/fontprint.h"
#include "gamedata/paths.h"
#include "gamedata/recordutil.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_poll.h"
#include "media/input/input_record.h"
#include "media/sound/bgm.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"

namespace {

enum : int32_t { SURFACE_FRAME = 46 };
enum : int32_t { ST_FADEIN, ST_MENU, ST_FADEOUT };
enum : int32_t { SUB_SETUP, SUB_CHOOSE, SUB_EDIT };
enum : int32_t { SE_CURSOR = 0 };
enum : int32_t { OPTION_BGM_INDEX = 5 };  // the options' music entry and slot
enum : int32_t { TITLE_ENTRY_OPTION = 5 };                   // the heading is this title entry's text

constexpr uint16_t BTN_DECIDE = 1, BTN_CANCEL = 2;
constexpr int32_t LIST_X = 64, LIST_Y = 80, ROW_H = 16;  // label column, first row, row pitch
constexpr int32_t CURSOR_X = 48;
constexpr int32_t HELP_Y = 264;
constexpr int32_t VALUE_X_MIN = 224;
constexpr int32_t ROW_FONT = MAIN_FONT, HEADING_FONT = 2;  // rows: the main font, names as letters
constexpr int32_t CELL_ROW = 64, CELL_EDIT = 80;  // cursor cells on surface 50 (x; y 0)
constexpr int32_t MESSAGE_AUTO_OFF = 21;

// How a value reads in the value column.
enum class eText { Number, OnOff, List, Name, HalfSeconds, None };

// One row of OPTIONS: where the value lives in cUserOption, its range and how OptionValueText
// reads it.
struct cOptionKind {
    int32_t cUserOption::*pValue;  // null: not edited with up and down
    int32_t nMax;                  // the range is 0 .. nMax
    eText text;
    cVec<std::string> cSystemData::*pList;  // the texts of eText::List
};

// Indexed by option number, so the order follows the OPTION_ enumeration. Only the ranking name
// and back rows have no value member, and ChooseRow handles both before it dereferences pValue.
const cOptionKind OPTIONS[OPTION_COUNT] = {
    {&cUserOption::m_nColor, 23, eText::Number, nullptr},
    {&cUserOption::m_bGamepad, 1, eText::OnOff, nullptr},
    {&cUserOption::m_nBgmLevel, 7, eText::Number, nullptr},
    {&cUserOption::m_nSeLevel, SE_LEVELS - 1, eText::Number, nullptr},
    {&cUserOption::m_nRankMode, 3, eText::List, &cSystemData::m_vRankModeText},
    {nullptr, 0, eText::Name, nullptr},
    {&cUserOption::m_nReplaySave, 2, eText::List, &cSystemData::m_vAutoSaveText},
    {&cUserOption::m_nReplayOrder, 2, eText::List, &cSystemData::m_vOrderText},
    {&cUserOption::m_nMessageAuto, MESSAGE_AUTO_OFF, eText::HalfSeconds, nullptr},
    {nullptr, 0, eText::None, nullptr},
};

// An index outside the list, such as a stored value above the list's length, gives the empty text.
const std::string& ListText(const cVec<std::string>& v, int32_t n) {
    static const std::string empty;
    return v.InRange(n) ? v[size_t(n)] : empty;
}

const std::string& Label(int32_t nOption) {
    static const std::string empty;
    const cVec<cCmd>& menu = g_SystemData.m_vOptionMenu;
    return menu.InRange(nOption) ? menu[size_t(nOption)].m_strCaption : empty;
}

void PlaySe(int32_t n) { Media().PlaySe(n); }

// The options' music, forced to restart it at a new level.
void RequestOptionBgm(bool bForce) {
    const cSystemData& sys = g_SystemData;
    // A screen music table too short for entry 5 gives music 0 and no loop.
    const int32_t nNumber = sys.m_vScreenBgm.InRange(OPTION_BGM_INDEX) ? sys.m_vScreenBgm[OPTION_BGM_INDEX] : 0;
    const uint8_t bLoop = sys.m_vScreenBgmLoop.InRange(OPTION_BGM_INDEX) ? sys.m_vScreenBgmLoop[OPTION_BGM_INDEX] : 0;
    g_SceneMgr.RequestBgm(nNumber, bLoop, OPTION_BGM_INDEX, bForce);
}

}  // namespace

// pEntry must hold OPTION_COUNT entries. Only the first OPTION_COUNT menu entries are looked at,
// so a longer option list adds no rows. The fallback row keeps the count at least 1, which
// ChooseRow's clamp relies on.
int32_t BuildOptionRows(int32_t* pEntry) {
    const cVec<cCmd>& menu = g_SystemData.m_vOptionMenu;
    int32_t n = 0;
    for (int32_t i = 0; i < std::min(menu.Size(), OPTION_COUNT); ++i)
        if (menu[size_t(i)].m_bEnabled) pEntry[n++] = i;
    if (n == 0) pEntry[n++] = OPTION_COLOR;
    return n;
}

std::string OptionValueText(int32_t nOption) {
    if (nOption < 0 || nOption >= OPTION_COUNT) return "";
    const cOptionKind& k = OPTIONS[nOption];
    // The Name and None kinds have no value member and read as 0 here.
    const int32_t v = k.pValue ? g_UserOption.*k.pValue : 0;
    // Message auto as a worked example: v = 3 gives 3 / 2 = 1 and 3 % 2 * 5 = 5, so "1.5"; v = 20
    // gives "10.0"; v = 21, the maximum, reads OFF.
    switch (k.text) {
    case eText::Number: return FormatS("%d", int(v));
    case eText::OnOff: return v ? "ON" : "OFF";
    case eText::List: return ListText(g_SystemData.*k.pList, v);
    case eText::Name: return g_UserOption.m_strRankName;
    // Half seconds in whole and tenth digits: the text never depends on float formatting.
    case eText::HalfSeconds: return v == MESSAGE_AUTO_OFF ? "OFF" : FormatS("%d.%d", int(v / 2), int(v % 2 * 5));
    case eText::None: break;
    }
    return "";
}

void SetSoundLevel(int32_t nLevel) {
    // The level is clamped before it indexes g_lSeLevelVolume. Each buffer of each loaded sound
    // gets the volume, so every copy of a sound changes together.
    const int32_t lVolume = g_lSeLevelVolume[std::clamp(nLevel, 0, SE_LEVELS - 1)];
    for (DSSOUNDDATA& s : g_vecSoundData)
        for (int32_t j = 0; j < s.nBuffers; ++j) DSSetVolume(s, j, lVolume, 0);
}

// ---- cOptionMenu ----

cOptionMenu::cOptionMenu() : cMenuScreen(BTN_DECIDE | BTN_CANCEL) {}

// Frees the cursor and frame surfaces and the work surface list that BuildSurface fills.
cOptionMenu::~cOptionMenu() {
    for (int n : {SURFACE_CURSOR, int(SURFACE_FRAME)}) DDReleaseSurface(&g_sdSurface[n]);
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
}

void cOptionMenu::RunState(int32_t nState) {
    switch (nState) {
    case ST_FADEIN: FadeIn(); break;
    case ST_MENU: Menu(*InputRecordAt(0)); break;
    case ST_FADEOUT: FadeOut(); break;
    default: break;
    }
}

void cOptionMenu::Enter() {
    RequestOptionBgm(false);
    if (Shell().IsGraphicsStarted()) {
        const int list[] = {SURFACE_CURSOR, int(SURFACE_FRAME)};
        // A failed load takes the fatal-error path and leaves the rows and the work surface
        // unbuilt.
        if (!DDLoadSurfaces(g_sdSurface, list, 2)) {
            TakeFatalPath();
            return;
        }
    }
    // On the first frame of the menu state, Menu's setup sub-state zeroes the current level of
    // this reset cursor.
    g_MenuCursor.Reset();
    m_nEntries = BuildOptionRows(m_nEntry);
    BuildSurface();
    m_nSubState = SUB_SETUP;
}

// Label characters plus 6, at 16 pixels each: a 4-character label gives (4 + 6) * 16 = 160, raised
// to 224; a 12-character label gives 288.
int32_t cOptionMenu::ValueX(int32_t nOption) {
    return std::max((CountChars(Label(nOption).c_str()) + 6) * 16, VALUE_X_MIN);
}

// Only colour and sound-effect changes show at once. The music level acts when the edit is decided
// (RequestOptionBgm) and when the screen is left (UpdateBgmManager).
void cOptionMenu::ApplyValue() {
    if (m_nEdit == OPTION_COLOR) LoadHbtPalette(g_UserOption.m_nColor);
    else if (m_nEdit == OPTION_SE) SetSoundLevel(g_UserOption.m_nSeLevel);
}

void cOptionMenu::BuildSurface() {
    // Any earlier work surface is cleared first, so the list is drawn into one fresh surface at
    // the back of the vector.
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
    // Without graphics no surface is added, and DrawFrame and RedrawList then find the vector
    // empty and do nothing.
    if (!Shell().IsGraphicsStarted()) return;
    if (!DDAddSurface(g_vecScreenSD, g_vecScreenST, 640, 480, 0, 0, 0, 0)) {
        TakeFatalPath();
        return;
    }
    DrawList(&g_vecScreenSD.back());
}

// Draws everything from scratch (window, heading, each row, help), so one call serves both a value
// change and a lost surface.
void cOptionMenu::DrawList(DDSURFACEDATA* lpSD) {
    const cSystemData& sys = g_SystemData;
    g_Font[HEADING_FONT].DrawWindow(lpSD, 1, 1, 638, 478);
    const cVec<cCmd>& title = sys.m_vTitleMenu;
    const char* szHeading = title.InRange(TITLE_ENTRY_OPTION) ? title[TITLE_ENTRY_OPTION].m_strCaption.c_str() : "";
    // The heading starts 16 pixels left of x 320 for each of its characters.
    g_Font[HEADING_FONT].DrawText(lpSD, 320 - CountChars(szHeading) * 16, 32, szHeading);
    for (int32_t i = 0; i < m_nEntries; ++i) {
        const int32_t nOption = m_nEntry[i], y = LIST_Y + i * ROW_H;
        g_Font[ROW_FONT].DrawText(lpSD, LIST_X, y, Label(nOption).c_str());
        // Built for every row but with true only on the ranking name row; it lives until the end
        // of the loop body, which covers the drawing of the value text.
        cNameLetters letters(nOption == OPTION_RANK_NAME);
        g_Font[ROW_FONT].DrawText(lpSD, ValueX(nOption), y, OptionValueText(nOption).c_str());
    }
    if (sys.m_bShowRankingHelp) {
        int w = 0, h = 0;
        // The measured width centres the help line on x 320.
        g_Font[ROW_FONT].GetTextExtent(sys.m_strRankingHelp.c_str(), &w, &h);
        g_Font[ROW_FONT].DrawText(lpSD, 320 - w / 2, HELP_Y, sys.m_strRankingHelp.c_str());
    }
}

void cOptionMenu::RedrawList() {
    if (!g_vecScreenSD.empty()) DrawList(&g_vecScreenSD.back());
}

void cOptionMenu::DrawFrame() {
    if (!Shell().IsGraphicsStarted() || g_vecScreenSD.empty()) return;
    DDSURFACEDATA& list = g_vecScreenSD.back();
    // A lost surface's content is gone, so the list is drawn again before the copy. The flag is
    // then cleared so the redraw is not repeated each frame.
    if (list.bLost) {
        DrawList(&list);
        list.bLost = 0;
    }
    DDBltFast(&g_sdBackBuffer, 0, 0, 640, 480, &list, 0, 0, 0);
    CycleColors(g_SystemData.m_nColorCycleStep, g_SystemData.m_bHitBoxColors);
}

// Copies the 16 x 16 cell at (sx, 0) of the cursor surface to (x, y) on the back buffer.
void cOptionMenu::DrawCursor(int32_t x, int32_t y, int32_t sx) {
    if (!Shell().IsGraphicsStarted()) return;
    DDBltFast(&g_sdBackBuffer, x, y, ROW_H, ROW_H, &g_sdSurface[SURFACE_CURSOR], sx, 0, 1);
}

// The fade draws only the list; the cursor appears from the menu state on.
void cOptionMenu::FadeIn() {
    DrawFrame();
    if (SceneHost().FadeStep(1)) m_nState = ST_MENU;
}

void cOptionMenu::Leave() {
    SceneHost().m_nNextScene = SCENE_TITLE;
    m_nSubState = SUB_SETUP;
    m_nState = ST_FADEOUT;
}

void cOptionMenu::Menu(cInputRecord& in) {
    if (m_nSubState == SUB_SETUP) {
        *g_MenuCursor.m_pCur = CURSORSLOT();
        g_MenuCursor.Mirror();
        m_nSubState = SUB_CHOOSE;
    }
    if (m_nSubState == SUB_CHOOSE) ChooseRow(in);
    else EditValue(in);
}

void cOptionMenu::ChooseRow(cInputRecord& in) {
    g_MenuCursor.MoveGrid(&in.m_wDir, CURSOR_X, LIST_Y, 0, ROW_H, 1, m_nEntries);
    DSPlayCursorSe(in, 2, SE_CURSOR);
    // Read after MoveGrid, so it holds this frame's move.
    const CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    if (in.m_wButton & BTN_CANCEL) {
        PlaySe(SE_CANCEL);
        Leave();
        return;
    }
    if (!(in.m_wButton & BTN_DECIDE)) {
        DrawFrame();
        DrawCursor(cur.x, cur.y, CELL_ROW);
        return;
    }
    PlaySe(SE_DECIDE);
    // The clamp keeps a stray cursor row inside 0 .. m_nEntries - 1, and BuildOptionRows makes
    // m_nEntries at least 1.
    m_nEdit = m_nEntry[std::clamp(cur.row, 0, m_nEntries - 1)];
    if (m_nEdit == OPTION_BACK) {
        Leave();
        return;
    }
    if (m_nEdit == OPTION_RANK_NAME) {
        // The dialog edits the options' name: the title's choice is still the options entry.
        SceneHost().Request(WM_RANKNAMEDLG, 0);
        // The dialog may have changed the name, so the list is drawn again.
        RedrawList();
        DrawFrame();
        DrawCursor(cur.x, cur.y, CELL_ROW);
        return;
    }
    const cOptionKind& k = OPTIONS[m_nEdit];
    // m_lpValue points straight into g_UserOption, so every step changes the live setting, and
    // m_nSaved is the only copy kept for cancel.
    m_lpValue = &(g_UserOption.*k.pValue);
    m_nMin = 0;
    m_nMax = k.nMax;
    m_nSaved = *m_lpValue;
    // The pushed level keeps the list row in m_pPrev during the edit; decide and cancel both pop
    // it.
    g_MenuCursor.Push(0);
    m_nSubState = SUB_EDIT;
}

void cOptionMenu::EditValue(cInputRecord& in) {
    // Wraps at both ends: colour at 23 stepped up becomes 0, and colour at 0 stepped down becomes
    // 23.
    auto step = [&](int32_t d) {
        int32_t v = *m_lpValue + d;
        if (v > m_nMax) v = m_nMin;
        if (v < m_nMin) v = m_nMax;
        *m_lpValue = v;
        ApplyValue();
        RedrawList();
    };
    // Up and down in one frame step +1 and then -1, ending on the same value.
    if (in.m_wDir & DIR_UP) step(1);
    if (in.m_wDir & DIR_DOWN) step(-1);
    DSPlayCursorSe(in, 2, SE_CURSOR);
    if (in.m_wButton & BTN_DECIDE) {
        PlaySe(SE_DECIDE);
        // The music level restarts the music only on decide, forced so that the new level is
        // heard.
        if (m_nEdit == OPTION_BGM) RequestOptionBgm(true);
        g_MenuCursor.Pop(1);
        m_nSubState = SUB_CHOOSE;
        return;
    }
    if (in.m_wButton & BTN_CANCEL) {
        PlaySe(SE_CANCEL);
        *m_lpValue = m_nSaved;
        ApplyValue();
        g_MenuCursor.Pop(1);
        m_nSubState = SUB_CHOOSE;
        RedrawList();
        return;
    }
    // The list row comes from the level under the edit level; without one, the current level is
    // used.
    const CURSORSLOT& row = g_MenuCursor.m_pPrev ? *g_MenuCursor.m_pPrev : *g_MenuCursor.m_pCur;
    DrawFrame();
    DrawCursor(row.x, row.y, CELL_EDIT);
    // The row cell sits one 16-pixel cell left of the value column.
    DrawCursor(ValueX(m_nEdit) - ROW_H, row.y, CELL_ROW);
}

void cOptionMenu::UpdateBgmManager() {
    // Only a change between off (level 0) and on acts; when the manager already matches the level,
    // the function returns before the last music is reset.
    const bool bOn = g_UserOption.m_nBgmLevel > 0;
    if (g_Bgm.m_bInit && !bOn) {
        g_Bgm.Release();
    } else if (!g_Bgm.m_bInit && bOn) {
        g_Bgm.Release();
        StartBgmManager();
    } else {
        return;
    }
    // The next screen's music request is sent whatever was asked last.
    g_SceneMgr.m_nLastBgm = 0;
}

void cOptionMenu::FadeOut() {
    cSceneHost& host = SceneHost();
    // Nothing else happens until the fade finishes.
    if (!host.FadeStep(0)) return;
    if (Shell().IsGraphicsStarted()) DDFillPal(&g_sdBackBuffer, 16);
    // The music manager is brought in line and the options saved before the scene switch, so the
    // next screen starts with the saved settings.
    UpdateBgmManager();
    SaveOrReport(g_UserOption, g_strPath[PATH_OPTION]);
    g_MenuCursor.Reset();
    host.m_nScene = host.m_nNextScene;
    host.m_nPrevScene = SCENE_OPTION;
}

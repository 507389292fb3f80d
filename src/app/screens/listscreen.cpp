/*
 * Shared frame logic for list screens, run through the states fade-in, list and fade-out. Open
 * starts the screen's music and loads the parts and window surfaces. BuildSurface draws the whole
 * list once onto a 640 x 480 work surface, and each frame copies that surface to the back buffer.
 * m_nTop, m_nRows and m_nCount describe the scrolled window over the entries, and CalcRows
 * rederives m_nRows before each use. Leave picks the next scene and starts the fade-out. When the
 * fade-out finishes, FadeOut sets the host's scene, and the scene manager then makes that screen
 * on its next frame.
 */
#include "app/screens/listscreen.h"

#include <algorithm>

#include "core/media.h"
#include "core/services.h"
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

// The parts surface is the cursor surface; it also supplies the scroll-bar cells.
enum : int { SURFACE_PARTS = SURFACE_CURSOR, SURFACE_WINDOW = 46 };
enum : int32_t { ST_FADEIN, ST_LIST, ST_FADEOUT };
enum : int { SE_CURSOR = 0 };
constexpr int32_t WORK_W = 640, WORK_H = 480;
constexpr int32_t LIST_Y = 160, LINE_H = 16, BAR_X = 620, NAME_X = 32;

// Each draw step checks this, so the screens run without a display.
bool Drawing() { return Shell().IsGraphicsStarted(); }

}  // namespace

cListScreen::cListScreen(uint16_t wButtonMask, int32_t nScreen, int32_t nPage)
    : cMenuScreen(wButtonMask), m_nScreen(nScreen), m_nPage(nPage) {}

cListScreen::~cListScreen() {
    // Releases both surfaces that Open loaded and clears the work surface made by BuildSurface.
    for (int n : {int(SURFACE_PARTS), int(SURFACE_WINDOW)}) DDReleaseSurface(&g_sdSurface[n]);
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
}

void cListScreen::RunState(int32_t nState) {
    // Without input record 0 the list state does nothing that frame.
    cInputRecord* in = InputRecordAt(0);
    switch (nState) {
    case ST_FADEIN: FadeIn(); break;
    case ST_LIST:
        if (in) List(*in);
        break;
    case ST_FADEOUT: FadeOut(); break;
    default: break;
    }
}

// Null until BuildSurface has added the work surface; callers check for null.
DDSURFACEDATA* cListScreen::WorkSurface() { return g_vecScreenSD.empty() ? nullptr : &g_vecScreenSD.front(); }

bool cListScreen::Open(int32_t nMusic) {
    const cSystemData& sys = g_SystemData;
    // A music index outside the system data's table gives music 0 without looping.
    const int32_t nBgm = sys.m_vScreenBgm.InRange(nMusic) ? sys.m_vScreenBgm[size_t(nMusic)] : 0;
    const uint8_t bLoop = sys.m_vScreenBgmLoop.InRange(nMusic) ? sys.m_vScreenBgmLoop[size_t(nMusic)] : 0;
    g_SceneMgr.RequestBgm(nBgm, bLoop, nMusic, false);
    if (Drawing()) {
        const int list[] = {int(SURFACE_PARTS), int(SURFACE_WINDOW)};
        // A failed load takes the fatal path and returns false before the cursor is reset.
        if (!DDLoadSurfaces(g_sdSurface, list, 2)) {
            TakeFatalPath();
            return false;
        }
    }
    g_MenuCursor.Reset();
    return true;
}

// For example, 25 entries with top 20 and a page of 16 give 5 rows; an empty list gives 0.
void cListScreen::CalcRows() { m_nRows = std::max(std::min(m_nCount - m_nTop, m_nPage), 0); }

void cListScreen::RestoreEntry(int32_t& nIndex, std::string& strName,
                               const std::function<const std::string&(int32_t)>& nameAt) {
    CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    // The saved entry comes back only if its index is in range and its name still matches. The top
    // is clamped, so 30 entries, a page of 16 and index 25 give top 14, and 10 entries give top 0.
    if (m_nCount > 0 && nIndex >= 0 && nIndex < m_nCount && nameAt(nIndex) == strName) {
        cur.row = nIndex;
        m_nTop = std::max(std::min(nIndex, m_nCount - m_nPage), 0);
    } else {
        nIndex = cur.row = m_nTop = 0;
        strName.clear();
    }
    g_MenuCursor.Mirror();
}

void cListScreen::BuildSurface() {
    // The old work surface is cleared even without graphics, so no stale one survives.
    DDClearSurfaces(g_vecScreenSD, g_vecScreenST);
    if (!Drawing()) return;
    if (!DDAddSurface(g_vecScreenSD, g_vecScreenST, WORK_W, WORK_H, 0, 0, 0, 0)) {
        TakeFatalPath();
        return;
    }
    DrawList(WorkSurface());
}

void cListScreen::Redraw() {
    if (DDSURFACEDATA* sd = WorkSurface()) DrawList(sd);
}

void cListScreen::DrawFrame() {
    DDSURFACEDATA* sd = WorkSurface();
    if (!sd || !Drawing()) return;
    // A lost work surface is redrawn from the list before it is copied.
    if (sd->bLost) {
        DrawList(sd);
        sd->bLost = 0;
    }
    DDBltFast(&g_sdBackBuffer, 0, 0, WORK_W, WORK_H, sd, 0, 0, 0);
    CycleColors(g_SystemData.m_nColorCycleStep, g_SystemData.m_bHitBoxColors);
}

bool cListScreen::MoveCursor(cInputRecord& in, int32_t nY, int32_t nRowH, int32_t nX) {
    // Rows are counted before the move, and again afterwards because MoveList may change m_nTop.
    // The result is true only when a direction is still set after the move.
    CalcRows();
    g_MenuCursor.MoveList(&in.m_wDir, true, &m_nTop, nY, nRowH, nX, m_nRows, m_nCount, true, true);
    DSPlayCursorSe(in, 3, SE_CURSOR);
    if (!(in.m_wDir & (DIR_LEFT | DIR_RIGHT | DIR_UP | DIR_DOWN))) return false;
    CalcRows();
    return true;
}

void cListScreen::DrawScrollBar(DDSURFACEDATA* lpSD) {
    CalcRows();
    // The track height is rows times 16. With no rows it returns, which also covers an empty list
    // before dividing by m_nCount. For example, 16 rows, 64 entries and top 32 give t 256, a thumb
    // 64 high at y 288.
    const int32_t t = m_nRows * LINE_H;
    if (t <= 0) return;
    DDSURFACEDATA* parts = &g_sdSurface[SURFACE_PARTS];
    DDBlt(lpSD, BAR_X, LIST_Y, LINE_H, t, parts, 80, 16, 16, 16, 1);
    const int32_t h = m_nRows * t / m_nCount, y = LIST_Y + m_nTop * t / m_nCount;
    DDBlt(lpSD, BAR_X, y, LINE_H, h, parts, 64, 16, 16, 16, 1);
}

void cListScreen::DrawNames(DDSURFACEDATA* lpSD, int nFont, int32_t nY, int nPitch,
                            const std::function<const std::string&(int32_t)>& nameAt) {
    cFont& font = g_Font[nFont];
    // An empty list shows one line of dashes.
    if (m_nCount <= 0) {
        font.DrawText(lpSD, NAME_X, nY, "----------------");
        return;
    }
    CalcRows();
    // Names are drawn with cell width 0, and afterwards the width is set to nPitch rather than to
    // its earlier value.
    font.m_nCellWidth = 0;
    for (int32_t i = 0; i < m_nRows; ++i) font.DrawText(lpSD, NAME_X, nY + i * LINE_H, nameAt(m_nTop + i).c_str());
    font.m_nCellWidth = nPitch;
}

void cListScreen::DrawCursor(int32_t nCellX, int32_t nSize) {
    if (!Drawing()) return;
    const CURSORSLOT& cur = *g_MenuCursor.m_pCur;
    DDBltFast(&g_sdBackBuffer, cur.x, cur.y, nSize, nSize, &g_sdSurface[SURFACE_PARTS], nCellX, 0, 1);
}

// Only the scene numbers and the state change here; the screen switch waits for FadeOut to finish.
void cListScreen::Leave(int32_t nNext, int nSe) {
    Media().PlaySe(nSe);
    cSceneHost& host = SceneHost();
    host.m_nNextScene = nNext;
    host.m_nPrevScene = m_nScreen;
    m_nState = ST_FADEOUT;
}

void cListScreen::FadeIn() {
    // At 8 bits per pixel the list is redrawn on each fade-in frame.
    if (Shell().DisplayBpp() == 8) Redraw();
    DrawFrame();
    if (SceneHost().FadeStep(1)) m_nState = ST_LIST;
}

void cListScreen::FadeOut() {
    // Until the fade reports it has finished, nothing else happens.
    if (!SceneHost().FadeStep(0)) return;
    if (Drawing()) DDFillPal(&g_sdBackBuffer, 16);
    g_MenuCursor.Reset();
    cSceneHost& host = SceneHost();
    // The scene manager calls Change with this number on its next frame, which deletes this
    // screen.
    host.m_nScene = host.m_nNextScene;
    host.m_nPrevScene = m_nScreen;
}

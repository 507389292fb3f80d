/*
 * Drives the story save-slot list. Open rescans g_vSaveSlot and puts the current level of
 * g_MenuCursor on a row. Move feeds one frame of input to that cursor and reports decide or
 * cancel. Draw paints the slots and the cursor cell on the back buffer. All three work on the
 * cursor's current level, so Open has to run before Move and Draw on that level.
 */
#include "app/screens/slotlist.h"

#include <algorithm>

#include "core/services.h"
#include "gamedata/saveslots.h"
#include "media/graphics/graphics.h"
#include "media/input/input_record.h"
#include "media/sound/dsound.h"
#include "stage/menu_cursor.h"
#include "stage/stage_internal.h"

namespace {

constexpr int32_t ROW_H = 16;
constexpr uint16_t BTN_DECIDE = 1, BTN_CANCEL = 2;
constexpr int32_t SE_CURSOR = 0;
constexpr int32_t MENU_CELL_CURSOR = 64;

int32_t SlotCount() { return int32_t(g_vSaveSlot.size()); }

}  // namespace

void cSlotList::Open(int32_t nRow) {
    ScanSaveSlots(g_vSaveSlot);
    *g_MenuCursor.m_pCur = CURSORSLOT();
    g_MenuCursor.m_pCur->row = nRow;
    g_MenuCursor.Mirror();
    // At most SLOT_LIST_ROWS rows show, so three saved slots give a list of three rows; Move works
    // this out again on every frame.
    m_nRows = std::min(SlotCount(), SLOT_LIST_ROWS);
    m_nTop = nRow;
}

cSlotList::eResult cSlotList::Move(const cInputRecord& in) {
    m_nRows = std::min(SlotCount(), SLOT_LIST_ROWS);
    g_MenuCursor.MoveList(&in.m_wDir, true, &m_nTop, m_nY, ROW_H, m_nX, m_nRows, SlotCount(), true, false);
    DSPlayCursorSe(in, 3, SE_CURSOR);
    if (in.m_wButton & BTN_DECIDE) return DECIDE;
    if (in.m_wButton & BTN_CANCEL) return CANCEL;
    return NONE;
}

void DrawMenuCell(const CURSORSLOT& at, int32_t nCellX) {
    if (Shell().IsGraphicsStarted())
        DDBltFast(&g_sdBackBuffer, at.x, at.y, ROW_H, ROW_H, &g_sdSurface[SURFACE_CURSOR], nCellX, 0, 1);
}

void cSlotList::Draw(bool bCursor) const {
    if (!Shell().IsGraphicsStarted()) return;
    DrawSaveSlots(&g_sdBackBuffer, m_nX, m_nY, g_vSaveSlot, uint32_t(m_nTop), m_nRows);
    if (bCursor) DrawMenuCell(*g_MenuCursor.m_pCur, MENU_CELL_CURSOR);
}

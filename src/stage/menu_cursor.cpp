// The shared menu cursor.
#include "stage/menu_cursor.h"

#include <algorithm>

#include "core/services.h"
#include "media/input/input_record.h"

// Only this instance mirrors its current level into g_AppState; Mirror ignores any other instance.
cMenuCursor g_MenuCursor;

cMenuCursor::cMenuCursor() { Reset(); }

void cMenuCursor::Relink() {
    const int32_t n = m_vSlot.Size();
    // The level pointers are refreshed after every change of m_vSlot, since a resize may move its
    // storage. There is always at least one level, so n - 1 is valid.
    m_pCur = &m_vSlot.At(n - 1);
    m_pPrev = n >= 2 ? &m_vSlot.At(n - 2) : nullptr;
    Mirror();
}

void cMenuCursor::Mirror() {
    // Writes only for the global cursor, and only once a current level exists.
    if (this != &g_MenuCursor || !m_pCur) return;
    g_AppState.m_nCursorX = m_pCur->x;
    g_AppState.m_nCursorY = m_pCur->y;
}

void cMenuCursor::Reset() {
    // Drops every level above the bottom one, then zeroes the bottom.
    m_vSlot.resize(1);
    m_vSlot.At(0) = CURSORSLOT();
    Relink();
}

void cMenuCursor::Push(int32_t nMode) {
    // The copy needs two levels before the push: over the bottom level a sub-menu opens at zeros.
    const int32_t n = m_vSlot.Size();
    m_vSlot.push_back(CURSORSLOT());
    // n is the count before the push, so At(n) is the new level and At(n - 1) its parent. With
    // three levels the new level 3 copies level 2; with one level the new level stays zero.
    if (nMode == 1 && n >= 2) m_vSlot.At(n) = m_vSlot.At(n - 1);
    Relink();
}

void cMenuCursor::Pop(int32_t nMode) {
    // The bottom level is never removed.
    if (m_vSlot.Size() <= 1) return;
    // The removed level is copied before pop_back, so mode 2 can still hand its values to the
    // parent. Mode 1 and any other mode leave the parent as it is.
    const CURSORSLOT removed = m_vSlot.back();
    m_vSlot.pop_back();
    CURSORSLOT& parent = m_vSlot.At(m_vSlot.Size() - 1);
    if (nMode == 0) parent = CURSORSLOT();
    else if (nMode == 2) parent = removed;
    Relink();
}

void cMenuCursor::MoveGrid(const uint16_t* keys, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t cols,
                           int32_t rows) {
    if (cols < 0 || rows < 0) return;
    const uint16_t k = keys ? *keys : 0;
    CURSORSLOT& c = *m_pCur;
    if (k & DIR_LEFT) --c.col;
    else if (k & DIR_RIGHT) ++c.col;
    if (k & DIR_UP) --c.row;
    else if (k & DIR_DOWN) ++c.row;
    // Wrap on each axis. With 3 rows, row -1 becomes 2 and row 3 becomes 0; one step per call
    // keeps the index within one of the range.
    if (c.row < 0) c.row = rows - 1;
    else if (c.row >= rows) c.row = 0;
    if (c.col < 0) c.col = cols - 1;
    else if (c.col >= cols) c.col = 0;
    c.x = x0 + dx * c.col;
    c.y = y0 + dy * c.row;
    Mirror();
}

void cMenuCursor::MoveList(const uint16_t* keys, bool bVertical, int32_t* pTop, int32_t nBase, int32_t nStep,
                           int32_t nFixed, int32_t nVisible, int32_t nCount, bool bPageKeys, bool bWrap) {
    const uint16_t k = keys ? *keys : 0;
    int32_t nTopLocal = 0;
    // A null pTop uses a local top of 0 that is lost after the call.
    int32_t& top = pTop ? *pTop : nTopLocal;
    CURSORSLOT& c = *m_pCur;
    int32_t& index = bVertical ? c.row : c.col;
    if (k & DIR_UP) {
        // Moving above the first visible line scrolls the view up with the index; moving past the
        // last visible line scrolls it down.
        if (index - top <= 0) --top;
        --index;
    } else if (k & DIR_DOWN) {
        if (index - top >= nVisible - 1) ++top;
        ++index;
    }
    if (bPageKeys) {
        if (k & DIR_RIGHT) {
            // On the last page, paging right jumps to the last entry. Otherwise top and index both
            // move by nVisible - 1, keeping one line of overlap. With 20 entries and 5 visible,
            // top 0 and index 2 become top 4 and index 6.
            if (top == nCount - nVisible) {
                index = nCount - 1;
            } else {
                top += nVisible - 1;
                index += nVisible - 1;
            }
        } else if (k & DIR_LEFT) {
            if (top == 0) {
                index = 0;
            } else {
                top -= nVisible - 1;
                index -= nVisible - 1;
            }
        }
    }
    if (bWrap) {
        // Wrapping past the end returns to the first entry at the top; wrapping before the start
        // goes to the last entry with the last page showing.
        if (index > nCount - 1) {
            index = 0;
            top = 0;
        } else if (index < 0) {
            index = nCount - 1;
            top = nCount - nVisible;
        }
    }
    // The upper bound first, so that an empty list leaves the index at 0 and not at -1.
    index = std::max(std::min(index, nCount - 1), 0);
    // top stays between 0 and nCount - nVisible, or at 0 when the whole list fits.
    top = std::max(std::min(top, std::max(nCount - nVisible, 0)), 0);
    // Offset from the top visible line. With base 100, step 16, index 6 and top 4, the result is
    // 132.
    const int32_t along = nBase + (index - top) * nStep;
    if (bVertical) {
        c.y = along;
        c.x = nFixed;
    } else {
        c.x = along;
        c.y = nFixed;
    }
    Mirror();
}

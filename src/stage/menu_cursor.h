// The one cursor of every menu: a stack of levels, one per open menu level, so that a sub-menu
// opens over its parent and gives the parent's cursor back cleared, kept or overwritten. The
// grid move wraps round; the list move scrolls and may page and wrap. Both write the screen
// position the menus draw the cursor at.
#pragma once
#include <cstdint>

#include "core/vec.h"

// One level: the chosen cell or list index and the cursor's pixel position for it.
struct CURSORSLOT {
    int32_t col = 0, row = 0, x = 0, y = 0;
};

class cMenuCursor {
public:
    cMenuCursor();  // one zeroed level
    cMenuCursor(const cMenuCursor&) = delete;
    cMenuCursor& operator=(const cMenuCursor&) = delete;

    // Exactly one level, zeroed.
    void Reset();
    // A new level on top: zeroed, or with nMode 1 a copy of the level below it when that one is
    // not the bottom level.
    void Push(int32_t nMode);
    // Back to the parent (nothing with one level); nMode 0 clears it, 1 keeps it, 2 gives it the
    // removed level's values.
    void Pop(int32_t nMode);
    // Keys are the direction word (1 left, 2 right, 4 up, 8 down; null for none). One step, left
    // before right and up before down, wrapping round cols by rows; the position is x0 + dx x col,
    // y0 + dy x row. Nothing at all with cols or rows negative.
    void MoveGrid(const uint16_t* keys, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t cols,
                  int32_t rows);
    // A scrolling list of nCount entries showing nVisible lines from *pTop (the caller keeps it);
    // the index is the row (bVertical) or the column. Up and down move it, left and right page
    // with bPageKeys, bWrap goes round at the ends. The position: base + (index - top) x step
    // along the list, nFixed across it.
    void MoveList(const uint16_t* keys, bool bVertical, int32_t* pTop, int32_t nBase, int32_t nStep, int32_t nFixed,
                  int32_t nVisible, int32_t nCount, bool bPageKeys, bool bWrap);
    // After a caller writes the current level directly: the shared state follows it.
    void Mirror();

    CURSORSLOT* m_pCur = nullptr;   // the current level, always the last
    CURSORSLOT* m_pPrev = nullptr;  // the level below it; null with one level
    cVec<CURSORSLOT> m_vSlot;

private:
    // The level pointers after the vector changed, and the mirror.
    void Relink();
};

// The program's menu cursor; its current level's position is mirrored into g_AppState's cursor
// fields, which the world map reads.
extern cMenuCursor g_MenuCursor;

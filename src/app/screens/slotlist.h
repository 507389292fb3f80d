// The story save slots as a scrolling list on the back buffer: the title's new-game and
// continue lists and the map menu's save list share it.
#pragma once
#include <cstdint>

class cInputRecord;
struct CURSORSLOT;

// A 16 by 16 cell of the menu pieces' top row (64: the cursor, 80: the chosen mark) at a cursor.
void DrawMenuCell(const CURSORSLOT& at, int32_t nCellX);

constexpr int32_t SLOT_LIST_ROWS = 10;  // rows of the slot list on screen

class cSlotList {
public:
    enum eResult { NONE, DECIDE, CANCEL };

    cSlotList(int32_t x, int32_t y) : m_nX(x), m_nY(y) {}

    // Scans the slot files; the current cursor level zeroed on nRow, which is also the top row.
    void Open(int32_t nRow);
    // One frame of the list: the move with its cursor sound on all four directions; decide and
    // cancel are reported (their sounds are the caller's).
    eResult Move(const cInputRecord& in);
    // The list from the top row, with the cursor cell at the current level's cursor or without.
    void Draw(bool bCursor = true) const;

    int32_t m_nX, m_nY;
    int32_t m_nTop = 0;
    int32_t m_nRows = 0;
};

// The shared menu cursor: its levels, the wrapping grid move and the scrolling list move.
#include <gtest/gtest.h>

#include "core/services.h"
#include "media/input/input_record.h"
#include "stage/menu_cursor.h"

namespace {

// Writes all four fields of the current level straight through m_pCur, so a test can start from
// any column, row and position without moving the cursor there.
void Set(cMenuCursor& m, int32_t col, int32_t row, int32_t x, int32_t y) { *m.m_pCur = CURSORSLOT{col, row, x, y}; }

void ExpectSlot(const CURSORSLOT& s, int32_t col, int32_t row, int32_t x, int32_t y) {
    EXPECT_EQ(s.col, col);
    EXPECT_EQ(s.row, row);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
}

TEST(MenuCursor, PushAndPopKeepClearOrOverwriteTheParent) {
    cMenuCursor m;
    // A fresh cursor holds exactly one level and has no previous level.
    ASSERT_EQ(m.m_vSlot.Size(), 1);
    EXPECT_EQ(m.m_pPrev, nullptr);
    // With one level there is nothing to copy: the new level opens at zeros.
    Set(m, 1, 2, 3, 4);
    m.Push(1);
    ExpectSlot(*m.m_pCur, 0, 0, 0, 0);
    // After a push, m_pPrev points at the level below the current one.
    ASSERT_EQ(m.m_pPrev, &m.m_vSlot[0]);
    m.Pop(1);

    struct Case {
        int32_t nMode;
        CURSORSLOT parent;
    };
    // Each case sets the parent to 1,2,3,4 and the child to 5,6,7,8, then pops. Mode 0 zeroes the
    // parent, mode 1 keeps it, and mode 2 overwrites it with the child's slot.
    const Case cases[] = {{0, {0, 0, 0, 0}}, {1, {1, 2, 3, 4}}, {2, {5, 6, 7, 8}}};
    for (const Case& c : cases) {
        // Reset drops back to one zeroed level, so every case starts from the same state.
        m.Reset();
        Set(m, 1, 2, 3, 4);
        m.Push(0);
        Set(m, 5, 6, 7, 8);
        m.Pop(c.nMode);
        ASSERT_EQ(m.m_vSlot.Size(), 1) << c.nMode;
        EXPECT_EQ(m.m_pCur, &m.m_vSlot[0]);
        EXPECT_EQ(m.m_pPrev, nullptr);
        ExpectSlot(*m.m_pCur, c.parent.col, c.parent.row, c.parent.x, c.parent.y);
    }
    // The last level is never popped.
    m.Pop(0);
    // The loop's last case was mode 2, so the single level still holds the child's values.
    ExpectSlot(*m.m_pCur, 5, 6, 7, 8);

    // A third level copies the second with mode 1; the pointers follow the grown vector.
    m.Push(0);
    Set(m, 9, 9, 9, 9);
    m.Push(1);
    ASSERT_EQ(m.m_vSlot.Size(), 3);
    EXPECT_EQ(m.m_pCur, &m.m_vSlot[2]);
    EXPECT_EQ(m.m_pPrev, &m.m_vSlot[1]);
    ExpectSlot(*m.m_pCur, 9, 9, 9, 9);
    // Reset discards both upper levels and zeroes the one that remains.
    m.Reset();
    ASSERT_EQ(m.m_vSlot.Size(), 1);
    ExpectSlot(*m.m_pCur, 0, 0, 0, 0);
}

TEST(MenuCursor, GridWrapsWithLeftAndUpFirst) {
    struct Case {
        uint16_t keys;
        int32_t col, row, cols, rows;
        int32_t wantCol, wantRow;
    };
    // Each expected position is origin plus step times index. For example, LEFT from column 0 of 3
    // wraps to column 2, giving x = 100 + 10 * 2 = 120. The last case has no key, yet row 7 in a
    // 3-row grid still ends at row 0.
    const Case cases[] = {
        {DIR_LEFT | DIR_RIGHT, 1, 0, 3, 1, 0, 0},  // left wins
        {DIR_UP | DIR_DOWN, 0, 1, 1, 3, 0, 0},     // up wins
        {DIR_LEFT, 0, 0, 3, 2, 2, 0},              // wraps to the last column
        {DIR_DOWN, 0, 1, 3, 2, 0, 0},              // past the last row to the first
        {DIR_LEFT, 0, 0, 1, 1, 0, 0},              // one column: col stays 0 either way
        {DIR_RIGHT, 0, 0, 1, 1, 0, 0},
        {0, 0, 7, 1, 3, 0, 0},                     // a row left from a longer menu
    };
    for (const Case& c : cases) {
        cMenuCursor m;
        // The position starts at -1,-1, so the check proves MoveGrid writes x and y even when the
        // index does not change.
        Set(m, c.col, c.row, -1, -1);
        // The arguments are the origin (100, 200), the step per column and row (10, 16), then the
        // grid size.
        m.MoveGrid(&c.keys, 100, 200, 10, 16, c.cols, c.rows);
        ExpectSlot(*m.m_pCur, c.wantCol, c.wantRow, 100 + 10 * c.wantCol, 200 + 16 * c.wantRow);
    }
    // Negative columns or rows change nothing, not even the position.
    for (int32_t neg : {0, 1}) {
        cMenuCursor m;
        Set(m, 1, 1, -1, -1);
        const uint16_t keys = DIR_LEFT | DIR_UP;
        m.MoveGrid(&keys, 100, 200, 10, 16, neg ? -1 : 3, neg ? 3 : -1);
        // The position stays at -1,-1, so the size check returns before anything is written.
        ExpectSlot(*m.m_pCur, 1, 1, -1, -1);
    }
}

TEST(MenuCursor, ListScrollsPagesWrapsAndClamps) {
    struct Case {
        const char* what;
        uint16_t keys;
        bool vertical, page, wrap;
        int32_t visible, count, index, top;
        int32_t wantIndex, wantTop;
    };
    // Paging moves both index and top by visible - 1. "page right" goes 2,0 to 11,9. Top is capped
    // at count - visible (20) and the index at count - 1 (29). Wrapping down from 29 lands on 0
    // with top 0, and wrapping up from 0 lands on 29 with top 20. With fewer entries than lines,
    // top stays 0.
    const Case cases[] = {
        {"down inside", DIR_DOWN, true, false, false, 10, 30, 3, 0, 4, 0},
        {"down at the last line scrolls", DIR_DOWN, true, false, false, 10, 30, 9, 0, 10, 1},
        {"up at the first line scrolls", DIR_UP, true, false, false, 10, 30, 5, 5, 4, 4},
        {"up at the top stops", DIR_UP, true, false, false, 10, 30, 0, 0, 0, 0},
        {"5 entries, 10 lines", DIR_DOWN, true, false, false, 10, 5, 4, 0, 4, 0},
        {"page right", DIR_RIGHT, true, true, false, 10, 30, 2, 0, 11, 9},
        {"page right on the last page", DIR_RIGHT, true, true, false, 10, 30, 22, 20, 29, 20},
        {"page left", DIR_LEFT, true, true, false, 10, 30, 12, 10, 3, 1},
        {"page left on the first page", DIR_LEFT, true, true, false, 10, 30, 5, 0, 0, 0},
        {"page keys off", DIR_RIGHT, true, false, false, 10, 30, 5, 0, 5, 0},
        {"wrap past the end", DIR_DOWN, true, false, true, 10, 30, 29, 20, 0, 0},
        {"wrap before the start", DIR_UP, true, false, true, 10, 30, 0, 0, 29, 20},
        {"wrap, short list", DIR_UP, true, false, true, 10, 5, 0, 0, 4, 0},
        {"horizontal", DIR_DOWN, false, false, false, 4, 8, 1, 0, 2, 0},
        {"no entries", DIR_DOWN, true, false, false, 10, 0, 0, 0, 0, 0},
        {"no entries, up", DIR_UP, true, true, true, 10, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cMenuCursor m;
        // MoveList updates top through this pointer, so it is read back after the call.
        int32_t top = c.top;
        // A vertical list keeps its index in row, a horizontal one in col.
        if (c.vertical) Set(m, 0, c.index, -1, -1);
        else Set(m, c.index, 0, -1, -1);
        // The arguments are origin 40 along the list, step 20 per line, and 7 on the cross axis,
        // then visible lines, entry count and the page and wrap flags.
        m.MoveList(&c.keys, c.vertical, &top, 40, 20, 7, c.visible, c.count, c.page, c.wrap);
        const int32_t index = c.vertical ? m.m_pCur->row : m.m_pCur->col;
        EXPECT_EQ(index, c.wantIndex) << c.what;
        EXPECT_EQ(top, c.wantTop) << c.what;
        // The cursor sits on its line within the page. For "down at the last line scrolls", along
        // = 40 + (10 - 1) * 20 = 220.
        const int32_t along = 40 + (c.wantIndex - c.wantTop) * 20;
        EXPECT_EQ(c.vertical ? m.m_pCur->y : m.m_pCur->x, along) << c.what;
        // Every case writes the cross-axis coordinate as 7, including the empty lists.
        EXPECT_EQ(c.vertical ? m.m_pCur->x : m.m_pCur->y, 7) << c.what;
    }
}

TEST(MenuCursor, SharedCursorMirrorsItsPosition) {
    g_MenuCursor.Reset();
    const uint16_t down = DIR_DOWN;
    // Moving down in a 1 x 3 grid goes from row 0 to row 1, so y = 272 + 16 = 288 and x = 264 + 0
    // * 0.
    g_MenuCursor.MoveGrid(&down, 264, 272, 0, 16, 1, 3);
    EXPECT_EQ(g_AppState.m_nCursorX, 264);
    EXPECT_EQ(g_AppState.m_nCursorY, 288);
    g_MenuCursor.Push(0);
    // The new level opens at zeros, and the shared state follows it.
    EXPECT_EQ(g_AppState.m_nCursorY, 0);
    g_MenuCursor.Pop(1);
    // Pop(1) keeps the parent's row 1, so the mirrored y returns to 288.
    EXPECT_EQ(g_AppState.m_nCursorY, 288);
    // A direct field write is not mirrored until Mirror is called.
    g_MenuCursor.m_pCur->x = 5;
    g_MenuCursor.Mirror();
    EXPECT_EQ(g_AppState.m_nCursorX, 5);
    // Another cursor leaves the shared state alone.
    cMenuCursor other;
    other.MoveGrid(&down, 1, 1, 1, 1, 2, 2);
    EXPECT_EQ(g_AppState.m_nCursorX, 5);
    g_MenuCursor.Reset();
    // Reset also mirrors its zeroed level.
    EXPECT_EQ(g_AppState.m_nCursorX, 0);
    EXPECT_EQ(g_AppState.m_nCursorY, 0);
}

}  // namespace

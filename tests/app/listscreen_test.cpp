/*
 * Tests the list screen through cNames, a list of generated names: restoring a remembered entry,
 * moving the cursor with scrolling, wrapping and page turns, and the scene change at the end of a
 * fade-out. g_MenuCursor is global and reset around every test, and a sound log is installed as
 * the media services so no real sound plays. Restore and Move are thin bridges to the protected
 * RestoreEntry, CalcRows and MoveCursor.
 */
#include "app/screens/listscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/media.h"
#include "media/input/input_record.h"
#include "stage/menu_cursor.h"
#include "support/testutil.h"

namespace {

// Collects each sound-effect number instead of playing it.
class cSoundLog : public cMediaServices {
public:
    std::vector<int> played;
    void PlaySe(int n) override { played.push_back(n); }
};

// A list of named entries that counts its draws.
class cNames : public cListScreen {
public:
    explicit cNames(int32_t nPage) : cListScreen(31, 4, nPage) {}
    std::vector<std::string> names;
    int draws = 0;
    void DrawList(DDSURFACEDATA*) override { ++draws; }
    void List(cInputRecord&) override {}
    // m_nCount is set from names before RestoreEntry, which looks names up by index through the
    // lambda; CalcRows then recomputes m_nRows from m_nTop.
    void Restore(int32_t& nIndex, std::string& strName) {
        m_nCount = int32_t(names.size());
        RestoreEntry(nIndex, strName, [this](int32_t i) -> const std::string& { return names[size_t(i)]; });
        CalcRows();
    }
    // The cursor's row sits at y = 160 + row * 32, as the scroll test checks; Move(0), with no
    // direction, returns false.
    bool Move(uint16_t wDir) {
        cInputRecord in;
        in.m_wDir = wDir;
        return MoveCursor(in, 160, 32, 32);
    }
};

class ListScreenTest : public testutil::ShellFixture {
protected:
    // The menu cursor is global, so it is reset both before and after each test.
    void SetUp() override {
        ShellFixture::SetUp();
        g_MenuCursor.Reset();
        SetMedia(&sounds);
    }
    void TearDown() override {
        SetMedia(nullptr);
        g_MenuCursor.Reset();
        ShellFixture::TearDown();
    }
    cSoundLog sounds;
};

// Entry i is named "f" followed by i, so a name matches its index only where the test means it to.
std::vector<std::string> Names(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("f" + std::to_string(i));
    return v;
}

// With 25 entries and a page of 20, index 24 keeps row 24 with m_nTop at 5 (25 - 20), leaving 20
// visible rows; any mismatch or out-of-range index clears index and name and puts the cursor at
// row 0.
TEST_F(ListScreenTest, RemembersTheEntryOnlyForTheSameNameAtTheSameIndex) {
    struct Case {
        int count;
        int32_t index;
        std::string name;
        int32_t row, top;
        bool kept;
    } cases[] = {
        {25, 24, "f24", 24, 5, true},  // the last of 25: a full page of 20 above it
        {25, 3, "f3", 3, 3, true},
        {25, 3, "f4", 0, 0, false},    // another file now at that index
        {3, 5, "f5", 0, 0, false},     // past the end
        {3, -1, "f0", 0, 0, false},
        {0, 0, "", 0, 0, false},       // an empty list
    };
    for (const Case& c : cases) {
        cNames s(20);
        s.names = Names(c.count);
        int32_t index = c.index;
        std::string name = c.name;
        s.Restore(index, name);
        // The trace key is count * 100 + index, so the first case reads 2524.
        SCOPED_TRACE(c.count * 100 + c.index);
        EXPECT_EQ(g_MenuCursor.m_pCur->row, c.row);
        EXPECT_EQ(s.m_nTop, c.top);
        EXPECT_EQ(index, c.kept ? c.index : 0);
        EXPECT_EQ(name, c.kept ? c.name : "");
        EXPECT_EQ(s.m_nRows, std::min(c.count - c.top, 20));
    }
}

// Twelve entries on a page of ten: nine downs reach row 9 with m_nTop 0, and the tenth scrolls
// m_nTop to 1. Up from row 0 wraps to row 11 with m_nTop 2 (12 - 10). Left then moves back nine
// rows, to row 2 with m_nTop 0.
TEST_F(ListScreenTest, TwelveEntriesShowTenAndScrollByOne) {
    cNames s(10);
    s.names = Names(12);
    int32_t index = 0;
    std::string name = "f0";
    s.Restore(index, name);
    EXPECT_EQ(s.m_nRows, 10);
    EXPECT_FALSE(s.Move(0));
    for (int i = 0; i < 9; ++i) s.Move(DIR_DOWN);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 9);
    EXPECT_EQ(s.m_nTop, 0);
    EXPECT_EQ(g_MenuCursor.m_pCur->y, 160 + 9 * 32);
    EXPECT_TRUE(s.Move(DIR_DOWN));
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 10);
    EXPECT_EQ(s.m_nTop, 1);
    EXPECT_EQ(s.m_nRows, 10);
    // Past the end wraps to the top; up from there to the last page.
    s.Move(DIR_DOWN);
    s.Move(DIR_DOWN);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 0);
    EXPECT_EQ(s.m_nTop, 0);
    s.Move(DIR_UP);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 11);
    EXPECT_EQ(s.m_nTop, 2);
    // Left and right turn pages of nine rows.
    EXPECT_TRUE(s.Move(DIR_LEFT));
    EXPECT_EQ(s.m_nTop, 0);
    EXPECT_EQ(g_MenuCursor.m_pCur->row, 2);
}

// In state 2, FadeOut moves the host to m_nNextScene (6 here) and records 4 as the previous scene.
TEST_F(ListScreenTest, FadeOutLeavesForTheNextScreenWithThisOneAsPrevious) {
    cSceneHost host;
    SetSceneHost(&host);
    host.m_nNextScene = 6;
    cNames s(20);
    s.m_nState = 2;
    s.FadeOut();
    EXPECT_EQ(host.m_nScene, 6);
    EXPECT_EQ(host.m_nPrevScene, 4);
    SetSceneHost(nullptr);
}

}  // namespace

// The window classes against a recording window system: outer sizes from the frames, the
// dialog placement's clamps, the tracking sizes, the mouse latches and the window group.
#include "app/framework/window.h"
#include "app/mainwindow.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A recording window system: each handle's position and size live in rects, so a test reads back
// what SetWindowPos was given, and an absent key proves that no call was made. For handles never
// positioned, GetWindowRect and GetClientRect fail.
class cFakeSystem : public cWindowSystem {
public:
    struct cRect {
        int x, y, w, h;
    };
    void SetWindowPos(intptr_t h, int x, int y, int w, int hh) override { rects[h] = {x, y, w, hh}; }
    bool GetWindowRect(intptr_t h, RECT& rc) override {
        if (!rects.count(h)) return false;
        const cRect r = rects[h];
        // The fake stores a corner plus a size, while RECT wants right and bottom, hence x + w and
        // y + h.
        rc = {r.x, r.y, r.x + r.w, r.y + r.h};
        return true;
    }
    bool GetClientRect(intptr_t h, RECT& rc) override {
        if (!rects.count(h)) return false;
        rc = {0, 0, rects[h].w, rects[h].h};  // frameless in this fake
        return true;
    }
    // With no frame, the client origin is the window's corner; for an unknown handle, the map's
    // operator[] inserts a zero rectangle, so the origin is 0, 0.
    POINT ClientOrigin(intptr_t h) override { return {rects[h].x, rects[h].y}; }
    uint32_t GetStyle(intptr_t h) override { return styles[h]; }
    void SetStyle(intptr_t h, uint32_t s) override { styles[h] = s; }
    void ShowWindow(intptr_t h, bool b) override { shown[h] = b; }
    RECT DesktopRect() override { return {0, 0, 1920, 1080}; }
    RECT WorkArea() override { return work; }
    bool GetCursorPos(POINT& pt) override { return pt = cursor, true; }
    bool ButtonHeld(bool bRight) override { return bRight ? right : left; }

    std::map<intptr_t, cRect> rects;
    std::map<intptr_t, uint32_t> styles;
    std::map<intptr_t, bool> shown;
    RECT work{0, 0, 1024, 768};
    POINT cursor;
    bool left = false, right = false;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetWindowSystem(&sys);
        saved = SystemMetrics();
        // The cases below fix what these numbers mean: a caption of 19, a sizing frame of 4 and a
        // dialog frame of 3 on each side, scroll bars of 17 and a menu bar of 20.
        SystemMetrics() = {19, 4, 4, 3, 3, 17, 17, 20};
        // The mouse latches are static members, so each test starts and ends with them cleared.
        cMouseState::Reset();
    }
    void TearDown() override {
        SetWindowSystem(nullptr);
        SystemMetrics() = saved;
        cMouseState::Reset();
    }
    cFakeSystem sys;
    cSystemMetrics saved;
};

TEST_F(WindowTest, OuterSizeAndTrackingSizesCountFramesAndBars) {
    struct Case {
        const char* what;
        uint32_t style;
        bool bMenu;
        int nScroll;
        int w, h;            // outer size of a 200 x 100 client
        int areaW, areaH;    // usable client area
    } cases[] = {
        {"caption and dialog frame", WS_CAPTION, false, 0, 200 + 2 * 3, 100 + 19 + 2 * 3, 200, 100},
        {"sizing frame wins over the dialog frame", WS_CAPTION | WS_THICKFRAME, false, 0, 208, 127, 200, 100},
        {"no caption, no frame", WS_OVERLAPPED, false, 0, 200, 100, 200, 100},
        {"a menu before the window exists", WS_CAPTION, true, 0, 206, 145, 200, 100},
        {"system scroll bars widen the frame", WS_CAPTION | WS_HSCROLL | WS_VSCROLL, false, 0, 223, 142, 200, 100},
        {"own scroll bars take the usable area", WS_CAPTION, false, SCROLL_OWN_H | SCROLL_OWN_V, 206, 125, 183, 83},
    };
    for (const Case& c : cases) {
        cWindow w;
        // Client 200 x 100, with tracking limits of 50 x 40 and 300 x 200, as the min-max checks
        // below read them.
        w.SetPlacement(200, 100, 50, 40, 300, 200, c.style, c.bMenu, false, false, 0, c.nScroll);
        EXPECT_EQ(w.m_nWidth, c.w) << c.what;
        EXPECT_EQ(w.m_nHeight, c.h) << c.what;
        EXPECT_EQ(w.m_nAreaW, c.areaW) << c.what;
        EXPECT_EQ(w.m_nAreaH, c.areaH) << c.what;
        MINMAXINFO mmi;
        w.GetMinMaxInfo(&mmi);
        // fw and fh are everything around the usable area: the outer size minus the client, plus
        // what own scroll bars take. For own bars that is 206 - 200 + (200 - 183) = 23, so the
        // largest tracking width is 300 + 23 = 323.
        const int fw = c.w - 200 + (200 - c.areaW), fh = c.h - 100 + (100 - c.areaH);
        EXPECT_EQ(mmi.ptMaxTrackSize.x, 300 + fw) << c.what;
        EXPECT_EQ(mmi.ptMaxTrackSize.y, 200 + fh) << c.what;
        EXPECT_EQ(mmi.ptMinTrackSize.x, 50 + fw) << c.what;
        EXPECT_EQ(mmi.ptMinTrackSize.y, 40 + fh) << c.what;
    }
}

TEST_F(WindowTest, PlaceClampsIntoTheWorkArea) {
    struct Case {
        const char* what;
        int x, y, clientW;
        int wantX, wantY;  // -1: not moved
    } cases[] = {
        {"inside stays", 100, 50, 200, 100, 50},
        {"-1000 leaves the window where it is", -1000, 50, 200, -1, -1},
        {"-1000 in y as well", 100, -1000, 200, -1, -1},
        {"negative becomes 0", -5, -7, 200, 0, 0},
        {"past the right edge ends there", 900, 50, 200, 1024 - 206, 50},
        {"past the bottom edge ends there", 10, 700, 200, 10, 768 - 125},
        {"wider than the work area: right - width, below 0", 10, 0, 1100, 1024 - 1106, 0},
    };
    for (const Case& c : cases) {
        cWindow w;
        // The caption and dialog frame make the outer size clientW + 6 by 125. So x 900 is clamped
        // to 1024 - 206 = 818 and y 700 to 768 - 125 = 643, while a 1100 client is 1106 wide and
        // lands at -82, the right-edge rule winning over the zero floor.
        w.SetPlacement(c.clientW, 100, 0, 0, 0, 0, WS_CAPTION, false, false, false, 0, 0);
        w.m_hWnd = 7;
        w.m_nX = c.x, w.m_nY = c.y;
        // Cleared so that a missing key for handle 7 proves Place made no SetWindowPos call.
        sys.rects.clear();
        w.Place();
        if (c.wantX == -1) {
            EXPECT_FALSE(sys.rects.count(7)) << c.what;
            continue;
        }
        ASSERT_TRUE(sys.rects.count(7)) << c.what;
        EXPECT_EQ(sys.rects[7].x, c.wantX) << c.what;
        EXPECT_EQ(sys.rects[7].y, c.wantY) << c.what;
        EXPECT_EQ(sys.rects[7].w, c.clientW + 6) << c.what;
        EXPECT_EQ(w.GetWindowPos().x, c.wantX) << c.what;
    }
}

TEST_F(WindowTest, PlaceCentresOnTheOwnerAndMovesAndCentres) {
    cWindow owner;
    owner.SetPlacement(640, 480, 0, 0, 0, 0, WS_OVERLAPPED, false, false, false, 0, 0);
    owner.m_nX = 100, owner.m_nY = 80;
    cWindow dlg;
    dlg.SetPlacement(200, 100, 0, 0, 0, 0, WS_OVERLAPPED, false, false, false, 0, 0);
    dlg.m_hWnd = 3;
    // Both windows are frameless, so centring adds (640 - 200) / 2 = 220 and (480 - 100) / 2 = 190
    // to the owner's corner; without centring, the dialog takes the owner's corner.
    dlg.Place(&owner, true);
    EXPECT_EQ(sys.rects[3].x, 100 + 220);
    EXPECT_EQ(sys.rects[3].y, 80 + 190);
    dlg.Place(&owner, false);
    EXPECT_EQ(sys.rects[3].x, 100);

    // The owner known only by its handle.
    sys.rects[9] = {10, 20, 400, 300};
    // Init keeps only the low 16 bits of 0x12345 as the resource id. The owner is then found by
    // handle 9 through the fake's rectangle: 100 in from 10 and 100 down from 20.
    dlg.Init(0x12345, 9, nullptr);
    EXPECT_EQ(dlg.m_nResourceId, 0x2345);
    dlg.Place(nullptr, true);
    EXPECT_EQ(sys.rects[3].x, 10 + 100);
    EXPECT_EQ(sys.rects[3].y, 20 + 100);

    // Centring on the 1920 x 1080 desktop uses the outer size; Resize keeps the corner.
    cWindow w;
    // The caption makes the outer size 647 x 506 (481 + 19 + 6), which desktop centring subtracts;
    // Resize to 320 x 240 gives 326 x 265 at the same corner.
    w.SetPlacement(641, 481, 0, 0, 0, 0, WS_CAPTION, false, false, false, 0, 0);
    w.m_hWnd = 4;
    w.Move(5, 6);
    w.CenterOnDesktop();
    EXPECT_EQ(w.GetWindowPos().x, (1920 - 647) / 2);
    EXPECT_EQ(w.GetWindowPos().y, (1080 - 506) / 2);
    w.Resize(320, 240);
    EXPECT_EQ(sys.rects[4].x, (1920 - 647) / 2);
    EXPECT_EQ(sys.rects[4].w, 326);
    EXPECT_EQ(sys.rects[4].h, 265);
}

TEST_F(WindowTest, MouseEdgesAreReportedOncePerPress) {
    struct Step {
        bool left, right;
        bool lPressed, lReleased, rPressed, rReleased;
    } steps[] = {
        {false, false, 0, 0, 0, 0},
        {true, false, 1, 0, 0, 0},
        {true, false, 0, 0, 0, 0},  // held over many messages: no second press
        {true, true, 0, 0, 1, 0},
        {false, true, 0, 1, 0, 0},
        {false, false, 0, 0, 0, 1},
        {true, false, 1, 0, 0, 0},  // a new press after the release
    };
    cWindow w;
    w.SetPlacement(640, 480, 0, 0, 0, 0, WS_OVERLAPPED, false, false, false, 0, 0);
    // With the corner at 100, 100, the cursor at 150, 130 becomes the client point 50, 30 checked
    // after the loop.
    w.m_nX = w.m_nY = 100;  // where the first message's layout puts it
    int n = 0;
    for (const Step& s : steps) {
        sys.left = s.left, sys.right = s.right;
        sys.cursor = {150, 130};
        // Each mouse message samples both buttons from the fake; a pressed or released flag is set
        // only on the message where the held state changed.
        w.DefProc(1, WM_MOUSEMOVE, 0, 0);
        EXPECT_EQ(cMouseState::m_bLeft, s.left) << n;
        EXPECT_EQ(cMouseState::m_bLeftPressed, s.lPressed) << n;
        EXPECT_EQ(cMouseState::m_bLeftReleased, s.lReleased) << n;
        EXPECT_EQ(cMouseState::m_bRightPressed, s.rPressed) << n;
        EXPECT_EQ(cMouseState::m_bRightReleased, s.rReleased) << n;
        ++n;
    }
    EXPECT_EQ(w.m_ptMouse.x, 50);
    EXPECT_EQ(w.m_ptMouse.y, 30);

    // Outside the client area nothing is updated unless forced.
    sys.left = false;
    sys.cursor = {50, 50};
    // 50, 50 lies above and left of the corner, so the unforced update keeps the left button
    // latched and the old point; forced, the point becomes 50 - 100 = -50.
    w.UpdateMouse(false, MOUSE_ALL);
    EXPECT_TRUE(cMouseState::m_bLeft);
    EXPECT_EQ(w.m_ptMouse.x, 50);
    w.UpdateMouse(true, MOUSE_ALL);
    EXPECT_FALSE(cMouseState::m_bLeft);
    EXPECT_EQ(w.m_ptMouse.x, -50);
}

TEST_F(WindowTest, DefProcLaysOutOnceAndGuardsCommands) {
    struct cCounting : cWindow {
        int nCommands = 0, nLastId = 0;
        void OnCommand(int nId, int, intptr_t) override {
            ++nCommands, nLastId = nId;
            // The outer call counts only one command, so this nested WM_COMMAND is dropped while
            // the handler runs.
            DefProc(m_hWnd, WM_COMMAND, 99, 0);  // a command sent from inside the handler
        }
    } w;
    w.SetPlacement(200, 100, 0, 0, 0, 0, WS_CAPTION, false, false, false, 0, 0);
    w.m_nX = 30, w.m_nY = 40;
    // The command id is the low word of wParam, here 7. The first message also lays the window out
    // at its stored corner with the outer width 206.
    EXPECT_EQ(w.DefProc(5, WM_COMMAND, 0x00020007, 0), 1);
    EXPECT_EQ(w.nCommands, 1);
    EXPECT_EQ(w.nLastId, 7);
    EXPECT_EQ(sys.rects[5].x, 30);
    EXPECT_EQ(sys.rects[5].w, 206);
    EXPECT_EQ(w.DefProc(5, WM_COMMAND, 8, 0), 1);  // the guard was cleared
    EXPECT_EQ(w.nCommands, 2);

    // A marker rectangle: if a later message laid the window out again, its width would no longer
    // be 1.
    sys.rects[5] = {0, 0, 1, 1};
    EXPECT_EQ(w.DefProc(5, WM_USER, 0, 0), 0);
    EXPECT_EQ(sys.rects[5].w, 1);  // no second layout
    MINMAXINFO mmi;
    EXPECT_EQ(w.DefProc(5, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&mmi)), 1);
    EXPECT_EQ(w.DefProc(5, WM_DESTROY, 0, 0), 1);
    EXPECT_EQ(w.m_hWnd, 0);
}

TEST_F(WindowTest, GroupShowsAndEnablesItsWindows) {
    cWindow a, b;
    a.m_hWnd = 1, b.m_hWnd = 2;
    intptr_t hOther = 3, hGone = 0;
    cWindowGroup g;
    // The group holds window objects and pointers to raw handles; show and enable skip the zero
    // handle, as no key 0 ever appears.
    g.Add(&a), g.Add(&b), g.Add(&hOther), g.Add(&hGone);
    sys.styles[3] = WS_CAPTION;
    g.ShowAll(false);
    EXPECT_EQ(sys.shown, (std::map<intptr_t, bool>{{1, false}, {2, false}, {3, false}}));
    g.EnableAll(false);
    // Disabling adds WS_DISABLED to the existing style and also updates a cWindow's own m_dwStyle;
    // enabling removes only that bit.
    EXPECT_EQ(sys.styles[1], uint32_t(WS_DISABLED));
    EXPECT_EQ(sys.styles[3], uint32_t(WS_CAPTION | WS_DISABLED));
    EXPECT_EQ(a.m_dwStyle, uint32_t(WS_DISABLED));
    EXPECT_FALSE(sys.styles.count(0));
    g.EnableAll(true);
    g.ShowAll(true);
    EXPECT_EQ(sys.styles[2], 0u);
    EXPECT_EQ(sys.styles[3], uint32_t(WS_CAPTION));
    EXPECT_TRUE(sys.shown[1] && sys.shown[3]);
    g.Remove(&a);
    EXPECT_EQ(g.m_vWindows.size(), 1u);
}

TEST_F(WindowTest, TheMainWindowLatchesTheMouseOnEveryMessage) {
    // The rectangle set next is keyed by 1, so the test relies on the created main window having
    // handle 1.
    g_MainWnd.Create();
    sys.rects[1] = {0, 0, 640, 480};
    sys.cursor = {10, 20};
    sys.left = true;
    const unsigned UNHANDLED = WM_USER + 77;
    // Even a message the main window does not handle latches the mouse, so the press shows on the
    // first message and is gone on the second.
    g_MainWnd.WndProc(UNHANDLED, 0, 0);
    EXPECT_TRUE(cMouseState::m_bLeftPressed);
    g_MainWnd.WndProc(UNHANDLED, 0, 0);
    EXPECT_FALSE(cMouseState::m_bLeftPressed);
    EXPECT_EQ(g_MainWnd.m_ptMouse.x, 10);
    EXPECT_EQ(g_MainWnd.m_ptMouse.y, 20);
    EXPECT_TRUE(sys.rects[1].x == 0 && sys.rects[1].w == 640);  // the first message does not move it
    g_MainWnd.Destroy();
}

}  // namespace

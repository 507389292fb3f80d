// The screen-mode decision of start-up: depths from System.ini, the desktop and the system data,
// and the two refusals.
#include "app/gfxstart.h"

#include <gtest/gtest.h>

#include "core/envreport.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "support/testutil.h"

namespace {

// The fixture supplies boxes, the record of every message box shown, which the tests read to count
// refusals and check their texts.
class ScreenModeTest : public testutil::ShellFixture {};

TEST_F(ScreenModeTest, DepthsAndRefusals) {
    // Each row feeds the first four numbers into System.ini and the next four into the system data
    // and the desktop depth; the renderer, window, depth and VSync expectations are checked only
    // when ok is true.
    struct Case {
        const char* name;
        int direct3d, windowMode, bpp, vsync;  // System.ini
        int d3dFullBpp, ddFullBpp, rgbKey, desktop;  // system data and desktop
        bool ok;
        int renderer, window, wantBpp, wantVSync;
    } cases[] = {
        {"window takes the desktop depth", 1, 1, 0, 2, 0, 0, 0, 32, true, 1, 1, 32, 1},
        {"window depth must match the desktop", 1, 1, 16, 0, 0, 0, 0, 32, false, 0, 0, 0, 0},
        {"DirectDraw window never syncs", 0, 1, 0, 1, 0, 0, 0, 16, true, 0, 1, 16, 0},
        {"asking for the renderer starts Direct3D", 2, 1, 0, 0, 0, 0, 0, 32, true, 1, 1, 32, 0},
        {"full-screen DirectDraw at 8 bits", 0, 0, 0, 0, 0, 2, 0, 32, true, 0, 0, 8, 0},
        {"8 bits with a fixed key runs at 32", 0, 0, 0, 0, 0, 2, 1, 32, true, 0, 0, 32, 0},
        {"Direct3D at 8 bits is refused", 1, 0, 8, 0, 0, 0, 0, 32, false, 0, 0, 0, 0},
        {"a window at 8 bits is refused", 0, 1, 8, 0, 0, 0, 0, 8, false, 0, 0, 0, 0},
        {"full-screen Direct3D takes the system data's depth", 1, 0, 0, 2, 1, 0, 0, 32, true, 1, 0, 16, 1},
        {"full-screen Direct3D at 32 otherwise", 1, 0, 0, 0, 2, 0, 0, 16, true, 1, 0, 32, 0},
        {"full-screen DirectDraw at 16", 0, 0, 0, 0, 0, 1, 0, 32, true, 0, 0, 16, 0},
        {"a given depth stands in full screen", 1, 0, 16, 1, 0, 0, 0, 32, true, 1, 0, 16, 1},
        {"24 bits are refused", 1, 0, 24, 0, 0, 0, 0, 32, false, 0, 0, 0, 0},
    };
    // A fresh ini, system data and mode are built for every case, so no setting carries over from
    // the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSystemIni ini;
        ini.m_nDirect3D = c.direct3d, ini.m_nWindowMode = c.windowMode, ini.m_nBpp = c.bpp, ini.m_nVSync = c.vsync;
        cSystemData sd;
        sd.m_nD3DFullBpp = c.d3dFullBpp;
        sd.m_nDDFullBpp = c.ddFullBpp;
        sd.m_bUseTransColor = c.rgbKey;
        // Counting the boxes before the call lets a refusal be checked as exactly one new box and
        // a success as none.
        size_t boxes0 = boxes.shown.size();
        cScreenMode mode;
        EXPECT_EQ(DecideScreenMode(ini, sd, c.desktop, mode), c.ok);
        EXPECT_EQ(boxes.shown.size(), boxes0 + (c.ok ? 0 : 1));
        if (!c.ok) continue;
        EXPECT_EQ(mode.nRenderer, c.renderer);
        EXPECT_EQ(mode.nWindowMode, c.window);
        EXPECT_EQ(mode.nBpp, c.wantBpp);
        // The chosen depth is also written back into the ini: in the first case m_nBpp starts at 0
        // and ends at the desktop's 32.
        EXPECT_EQ(ini.m_nBpp, c.wantBpp);
        EXPECT_EQ(mode.nVSync, c.wantVSync);
    }
    // There are four refusal cases, so at least two boxes exist; the first comes from the window
    // whose depth differs from the desktop and the last from the 24-bit case.
    ASSERT_GE(boxes.shown.size(), 2u);
    EXPECT_NE(boxes.shown[0].text.find("ウインドウモードでは"), std::string::npos);
    EXPECT_EQ(boxes.shown.back().text, "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！");
}

// Full-screen DirectDraw asking for automatic VSync: on only before system version 6.
TEST_F(ScreenModeTest, FullScreenDirectDrawVSyncFollowsTheSystemVersion) {
    cSystemIni ini;
    ini.m_nDirect3D = 0, ini.m_nWindowMode = 0, ini.m_nBpp = 32, ini.m_nVSync = 2;
    cSystemData sd;
    cScreenMode mode;
    ASSERT_TRUE(DecideScreenMode(ini, sd, 32, mode));
    // With m_nVSync at 2 the result depends on the running system: 0 from version 6.0 on,
    // otherwise 1.
    EXPECT_EQ(mode.nVSync, IsOSVersionAtLeast(6, 0) ? 0 : 1);
    ini.m_nVSync = 1;
    // An explicit 1 is kept whatever the system version.
    ASSERT_TRUE(DecideScreenMode(ini, sd, 32, mode));
    EXPECT_EQ(mode.nVSync, 1);
}

}  // namespace

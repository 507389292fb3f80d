// Renderer set-up steps and their failures, the cursor, the scene manager's present decisions,
// the 8-bit palette variations with their blend tables and the colour cycling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "gfx_fixture.h"
#include "media/graphics/effects.h"
#include "platform/window.h"

using namespace gfxtest;

namespace {

// True only when some line equals s exactly; a line that merely contains s does not count, so each
// expected text must be a whole log line.
bool Has(const std::vector<std::string>& lines, const std::string& s) {
    return std::find(lines.begin(), lines.end(), s) != lines.end();
}

class SetupTest : public GfxFixture {
protected:
    // Adds one step to the shared fixture's set-up: before any test body runs, SetECLogPath is
    // given index 1 and the name EC_Game.txt, and the tests here then read the EC log through
    // ECLines.
    void SetUp() override {
        GfxFixture::SetUp();
        SetECLogPath(1, "EC_Game.txt");
    }
};

// One injected failure: the window mode handed to Start, the call code put into nFailingDDCall,
// the text expected among the report lines, and the name expected in the EC log, which also labels
// the trace.
struct DDFail {
    int window, code;
    const char* runText;
    const char* name;
};

TEST_F(SetupTest, EachFailingDirectDrawCallStopsTheSetUpWithItsCode) {
    // Seven rows run full screen and four run windowed. The clipper steps appear only in windowed
    // rows, and CREATESURFACE_ERR appears in both modes.
    const DDFail cases[] = {
        {0, CREATEEX_ERR, "DirectDrawCreateEx Err", "CREATEEX_ERR"},
        {0, SETCOOPLEVEL_ERR, "SetCooperativeLevel Err", "SETCOOPLEVEL_ERR"},
        {0, SETDISPLAYMODE_ERR, "SetDisplayMode Err", "SETDISPLAYMODE_ERR"},
        {0, CREATESURFACE_ERR, "Primary CreateSurface Err", "CREATESURFACE_ERR"},
        {0, GETATTACHEDSURFACE_ERR, "GetAttachedSurface Err", "GETATTACHEDSURFACE_ERR"},
        {0, CREATEPALETTE_ERR, "CreatePalette Err", "CREATEPALETTE_ERR"},
        {0, SETPALETTE_ERR, "SetPalette Err", "SETPALETTE_ERR"},
        {1, CREATESURFACE_ERR, "Primary CreateSurface Err", "CREATESURFACE_ERR"},
        {1, CLIPPER_ERR, "CreateClipper Err", "CLIPPER_ERR"},
        {1, SETHWND_ERR, "SetHWnd Err", "SETHWND_ERR"},
        {1, SETCLIPPER_ERR, "SetClipper Err", "SETCLIPPER_ERR"},
    };
    // For each row the start must fail and both logs must hold the row's texts. The init flag must
    // stay 0, and DDRelease after the partial set-up must leave the DirectDraw handle null and the
    // clipper flag 0.
    for (const DDFail& c : cases) {
        SCOPED_TRACE(c.name);
        g_DeviceCaps.nFailingDDCall = c.code;
        // The palette is only set on an 8-bit display.
        EXPECT_FALSE(Start(0, 8, c.window));
        EXPECT_TRUE(Has(ReportLines(), c.runText));
        EXPECT_TRUE(Has(ECLines(), c.name));
        EXPECT_EQ(g_bDDInit, 0);
        DDRelease();
        EXPECT_EQ(lpDDCon, nullptr);
        EXPECT_EQ(g_bDDClipper, 0);
    }
    // With no call failing, a windowed 8-bit start succeeds and sets the clipper flag that every
    // failed row left at 0.
    g_DeviceCaps.nFailingDDCall = 0;
    ASSERT_TRUE(Start(0, 8, 1));
    EXPECT_EQ(g_bDDClipper, 1);
    // No window: the client rectangle is the game's size at the origin.
    EXPECT_EQ(g_rcDDClient.right - g_rcDDClient.left, 640);
    EXPECT_EQ(g_rcDDClient.bottom - g_rcDDClient.top, 480);
}

TEST_F(SetupTest, Direct3DRefreshRateAndVertexProcessing) {
    // The device reports 75 Hz, so set-up logs that rate with its message and leaves g_bVSync at
    // 0; the default vertex processing is reported as HAL-HARD.
    g_DeviceCaps.nRefreshRate = 75;
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 32, 1, 1, 1, 60, 1, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT));
    EXPECT_EQ(g_bVSync, 0);
    auto lines = ReportLines();
    EXPECT_TRUE(Has(lines, "RefreshRate : 75"));
    EXPECT_TRUE(Has(lines, "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"));
    EXPECT_TRUE(Has(lines, "Device HAL-HARD"));
    DDRelease();

    // At 60 Hz vsync stays on, vertex processing 1 is reported as HAL-SOFT, and the 16-bit depth
    // reports the A1R5G5B5 format.
    g_DeviceCaps.nRefreshRate = 60;
    g_DeviceCaps.nVertexProcessing = 1;
    ASSERT_TRUE(DDInit(1, nullptr, 640, 480, 16, 1, 1, 1, 60, 1, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT));
    EXPECT_EQ(g_bVSync, 1);
    EXPECT_TRUE(Has(ReportLines(), "Device HAL-SOFT"));
    EXPECT_TRUE(Has(ReportLines(), "A1R5G5B5"));
    DDRelease();

    // With vertex processing back at 0, a Direct3D start through Start fails and the EC log holds
    // the CreateDevice error.
    g_DeviceCaps.nVertexProcessing = 0;
    EXPECT_FALSE(Start(1, 32));
    EXPECT_TRUE(Has(ECLines(), "CreateDevice Err"));
}

TEST_F(SetupTest, FullScreenHidesTheCursorAndBoxesShowIt) {
    // CursorShow returns the counter after its change, so the two loops step it down or up until
    // it reads 0.
    int n = platform::CursorShow(true);  // the counter at 0 (visible) first
    while (n > 0) n = platform::CursorShow(false);
    while (n < 0) n = platform::CursorShow(true);
    ASSERT_TRUE(Start(1, 32, 0));
    EXPECT_LT(platform::CursorShow(true), 1);  // hidden: the count was negative
    // Every probe moves the counter, so it is undone at once to leave the count where the code
    // under test put it.
    platform::CursorShow(false);
    ASSERT_EQ(DDSetDialogBoxMode(1), 1);
    // In dialog-box mode the cursor is shown: a decrement that returns -1 or more means the
    // counter was 0 or more before it.
    EXPECT_GE(platform::CursorShow(false), -1);
    platform::CursorShow(true);
    ASSERT_EQ(DDSetDialogBoxMode(0), 1);
    // Leaving dialog-box mode hides the cursor again, because the probe reads below 1.
    EXPECT_LT(platform::CursorShow(true), 1);
    platform::CursorShow(false);
    DDRelease();
    // A windowed DirectDraw display shows it again.
    ASSERT_TRUE(Start(0, 16, 1));
    n = platform::CursorShow(false);
    // n + 1 is the counter before this decrement; a value of 0 or more means the cursor is
    // visible.
    EXPECT_GE(n + 1, 0);
    platform::CursorShow(true);
}

// ---- Present ----

class PresentTest : public GfxFixture {
protected:
    void TearDown() override {
        // Clears the vertical-blank hook, the blit flag and the cycle colours, so none of them
        // carries into the next test.
        SetVBlankWait(nullptr);
        g_bBltPresent = 0;
        ResetCycleColors();
        GfxFixture::TearDown();
    }
    // Counters bumped by the hooks that Record installs: waits for each vertical-blank wait,
    // frames for each frame handed to the present sink.
    int waits = 0, frames = 0;
    void Record() {
        // Both lambdas capture this, so they may run only while the fixture lives; the
        // vertical-blank hook is removed again in TearDown.
        SetVBlankWait([this] { ++waits; });
        SetPresentSink([this](const uint32_t*, int, int) { ++frames; });
    }
};

TEST_F(PresentTest, BlitPresentAndVerticalBlank) {
    // The columns are window mode, vsync, refresh rate and the expected g_bBltPresent. Only a full
    // screen with vsync at 60 or 75 Hz keeps the flip; 59 Hz, vsync off or a window each pick the
    // blit.
    struct Case { int window, vsync, rate, blt; } cases[] = {
        {0, 1, 60, 0}, {0, 1, 75, 0}, {0, 1, 59, 1}, {0, 0, 60, 1}, {1, 1, 60, 1},
    };
    for (const Case& c : cases) {
        g_nDDWindowMode = c.window;
        g_DeviceCaps.nRefreshRate = c.rate;
        DDDecideBltPresent(c.vsync, 60);
        EXPECT_EQ(g_bBltPresent, c.blt) << c.window << c.vsync << c.rate;
    }
    Record();
    ASSERT_TRUE(Start(0, 16, 1));
    // On windowed DirectDraw the first present waits for the retrace once and the fast one does
    // not, while each present hands one frame over.
    EXPECT_EQ(DDPresentScene(60, 0), 1);
    EXPECT_EQ(DDPresentScene(120, 1), 1);  // a fast stage does not wait
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(frames, 2);
    DDRelease();
    ASSERT_TRUE(Start(1, 32, 1));
    // The Direct3D present with a first argument of 0 adds a frame without another wait.
    EXPECT_EQ(DDPresentScene(0, 0), 1);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(frames, 3);
    DDRelease();

    // Full screen flips after the retrace, unless start-up chose the blit or the stage is fast.
    ASSERT_TRUE(Start(0, 16, 0));
    // Each row gives the forced blit flag, the fast-stage flag and the expected waits; only the
    // plain flip row waits.
    const struct { int blt, fast, waits; } fullScreen[] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const auto& c : fullScreen) {
        waits = frames = 0;
        g_bBltPresent = c.blt;
        EXPECT_EQ(DDPresentScene(c.fast ? 120 : 60, c.fast), 1);
        EXPECT_EQ(waits, c.waits) << "blit " << c.blt << " fast " << c.fast;
        EXPECT_EQ(frames, 1);
    }
}

TEST_F(PresentTest, HbtPaletteRotatesOrRepeatsRowsAndKeepsTheLastEntry) {
    WritePalettePicture("pal.bmp");
    const SURFACETABLE saved = g_stSurfaceTable[0];
    std::strcpy(g_stSurfaceTable[0].szFileName, "pal.bmp");
    // Puts table entry 0 back however the test ends, including a failed ASSERT that returns early.
    // saved is declared first, so the reference outlives the guard.
    struct Restore {
        const SURFACETABLE& s;
        ~Restore() { g_stSurfaceTable[0] = s; }
    } restore{saved};
    ASSERT_TRUE(Start(0, 8, 1));
    PALETTEENTRY ref[256];
    ASSERT_TRUE(DDLoadPaletteFromFile(ref, "pal.bmp"));
    // A marker in entry 255, checked after every load to show that the entry is never replaced.
    g_palDisplay[255] = PALETTEENTRY{1, 2, 3, 0};

    // Below 12 the rows 1-12 turn by v rows; from 12 each is a copy of row v - 11.
    const struct {
        int v;
        // Maps a display index in 16-207 to the reference index it must match.
        int (*from)(int i);
    } cases[] = {
        {11, [](int i) { return 16 + (i - 16 + 176) % 192; }},
        {0, [](int i) { return i; }},  // after 11: read again, not turned on
        {12, [](int i) { return 16 + i % 16; }},
        {23, [](int i) { return 192 + i % 16; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        // WriteBlendTable writes the variation's table file and returns its bytes, which the load
        // must then copy into g_byBlendTable.
        const std::vector<uint8_t> table = WriteBlendTable(c.v);
        ASSERT_TRUE(LoadHbtPalette(c.v));
        EXPECT_TRUE(std::equal(table.begin(), table.end(), std::begin(g_byBlendTable))) << "the variation's own table";
        for (int i = 0; i < 255; ++i) {
            // Entries 16-207 are 12 rows of 16. For v 11, entry 16 reads reference 16 + (0 + 176)
            // % 192 = 192, so the rows are turned by 11. For v 12 every row repeats row 1 (16 + i
            // % 16), and for v 23 every row repeats row 12 (192 + i % 16). Entries 0-15 and
            // 208-254 keep their own colours.
            const int from = i >= 16 && i <= 207 ? c.from(i) : i;
            EXPECT_EQ(g_palDisplay[i].peRed, ref[from].peRed) << i;
            EXPECT_EQ(g_palDisplay[i].peGreen, ref[from].peGreen) << i;
            EXPECT_EQ(g_palDisplay[i].peBlue, ref[from].peBlue) << i;
        }
        EXPECT_EQ(g_palDisplay[255].peRed, 1);
    }
    // A short table file replaces only its own bytes.
    WriteFile("bmp/hbt/hbt05.dat", std::vector<uint8_t>(100, 3));
    ASSERT_TRUE(LoadHbtPalette(5));
    EXPECT_EQ(g_byBlendTable[99], 3);
    // 100 * 7 + 23 = 723, which wraps as a BYTE to 211, the value variation 23's table held at
    // that byte.
    EXPECT_EQ(g_byBlendTable[100], BYTE(100 * 7 + 23));  // still variation 23's

    EXPECT_FALSE(LoadHbtPalette(3));  // no table file
    ASSERT_FALSE(boxes.shown.empty());
    // The failure shows a message box naming the table path with backslashes.
    EXPECT_EQ(boxes.shown.back().text, "bmp\\hbt\\hbt03.dat の読み込みに失敗！");
    DDRelease();
    ASSERT_TRUE(Start(0, 16, 1));
    // At 16 bits the load returns true without reading the missing file.
    EXPECT_TRUE(LoadHbtPalette(3));  // nothing to do above 8 bits
}

TEST_F(PresentTest, ColourCyclingUnderBothRenderers) {
    ASSERT_TRUE(Start(1, 32, 1));
    // Step 100: values 0, 100, 200, then back down (255 not reached) to 100, then 0 ends a swing.
    const int seen[] = {0, 100, 200, 200, 100, 100};
    for (int v : seen) {
        CycleColors(100, 0);
        // Each value v is expected as a grey in all three colour bytes with full alpha, so v 100
        // gives 0xFF646464.
        EXPECT_EQ(g_CycleColor[0].dwColor, 0xFF000000u | uint32_t(v) * 0x010101u);
    }
    EXPECT_EQ(g_CycleColor[1].dwColorOp, DWORD(D3DTOP_SUBTRACT));
    // Entry 6 carries 100 in red and 25 in blue, giving 0xFF640019.
    EXPECT_EQ(g_CycleColor[6].dwColor, 0xFF000000u | 100u << 16 | 25u);
    EXPECT_EQ(g_CycleColor[8].dwColor, 0xFF000000u | 100u << 8);  // phase 1: green
    DDRelease();
    // Resets the cycle state so that the 8-bit run starts from the first phase.
    ResetCycleColors();

    ASSERT_TRUE(Start(0, 8, 1));
    // Red equals the index, so each display entry's red tells which main entry it was copied from.
    for (int i = 0; i < 256; ++i) g_palMain[i] = PALETTEENTRY{BYTE(i), 0, 0, 0};
    // With a second argument of 1, the first five calls leave the display palette alone.
    for (int i = 0; i < 5; ++i) CycleColors(0, 1);
    EXPECT_EQ(g_palDisplay[208].peRed, 208);  // untouched before the sixth call
    CycleColors(0, 1);
    // After the sixth call, entry 208 holds 209's colour and 211 holds 208's, so entries 208-211
    // have turned by one; 239 taking 236's colour shows the same turn for 236-239.
    EXPECT_EQ(g_palDisplay[208].peRed, 209);
    EXPECT_EQ(g_palDisplay[211].peRed, 208);
    EXPECT_EQ(g_palDisplay[239].peRed, 236);
    for (int i = 0; i < 6; ++i) CycleColors(0, 0);  // switch off: nothing moves
    EXPECT_EQ(g_palDisplay[208].peRed, 209);
}

}  // namespace

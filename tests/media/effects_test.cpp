// Frames, numbers, strip transitions, fades, palette operations and the colour operations of
// 16/32-bit displays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/log.h"
#include "gfx_fixture.h"
#include "media/graphics/effects.h"

using namespace gfxtest;

namespace {

// Reads a back-buffer pixel with the top byte masked off, so checks compare colour only and
// whatever sits in the fourth byte cannot change the result.
uint32_t BackPixel(int x, int y) { return DDPixelsOf(&g_sdBackBuffer)->Get(x, y) & 0xFFFFFF; }

// Each test starts from a fresh graphics fixture with fade progress cleared; fade calls keep a
// running count between calls, so progress left by an earlier test would shift the call on which a
// fade reports completion.
class EffectsTest : public GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        SetECLogPath(1, "EC_Game.txt");
        DDResetFades();
    }
    // Returns the newest line from ECLines, or an empty string when nothing was logged, so a test
    // can check the message an unsupported operation leaves behind.
    std::string LastEC() {
        auto lines = ECLines();
        return lines.empty() ? std::string() : lines.back();
    }
};

// ---- Numbers ----

TEST_F(EffectsTest, NumberDigitsAndPadding) {
    ASSERT_TRUE(Start(0, 32));
    // Digit sheet: ten 4 x 4 cells, digit d in colour d + 1.
    DDSURFACEDATA sheet;
    ASSERT_TRUE(DDCreateSurface(&sheet, 40, 4, 0, 0));
    // Digit d gets colour d + 1, so digit 0 still draws a non-zero colour and a reading of 0 means
    // no digit was drawn in that cell.
    for (int d = 0; d < 10; ++d) DDFillRect(&sheet, d * 4, 0, 4, 4, DWORD(d + 1));
    struct Case {
        int number, minDigits, centre;
        std::vector<int> cells;  // digit drawn in each 4-pixel cell from x, -1 none
    };
    // With six digits and centre 0, 1234 leaves the first two cells blank and then shows 1, 2, 3,
    // 4; with centre 1 the two spare cells split, one before and one after. A minimum of 2 below
    // the digit count is ignored, -5 draws nothing, 0 draws a single 0, and the largest int shows
    // all ten digits.
    const Case cases[] = {
        {0, 0, 0, {0, -1}},
        {1234, 6, 0, {-1, -1, 1, 2, 3, 4, -1}},
        {1234, 6, 1, {-1, 1, 2, 3, 4, -1, -1}},
        {1234, 2, 0, {1, 2, 3, 4, -1}},
        {-5, 3, 0, {-1, -1, -1, -1}},
        {2147483647, 0, 0, {2, 1, 4, 7, 4, 8, 3, 6, 4, 7, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        DDFill(&g_sdBackBuffer, 0);
        DDDrawNumber(&g_sdBackBuffer, 100, 50, 4, 4, &sheet, 0, 0, 0, c.number, c.minDigits, c.centre, 0);
        // Samples one pixel inside each cell, one right of and one below its corner at (100 + 4i,
        // 50); the extra trailing cell checks that nothing is drawn past the last digit.
        for (size_t i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(BackPixel(100 + int(i) * 4 + 1, 51), c.cells[i] < 0 ? 0u : uint32_t(c.cells[i] + 1)) << "cell " << i;
    }
    DDReleaseSurface(&sheet);
}

TEST_F(EffectsTest, FrameLiesInsideAndOutside) {
    // At 8 bits the values 7 and 9 are palette indices, so Get returns them unchanged.
    ASSERT_TRUE(Start(0, 8));
    DDFill(&g_sdBackBuffer, 0);
    // The inside frame keeps its 2-wide border within the 20 x 10 box at (10, 10), covering x
    // 10..29 and y 10..19, so (12, 12) stays clear and (30, 10) lies outside.
    DDDrawFrame(&g_sdBackBuffer, 10, 10, 20, 10, 2, 7);
    // The outer frame puts a 3-wide border round the box at (100, 100), spanning 97..122 across
    // and 97..112 down, 122 being 100 + 20 + 3 - 1; (100, 100) inside and (96, 100) beyond stay 0.
    DDDrawFrameOut(&g_sdBackBuffer, 100, 100, 20, 10, 3, 9);
    cPixels* px = DDPixelsOf(&g_sdBackBuffer);
    // Inside frame: border pixels set, the inner area untouched.
    EXPECT_EQ(px->Get(10, 10), 7u);
    EXPECT_EQ(px->Get(29, 19), 7u);
    EXPECT_EQ(px->Get(11, 15), 7u);
    EXPECT_EQ(px->Get(12, 12), 0u);
    EXPECT_EQ(px->Get(30, 10), 0u);
    // Outer frame: grows by t around the rectangle, which stays clear.
    EXPECT_EQ(px->Get(97, 97), 9u);
    EXPECT_EQ(px->Get(122, 112), 9u);
    EXPECT_EQ(px->Get(100, 100), 0u);
    EXPECT_EQ(px->Get(96, 100), 0u);
}

// ---- Transitions ----

TEST_F(EffectsTest, WaveStrips) {
    std::vector<cStrip> s;
    // 640 columns in strips of 100 give six full strips and a seventh 40 wide at x 600, each
    // running all 480 rows. With 2 waves the first strip's angle is 2 x 56.25 = 112.5 degrees, and
    // 10 x sin(112.5°) + 0.5 truncates to 9.
    DDWaveStrips(s, 0, 0, 640, 480, 2, 10.0, 0, 100, 0, 0, 1);
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[6].w, 40);
    EXPECT_EQ(s[6].sx, 600);
    EXPECT_EQ(s[6].dx, 600);
    EXPECT_EQ(s[0].h, 480);
    // The first strip already uses one step: 2 waves, step 360/640*100 degrees.
    EXPECT_EQ(s[0].dy, int(10.0 * std::sin(2 * 0.017453292519943295 * 56.25) + 0.5));

    // The vector is refilled, not appended to: after seven strips this call yields exactly 480,
    // one row each, offset by the origin (5, 7) and not moved because the amplitude is 0.
    DDWaveStrips(s, 5, 7, 640, 480, 3, 0.0, 45, 1, 0, 0, 0);
    ASSERT_EQ(s.size(), 480u);
    for (size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], (cStrip{5, 7 + int(i), 0, int(i), 640, 1}));

    // A strip size of 0 yields no strips and still empties the vector left by the previous call.
    DDWaveStrips(s, 0, 0, 640, 480, 1, 5.0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(s.empty());
}

TEST_F(EffectsTest, InterlaceStrips) {
    std::vector<cStrip> s;
    // Rows of 7 give 480 / 7 = 68 whole strips and a 4-row remainder that is dropped, so the
    // lowest edge is 68 x 7 = 476. The 34 odd rows come first shifted by -3, then the 34 even rows
    // shifted by +3.
    DDInterlaceStrips(s, 0, 0, 640, 480, 7, 3, 0, 0, 0);
    ASSERT_EQ(s.size(), 68u);
    int bottom = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool odd = i < 34;  // the odd rows come first
        EXPECT_EQ(s[i].dx, odd ? -3 : 3);
        // (dy / 7) % 2 recovers the parity of the row a strip was cut from.
        EXPECT_EQ((s[i].dy / 7) % 2, odd ? 1 : 0);
        bottom = std::max(bottom, s[i].sy + s[i].h);
    }
    EXPECT_EQ(bottom, 476);  // the last 4 rows are not drawn
}

TEST_F(EffectsTest, FlipCounters) {
    struct Case {
        int counter, picture, width;
    };
    // Width shrinks by 2 per count from 64 at 0 to 2 at 31 on picture 0; picture 1 grows back from
    // 2 at 32 to 64 at 63, is still 64 at 64 and narrows to 62 at 65; picture 0 is back at 96 with
    // width 2 and reaches 64 at 127.
    const Case cases[] = {{0, 0, 64}, {31, 0, 2}, {32, 1, 2}, {63, 1, 64}, {64, 1, 64}, {65, 1, 62}, {96, 0, 2}, {127, 0, 64}};
    for (const Case& c : cases) {
        int pic = -1, dx = 0, dy = 0, dw = 0, dh = 0;
        ASSERT_TRUE(DDFlipFrame(10, 20, 64, 48, c.counter, 0, &pic, &dx, &dy, &dw, &dh));
        EXPECT_EQ(pic, c.picture) << c.counter;
        EXPECT_EQ(dw, c.width) << c.counter;
        // The narrowed frame stays centred: at width 2, dx is 10 + 62 / 2 = 41, and the height is
        // never scaled.
        EXPECT_EQ(dx, 10 + (64 - c.width) / 2) << c.counter;
        EXPECT_EQ(dh, 48);
    }
    int pic = 0, dx = 0, dy = 0, dw = 0, dh = 0;
    // A sixth argument of 2 is refused, as is a width of 1.
    EXPECT_FALSE(DDFlipFrame(0, 0, 64, 48, 3, 2, &pic, &dx, &dy, &dw, &dh));
    EXPECT_FALSE(DDFlipFrame(0, 0, 1, 48, 3, 0, &pic, &dx, &dy, &dw, &dh));  // nothing to halve
}

TEST_F(EffectsTest, SplitAndWaveDrawInBothRenderers) {
    // Runs under renderer 1 and then 0; each pass releases its mode so the next Start begins
    // clean.
    for (int renderer : {1, 0}) {
        SCOPED_TRACE(renderer);
        ASSERT_TRUE(Start(renderer, 32));
        DDSURFACEDATA pic;
        ASSERT_TRUE(DDCreateSurface(&pic, 64, 64, 0, 0));
        DDFillRect(&pic, 0, 0, 64, 64, 0xFF102030);
        DDFillRect(&pic, 32, 32, 32, 32, 0xFF405060);
        DDFill(&g_sdBackBuffer, 0);
        // The picture is split into quarters pushed 10 pixels apart: the top-left quarter moves to
        // (90, 90), the bottom-right one starts at 132 + 10 = 142, and (130, 95) falls in the gap
        // between the top quarters.
        DDBltSplit4(&g_sdBackBuffer, 100, 100, 64, 64, &pic, 0, 0, 10, 0);
        EXPECT_EQ(BackPixel(90, 90), 0x102030u);
        EXPECT_EQ(BackPixel(130, 95), 0u);  // the gap
        EXPECT_EQ(BackPixel(142, 142), 0x405060u);
        // No drawing batch may be left open after the effect returns, in either renderer.
        EXPECT_EQ(DDBatchDepth(), 0);
        DDFill(&g_sdBackBuffer, 0);
        // With amplitude 0 the wave draws the picture unmoved, so (63, 63) shows the bottom-right
        // quarter's colour.
        DDBltWave(&g_sdBackBuffer, 0, 0, 64, 64, 1, 0.0, 0, 1, &pic, 0, 0, 0, 0);
        EXPECT_EQ(BackPixel(63, 63), 0x405060u);
        EXPECT_EQ(DDBatchDepth(), 0);
        DDReleaseSurface(&pic);
        DDRelease();
    }
}

// ---- Fades ----

TEST_F(EffectsTest, FadeCallCountsInEveryMode) {
    // Repeated for every mode in kAllModes, with all palette entries set to grey 200 and the
    // display palette copied from the main one.
    for (const Mode& m : kAllModes) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(Start(m));
        DDResetFades();
        for (auto& e : g_palMain) e = PALETTEENTRY{200, 200, 200, 0};
        std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
        // The screen colour per mode: index 5 at 8 bits, an opaque value under renderer 1, and a
        // direct colour otherwise.
        const DWORD white = m.bpp == 8 ? 5 : (m.renderer ? 0xFFC8C8C8 : (m.bpp == 16 ? 0xFFFF : 0xC8C8C8));
        auto draw = [&] { DDFillRect(&g_sdBackBuffer, 0, 0, 640, 480, white); };
        // Reads the presented frame at row 320, column 10, with the top byte masked.
        auto shown = [&] { return Frame()[320 * 640 + 10] & 0xFFFFFF; };
        draw();
        const uint32_t full = shown();
        ASSERT_NE(full, 0u);
        // Out with step 10: nine false, the tenth true and black; then it starts over.
        for (int i = 0; i < 10; ++i) {
            draw();  // the caller keeps drawing its screen
            // The fade advances only when called, and the caller redraws before each call; with
            // step 10 the first call still shows the full colour and only the tenth returns true
            // with a black screen.
            EXPECT_EQ(DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 0), i == 9) << i;
            if (i == 0) {
                EXPECT_EQ(shown(), full);
            }
        }
        EXPECT_EQ(shown(), 0u);
        draw();
        // After completion the next call starts a new fade, returns false and shows the full
        // picture again.
        EXPECT_FALSE(DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 0));
        EXPECT_EQ(shown(), full);
        // In with step 7: thirteen false (0, 7, ..., 84), the fourteenth at 90 true.
        for (int i = 0; i < 14; ++i) {
            draw();
            // The fade-in keeps its own count: it starts at black even though the restarted
            // fade-out has taken one step, and it needs fourteen calls with step 7.
            EXPECT_EQ(DDFadeIn(g_palDisplay, 0, 255, 0, 0, 0, 7, g_palMain, 0), i == 13) << i;
            if (i == 0) {
                EXPECT_EQ(shown(), 0u);
            }
        }
        EXPECT_EQ(shown(), full);
        // Immediate: the faded frame and true at once.
        DDResetFades();
        draw();
        // A last argument of 1 skips the steps: one call returns true with a black frame.
        EXPECT_TRUE(DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 1));
        EXPECT_EQ(shown(), 0u);
        DDRelease();
    }
}

// ---- Palettes ----

TEST_F(EffectsTest, PaletteBlendAndRotate) {
    ASSERT_TRUE(Start(0, 8));
    PALETTEENTRY src[256], out[256];
    // Red equals the index, green 255 minus it and blue the index with its low bit set, so each
    // output entry can be traced back to its source.
    for (int i = 0; i < 256; ++i) src[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i | 1), 0};
    // A value of 128 toward black halves each channel with truncation: entry 201 gives red 201 x
    // 128 / 256 = 100 and green 54 x 128 / 256 = 27. The flags byte comes out as 1 although the
    // source has 0.
    DDBlendPalette(out, 0, 255, 128, 0, 0, 0, src);
    EXPECT_EQ(out[201].peRed, 100);
    EXPECT_EQ(out[201].peGreen, 27);
    EXPECT_EQ(out[201].peFlags, 1);
    // A value of 0 returns the target colour (9, 8, 7) itself, whatever the source.
    DDBlendPalette(out, 0, 255, 0, 9, 8, 7, src);
    EXPECT_EQ(out[3].peRed, 9);
    EXPECT_EQ(out[3].peBlue, 7);

    struct Case {
        int first, last, count, direction;
        int at208[4];  // source entries found at 208..211
    };
    // Direction 1 moves each entry down one place, 208 receiving 209 and 211 wrapping round to
    // take 208; direction 0 moves them up. A count of 5 acts as 1 on this four-entry range, 4
    // makes a full turn, and both a reversed range and direction 2 only copy.
    const Case cases[] = {
        {208, 211, 1, 1, {209, 210, 211, 208}},
        {208, 211, 1, 0, {211, 208, 209, 210}},
        {208, 211, 5, 1, {209, 210, 211, 208}},  // beyond the range: modulo its size
        {208, 211, 4, 0, {208, 209, 210, 211}},
        {211, 208, 1, 1, {208, 209, 210, 211}},  // first after last: the copy only
        {208, 211, 1, 2, {208, 209, 210, 211}},
    };
    for (const Case& c : cases) {
        PALETTEENTRY p[256];
        DDRotatePalette(p, c.first, c.last, c.count, c.direction, src);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p[208 + k].peRed, c.at208[k]) << c.count << "/" << c.direction << " " << k;
        // Entries just outside the range are copied unchanged in every case.
        EXPECT_EQ(p[207].peRed, 207);
        EXPECT_EQ(p[212].peRed, 212);
    }
    // In place.
    std::copy(std::begin(src), std::end(src), out);
    // Source and destination may be the same array; 211 still receives the old 208.
    DDRotatePalette(out, 208, 211, 1, 1, out);
    EXPECT_EQ(out[211].peRed, 208);
}

// ---- Colour operations ----

TEST_F(EffectsTest, FadeUnPalLevels) {
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(bpp);
        ASSERT_TRUE(Start(0, bpp));
        DDSURFACEDATA src, dst, small;
        ASSERT_TRUE(DDCreateSurface(&src, 8, 8, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, 8, 8, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&small, 4, 4, 0, 0));
        // 0xC86432 is (200, 100, 50) at 32 bits; the 16-bit value packs 25, 50 and 12 into 5, 6
        // and 5-bit fields.
        const DWORD c = bpp == 32 ? 0xC86432 : DWORD(25 << 11 | 50 << 5 | 12);
        DDFill(&src, c);
        DDFill(&small, c);
        cPixels* d = DDPixelsOf(&dst);
        // A value of 256 copies the source unchanged.
        DDFade_UnPal(&dst, 256, 0, 0, 0, &src);
        EXPECT_EQ(d->Get(7, 7) & 0xFFFFFF, c);
        // A value of 0 gives the target (10, 20, 30) alone, narrowed to the 5, 6 and 5-bit fields
        // at 16 bits.
        DDFade_UnPal(&dst, 0, 10, 20, 30, &src);
        EXPECT_EQ(d->Get(3, 3) & 0xFFFFFF, bpp == 32 ? 0x0A141Eu : DWORD(Narrow(10, 31) << 11 | Narrow(20, 63) << 5 | Narrow(30, 31)));
        DDFade_UnPal(&dst, 128, 0, 0, 0, &src);
        // At 128 each channel halves: at 32 bits 200, 100 and 50 become 0x64, 0x32 and 0x19; at 16
        // bits each field is widened to 8 bits, halved and narrowed again, for red 25 x 255 / 31 /
        // 2.
        const DWORD half = bpp == 32 ? 0x643219u
                                     : DWORD(Narrow(25 * 255 / 31 / 2, 31) << 11 | Narrow(50 * 255 / 63 / 2, 63) << 5 | Narrow(12 * 255 / 31 / 2, 31));
        EXPECT_EQ(d->Get(0, 0) & 0xFFFFFF, half);
        // A smaller source fades the common area only.
        DDFill(&dst, 0);
        // With a 4 x 4 source only the top-left 4 x 4 of the target is written, so (4, 4) keeps
        // its fill.
        DDFade_UnPal(&dst, 256, 0, 0, 0, &small);
        EXPECT_EQ(d->Get(3, 3) & 0xFFFFFF, c);
        EXPECT_EQ(d->Get(4, 4) & 0xFFFFFF, 0u);
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
        DDReleaseSurface(&small);
        DDRelease();
    }
    ASSERT_TRUE(Start(1, 32));
    // Under renderer 1 the call returns 1 and leaves the exact log line checked below.
    EXPECT_EQ(DDFade_UnPal(&g_sdBackBuffer, 0, 0, 0, 0, &g_sdBackBuffer), 1);
    EXPECT_EQ(LastEC(), "D3DではDDFade_UnPalは未対応");
}

TEST_F(EffectsTest, ChangeColorCoversTheWholeTarget) {
    ASSERT_TRUE(Start(1, 32));
    DDFill(&g_sdBackBuffer, 0xFF808080);
    // With 255 nothing changes, so (0, 0) stays grey.
    DDChangeColor(&g_sdBackBuffer, 10, 10, 20, 20, 255, 255, 0, 0);
    EXPECT_EQ(BackPixel(0, 0), 0x808080u);
    // With 0 the colour (255, 0, 0) is applied to the whole back buffer, including (0, 0) and
    // (639, 479) outside the rectangle passed.
    DDChangeColor(&g_sdBackBuffer, 10, 10, 20, 20, 0, 255, 0, 0);
    EXPECT_EQ(BackPixel(0, 0), 0xFF0000u);
    EXPECT_EQ(BackPixel(639, 479), 0xFF0000u);
    DDRelease();
    ASSERT_TRUE(Start(0, 32));
    DDFill(&g_sdBackBuffer, 0x808080);
    // Under renderer 0 the call returns 1, leaves the picture alone and logs a line containing the
    // expected text.
    EXPECT_EQ(DDChangeColor(&g_sdBackBuffer, 0, 0, 640, 480, 0, 255, 0, 0), 1);
    EXPECT_EQ(BackPixel(0, 0), 0x808080u);
    EXPECT_NE(LastEC().find("は未対応"), std::string::npos);
}

// ---- Blur and mosaic ----

// The blur by its plain rule: every window summed in full.
void ReferenceBlur(const cPixels& src, cPixels& dst, int x, int y, int w, int h, int rx, int ry, int sx, int sy,
                   bool (*transparent)(uint32_t)) {
    const PIXELFORMATDATA& p = g_pfdSurface;
    // Extracts channel k as red, green or blue: bytes 2, 1 and 0 at 32 bits, otherwise the surface
    // format's shift and mask for that channel.
    auto ch = [&](uint32_t v, int k) {
        if (src.nBpp == 32) return int(v >> (16 - 8 * k)) & 255;
        const int sh[3] = {p.nShiftR, p.nShiftG, p.nShiftB}, mx[3] = {p.nMaxR, p.nMaxG, p.nMaxB};
        return int(v >> sh[k]) & mx[k];
    };
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // A transparent source pixel leaves its target pixel untouched.
            if (transparent(src.Get(sx + c, sy + r))) continue;
            int64_t s[3] = {0, 0, 0}, n = 0;
            // The window runs from -r to r - 1 on each axis, 2r samples; with radius 1 a pixel
            // averages itself with the pixels above, to the left and above-left. Samples outside
            // the w x h rectangle or transparent are skipped and not counted.
            for (int dr = -ry; dr < ry; ++dr)
                for (int dc = -rx; dc < rx; ++dc) {
                    if (r + dr < 0 || r + dr >= h || c + dc < 0 || c + dc >= w) continue;
                    const uint32_t v = src.Get(sx + c + dc, sy + r + dr);
                    if (transparent(v)) continue;
                    for (int k = 0; k < 3; ++k) s[k] += ch(v, k);
                    ++n;
                }
            // A target outside the destination surface, or one whose window held no opaque sample,
            // is skipped. Averages use integer division, so (252 + 0 + 0 + 0) / 4 gives 63.
            if (!n || x + c < 0 || y + r < 0 || x + c >= dst.nWidth || y + r >= dst.nHeight) continue;
            const int v[3] = {int(s[0] / n), int(s[1] / n), int(s[2] / n)};
            uint32_t out;
            // At 32 bits the top byte becomes 0xFF when lpDTCon is set and is otherwise kept from
            // the target; at 16 bits the packed result gets nMaxA & 1 in the alpha position when
            // lpDTCon is set.
            if (dst.nBpp == 32) out = (lpDTCon ? 0xFF000000u : dst.Get(x + c, y + r) & 0xFF000000u) | uint32_t(v[0]) << 16 | uint32_t(v[1]) << 8 | uint32_t(v[2]);
            else out = uint32_t(v[0]) << p.nShiftR | uint32_t(v[1]) << p.nShiftG | uint32_t(v[2]) << p.nShiftB | (lpDTCon ? uint32_t(p.nMaxA & 1) << p.nShiftA : 0u);
            dst.Set(x + c, y + r, out);
        }
}

TEST_F(EffectsTest, BlurEqualsThePlainRuleOnRandomPictures) {
    // Runs both renderers at 32 and 16 bits; 8 bits is not in this table.
    static const Mode modes[] = {{1, 32, "d3d32"}, {1, 16, "d3d16"}, {0, 32, "dd32"}, {0, 16, "dd16"}};
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(Start(m));
        DDSURFACEDATA src, dst, ref;
        ASSERT_TRUE(DDCreateSurface(&src, 37, 29, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, 40, 30, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&ref, 40, 30, 0, 0));
        uint32_t seed = 12345;
        // A fixed-seed linear congruential generator, so every run draws the same pictures; the
        // value is shifted right by 8 before use.
        auto rnd = [&] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
        cPixels* s = DDPixelsOf(&src);
        // Renderer 1 marks transparency by alpha, renderer 0 by a colour key, magenta in the
        // matching format.
        g_dwTransmit = m.renderer ? 0 : (m.bpp == 32 ? 0xFF00FF : 0xF81F);
        for (int yy = 0; yy < s->nHeight; ++yy)
            for (int xx = 0; xx < s->nWidth; ++xx) {
                // About one pixel in five is transparent; opaque 16-bit values keep the top bit
                // set so the renderer-1 alpha test never sees them as transparent, and 32-bit
                // values carry 0xFF alpha.
                uint32_t v = rnd() % 5 == 0 ? (m.renderer ? 0u : g_dwTransmit)
                                            : (m.bpp == 32 ? 0xFF000000u | (rnd() & 0xFFFFFF) : ((rnd() & 0x7FFF) | 0x8000u));
                // Renderer 0 at 32 bits compares against a key without alpha, so the top byte is
                // cleared.
                if (!m.renderer && m.bpp == 32) v &= 0xFFFFFF;
                s->Set(xx, yy, v);
            }
        // A function pointer cannot come from a capturing lambda, so the mode reaches the
        // transparency test through static variables set just before.
        static bool (*tr)(uint32_t);
        static int s_bpp, s_d3d;
        s_bpp = m.bpp, s_d3d = m.renderer;
        // Renderer 1 at 16 bits sees a pixel as transparent when the bits 0xA000 are all clear, at
        // 32 bits when alpha is 0; renderer 0 compares the whole value with the key.
        tr = [](uint32_t v) { return s_d3d ? (s_bpp == 16 ? (v & 0xA000) == 0 : (v >> 24) == 0) : v == g_dwTransmit; };
        struct Case {
            int x, y, w, h, rx, ry, sx, sy;
        };
        // The cases cover the whole picture, a rectangle starting above the target with a source
        // offset, one running off the target's right and bottom edges, and a horizontal radius
        // larger than the rectangle.
        const Case cases[] = {{0, 0, 37, 29, 3, 2, 0, 0}, {5, -3, 20, 25, 1, 1, 4, 2}, {30, 20, 30, 20, 8, 8, 0, 0}, {-4, 2, 37, 29, 40, 1, 0, 0}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rx * 100 + c.ry);
            DDFill(&dst, 0);
            DDFill(&ref, 0);
            ASSERT_TRUE(DDBlur(&dst, c.x, c.y, c.w, c.h, c.rx, c.ry, &src, c.sx, c.sy, 1, nullptr));
            ReferenceBlur(*s, *DDPixelsOf(&ref), c.x, c.y, c.w, c.h, c.rx, c.ry, c.sx, c.sy, tr);
            // The whole stores must match byte for byte, so pixels left untouched must also still
            // equal the zero fill.
            ASSERT_EQ(DDPixelsOf(&dst)->vStore, DDPixelsOf(&ref)->vStore);
        }
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
        DDReleaseSurface(&ref);
        DDRelease();
    }
}

TEST_F(EffectsTest, BlurDotEdgeAndBadInput) {
    ASSERT_TRUE(Start(0, 32));
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 16, 16, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 16, 16, 0, 0));
    DDFill(&src, 0);
    DDFillRect(&src, 5, 5, 1, 1, 0xFCFCFC);
    DDFill(&dst, 0x010101);
    ASSERT_TRUE(DDBlur(&dst, 0, 0, 16, 16, 1, 1, &src, 0, 0, 0, nullptr));
    cPixels* d = DDPixelsOf(&dst);
    // The dot reaches (5..6, 5..6): each window there holds four samples, one of them the dot, so
    // each channel is 0xFC / 4 = 0x3F. (4, 5) has a window without the dot and becomes 0,
    // replacing the 0x010101 fill.
    for (auto [xx, yy] : {std::pair{5, 5}, {6, 5}, {5, 6}, {6, 6}}) EXPECT_EQ(d->Get(xx, yy), 0x3F3F3Fu);
    EXPECT_EQ(d->Get(4, 5), 0u);
    // The rectangle's edge averages only samples inside it.
    DDFill(&src, 0x808080);
    DDFillRect(&src, 0, 0, 2, 16, 0xFFFFFF);
    // The blur reads from source x 2, so at target (0, 0) the radius-2 window would reach the
    // white columns 0 and 1, but they lie outside the rectangle and are skipped, leaving grey
    // 0x808080.
    ASSERT_TRUE(DDBlur(&dst, 0, 0, 8, 8, 2, 2, &src, 2, 0, 0, nullptr));
    EXPECT_EQ(d->Get(0, 0), 0x808080u);
    // Nothing for zero or negative radii; a source rectangle past the surface is cut.
    DDFill(&dst, 0x010101);
    // Radius 0 or negative returns true and changes nothing.
    EXPECT_TRUE(DDBlur(&dst, 0, 0, 16, 16, 0, 3, &src, 0, 0, 0, nullptr));
    EXPECT_TRUE(DDBlur(&dst, 0, 0, 16, 16, -2, 3, &src, 0, 0, 0, nullptr));
    EXPECT_EQ(d->Get(3, 3), 0x010101u);
    // A source at (12, -4) is cut to the surface: target (0, 4) reads source (12, 0) and turns
    // grey, while (0, 0) maps above the source and (4, 8) maps to column 16, past its edge, so
    // both keep the fill.
    EXPECT_TRUE(DDBlur(&dst, 0, 0, 16, 16, 1, 1, &src, 12, -4, 0, nullptr));
    EXPECT_EQ(d->Get(0, 4), 0x808080u);
    EXPECT_EQ(d->Get(0, 0), 0x010101u);
    EXPECT_EQ(d->Get(4, 8), 0x010101u);
    // A negative block size still returns true.
    EXPECT_TRUE(DDMosaic(&dst, 0, 0, 16, 16, -8, &src, 0, 0, 0, nullptr));
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
}

TEST_F(EffectsTest, MosaicPerMode) {
    for (const Mode& m : kAllModes) {
        SCOPED_TRACE(m.name);
        ASSERT_TRUE(Start(m));
        DDSURFACEDATA src, dst;
        ASSERT_TRUE(DDCreateSurface(&src, 20, 20, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, 20, 20, 0, 0));
        cPixels* s = DDPixelsOf(&src);
        cPixels* d = DDPixelsOf(&dst);
        // Column 0 of each block one value, the rest another: the top-left modes show the first,
        // the averaging modes a mix.
        const uint32_t a = m.bpp == 8 ? 3 : m.bpp == 16 ? 0xFFFF : 0xFFFFFFFF, b = m.bpp == 8 ? 9 : m.bpp == 16 ? 0x8000 : 0xFF000000;
        for (int yy = 0; yy < 20; ++yy)
            for (int xx = 0; xx < 20; ++xx) s->Set(xx, yy, xx % 8 == 0 && yy % 8 == 0 ? a : b);
        DDFill(&dst, 0);
        ASSERT_TRUE(DDMosaic(&dst, 0, 0, 20, 20, 8, &src, 0, 0, 0, nullptr));
        // Renderer 1 and the 8-bit modes take each block's top-left pixel; the others average the
        // block.
        const bool topLeft = m.renderer || m.bpp == 8;
        for (auto [bx, by] : {std::pair{0, 0}, {16, 16}}) {
            const uint32_t first = d->Get(bx, by), last = d->Get(bx + 3, by + 3);
            // 20 columns in blocks of 8 leave a last block 4 wide starting at 16, so (19, 19) must
            // match (16, 16).
            EXPECT_EQ(first, last);  // one colour per block, the last blocks 4 wide
            if (topLeft) {
                EXPECT_EQ(first & (m.bpp == 32 ? 0xFFFFFF : 0xFFFF), a & (m.bpp == 32 ? 0xFFFFFF : 0xFFFF));
            }
        }
        if (!topLeft && m.bpp == 32) {
            // Averaging gives 255 / 64 = 3 in a full 8 x 8 block and 255 / 16 = 15 in the 4 x 4
            // corner block.
            EXPECT_EQ(d->Get(0, 0), 0x030303u);    // one white pixel in 64
            EXPECT_EQ(d->Get(16, 16), 0x0F0F0Fu);  // one in 16
        }
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
        DDRelease();
    }
}

// ---- Blends ----

TEST_F(EffectsTest, BlendHalfAndAlphaOnEveryPath) {
    struct Path {
        int renderer, bpp, memType;
        const char* name;
    };
    // Renderer 1 is run with both memory types passed to DDCreateSurface; renderer 0 only with
    // type 0.
    const Path paths[] = {{1, 32, 0, "d3d32 quad"}, {1, 32, 1, "d3d32 pixels"}, {1, 16, 0, "d3d16 quad"},
                          {1, 16, 1, "d3d16 pixels"}, {0, 32, 0, "dd32"},        {0, 16, 0, "dd16"}};
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        ASSERT_TRUE(Start(p.renderer, p.bpp));
        for (auto& e : g_palDisplay) e = PALETTEENTRY{};
        // Renderer 0 gets a magenta key so the black background is not transparent.
        if (!p.renderer) g_dwTransmit = p.bpp == 16 ? 0xF81F : 0xFF00FF;  // black is not the key
        DDSURFACEDATA white;
        ASSERT_TRUE(DDCreateSurface(&white, 16, 16, 0, 0, p.memType));
        DDFill(&white, p.renderer ? 0xFFFFFFFF : (p.bpp == 16 ? 0xFFFF : 0xFFFFFF));
        // Reads the low byte of the presented frame at row 5, column x.
        auto grey = [&](int x) { return int(Frame()[size_t(5 * 640 + x)] & 255); };
        DDFill(&g_sdBackBuffer, p.renderer ? 0xFF000000 : 0);
        // White half-blended over black lands near 127, within 8 to allow for 16-bit rounding;
        // column 20 lies outside the 16-wide rectangle and stays black.
        ASSERT_TRUE(DDBltBlendHalf(&g_sdBackBuffer, 0, 0, 16, 16, &white, 0, 0, 0, g_byBlendTable));
        EXPECT_NEAR(grey(5), 127, 8);
        EXPECT_EQ(grey(20), 0);
        DDFill(&g_sdBackBuffer, p.renderer ? 0xFF000000 : 0);
        // These three alpha calls do not refill the buffer, so each blends over the previous
        // result: 0 leaves black, 1 gives about half, and 6 is checked only under renderer 1 and
        // at 32 bits under renderer 0.
        ASSERT_TRUE(DDBltAlpha(&g_sdBackBuffer, 0, 0, 16, 16, &white, 0, 0, 0, g_palDisplay, g_byBlendTable, 1, 0, nullptr));
        EXPECT_EQ(grey(5), 0);
        ASSERT_TRUE(DDBltAlpha(&g_sdBackBuffer, 0, 0, 16, 16, &white, 0, 0, 0, g_palDisplay, g_byBlendTable, 1, 1, nullptr));
        EXPECT_NEAR(grey(5), 127, 8);
        ASSERT_TRUE(DDBltAlpha(&g_sdBackBuffer, 0, 0, 16, 16, &white, 0, 0, 0, g_palDisplay, g_byBlendTable, 1, 6, nullptr));
        if (p.renderer || p.bpp == 32) {
            EXPECT_EQ(grey(5), p.renderer ? 0 : 3);
        }
        // A rectangle past the source edge draws the part inside both.
        DDFill(&g_sdBackBuffer, p.renderer ? 0xFF000000 : 0);
        // A 40 x 40 rectangle from source (8, 8) on a 16 x 16 picture draws only the 8 x 8 part
        // both share, so column 5 is blended and column 9 stays black.
        ASSERT_TRUE(DDBltAlpha(&g_sdBackBuffer, 0, 0, 40, 40, &white, 8, 8, 0, g_palDisplay, g_byBlendTable, 1, 1, nullptr));
        EXPECT_NEAR(grey(5), 127, 8);
        EXPECT_EQ(grey(9), 0);
        DDReleaseSurface(&white);
        DDRelease();
    }
}

TEST_F(EffectsTest, BlendAtEightBitsThroughTheTable) {
    ASSERT_TRUE(Start(0, 8));
    std::vector<BYTE> table(65536, 0);
    // The table is indexed below * 256 + source, so 9 + 256 * 5 mixes source 9 over 5. Entries 9 *
    // 256 + 31 = 40 and 40 * 256 + 31 = 41 are planted for the chained lookups of the alpha path;
    // every other entry is 0.
    table[9 + 256 * 5] = 77;
    table[9 * 256 + 31] = 40;
    table[40 * 256 + 31] = 41;
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 4, 1, 0, 0));
    cPixels* s = DDPixelsOf(&src);
    cPixels* d = DDPixelsOf(&g_sdBackBuffer);
    // The row holds source 9, 9, 0, 9 over target 5, 0, 5, 5, one case per pixel.
    s->Set(0, 0, 9), s->Set(1, 0, 9), s->Set(2, 0, 0), s->Set(3, 0, 9);
    d->Set(0, 0, 5), d->Set(1, 0, 0), d->Set(2, 0, 5), d->Set(3, 0, 5);
    ASSERT_TRUE(DDBltBlendHalf(&g_sdBackBuffer, 0, 0, 4, 1, &src, 0, 0, 1, table.data()));
    EXPECT_EQ(d->Get(0, 0), 77u);  // the table's mix
    EXPECT_EQ(d->Get(1, 0), 9u);   // index 0 below takes the source
    EXPECT_EQ(d->Get(2, 0), 5u);   // source index 0 under the key
    ASSERT_TRUE(DDBltAlpha(&g_sdBackBuffer, 0, 0, 4, 1, &src, 0, 0, 1, g_palDisplay, table.data(), 31, 2, nullptr));
    // Pixel 3 ends at 41 only through both planted entries: 9 with 31 gives 40, and 40 with 31
    // gives 41.
    EXPECT_EQ(d->Get(3, 0), 41u);  // two lookups
    DDReleaseSurface(&src);
}

TEST_F(EffectsTest, BlendTableLoad) {
    ASSERT_TRUE(Start(0, 8));
    std::vector<BYTE> table(65536, 7);
    // A missing file returns false.
    EXPECT_FALSE(DDLoadBlendTable(table.data(), "missing.dat"));
    WriteFile("short.dat", std::vector<uint8_t>(100, 3));
    // A file shorter than the table still loads: its 100 bytes replace the start and the rest
    // keeps its old value 7.
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "short.dat"));
    EXPECT_EQ(table[99], 3);
    EXPECT_EQ(table[100], 7);
}

// The table made for a palette, entries worked out by hand. Entry 0 is the key, magenta; the
// other entries not named are dark blue (0, 0, 40).
TEST(BlendTableMake, NearestToTheHalfMixNeverTheKey) {
    PALETTEENTRY pal[256];
    std::fill(std::begin(pal), std::end(pal), PALETTEENTRY{0, 0, 40, 0});
    pal[0] = {255, 0, 255, 0};
    pal[1] = {0, 0, 0, 0}, pal[2] = {255, 255, 255, 0}, pal[3] = {128, 128, 128, 0};
    pal[4] = {255, 0, 255, 0}, pal[5] = {250, 0, 0, 0}, pal[6] = {120, 0, 0, 0}, pal[7] = {120, 0, 0, 0};
    std::vector<BYTE> table(65536, 99);
    // The table is filled with 99 first, so any 0 found afterwards must have been written by the
    // call.
    DDMakeBlendTable(table.data(), pal, 0);
    auto at = [&](int i, int j) { return int(table[size_t(i) * 256 + size_t(j)]); };
    // Black and white mix to (127, 127, 127); grey (128, 128, 128) is nearest, one step off in
    // each channel.
    EXPECT_EQ(at(1, 2), 3);  // (127, 127, 127): grey, 3 away
    EXPECT_EQ(at(2, 1), 3);
    EXPECT_EQ(at(2, 2), 2);
    // Entry 0 is the key and is never chosen: magenta over magenta gives entry 4, which has the
    // same colour, and so does key over key.
    EXPECT_EQ(at(4, 4), 4);  // magenta itself, not the key of the same colour
    EXPECT_EQ(at(0, 0), 4);
    // Red mixes to (250 + 0) / 2 = 125; entries 6 and 7 are both (120, 0, 0), and the lower index
    // wins the tie. Likewise (0, 0, 20) is 20 from both black and dark blue, and black at index 1
    // wins over index 8.
    EXPECT_EQ(at(5, 1), 6);  // (125, 0, 0): 6 and 7 are as near, the first wins
    EXPECT_EQ(at(1, 8), 1);  // (0, 0, 20): black and dark blue, as near
    EXPECT_EQ(std::count(table.begin(), table.end(), BYTE(0)), 0);
}

// ---- Lens, circle, rotation ----

// A picture whose pixels name their place: x in the low byte, y in the next.
void FillCoded(DDSURFACEDATA* sd, uint32_t alpha = 0) {
    // Each pixel becomes alpha | y << 8 | x, which stays unique while both coordinates are below
    // 256.
    cPixels* p = DDPixelsOf(sd);
    for (int y = 0; y < p->nHeight; ++y)
        for (int x = 0; x < p->nWidth; ++x) p->Set(x, y, alpha | uint32_t(y) << 8 | uint32_t(x));
}
// The value FillCoded stores at (x, y) without alpha, for comparisons.
uint32_t Code(int x, int y) { return uint32_t(y) << 8 | uint32_t(x); }

TEST_F(EffectsTest, LensMapping) {
    ASSERT_TRUE(Start(0, 32));
    g_dwTransmit = 0xFF00FF;
    DDSURFACEDATA src, dst;
    ASSERT_TRUE(DDCreateSurface(&src, 32, 32, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 32, 32, 0, 0));
    FillCoded(&src);
    DDFill(&dst, 0xFFFFFF);
    cPixels* d = DDPixelsOf(&dst);
    // Radius 0 and -1 are refused and leave the target white.
    EXPECT_FALSE(DDBltRadial(&dst, 16, 16, 0, 3, &src, 16, 16, 0, 0, nullptr));
    EXPECT_FALSE(DDBltRadial(&dst, 16, 16, -1, 3, &src, 16, 16, 0, 0, nullptr));
    EXPECT_EQ(d->Get(16, 16), 0xFFFFFFu);
    // Radius 4 centred on (16, 16): the rim pixel (20, 16) keeps its own source, inner pixels are
    // pulled toward the centre, (18, 16) showing (17, 16) and (16, 13) showing (16, 15), and (20,
    // 20), about 5.7 from the centre, lies outside the disc.
    ASSERT_TRUE(DDBltRadial(&dst, 16, 16, 4, 3, &src, 16, 16, 0, 0, nullptr));
    EXPECT_EQ(d->Get(20, 16), Code(20, 16));
    EXPECT_EQ(d->Get(18, 16), Code(17, 16));
    EXPECT_EQ(d->Get(14, 16), Code(16, 16));
    EXPECT_EQ(d->Get(16, 16), Code(16, 16));
    EXPECT_EQ(d->Get(16, 13), Code(16, 15));
    EXPECT_EQ(d->Get(20, 20), 0xFFFFFFu);  // outside the disc
    // Huge radii compute without overflow.
    EXPECT_TRUE(DDBltRadial(&dst, 16, 16, 50000, 40000, &src, 16, 16, 0, 0, nullptr));
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
    DDRelease();
    // Direct3D at 32 bits: the clear flag makes the square round the disc transparent.
    ASSERT_TRUE(Start(1, 32));
    ASSERT_TRUE(DDCreateSurface(&src, 32, 32, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 32, 32, 0, 0));
    // Opaque alpha so renderer 1 draws the coded pixels.
    FillCoded(&src, 0xFF000000);
    d = DDPixelsOf(&dst);
    // With clear set, pixels of the bounding square 12..20 that lie outside the disc become 0;
    // without it they keep the fill. (21, 21), outside the square, is untouched either way.
    for (int clear : {0, 1}) {
        DDFill(&dst, 0xFF777777);
        ASSERT_TRUE(DDBltRadial(&dst, 16, 16, 4, 3, &src, 16, 16, 0, clear, nullptr));
        EXPECT_EQ(d->Get(18, 16), 0xFF000000u | Code(17, 16));
        EXPECT_EQ(d->Get(20, 20), clear ? 0u : 0xFF777777u);
        EXPECT_EQ(d->Get(21, 21), 0xFF777777u);
    }
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
}

TEST_F(EffectsTest, CircleRowWidths) {
    ASSERT_TRUE(Start(0, 32));
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 64, 64, 0, 0));
    DDFill(&src, 0xFFFFFF);
    // Draws a radius-10 circle at (100, 100) and counts lit pixels per row for y 90..109 across x
    // 80..119, so index 10 is the centre row.
    auto widths = [&](int halfW, int s) {
        DDFill(&g_sdBackBuffer, 0);
        DDBltCircle(&g_sdBackBuffer, 100, 100, halfW, 240, 10, s, &src, 32, 32, 0);
        std::vector<int> out;
        for (int y = 90; y < 110; ++y) {
            int n = 0;
            for (int x = 80; x < 120; ++x) n += BackPixel(x, y) != 0;
            out.push_back(n);
        }
        return out;
    };
    const std::vector<int> rows = widths(320, 1);
    EXPECT_EQ(rows[10], 18);  // row 0
    EXPECT_EQ(rows[9], 18);   // row -1
    EXPECT_EQ(rows[19], 8);   // row 9
    EXPECT_EQ(rows[1], 8);    // row -9
    EXPECT_EQ(rows[0], 0);    // row -10: no chord
    // Half width 5 limits each row to 10 source columns.
    EXPECT_EQ(widths(5, 1)[10], 10);  // cut to the source columns within the half width
    // With strip height 4, rows 0 and 1 fall in the same strip and share one width.
    const std::vector<int> strips = widths(320, 4);
    EXPECT_EQ(strips[10], strips[11]);
    EXPECT_GT(strips[10], 0);
    DDReleaseSurface(&src);
}

TEST_F(EffectsTest, RotationInSoftware) {
    ASSERT_TRUE(Start(0, 32));
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 8, 6, 0, 0));
    FillCoded(&src);
    cPixels* d = DDPixelsOf(&g_sdBackBuffer);
    // At 0 and 360 degrees the picture is copied unturned with its pivot (4, 3) on (20, 20), so
    // its top-left is (16, 17) and (24, 20), just right of it, keeps the fill.
    for (int angle : {0, 360}) {
        DDFill(&g_sdBackBuffer, 0xABCDEF);
        ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 20, 20, 8, 6, 4, 3, angle, &src, 0, 0, 0));
        for (int v = 0; v < 6; ++v)
            for (int u = 0; u < 8; ++u) ASSERT_EQ(d->Get(16 + u, 17 + v), Code(u, v)) << angle;
        EXPECT_EQ(d->Get(24, 20), 0xABCDEFu);
    }
    DDFill(&g_sdBackBuffer, 0xABCDEF);
    // At 90 degrees target (20 + dx, 20 + dy) shows source (4 + dy, 3 - dx), so dx 1, dy 0 shows
    // (4, 2).
    ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 20, 20, 8, 6, 4, 3, 90, &src, 0, 0, 0));
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 2}, {-2, -3}, {2, 1}}) EXPECT_EQ(d->Get(20 + dx, 20 + dy), Code(4 + dy, 3 - dx));
    // The key keeps transparent pixels out.
    g_dwTransmit = Code(4, 3);
    DDFill(&g_sdBackBuffer, 0xABCDEF);
    ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 20, 20, 8, 6, 4, 3, 0, &src, 0, 0, 1));
    EXPECT_EQ(d->Get(20, 20), 0xABCDEFu);
    EXPECT_EQ(d->Get(21, 20), Code(5, 3));
    // 45 degrees: the box corners stay, the turned square reaches about 1.41 times out.
    DDSURFACEDATA sq;
    ASSERT_TRUE(DDCreateSurface(&sq, 20, 20, 0, 0));
    DDFill(&sq, 0x123456);
    DDFill(&g_sdBackBuffer, 0xABCDEF);
    // A 20 x 20 square turned 45 degrees about its centre reaches 10 x 1.41, about 14.1, along the
    // axes, so (113, 100) and (100, 87) are covered and (115, 100) is not; (89, 89), a corner of
    // the unturned square, now lies outside.
    ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 100, 100, 20, 20, 10, 10, 45, &sq, 0, 0, 0));
    EXPECT_EQ(d->Get(100, 100), 0x123456u);
    EXPECT_EQ(d->Get(113, 100), 0x123456u);
    EXPECT_EQ(d->Get(100, 87), 0x123456u);
    EXPECT_EQ(d->Get(89, 89), 0xABCDEFu);
    EXPECT_EQ(d->Get(115, 100), 0xABCDEFu);
    DDReleaseSurface(&sq);
    DDReleaseSurface(&src);
}

TEST_F(EffectsTest, RotationQuadOnDirect3D) {
    ASSERT_TRUE(Start(1, 32));
    DDSURFACEDATA src;
    ASSERT_TRUE(DDCreateSurface(&src, 8, 8, 0, 0));
    FillCoded(&src, 0xFF000000);
    cPixels* d = DDPixelsOf(&g_sdBackBuffer);
    // Counts pixels in the top-left 40 x 40 that differ from the fill colour.
    auto count = [&] {
        int n = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) n += (d->Get(x, y) & 0xFFFFFF) != 0xABCDEF;
        return n;
    };
    for (int angle : {0, 90, 180, 270, 360}) {
        DDFill(&g_sdBackBuffer, 0xFFABCDEF);
        ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 20, 20, 8, 8, 4, 4, angle, &src, 0, 0, 0));
        // Each multiple of 90 degrees must cover exactly 64 pixels, with no seam and no doubled
        // edge.
        EXPECT_EQ(count(), 64) << angle;  // the fill rule covers each pixel once
    }
    DDFill(&g_sdBackBuffer, 0xFFABCDEF);
    ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 20, 20, 8, 8, 4, 4, 0, &src, 0, 0, 0));
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) ASSERT_EQ(d->Get(16 + u, 16 + v) & 0xFFFFFF, Code(u, v));
    DDFill(&g_sdBackBuffer, 0xFFABCDEF);
    ASSERT_TRUE(DDBltRotate(&g_sdBackBuffer, 20, 20, 8, 8, 4, 4, 90, &src, 0, 0, 0));
    // At 90 degrees the top-left target pixel shows source (0, 7).
    EXPECT_EQ(d->Get(16, 16) & 0xFFFFFF, Code(0, 7));  // the bottom-left corner turned to the top-left
    DDReleaseSurface(&src);
}

}  // namespace

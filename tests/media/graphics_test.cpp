// The graphics wrapper in both renderers and every depth: clipping, mirrors, the emulated quad
// against the CPU path, keyed blits, batch order, palettes and keys, missing and hostile files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "gfx_fixture.h"
#include "media/graphics/pixel.h"
#include "platform/fs.h"
#include "support/bmpfile.h"

using namespace gfxtest;

namespace {

// Frames are read as 640 pixels wide. The top byte is masked off, so comparisons cover only red,
// green and blue.
uint32_t At(const std::vector<uint32_t>& f, int x, int y) { return f[size_t(y) * 640 + size_t(x)] & 0xFFFFFF; }

// A 64 x 32 sheet of two 32-pixel cells: an asymmetric pattern and key pixels.
std::vector<uint32_t> SheetPixels() {
    // Columns 0-4 of each 32-pixel cell hold the key 0xFF00FF. Elsewhere red is 4x, green is 8y
    // and blue is 0x40, so no column matches its mirror and a flip shows up; for example (31, 2)
    // is 0x7C1040.
    std::vector<uint32_t> px(64 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            px[size_t(y * 64 + x)] = (x % 32) < 5 ? 0xFF00FF : uint32_t((x * 4) & 255) << 16 | uint32_t((y * 8) & 255) << 8 | 0x40;
    return px;
}

std::vector<uint32_t> Solid(int w, int h, uint32_t c) { return std::vector<uint32_t>(size_t(w * h), c); }

}  // namespace

// ---- Clipping ----

struct ClipCase {
    const char* name;
    int in[8];      // dx, dy, dw, dh, sx, sy, sw, sh
    int d3d[9];     // result, then the eight values after clipping
    // Same layout as d3d, for DirectDraw; when the result is 0 the eight values are not checked.
    int dd[9];
};

class ClipTest : public GfxFixture {};

TEST_F(ClipTest, TableInBothRenderers) {
    // Destination 40 x 40, source 64 x 32.
    const ClipCase cases[] = {
        {"zero width", {0, 0, 0, 10, 0, 0, 0, 10}, {0}, {0}},
        {"negative height", {0, 0, 10, -3, 0, 0, 10, -3}, {0}, {0}},
        {"left of the destination", {-10, 0, 20, 10, 0, 0, 20, 10}, {1, 0, 0, 10, 10, 10, 0, 10, 10}, {1, 0, 0, 10, 10, 10, 0, 10, 10}},
        {"wider than the destination", {-8, 0, 64, 10, 0, 0, 64, 10}, {1, 0, 0, 40, 10, 8, 0, 40, 10}, {1, 0, 0, 40, 10, 8, 0, 40, 10}},
        {"past the source edge", {0, 0, 20, 10, 50, 0, 20, 10}, {1, 0, 0, 14, 10, 50, 0, 14, 10}, {1, 0, 0, 14, 10, 50, 0, 14, 10}},
        {"stretched past the source edge", {0, 0, 40, 20, 50, 0, 20, 10}, {1, 0, 0, 28, 20, 50, 0, 14, 10}, {1, 0, 0, 28, 20, 50, 0, 14, 10}},
        {"stretched left of the destination", {-10, 0, 40, 20, 0, 0, 20, 10}, {1, -10, 0, 40, 20, 0, 0, 20, 10}, {1, 0, 0, 30, 20, 5, 0, 15, 10}},
        {"mirrored cell", {0, 0, 32, 32, 32, 0, -32, 32}, {1, 0, 0, 32, 32, 32, 0, -32, 32}, {1, 0, 0, 32, 32, 32, 0, -32, 32}},
    };
    // 1 is Direct3D and 0 is DirectDraw, which picks the d3d or dd row. Only the stretched-left
    // row differs: Direct3D keeps the negative dx, while DirectDraw trims 10 destination pixels, 5
    // source pixels at a 2x stretch, giving dx 0, dw 30, sx 5 and sw 15.
    for (int renderer : {1, 0}) {
        ASSERT_TRUE(Start(renderer, 32));
        DDSURFACEDATA dst, src;
        ASSERT_TRUE(DDCreateSurface(&dst, 40, 40, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&src, 64, 32, 0, 0));
        for (const ClipCase& c : cases) {
            int v[8];
            // DDClipBlt rewrites its arguments through the pointers, so each case works on a copy
            // of its inputs.
            std::memcpy(v, c.in, sizeof v);
            int r = DDClipBlt(&dst, &v[0], &v[1], &v[2], &v[3], &src, &v[4], &v[5], &v[6], &v[7]);
            const int* e = renderer ? c.d3d : c.dd;
            SCOPED_TRACE(std::string(c.name) + (renderer ? " d3d" : " dd"));
            // Example: in the past-the-source-edge case, sx 50 plus sw 20 overruns the 64-wide
            // source, so sw becomes 14; stretched 2x, dw becomes 28 as well.
            EXPECT_EQ(r, e[0]);
            if (e[0]) {
                EXPECT_EQ(std::vector<int>(v, v + 8), std::vector<int>(e + 1, e + 9));
            }
        }
        DDReleaseSurface(&dst);
        DDReleaseSurface(&src);
        DDRelease();
    }
}

// ---- Mirrors, the quad and the CPU path ----

class BlitTest : public GfxFixture {
protected:
    // Starts the given renderer, loads table surfaces 4 and 5, and fills the back buffer with
    // entry 7. Under Direct3D it first checks that a 64-wide blit of surface 5 equals one of
    // surface 4. It then draws both 32-pixel cells of surface 5, at x 10 and x 50, and returns the
    // frame taken before release.
    std::vector<uint32_t> DrawMirroredCells(int renderer) {
        EXPECT_TRUE(Start(renderer, 32));
        LoadPaletteAndKey();
        const int list[] = {4, 5};
        EXPECT_TRUE(DDLoadSurfaces(g_sdSurface, list, 2));
        DDFillPal(&g_sdBackBuffer, 7);
        if (renderer) {
            // A variant drawn with a source wider than its cell is not flipped.
            DDBltFast(&g_sdBackBuffer, 200, 100, 64, 32, &g_sdSurface[5], 0, 0, 1);
            DDBltFast(&g_sdBackBuffer, 300, 100, 64, 32, &g_sdSurface[4], 0, 0, 1);
            std::vector<uint32_t> f = Frame();
            for (int y = 100; y < 132; ++y)
                for (int x = 0; x < 64; ++x) EXPECT_EQ(At(f, 200 + x, y), At(f, 300 + x, y));
            DDFillPal(&g_sdBackBuffer, 7);
        }
        DDBltFast(&g_sdBackBuffer, 10, 10, 32, 32, &g_sdSurface[5], 0, 0, 1);
        DDBltFast(&g_sdBackBuffer, 50, 10, 32, 32, &g_sdSurface[5], 32, 0, 1);
        std::vector<uint32_t> f = Frame();
        DDRelease();
        return f;
    }
};

TEST_F(BlitTest, MirroredSheetIsTheSameUnderDirectDrawAndAsDirect3DVariant) {
    platform::MakeDirectory("bmp");
    // The sheet file is written before either renderer starts, so both draw from the same pixels.
    WriteFile("bmp/Character1.bmp", Bmp24(64, 32, SheetPixels()));
    std::vector<uint32_t> d3d = DrawMirroredCells(1);
    std::vector<uint32_t> dd = DrawMirroredCells(0);
    ASSERT_EQ(d3d.size(), dd.size());
    // Cell 0 flipped: its key columns 0-4 land on the right, at x 10+27..10+31.
    EXPECT_EQ(At(d3d, 10 + 31, 12), 0x808080u);
    // Row 12 is sheet row 2, and x 10 holds the sheet's column 31 from the far end of cell 0.
    EXPECT_EQ(At(d3d, 10, 12), SheetPixels()[size_t(2 * 64 + 31)]);
    EXPECT_TRUE(d3d == dd) << "mirrored cells differ between the renderers";
}

// Two copies of one picture: a video render target drawn by the quad and a system-memory copy
// drawn by the CPU path. Both are stretched from 16 x 16 to 48 x 32, 3x across and 2x down.
TEST_F(BlitTest, StretchedQuadMatchesTheCpuPath) {
    ASSERT_TRUE(Start(1, 32));
    LoadPaletteAndKey();
    std::vector<uint32_t> px(16 * 16);
    // The pixels vary with i, and every seventh one lacks the 0x800000 bit.
    for (int i = 0; i < 256; ++i) px[size_t(i)] = uint32_t(i) * 0x010305 | (i % 7 == 0 ? 0 : 0x800000);
    px[3] = 0xFF00FF;
    WriteFile("s.bmp", Bmp24(16, 16, px));
    DDSURFACEDATA video, sys;
    ASSERT_EQ(DDCreateSurfaceFromFile(&video, "s.bmp", 1, 32, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0, 0, 0, 0), 0);
    ASSERT_EQ(DDCreateSurfaceFromFile(&sys, "s.bmp", 1, 32, 0, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0), 0);
    DDFillPal(&g_sdBackBuffer, 7);
    DDBlt(&g_sdBackBuffer, 0, 0, 48, 32, &video, 0, 0, 16, 16, 1);     // the quad
    DDBlt(&g_sdBackBuffer, 100, 0, 48, 32, &sys, 0, 0, 16, 16, 1);     // the CPU path
    std::vector<uint32_t> f = Frame();
    // Each texel covers 3 columns and 2 rows, so texel (3, 0) lands on x 9-11 of rows 0 and 1.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) ASSERT_EQ(At(f, x, y), At(f, 100 + x, y)) << x << "," << y;
    EXPECT_EQ(At(f, 9, 0), 0x808080u);  // the key texel (3, 0) is transparent in both
    DDReleaseSurface(&video);
    DDReleaseSurface(&sys);
}

TEST_F(BlitTest, UnscaledQuadEqualsTheSampledQuad) {
    // Rows of clear and opaque texels only, rows with partial alpha, and clipped edges; the
    // select-alpha state gives the same texels through the general sampler.
    for (int bpp : {32, 16}) {
        SCOPED_TRACE(bpp);
        ASSERT_TRUE(Start(1, bpp));
        DDSURFACEDATA tex, target;
        ASSERT_TRUE(DDCreateSurface(&tex, 40, 12, 1, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&target, 120, 40, 0, 0, 0));
        cPixels* t = DDPixelsOf(&tex);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 40; ++x) {
                // Rows 0-5 get alpha of 0 or 255 only, rows 6-11 any alpha from x and y, and the
                // colour comes from x and y too.
                const uint32_t a = y < 6 ? ((x * 7 + y) % 3 ? 255u : 0u) : uint32_t(x * 37 + y * 11) & 255;
                t->Set(x, y, FromARGB(t->pf, t->nBpp, a << 24 | uint32_t(x * 6) << 16 | uint32_t(y * 20) << 8 | 0x35));
            }
        cPixels* d = DDPixelsOf(&target);
        const int select[2] = {int(0xFFFFFFFFu), D3DTOP_SELECTARG1};
        // (2, 2) fits inside the target, (-5, 25) is clipped on the left, and (100, 30) passes the
        // right edge at 140 and the bottom at 42.
        struct { int dx, dy; } at[] = {{2, 2}, {-5, 25}, {100, 30}};
        std::vector<uint32_t> drawn[2];
        // Pass 0 gives no state and pass 1 gives the select state. The target is refilled with the
        // same gradient first, so the two stores can differ only by the blits.
        for (int general : {0, 1}) {
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 120; ++x) d->Set(x, y, FromARGB(d->pf, d->nBpp, 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 6) << 8 | 0x80));
            for (auto p : at) DDBltFastState(&target, p.dx, p.dy, 40, 12, &tex, 0, 0, 1, general ? select : nullptr);
            drawn[general] = d->vStore;
        }
        EXPECT_TRUE(drawn[0] == drawn[1]);
        DDReleaseSurface(&tex);
        DDReleaseSurface(&target);
        DDRelease();
    }
}

TEST_F(BlitTest, UnkeyedBlitOfKeyedTextureShowsTheTransparentColour) {
    ASSERT_TRUE(Start(1, 32));
    LoadPaletteAndKey();
    std::vector<uint32_t> px = Solid(8, 8, 0x123456);
    px[0] = 0xFF00FF;
    WriteFile("k.bmp", Bmp24(8, 8, px));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "k.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    DDFillPal(&g_sdBackBuffer, 7);
    // A last argument of 0 draws without the key, so the corner shows magenta. With 1, the same
    // texel lets the grey through, and its neighbour stays 0x123456.
    DDBltFast(&g_sdBackBuffer, 0, 0, 8, 8, &sd, 0, 0, 0);
    DDBltFast(&g_sdBackBuffer, 20, 0, 8, 8, &sd, 0, 0, 1);
    std::vector<uint32_t> f = Frame();
    EXPECT_EQ(At(f, 0, 0), 0xFF00FFu);
    EXPECT_EQ(At(f, 20, 0), 0x808080u);
    EXPECT_EQ(At(f, 21, 0), 0x123456u);
    DDReleaseSurface(&sd);
}

TEST_F(BlitTest, DrawStateOperations) {
    ASSERT_TRUE(Start(1, 32));
    LoadPaletteAndKey();
    WriteFile("c.bmp", Bmp24(2, 2, Solid(2, 2, 0x804020)));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "c.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    // The op values are D3DTOP values (3 SELECTARG2, 4 MODULATE, 7 ADD, 10 SUBTRACT) applied to
    // the texel 0x804020 and the vertex colour. Modulating by 0x80 halves each byte, and adding or
    // subtracting 0x10 moves each byte by 0x10.
    struct { int colour, op; uint32_t want; } cases[] = {
        {int(0xFF808080u), 4, 0x402010},   // modulate halves
        {int(0xFF101010u), 7, 0x905030},   // add
        {int(0xFF101010u), 10, 0x703010},  // subtract
        {int(0xFF00FF00u), 3, 0x00FF00},   // the vertex colour alone
    };
    int x = 0;
    for (auto& c : cases) {
        int state[2] = {c.colour, c.op};
        DDBltFastState(&g_sdBackBuffer, x, 0, 2, 2, &sd, 0, 0, 1, state);
        EXPECT_EQ(At(Frame(), x, 0), c.want) << "op " << c.op;
        // Each 2 x 2 result sits 4 pixels right of the last, and the frame is read after every
        // draw.
        x += 4;
    }
    EXPECT_EQ(lpDTCon->dwColorOp, DWORD(D3DTOP_MODULATE));  // reset after each
    DDReleaseSurface(&sd);
}

// ---- Batches ----

class BatchTest : public GfxFixture {
protected:
    DDSURFACEDATA a, b;
    void SetUp() override {
        GfxFixture::SetUp();
        // A failed ASSERT here stops the test before its body runs.
        ASSERT_TRUE(Start(1, 32));
        LoadPaletteAndKey();
        WriteFile("a.bmp", Bmp24(4, 4, Solid(4, 4, 0xAA0000)));
        WriteFile("b.bmp", Bmp24(4, 4, Solid(4, 4, 0x00BB00)));
        ASSERT_EQ(DDCreateSurfaceFromFile(&a, "a.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
        ASSERT_EQ(DDCreateSurfaceFromFile(&b, "b.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
        DDFillPal(&g_sdBackBuffer, 7);
    }
    void TearDown() override {
        DDReleaseSurface(&a);
        DDReleaseSurface(&b);
        GfxFixture::TearDown();
    }
    // Reads (1, 1), which lies inside every 4 x 4 blit at the origin, so it shows whichever blit
    // ends on top.
    uint32_t Top() { return At(Frame(), 1, 1); }
};

TEST_F(BatchTest, GroupingDrawsLaterBlitsOfAQueuedSheetAtItsDepth) {
    // A(sheet a, left half) B(sheet b, whole) C(sheet a, right half): drawn A C B, B on top.
    DDBeginBatch(1);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    EXPECT_EQ(Top(), 0x808080u);  // nothing drawn before the end
    DDEndBatch();
    EXPECT_EQ(Top(), 0x00BB00u);
    // Arrival order: the last blit is on top.
    DDBeginBatch(0);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(Top(), 0xAA0000u);
    // The two batches opened here were both ended, so none is open.
    EXPECT_EQ(DDBatchDepth(), 0);
}

TEST_F(BatchTest, GroupsDrawAfterUngroupedAndPausedBlitsLieBeneath) {
    DDBeginBatch(1);
    // Grouping sheet a draws its blits after the ungrouped b, so red ends on top although b came
    // later.
    DDBatchGroupSurface(&a);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(Top(), 0xAA0000u);

    DDBeginBatch(0);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    // While the batch is paused, blits draw at once; the queued red blit still lands over them
    // when the batch ends.
    DDPauseBatch();
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);  // drawn at once
    EXPECT_EQ(Top(), 0x00BB00u);
    DDResumeBatch();
    DDEndBatch();
    EXPECT_EQ(Top(), 0xAA0000u);

    // Nesting: the inner batch draws at its own end.
    DDBeginBatch(0);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &b, 0, 0, 1);
    DDBeginBatch(0);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(Top(), 0xAA0000u);
    DDEndBatch();
    EXPECT_EQ(Top(), 0x00BB00u);
    EXPECT_EQ(DDEndBatch(), 0);  // none open
}

TEST_F(BatchTest, GroupingOrderEqualsThePlainSearchOnRandomBlits) {
    // Three sheets of two cells; sheet 1 grouped, sheet 2 grouped at each cell. The order a
    // batch draws in must be the one of the plain rule: a blit takes the key of the first
    // queued blit of its sheet that is unplaced or at its cell, else a new key plus its groups.
    DDSURFACEDATA sheet[3], batched, plain;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(DDCreateSurface(&sheet[i], 8, 4, 1, 0, 0));
        // Each sheet's left cell is red at 0x40 times (i + 1), and its right cell is green at that
        // level plus blue 0x33, so every sheet and cell can be told apart.
        DDFillRect(&sheet[i], 0, 0, 4, 4, 0xFF000000u | uint32_t(0x40 * (i + 1)) << 16);
        DDFillRect(&sheet[i], 4, 0, 4, 4, 0xFF000000u | uint32_t(0x40 * (i + 1)) << 8 | 0x33);
    }
    ASSERT_TRUE(DDCreateSurface(&batched, 16, 16, 0, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&plain, 16, 16, 0, 0, 0));
    struct Group { int src, byPos, sx, base; };
    // The bases lie far above any arrival key (at most 39 in a round), so grouped blits sort after
    // the ungrouped ones: sheet 1 first, then sheet 2's cell 0, then its cell 1.
    const Group groups[] = {{1, 0, 0, 100000}, {2, 1, 0, 200000}, {2, 1, 4, 300000}};
    struct Req { int src, sx, dx, dy, key, byPos; };
    // A fixed seed, so every run draws the same 20 rounds.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<Req> reqs;
        int next = 0;
        for (int n = 0; n < 40; ++n) {
            // dx and dy in 0-12 keep each 4 x 4 blit inside the 16 x 16 targets.
            Req r{int(rng() % 3), int(rng() % 2) * 4, int(rng() % 13), int(rng() % 13), 0, 0};
            bool found = false;
            // A sheet-wide key matches any earlier blit of its sheet, while a key with byPos set
            // matches only the same cell.
            for (const Req& q : reqs)
                if (q.src == r.src && (!q.byPos || q.sx == r.sx)) {
                    r.key = q.key, found = true;
                    break;
                }
            if (!found) {
                r.key = next++;
                for (const Group& g : groups)
                    if (g.src == r.src && (!g.byPos || g.sx == r.sx)) r.key += g.base, r.byPos = g.byPos;
            }
            reqs.push_back(r);
        }
        DDFillRect(&batched, 0, 0, 16, 16, 0xFF000000);
        DDBeginBatch(1);
        for (const Group& g : groups) g.byPos ? DDBatchGroupSurfaceAt(&sheet[g.src], g.sx, 0) : DDBatchGroupSurface(&sheet[g.src]);
        for (const Req& r : reqs) DDBltFast(&batched, r.dx, r.dy, 4, 4, &sheet[r.src], r.sx, 0, 1);
        DDEndBatch();
        // The stable sort keeps arrival order inside each key, matching the order in which a batch
        // draws its blits.
        std::stable_sort(reqs.begin(), reqs.end(), [](const Req& x, const Req& y) { return x.key < y.key; });
        DDFillRect(&plain, 0, 0, 16, 16, 0xFF000000);
        for (const Req& r : reqs) DDBltFast(&plain, r.dx, r.dy, 4, 4, &sheet[r.src], r.sx, 0, 1);
        ASSERT_TRUE(DDPixelsOf(&batched)->vStore == DDPixelsOf(&plain)->vStore) << "round " << round;
    }
    for (DDSURFACEDATA* sd : {&sheet[0], &sheet[1], &sheet[2], &batched, &plain}) DDReleaseSurface(sd);
}

// ---- Palettes and the transparent colour over every mode ----

class PaletteTest : public GfxFixture, public ::testing::WithParamInterface<Mode> {};

TEST_P(PaletteTest, PaletteColoursAndTheKey) {
    const Mode m = GetParam();
    ASSERT_TRUE(Start(m));
    LoadPaletteAndKey();
    const std::vector<uint32_t> pal = TestPalette();
    // 16 bits hold 5 or 6 bits per channel, so each byte may be off by up to 8.
    int tol = m.bpp == 16 ? 8 : 0;
    auto near = [&](uint32_t got, uint32_t want) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((got >> s) & 255) - int((want >> s) & 255)) > tol) return false;
        return true;
    };
    for (int n : {7, 9, 100, 255}) {
        // A 1 x 1 fill at x n with entry n, compared with the test palette.
        DDFillRectPal(&g_sdBackBuffer, n, 0, 1, 1, DWORD(n));
        EXPECT_TRUE(near(At(Frame(), n, 0), pal[size_t(n)])) << m.name << " entry " << n << " " << std::hex << At(Frame(), n, 0);
    }
    // A sprite of the key colour and black: the key is transparent, black is not.
    std::vector<uint32_t> px = Solid(4, 1, 0x000000);
    px[0] = 0xFF00FF;
    WriteFile("spr.bmp", Bmp24(4, 1, px));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "spr.bmp", 1, m.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
    // The sprite is drawn over entry 7, so its transparent pixel shows that grey.
    DDFillRectPal(&g_sdBackBuffer, 0, 10, 4, 1, 7);
    DDBltFast(&g_sdBackBuffer, 0, 10, 4, 1, &sd, 0, 0, 1);
    std::vector<uint32_t> f = Frame();
    EXPECT_TRUE(near(At(f, 0, 10), pal[7])) << m.name << " key pixel " << std::hex << At(f, 0, 10);
    EXPECT_EQ(At(f, 1, 10), 0u) << m.name << " black stays";
    // Palette colour 0: transparent under Direct3D, the key pixel under DirectDraw.
    EXPECT_EQ(PalNumToRGB(0), lpDTCon ? 0u : g_dwTransmit);
    // 256 lies past the table and gives 0.
    EXPECT_EQ(PalNumToRGB(256), 0u);
    DDReleaseSurface(&sd);
}

INSTANTIATE_TEST_SUITE_P(Modes, PaletteTest, ::testing::ValuesIn(kAllModes),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

TEST_F(PaletteTest, SixteenBitColourOnTheKeyPixelStaysVisible) {
    ASSERT_TRUE(Start(0, 16));
    LoadPaletteAndKey();
    // The key colour as a 5-6-5 value.
    ASSERT_EQ(g_dwTransmit, 0xF81Fu);
    std::vector<uint32_t> px = {0xFF00FF, 0xFF04FF, 0xFF04FB};
    WriteFile("c.bmp", Bmp24(3, 1, px));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "c.bmp", 1, 16, 0, 0, 0, 0, 0, 0, 0), 0);
    // The lock exposes the stored 16-bit values, so the conversion is checked directly. A non-key
    // pixel whose value would equal the key is stored as 0xF81E instead, so it does not turn
    // transparent.
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&sd, 16));
    EXPECT_EQ(lock.m_lpPixels->Get(0, 0), 0xF81Fu);  // the key
    EXPECT_EQ(lock.m_lpPixels->Get(1, 0), 0xF81Eu);  // blue at its maximum: one below
    EXPECT_EQ(lock.m_lpPixels->Get(2, 0), 0xF81Eu);  // converts to 0xF81E itself
    lock.Unlock();
    DDReleaseSurface(&sd);
}

TEST_F(PaletteTest, PaletteFromPixelsStaysInsideAndHoldsEightBitValues) {
    ASSERT_TRUE(Start(0, 16));
    LoadPaletteAndKey();
    // Every entry comes back as the pixel the palette picture holds.
    DDSURFACEDATA pic;
    ASSERT_EQ(DDCreateSurfaceFromFile(&pic, "pal.bmp", 0, 16, 1, 1, 0, 0, 0, 0, 0), 0);
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&pic, 16));
    // Entry n sits at (n % 16, 8 + n / 16); for example, entry 17 sits at (1, 9).
    for (int n = 1; n < 256; ++n) ASSERT_EQ(PalNumToRGB(DWORD(n)), lock.m_lpPixels->Get(n % 16, 8 + n / 16)) << n;
    lock.Unlock();
    DDReleaseSurface(&pic);
    // A picture of 10 rows gives entries 0-31 and leaves the rest.
    WriteFile("small.bmp", Bmp24(16, 10, Solid(16, 10, 0xFFFFFF)));
    DDSURFACEDATA small;
    ASSERT_EQ(DDCreateSurfaceFromFile(&small, "small.bmp", 0, 16, 1, 1, 0, 0, 0, 0, 0), 0);
    PALETTEENTRY p[256] = {};
    // Picture rows 8 and 9 give 32 entries, so entry 31 is the picture's white and entry 32 keeps
    // the zero the array began with.
    DDSetPalette_UnPal(p, &small);
    EXPECT_EQ(p[31].peRed, 255);
    EXPECT_EQ(p[32].peRed, 0);
    DDReleaseSurface(&small);
}

TEST_F(PaletteTest, EightBitDirectDrawMapsTrueColourToTheNearestEntry) {
    ASSERT_TRUE(Start(0, 8));
    LoadPaletteAndKey();
    // 0x808080 is entry 7 itself, and 0x828181 lies nearest to it. 0x010101 lands on entry 9,
    // which the fills below show as black, and entry 100's own colour maps back exactly.
    std::vector<uint32_t> px = {0x808080, 0x828181, 0x010101, TestPalette()[100]};
    WriteFile("t.bmp", Bmp24(4, 1, px));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "t.bmp", 1, 8, 0, 0, 0, 0, 0, 0, 0), 0);
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&sd, 8));
    EXPECT_EQ(lock.m_lpPixels->Get(0, 0), 7u);
    EXPECT_EQ(lock.m_lpPixels->Get(1, 0), 7u);
    EXPECT_EQ(lock.m_lpPixels->Get(2, 0), 9u);
    EXPECT_EQ(lock.m_lpPixels->Get(3, 0), 100u);
    lock.Unlock();
    DDReleaseSurface(&sd);
}

// ---- Device, missing and hostile files ----

class DeviceTest : public GfxFixture {};

TEST_F(DeviceTest, Direct3DRefusesEightBitsAndDirectDrawTakesOver) {
    // Direct3D refuses 8 bits, and a release after the failure leaves no Direct3D device.
    // DirectDraw then starts at 8 bits and can present and lock its back buffer.
    EXPECT_FALSE(Start(1, 8));
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    ASSERT_TRUE(Start(0, 8));
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_NE(lpDDCon, nullptr);
    EXPECT_EQ(DDPresent(60, 0, 0), 1);
    DDSURFACEDESC2 desc;
    void* bits = nullptr;
    EXPECT_TRUE(DDLock(&g_sdBackBuffer, &desc, &bits, 8));
    DDRelease();
    ASSERT_TRUE(Start(1, 32));
    EXPECT_FALSE(DDLock(&g_sdBackBuffer, &desc, &bits, 32));  // nothing is locked under Direct3D
}

// Release empties the table's records and the device's own whichever renderer made them, so that
// the next start, of either renderer, begins from nothing.
TEST_F(DeviceTest, ReleaseEmptiesEveryRecordOfEitherRenderer) {
    for (const Mode& m : kAllModes) {
        // For every mode, two surfaces are made and then everything is released. Every listed
        // record must hold neither handle, and the restore list and both devices must be empty.
        ASSERT_TRUE(Start(m)) << m.name;
        const int work[] = {66, 71};  // two made surfaces ("E" rows)
        ASSERT_TRUE(DDLoadSurfaces(g_sdSurface, work, 2)) << m.name;
        DDRelease();
        for (const DDSURFACEDATA* sd : {&g_sdSurface[66], &g_sdSurface[71], &g_sdBackBuffer, &g_sdPrimary,
                                        &g_sdSysBackBuffer, &g_sdWork, &g_sdVirBackBuffer})
            EXPECT_TRUE(!sd->lpDT && !sd->lpDDS) << m.name;
        EXPECT_TRUE(g_lstRestoreSD.empty()) << m.name;
        EXPECT_EQ(lpDTCon, nullptr);
        EXPECT_EQ(lpDDCon, nullptr);
    }
}

TEST_F(DeviceTest, TextureSizeFollowsTheDeviceLimits) {
    // With power-of-two and square-only set, the 100 x 30 picture keeps its size but gets a 128 x
    // 128 texture, because 128 is the next power of two over 100 and it is used for both sides.
    g_DeviceCaps.bPow2Only = 1;
    g_DeviceCaps.bSquareOnly = 1;
    ASSERT_TRUE(Start(1, 32));
    WriteFile("r.bmp", Bmp24(100, 30, Solid(100, 30, 0x112233)));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "r.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(std::vector<int>({sd.nWidth, sd.nHeight, sd.nTexWidth, sd.nTexHeight}), std::vector<int>({100, 30, 128, 128}));
    DDReleaseSurface(&sd);
}

TEST_F(DeviceTest, EveryNonZeroSurfaceCodeFails) {
    EXPECT_TRUE(DDCheckSurfaceErr(0));
    // The last code is negative and is refused like the positive ones.
    for (int code : {1, 4, 8, 9, -2005530518}) EXPECT_FALSE(DDCheckSurfaceErr(code)) << code;
}

TEST_F(DeviceTest, MissingPicturesDrawNothing) {
    for (int renderer : {1, 0}) {
        ASSERT_TRUE(Start(renderer, 32));
        LoadPaletteAndKey();
        platform::MakeDirectory("bmp");
        // Rows 6 and 7 have no file here, and loading them still succeeds. Every draw to or from
        // them, a fill, a null fill and a lock then fail with 0 or false, and the back buffer
        // keeps the grey of entry 7.
        const int optional[] = {6, 7};
        EXPECT_TRUE(DDLoadSurfaces(g_sdSurface, optional, 2));
        DDSURFACEDATA* missing = &g_sdSurface[6];
        EXPECT_EQ(DDPixelsOf(missing), nullptr);
        DDFillPal(&g_sdBackBuffer, 7);
        EXPECT_EQ(DDBltFast(&g_sdBackBuffer, 0, 0, 32, 32, missing, 0, 0, 1), 0);
        EXPECT_EQ(DDBlt(&g_sdBackBuffer, 0, 0, 32, 32, &g_sdSurface[7], 0, 0, 32, 32, 1), 0);
        EXPECT_EQ(DDBltFast(missing, 0, 0, 32, 32, &g_sdBackBuffer, 0, 0, 1), 0);
        EXPECT_EQ(DDFill(missing, 0), 0);
        EXPECT_EQ(DDFill(nullptr, 0), 0);
        cSurfaceLock lock;
        EXPECT_FALSE(lock.Lock(missing, 32));
        EXPECT_EQ(At(Frame(), 0, 0), 0x808080u);
        // Row 2 is required, so its missing picture fails the load and shows a message box naming
        // bmp\Block.bmp.
        const int required[] = {2};
        EXPECT_FALSE(DDLoadSurfaces(g_sdSurface, required, 1));
        ASSERT_FALSE(boxes.shown.empty());
        EXPECT_EQ(boxes.shown.back().text, "bmp\\Block.bmp の読み込みに失敗！");
        DDRelease();
    }
}

TEST_F(DeviceTest, HostileBitmapsAreRefusedWithTheirReason) {
    std::vector<uint8_t> good = Bmp24(8, 8, Solid(8, 8, 0x112233));
    std::vector<uint8_t> good8 = Bmp8(8, 8, std::vector<uint8_t>(64, 1), TestPalette());
    // Returns a copy with v stored little-endian at byte offset at. The offsets used are the BMP
    // header's 10 for the pixel offset, 18 for width, 22 for height, 30 for compression and 46 for
    // the colour count.
    auto set32 = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    const std::vector<uint8_t> rle8 = testutil::Rle8Sample().File(TestPalette());
    // For the pixel-limit case, 16384 x 16384 is 268435456 pixels, which is over the 67108864 in
    // the expected reason.
    struct { const char* name; std::vector<uint8_t> bytes; const char* reason; } cases[] = {
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 30), "truncated information header"},
        {"width over the limit", set32(good, 18, 16385), "side over 16384 pixels"},
        {"height over the limit", set32(good, 22, 20000), "side over 16384 pixels"},
        // 16384 x 16384 at 1 bit: the header alone, the 32 MiB of rows are never looked for.
        {"pixels over the limit", testutil::BmpFile({16384, 16384, 1, 0, {0, 0xFFFFFF}, {}}, {}), "16384 x 16384 pixels, over 67108864"},
        {"pixels past the end", std::vector<uint8_t>(good.begin(), good.end() - 10), "pixel data past the end"},
        {"offset past the end", set32(good, 10, 100000), "pixel data past the end"},
        {"offset inside the header", set32(good, 10, 20), "pixel data offset inside"},
        {"run-length 8 at 24 bits", set32(good, 30, 1), "unsupported compression 1 at 24 bits"},
        {"run-length 4 at 8 bits", set32(good8, 30, 2), "unsupported compression 2 at 8 bits"},
        {"run-length top-down", set32(rle8, 22, uint32_t(-testutil::Rle8Sample().nHeight)), "run-length pixels stored top-down"},
        {"run-length without its end", std::vector<uint8_t>(rle8.begin(), rle8.end() - 2), "without their end mark"},
        // Runs are walked before decoding: the decoder would spend 255 steps on each 2 bytes.
        {"run-length past its row", set32(rle8, rle8.size() - testutil::Rle8Sample().vStream.size(), 0x030005FF), "pixels outside the picture"},
        {"run-length move past the top", set32(rle8, rle8.size() - 8, 0x09030200), "move outside the picture"},
        {"run-length moves that do nothing", [&] {
             // The sample without its 2-byte end mark, then 1000 moves of 0 and 0, then the end
             // mark: 4000 bytes that place no pixel, refused for their length.
             std::vector<uint8_t> b(rle8.begin(), rle8.end() - 2);
             for (int i = 0; i < 1000; ++i) b.insert(b.end(), {0x00, 0x02, 0x00, 0x00});
             b.insert(b.end(), {0x00, 0x01});
             return b;
         }(), "longer than the picture at 32 bits"},
        {"unknown compression", set32(good, 30, 7), "unsupported compression 7"},
        {"colour table cut short", std::vector<uint8_t>(good8.begin(), good8.begin() + 14 + 40 + 100), "colour table cut short"},
        {"colour table too large", set32(good8, 46, 300), "colour table larger"},
        {"not a bitmap", std::vector<uint8_t>(64, 'x'), "not a bitmap"},
    };
    for (int renderer : {1, 0}) {
        // Direct3D is started at 32 bits and DirectDraw at 8, and g_nBpp passes that depth on to
        // the load.
        ASSERT_TRUE(Start(renderer, renderer ? 32 : 8));
        for (auto& c : cases) {
            WriteFile("bad.bmp", c.bytes);
            DDSURFACEDATA sd;
            EXPECT_EQ(DDCreateSurfaceFromFile(&sd, "bad.bmp", 1, g_nBpp, 0, 0, 0, 0, 0, 0, 0), LOADIMAGE_ERR) << c.name;
            // The reason only has to be a substring of DDLastLoadError, so each case fixes just
            // its key words.
            EXPECT_NE(DDLastLoadError().find(c.reason), std::string::npos) << c.name << ": " << DDLastLoadError();
            DDReleaseSurface(&sd);
        }
        DDRelease();
    }
    std::vector<std::string> lines = ReportLines();
    int n = 0;
    // Each refused file writes one report line starting with this prefix, so the two renderers
    // give twice the case count.
    for (const auto& l : lines) n += l.rfind("LoadImage Err bad.bmp (", 0) == 0;
    EXPECT_EQ(n, 2 * int(std::size(cases)));
}

TEST_F(DeviceTest, RunLengthPicturesLoadAsTheirTwinsInEveryMode) {
    for (const Mode& m : kAllModes) {
        ASSERT_TRUE(Start(m));
        LoadPaletteAndKey();
        // The 8-bit and 4-bit samples each come with an uncompressed twin, and both files must
        // load to the same pixels.
        for (const testutil::RleSample* s : {&testutil::Rle8Sample(), &testutil::Rle4Sample()}) {
            SCOPED_TRACE(std::string(m.name) + " run-length " + std::to_string(s->nBits));
            WriteFile("rle.bmp", s->File(TestPalette()));
            WriteFile("twin.bmp", s->Twin(TestPalette()));
            DDSURFACEDATA rle, twin;
            ASSERT_EQ(DDCreateSurfaceFromFile(&rle, "rle.bmp", 1, m.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
            ASSERT_EQ(DDCreateSurfaceFromFile(&twin, "twin.bmp", 1, m.bpp, 0, 0, 0, 0, 0, 0, 0), 0);
            const cPixels* a = DDPixelsOf(&rle);
            const cPixels* b = DDPixelsOf(&twin);
            ASSERT_TRUE(a && b);
            for (int y = 0; y < s->nHeight; ++y)
                for (int x = 0; x < s->nWidth; ++x) {
                    EXPECT_EQ(a->Get(x, y), b->Get(x, y)) << x << "," << y;
                    // 8-bit DirectDraw keeps the file's colour indices.
                    if (m.bpp == 8) {
                        EXPECT_EQ(a->Get(x, y), s->vIndex[size_t(y * s->nWidth + x)]) << x << "," << y;
                    }
                }
            DDReleaseSurface(&rle);
            DDReleaseSurface(&twin);
        }
        DDRelease();
    }
}

// ---- Fills, primitives, text, present ----

class FillTest : public GfxFixture {};

TEST_F(FillTest, ClippedFillCircleTextAndPresent) {
    for (int renderer : {1, 0}) {
        ASSERT_TRUE(Start(renderer, 32));
        LoadPaletteAndKey();
        // Entry 9 shows as black, as pixel 40 proves once the next fill is clipped.
        DDFillPal(&g_sdBackBuffer, 9);
        // The fill starts at x -10 and is 50 wide, so it is clipped to x 0-39.
        DDFillRectPal(&g_sdBackBuffer, -10, 0, 50, 1, 7);
        std::vector<uint32_t> f = Frame();
        EXPECT_EQ(At(f, 0, 0), 0x808080u);
        EXPECT_EQ(At(f, 39, 0), 0x808080u);
        EXPECT_EQ(At(f, 40, 0), 0u);
        // A radius-1 circle lights 4 pixels in the 7 x 7 box around its centre, one of them at
        // (101, 100).
        DDCirclePal(&g_sdBackBuffer, 100, 100, 1, 7);
        f = Frame();
        int lit = 0;
        for (int y = 97; y <= 103; ++y)
            for (int x = 97; x <= 103; ++x) lit += At(f, x, y) == 0x808080u;
        EXPECT_EQ(lit, 4);
        EXPECT_EQ(At(f, 101, 100), 0x808080u);
        // Text: 'A' then a line feed then 'B' one cell lower at the same x.
        std::vector<uint32_t> font(128 * 64, 0xFF00FF);
        // Blue and green 4 x 4 blocks at cell columns 1 and 2 of the fifth cell row; the rest of
        // the sheet is the key colour.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) font[size_t((4 * 4 + y) * 128 + 1 * 4 + x)] = 0x0000AA, font[size_t((4 * 4 + y) * 128 + 2 * 4 + x)] = 0x00BB00;
        WriteFile("font.bmp", Bmp24(128, 64, font));
        DDSURFACEDATA fs;
        ASSERT_EQ(DDCreateSurfaceFromFile(&fs, "font.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
        // 'A' draws the blue block at (200, 200), and the line feed moves 4 down at the same x,
        // where 'B' draws green.
        DDPrintf(&g_sdBackBuffer, 200, 200, 4, 4, &fs, "%c\n%c", 'A', 'B');
        std::string longText(1000, 'A');
        DDPrintf(&g_sdBackBuffer, 0, 300, 4, 4, &fs, "%s", longText.c_str());  // bounded
        f = Frame();
        EXPECT_EQ(At(f, 200, 200), 0x0000AAu);
        EXPECT_EQ(At(f, 200, 204), 0x00BB00u);
        DDReleaseSurface(&fs);
        // The present hands the frame over.
        std::vector<uint32_t> shown;
        SetPresentSink([&](const uint32_t* p, int w, int h) { shown.assign(p, p + w * h); });
        // Direct3D presents and DirectDraw flips; either way the sink receives the whole 640 x 480
        // frame with full alpha.
        if (renderer) DDPresent(0, 0, 0); else DDFlip();
        ASSERT_EQ(shown.size(), size_t(640 * 480));
        EXPECT_EQ(shown[0], 0xFF808080u);
        SetPresentSink(nullptr);
        DDRelease();
    }
}

TEST_F(FillTest, EightBitFramesShowThroughTheDisplayPalette) {
    ASSERT_TRUE(Start(0, 8));
    LoadPaletteAndKey();
    DDFillPal(&g_sdBackBuffer, 100);
    EXPECT_EQ(At(Frame(), 5, 5), TestPalette()[100]);
    // An 8-bit frame is read through g_palDisplay, so changing entry 100 changes the frame with no
    // new drawing.
    g_palDisplay[100] = PALETTEENTRY{1, 2, 3, 0};
    EXPECT_EQ(At(Frame(), 5, 5), 0x010203u);
}

// ---- The fatal-error flag and the index map ----

TEST_F(FillTest, NothingDrawsDuringAFatalError) {
    ASSERT_TRUE(Start(1, 32));
    LoadPaletteAndKey();
    WriteFile("a.bmp", Bmp24(4, 4, Solid(4, 4, 0xAA0000)));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "a.bmp", 1, 32, 0, 0, 0, 0, 0, 0, 0), 0);
    DDFillPal(&g_sdBackBuffer, 7);
    DDBeginBatch(0);
    // While g_bAbort is set, the blit still reports 1 but the batch cannot end and stays open.
    // Once the flag is cleared, ending the batch leaves the grey at the origin.
    g_bAbort = 1;
    EXPECT_EQ(DDBlt(&g_sdBackBuffer, 0, 0, 4, 4, &sd, 0, 0, 4, 4, 1), 1);
    EXPECT_EQ(DDEndBatch(), 0);
    EXPECT_EQ(DDBatchDepth(), 1);  // stays open
    g_bAbort = 0;
    DDEndBatch();
    EXPECT_EQ(At(Frame(), 0, 0), 0x808080u);
    DDReleaseSurface(&sd);
}

TEST_F(FillTest, IndexMapFindsTheEntriesOfLoadedPixels) {
    for (const Mode& m : {Mode{1, 16, "d3d16"}, Mode{0, 16, "dd16"}, Mode{1, 32, "d3d32"}}) {
        ASSERT_TRUE(Start(m));
        LoadPaletteAndKey();
        const std::vector<uint32_t> pal = TestPalette();
        std::vector<uint32_t> px = {pal[7], pal[100], pal[255], 0xFF00FF};
        WriteFile("m.bmp", Bmp24(4, 1, px));
        DDSURFACEDATA sd;
        // The surface must carry an index map giving each pixel's palette entry, with 0 for the
        // key pixel.
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "m.bmp", 1, m.bpp, 0, 0, 0, 1, 0, 0, 0), 0) << m.name;
        // The map sits on whichever object the renderer made.
        const BYTE* map = sd.lpDT ? sd.lpDT->lpIndexMap.get() : sd.lpDDS->lpIndexMap.get();
        ASSERT_NE(map, nullptr) << m.name;
        EXPECT_EQ(std::vector<int>(map, map + 4), std::vector<int>({7, 100, 255, 0})) << m.name;
        DDReleaseSurface(&sd);
        DDRelease();
    }
}

TEST_F(FillTest, VirtualBackBufferTakesTheScreenDrawingUntilPresent) {
    ASSERT_TRUE(Start(1, 32));
    LoadPaletteAndKey();
    DDSURFACEDATA* p = &g_sdBackBuffer;
    EXPECT_EQ(DDResolveVirBackBuffer(&p), 0);  // off
    DDFillPal(&g_sdBackBuffer, 9);
    DDSetVirtualBackBuffer(1);
    DDSURFACEDATA* other = &g_sdWork;
    // When the virtual back buffer is on, only a pointer to g_sdBackBuffer is redirected; any
    // other pointer stays as it was.
    EXPECT_EQ(DDResolveVirBackBuffer(&other), 0);
    EXPECT_EQ(other, &g_sdWork);
    EXPECT_EQ(DDResolveVirBackBuffer(&p), 1);
    EXPECT_EQ(p, &g_sdVirBackBuffer);
    DDFillPal(&g_sdBackBuffer, 7);                 // lands in the virtual back buffer
    // The screen still shows the black of entry 9, because the grey fill went to the virtual
    // buffer.
    EXPECT_EQ(At(Frame(), 3, 3), 0u);
    DDPresent(0, 0, 0);                            // copies it to the screen
    EXPECT_EQ(At(Frame(), 3, 3), 0x808080u);
    DDSetVirtualBackBuffer(0);
}

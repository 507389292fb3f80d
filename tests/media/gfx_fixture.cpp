/*
 * Builds BMP bytes in memory, writes the palette picture and blend-table files the graphics code
 * loads, and runs GfxFixture, which starts the renderer for a test and resets the shared graphics
 * globals afterwards. TearDown clears the surfaces, palettes, key, device limits and blend table,
 * so each test starts from the same state.
 */
#include "gfx_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "media/graphics/effects.h"
#include "support/bmpfile.h"

namespace gfxtest {

std::vector<uint8_t> Bmp24(int w, int h, const std::vector<uint32_t>& rgb) {
    return testutil::BmpFile({w, h, 24, 0, {}, {}}, testutil::BmpRows(w, h, 24, rgb));
}

std::vector<uint8_t> Bmp8(int w, int h, const std::vector<uint8_t>& idx, const std::vector<uint32_t>& table) {
    // The 8-bit indices are widened to uint32_t so one row packer serves both depths.
    return testutil::BmpFile({w, h, 8, 0, table, {}}, testutil::BmpRows(w, h, 8, std::vector<uint32_t>(idx.begin(), idx.end())));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) { testutil::WriteBytes(path, bytes); }

std::vector<uint32_t> TestPalette() {
    std::vector<uint32_t> pal(256);
    pal[0] = 0xFF00FF;
    // Entry i mixes three multiples of i, so neighbouring entries differ: i = 1 gives 0x255B0D.
    for (int i = 1; i < 256; ++i) pal[size_t(i)] = uint32_t((i * 37) & 255) << 16 | uint32_t((i * 91) & 255) << 8 | uint32_t((i * 13) & 255);
    pal[7] = 0x808080;
    pal[9] = 0x000000;
    return pal;
}

void WritePalettePicture(const std::string& path) {
    std::vector<uint8_t> idx(16 * 24, 0);
    // The first 128 pixels (8 rows of 16) stay index 0; the next 256 hold each entry once, in
    // order.
    for (int i = 0; i < 256; ++i) idx[size_t(128 + i)] = uint8_t(i);
    WriteFile(path, Bmp8(16, 24, idx, TestPalette()));
}

std::vector<uint8_t> WriteBlendTable(int v) {
    std::vector<uint8_t> table(65536);
    // The uint8_t cast keeps the low byte: k = 40, v = 3 gives 283, stored as 27.
    for (size_t k = 0; k < table.size(); ++k) table[k] = uint8_t(k * 7 + size_t(v));
    std::filesystem::create_directories("bmp/hbt");
    char name[32];
    std::snprintf(name, sizeof name, "bmp/hbt/hbt%02d.dat", v);
    WriteFile(name, table);
    return table;
}

void GfxFixture::TearDown() {
    // The renderer is released before its globals are reset.
    DDRelease();
    g_bDDInit = 0;
    g_dwTransmit = 0;
    g_DeviceCaps = cDeviceCaps();
    for (auto& e : g_palMain) e = PALETTEENTRY();
    for (auto& e : g_palDisplay) e = PALETTEENTRY();
    for (auto& sd : g_sdSurface) sd = DDSURFACEDATA();
    std::fill(std::begin(g_byBlendTable), std::end(g_byBlendTable), BYTE(0));  // palette variations load it
    SetPresentSink(nullptr);
    g_bAbort = 0;
    testutil::LogFixture::TearDown();
}

bool GfxFixture::Start(int renderer, int bpp, int window) {
    if (!DDInit(renderer, nullptr, 640, 480, bpp, 0, window, 1, 60, 0, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT)) return false;
    // Surface variants are linked only when lpDTCon is set.
    if (lpDTCon) LinkSurfaceVariants();
    return true;
}

void GfxFixture::LoadPaletteAndKey() {
    WritePalettePicture("pal.bmp");
    ASSERT_TRUE(DDLoadPaletteFromFile(g_palMain, "pal.bmp"));
    std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
    ASSERT_EQ(SetTrans("pal.bmp"), 1);
}

std::vector<uint32_t> GfxFixture::Frame() {
    std::vector<uint32_t> f;
    DDBackBufferARGB(f);
    return f;
}

}  // namespace gfxtest

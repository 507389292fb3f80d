#include "gfx_fixture.h"

#include <algorithm>
#include <iterator>

namespace gfxtest {

namespace {
void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
std::vector<uint8_t> Headers(int w, int h, int bits, int tableCount, uint32_t dataSize) {
    std::vector<uint8_t> b;
    uint32_t off = 14 + 40 + uint32_t(tableCount) * 4;
    b.push_back('B'), b.push_back('M');
    Put32(b, off + dataSize), Put32(b, 0), Put32(b, off);
    Put32(b, 40), Put32(b, uint32_t(w)), Put32(b, uint32_t(h));
    Put16(b, 1), Put16(b, uint32_t(bits)), Put32(b, 0), Put32(b, dataSize);
    Put32(b, 2835), Put32(b, 2835), Put32(b, uint32_t(tableCount)), Put32(b, 0);
    return b;
}
}  // namespace

std::vector<uint8_t> Bmp24(int w, int h, const std::vector<uint32_t>& rgb) {
    int stride = (w * 3 + 3) & ~3;
    std::vector<uint8_t> b = Headers(w, h, 24, 0, uint32_t(stride * h));
    for (int y = h - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb[size_t(y * w + x)];
            b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8)), b.push_back(uint8_t(c >> 16));
        }
        b.resize(start + size_t(stride), 0);
    }
    return b;
}

std::vector<uint8_t> Bmp8(int w, int h, const std::vector<uint8_t>& idx, const std::vector<uint32_t>& table) {
    int stride = (w + 3) & ~3;
    std::vector<uint8_t> b = Headers(w, h, 8, int(table.size()), uint32_t(stride * h));
    for (uint32_t c : table) Put32(b, c & 0xFFFFFF);
    for (int y = h - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < w; ++x) b.push_back(idx[size_t(y * w + x)]);
        b.resize(start + size_t(stride), 0);
    }
    return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) { testutil::WriteBytes(path, bytes); }

std::vector<uint32_t> TestPalette() {
    std::vector<uint32_t> pal(256);
    pal[0] = 0xFF00FF;
    for (int i = 1; i < 256; ++i) pal[size_t(i)] = uint32_t((i * 37) & 255) << 16 | uint32_t((i * 91) & 255) << 8 | uint32_t((i * 13) & 255);
    pal[7] = 0x808080;
    pal[9] = 0x000000;
    return pal;
}

void WritePalettePicture(const std::string& path) {
    std::vector<uint8_t> idx(16 * 24, 0);
    for (int i = 0; i < 256; ++i) idx[size_t(128 + i)] = uint8_t(i);
    WriteFile(path, Bmp8(16, 24, idx, TestPalette()));
}

void GfxFixture::TearDown() {
    DDRelease();
    g_bDDInit = 0;
    g_dwTransmit = 0;
    g_DeviceCaps = cDeviceCaps();
    for (auto& e : g_palMain) e = PALETTEENTRY();
    for (auto& e : g_palDisplay) e = PALETTEENTRY();
    for (auto& sd : g_sdSurface) sd = DDSURFACEDATA();
    SetPresentSink(nullptr);
    g_bAbort = 0;
    testutil::LogFixture::TearDown();
}

bool GfxFixture::Start(int renderer, int bpp, int window) {
    if (!DDInit(renderer, nullptr, 640, 480, bpp, 0, window, 1, 60, 0, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT)) return false;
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

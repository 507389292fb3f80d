// Graphics tests: a renderer started in one mode and depth in a temporary folder, and small
// bitmap writers.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "media/graphics/graphics.h"
#include "support/testutil.h"

namespace gfxtest {

struct Mode {
    int renderer;  // 0 DirectDraw, 1 Direct3D
    int bpp;
    const char* name;
};
inline const Mode kAllModes[] = {{1, 32, "d3d32"}, {1, 16, "d3d16"}, {0, 32, "dd32"}, {0, 16, "dd16"}, {0, 8, "dd8"}};

// Bitmap bytes: 24-bit from 0xRRGGBB pixels, 8-bit from indices and a colour table.
std::vector<uint8_t> Bmp24(int w, int h, const std::vector<uint32_t>& rgb);
std::vector<uint8_t> Bmp8(int w, int h, const std::vector<uint8_t>& idx, const std::vector<uint32_t>& table);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The sample's palette picture: 16 x 24, index 0 magenta (the key), rows 8-23 entries 0-255.
std::vector<uint32_t> TestPalette();
void WritePalettePicture(const std::string& path);
// The blend table of palette variation v as "bmp/hbt/hbtNN.dat": entry k holds (k * 7 + v) & 255,
// so neighbouring entries and variations differ. Returns its bytes.
std::vector<uint8_t> WriteBlendTable(int v);

class GfxFixture : public testutil::LogFixture {
protected:
    void TearDown() override;
    // Starts the renderer (window mode) with the default device limits; false when refused.
    bool Start(int renderer, int bpp, int window = 1);
    bool Start(const Mode& m) { return Start(m.renderer, m.bpp); }
    // Palette picture loaded, copied to the display palette, transparent colour taken from it.
    void LoadPaletteAndKey();
    // The pixels of the back buffer as the present hands them over.
    std::vector<uint32_t> Frame();
};

// A GfxFixture whose shell says the graphics are started, for screens that draw only then;
// UseGraphicsShell installs it (the old shell comes back at the end).
class ScreenDrawFixture : public GfxFixture {
protected:
    struct cGfxShell : testutil::RecordingShell {
        bool IsGraphicsStarted() override { return true; }
    } gfxShell;
    cShellServices* pOld = nullptr;
    bool bShellSet = false;
    void UseGraphicsShell() {
        pOld = SetShell(&gfxShell);
        bShellSet = true;
    }
    void TearDown() override {
        if (bShellSet) SetShell(pOld);
        GfxFixture::TearDown();
    }
    // A pixel of a surface as 0xAARRGGBB through the main palette.
    static uint32_t Pixel(DDSURFACEDATA* sd, int x, int y) {
        std::vector<uint32_t> v;
        DDSurfaceARGB(sd, v, g_palMain);
        return v.at(size_t(y) * size_t(sd->nWidth) + size_t(x));
    }
};

}  // namespace gfxtest

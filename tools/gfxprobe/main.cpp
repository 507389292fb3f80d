// gfxprobe: loads one picture the way the graphics wrapper does and dumps what it holds, or
// draws a fixed scene; for checking the renderer modes and depths from the command line.
//   gfxprobe [--project DIR] [--renderer d3d|dd] [--bpp 32|16|8] --load FILE [--dump OUT.ppm]
//   gfxprobe [--project DIR] [--renderer d3d|dd] [--bpp 32|16|8] --scene NAME [--dump OUT.ppm]   (an unknown NAME lists the scenes)
#include <cstdio>
#include <cstring>
#include <string>

#include "common/args.h"
#include "core/hash.h"
#include "core/log.h"
#include "gamedata/systemdata.h"
#include "media/graphics/graphics.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "scenes_effects.h"

namespace {

const char USAGE[] =
    "usage: gfxprobe [--project DIR] [--renderer d3d|dd] [--bpp 32|16|8] (--load FILE | --scene NAME) [--dump OUT.ppm]\n";

// The dump named on the command line; false after the message.
bool WritePpm(const std::string& path, const std::string& arg, const std::vector<uint32_t>& px, int w, int h) {
    // path is the CP932 file to write; arg is the name as typed, used only in the message.
    std::string why;
    if (platform::WriteWholeFile(path, DDPpmBytes(px, w, h), &why)) return true;
    std::fprintf(stderr, "gfxprobe: cannot write %s: %s\n", arg.c_str(), why.c_str());
    return false;
}

// The colour loaded pictures treat as transparent, as 0xRRGGBB.
uint32_t LoadKey() {
    // Packs the channels high to low: red 0x12, green 0x34 and blue 0x56 give 0x123456.
    auto rgb = [](const RGBTRIPLE& t) { return uint32_t(t.rgbtRed) << 16 | uint32_t(t.rgbtGreen) << 8 | t.rgbtBlue; };
    // With the D3D context the key is that context's 16-bit or full colour, depending on the
    // depth.
    if (lpDTCon) return rgb(g_nBpp == 16 ? lpDTCon->rgbTransmit16 : lpDTCon->rgbTransmit);
    // At 8 bits the transparent colour is a palette index, so its low byte picks the palette
    // entry.
    if (g_nBpp == 8) {
        const PALETTEENTRY& e = g_palMain[g_dwTransmit & 255];
        return uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue;
    }
    // 16 bits without D3D read the DirectDraw context's 16-bit key, or 0 when there is none.
    if (g_nBpp == 16) return lpDDCon ? rgb(lpDDCon->rgbTransmit16) : 0;
    return g_dwTransmit & 0xFFFFFF;
}

// Fills; keyed, mirrored, stretched and clipped blits; a grouping batch; bitmap-font text.
bool DrawBasicScene() {
    const int list[] = {1, 2, 4, 5, 20};
    // The count passed must equal the length of list.
    if (!DDLoadSurfaces(g_sdSurface, list, 5)) return false;
    DDSURFACEDATA* back = &g_sdBackBuffer;
    DDFillPal(back, 16);
    DDFillRectPal(back, 20, 20, 200, 100, 40);
    DDFillRectPal(back, -30, 300, 100, 40, 120);  // clipped at the left edge
    DDCirclePal(back, 320, 240, 50, 240);
    DDBltFast(back, 40, 150, 64, 32, &g_sdSurface[4], 0, 32, 1);       // keyed
    DDBltFast(back, 120, 150, 32, 32, &g_sdSurface[5], 32, 32, 1);     // mirrored cell
    DDBlt(back, 200, 150, 96, 96, &g_sdSurface[4], 32, 32, 32, 32, 1); // stretched
    DDBltFast(back, 620, 460, 64, 64, &g_sdSurface[2], 0, 0, 0);       // clipped at two edges
    DDBltFast(back, -16, -16, 64, 64, &g_sdSurface[2], 0, 0, 1);
    // Inside the batch, blits from surfaces 2 and 4 alternate while surface 2 is the grouped one;
    // i % 4 cycles four cells, so i = 5 takes the cell at y 64 of surface 2.
    DDBeginBatch(1);
    DDBatchGroupSurface(&g_sdSurface[2]);
    for (int i = 0; i < 8; ++i) {
        DDBltFast(back, 340 + i * 20, 300, 32, 32, &g_sdSurface[2], 0, 32 + 32 * (i % 4), 1);
        DDBltFast(back, 340 + i * 20, 310, 32, 32, &g_sdSurface[4], 32 * (i % 4), 32, 1);
    }
    DDEndBatch();
    // The "\n" in the string checks the line break of the bitmap font.
    DDPutText(back, 16, 440, 8, 16, &g_sdSurface[1], "BASIC SCENE 0123\nabc");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string project, load, dump, scene, v;
    // renderer is 1 for d3d and 0 for dd; the defaults are d3d at 32 bits.
    int renderer = 1, bpp = 32;
    toolargs::cArgs args(argc, argv, "gfxprobe", USAGE);
    while (args.Next()) {
        if (args.Is("--project")) {
            if (!args.Value(project, "a folder")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--load")) {
            if (!args.Value(load, "a picture file")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--dump")) {
            if (!args.Value(dump, "an output file")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--scene")) {
            if (!args.Value(scene, "a scene name")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--renderer")) {
            if (!args.Value(v, "d3d or dd")) return toolargs::EXIT_USAGE;
            if (v != "d3d" && v != "dd") return args.Fail("--renderer needs d3d or dd, not '" + v + "'");
            renderer = v == "d3d";
        } else if (args.Is("--bpp")) {
            if (!args.Value(v, "32, 16 or 8")) return toolargs::EXIT_USAGE;
            if (v != "32" && v != "16" && v != "8") return args.Fail("--bpp needs 32, 16 or 8, not '" + v + "'");
            // std::stoi cannot throw here: v was just checked to be one of the three values.
            bpp = std::stoi(v);
        } else {
            return args.Unexpected();
        }
    }
    // The name as typed is kept for messages before dump is converted and made absolute.
    const std::string dumpArg = dump;
    // Exactly one of --load and --scene is needed: both empty or both given fails.
    if (load.empty() == scene.empty()) return args.Fail("give one of --load and --scene");
    // "basic" needs no lookup: the basic scene is always drawn in scene mode, and any other scene
    // is drawn over it.
    const cEffectScene* effect = scene.empty() || scene == "basic" ? nullptr : FindEffectScene(scene);
    if (!scene.empty() && scene != "basic" && !effect) {
        std::fprintf(stderr, "gfxprobe: unknown scene %s; the scenes are: %s\n", scene.c_str(), EffectSceneNames().c_str());
        // Exit 2 here, apart from the 1 of runtime failures.
        return 2;
    }
    dump = platform::Utf8ToCp932(dump);
    // The dump path is made absolute before entering the project folder, so a relative output
    // lands where the tool started, while --load is read relative to the project folder.
    if (!dump.empty() && dump[0] != '/') dump = platform::CurrentDirectory() + "/" + dump;
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "gfxprobe: cannot change to %s\n", project.c_str());
        return 1;
    }
    // A 640x480 screen at the chosen depth, with the program's surface table.
    if (!DDInit(renderer, nullptr, 640, 480, bpp, 0, 1, 1, 60, 0, g_sdSurface, g_stSurfaceTable, SURFACE_COUNT)) {
        std::fprintf(stderr, "gfxprobe: DDInit refused %s at %d bits\n", renderer ? "d3d" : "dd", bpp);
        return 1;
    }
    // LinkSurfaceVariants runs only when a D3D context exists.
    if (lpDTCon) LinkSurfaceVariants();
    // The project's palette and transparent colour, as start-up takes them.
    const char* palFile = g_stSurfaceTable[0].szFileName;
    if (platform::Exists(palFile) && DDLoadPaletteFromFile(g_palMain, palFile)) {
        // The copy in g_palDisplay is the palette the back buffer is converted with below.
        std::copy(std::begin(g_palMain), std::end(g_palMain), g_palDisplay);
        SetTrans(palFile);
    }
    int rc = 0;
    if (!load.empty()) {
        DDSURFACEDATA sd;
        std::string file = platform::Utf8ToCp932(load);
        // A return of 0 means the surface was created.
        int err = DDCreateSurfaceFromFile(&sd, file.c_str(), 1, bpp, 0, 0, 0, 0, 0, 0, 0);
        if (err != 0) {
            std::fprintf(stderr, "LoadImage Err %s (%s)\n", load.c_str(), DDLastLoadError().c_str());
            rc = 1;
        } else {
            std::printf("w=%d h=%d key=%06X\n", sd.nWidth, sd.nHeight, LoadKey());
            std::vector<uint32_t> px;
            // A loaded picture is converted with g_palMain, the back buffer with g_palDisplay.
            DDSurfaceARGB(&sd, px, g_palMain);
            if (!dump.empty() && !WritePpm(dump, dumpArg, px, sd.nWidth, sd.nHeight)) rc = 1;
        }
        // The surface is released on both the success and the error path.
        DDReleaseSurface(&sd);
    } else {
        // The effect scene is drawn only after the basic scene loaded, since || stops at the first
        // failure.
        if (!DrawBasicScene() || (effect && !effect->draw())) {
            std::fprintf(stderr, "gfxprobe: the scene's pictures did not load (%s)\n", DDLastLoadError().c_str());
            rc = 1;
        } else {
            std::vector<uint32_t> px;
            DDSurfaceARGB(&g_sdBackBuffer, px, g_palDisplay);
            std::string ppm = DDPpmBytes(px, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight);
            // The hash skips the PPM header, which ends at the line "255\n", so it covers pixel
            // bytes only.
            size_t head = ppm.find("255\n") + 4;
            std::printf("hash=%016llX\n", (unsigned long long)Fnv1a64(ppm.data() + head, ppm.size() - head));
            if (!dump.empty() && !WritePpm(dump, dumpArg, px, g_sdBackBuffer.nWidth, g_sdBackBuffer.nHeight)) rc = 1;
        }
    }
    // Every path that got past DDInit ends here.
    DDRelease();
    return rc;
}

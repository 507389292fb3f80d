// gfxprobe's scenes of the drawing routines: each draws the basic scene, then one routine with
// fixed parameters over the sample's pictures. "text" draws the three fonts.
#include "scenes_effects.h"

#include <cstring>

#include "media/graphics/effects.h"
#include "media/text/font.h"

namespace {

// Back() is the surface every scene draws into and the one cScreenCopy copies from. Pic(n) indexes
// g_sdSurface without a check, so n must be a valid index there.
DDSURFACEDATA* Back() { return &g_sdBackBuffer; }
DDSURFACEDATA* Pic(int n) { return &g_sdSurface[n]; }

// A screen-sized copy of the basic scene, the source of the screen effects.
struct cScreenCopy {
    // The constructor creates sd and the destructor releases it. A scene that declares a
    // cScreenCopy frees the surface when its lambda returns, after the effect has read from it.
    DDSURFACEDATA sd;
    cScreenCopy() {
        DDCreateSurface(&sd, 640, 480, 0, 1);
        // The copy is taken before the effect draws, so the effect reads the unchanged basic scene
        // from sd while it writes to the back buffer.
        DDBltFast(&sd, 0, 0, 640, 480, Back(), 0, 0, 0);
    }
    ~cScreenCopy() { DDReleaseSurface(&sd); }
};

// Makes four calls with the same arguments, each fading g_palDisplay with g_palMain as the other
// palette. out chooses DDFadeOut or DDFadeIn for all four.
void Fades(bool out) {
    for (int i = 0; i < 4; ++i) out ? DDFadeOut(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 0) : DDFadeIn(g_palDisplay, 0, 255, 0, 0, 0, 10, g_palMain, 0);
}

bool Text() {
    FONTTABLE table[FONT_COUNT];
    // The fonts are built from a copy of g_ftFont, so ApplyFontSettings and the nFastMode change
    // below affect only this scene's fonts.
    std::memcpy(table, g_ftFont, sizeof table);
    ApplyFontSettings(table, FONT_COUNT, "ＭＳ ゴシック", 1);
    // This is set before CreateFonts because the fonts are built from the table.
    table[2].nFastMode = 0;
    CreateFonts(g_Font, table, FONT_COUNT);
    g_Font[0].DrawText(Back(), 10, 10, "Font 0 セル 0123 ｱｲｳ");
    g_Font[1].m_bShadow = 1;
    g_Font[1].DrawText(Back(), 10, 30, "影つき Shadow （括弧）\n二行目");
    // The comma operator turns shadow off and outline on. Outline stays on for every later draw of
    // font 1 in this scene.
    g_Font[1].m_bShadow = 0, g_Font[1].m_bOutline = 1;
    g_Font[1].DrawText(Back(), 10, 70, "縁取り Outline abc");
    g_Font[1].SetFastGlyph(0);
    g_Font[1].DrawText(Back(), 10, 90, "キャッシュなし no cache");
    g_Font[2].DrawText(Back(), 10, 120, "大きな文字");
    // A cell width of 0 is used for the proportional line, then it is set to 16 for the lines
    // after it.
    g_Font[1].m_nCellWidth = 0;
    g_Font[1].DrawText(Back(), 10, 170, "プロポーショナル proportional");
    g_Font[1].m_nCellWidth = 16;
    // Symbols are drawn from picture surface 1 only while m_bSymbol is set, and it is cleared
    // again after this one line.
    g_Font[1].m_lpSymbolSD = Pic(1), g_Font[1].m_bSymbol = 1;
    g_Font[1].DrawText(Back(), 10, 200, "symbols ab");
    g_Font[1].m_bSymbol = 0;
    g_Font[1].DrawTextWindow(Back(), 10000, 300, 0, 0, "テキストウィンドウ\nText window", 8);
    // This must run before g_sdFontDigit is read; digit surface 1 is then blitted at its own width
    // and height.
    CreateDigitSurfaces();
    DDBltFast(Back(), 10, 400, g_sdFontDigit[1].nWidth, g_sdFontDigit[1].nHeight, &g_sdFontDigit[1], 0, 0, 1);
    // Releases every font and digit surface this scene created; Text always reports success.
    for (cFont& f : g_Font) f.Release();
    for (DDSURFACEDATA& sd : g_sdFontDigit) DDReleaseSurface(&sd);
    return true;
}

// Lambdas without captures convert to the draw function pointer. Routines whose result is not used
// are written as "call, true" and always report success. The others pass on the routine's result,
// and DDFade_UnPal and DDChangeColor count as success only when they return 1. DDBltCircle and
// DDBltRotate fill the back buffer after taking the copy, so the copy still holds the basic scene.
const cEffectScene kScenes[] = {
    {"text", Text},
    {"DDDrawFrame", [] { return DDDrawFrame(Back(), 100, 100, 200, 120, 3, 240), true; }},
    {"DDDrawWindow", [] { return DDDrawWindow(Back(), 100, 100, 200, 120, Pic(2), 2, 240), true; }},
    {"DDDrawNumber", [] { return DDDrawNumber(Back(), 100, 100, 8, 16, Pic(1), 0, 48, 1, 1234, 6, 0), true; }},
    {"DDBltWave", [] { cScreenCopy c; return DDBltWave(Back(), 0, 0, 640, 480, 3, 12.0, 30, 4, &c.sd, 0, 0, 0, 1), true; }},
    {"DDBltInterlace", [] { cScreenCopy c; return DDBltInterlace(Back(), 0, 0, 640, 480, 8, 20, &c.sd, 0, 0, 0, 0), true; }},
    {"DDBltFlip", [] { return DDBltFlip(Back(), 100, 100, 64, 64, Pic(2), 0, 32, Pic(4), 0, 32, 32, 32, 1, 40, 0), true; }},
    {"DDBltSplit4", [] { cScreenCopy c; return DDBltSplit4(Back(), 0, 0, 640, 480, &c.sd, 0, 0, 30, 0), true; }},
    {"DDFadeOut", [] { return Fades(true), true; }},
    {"DDFadeIn", [] { return Fades(false), true; }},
    {"DDBlendPalette", [] { return DDBlendPalette(g_palDisplay, 0, 255, 100, 255, 0, 0, g_palMain), true; }},
    {"DDRotatePalette", [] { return DDRotatePalette(g_palDisplay, 16, 207, 48, 1, g_palMain), true; }},
    {"DDBlur", [] { cScreenCopy c; return DDBlur(Back(), 0, 0, 640, 480, 8, 8, &c.sd, 0, 0, 0, nullptr); }},
    {"DDMosaic", [] { cScreenCopy c; return DDMosaic(Back(), 0, 0, 640, 480, 8, &c.sd, 0, 0, 0, nullptr); }},
    {"DDBltBlend", [] { return DDBltBlend(Back(), 100, 100, 64, 64, Pic(2), 0, 0, 1, g_byBlendTable, 100); }},
    {"DDBltBlendHalf", [] { return DDBltBlendHalf(Back(), 100, 100, 64, 64, Pic(2), 0, 0, 1, g_byBlendTable); }},
    {"DDBltAlpha", [] { return DDBltAlpha(Back(), 100, 100, 64, 64, Pic(2), 0, 0, 1, g_palDisplay, g_byBlendTable, 240, 2, nullptr); }},
    {"DDBltRadial", [] { cScreenCopy c; return DDBltRadial(Back(), 320, 240, 200, 120, &c.sd, 320, 240, 0, 0, nullptr); }},
    {"DDBltCircle", [] { cScreenCopy c; DDFillPal(Back(), 16); return DDBltCircle(Back(), 320, 240, 320, 240, 150, 1, &c.sd, 320, 240, 0), true; }},
    {"DDBltRotate", [] { cScreenCopy c; DDFillPal(Back(), 16); return DDBltRotate(Back(), 320, 240, 640, 480, 320, 240, 45, &c.sd, 0, 0, 0); }},
    {"DDFade_UnPal", [] { cScreenCopy c; return DDFade_UnPal(Back(), 128, 0, 0, 0, &c.sd) == 1; }},
    {"DDChangeColor", [] { return DDChangeColor(Back(), 0, 0, 640, 480, 128, 255, 0, 0) == 1; }},
};

}  // namespace

// Linear search with an exact, case-sensitive comparison. Returns nullptr for an unknown name and
// also for "basic", which is not in kScenes.
const cEffectScene* FindEffectScene(const std::string& name) {
    for (const cEffectScene& s : kScenes)
        if (name == s.name) return &s;
    return nullptr;
}

std::string EffectSceneNames() {
    std::string out = "basic";
    // Names follow kScenes order, each preceded by one space.
    for (const cEffectScene& s : kScenes) out += std::string(" ") + s.name;
    return out;
}

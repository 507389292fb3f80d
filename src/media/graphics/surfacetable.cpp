// The built-in surface recipes, the variant links and the record containers.
#include <cstring>

#include "media/graphics/graphics.h"

// A null file becomes the empty name. nWidth and nHeight are only used for "E" rows, which
// DDLoadSurfaces creates blank.
SURFACETABLE::SURFACETABLE(const char* file, int key, int ddMem, int d3dMem, int variant, int indexMap, int optional,
                           int mirrorW, int mirrorH, int w, int h)
    : bKey(key), nDDMemory(ddMem), nD3DMemType(d3dMem), bVariant(variant), bIndexMap(indexMap), bOptional(optional),
      nMirrorW(mirrorW), nMirrorH(mirrorH), nWidth(w), nHeight(h) {
    std::strncpy(szFileName, file ? file : "", sizeof szFileName - 1);
}

namespace {
// file, key, DirectDraw memory, Direct3D type, variant, optional, mirror cell, width, height
SURFACETABLE Row(const char* f, int key, int dd, int d3d, int var, int opt, int mirror, int w = 0, int h = 0) {
    // Index map and height mirror are fixed at 0, so every built-in row mirrors, if at all, by
    // width cells only.
    return SURFACETABLE(f, key, dd, d3d, var, 0, opt, mirror, 0, w, h);
}
}  // namespace

// Slot order is what the media accessors index by. Slots 2 and 3 hold the blocks; 4 to 21 hold the
// first set's character and shot pairs, with the second of each pair mirrored in 32- or 16-pixel
// cells. Slots 22 to 39 hold the second set's copies, and the "E" rows from slot 64 on are blank
// surfaces.
SURFACETABLE g_stSurfaceTable[SURFACE_COUNT] = {
    Row("bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0),
    Row("bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Block.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Block.bmp", 1, 1, 0, 1, 0, 0),
    Row("bmp\\Character1.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Character1.bmp", 1, 0, 0, 1, 0, 32),
    Row("bmp\\Character2.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character2.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Character3.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character3.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Character4.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character4.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Character5.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character5.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Character6.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character6.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Character7.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character7.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Character8.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Character8.bmp", 1, 0, 0, 1, 1, 32),
    Row("bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16),
    Row("bmp\\Character1.bmp", 1, 1, 0, 1, 0, 0),
    Row("bmp\\Character1.bmp", 1, 1, 0, 1, 0, 32),
    Row("bmp\\Character2.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character2.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Character3.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character3.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Character4.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character4.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Character5.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character5.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Character6.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character6.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Character7.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character7.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Character8.bmp", 1, 1, 0, 1, 1, 0),
    Row("bmp\\Character8.bmp", 1, 1, 0, 1, 1, 32),
    Row("bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0),
    Row("bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16),
    Row("bmp\\Item.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Item.bmp", 1, 1, 0, 1, 0, 0),
    Row("bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0),
    Row("bmp\\Loading.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Window.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Title.bmp", 0, 0, 0, 0, 0, 0),
    Row("bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0),
    Row("bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\Word.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0),
    Row("bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0),
    Row("bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0),
    Row("背景その1.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その2.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その3.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その4.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その5.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その6.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その7.bmp", 1, 0, 0, 0, 1, 0),
    Row("背景その8.bmp", 1, 0, 0, 0, 1, 0),
    Row("E", 1, 1, 0, 0, 0, 0, 256, 960),
    Row("E", 1, 1, 0, 0, 0, 0, 256, 960),
    Row("E", 1, 1, 0, 0, 0, 0, 640, 480),
    Row("E", 0, 1, 0, 0, 0, 0, 640, 480),
    Row("E", 1, 0, 0, 0, 0, 0, 640, 480),
    Row("E", 1, 1, 0, 1, 0, 0, 640, 480),
    Row("E", 1, 0, 2, 0, 0, 0, 1024, 1024),
    Row("E", 1, 1, 1, 0, 0, 0, 1024, 1024),
};

// Parallel to g_stSurfaceTable: slot n holds the surface built from recipe n.
DDSURFACEDATA g_sdSurface[SURFACE_COUNT];
DDSURFACEDATA g_sdFontDigit[3];
// Three blank recipes with the key on and zero size, parallel to g_sdFontDigit.
SURFACETABLE g_stFontDigit[3] = {SURFACETABLE("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), SURFACETABLE("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                                 SURFACETABLE("", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)};
// Each record container is paired with a recipe container, which the add, insert and remove
// functions keep in step.
std::vector<DDSURFACEDATA> g_vecScreenSD;
std::vector<SURFACETABLE> g_vecScreenST;
// List elements keep their addresses when others are inserted, which vector elements do not.
std::list<DDSURFACEDATA> g_lstPictureSD, g_lstMessageSD;
std::list<SURFACETABLE> g_lstPictureST, g_lstMessageST;
std::vector<DDSURFACEDATA> g_vecCharaExcSD, g_vecSwordSD, g_vecEffectSD;
std::vector<SURFACETABLE> g_vecCharaExcST, g_vecSwordST, g_vecEffectST;

void DDAllocSurfaceData(DDSURFACEDATA* lpSD) {
    if (!lpSD) return;
    // Any renderer other than 0 gets Direct3D data and renderer 0 gets DirectDraw data. An
    // existing record is kept.
    if (g_nRenderer != 0) {
        if (!lpSD->lpDT) lpSD->lpDT = std::make_unique<DTDATA>();
    } else if (!lpSD->lpDDS) {
        lpSD->lpDDS = std::make_unique<DDSDATA>();
    }
}

// Points each variant slot at the slot it shares a picture with. First-set mirrored slots point at
// their unmirrored neighbour, and both second-set slots of a sheet point at the first set's
// unmirrored one; for example, 22 and 23 both point at 4.
void LinkSurfaceVariants() {
    static const int kLinks[][2] = {
        {3, 2}, {5, 4}, {7, 6}, {9, 8}, {11, 10}, {13, 12}, {15, 14}, {17, 16}, {19, 18}, {21, 20},
        {22, 4}, {23, 4}, {24, 6}, {25, 6}, {26, 8}, {27, 8}, {28, 10}, {29, 10}, {30, 12}, {31, 12},
        {32, 14}, {33, 14}, {34, 16}, {35, 16}, {36, 18}, {37, 18}, {38, 20}, {39, 20},
        {41, 40}, {44, 43}, {69, 68},
    };
    // Only lpLink is set. The linked slots must keep fixed addresses, which the static array gives
    // them.
    for (const auto& l : kLinks) g_sdSurface[l[0]].lpLink = &g_sdSurface[l[1]];
}

// What the layers below the media layer ask of it: drawing of icons, gauges, panels and text,
// sound requests and a few of its tables. The media layer installs the real implementation; the
// default draws nothing and plays nothing; tests install recording fakes.
#pragma once
#include <cstdint>
#include <string>

struct DDSURFACEDATA;  // a drawing surface, defined by the media layer
class cInputRecord;    // a player's input record, defined by the media layer

struct RECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class cMediaServices {
public:
    virtual ~cMediaServices() = default;
    // Surfaces by number (g_sdSurface) and the back buffer; null while there are none.
    virtual DDSURFACEDATA* Surface(int nNumber) { (void)nNumber; return nullptr; }
    virtual DDSURFACEDATA* BackBuffer() { return nullptr; }
    virtual int SurfaceWidth(DDSURFACEDATA*) { return 0; }
    virtual int SurfaceHeight(DDSURFACEDATA*) { return 0; }

    virtual int DDBltFast(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key) {
        (void)dst, (void)x, (void)y, (void)w, (void)h, (void)src, (void)sx, (void)sy, (void)key;
        return 0;
    }
    virtual void DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int key) {
        (void)dst, (void)x, (void)y, (void)w, (void)h, (void)src, (void)sx, (void)sy, (void)sw, (void)sh, (void)key;
    }
    virtual void DDFillRectPal(DDSURFACEDATA* dst, int x, int y, int w, int h, unsigned nPal) {
        (void)dst, (void)x, (void)y, (void)w, (void)h, (void)nPal;
    }
    virtual void DDDrawFrame(DDSURFACEDATA* dst, const RECT& rc, int nWidth, unsigned nPal) { (void)dst, (void)rc, (void)nWidth, (void)nPal; }
    // A one-pixel circle of radius r in palette colour nPal.
    virtual void DDCirclePal(DDSURFACEDATA* dst, int cx, int cy, int r, unsigned nPal) { (void)dst, (void)cx, (void)cy, (void)r, (void)nPal; }

    // Fonts g_Font[0..2]. Texts are CP932 and are never used as a format.
    virtual void FontDrawText(int nFont, DDSURFACEDATA* dst, int x, int y, const std::string& text) {
        (void)nFont, (void)dst, (void)x, (void)y, (void)text;
    }
    virtual void FontDrawWindow(int nFont, DDSURFACEDATA* dst, int x, int y, int w, int h) {
        (void)nFont, (void)dst, (void)x, (void)y, (void)w, (void)h;
    }
    // The text inside a window box; a width or height of 0 fits the box to the text.
    virtual void FontTextWindow(int nFont, DDSURFACEDATA* dst, int x, int y, int w, int h, const std::string& text) {
        (void)nFont, (void)dst, (void)x, (void)y, (void)w, (void)h, (void)text;
    }
    // Whether the font draws the letters a to z as symbols (with a symbol sheet loaded).
    virtual void FontSetSymbol(int nFont, int32_t bOn) { (void)nFont, (void)bOn; }

    // Surface sets of the object graphics (nSet 0 the first set, 1 the second); null where the
    // display mode has none. nFacing 0 left, 1 right.
    virtual DDSURFACEDATA* ChipSheet(int nSet) { (void)nSet; return nullptr; }
    virtual DDSURFACEDATA* CharaSheet(int nSet, int nSheet, int nFacing) { (void)nSet, (void)nSheet, (void)nFacing; return nullptr; }
    virtual bool CharaSheetHasImage(int nSet, int nSheet) { (void)nSet, (void)nSheet; return false; }
    virtual DDSURFACEDATA* ItemSheet(int nSet) { (void)nSet; return nullptr; }
    virtual DDSURFACEDATA* IconSheet() { return nullptr; }  // 16-pixel icons
    virtual DDSURFACEDATA* Row30Sheet(int nSet, int nFacing) { (void)nSet, (void)nFacing; return nullptr; }
    // Entry i of the character bitmap list (4 per bitmap: two sets by two facings).
    virtual DDSURFACEDATA* CharaBitmap(int nIndex) { (void)nIndex; return nullptr; }
    virtual DDSURFACEDATA* SystemSheet() { return nullptr; }  // holds the gauge pieces
    // Sword picture n = sword type x 4 + facing; the media layer moves to its mirror set (+ 2)
    // where it uses one.
    virtual DDSURFACEDATA* SwordSurface(int n) { (void)n; return nullptr; }
    virtual DDSURFACEDATA* SightSurface() { return nullptr; }
    virtual bool IsFirstSetMode() { return false; }
    virtual bool IsAltSheetMode() { return false; }

    // The input record of player n (g_InputRecord[n]); null while there is none.
    virtual cInputRecord* InputRecord(int nPlayer) { (void)nPlayer; return nullptr; }

    // Sound request: message 1029 with n to the main window.
    virtual void PlaySe(int n) { (void)n; }
};

cMediaServices& Media();
cMediaServices* SetMedia(cMediaServices* p);  // nullptr restores the default

// PlayItemSe: database sound n (nothing for 0).
inline void PlayItemSe(int16_t n) {
    if (n != 0) Media().PlaySe(n + 17);
}

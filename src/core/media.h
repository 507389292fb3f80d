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
    virtual void FontSetFastGlyph(int nFont, int32_t bOn) { (void)nFont, (void)bOn; }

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

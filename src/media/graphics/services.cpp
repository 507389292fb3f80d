// The media services that lower layers draw through, play sounds and read the players' records
// through, and the graphics calls of the shell.
#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "media/input/input_services.h"
#include "media/sound/dsound.h"
#include "media/text/font.h"

namespace {

class cGraphicsMedia : public cInputMediaServices {
public:
    // Slots 0 to SURFACE_COUNT-1 of the fixed surface table are handed out. Any other number gives
    // nullptr instead of a pointer past the array.
    DDSURFACEDATA* Surface(int n) override { return n >= 0 && n < SURFACE_COUNT ? &g_sdSurface[n] : nullptr; }
    // There is no back buffer before the wrapper is initialised, so callers get nullptr and must
    // check for it.
    DDSURFACEDATA* BackBuffer() override { return g_bDDInit ? &g_sdBackBuffer : nullptr; }
    // A null surface measures 0 wide, so size queries need no null check by the caller.
    int SurfaceWidth(DDSURFACEDATA* sd) override { return sd ? sd->nWidth : 0; }
    int SurfaceHeight(DDSURFACEDATA* sd) override { return sd ? sd->nHeight : 0; }
    // Forwards to the global function of the same name. The :: is required because the member of
    // the same name hides it inside the class.
    int DDBltFast(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int key) override {
        return ::DDBltFast(dst, x, y, w, h, src, sx, sy, key);
    }
    void DDBlt(DDSURFACEDATA* dst, int x, int y, int w, int h, DDSURFACEDATA* src, int sx, int sy, int sw, int sh, int key) override {
        ::DDBlt(dst, x, y, w, h, src, sx, sy, sw, sh, key);
    }
    void DDFillRectPal(DDSURFACEDATA* dst, int x, int y, int w, int h, unsigned nPal) override {
        ::DDFillRectPal(dst, x, y, w, h, nPal);
    }
    // Converts the RECT's edges to a width and height. For example, left 10 and right 50 give a
    // width of 40.
    void DDDrawFrame(DDSURFACEDATA* dst, const RECT& rc, int nWidth, unsigned nPal) override {
        ::DDDrawFrame(dst, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, nWidth, nPal);
    }
    void DDCirclePal(DDSURFACEDATA* dst, int cx, int cy, int r, unsigned nPal) override { ::DDCirclePal(dst, cx, cy, r, nPal); }
    // Unknown font numbers are ignored silently. The text goes on as a C string, so it ends at its
    // first NUL.
    void FontDrawText(int n, DDSURFACEDATA* dst, int x, int y, const std::string& text) override {
        if (n >= 0 && n < FONT_COUNT) g_Font[n].DrawText(dst, x, y, text.c_str());
    }
    void FontDrawWindow(int n, DDSURFACEDATA* dst, int x, int y, int w, int h) override {
        if (n >= 0 && n < FONT_COUNT) g_Font[n].DrawWindow(dst, x, y, w, h);
    }
    void FontTextWindow(int n, DDSURFACEDATA* dst, int x, int y, int w, int h, const std::string& text) override {
        if (n >= 0 && n < FONT_COUNT) g_Font[n].DrawTextWindow(dst, x, y, w, h, text.c_str(), 0);
    }
    // Writes the font's symbol flag directly, and it stays set until the next call.
    void FontSetSymbol(int n, int32_t bOn) override {
        if (n >= 0 && n < FONT_COUNT) g_Font[n].m_bSymbol = bOn;
    }
    void PlaySe(int n) override { RequestPlaySe(n); }

    // Object sheets. The first set is what plain drawing reads; the second is its copy that the
    // software effects read (system memory under DirectDraw, the same textures under Direct3D).
    DDSURFACEDATA* ChipSheet(int nSet) override { return &g_sdSurface[nSet ? 3 : 2]; }
    // Each sheet has two slots, with facing 1 at the odd one; set 0 starts at slot 4 and set 1 at
    // slot 22. For example, set 1, sheet 3, facing 1 gives 22 + 6 + 1 = 29. Sheets outside 0..7
    // give nullptr.
    DDSURFACEDATA* CharaSheet(int nSet, int nSheet, int nFacing) override {
        if (nSheet < 0 || nSheet >= CHARA_SHEETS) return nullptr;
        return &g_sdSurface[(nSet ? 22 : 4) + 2 * nSheet + (nFacing ? 1 : 0)];
    }
    bool CharaSheetHasImage(int nSet, int nSheet) override {
        (void)nSet;  // both sets hold the same picture
        // Only the first set's facing-0 slot is tested for pixels, so sheet 2 tests slot 8
        // whatever set is asked.
        return nSheet >= 0 && nSheet < CHARA_SHEETS && DDPixelsOf(&g_sdSurface[4 + 2 * nSheet]);
    }
    DDSURFACEDATA* ItemSheet(int nSet) override { return &g_sdSurface[nSet ? 41 : 40]; }
    DDSURFACEDATA* IconSheet() override { return &g_sdSurface[42]; }
    // The shot pictures spread into 32-pixel cells, 30 rows (built by the stage).
    DDSURFACEDATA* Row30Sheet(int nSet, int nFacing) override {
        (void)nSet;
        // Facing 0 is slot 64 and any other facing is slot 65. The set does not change the slot.
        return &g_sdSurface[nFacing ? 65 : 64];
    }
    DDSURFACEDATA* CharaBitmap(int n) override { return ElementOf(g_vecCharaExcSD, n); }
    DDSURFACEDATA* SystemSheet() override { return &g_sdSurface[50]; }
    DDSURFACEDATA* SwordSurface(int n) override { return ElementOf(g_vecSwordSD, n); }
    DDSURFACEDATA* SightSurface() override { return &g_sdSurface[66]; }
    // Always reports the first set mode.
    bool IsFirstSetMode() override { return true; }

private:
    // Matches the eight character pictures per set in the surface table.
    static constexpr int CHARA_SHEETS = 8;
    // Returns a pointer into the vector, which stays valid only until the vector reallocates.
    static DDSURFACEDATA* ElementOf(std::vector<DDSURFACEDATA>& v, int n) {
        return n >= 0 && size_t(n) < v.size() ? &v[size_t(n)] : nullptr;
    }
};

// These are the single instances that InstallGraphicsServices registers.
cGraphicsMedia g_GraphicsMedia;
cGraphicsShell g_GraphicsShell;

// The wrapper is usable: initialised and not yet released.
bool Started() { return g_bDDInit && (lpDTCon || lpDDCon); }

}  // namespace

bool cGraphicsShell::IsGraphicsStarted() { return Started(); }
// Full screen means the wrapper is started and the window mode is 0.
bool cGraphicsShell::IsFullScreen() { return Started() && g_nDDWindowMode == 0; }
// Only the presence of the Direct3D context decides this, whether or not the wrapper is started.
bool cGraphicsShell::IsDirect3D() { return lpDTCon != nullptr; }
// An unset depth of 0 is reported as 32.
int cGraphicsShell::DisplayBpp() { return g_nBpp ? g_nBpp : 32; }
bool cGraphicsShell::IsVSync() { return g_bVSync != 0; }
int cGraphicsShell::DDMesBox(const std::string& text, const std::string& caption, unsigned type) {
    return ::DDMesBox(text, caption, type);
}
void cGraphicsShell::DDPrintfBackBuffer(int x, int y, int cw, int ch, int font, const std::string& text) {
    (void)font;
    // The font argument is ignored and the text is drawn with the picture in surface slot 1.
    // Nothing is drawn before the wrapper is started.
    if (Started()) DDPutText(&g_sdBackBuffer, x, y, cw, ch, &g_sdSurface[1], text.c_str());
}

// Both objects live at namespace scope, so the registered addresses stay valid for the program's
// whole run.
void InstallGraphicsServices() {
    SetMedia(&g_GraphicsMedia);
    SetShell(&g_GraphicsShell);
}

// The picture a dialog is painted on: 640 x 480 ARGB pixels, the size of the game's picture, so a
// dialog looks the same in a window, zoomed or in full screen. Text goes through the platform
// fonts, frames come from the game's window bitmap; neither needs the renderer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class FontFace;
struct cBmpImage;
}  // namespace platform

// How dialogs look: the face and height of their text and the bitmap behind them.
struct cDialogLook {
    std::string strFace = "ＭＳ Ｐゴシック";  // CP932
    int nFontHeight = 12;
    std::string strFrameBmp = "bmp\\Window.bmp";  // missing: a plain background
};
// The app sets it from the system data; the next dialog uses it.
void SetDialogLook(const cDialogLook& look);
const cDialogLook& DialogLook();
// The game's look: the system data's face at the first game font's size, the window surface's
// bitmap.
cDialogLook SystemDialogLook();

struct cRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

class cCanvas {
public:
    static constexpr int WIDTH = 640, HEIGHT = 480;
    cCanvas();
    ~cCanvas();
    std::vector<uint32_t> px;  // WIDTH x HEIGHT, row by row

    // Everything drawn stays inside the clip.
    void SetClip(const cRect& r);
    void ClearClip();
    void Fill(const cRect& r, uint32_t argb);
    void Frame(const cRect& r, uint32_t argb, int t = 1);
    // The window bitmap tiled over r, or a plain fill without it.
    void Backdrop(const cRect& r, uint32_t plain);
    // One line of CP932 text with its cell's top at y; returns the width drawn.
    int Text(int x, int y, std::string_view cp932, uint32_t argb);
    int TextWidth(std::string_view cp932);
    int LineHeight();
    // Lines split at line feeds ("\r" is dropped), centred in r or from its left, and as a
    // block centred vertically or from r's top.
    void TextBlock(const cRect& r, std::string_view cp932, uint32_t argb, bool bCentreX, bool bCentreY);

private:
    void Blend(int x, int y, uint32_t argb, int alpha);
    cRect m_Clip{0, 0, WIDTH, HEIGHT};
};

// Width and line height of a text in the dialogs' font.
int DialogTextWidth(std::string_view cp932);
int DialogLineHeight();

// Splits a CP932 text into its lines at line feeds, dropping carriage returns.
std::vector<std::string> SplitLines(std::string_view cp932);

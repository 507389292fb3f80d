/*
 * Paints dialogs into a software 640 x 480 ARGB buffer. A shared look selects the font and the
 * tiled frame bitmap. Both are cached behind one mutex and reloaded lazily when the look changes.
 * Every drawing call clips to m_Clip. Text is drawn glyph by glyph by blending each glyph's
 * coverage into the pixels, and text is measured through the same cached font.
 */
#include "app/framework/canvas.h"

#include <algorithm>
#include <mutex>

#include "gamedata/systemdata.h"
#include "media/graphics/graphics.h"
#include "media/text/font.h"
#include "platform/encoding.h"
#include "platform/font.h"
#include "platform/imagedecode.h"

namespace {

cDialogLook g_Look;
// Guards the look, the font cache and the bitmap cache. DialogLook returns g_Look without taking
// this lock.
std::mutex g_FontLock;
std::unique_ptr<platform::FontFace> g_pFont;
std::string g_strFontKey;
std::string g_strBmpPath;
bool g_bBmpTried = false;
platform::cBmpImage g_Bmp;

// The dialogs' font, opened once for the look in use.
platform::FontFace* DialogFont() {
    std::lock_guard<std::mutex> lk(g_FontLock);
    // The face and the height together form the cache key, so a change to either reopens the font.
    // While the cached face is null, every call tries to open it again.
    std::string key = g_Look.strFace + '\n' + std::to_string(g_Look.nFontHeight);
    if (!g_pFont || key != g_strFontKey) {
        g_pFont = platform::FontFace::Open(g_Look.strFace, g_Look.nFontHeight);
        g_strFontKey = key;
    }
    return g_pFont.get();
}

const platform::cBmpImage* FrameBitmap() {
    std::lock_guard<std::mutex> lk(g_FontLock);
    // The bitmap is loaded once per path, and SetDialogLook clears g_bBmpTried so the next call
    // reloads it. A failed load leaves an empty image, whose zero width makes this function return
    // null.
    if (!g_bBmpTried || g_strBmpPath != g_Look.strFrameBmp) {
        g_bBmpTried = true;
        g_strBmpPath = g_Look.strFrameBmp;
        std::string why;
        if (!platform::LoadBmp(g_strBmpPath, g_Bmp, why)) g_Bmp = platform::cBmpImage();
    }
    return g_Bmp.nWidth > 0 ? &g_Bmp : nullptr;
}

}  // namespace

void SetDialogLook(const cDialogLook& look) {
    std::lock_guard<std::mutex> lk(g_FontLock);
    g_Look = look;
    g_bBmpTried = false;
}

const cDialogLook& DialogLook() { return g_Look; }

cDialogLook SystemDialogLook() {
    constexpr int WINDOW_SURFACE = 46;
    cDialogLook look;
    // A missing or empty face name keeps the default face.
    if (const char* face = FontFaceName(g_SystemData.m_nFontFace); face && *face) look.strFace = face;
    look.nFontHeight = g_ftFont[0].nHeight;
    look.strFrameBmp = g_stSurfaceTable[WINDOW_SURFACE].szFileName;
    return look;
}

cCanvas::cCanvas() : px(size_t(WIDTH) * HEIGHT, 0xFF000000u) {}
cCanvas::~cCanvas() = default;

void cCanvas::SetClip(const cRect& r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    // The rectangle is clamped to the canvas: {-10, 470, 50, 20} becomes {0, 470, 40, 10}. A
    // rectangle wholly outside the canvas gets zero size.
    int x1 = std::min(r.x + r.w, WIDTH), y1 = std::min(r.y + r.h, HEIGHT);
    m_Clip = {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void cCanvas::ClearClip() { m_Clip = {0, 0, WIDTH, HEIGHT}; }

void cCanvas::Fill(const cRect& r, uint32_t argb) {
    int x0 = std::max(r.x, m_Clip.x), y0 = std::max(r.y, m_Clip.y);
    int x1 = std::min(r.x + r.w, m_Clip.x + m_Clip.w), y1 = std::min(r.y + r.h, m_Clip.y + m_Clip.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) px[size_t(y) * WIDTH + x] = argb;
}

// Draws four strips of thickness t along the inside of r; the corners are painted twice.
void cCanvas::Frame(const cRect& r, uint32_t argb, int t) {
    Fill({r.x, r.y, r.w, t}, argb);
    Fill({r.x, r.y + r.h - t, r.w, t}, argb);
    Fill({r.x, r.y, t, r.h}, argb);
    Fill({r.x + r.w - t, r.y, t, r.h}, argb);
}

void cCanvas::Backdrop(const cRect& r, uint32_t plain) {
    const platform::cBmpImage* bmp = FrameBitmap();
    if (!bmp) {
        Fill(r, plain);
        return;
    }
    // The bitmap is tiled from r's corner, not the canvas's: each pixel takes the bitmap pixel at
    // its offset into r modulo the bitmap's size. Only the clipped part is written.
    int x0 = std::max(r.x, m_Clip.x), y0 = std::max(r.y, m_Clip.y);
    int x1 = std::min(r.x + r.w, m_Clip.x + m_Clip.w), y1 = std::min(r.y + r.h, m_Clip.y + m_Clip.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            px[size_t(y) * WIDTH + x] = 0xFF000000u | bmp->Rgb((x - r.x) % bmp->nWidth, (y - r.y) % bmp->nHeight);
}

void cCanvas::Blend(int x, int y, uint32_t argb, int alpha) {
    if (!m_Clip.Contains(x, y) || alpha <= 0) return;
    uint32_t& d = px[size_t(y) * WIDTH + x];
    // Full coverage copies the colour outright. Zero or negative coverage and points outside the
    // clip were already dropped above.
    if (alpha >= 255) {
        d = argb | 0xFF000000u;
        return;
    }
    auto mix = [&](int shift) {
        int s = (argb >> shift) & 0xFF, t = (d >> shift) & 0xFF;
        // Each channel is mixed with rounding: alpha 128 mixing 255 over 0 gives (32640 + 127) /
        // 255 = 128. The resulting pixel is opaque.
        return uint32_t((s * alpha + t * (255 - alpha) + 127) / 255) << shift;
    };
    d = 0xFF000000u | mix(16) | mix(8) | mix(0);
}

int cCanvas::Text(int x, int y, std::string_view s, uint32_t argb) {
    platform::FontFace* f = DialogFont();
    if (!f) return 0;
    int pen = x;
    for (size_t i = 0; i < s.size();) {
        char32_t cp = 0;
        // n is the number of bytes the character takes. The glyph is drawn at its offsets from the
        // pen, and the pen then moves on by the glyph's advance.
        size_t n = platform::Cp932CodePoint(s.substr(i), &cp);
        const platform::FontGlyph& g = f->Glyph(cp);
        for (int gy = 0; gy < g.h; ++gy)
            for (int gx = 0; gx < g.w; ++gx) Blend(pen + g.left + gx, y + g.top + gy, argb, g.coverage[size_t(gy) * g.w + gx]);
        pen += g.advance;
        i += n;
    }
    return pen - x;
}

int DialogTextWidth(std::string_view s) {
    platform::FontFace* f = DialogFont();
    return f ? f->TextWidth(s) : 0;
}

int DialogLineHeight() {
    platform::FontFace* f = DialogFont();
    // Without a font, the look's height is used instead, so layout still works.
    return f ? f->LineHeight() : g_Look.nFontHeight;
}

int cCanvas::TextWidth(std::string_view s) { return DialogTextWidth(s); }
int cCanvas::LineHeight() { return DialogLineHeight(); }

void cCanvas::TextBlock(const cRect& r, std::string_view s, uint32_t argb, bool bCentreX, bool bCentreY) {
    std::vector<std::string> lines = SplitLines(s);
    int lh = LineHeight();
    // Vertical centring splits the spare height: a box 100 high holding three 12-pixel lines
    // starts 32 below r.y.
    int y = bCentreY ? r.y + (r.h - lh * int(lines.size())) / 2 : r.y;
    for (const std::string& line : lines) {
        int x = bCentreX ? r.x + (r.w - TextWidth(line)) / 2 : r.x;
        Text(x, y, line, argb);
        y += lh;
    }
}

std::vector<std::string> SplitLines(std::string_view s) {
    // The list starts with one line, so an empty text gives one empty line, and "a\r\nb\n" gives
    // "a", "b" and "".
    std::vector<std::string> lines(1);
    for (char c : s) {
        if (c == '\n')
            lines.emplace_back();
        else if (c != '\r')
            lines.back() += c;
    }
    return lines;
}

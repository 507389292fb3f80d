// Fonts: the stand-in for a GDI font of the Shift-JIS character set. A face name is matched
// through fontconfig; a face that is not installed, or that has no Japanese characters, falls back
// to IPA Gothic (IPA P Gothic for the proportional faces), as Windows substitutes a face that lacks
// the asked character set. FreeType renders the glyphs.
//
// Sizes follow CreateFont: a positive height h is the cell height (ascent + descent), a negative
// one the em height, 0 the default of 12. The cell is sized by the face's ascender and descender,
// not by usWinAscent/usWinDescent: for the MS faces the games were made with both give the em, but
// the IPA faces pad their Windows descent, which would draw every glyph 7% smaller than the games
// expect. The em is therefore h x units per em / (ascender - descender) pixels; ascent is rounded,
// descent is the rest of the cell, and glyph rows outside the cell are clipped, as GDI clips them.
// A width w > 0 scales horizontally so that the face's average character width is w pixels; 0 keeps
// the face's own proportions.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One rendered glyph, placed relative to the pen at the top-left corner of its cell.
struct FontGlyph {
    int w = 0;        // bitmap size in pixels; 0 x 0 for blanks and characters the face lacks
    int h = 0;
    int left = 0;     // x of the bitmap's first column from the pen
    int top = 0;      // y of the bitmap's first row from the top of the cell (0 to cell height)
    int advance = 0;  // pen advance in pixels (the proportional width of the character)
    std::vector<uint8_t> coverage;  // w x h anti-aliased coverage, 0-255, row by row
    std::vector<uint8_t> mono;      // w x h thresholded form: 1 where the coverage is 128 or more
};

class FontFace {
public:
    // Opens the face of a CP932 face name at a height and width (see above). Null only when no font
    // at all can be loaded; *pWhy then says why.
    static std::unique_ptr<FontFace> Open(std::string_view faceCp932, int height, int width = 0,
                                          std::string* pWhy = nullptr);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The glyph of a code point, rendered once and kept for the life of the font; the reference
    // stays valid until the font is destroyed. Safe to call from several threads.
    const FontGlyph& Glyph(char32_t cp);
    // The glyph of the CP932 character at the start of ch (see Cp932CodePoint).
    const FontGlyph& GlyphCp932(std::string_view ch);
    // Width in pixels of one line of CP932 text: the sum of the advances, without kerning
    // (GetTextExtentPoint32A). Line feeds and carriage returns count nothing; the caller splits lines.
    int TextWidth(std::string_view lineCp932);

    int Height() const;       // cell height: ascent + descent
    int Ascent() const;       // baseline from the top of the cell
    int Descent() const;
    int LineHeight() const;   // the cell height; GDI adds no external leading to a line
    int AveCharWidth() const;

    const std::string& Family() const;  // family of the font drawn, CP932 (for logs)
    const std::string& File() const;    // its font file
    bool IsFallback() const;            // the asked face was not used

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_pImpl;
};

// The face that a CP932 face name resolves to, without opening it.
struct FontMatch {
    std::string family;  // CP932
    std::string file;
    int index = 0;       // face index inside a collection file
    bool bFallback = false;
};
bool MatchFontFace(std::string_view faceCp932, FontMatch* pMatch);
// The name asks for proportional glyphs ("ＭＳ Ｐゴシック", "HGPｺﾞｼｯｸE", "MS UI Gothic", ...).
bool IsProportionalFaceName(std::string_view faceCp932);

}  // namespace platform

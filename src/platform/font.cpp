/*
 * Turns a CP932 face name into a font file through fontconfig and draws its glyphs with FreeType.
 * MatchFontFace resolves each name once and caches the result. FontFace::Open takes that match,
 * opens the file and sizes it from a CreateFont-style height and width, which sets the cell
 * height, ascent, descent and average width. Glyph renders a code point on its first request into
 * 8-bit coverage and a 0/1 mask clipped to the cell's rows, then keeps it in the face's table. One
 * mutex guards fontconfig, the FreeType library and every glyph table.
 */
#include "platform/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/encoding.h"

namespace platform {

namespace {

// One lock for fontconfig, the FreeType library and every font's glyph table: fonts are opened
// rarely and a cached glyph is found in a few nanoseconds, so one lock costs nothing. Never
// destroyed: fonts held by global objects are released after the statics of this file are gone.
std::mutex& FontMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

// Created on first use and kept for the run.
FT_Library Library() {
    static FT_Library lib = nullptr;
    static bool bTried = false;
    // bTried makes a failed init final, so later calls get null without retrying. The shown caller
    // holds FontMutex around this.
    if (!bTried) {
        bTried = true;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    return lib;
}

constexpr int DEFAULT_HEIGHT = 12;  // CreateFont's height 0
constexpr int MAX_SIZE = 2048;      // heights and widths from data are clamped to this

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// fontconfig's best scalable match for a family (or only for the language when family is null).
PatternPtr Query(const char* family, bool bJapanese) {
    PatternPtr pat(FcPatternCreate());
    if (!pat) return nullptr;
    // Without a family, the pattern is matched only on scalability and, when asked, on language.
    if (family) FcPatternAddString(pat.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pat.get(), FC_SCALABLE, FcTrue);
    if (bJapanese) {
        FcLangSet* ls = FcLangSetCreate();
        FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pat.get(), FC_LANG, ls);
        FcLangSetDestroy(ls);
    }
    // The configured and default substitutions are applied before FcFontMatch so the match honours
    // aliases and default properties.
    FcConfigSubstitute(nullptr, pat.get(), FcMatchPattern);
    FcDefaultSubstitute(pat.get());
    FcResult result = FcResultNoMatch;
    // The returned pattern is newly made and owned by the PatternPtr; it is null when nothing
    // matches.
    return PatternPtr(FcFontMatch(nullptr, pat.get(), &result));
}

// Family names compare as fontconfig compares them: ASCII case and spaces do not count.
bool SameFamilyName(std::string_view a, std::string_view b) {
    // Returns the next byte past any spaces, folded to lower case, or -1 at the end, so "MS
    // Gothic" and "msgothic" compare equal.
    auto next = [](std::string_view& s) {
        while (!s.empty() && s[0] == ' ') s.remove_prefix(1);
        if (s.empty()) return -1;
        int c = uint8_t(s[0]);
        s.remove_prefix(1);
        return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
    };
    for (;;) {
        int ca = next(a);
        int cb = next(b);
        if (ca != cb) return false;
        // Both names ended together, so every byte matched.
        if (ca < 0) return true;
    }
}

bool HasFamily(FcPattern* match, const std::string& family) {
    FcChar8* s = nullptr;
    // A match can list several family names, and any one of them counts.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
        if (s && SameFamilyName(reinterpret_cast<const char*>(s), family)) return true;
    }
    return false;
}

// Hiragana, katakana and two kanji: a face without them cannot draw the game's texts.
bool CoversJapanese(FcPattern* match) {
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) != FcResultMatch || !cs) return false;
    for (FcChar32 c : {0x3042u, 0x30A2u, 0x4E00u, 0x6F22u}) {
        if (!FcCharSetHasChar(cs, c)) return false;
    }
    return true;
}

bool ToMatch(FcPattern* match, bool bFallback, FontMatch* pOut) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    int index = 0;
    // A missing index means the file's first face.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    FcChar8* family = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    pOut->file = reinterpret_cast<const char*>(file);
    pOut->index = index;
    // fontconfig gives UTF-8; the family is kept in CP932 like the rest of the program.
    pOut->family = family ? Utf8ToCp932(reinterpret_cast<const char*>(family)) : std::string();
    pOut->bFallback = bFallback;
    return true;
}

bool SameFace(FcPattern* a, FcPattern* b) {
    FontMatch ma, mb;
    // Two patterns are the same face when they name the same file and face index; a null pattern
    // never counts as the same.
    return a && b && ToMatch(a, false, &ma) && ToMatch(b, false, &mb) && ma.file == mb.file && ma.index == mb.index;
}

bool Resolve(const std::string& name, FontMatch* pOut) {
    if (!FcInit()) return false;
    // The face itself, or a substitute that the machine's configuration names for it. A name that
    // is not installed gets fontconfig's default face, which does not count as a substitute.
    PatternPtr match = name.empty() ? nullptr : Query(name.c_str(), false);
    if (match && CoversJapanese(match.get())) {
        if (HasFamily(match.get(), name)) return ToMatch(match.get(), false, pOut);
        // A made-up family yields fontconfig's default face. A match for name that is a different
        // face therefore came from a configured substitute.
        PatternPtr unknown = Query("player unknown face", false);
        if (!SameFace(match.get(), unknown.get())) return ToMatch(match.get(), false, pOut);
    }
    // Our own fallbacks: IPA faces of the same kind, whichever of them is installed.
    const std::string cp932 = Utf8ToCp932(name);
    // Proportional names try the P faces first and the others second, and other names the reverse;
    // a 明朝 name with a full-width Ｐ tries IPAPMincho, IPAMincho, IPAPGothic, then IPAGothic.
    const bool bProp = IsProportionalFaceName(cp932);
    std::vector<const char*> fallbacks;
    if (name.find("明朝") != std::string::npos) {
        fallbacks.push_back(bProp ? "IPAPMincho" : "IPAMincho");
        fallbacks.push_back(bProp ? "IPAMincho" : "IPAPMincho");
    }
    fallbacks.push_back(bProp ? "IPAPGothic" : "IPAGothic");
    fallbacks.push_back(bProp ? "IPAGothic" : "IPAPGothic");
    for (const char* fam : fallbacks) {
        PatternPtr m = Query(fam, false);
        if (m && HasFamily(m.get(), fam) && CoversJapanese(m.get())) return ToMatch(m.get(), true, pOut);
    }
    // Any Japanese face, then any face at all (Japanese characters then draw nothing).
    PatternPtr ja = Query(nullptr, true);
    if (ja && CoversJapanese(ja.get())) return ToMatch(ja.get(), true, pOut);
    // The name's own match is preferred over an arbitrary face, even though it lacks Japanese.
    if (match) return ToMatch(match.get(), true, pOut);
    PatternPtr any = Query(nullptr, false);
    return any && ToMatch(any.get(), true, pOut);
}

}  // namespace

bool IsProportionalFaceName(std::string_view faceCp932) {
    const std::string name = Cp932ToUtf8(faceCp932);
    // A full-width Ｐ anywhere in the name marks a proportional face.
    if (name.find("Ｐ") != std::string::npos) return true;
    // rfind from position 0 is a prefix test, so only names that start with HGP match.
    if (name.rfind("HGP", 0) == 0) return true;
    for (const char* p : {"MS UI Gothic", "メイリオ", "Meiryo"}) {
        if (SameFamilyName(name, p)) return true;
    }
    return false;
}

bool MatchFontFace(std::string_view faceCp932, FontMatch* pMatch) {
    std::lock_guard<std::mutex> lock(FontMutex());
    // Keyed by the raw CP932 name; std::less<> lets a string_view look it up without building a
    // string. A failed resolve is not stored, so it is tried again on the next call.
    static std::map<std::string, FontMatch, std::less<>> cache;
    if (auto it = cache.find(faceCp932); it != cache.end()) {
        *pMatch = it->second;
        return true;
    }
    FontMatch m;
    if (!Resolve(Cp932ToUtf8(faceCp932), &m)) return false;
    cache.emplace(std::string(faceCp932), m);
    *pMatch = m;
    return true;
}

struct FontFace::Impl {
    FT_Face face = nullptr;
    FontMatch match;
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int aveWidth = 0;
    std::unordered_map<char32_t, FontGlyph> glyphs;  // looked up only, never walked

    ~Impl() {
        // Freeing a face touches the shared library state, so it takes the same lock used when
        // opening.
        std::lock_guard<std::mutex> lock(FontMutex());
        if (face) FT_Done_Face(face);
    }

    FontGlyph Render(char32_t cp) const;
};

FontGlyph FontFace::Impl::Render(char32_t cp) const {
    FontGlyph g;
    // Index 0 is the face's missing-glyph glyph; it is still loaded so that its advance can be
    // read.
    FT_UInt index = FT_Get_Char_Index(face, cp);
    FT_Int32 flags = FT_LOAD_DEFAULT;
    // Scalable faces are drawn from their outlines even when they carry embedded bitmaps.
    if (FT_IS_SCALABLE(face)) flags |= FT_LOAD_NO_BITMAP;
    if (FT_Load_Glyph(face, index, flags) != 0) return g;
    FT_GlyphSlot slot = face->glyph;
    // The advance is in 26.6 fixed point, and +32 rounds it: 800 (12.5 px) gives 13.
    g.advance = int((slot->advance.x + 32) >> 6);
    // A character the face lacks keeps the advance of its missing glyph but draws nothing.
    if (index == 0 || cp < 0x20) return g;
    // Embedded bitmaps are already rasterised; outlines are rendered to 8-bit gray.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || !bm.buffer) return g;
    // Only gray and mono bitmaps are read; any other pixel mode gives an empty glyph that keeps
    // its advance.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    const int rows = int(bm.rows);
    const int cols = int(bm.width);
    const int y0 = ascent - slot->bitmap_top;  // first row's place in the cell
    // Rows outside the cell are dropped. With ascent 10, bitmap_top 12, height 14 and 16 rows: y0
    // = -2, rFirst = 2, rEnd = min(16, 16) = 16, so h = 14 and top = 0.
    const int rFirst = std::max(0, -y0);
    const int rEnd = std::min(rows, height - y0);
    if (rEnd <= rFirst) return g;
    g.w = cols;
    g.h = rEnd - rFirst;
    g.left = slot->bitmap_left;
    g.top = y0 + rFirst;
    g.coverage.resize(size_t(g.w) * size_t(g.h));
    g.mono.resize(g.coverage.size());
    const int grays = std::max(2, int(bm.num_grays));
    for (int r = rFirst; r < rEnd; ++r) {
        // A negative pitch means the rows are stored bottom-up, so row r is counted from the end
        // of the buffer.
        const uint8_t* row = bm.pitch >= 0 ? bm.buffer + size_t(r) * size_t(bm.pitch)
                                           : bm.buffer + size_t(rows - 1 - r) * size_t(-bm.pitch);
        uint8_t* out = &g.coverage[size_t(r - rFirst) * size_t(g.w)];
        for (int c = 0; c < cols; ++c) {
            int v = 0;
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Mono packs eight pixels per byte, most significant bit first.
                v = (row[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0;
            } else {
                // Gray levels are scaled to 0-255; with 128 levels, 127 becomes 255.
                v = grays == 256 ? row[c] : row[c] * 255 / (grays - 1);
            }
            out[c] = uint8_t(v);
        }
    }
    // The mask sets a pixel where coverage reaches half, 128.
    for (size_t i = 0; i < g.coverage.size(); ++i) g.mono[i] = g.coverage[i] >= 128 ? 1 : 0;
    return g;
}

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_pImpl(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::string_view faceCp932, int height, int width, std::string* pWhy) {
    auto fail = [&](std::string why) {
        if (pWhy) *pWhy = std::move(why);
        return std::unique_ptr<FontFace>();
    };
    auto impl = std::make_unique<Impl>();
    // MatchFontFace takes FontMutex itself, so it has to run before this function takes the lock.
    if (!MatchFontFace(faceCp932, &impl->match)) return fail("fontconfig finds no font");

    std::lock_guard<std::mutex> lock(FontMutex());
    FT_Library lib = Library();
    if (!lib) return fail("FreeType cannot start");
    // The handle is cleared so that ~Impl, which runs when impl is dropped, has nothing to free.
    if (FT_New_Face(lib, impl->match.file.c_str(), impl->match.index, &impl->face) != 0) {
        impl->face = nullptr;
        return fail("cannot open " + impl->match.file);
    }
    FT_Face face = impl->face;
    // Cp932CodePoint yields Unicode, so the Unicode charmap is selected.
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);

    if (height == 0) height = DEFAULT_HEIGHT;
    // As with CreateFont, a positive height is the cell height and a negative one is the em
    // height. The clamp keeps height's sign, while width loses its sign.
    height = std::clamp(height, -MAX_SIZE, MAX_SIZE);
    width = std::min(std::abs(width), MAX_SIZE);
    if (!FT_IS_SCALABLE(face)) {
        // A face of fixed sizes only: the strike nearest to the height.
        if (face->num_fixed_sizes <= 0) return fail("no usable size in " + impl->match.file);
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
            // The strike nearest in pixel height is chosen; on a tie the earlier strike wins.
            if (std::abs(face->available_sizes[i].height - std::abs(height)) <
                std::abs(face->available_sizes[best].height - std::abs(height)))
                best = i;
        }
        FT_Select_Size(face, best);
        impl->ascent = int(face->size->metrics.ascender >> 6);
        impl->descent = int(-face->size->metrics.descender >> 6);
        impl->height = std::max(1, impl->ascent + impl->descent);
        // Half the widest advance serves as the average width.
        impl->aveWidth = int((face->size->metrics.max_advance + 32) >> 6) / 2;
        return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
    }

    // 2048 units per em is used when the face gives none.
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    double asc = face->ascender;
    double desc = -double(face->descender);
    // Faces without a usable ascender and descender get an 88/12 split of the em.
    if (asc <= 0 || asc + desc <= 0) {
        asc = upem * 0.88;
        desc = upem * 0.12;
    }
    double emY = 0;
    if (height > 0) {
        impl->height = height;
        // The em is scaled so ascent plus descent fill the cell. Height 16 with ascender 880 and
        // descender 120 on 1000 units gives emY 16, ascent round(14.08) = 14 and descent 2.
        emY = height * upem / (asc + desc);
        impl->ascent = int(std::lround(asc * height / (asc + desc)));
        impl->descent = height - impl->ascent;
    } else {
        // The ascent and descent follow from the em; height -16 with the same face gives 14 +
        // round(1.92) = 16.
        emY = -height;
        impl->ascent = int(std::lround(asc * emY / upem));
        impl->descent = int(std::lround(desc * emY / upem));
        impl->height = std::max(1, impl->ascent + impl->descent);
    }
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    // A width scales the horizontal em so the face's average width equals it; width 0 keeps the
    // vertical em.
    const double emX = width > 0 ? width * upem / avg : emY;
    impl->aveWidth = width > 0 ? width : int(std::lround(avg * emX / upem));
    FT_Size_RequestRec req{};
    req.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
    // Both sizes are requested in 26.6 fixed point, at least one pixel each.
    req.width = FT_Long(std::lround(std::max(emX, 1.0) * 64));
    req.height = FT_Long(std::lround(std::max(emY, 1.0) * 64));
    if (FT_Request_Size(face, &req) != 0) return fail("cannot size " + impl->match.file);
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

const FontGlyph& FontFace::Glyph(char32_t cp) {
    std::lock_guard<std::mutex> lock(FontMutex());
    auto it = m_pImpl->glyphs.find(cp);
    // Each glyph renders on first use and is kept. unordered_map references stay valid through
    // later inserts, so the returned reference lasts as long as the face.
    if (it == m_pImpl->glyphs.end()) it = m_pImpl->glyphs.emplace(cp, m_pImpl->Render(cp)).first;
    return it->second;
}

const FontGlyph& FontFace::GlyphCp932(std::string_view ch) {
    char32_t cp = 0;
    // A lone lead byte gives U+30FB, and an empty string gives code point 0.
    Cp932CodePoint(ch, &cp);
    return Glyph(cp);
}

int FontFace::TextWidth(std::string_view lineCp932) {
    int w = 0;
    while (!lineCp932.empty()) {
        char32_t cp = 0;
        lineCp932.remove_prefix(Cp932CodePoint(lineCp932, &cp));
        // Line breaks take no width; every other character adds its advance, even one that draws
        // nothing.
        if (cp != '\n' && cp != '\r') w += Glyph(cp).advance;
    }
    return w;
}

int FontFace::Height() const { return m_pImpl->height; }
int FontFace::Ascent() const { return m_pImpl->ascent; }
int FontFace::Descent() const { return m_pImpl->descent; }
// The line height equals the cell height; no extra leading is added.
int FontFace::LineHeight() const { return m_pImpl->height; }
int FontFace::AveCharWidth() const { return m_pImpl->aveWidth; }
const std::string& FontFace::Family() const { return m_pImpl->match.family; }
const std::string& FontFace::File() const { return m_pImpl->match.file; }
bool FontFace::IsFallback() const { return m_pImpl->match.bFallback; }

}  // namespace platform

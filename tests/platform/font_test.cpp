#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/encoding.h"
#include "platform/font.h"

using platform::FontFace;
using platform::FontGlyph;

namespace {

std::unique_ptr<FontFace> OpenOrFail(const char* face, int height, int width = 0) {
    std::string why;
    auto f = FontFace::Open(face, height, width, &why);
    EXPECT_TRUE(f) << face << ": " << why;
    return f;
}

bool Inked(const FontGlyph& g) {
    return g.w > 0 && g.h > 0 && std::any_of(g.coverage.begin(), g.coverage.end(), [](uint8_t v) { return v > 0; });
}

TEST(FontCodePointTest, Cp932Characters) {
    struct Case {
        const char* bytes;
        size_t len;
        char32_t cp;
        size_t used;
    } cases[] = {
        {"A", 1, U'A', 1},
        {"\xB1", 1, U'ｱ', 1},         // half-width katakana
        {"\xDF", 1, U'ﾟ', 1},
        {"漢字", 4, U'漢', 2},
        {"\x81\x40", 2, U'　', 2},     // full-width space
        {"\x81\x60", 2, U'～', 2},     // CP932's wave dash
        {"\x82", 1, U'・', 1},         // lone lead byte at the end
        {"\x82\x20", 2, U'・', 1},     // lead byte without a trail byte: the space is the next character
        {"\x85\x40", 2, U'・', 2},     // a pair without a Unicode form
        {"\n", 1, U'\n', 1},
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(platform::Cp932CodePoint(std::string_view(c.bytes, c.len), &cp), c.used) << c.bytes;
        EXPECT_EQ(cp, c.cp) << c.bytes;
    }
    char32_t cp = 1;
    EXPECT_EQ(platform::Cp932CodePoint("", &cp), 0u);
}

// Faces of the system data's list that no Linux machine has, and a Latin-only face.
TEST(FontFaceTest, FaceNotInstalledStillDrawsJapanese) {
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック", "HG創英角ﾎﾟｯﾌﾟ体", "Arial", "no such face", ""}) {
        auto f = OpenOrFail(face, 16);
        if (!f) continue;
        EXPECT_FALSE(f->Family().empty()) << face;
        EXPECT_TRUE(Inked(f->GlyphCp932("漢"))) << face << " -> " << f->Family();
        EXPECT_TRUE(Inked(f->GlyphCp932("あ"))) << face << " -> " << f->Family();
        EXPECT_TRUE(Inked(f->GlyphCp932("\xB1"))) << face;  // ｱ
        EXPECT_TRUE(Inked(f->GlyphCp932("A"))) << face;
    }
    auto f = OpenOrFail("no such face", 16);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->IsFallback());
}

TEST(FontFaceTest, ProportionalNamesPickTheProportionalFallback) {
    struct Case {
        const char* face;
        bool bProp;
        const char* fallback;
    } cases[] = {
        {"ＭＳ ゴシック", false, "IPAGothic"},
        {"ＭＳ Ｐゴシック", true, "IPAPGothic"},
        {"HGPｺﾞｼｯｸE", true, "IPAPGothic"},
        {"HGｺﾞｼｯｸE", false, "IPAGothic"},
        {"MS UI Gothic", true, "IPAPGothic"},
        {"Courier New", false, "IPAGothic"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::IsProportionalFaceName(c.face), c.bProp) << c.face;
        platform::FontMatch m;
        ASSERT_TRUE(platform::MatchFontFace(c.face, &m)) << c.face;
        EXPECT_FALSE(m.file.empty());
        // A machine that has the face itself draws with it.
        if (m.bFallback) {
            EXPECT_EQ(m.family, c.fallback) << c.face;
        }
    }
}

// The cell of a height h holds every glyph: nothing above its top or below its bottom. In the fixed
// face an ASCII or full-width glyph also stays inside its own advance (proportional glyphs may
// overhang theirs, as they do on Windows).
TEST(FontFaceTest, GlyphsStayInsideTheCell) {
    const char* chars[] = {"A", "W", "g", "j", "|", "_", "(", "漢", "あ", "（", "」", "ｱ", "ﾟ", "■"};
    for (const char* face : {"ＭＳ ゴシック", "ＭＳ Ｐゴシック"}) {
        const bool bFixed = !platform::IsProportionalFaceName(face);
        for (int h : {10, 16, 30}) {
            auto f = OpenOrFail(face, h);
            if (!f) continue;
            EXPECT_EQ(f->Height(), h);
            EXPECT_EQ(f->LineHeight(), h);
            EXPECT_EQ(f->Ascent() + f->Descent(), h);
            EXPECT_GT(f->Ascent(), f->Descent());
            for (const char* ch : chars) {
                const FontGlyph& g = f->GlyphCp932(ch);
                SCOPED_TRACE(platform::Cp932ToUtf8(std::string(face) + " " + std::to_string(h) + " " + ch));
                EXPECT_GT(g.advance, 0);
                if (g.w == 0) continue;
                EXPECT_GE(g.top, 0);
                EXPECT_LE(g.top + g.h, h);
                if (bFixed) {
                    EXPECT_GE(g.left, 0);
                    EXPECT_LE(g.left + g.w, g.advance);
                }
                ASSERT_EQ(g.coverage.size(), size_t(g.w) * size_t(g.h));
                ASSERT_EQ(g.mono.size(), g.coverage.size());
                for (size_t i = 0; i < g.mono.size(); ++i) ASSERT_EQ(g.mono[i], g.coverage[i] >= 128 ? 1 : 0);
            }
            // The baseline: a capital ends on it (IPA's Latin letters stand a little above it), a
            // descender goes below the capital.
            const FontGlyph& cap = f->GlyphCp932("H");
            EXPECT_LE(cap.top + cap.h, f->Ascent());
            EXPECT_GT(cap.top + cap.h, f->Ascent() - std::max(2, h / 8));
            const FontGlyph& g = f->GlyphCp932("g");
            EXPECT_GT(g.top + g.h, cap.top + cap.h);
        }
    }
    // A negative height asks for the em: the cell is at least that tall.
    auto f = OpenOrFail("ＭＳ ゴシック", -16);
    ASSERT_TRUE(f);
    EXPECT_GE(f->Height(), 16);
}

TEST(FontFaceTest, AdvancesFixedAndProportional) {
    auto fixed = OpenOrFail("ＭＳ ゴシック", 16);
    auto prop = OpenOrFail("ＭＳ Ｐゴシック", 16);
    ASSERT_TRUE(fixed && prop);
    if (!fixed->IsFallback() || !prop->IsFallback()) GTEST_SKIP() << "the machine has the faces themselves";
    // The fixed face: half-width characters take half a full-width one.
    EXPECT_EQ(fixed->GlyphCp932("i").advance, fixed->GlyphCp932("W").advance);
    EXPECT_EQ(fixed->GlyphCp932("\xB1").advance, fixed->GlyphCp932("W").advance);
    EXPECT_EQ(2 * fixed->GlyphCp932("W").advance, fixed->GlyphCp932("漢").advance);
    EXPECT_EQ(fixed->AveCharWidth(), fixed->GlyphCp932("W").advance);
    EXPECT_LT(prop->GlyphCp932("i").advance, prop->GlyphCp932("W").advance);
    EXPECT_LT(prop->TextWidth("iiii"), fixed->TextWidth("iiii"));

    // A line's width is the sum of its characters; line feeds count nothing.
    for (FontFace* f : {fixed.get(), prop.get()}) {
        const int sum = f->GlyphCp932("A").advance + f->GlyphCp932("b").advance + f->GlyphCp932("漢").advance +
                        f->GlyphCp932("\xB1").advance;
        EXPECT_EQ(f->TextWidth("Ab漢\xB1"), sum);
        EXPECT_EQ(f->TextWidth("Ab漢\xB1\n"), sum);
        EXPECT_EQ(f->TextWidth(""), 0);
    }

    // An asked width scales the characters horizontally.
    auto narrow = OpenOrFail("ＭＳ ゴシック", 16, 4);
    auto wide = OpenOrFail("ＭＳ ゴシック", 16, 16);
    ASSERT_TRUE(narrow && wide);
    EXPECT_EQ(narrow->AveCharWidth(), 4);
    EXPECT_EQ(narrow->GlyphCp932("W").advance, 4);
    EXPECT_EQ(wide->GlyphCp932("W").advance, 16);
    EXPECT_EQ(wide->Height(), 16);
}

TEST(FontFaceTest, BadBytesAndBlanks) {
    auto f = OpenOrFail("ＭＳ ゴシック", 16);
    ASSERT_TRUE(f);
    const FontGlyph& dot = f->Glyph(platform::CP932_DEFAULT_CHAR);
    // A lone lead byte, at the end or before a byte that cannot trail it, is the stand-in character.
    EXPECT_EQ(&f->GlyphCp932("\x82"), &dot);
    EXPECT_EQ(f->TextWidth("\x82"), dot.advance);
    EXPECT_EQ(f->TextWidth("\x82 "), dot.advance + f->GlyphCp932(" ").advance);
    EXPECT_EQ(f->TextWidth("ab\x82"), f->TextWidth("ab") + dot.advance);
    EXPECT_EQ(&f->GlyphCp932(""), &f->Glyph(0));
    // Blanks and control bytes draw nothing.
    for (const char* ch : {" ", "　", "\x01", "\x7F"}) {
        const FontGlyph& g = f->GlyphCp932(ch);
        EXPECT_EQ(g.w * g.h, 0) << int(uint8_t(ch[0]));
        EXPECT_TRUE(g.coverage.empty());
    }
    EXPECT_GT(f->GlyphCp932("　").advance, f->GlyphCp932(" ").advance);
    // Sizes from data outside any sense neither crash nor allocate without bound.
    for (int h : {0, 1, -1, 100000, -100000}) {
        auto odd = OpenOrFail("ＭＳ ゴシック", h, 100000);
        if (odd) {
            EXPECT_GT(odd->Height(), 0);
        }
    }
}

TEST(FontFaceTest, GlyphsAreKept) {
    auto f = OpenOrFail("ＭＳ ゴシック", 16);
    ASSERT_TRUE(f);
    const FontGlyph* a = &f->GlyphCp932("あ");
    for (char32_t cp = 0x4E00; cp < 0x4E00 + 2000; ++cp) f->Glyph(cp);
    EXPECT_EQ(&f->GlyphCp932("あ"), a);
}

}  // namespace

#include <gtest/gtest.h>

#include "gamedata/systemdata.h"
#include "platform/font.h"

namespace {

// Every face an author can choose opens on this machine and draws the game's Japanese texts, with
// the proportional faces drawn proportionally.
TEST(FontFacesTest, EveryFaceOfTheListDrawsJapanese) {
    for (int i = 0; i <= SD_FONT_NAMES; ++i) {
        const char* face = g_strFontName[i];
        std::string why;
        auto f = platform::FontFace::Open(face, 16, 0, &why);
        ASSERT_TRUE(f) << i << ": " << why;
        const platform::FontGlyph& g = f->GlyphCp932("漢");
        EXPECT_GT(g.w * g.h, 0) << i << " -> " << f->File();
        if (f->IsFallback() && platform::IsProportionalFaceName(face)) {
            EXPECT_LT(f->GlyphCp932("i").advance, f->GlyphCp932("W").advance) << i;
        }
    }
}

}  // namespace

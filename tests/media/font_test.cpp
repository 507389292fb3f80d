// The game's fonts: measuring, the glyph caches, cells, centring, the bracket shift, symbols and
// faces that are not installed. Glyph shapes are not compared.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/log.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gfx_fixture.h"
#include "media/graphics/effects.h"
#include "media/text/font.h"

using namespace gfxtest;

namespace {

class FontTest : public GfxFixture {
protected:
    void TearDown() override {
        font.Release();
        GfxFixture::TearDown();
    }
    void StartWithPalette(int renderer, int bpp) {
        ASSERT_TRUE(Start(renderer, bpp));
        for (auto& e : g_palMain) e = PALETTEENTRY{0, 0, 0, 0};
        g_palMain[241] = PALETTEENTRY{255, 255, 255, 0};
        g_palMain[240] = PALETTEENTRY{255, 0, 0, 0};
        g_palMain[5] = PALETTEENTRY{0, 0, 255, 0};
    }
    // Font 1's recipe with a face and cache mode.
    void Make(const char* face, int cache, DDSURFACEDATA* win = nullptr, DDSURFACEDATA* sym = nullptr) {
        ASSERT_TRUE(font.Create(face, 0, 16, 16, 16, 241, 0, win, 1, 240, sym, cache));
    }
    // Columns of the back buffer's first 64 rows that differ from black.
    std::vector<int> InkColumns(int x0, int x1) {
        std::vector<int> cols;
        cPixels* px = DDPixelsOf(&g_sdBackBuffer);
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < 64; ++y)
                if ((px->Get(x, y) & 0xFFFFFF) != 0) {
                    cols.push_back(x);
                    break;
                }
        return cols;
    }
    void Clear() { DDFillRect(&g_sdBackBuffer, 0, 0, 640, 480, lpDTCon ? 0xFF000000 : 0); }
    cFont font;
};

TEST_F(FontTest, ExtentTable) {
    StartWithPalette(0, 32);
    Make("ＭＳ ゴシック", 0);
    struct Case {
        const char* text;
        int w, h;
    };
    const std::string longLine(600 * 2 / 2, 'x');
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "あ";
    const Case cases[] = {
        {"", 0, 16}, {"ab", 32, 16}, {"ab\ncde", 48, 32}, {"a\n\nb", 16, 48}, {"あいa", 48, 16},
        {longLine.c_str(), 511 * 16, 16}, {wide.c_str(), 255 * 16, 16},  // lines end at 511 bytes, whole characters
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        font.GetTextExtent(c.text, &w, &h);
        EXPECT_EQ(w, c.w) << c.text;
        EXPECT_EQ(h, c.h) << c.text;
    }
}

TEST_F(FontTest, CacheCapacitiesAndGrowth) {
    for (int renderer : {0, 1}) {
        SCOPED_TRACE(renderer);
        StartWithPalette(renderer, 32);
        Make("ＭＳ ゴシック", 1);
        ASSERT_TRUE(font.m_lpFastFont_Full);
        EXPECT_EQ(font.m_lpFastFont_Full->m_nCapacity, renderer ? 1024 : 960);
        EXPECT_EQ(font.m_lpFastFont_Full->m_nCount, 258);
        Clear();
        font.DrawText(&g_sdBackBuffer, 0, 0, "漢あ漢");
        EXPECT_EQ(font.m_lpFastFont_Full->m_nCount, 259);
        const cFastFont::Entry& e = font.m_lpFastFont_Full->m_vecEntry[258];
        EXPECT_EQ(std::string(e.ch, 2), "漢");
        EXPECT_EQ(e.x, (258 % 32) * 16);
        EXPECT_EQ(e.y, (258 / 32) * 16);
        EXPECT_FALSE(InkColumns(0, 48).empty());
        // A full cache draws new characters directly.
        font.m_lpFastFont_Full->m_nCapacity = font.m_lpFastFont_Full->m_nCount;
        Clear();
        font.DrawText(&g_sdBackBuffer, 0, 0, "字");
        EXPECT_EQ(font.m_lpFastFont_Full->m_nCount, 259);
        EXPECT_FALSE(InkColumns(0, 16).empty());
        font.Release();
        DDRelease();
    }
}

TEST_F(FontTest, KatakanaFromItsAtlasCell) {
    StartWithPalette(0, 32);
    Make("ＭＳ ゴシック", 1);
    Clear();
    font.DrawText(&g_sdBackBuffer, 0, 0, "\xB1");  // half-width katakana A: column 1, row 11
    cPixels* atlas = DDPixelsOf(&font.m_lpFastFont_Half->m_sd);
    cPixels* back = DDPixelsOf(&g_sdBackBuffer);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint32_t a = atlas->Get(16 + x, 11 * 16 + y);
            if (a == g_dwTransmit) continue;
            ++ink;
            EXPECT_EQ(back->Get(x, y), a);
        }
    EXPECT_GT(ink, 0);
}

// Glyphs from the atlases are copied at once; the pixels must equal those of the queued quads,
// over a background that makes every partly covered pixel blend.
TEST_F(FontTest, DirectGlyphCopiesEqualQueuedQuads) {
    const char* text = "SCORE 0012345 (x)\n\xB1\xB2 ステージ 漢字";
    for (const Mode& m : kAllModes) {
        for (int deco : {0, 1, 2}) {
            SCOPED_TRACE(std::string(m.name) + " decoration " + std::to_string(deco));
            StartWithPalette(m.renderer, m.bpp);
            for (int i = 0; i < 256; ++i) g_palMain[i] = PALETTEENTRY{BYTE(i * 7), BYTE(i * 13), BYTE(i * 29), 0};
            font.m_bOutline = deco == 2;
            Make("ＭＳ ゴシック", 1);
            font.m_bShadow = deco == 1;
            font.SetFastGlyph(0), font.SetFastGlyph(1);  // atlases drawn with the decoration
            DDSURFACEDATA offscreen;
            ASSERT_TRUE(DDCreateSurface(&offscreen, 300, 60, 0, 0, 0));
            for (DDSURFACEDATA* target : {&g_sdBackBuffer, &offscreen}) {
                std::vector<uint32_t> drawn[2];
                for (int direct : {1, 0}) {
                    for (int i = 0; i < 30; ++i) DDFillRectPal(target, i * 10, 0, 10, 60, DWORD(i * 8 + 3));
                    DDSetDirectBlts(direct);
                    font.DrawText(target, 3, 5, text);
                    DDSetDirectBlts(1);
                    drawn[direct] = DDPixelsOf(target)->vStore;
                }
                EXPECT_TRUE(drawn[0] == drawn[1]) << (target == &offscreen ? "offscreen" : "back buffer");
            }
            DDReleaseSurface(&offscreen);
            font.Release();
            DDRelease();
        }
    }
    // The direct copy does not wait for the open batch.
    StartWithPalette(1, 32);
    DDSURFACEDATA glyph;
    ASSERT_TRUE(DDCreateSurface(&glyph, 4, 4, 1, 0, 0));
    DDFillRect(&glyph, 0, 0, 4, 4, 0xFF00FF00);
    DDFillRect(&g_sdBackBuffer, 0, 0, 8, 8, 0xFF000000);
    DDBeginBatch(0);
    DDBltFast(&g_sdBackBuffer, 0, 0, 4, 4, &glyph, 0, 0, 1);
    DDBltFastDirect(&g_sdBackBuffer, 4, 4, 4, 4, &glyph, 0, 0, 1);
    EXPECT_EQ(DDPixelsOf(&g_sdBackBuffer)->Get(1, 1), 0xFF000000u);
    EXPECT_EQ(DDPixelsOf(&g_sdBackBuffer)->Get(5, 5), 0xFF00FF00u);
    DDEndBatch();
    EXPECT_EQ(DDPixelsOf(&g_sdBackBuffer)->Get(1, 1), 0xFF00FF00u);
    DDReleaseSurface(&glyph);
}

TEST_F(FontTest, WindowCentringAndFrame) {
    StartWithPalette(0, 32);
    DDSURFACEDATA& sheet = g_sdSurface[46];
    ASSERT_TRUE(DDCreateSurface(&sheet, 640, 480, 0, 0));
    DDFillRectPal(&sheet, 0, 0, 640, 480, 5);
    Make("ＭＳ ゴシック", 0, &sheet);
    Clear();
    font.DrawWindow(&g_sdBackBuffer, 10000, 100, 200, 50);
    cPixels* back = DDPixelsOf(&g_sdBackBuffer);
    EXPECT_EQ(back->Get(219, 120), 0xFF0000u);  // the frame, one pixel outside
    EXPECT_EQ(back->Get(220, 120), 0x0000FFu);  // the sheet
    EXPECT_EQ(back->Get(419, 120), 0x0000FFu);
    EXPECT_EQ(back->Get(420, 120), 0xFF0000u);
    // A text window fitted to its text.
    Clear();
    font.DrawTextWindow(&g_sdBackBuffer, 10, 10, 0, 0, "ab", 4);
    EXPECT_EQ(back->Get(10 + 36, 12), 0xFF0000u);  // margin + two cells, then the frame
    EXPECT_EQ(back->Get(12, 10 + 16), 0xFF0000u);
    DDReleaseSurface(&sheet);
}

TEST_F(FontTest, BracketShiftOfTheProportionalFace) {
    StartWithPalette(0, 32);
    Make("ＭＳ Ｐゴシック", 0);
    Clear();
    font.DrawText(&g_sdBackBuffer, 0, 0, "（");
    const std::vector<int> shifted = InkColumns(0, 32);
    font.m_strFace = "ＭＳ ゴシック";
    Clear();
    font.DrawText(&g_sdBackBuffer, 0, 0, "（");
    const std::vector<int> plain = InkColumns(0, 32);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(shifted.empty());
    EXPECT_EQ(shifted.front() - plain.front(), 4);  // a quarter of the 16-pixel cell
}

TEST_F(FontTest, SymbolsReplaceLowercaseLetters) {
    StartWithPalette(0, 32);
    DDSURFACEDATA& sym = g_sdSurface[51];
    ASSERT_TRUE(DDCreateSurface(&sym, 26 * 16, 16, 1, 0));
    DDFillRectPal(&sym, 0, 0, 26 * 16, 16, 5);
    DDFillRectPal(&sym, 16, 0, 16, 16, 240);  // b
    Make("ＭＳ ゴシック", 0, nullptr, &sym);
    Clear();
    font.DrawText(&g_sdBackBuffer, 0, 0, "abA");
    cPixels* back = DDPixelsOf(&g_sdBackBuffer);
    EXPECT_EQ(back->Get(8, 8), 0x0000FFu);
    EXPECT_EQ(back->Get(24, 8), 0xFF0000u);
    EXPECT_FALSE(InkColumns(32, 48).empty());  // the capital is a letter of the font
    DDReleaseSurface(&sym);
}

TEST_F(FontTest, MissingFaceStillDrawsJapaneseInBothRenderers) {
    for (int renderer : {1, 0}) {
        StartWithPalette(renderer, 32);
        Make("存在しない書体", 0);
        font.m_bShadow = renderer;
        Clear();
        font.DrawText(&g_sdBackBuffer, 0, 0, "日本語");
        EXPECT_GT(InkColumns(0, 48).size(), 20u) << renderer;
        font.Release();
        DDRelease();
    }
}

TEST_F(FontTest, PrintfIsBoundedAndKeepsWholeCharacters) {
    StartWithPalette(0, 32);
    Make("ＭＳ ゴシック", 0);
    std::string s = "a";
    for (int i = 0; i < 200; ++i) s += "あ";
    Clear();
    font.Printf(&g_sdBackBuffer, 0, 0, "%s", s.c_str());  // 255 bytes kept: "a" and 127 wide characters
    EXPECT_TRUE(InkColumns(128 * 16, 640).empty());
    EXPECT_FALSE(InkColumns(127 * 16, 128 * 16).empty());
}

// ---- The fonts as start-up makes them ----

// The system data's symbol and centring settings. The symbol sheet is solid palette colour 5, so
// a symbol is a blue cell and a letter white ink on black.
class GameFontsTest : public FontTest {
protected:
    void TearDown() override {
        for (cFont& f : g_Font) f.Release();
        g_SystemData = savedData;
        g_SystemIni.m_nDDFontCache = savedCache;
        FontTest::TearDown();
    }
    void MakeSymbolSheet() {
        ASSERT_TRUE(DDCreateSurface(&g_sdSurface[51], 26 * 32, 32, 1, 0));
        DDFillRectPal(&g_sdSurface[51], 0, 0, 26 * 32, 32, 5);
    }
    // Blue pixels and other ink in a rectangle of the back buffer.
    std::pair<int, int> BlueAndInk(int w, int h) {
        int blue = 0, ink = 0;
        cPixels* px = DDPixelsOf(&g_sdBackBuffer);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t c = px->Get(x, y) & 0xFFFFFF;
                if (c == 0x0000FF) ++blue;
                else if (c != 0) ++ink;
            }
        return {blue, ink};
    }
    cSystemData savedData = g_SystemData;
    int savedCache = g_SystemIni.m_nDDFontCache;
};

TEST_F(GameFontsTest, OnlyTheMessageFontDrawsSymbolsAndOnlyWithTheSetting) {
    StartWithPalette(0, 32);
    for (int setting : {0, 1}) {
        for (bool sheet : {true, false}) {
            if (sheet) MakeSymbolSheet();
            else DDReleaseSurface(&g_sdSurface[51]);
            g_SystemData.m_nFontOption = setting;
            ASSERT_TRUE(CreateGameFonts());
            for (int i = 0; i < FONT_COUNT; ++i) {
                SCOPED_TRACE("setting " + std::to_string(setting) + (sheet ? " sheet" : " no sheet") + " font " +
                             std::to_string(i));
                const int w = 3 * g_Font[i].m_nCellWidth, h = g_Font[i].m_nLineHeight;
                Clear();
                g_Font[i].DrawText(&g_sdBackBuffer, 0, 0, "abc");
                const auto [blue, ink] = BlueAndInk(w, h);
                if (setting && sheet && i == MESSAGE_FONT) {
                    EXPECT_EQ(blue, w * h);  // three whole symbol cells
                } else {
                    EXPECT_EQ(blue, 0);
                    EXPECT_GT(ink, 0);  // letters
                }
            }
        }
    }
}

// Centring puts a glyph in the middle of its cell and drops the quarter-cell bracket shift of
// "ＭＳ Ｐゴシック"; glyphs from the cache follow the setting too.
TEST_F(GameFontsTest, TheCentringSettingCentresTheMessageFontsGlyphs) {
    StartWithPalette(0, 32);
    g_SystemData.m_nFontFace = 60;
    ASSERT_STREQ(FontFaceName(60), "ＭＳ Ｐゴシック");
    for (int cache : {0, 1}) {
        SCOPED_TRACE("cache " + std::to_string(cache));
        g_SystemIni.m_nDDFontCache = cache;
        std::vector<int> half[2], full[2];  // ink columns by centring
        for (int centre : {0, 1}) {
            g_SystemData.m_nFontOption2 = centre;
            ASSERT_TRUE(CreateGameFonts());
            EXPECT_EQ(g_Font[0].m_bCentre + g_Font[2].m_bCentre, 0);
            EXPECT_EQ(g_Font[MESSAGE_FONT].m_lpFastFont_Half != nullptr, cache == 1);
            Clear();
            g_Font[MESSAGE_FONT].DrawText(&g_sdBackBuffer, 0, 0, "i");
            half[centre] = InkColumns(0, 32);
            Clear();
            g_Font[MESSAGE_FONT].DrawText(&g_sdBackBuffer, 0, 0, "（");
            full[centre] = InkColumns(0, 32);
            ASSERT_FALSE(half[centre].empty());
            ASSERT_FALSE(full[centre].empty());
        }
        // Centred, a glyph's advance sits in the middle of the 16-pixel cell; otherwise a
        // half-width glyph starts an eighth of the cell in, and the bracket a quarter.
        platform::FontFace& face = *g_Font[MESSAGE_FONT].m_pFace;
        EXPECT_EQ(half[1].front() - half[0].front(), (16 - face.GlyphCp932("i").advance) / 2 - 2);
        EXPECT_EQ(full[1].front() - full[0].front(), (16 - face.GlyphCp932("（").advance) / 2 - 4);
    }
}

// ---- The work surface ----

// DirectDraw text is drawn into the work surface, cleared to palette colour 0 in the text's size,
// and copied with the colour key: that shows only where palette colour 0 is not the transparent
// colour (the text's area is painted) or the text colour is (nothing arrives). Glyphs from the
// atlases arrive at the same pixels as glyphs drawn one by one.
TEST_F(FontTest, DirectDrawTextThroughTheWorkSurface) {
    const char* text = "SCORE 0012\n\xB1\xB2 あい漢";
    struct Case {
        const char* name;
        PALETTEENTRY pal0, ink;
    };
    const PALETTEENTRY key{255, 0, 255, 0}, blue{0, 0, 255, 0}, white{255, 255, 255, 0};
    const Case cases[] = {{"plain", key, white}, {"palette 0 opaque", blue, white}, {"text colour is the key", key, key}};
    for (int bpp : {32, 16}) {
        for (const Case& c : cases) {
            std::vector<uint32_t> drawn[2];
            for (int cache : {0, 1}) {
                SCOPED_TRACE(std::string(c.name) + " bpp " + std::to_string(bpp) + " cache " + std::to_string(cache));
                g_dwTransmit = 0;  // the key of the last start would be kept out of the loaded palette picture
                ASSERT_TRUE(Start(0, bpp));
                LoadPaletteAndKey();
                g_palMain[0] = c.pal0, g_palMain[241] = c.ink, g_palMain[7] = PALETTEENTRY{0, 128, 0, 0};
                Make("ＭＳ ゴシック", cache);
                DDFillRectPal(&g_sdBackBuffer, 0, 0, 640, 480, 7);
                font.DrawText(&g_sdBackBuffer, 20, 10, text);
                cPixels* back = DDPixelsOf(&g_sdBackBuffer);
                const uint32_t bg = PalNumToRGB(7), pal0 = PalNumToRGB(0), ink = PalNumToRGB(241);
                int inked = 0;
                for (int y = 0; y < 60; ++y)
                    for (int x = 0; x < 250; ++x) {
                        const uint32_t v = back->Get(x, y);
                        const bool inArea = x >= 20 && x < 20 + 10 * 16 && y >= 10 && y < 10 + 32;
                        if (v == ink && ink != bg) {
                            ++inked;
                            continue;
                        }
                        // With the cache the atlas cells bring palette colour 0 with them (not those of spaces).
                        const bool painted = inArea && c.pal0.peRed == 0 && (cache == 0 || v == pal0);
                        ASSERT_EQ(v, painted ? pal0 : bg) << x << "," << y;
                    }
                EXPECT_EQ(inked > 100, c.ink.peGreen != 0);
                drawn[cache] = back->vStore;
                font.Release();
                DDRelease();
            }
            if (c.pal0.peRed != 0) {
                EXPECT_TRUE(drawn[0] == drawn[1]) << c.name << " bpp " << bpp;
            }
        }
    }
}

// Direct3D renders into its targets; a texture it cannot render into gets the text through the
// work surface, which over a clear texture gives the same pixels.
TEST_F(FontTest, Direct3DTextIntoATextureItCannotRenderInto) {
    StartWithPalette(1, 32);
    Make("ＭＳ ゴシック", 0);
    font.m_bOutline = 1;
    DDSURFACEDATA target, sys;
    ASSERT_TRUE(DDCreateSurface(&target, 200, 40, 1, 0, DTMEMORYTYPE_VIDEO_RT));
    ASSERT_TRUE(DDCreateSurface(&sys, 200, 40, 1, 1, DTMEMORYTYPE_SYSTEM));
    DDFillRectPal(&sys, 0, 0, 200, 40, 0);
    font.DrawText(&target, 4, 4, "縁 Ab");
    font.DrawText(&sys, 4, 4, "縁 Ab");
    std::vector<uint32_t> a, b;
    DDSurfaceARGB(&target, a, g_palMain);
    DDSurfaceARGB(&sys, b, g_palMain);
    EXPECT_EQ(a, b);
    EXPECT_NE(std::count(a.begin(), a.end(), a[0]), long(a.size()));
    DDReleaseSurface(&target), DDReleaseSurface(&sys);
}

// The atlases hold the font's decoration: switched on after the font was made, they are drawn
// again, as if the font had been made with it; characters added later match.
TEST_F(FontTest, AtlasesFollowTheDecoration) {
    StartWithPalette(1, 32);
    cFont made;
    ASSERT_TRUE(made.Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 1, nullptr, 1, 240, nullptr, 1));
    Make("ＭＳ ゴシック", 1);
    font.m_bShadow = 1;
    for (cFont* f : {&made, &font}) f->DrawText(&g_sdBackBuffer, 0, 0, "A漢");
    EXPECT_EQ(DDPixelsOf(&font.m_lpFastFont_Half->m_sd)->vStore, DDPixelsOf(&made.m_lpFastFont_Half->m_sd)->vStore);
    EXPECT_EQ(DDPixelsOf(&font.m_lpFastFont_Full->m_sd)->vStore, DDPixelsOf(&made.m_lpFastFont_Full->m_sd)->vStore);
    made.Release();
}

// The atlases hold the font's colour: a text window in another colour draws its glyphs in that one.
TEST_F(FontTest, TextWindowInAnotherColourWithTheCache) {
    for (int renderer : {1, 0}) {
        SCOPED_TRACE(renderer);
        StartWithPalette(renderer, 32);
        g_palMain[9] = PALETTEENTRY{0, 255, 0, 0};
        Make("ＭＳ ゴシック", 1);
        Clear();
        font.DrawTextWindowColor(&g_sdBackBuffer, 0, 0, 200, 20, "A漢", 0, 9);
        cPixels* back = DDPixelsOf(&g_sdBackBuffer);
        int green = 0, white = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint32_t v = back->Get(x, y) & 0xFFFFFF;
                green += v == 0x00FF00u, white += v == 0xFFFFFFu;
            }
        EXPECT_GT(green, 20);
        EXPECT_EQ(white, 0);
        EXPECT_EQ(font.m_nColorIndex, 241);
        font.Release();
        DDRelease();
    }
}

// A surface that cannot be made: the work surface under DirectDraw and either atlas take the
// fatal-error path; the font still draws, without a cache.
TEST_F(FontTest, FailedSurfacesTakeTheFatalPath) {
    struct Case {
        int renderer, maxSide;
        std::vector<std::string> lines;
        size_t nFatal;
        bool bWork, bCache;
    };
    const Case cases[] = {
        {0, 600, {"DDCreateSurface Font::Work"}, 1, false, true},  // 640 x 480; atlases 256 x 256, 512 x 480
        {0, 200, {"DDCreateSurface Font::Work", "m_lpFastFont_Half Err"}, 2, false, false},
        {1, 256, {}, 1, false, false},  // Direct3D: the full-width cache (512 x 512); no work surface needed
        {1, 128, {"m_lpFastFont_Half Err"}, 1, false, false},
        {0, 16384, {}, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.renderer) + " " + std::to_string(c.maxSide));
        SetECLogPath(1, "EC_Game.txt");
        testutil::WriteBytes("EC_Game.txt", {});
        g_bECLogOpened = 1;
        StartWithPalette(c.renderer, 32);
        if (c.renderer) lpDTCon->nMaxTextureWidth = lpDTCon->nMaxTextureHeight = c.maxSide;
        else g_DeviceCaps.nMaxSurfaceSide = c.maxSide;
        shell.posted.clear();
        Make("ＭＳ ゴシック", 1);
        EXPECT_EQ(g_bAbort, c.nFatal ? 1 : 0);
        EXPECT_EQ(shell.posted, std::vector<unsigned>(c.nFatal, WM_CLOSE));
        EXPECT_EQ(font.m_lpFastFont_Half != nullptr, c.bCache);
        EXPECT_EQ(font.m_lpFastFont_Full != nullptr, c.bCache);
        if (!c.renderer) {
            EXPECT_EQ(DDPixelsOf(&font.m_sdWork) != nullptr, c.bWork);
        }
        std::vector<std::string> lines = ECLines();
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Err") == std::string::npos && l.find("Font::Work") == std::string::npos; }),
                    lines.end());
        EXPECT_EQ(lines, c.lines);
        g_bAbort = 0;
        Clear();
        font.DrawText(&g_sdBackBuffer, 0, 0, "字A");
        EXPECT_FALSE(InkColumns(0, 32).empty());
        font.Release();
        DDRelease();
        g_DeviceCaps = cDeviceCaps();
    }
}

// ---- Device loss ----

TEST_F(FontTest, SimulatedLossRestoresPicturesWorkSurfacesAndFonts) {
    std::vector<uint32_t> art(8 * 8);
    for (size_t i = 0; i < art.size(); ++i) art[i] = uint32_t(i * 0x030507);
    WriteFile("pic.bmp", Bmp24(8, 8, art));
    for (int renderer : {1, 0}) {
        SCOPED_TRACE(renderer);
        StartWithPalette(renderer, 32);
        DDSURFACEDATA& pic = g_sdSurface[42];
        DDSURFACEDATA& work = g_sdSurface[45];
        DDSURFACEDATA& sys = g_sdSurface[47];
        ASSERT_EQ(DDCreateSurfaceFromFile(&pic, "pic.bmp", 0, 32, 0, 0, 0, 0, 0, 0, 0), 0);
        ASSERT_TRUE(DDCreateSurface(&work, 16, 16, 0, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&sys, 16, 16, 0, 1, 1));
        DDFillRect(&work, 0, 0, 16, 16, renderer ? 0xFF123456 : 0x123456);
        DDFillRect(&sys, 0, 0, 16, 16, renderer ? 0xFF654321 : 0x654321);
        Make("ＭＳ ゴシック", 1);
        // Digit sheets: drawn by their fonts, they come back drawn again.
        ASSERT_TRUE(g_Font[1].Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, 0, nullptr, 1, 240, nullptr, 0));
        ASSERT_TRUE(CreateDigitSurfaces());
        const std::vector<uint32_t> digitsBefore = DDPixelsOf(&g_sdFontDigit[1])->vStore;
        const std::vector<uint32_t> picBefore = DDPixelsOf(&pic)->vStore;
        const std::vector<uint32_t> atlasBefore = DDPixelsOf(&font.m_lpFastFont_Full->m_sd)->vStore;
        const size_t listed = g_lstRestoreSD.size();
        for (int round = 0; round < 2; ++round) {
            DDSimulateDeviceLoss();
            EXPECT_EQ(renderer ? DDRestoreSurface() : DDRestore(), 1);
            EXPECT_EQ(g_lstRestoreSD.size(), listed);  // nothing listed twice
        }
        EXPECT_EQ(DDPixelsOf(&pic)->vStore, picBefore);
        EXPECT_EQ(DDPixelsOf(&font.m_lpFastFont_Full->m_sd)->vStore, atlasBefore);
        EXPECT_EQ(DDPixelsOf(&g_sdFontDigit[1])->vStore, digitsBefore);
        EXPECT_EQ(g_sdFontDigit[1].bLost, 0);
        EXPECT_EQ(work.bLost, 1);
        EXPECT_NE(DDPixelsOf(&work)->Get(3, 3) & 0xFFFFFF, 0x123456u);
        EXPECT_EQ(sys.bLost, 0);
        EXPECT_EQ(DDPixelsOf(&sys)->Get(3, 3) & 0xFFFFFF, 0x654321u);
        font.Release();
        g_Font[1].Release();
        for (DDSURFACEDATA* sd : {&pic, &work, &sys, &g_sdFontDigit[0], &g_sdFontDigit[1], &g_sdFontDigit[2]})
            DDReleaseSurface(sd), *sd = DDSURFACEDATA();
        DDRelease();
    }
}

}  // namespace

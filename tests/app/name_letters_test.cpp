// With the symbol setting the message font draws a to z as symbols, but names are letters: in the
// ranking table (and its English title) and in the options screen's ranking-name row.
#include <gtest/gtest.h>

#include "app/screens/options.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/rankings.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "media/gfx_fixture.h"
#include "media/text/font.h"

namespace {

constexpr int CELL = 16;

class NameLettersTest : public gfxtest::ScreenDrawFixture {
protected:
    // Fonts as start-up makes them with the symbol setting on; the symbol sheet is solid palette
    // colour 5, so a symbol is a blue cell and a letter white ink.
    void SetUp() override {
        ScreenDrawFixture::SetUp();
        ASSERT_TRUE(Start(0, 32));
        InstallGraphicsServices();
        UseGraphicsShell();
        g_palMain[241] = PALETTEENTRY{255, 255, 255, 0};
        g_palMain[5] = PALETTEENTRY{0, 0, 255, 0};
        g_SystemData = cSystemData();
        g_SystemData.m_nFontOption = 1;
        ASSERT_TRUE(DDCreateSurface(&g_sdSurface[51], 26 * CELL, CELL, 1, 0));
        DDFillRectPal(&g_sdSurface[51], 0, 0, 26 * CELL, CELL, 5);
        ASSERT_TRUE(CreateGameFonts());
        DDFillRect(&g_sdBackBuffer, 0, 0, 640, 480, 0);
    }
    void TearDown() override {
        for (cFont& f : g_Font) f.Release();
        g_SystemData = cSystemData();
        g_UserOption = cUserOption();
        g_bEnglish = 0;
        SetMedia(nullptr);
        ScreenDrawFixture::TearDown();
    }
    // Blue pixels and other ink in n cells of the back buffer from (x, y).
    static std::pair<int, int> BlueAndInk(int x, int y, int n) {
        int blue = 0, ink = 0;
        cPixels* px = DDPixelsOf(&g_sdBackBuffer);
        for (int j = y; j < y + CELL; ++j)
            for (int i = x; i < x + n * CELL; ++i) {
                const uint32_t c = px->Get(i, j) & 0xFFFFFF;
                if (c == 0x0000FF) ++blue;
                else if (c != 0) ++ink;
            }
        return {blue, ink};
    }
    static void ExpectLetters(int x, int y, int n) {
        const auto [blue, ink] = BlueAndInk(x, y, n);
        EXPECT_EQ(blue, 0);
        EXPECT_GT(ink, 0);
    }
    static void ExpectSymbols(int x, int y, int n) { EXPECT_EQ(BlueAndInk(x, y, n).first, n * CELL * CELL); }
};

// The kind's label "x" shows that symbols are on elsewhere: only the English title is drawn
// without them.
TEST_F(NameLettersTest, RankingNamesAndTheEnglishTitleAreLetters) {
    g_SystemData.m_vText.At(5) = "x";
    cRankTable table;
    table.Insert("taro", 100);
    for (int english : {0, 1}) {
        SCOPED_TRACE(english ? "English" : "Japanese");
        g_bEnglish = english;
        DDFillRect(&g_sdBackBuffer, 0, 0, 640, 480, 0);
        table.Draw(&g_sdBackBuffer, 0, 0, 0, -1);
        ExpectLetters(64, 16, 4);  // "taro"
        if (english) {
            ExpectLetters(CELL, 0, 6);      // "anking"
            ExpectLetters(9 * CELL, 0, 1);  // "Ranking  x"
        } else {
            ExpectSymbols(9 * CELL, 0, 1);  // "ランキング    x"
        }
        EXPECT_EQ(g_Font[MESSAGE_FONT].m_bSymbol, 1);
    }
}

TEST_F(NameLettersTest, TheOptionsRankingNameRowIsLetters) {
    g_SystemData.m_vOptionMenu.At(OPTION_RANK_NAME).m_strCaption = "name";
    g_UserOption.m_strRankName = "taro";
    cOptionMenu menu;
    menu.m_nEntries = 1;
    menu.m_nEntry[0] = OPTION_RANK_NAME;
    menu.DrawList(&g_sdBackBuffer);
    ExpectSymbols(64, 80, 4);  // the label
    ExpectLetters(cOptionMenu::ValueX(OPTION_RANK_NAME), 80, 4);
    EXPECT_EQ(g_Font[MESSAGE_FONT].m_bSymbol, 1);
}

}  // namespace

// The pictures of the menu screens: the title menu's labels, the menu pieces of the accessory
// sheet and the symbols that the fonts draw for the letters a to z. Most are pixel art: one
// string per row, one character per dot, '.' transparent.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

#include "mksample/assets.h"
#include "mksample/media.h"

namespace mksample {

namespace {

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kLight{200, 200, 200}, kGray{128, 128, 128}, kNavy{20, 30, 80},
    kRed{220, 40, 40}, kBlue{40, 80, 220}, kSkin{255, 204, 153}, kBrown{140, 80, 30}, kGold{255, 210, 0},
    kOrange{255, 150, 0}, kGreen{0, 170, 70};

// ---- the title menu ----

// One label per title-menu entry, in entry order: new game, continue, the stage-number mode, the
// stage-file mode, replays, options, quit.
const char* const kTitleLabels[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY", "REPLAY", "OPTIONS", "QUIT"};
constexpr int TITLE_STRIP_H = 32, TITLE_LABEL_W = 160;

// A rectangle with its four corner pixels cut off.
void RoundRect(cImage& img, int x, int y, int w, int h, Rgb c) {
    img.Fill(x + 1, y, w - 2, h, c);
    img.Fill(x, y + 1, w, h - 2, c);
}

// ---- the accessory sheet ----

// A pointer to the right: the title's and the stage-number select's cursor at twice this size,
// the mark of a chosen row at this size.
const Art kPointer = Rows(
    "##..........\n"
    "####........\n"
    "######......\n"
    "########....\n"
    "##########..\n"
    "############\n"
    "++++++++++..\n"
    "++++++++....\n"
    "++++++......\n"
    "++++........\n"
    "++..........");

const Art kCheck = Rows(
    "........##\n"
    ".......##.\n"
    "......##..\n"
    "##...##...\n"
    ".##.##....\n"
    "..###.....\n"
    "...#......");

// The walker of the world map, 16 x 16 dots drawn at twice the size: from the front (walking
// down), from the back (up) and from the side (left; right is its mirror), each on two steps.
const Art kWalkerFront = Rows(
    "....++++++++....\n"
    "...++++++++++...\n"
    "..++++++++++++..\n"
    "..++++++++++++..\n"
    ".++++++++++++++.\n"
    "...##########...\n"
    "...#k######k#...\n"
    "...#k######k#...\n"
    "...##########...\n"
    "....########....\n"
    "..#bbbbbbbbbb#..\n"
    "..#bbbbbbbbbb#..\n"
    "....bbbbbbbb....");
const Art kWalkerBack = Rows(
    "....++++++++....\n"
    "...++++++++++...\n"
    "..++++++++++++..\n"
    "..++++++++++++..\n"
    ".++++++++++++++.\n"
    "...hhhhhhhhhh...\n"
    "...hhhhhhhhhh...\n"
    "...#hhhhhhhh#...\n"
    "...##hhhhhh##...\n"
    "....########....\n"
    "..#bbbbbbbbbb#..\n"
    "..#bbbbbbbbbb#..\n"
    "....bbbbbbbb....");
const Art kWalkerSide = Rows(
    ".....+++++++....\n"
    "....+++++++++...\n"
    "...++++++++++...\n"
    "...++++++++++...\n"
    ".+++++++++++....\n"
    "...########h....\n"
    "...#k######h....\n"
    "...########h....\n"
    "....#######.....\n"
    ".....######.....\n"
    ".....bbbbbb.....\n"
    "....#bbbbbb.....\n"
    ".....bbbbbb.....");
const Art kLegsFront[2] = {Rows("....nnn..nnn....\n"
                                "....nnn..nnn....\n"
                                "...nnnn........."),
                           Rows("....nnn..nnn....\n"
                                "....nnn..nnn....\n"
                                ".........nnnn...")};
const Art kLegsSide[2] = {Rows(".....nn..nn.....\n"
                               "....nnn...nn....\n"
                               "...nnn.....nn..."),
                          Rows("......nnnn......\n"
                               "......nnn.......\n"
                               ".....nnnn.......")};

const std::vector<Ink> kHeroInks = {{'+', kRed},  {'#', kSkin},  {'k', kBlack},
                                    {'b', kBlue}, {'n', kBrown}, {'h', kBrown}};

// ---- the world map ----

const Art kTuft = Rows(
    "#.#.#\n"
    ".###.");
const Art kPebble = Rows(
    ".#.\n"
    "###");
const Art kWave = Rows(
    ".##..\n"
    "#..#.\n"
    "....#");
// Places of the details in a chip; the chips tile, so they keep off the edges.
const int kDetails[][2] = {{4, 5}, {19, 3}, {11, 16}, {24, 21}, {3, 25}};

// ---- the symbol sheet ----

// The symbols of the letters a to z, 11 x 11 dots each, in bands as they look side by side.
// '#' is the symbol's own colour, '+' its second one, 'w' white, 'k' black, 'g' green.
const char kSymbolBands[] =
    // a heart    b star      c coin      d key       e up        f down
    "........... .....#..... ...#####... ........... .....#..... ....###....\n"
    ".###...###. .....#..... .##+++++##. ........... ....###.... ....###....\n"
    "#####.##### ....###.... .#+#####+#. .###....... ...#####... ....###....\n"
    "##w######## ....###.... #+###+###+# ##.##...... ..#######.. ....###....\n"
    "########### ########### #+##w+###+# #...####### .#########. ....###....\n"
    "########### .#########. #+##w+###+# #...####### ########### ###########\n"
    ".#########. ..#######.. #+###+###+# ##.##..##.# ....###.... .#########.\n"
    "..#######.. ..#######.. #+###+###+# .###...##.# ....###.... ..#######..\n"
    "...#####... .####.####. .#+#####+#. ........... ....###.... ...#####...\n"
    "....###.... .###...###. .##+++++##. ........... ....###.... ....###....\n"
    ".....#..... .##.....##. ...#####... ........... ....###.... .....#.....\n"
    "\n"
    // g left     h right     i note      j sword     k shield    l sun
    ".....#..... .....#..... .....##.... .....#..... #####+##### .....#.....\n"
    "....##..... .....##.... .....###... ....#w#.... #####+##### .#...#...#.\n"
    "...###..... .....###... .....####.. ....#w#.... #####+##### ..#.....#..\n"
    "..####..... .....####.. .....#.###. ....#w#.... +++++++++++ ....+++....\n"
    ".########## ##########. .....#..##. ....#w#.... #####+##### ...+++++...\n"
    "########### ########### .....#...#. ....#w#.... #####+##### ##.+++++.##\n"
    ".########## ##########. .....#..... ....#w#.... .####+####. ...+++++...\n"
    "..####..... .....####.. ..####..... ..+++++++.. .####+####. ....+++....\n"
    "...###..... .....###... .#####..... .....+..... ..###+###.. ..#.....#..\n"
    "....##..... .....##.... .#####..... .....+..... ...##+##... .#...#...#.\n"
    ".....#..... .....#..... ..###...... ....+++.... ....#+#.... .....#.....\n"
    "\n"
    // m moon     n drop      o ring      p cross     q triangle  r square
    "...####.... .....#..... ...#####... ##.......## .....#..... ...........\n"
    ".####...... .....#..... .#########. ###.....### ....###.... .#########.\n"
    ".###....... ....###.... .###...###. .###...###. ....###.... .#ww######.\n"
    "###........ ...#####... ##.......## ..###.###.. ...#####... .#w#######.\n"
    "###........ ..#######.. ##.......## ...#####... ...#####... .#########.\n"
    "###........ .##w######. ##.......## ....###.... ..#######.. .#########.\n"
    "###........ .#w#######. ##.......## ...#####... ..#######.. .#########.\n"
    "###........ .#########. ##.......## ..###.###.. .#########. .#########.\n"
    ".###....... .#########. .###...###. .###...###. .#########. .#########.\n"
    ".####...... ..#######.. .#########. ###.....### ########### .#########.\n"
    "...####.... ...#####... ...#####... ##.......## ########### ...........\n"
    "\n"
    // s diamond  t flower    u skull     v bomb      w flag      x house
    ".....#..... ....###.... ..#######.. .......+.+. +.......... .....+.....\n"
    "....###.... ...#####... .#########. ........+.. +#######... ....+++....\n"
    "...#####... .##.###.##. ########### .......#... +#########. ...+++++...\n"
    "..##w####.. ####+++#### ##kkk#kkk## ....####... +#########. ..+++++++..\n"
    ".##w######. ####+++#### ##kkk#kkk## ..#######.. +#######... .+++++++++.\n"
    "########### .##.+++.##. ########### .##w######. +.......... +++++++++++\n"
    ".#########. ...#####... .####k####. .#w#######. +.......... .#########.\n"
    "..#######.. ....###.... ..#######.. .#########. +.......... .##kk#####.\n"
    "...#####... .....g..... ..#.#.#.#.. .#########. +.......... .##kk##ww#.\n"
    "....###.... ..gg.g.gg.. ..#######.. ..#######.. +.......... .##kk##ww#.\n"
    ".....#..... ....ggg.... ........... ...#####... +.......... .##kk#####.\n"
    "\n"
    // y bolt     z crown
    "......####. ...........\n"
    ".....####.. #....#....#\n"
    "....####... ##..###..##\n"
    "...####.... ###.###.###\n"
    "..########. ###########\n"
    "......####. #+###+###+#\n"
    ".....####.. ###########\n"
    "....###.... ###########\n"
    "...###..... ...........\n"
    "..##....... ...........\n"
    ".#......... ...........\n";

struct SymbolInk {
    Rgb main, second;
};
const SymbolInk kSymbolInks[26] = {
    {kRed, kRed},                  // a heart
    {kGold, kGold},                // b star
    {kGold, kOrange},              // c coin
    {kGold, kGold},                // d key
    {kGreen, kGreen},              // e up
    {kGreen, kGreen},              // f down
    {kGreen, kGreen},              // g left
    {kGreen, kGreen},              // h right
    {Rgb{150, 120, 255}, kWhite},  // i note
    {kLight, kBrown},              // j sword
    {kBlue, kGold},                // k shield
    {kOrange, kGold},              // l sun
    {Rgb{255, 240, 120}, kWhite},  // m moon
    {Rgb{80, 160, 255}, kWhite},   // n drop
    {kGreen, kGreen},              // o ring
    {kRed, kRed},                  // p cross
    {kOrange, kOrange},            // q triangle
    {kBlue, kBlue},                // r square
    {Rgb{80, 230, 230}, kWhite},   // s diamond
    {Rgb{255, 120, 190}, kGold},   // t flower
    {Rgb{235, 235, 225}, kWhite},  // u skull
    {Rgb{70, 70, 90}, kOrange},    // v bomb
    {kRed, kGray},                 // w flag
    {Rgb{230, 190, 130}, kRed},    // x house
    {kGold, kGold},                // y bolt
    {kGold, kRed},                 // z crown
};

// The symbols' rows, read from the bands: a blank line ends a band.
std::vector<Art> SymbolArt() {
    std::vector<Art> art;
    size_t first = 0, inBand = 0;
    for (std::string_view line : Rows(kSymbolBands)) {
        if (line.empty()) {
            first += inBand;
            inBand = 0;
            continue;
        }
        size_t k = 0;
        for (size_t at = 0; at < line.size(); ++k) {
            size_t end = line.find(' ', at);
            if (end == std::string_view::npos) end = line.size();
            if (art.size() <= first + k) art.resize(first + k + 1);
            art[first + k].push_back(line.substr(at, end - at));
            at = end + 1;
        }
        inBand = std::max(inBand, k);
    }
    return art;
}

}  // namespace

cImage GameModePicture() {
    const int n = int(std::size(kTitleLabels));
    cImage img(TITLE_LABEL_W, n * TITLE_STRIP_H);
    for (int i = 0; i < n; ++i) {
        const int y = i * TITLE_STRIP_H;
        RoundRect(img, 0, y + 2, TITLE_LABEL_W, 28, kLight);
        RoundRect(img, 2, y + 4, TITLE_LABEL_W - 4, 24, kNavy);
        const int w = int(std::strlen(kTitleLabels[i])) * 12 - 2;  // 5 x 7 glyphs at twice the size
        img.Text((TITLE_LABEL_W - w) / 2, y + 9, kTitleLabels[i], kWhite, 2);
    }
    return img;
}

void DrawShellAccessories(cImage& img) {
    const std::vector<Ink> gold = {{'#', kGold}, {'+', kOrange}};
    DrawArt(img, 0, 0, 32, 32, kPointer, gold, 2);                         // the title's cursor
    DrawArt(img, 64, 0, 16, 16, kPointer, gold);                           // the menus' cursor
    DrawArt(img, 80, 0, 16, 16, kPointer, {{'#', kLight}, {'+', kGray}});  // a chosen row
    DrawArt(img, 16, 48, 16, 16, kPointer, gold);                          // a ranking's new row
    {  // the cleared mark: a green badge with a check
        img.Disc(96 + 16, 16, 14, kBlack);
        img.Disc(96 + 16, 16, 13, kGreen);
        DrawArt(img, 96, 0, 32, 32, kCheck, {{'#', kWhite}}, 2);
    }
    {  // the scroll bar, stretched to its height: the track (80, 16) and the thumb (64, 16)
        img.Fill(80 + 3, 16, 10, 16, kLight);
        img.Fill(80 + 4, 16, 8, 16, Rgb{70, 80, 140});
        img.Fill(64 + 3, 16, 10, 16, kBlack);
        img.Fill(64 + 4, 16, 8, 16, kLight);
        img.Fill(64 + 6, 16, 2, 16, kWhite);
    }
    // The walker: two steps side by side; down (0, 64), up (64, 64), left (64, 96), right (0, 96).
    for (int step = 0; step < 2; ++step) {
        DrawArt(img, 32 * step, 64, 32, 32, kWalkerFront + kLegsFront[step], kHeroInks, 2);
        DrawArt(img, 64 + 32 * step, 64, 32, 32, kWalkerBack + kLegsFront[step], kHeroInks, 2);
        DrawArt(img, 64 + 32 * step, 96, 32, 32, kWalkerSide + kLegsSide[step], kHeroInks, 2);
        DrawArt(img, 32 * step, 96, 32, 32, kWalkerSide + kLegsSide[step], kHeroInks, 2, true);
    }
}

cImage WorldMapChipPicture() {
    cImage img(256, 256);
    img.Fill(0, 0, 32, 32, Rgb{60, 180, 60});    // chip 0, meadow
    img.Fill(32, 0, 32, 32, Rgb{170, 110, 50});  // chip 1, road, bordered above and below
    img.Fill(32, 0, 32, 1, kBrown);
    img.Fill(32, 31, 32, 1, kBrown);
    img.Fill(64, 0, 32, 32, kBlue);  // chip 2, sea
    for (const auto& d : kDetails) {
        // Details drawn as they are, without a rim.
        DrawArt(img, d[0], d[1], 0, 0, kTuft, {{'#', Rgb{30, 120, 30}}}, 1, false, false);
        DrawArt(img, 32 + d[0], d[1] + 1, 0, 0, kPebble, {{'#', Rgb{205, 160, 100}}}, 1, false, false);
        DrawArt(img, 64 + d[0], d[1], 0, 0, kWave, {{'#', Rgb{140, 180, 255}}}, 1, false, false);
    }
    return img;
}

cImage WorldEventPicture() {
    cImage img(256, 64);
    for (int x : {0, 32}) {
        img.Disc(x + 16, 16, 11, kBlack);
        img.Disc(x + 16, 16, 10, x ? kGold : kRed);
    }
    img.Disc(16, 16, 5, kWhite);  // a stage to play: a red target
    img.Disc(16, 16, 3, kRed);
    DrawArt(img, 32, 0, 32, 32, kCheck, {{'#', kWhite}});  // a cleared stage: gold with a check
    return img;
}

cImage SymbolPicture() {
    constexpr int CELL = 16;  // the message font's cell: the symbol of letter c is cell c - 'a' of row 0
    cImage img(32 * CELL, CELL);
    const std::vector<Art> art = SymbolArt();
    for (size_t i = 0; i < art.size() && i < std::size(kSymbolInks); ++i) {
        const SymbolInk& s = kSymbolInks[i];
        DrawArt(img, int(i) * CELL, 0, CELL, CELL, art[i],
                {{'#', s.main}, {'+', s.second}, {'w', kWhite}, {'k', kBlack}, {'g', kGreen}});
    }
    return img;
}

}  // namespace mksample

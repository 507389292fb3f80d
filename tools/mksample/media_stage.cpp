// The stage screen's pictures of the sample: the status bar and its icons, the banners and big
// digits, the background hills and the character sheets the sample's characters do not use.
#include <iterator>
#include <string>
#include <vector>

#include "mksample/media.h"

namespace mksample {

namespace {

const Rgb kOutline{20, 20, 40}, kNavy{20, 30, 80}, kLight{200, 200, 200}, kWhite{255, 255, 255},
    kYellow{255, 220, 0}, kOrange{255, 150, 0}, kRed{220, 40, 40}, kBlue{40, 80, 220}, kSkin{255, 204, 153},
    kSky{120, 180, 255}, kFarHill{130, 200, 120}, kNearHill{90, 170, 90};

const std::vector<Ink> kInks = {{'K', kOutline}, {'W', kWhite}, {'Y', kYellow}, {'O', kOrange},
                                {'R', kRed},     {'B', kBlue},  {'S', kSkin}};

// The icons are 16 x 16 pixel art with their own outline.
constexpr int ICON = 16;

// The status bar's icons, side by side from the left.
// clang-format off
const Art kStatusIcons[] = {
    {// game score: a coin
     "................",
     ".....KKKKKK.....",
     "...KKYYYYYYKK...",
     "..KYYYYYYYYYYK..",
     ".KYYWYYOOYYYYYK.",
     ".KYWYYYOOYYYYOK.",
     "KYYWYYYOOYYYYYOK",
     "KYYYYYYOOYYYYYOK",
     "KYYYYYYOOYYYYYOK",
     "KYYYYYYOOYYYYYOK",
     ".KYYYYYOOYYYYOK.",
     ".KYYYYYYYYYYOOK.",
     "..KYYYYYYYYOOK..",
     "...KKOOOOOOKK...",
     ".....KKKKKK.....",
     "................"},
    {// stage score: a star
     "................",
     ".......KK.......",
     "......KYYK......",
     "......KYYK......",
     ".....KYYYYK.....",
     "KKKKKKYYYYKKKKKK",
     "KOYYYYYYYYYYYYOK",
     ".KOYYYYYYYYYYOK.",
     "..KOYYYYYYYYOK..",
     "...KYYYYYYYYK...",
     "...KYYYYYYYYK...",
     "..KYYYYKKYYYYK..",
     "..KYYYK..KYYYK..",
     ".KYYKK....KKYYK.",
     ".KKK........KKK.",
     "................"},
    {// HP: a heart
     "................",
     "..KKKK....KKKK..",
     ".KRRRRK..KRRRRK.",
     "KRRWWRRKKRRRRRRK",
     "KRWWRRRRRRRRRRRK",
     "KRRRRRRRRRRRRRRK",
     "KRRRRRRRRRRRRRRK",
     ".KRRRRRRRRRRRRK.",
     "..KRRRRRRRRRRK..",
     "...KRRRRRRRRK...",
     "....KRRRRRRK....",
     ".....KRRRRK.....",
     "......KRRK......",
     ".......KK.......",
     "................",
     "................"},
    {// SP: a drop
     ".......KK.......",
     "......KBBK......",
     "......KBBK......",
     ".....KBBBBK.....",
     ".....KBBBBK.....",
     "....KBBBBBBK....",
     "...KBBBBBBBBK...",
     "...KBWBBBBBBK...",
     "..KBWBBBBBBBBK..",
     "..KBWBBBBBBBBK..",
     "..KBBWBBBBBBBK..",
     "..KBBBBBBBBBBK..",
     "...KBBBBBBBBK...",
     "....KKBBBBKK....",
     "......KKKK......",
     "................"},
    {// lives: the hero's head, capped and facing left as on its sheet
     "................",
     "....KKKKKKK.....",
     "...KRRRRRRRK....",
     "..KRRRRRRRRRK...",
     "KKRRRRRRRRRRK...",
     "KRRRRRRRRRRRK...",
     ".KKKSSSSSSSSK...",
     "...KSSSSSSSSK...",
     "...KSKSSSSSSK...",
     "...KSKSSSSSSK...",
     "...KSSSSSSSSK...",
     "...KSSSKKSSSK...",
     "....KSSSSSSK....",
     ".....KKKKKK.....",
     "................",
     "................"},
};
// clang-format on

// Text with a one-pixel dark rim, readable over the sky and the hills.
void RimmedText(cImage& img, int x, int y, const std::string& s, Rgb c, int scale) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) img.Text(x + dx, y + dy, s, kOutline, scale);
    img.Text(x, y, s, c, scale);
}

// The status bar: 640 x 20, drawn whole at the top of the screen.
cImage StatusBar() {
    cImage img(640, 20, kNavy);
    img.Frame(0, 0, 640, 20, kLight);
    return img;
}

// The word sheet: the stage banner (0, 0) 128 x 32 with the stage number's 32 x 32 digits in
// row 128, the start banner (160, 0) 80 x 32, replay (0, 32) and clear (0, 64) 128 x 32, game over
// (0, 96) 144 x 32, the timer's 32 x 32 digits in row 160.
cImage WordSheet() {
    cImage img(320, 192);
    RimmedText(img, 10, 5, "STAGE", kWhite, 3);
    RimmedText(img, 170, 9, "START", kYellow, 2);
    RimmedText(img, 10, 37, "REPLAY", kOrange, 3);
    RimmedText(img, 10, 69, "CLEAR!", kYellow, 3);
    RimmedText(img, 18, 105, "GAME OVER", kRed, 2);
    for (int d = 0; d < 10; ++d) {
        const std::string digit(1, char('0' + d));
        RimmedText(img, 32 * d + 8, 133, digit, kWhite, 3);
        RimmedText(img, 32 * d + 8, 165, digit, kYellow, 3);
    }
    return img;
}

// Rolling hills under the sky. The stage tiles the picture sideways, so every hill is drawn a
// picture width to either side as well: what leaves the right edge comes back at the left.
cImage Hills() {
    const int w = 640, h = 480;
    cImage img(w, h, kSky);
    auto hill = [&](int cx, int cy, int r, Rgb c) {
        for (int shift : {-w, 0, w}) img.Disc(cx + shift, cy, r, c);
    };
    for (int i = 0; i < 4; ++i) hill(80 + i * 160, 440, 130, kFarHill);
    for (int i = 0; i < 5; ++i) hill(i * 128, 450, 80, kNearHill);
    img.Fill(0, 450, w, h - 450, kNearHill);
    img.Disc(520, 80, 30, kWhite);
    return img;
}

}  // namespace

void DrawStatusIcons(cImage& acc) {
    // Game score, stage score, HP, SP and lives from (0, 32).
    for (int i = 0; i < int(std::size(kStatusIcons)); ++i)
        DrawArt(acc, ICON * i, 32, ICON, ICON, kStatusIcons[i], kInks, 1, false, false);
    // The lives icon again where the world map and the extra-life window take it.
    DrawArt(acc, 0, 48, ICON, ICON, kStatusIcons[std::size(kStatusIcons) - 1], kInks, 1, false, false);
}

void WriteStagePictures(const SavePicture& save) {
    save("bmp\\StatusWindow.bmp", StatusBar());
    save("bmp\\Word.bmp", WordSheet());
    save("bmp\\back\\Hills.bmp", Hills());
    // The surface table always loads eight character sheets; the sample's characters all live on
    // the first, so the others are one empty cell each.
    for (int n = 2; n <= 8; ++n) save("bmp\\Character" + std::to_string(n) + ".bmp", cImage(32, 32));
}

}  // namespace mksample

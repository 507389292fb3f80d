#include "mksample/media.h"

#include <cstdio>
#include <filesystem>

#include "media/graphics/effects.h"
#include "media/graphics/graphics.h"
#include "mksample/assets.h"
#include "platform/oggenc.h"

namespace mksample {

const char* const kSystemSounds[18] = {
    "wave\\cursor.wav", "wave\\decide.wav",  "wave\\cancel.wav", "wave\\buzzer.wav", "wave\\menu.wav",
    "wave\\save.wav",   "wave\\switch.wav",  "wave\\hit.wav",    "wave\\hit.wav",    "wave\\damage.wav",
    "wave\\defeat.wav", "wave\\bounce.wav",  "wave\\message.wav", "wave\\clear.wav", "wave\\miss.wav",
    "wave\\extend.wav", "wave\\pause.wav",   "wave\\warp.wav",
};
const char* const kDatabaseSounds[3] = {"wave\\jump.wav", "wave\\coin.wav", "wave\\stomp.wav"};
const char* const kMusic[2] = {"bgm\\Stage.mid", "bgm\\Stage.ogg"};

namespace {

// The palette entry of the transparent colour.
constexpr uint8_t kKeyIndex = 0;

const Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kSkin{255, 204, 153}, kRed{220, 40, 40}, kBlue{40, 80, 220},
    kBrown{140, 80, 30}, kDirt{170, 110, 50}, kGrass{60, 180, 60}, kDarkGrass{30, 120, 30}, kYellow{255, 220, 0},
    kOrange{255, 150, 0}, kGray{128, 128, 128}, kLight{200, 200, 200}, kSky{120, 180, 255}, kNavy{20, 30, 80},
    kPurple{120, 60, 160}, kGreen{0, 200, 90};

std::string Native(const std::string& dir, const std::string& rel) {
    std::string p = dir + "/";
    for (char c : rel) p += c == '\\' ? '/' : c;
    return p;
}

// The hero, 32 x 32: frame 0 standing, 1-2 walking, 3 jumping. Faces left (the mirror is made
// by the player).
void DrawHero(cImage& img, int x, int y, int frame) {
    img.Fill(x + 10, y + 4, 12, 10, kSkin);               // head
    img.Fill(x + 9, y + 2, 14, 4, kRed);                  // cap
    img.Fill(x + 6, y + 4, 4, 2, kRed);                   // peak, facing left
    img.Set(x + 12, y + 8, kBlack);                       // eye
    img.Fill(x + 10, y + 14, 12, 9, kBlue);               // body
    img.Fill(x + 7, y + 15, 3, 6, kSkin);                 // arm
    int legA = frame == 1 ? -2 : frame == 2 ? 2 : 0;
    if (frame == 3) {
        img.Fill(x + 9, y + 23, 5, 5, kBrown);
        img.Fill(x + 18, y + 21, 5, 5, kBrown);
    } else {
        img.Fill(x + 10 + legA, y + 23, 5, 8, kBrown);
        img.Fill(x + 17 - legA, y + 23, 5, 8, kBrown);
    }
}

// The slime, 32 x 32, in the hero's patterns: 0 standing, 1-2 walking, 3 jumping.
void DrawSlime(cImage& img, int x, int y, int frame) {
    int squash = frame == 1 ? 1 : 0;
    if (frame == 3) y -= 2;
    img.Disc(x + 16, y + 22 + squash, 11 - squash, kGreen);
    img.Fill(x + 5, y + 22 + squash, 22, 9 - squash, kGreen);
    img.Fill(x + 10, y + 19, 3, 4, kBlack);
    img.Fill(x + 19, y + 19, 3, 4, kBlack);
}

void DrawCoin(cImage& img, int x, int y, int frame) {
    int w = frame == 0 ? 10 : 5;
    for (int j = -10; j <= 10; ++j)
        for (int i = -w; i <= w; ++i)
            if (i * i * 100 / (w * w) + j * j <= 100) img.Set(x + 16 + i, y + 16 + j, kYellow);
    img.Fill(x + 15, y + 10, 2, 12, kOrange);
}

void DrawGoal(cImage& img, int x, int y, int frame) {
    img.Fill(x + 6, y + 2, 3, 30, kLight);
    img.Fill(x + 9, y + 3 + frame, 18, 12, kRed);
    img.Set(x + 7, y + 1, kYellow);
}

// A wooden sign on a post, 16 x 16 dots drawn at twice the size: the extra stage's message.
const Art kSign = Rows(
    "................\n"
    ".##############.\n"
    ".#++++++++++++#.\n"
    ".#+kkkk+kkkkk+#.\n"
    ".#++++++++++++#.\n"
    ".#+kkkkkk+kkk+#.\n"
    ".#++++++++++++#.\n"
    ".#+kkk+kkkkk++#.\n"
    ".#++++++++++++#.\n"
    ".##############.\n"
    "......#++#......\n"
    "......#++#......\n"
    "......#++#......\n"
    "......#++#......\n"
    "......#++#......\n"
    "......####......");

void DrawSign(cImage& img, int x, int y) {
    DrawArt(img, x, y, 32, 32, kSign, {{'#', kBrown}, {'+', Rgb{230, 180, 110}}, {'k', kBrown}}, 2);
}

void DrawBlockChip(cImage& img, int x, int y, int kind) {
    switch (kind) {
        case 1:  // grass top
            img.Fill(x, y, 32, 32, kDirt);
            img.Fill(x, y, 32, 8, kGrass);
            for (int i = 0; i < 32; i += 4) img.Fill(x + i, y + 8, 2, 2, kDarkGrass);
            break;
        case 2:  // dirt
            img.Fill(x, y, 32, 32, kDirt);
            for (int i = 3; i < 32; i += 9) img.Fill(x + i, y + (i * 7) % 28, 3, 2, kBrown);
            break;
        case 3:  // brick
            img.Fill(x, y, 32, 32, kBrown);
            for (int r = 0; r < 4; ++r) {
                img.Fill(x, y + r * 8 + 7, 32, 1, kLight);
                img.Fill(x + (r % 2 ? 16 : 0), y + r * 8, 1, 8, kLight);
            }
            break;
        case 4:  // stone
            img.Fill(x, y, 32, 32, kGray);
            img.Frame(x, y, 32, 32, kNavy);
            img.Fill(x + 4, y + 4, 6, 3, kLight);
            break;
        default:
            break;
    }
}

// The 8-bit display's blend tables bmp\hbt\hbt00.dat to hbt23.dat, one for each colour number of
// the options, each made for the palette that number shows.
bool WriteBlendTables(const std::string& dir, const std::vector<Rgb>& pal, std::vector<std::string>& written, std::string& err) {
    std::vector<uint8_t> table(65536);
    for (int v = 0; v < 24; ++v) {
        PALETTEENTRY shown[256];
        for (size_t i = 0; i < 256; ++i) shown[i] = PALETTEENTRY{pal[i].r, pal[i].g, pal[i].b, 0};
        DDPaletteVariation(shown, v);
        DDMakeBlendTable(table.data(), shown, kKeyIndex);
        char rel[32];
        std::snprintf(rel, sizeof rel, "bmp\\hbt\\hbt%02d.dat", v);
        if (!WriteFile(Native(dir, rel), table)) {
            err = std::string("cannot write ") + rel;
            return false;
        }
        written.push_back(rel);
    }
    return true;
}

bool Save(const std::string& dir, const std::string& rel, const cImage& img, std::vector<std::string>& written) {
    if (!WriteBmp24(Native(dir, rel), img)) return false;
    written.push_back(rel);
    return true;
}

}  // namespace

bool WriteSampleMedia(const std::string& dir, std::vector<std::string>& written, std::string& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const char* sub : {"bmp", "bmp/plt", "bmp/hbt", "bmp/back", "bmp/picture", "bmp/sword", "bmp/effect", "wave", "bgm"})
        fs::create_directories(dir + "/" + sub, ec);

    bool ok = true;
    auto save = [&](const std::string& rel, const cImage& img) {
        if (!Save(dir, rel, img, written)) {
            err = "cannot write " + rel;
            ok = false;
        }
    };

    // The palette picture: its first pixel, index 0, is the transparent colour.
    {
        std::vector<Rgb> pal(256);
        pal[kKeyIndex] = kKey;
        for (int i = 1; i < 216 + 1; ++i) {
            int v = i - 1;
            pal[size_t(i)] = Rgb{uint8_t((v / 36) * 51), uint8_t((v / 6 % 6) * 51), uint8_t((v % 6) * 51)};
        }
        for (int i = 217; i < 256; ++i) pal[size_t(i)] = Rgb{uint8_t((i - 217) * 6), uint8_t((i - 217) * 6), uint8_t((i - 217) * 6)};
        pal[240] = kWhite;
        // 16 x 24: the first pixel is the key (index 0); rows 8 to 23 hold entries 0 to 255.
        std::vector<uint8_t> idx(16 * 24, kKeyIndex);
        for (int i = 0; i < 256; ++i) idx[size_t(8 * 16 + i)] = uint8_t(i);
        if (!WriteBmp8(Native(dir, "bmp\\plt\\Palette.bmp"), 16, 24, idx, pal)) {
            err = "cannot write the palette picture";
            return false;
        }
        written.push_back("bmp\\plt\\Palette.bmp");
        if (!WriteBlendTables(dir, pal, written, err)) return false;
    }

    {  // debug font sheet: 16 x 16 cells of 8 x 16 by byte value
        cImage img(128, 256);
        for (int c = 32; c < 128; ++c) img.Text((c % 16) * 8 + 1, (c / 16) * 16 + 4, std::string(1, char(c)), kWhite);
        save("bmp\\Debug.bmp", img);
    }
    {  // block chips: column n / 15, row n mod 15
        cImage img(64, 480);
        for (int n = 1; n <= 4; ++n) DrawBlockChip(img, 0, n * 32, n);
        save("bmp\\Block.bmp", img);
    }
    {  // character sheet: row = graphic number (row 0 is number 0, "no picture"), column =
       // pattern; row 1 the hero, row 2 the slime
        cImage img(640, 480);
        for (int f = 0; f < 4; ++f) DrawHero(img, f * 32, 32, f);
        for (int f = 0; f < 4; ++f) DrawSlime(img, f * 32, 64, f);
        save("bmp\\Character1.bmp", img);
    }
    {  // shots: 16-pixel cells
        cImage img(256, 256);
        img.Disc(8, 8, 5, kOrange);
        img.Disc(8, 8, 2, kYellow);
        save("bmp\\Shot.bmp", img);
    }
    {  // items: two 32-pixel frames per item, 15 rows per column pair; row 1 the coin, row 2 the
       // goal, row 3 the sign
        cImage img(128, 480);
        DrawCoin(img, 0, 32, 0);
        DrawCoin(img, 32, 32, 1);
        DrawGoal(img, 0, 64, 0);
        DrawGoal(img, 32, 64, 1);
        DrawSign(img, 0, 96);  // row 3, the same on both frames
        DrawSign(img, 32, 96);
        save("bmp\\Item.bmp", img);
        cImage mini(64, 240);
        mini.Disc(8, 24, 6, kYellow);
        mini.Fill(3, 34, 2, 12, kLight);
        mini.Fill(5, 34, 9, 6, kRed);
        save("bmp\\Item_Mini.bmp", mini);
    }
    {
        cImage img(128, 960);
        img.Disc(16, 16, 12, kPurple);
        save("bmp\\Mark.bmp", img);
    }
    {
        cImage img(640, 480, kBlack);
        img.Text(220, 220, "NOW LOADING", kWhite, 3);
        save("bmp\\Loading.bmp", img);
    }
    {  // window background: windows take its top-left corner at their own size, framed by the fonts
        cImage img(640, 480, kNavy);
        save("bmp\\Window.bmp", img);
    }
    {
        cImage img(640, 480, kSky);
        img.Fill(0, 400, 640, 80, kGrass);
        img.Fill(0, 408, 640, 72, kDirt);
        DrawHero(img, 120, 368, 0);
        img.Text(96, 120, "SAMPLE QUEST", kWhite, 6);
        img.Text(212, 200, "A MORVIQUE GAME", kNavy, 2);
        save("bmp\\Title.bmp", img);
    }
    save("bmp\\GameMode.bmp", GameModePicture());
    {  // accessory sheet: the menu pieces (DrawShellAccessories); the status bar's icons in row 32
       // (score, stage score, HP, SP, lives; the lives icon also at (0, 48)), its 50 x 16 gauge
       // frames and fills from row 128 (HP at x 0, SP at x 64: frame, fill, low fill); the
       // characters' 50 x 2 gauge pieces from row 208 (empty, fill, warning, loss, gain)
        cImage img(256, 256);
        DrawStatusIcons(img);
        for (int x : {0, 64}) {
            img.Fill(x, 128, 50, 16, kNavy);
            img.Frame(x, 128, 50, 16, kLight);
            img.Fill(x + 1, 147, 48, 10, x ? kBlue : kGreen);
            img.Fill(x + 1, 163, 48, 10, kRed);
        }
        const Rgb rows[5] = {kGray, kGreen, kRed, kOrange, kSky};
        for (int i = 0; i < 5; ++i) {
            img.Fill(0, 208 + i * 2, 50, 2, rows[i]);
            img.Fill(64, 208 + i * 2, 50, 2, i == 1 ? kBlue : rows[i]);
        }
        DrawShellAccessories(img);
        save("bmp\\Accessory.bmp", img);
    }
    save("bmp\\Symbol.bmp", SymbolPicture());
    {  // world map: chips, point pictures, background
        save("bmp\\WorldMapChip.bmp", WorldMapChipPicture());
        save("bmp\\WorldEvent.bmp", WorldEventPicture());
        cImage back(640, 480, kSky);
        back.Fill(0, 300, 640, 180, kGrass);
        save("bmp\\WorldBack.bmp", back);
    }
    WriteStagePictures(save);
    {  // sword swing pictures, one per facing
        cImage l(64, 32), r(64, 32);
        l.Fill(4, 14, 28, 4, kLight);
        l.Fill(32, 12, 6, 8, kBrown);
        r.Fill(32, 14, 28, 4, kLight);
        r.Fill(26, 12, 6, 8, kBrown);
        save("bmp\\sword\\Sword_L.bmp", l);
        save("bmp\\sword\\Sword_R.bmp", r);
    }
    {  // effect: four frames of a sparkle, 32-pixel cells
        cImage img(128, 32);
        for (int f = 0; f < 4; ++f) {
            int r = 4 + f * 3;
            img.Fill(f * 32 + 16 - r, 15, 2 * r, 2, kYellow);
            img.Fill(f * 32 + 15, 16 - r, 2, 2 * r, kYellow);
        }
        save("bmp\\effect\\Sparkle.bmp", img);
    }
    {  // a picture shown by a command
        cImage img(320, 120, kNavy);
        img.Frame(0, 0, 320, 120, kWhite);
        img.Text(40, 50, "WELL DONE!", kYellow, 3);
        save("bmp\\picture\\WellDone.bmp", img);
    }
    if (!ok) return false;

    // Sounds.
    struct Snd { const char* file; double a, b, len, vol; int wave; };
    const Snd sounds[] = {
        {"wave\\cursor.wav", 880, 880, 0.05, 0.4, 0}, {"wave\\decide.wav", 660, 1320, 0.12, 0.5, 0},
        {"wave\\cancel.wav", 660, 330, 0.12, 0.5, 0}, {"wave\\buzzer.wav", 110, 100, 0.25, 0.5, 0},
        {"wave\\menu.wav", 523, 784, 0.15, 0.4, 1},   {"wave\\save.wav", 784, 1568, 0.3, 0.4, 1},
        {"wave\\switch.wav", 440, 660, 0.08, 0.4, 0}, {"wave\\hit.wav", 300, 80, 0.15, 0.6, 2},
        {"wave\\damage.wav", 400, 100, 0.3, 0.6, 0},  {"wave\\defeat.wav", 600, 60, 0.4, 0.6, 2},
        {"wave\\bounce.wav", 200, 800, 0.15, 0.5, 1}, {"wave\\message.wav", 1000, 1000, 0.05, 0.3, 1},
        {"wave\\clear.wav", 523, 1046, 0.8, 0.5, 1},  {"wave\\miss.wav", 500, 100, 0.8, 0.5, 0},
        {"wave\\extend.wav", 880, 1760, 0.4, 0.4, 1}, {"wave\\pause.wav", 700, 700, 0.1, 0.4, 0},
        {"wave\\warp.wav", 200, 1200, 0.4, 0.4, 1},   {"wave\\jump.wav", 300, 700, 0.15, 0.5, 0},
        {"wave\\coin.wav", 988, 1319, 0.2, 0.4, 0},   {"wave\\stomp.wav", 200, 60, 0.12, 0.6, 2},
    };
    for (const Snd& s : sounds) {
        if (!WriteWav(Native(dir, s.file), Tone(s.a, s.b, s.len, s.vol, s.wave))) {
            err = std::string("cannot write ") + s.file;
            return false;
        }
        written.push_back(s.file);
    }

    // Music: the title and the stage tune as MIDI, the stage tune also as Ogg Vorbis.
    struct Mid { const char* file; int seed; };
    for (Mid m : {Mid{"bgm\\Title.mid", 0}, Mid{"bgm\\Stage.mid", 1}, Mid{"bgm\\WorldMap.mid", 2}}) {
        if (!WriteFile(Native(dir, m.file), MakeMidiSong(m.seed))) {
            err = std::string("cannot write ") + m.file;
            return false;
        }
        written.push_back(m.file);
    }
    // The title tune also as Ogg Vorbis (start-up looks for either), and the stage tune.
    for (Mid m : {Mid{"bgm\\Title.ogg", 0}, Mid{"bgm\\Stage.ogg", 1}}) {
        cPcm song = RenderSong(m.seed);
        std::vector<uint8_t> ogg;
        if (!platform::EncodeOggVorbis(song.s, song.rate, 1, 0.3f, ogg) || !WriteFile(Native(dir, m.file), ogg)) {
            err = std::string("cannot write ") + m.file;
            return false;
        }
        written.push_back(m.file);
    }
    return true;
}

}  // namespace mksample

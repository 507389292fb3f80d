/*
 * Builds the sample's media in memory and serialises each format by hand. cImage holds RGB pixels:
 * Fill, Frame, Disc, Text and DrawArt all paint through Set, which drops pixels outside the image,
 * and WriteBmp24 and WriteBmp8 wrap pixels in headers from BmpHeaders using little-endian Put16
 * and Put32. Tone and RenderSong synthesise mono 16-bit PCM for WriteWav. MakeMidiSong encodes the
 * same Melody that RenderSong plays, using big-endian chunk fields and variable-length delta
 * times. Every file goes out through WriteFile.
 */
#include "mksample/assets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/angle.h"

namespace mksample {

namespace {

// 5 x 7 glyphs, one byte per row, bit 4 = leftmost dot.
struct Glyph {
    char c;
    uint8_t rows[7];
};
const Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}}, {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
};

// Lower-case a to z map to capitals by subtracting 32 ('a' 97 becomes 'A' 65). Characters missing
// from kGlyphs return nullptr; Text leaves those blank but still advances.
const Glyph* FindGlyph(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 32);
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Writes the low byte first, as BMP and WAV need: 0x1234 becomes 34 12. Put32 writes the low half
// first.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Writes the high byte first, as MIDI chunk fields need: PutBE32 of 6 gives 00 00 00 06.
void PutBE16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
void PutBE32(std::vector<uint8_t>& b, uint32_t v) {
    PutBE16(b, v >> 16);
    PutBE16(b, v & 0xFFFF);
}

void BmpHeaders(std::vector<uint8_t>& b, int w, int h, int bpp, uint32_t nColours, uint32_t dataSize) {
    // Pixel data starts after the 14-byte file header, the 40-byte info header and nColours
    // four-byte table entries. That is 54 for 24-bit and 14+40+256*4 = 1078 for 8-bit.
    uint32_t offset = 14 + 40 + nColours * 4;
    b.push_back('B');
    b.push_back('M');
    Put32(b, offset + dataSize);
    Put32(b, 0);
    Put32(b, offset);
    Put32(b, 40);
    Put32(b, uint32_t(w));
    Put32(b, uint32_t(h));  // bottom-up rows
    Put16(b, 1);
    Put16(b, uint32_t(bpp));
    Put32(b, 0);  // BI_RGB
    Put32(b, dataSize);
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, nColours);
    Put32(b, 0);
}

}  // namespace

// Splits only on '\n'. "a\n\nb" gives "a", "", "b", while a trailing newline adds no empty row.
// The views point into text, so text must outlive the Art.
Art Rows(std::string_view text) {
    Art rows;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        rows.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return rows;
}

Art operator+(Art a, const Art& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void DrawArt(cImage& img, int x, int y, int w, int h, const Art& art, const std::vector<Ink>& inks, int scale,
             bool bMirror, bool bRim) {
    size_t cols = 0;
    // cols is the longest row; mirroring and centring use it, so shorter rows flip across the same
    // axis.
    for (std::string_view r : art) cols = std::max(cols, r.size());
    if (w == 0 || h == 0) w = int(cols) * scale, h = int(art.size()) * scale;
    // Centring example: art 4 columns by 3 rows at scale 2 in a 16 x 10 cell gives ox = (16-8)/2 =
    // 4 and oy = (10-6)/2 = 2. Art larger than the cell gets negative offsets and is clipped to
    // the cell below.
    const int ox = (w - int(cols) * scale) / 2, oy = (h - int(art.size()) * scale) / 2;
    // Records which cell pixels this call inked, so the rim pass knows the art's shape. Pixels
    // drawn earlier do not count.
    std::vector<char> painted(size_t(w) * size_t(h), 0);
    for (size_t r = 0; r < art.size(); ++r)
        for (size_t c = 0; c < art[r].size(); ++c) {
            const Ink* ink = nullptr;
            for (const Ink& k : inks)
                if (k.c == art[r][c]) ink = &k;
            if (!ink) continue;
            const int col = bMirror ? int(cols - 1 - c) : int(c);
            for (int j = 0; j < scale; ++j)
                for (int i = 0; i < scale; ++i) {
                    const int px = ox + col * scale + i, py = oy + int(r) * scale + j;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    img.Set(x + px, y + py, ink->rgb);
                    painted[size_t(py) * size_t(w) + size_t(px)] = 1;
                }
        }
    // The rim blackens each unpainted cell pixel with a painted left, right, upper or lower
    // neighbour. at() treats anything outside the cell as unpainted, so the rim stays inside the
    // cell.
    if (!bRim) return;
    auto at = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < w && py < h && painted[size_t(py) * size_t(w) + size_t(px)];
    };
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            if (!at(px, py) && (at(px - 1, py) || at(px + 1, py) || at(px, py - 1) || at(px, py + 1)))
                img.Set(x + px, y + py, Rgb{0, 0, 0});
}


// Relies on Set's clipping; a zero or negative w or h draws nothing.
void cImage::Fill(int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Set(i, j, c);
}

void cImage::Frame(int x, int y, int w, int h, Rgb c) {
    Fill(x, y, w, 1, c);
    Fill(x, y + h - 1, w, 1, c);
    Fill(x, y, 1, h, c);
    Fill(x + w - 1, y, 1, h, c);
}

// Sets every point with i*i + j*j <= r*r, so r = 0 sets only the centre pixel.
void cImage::Disc(int cx, int cy, int r, Rgb c) {
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            if (i * i + j * j <= r * r) Set(cx + i, cy + j, c);
}

void cImage::Text(int x, int y, const std::string& s, Rgb c, int scale) {
    for (char ch : s) {
        if (const Glyph* g = FindGlyph(ch))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row] & (0x10 >> col)) Fill(x + col * scale, y + row * scale, scale, scale, c);
        // Each character is 5 dots plus a 1-dot gap, so the pen advances 6*scale pixels.
        x += 6 * scale;
    }
}

// Truncates any existing file. A failed open or write leaves the stream failed, so flush converts
// to false.
bool WriteFile(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
    std::ofstream f(nativePath, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(f.flush());
}

bool WriteBmp24(const std::string& nativePath, const cImage& img) {
    // Rows are padded to a multiple of 4 bytes: width 10 gives 30 bytes, so stride is 32. The
    // resize below adds zero padding.
    int stride = (img.W() * 3 + 3) & ~3;
    std::vector<uint8_t> b;
    BmpHeaders(b, img.W(), img.H(), 24, 0, uint32_t(stride * img.H()));
    // Rows go bottom to top because the positive height in the header means bottom-up.
    for (int y = img.H() - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < img.W(); ++x) {
            Rgb c = img.Get(x, y);
            // BMP stores each pixel as blue, green, red.
            b.push_back(c.b);
            b.push_back(c.g);
            b.push_back(c.r);
        }
        b.resize(start + size_t(stride), 0);
    }
    return WriteFile(nativePath, b);
}

// idx is row-major and must hold at least w*h entries. A palette shorter than 256 is padded with
// black; entries past 256 are ignored.
bool WriteBmp8(const std::string& nativePath, int w, int h, const std::vector<uint8_t>& idx, const std::vector<Rgb>& pal) {
    int stride = (w + 3) & ~3;
    std::vector<uint8_t> b;
    BmpHeaders(b, w, h, 8, 256, uint32_t(stride * h));
    for (int i = 0; i < 256; ++i) {
        Rgb c = i < int(pal.size()) ? pal[size_t(i)] : Rgb{};
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        b.push_back(0);
    }
    for (int y = h - 1; y >= 0; --y) {
        size_t start = b.size();
        for (int x = 0; x < w; ++x) b.push_back(idx[size_t(y) * size_t(w) + size_t(x)]);
        b.resize(start + size_t(stride), 0);
    }
    return WriteFile(nativePath, b);
}

// n = seconds*rate, truncated. The frequency sweeps linearly from hzFrom to hzTo, and phase
// accumulates in cycles so the sweep has no jumps. wave 0 is square (first half of each cycle
// high), 1 is sine, and any other value is noise from a fixed-seed generator, so the output
// repeats from run to run.
cPcm Tone(double hzFrom, double hzTo, double seconds, double volume, int wave, int rate) {
    cPcm p;
    p.rate = rate;
    size_t n = size_t(seconds * rate);
    p.s.resize(n);
    double phase = 0;
    uint32_t noise = 22222;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / double(n);
        double hz = hzFrom + (hzTo - hzFrom) * t;
        phase += hz / rate;
        double v;
        if (wave == 0) v = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
        else if (wave == 1) v = std::sin(phase * 2 * PI);
        else {
            noise = noise * 1103515245u + 12345u;
            // Maps the 15-bit value 0..32767 to about -1..1.
            v = double((noise >> 16) & 0x7FFF) / 16383.5 - 1.0;
        }
        // Example: at i = 32 the attack factor is 0.5; at t = 0.5 the decay factor is 0.5; the
        // last sample is near 0.
        double env = (1.0 - t) * std::min(1.0, double(i) / 64.0);  // short attack, linear decay
        p.s[i] = int16_t(v * env * volume * 32000.0);
    }
    return p;
}

bool WriteWav(const std::string& nativePath, const cPcm& pcm) {
    std::vector<uint8_t> b;
    // Two bytes per sample. The RIFF size adds the 36 header bytes after the size field.
    uint32_t data = uint32_t(pcm.s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);
    Put32(b, uint32_t(pcm.rate));
    // The byte rate is rate times a 2-byte block of one channel and 16 bits: 22050 gives 44100.
    Put32(b, uint32_t(pcm.rate) * 2);
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    for (int16_t s : pcm.s) Put16(b, uint16_t(s));
    return WriteFile(nativePath, b);
}

namespace {

// A four-bar melody in C major; the seed picks one of a few variations.
std::vector<int> Melody(int nSeed) {
    static const int kSongs[3][16] = {
        {60, 64, 67, 72, 71, 67, 64, 62, 60, 64, 67, 69, 67, 64, 62, 60},
        {67, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 64, 65, 67, 64, 60},
        {57, 60, 64, 60, 59, 62, 65, 62, 57, 60, 64, 69, 68, 64, 59, 57},
    };
    // Folds negative seeds into 0..2: -1 % 3 is -1, and (-1 + 3) % 3 = 2.
    const int* s = kSongs[(nSeed % 3 + 3) % 3];
    return std::vector<int>(s, s + 16);
}

// MIDI variable-length quantity: 7 bits per byte, most significant first, with 0x80 on every byte
// but the last. 480 (0x1E0) becomes 83 60. A 32-bit value needs at most 5 bytes.
void PutVarLen(std::vector<uint8_t>& b, uint32_t v) {
    uint8_t tmp[5];
    int n = 0;
    tmp[n++] = uint8_t(v & 0x7F);
    while (v >>= 7) tmp[n++] = uint8_t((v & 0x7F) | 0x80);
    while (n) b.push_back(tmp[--n]);
}

}  // namespace

std::vector<uint8_t> MakeMidiSong(int nSeed) {
    const int kTicks = 480;  // per quarter note
    std::vector<uint8_t> trk;
    // Tempo 120, a program per seed, then the melody over a bass note per bar.
    PutVarLen(trk, 0);
    trk.insert(trk.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    PutVarLen(trk, 0);
    // 0xC0 and 0xC1 are program changes on channels 0 and 1; the melody plays on channel 0 and the
    // bass on channel 1.
    trk.insert(trk.end(), {0xC0, uint8_t(nSeed % 3 == 2 ? 73 : 80)});
    PutVarLen(trk, 0);
    trk.insert(trk.end(), {0xC1, 33});
    std::vector<int> mel = Melody(nSeed);
    for (size_t i = 0; i < mel.size(); ++i) {
        bool bar = i % 4 == 0;
        PutVarLen(trk, 0);
        trk.insert(trk.end(), {0x90, uint8_t(mel[i]), 100});
        if (bar) {
            PutVarLen(trk, 0);
            // i & ~3u is the bar's first note (i = 6 gives 4). The bass sounds that note two
            // octaves lower from the bar's first note.
            trk.insert(trk.end(), {0x91, uint8_t(mel[i & ~3u] - 24), 90});
        }
        PutVarLen(trk, kTicks);
        trk.insert(trk.end(), {0x80, uint8_t(mel[i]), 0});
        if (i % 4 == 3) {
            PutVarLen(trk, 0);
            // The bass is released with delta 0 right after the bar's fourth melody note ends, so
            // it lasts the whole bar.
            trk.insert(trk.end(), {0x81, uint8_t(mel[i & ~3u] - 24), 0});
        }
    }
    PutVarLen(trk, 0);
    // The end-of-track meta event closes the track.
    trk.insert(trk.end(), {0xFF, 0x2F, 0x00});

    // The track is built first because the MTrk header needs its length. The header then gives
    // length 6, format 0, one track and 480 ticks per quarter note.
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd'};
    PutBE32(b, 6);
    PutBE16(b, 0);
    PutBE16(b, 1);
    PutBE16(b, kTicks);
    b.insert(b.end(), {'M', 'T', 'r', 'k'});
    PutBE32(b, uint32_t(trk.size()));
    b.insert(b.end(), trk.begin(), trk.end());
    return b;
}

cPcm RenderSong(int nSeed, int rate) {
    cPcm p;
    p.rate = rate;
    std::vector<int> mel = Melody(nSeed);
    const double beat = 0.5;  // seconds, tempo 120
    for (int note : mel) {
        // Equal temperament from note 69 at 440 Hz: note 60 gives about 261.6 Hz.
        double hz = 440.0 * std::pow(2.0, (note - 69) / 12.0);
        // Each note lasts half a second, so 16 notes at 44100 Hz give 352800 samples. Unlike the
        // MIDI file, this has no bass.
        size_t n = size_t(beat * rate);
        for (size_t i = 0; i < n; ++i) {
            double t = double(i) / rate;
            // The envelope restarts for every note: a 200-sample attack, then decay by exp(-3t).
            double env = std::exp(-3.0 * t) * std::min(1.0, double(i) / 200.0);
            // A fundamental plus its second harmonic. With the envelope at most 1, peaks stay
            // within 0.8*0.5*32000 = 12800, inside int16.
            double v = std::sin(2 * PI * hz * t) * 0.6 + std::sin(4 * PI * hz * t) * 0.2;
            p.s.push_back(int16_t(v * env * 0.5 * 32000.0));
        }
    }
    return p;
}

}  // namespace mksample

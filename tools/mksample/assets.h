// Generated media of the sample game: pixel art written as BMP files, synthesised sound written
// as WAV, a Standard MIDI File and an Ogg Vorbis file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mksample {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// The colour every sheet uses for transparent pixels (first pixel of the palette picture).
constexpr Rgb kKey{255, 0, 255};

class cImage {
public:
    cImage(int w, int h, Rgb fill = kKey) : m_w(w), m_h(h), m_px(size_t(w) * size_t(h), fill) {}
    int W() const { return m_w; }
    int H() const { return m_h; }
    void Set(int x, int y, Rgb c) {
        if (x >= 0 && y >= 0 && x < m_w && y < m_h) m_px[size_t(y) * size_t(m_w) + size_t(x)] = c;
    }
    Rgb Get(int x, int y) const { return m_px[size_t(y) * size_t(m_w) + size_t(x)]; }
    void Fill(int x, int y, int w, int h, Rgb c);
    void Frame(int x, int y, int w, int h, Rgb c);
    void Disc(int cx, int cy, int r, Rgb c);
    // Text in a 5 x 7 pixel font (upper-case letters, digits, a few signs), each dot scale pixels.
    void Text(int x, int y, const std::string& s, Rgb c, int scale = 1);
    // Text(...) in a cell grid, for font sheets: one character per cell.
    const std::vector<Rgb>& Pixels() const { return m_px; }

private:
    int m_w, m_h;
    std::vector<Rgb> m_px;
};

// Pixel art: one string per row, one character per dot; a character without an ink leaves the
// dot as it is.
using Art = std::vector<std::string_view>;
// Splits a text into its lines (the rows of a picture).
Art Rows(std::string_view text);
// The rows of a above those of b.
Art operator+(Art a, const Art& b);

struct Ink {
    char c;
    Rgb rgb;
};

// Draws art centred in the cell (x, y, w, h), each dot scale pixels, mirrored left to right when
// asked; a cell of width or height 0 is the art's own size. With bRim, a black rim of one pixel
// goes around it inside the cell, so that it shows on any background; art that brings its own
// outline, and details of a larger picture, go without.
void DrawArt(cImage& img, int x, int y, int w, int h, const Art& art, const std::vector<Ink>& inks, int scale = 1,
             bool bMirror = false, bool bRim = true);

// 24-bit BMP; false when the file cannot be written.
bool WriteBmp24(const std::string& nativePath, const cImage& img);
// 8-bit BMP with a 256-entry colour table; pixels are palette indices.
bool WriteBmp8(const std::string& nativePath, int w, int h, const std::vector<uint8_t>& idx, const std::vector<Rgb>& pal);

// Mono 16-bit PCM samples at a rate.
struct cPcm {
    int rate = 22050;
    std::vector<int16_t> s;
};
cPcm Tone(double hzFrom, double hzTo, double seconds, double volume, int wave /*0 square, 1 sine, 2 noise*/, int rate = 22050);
bool WriteWav(const std::string& nativePath, const cPcm& pcm);

// A format-0 Standard MIDI File of a short looping melody.
std::vector<uint8_t> MakeMidiSong(int nSeed);
// The same kind of melody rendered to PCM (for the Ogg track).
cPcm RenderSong(int nSeed, int rate = 44100);
bool WriteFile(const std::string& nativePath, const std::vector<uint8_t>& bytes);

}  // namespace mksample

#include "platform/imagedecode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/fs.h"

namespace platform {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
int32_t S32(const uint8_t* p) { return int32_t(U32(p)); }

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

struct cBmpHeader {
    uint64_t nOffBits = 0;
    uint32_t nInfoSize = 0;
    int64_t nWidth = 0, nHeight = 0;  // height negative: rows top-down
    uint32_t nBitCount = 0, nCompression = 0;
    uint64_t nTableCount = 0, nTableEntry = 4, nTableStart = 0;
};

// Walks run-length pixels (rows bottom-up) without decoding them, so that decoding costs what
// the picture's size allows. The decoder steps through every run pixel by pixel, also outside
// the picture (2 bytes can cost 255 steps), and reads the data byte by byte: a run may reach into
// its row's padding (to the next 4 pixels, as encoders of odd widths write) but not past it nor
// above the picture, and the data up to its end mark is no longer than the picture uncompressed
// at 32 bits (moves and row ends that do nothing cannot fill the file).
bool CheckRunLength(const uint8_t* p, size_t n, uint64_t width, uint64_t height, bool rle4, std::string& reason) {
    const uint64_t rowEnd = (width + 3) & ~uint64_t(3);
    const uint64_t budget = 4 * rowEnd * height + 2 * height + 2;
    uint64_t x = 0, y = 0;
    size_t i = 0;
    auto fits = [&](uint64_t count) { return y < height && x + count <= rowEnd; };
    while (i + 2 <= n) {
        if (i >= budget) return reason = "run-length data longer than the picture at 32 bits a pixel", false;
        const uint8_t count = p[i], code = p[i + 1];
        i += 2;
        if (count) {  // a run of one value (two alternating ones at 4 bits)
            if (!fits(count)) return reason = "run-length pixels outside the picture", false;
            x += count;
        } else if (code == 0) {  // end of the row
            x = 0;
            ++y;
        } else if (code == 1) {  // end of the picture
            return true;
        } else if (code == 2) {  // move right and up
            if (i + 2 > n) break;
            x += p[i];
            y += p[i + 1];
            i += 2;
            if (x > rowEnd || y > height) return reason = "run-length move outside the picture", false;
        } else {  // 'code' pixels as they are, padded to a 16-bit word
            size_t bytes = rle4 ? (size_t(code) + 1) / 2 : code;
            if (!fits(code)) return reason = "run-length pixels outside the picture", false;
            x += code;
            i += (bytes + 1) & ~size_t(1);
        }
    }
    return reason = "run-length pixels without their end mark", false;
}

bool ParseHeader(const uint8_t* p, size_t n, cBmpHeader& h, std::string& reason) {
    if (n < 14 + 12) return reason = "file too short for a bitmap header", false;
    if (p[0] != 'B' || p[1] != 'M') return reason = "not a bitmap (no BM signature)", false;
    h.nOffBits = U32(p + 10);
    h.nInfoSize = U32(p + 14);
    if (h.nInfoSize == 12) {
        h.nWidth = U16(p + 18);
        h.nHeight = int16_t(U16(p + 20));
        if (U16(p + 22) != 1) return reason = "bad plane count", false;
        h.nBitCount = U16(p + 24);
        h.nTableEntry = 3;
    } else if (h.nInfoSize == 40 || h.nInfoSize == 52 || h.nInfoSize == 56 || h.nInfoSize == 108 || h.nInfoSize == 124) {
        if (n < 14 + uint64_t(h.nInfoSize)) return reason = "truncated information header", false;
        h.nWidth = S32(p + 18);
        h.nHeight = S32(p + 22);
        if (U16(p + 26) != 1) return reason = "bad plane count", false;
        h.nBitCount = U16(p + 28);
        h.nCompression = U32(p + 30);
        h.nTableCount = U32(p + 46);
    } else {
        return reason = "unknown information header size " + std::to_string(h.nInfoSize), false;
    }
    int64_t absH = h.nHeight < 0 ? -h.nHeight : h.nHeight;
    if (h.nWidth < 1 || absH < 1) return reason = "empty or negative size", false;
    if (h.nWidth > BMP_MAX_SIDE || absH > BMP_MAX_SIDE)
        return reason = "side over " + std::to_string(BMP_MAX_SIDE) + " pixels", false;
    // Run-length pixels are not bounded by the file's size, and a 1-bit file of full sides is
    // 32 MiB that decodes to a quarter of a billion pixels.
    if (uint64_t(h.nWidth) * uint64_t(absH) > BMP_MAX_PIXELS)
        return reason = std::to_string(h.nWidth) + " x " + std::to_string(absH) + " pixels, over " + std::to_string(BMP_MAX_PIXELS), false;
    switch (h.nBitCount) {
        case 1: case 4: case 8: case 16: case 24: case 32: break;
        default: return reason = "unsupported bit count " + std::to_string(h.nBitCount), false;
    }
    const bool bitFields = h.nCompression == BI_BITFIELDS && (h.nBitCount == 16 || h.nBitCount == 32);
    const bool runLength = (h.nCompression == BI_RLE8 && h.nBitCount == 8) || (h.nCompression == BI_RLE4 && h.nBitCount == 4);
    if (h.nCompression != BI_RGB && !bitFields && !runLength)
        return reason = "unsupported compression " + std::to_string(h.nCompression) + " at " + std::to_string(h.nBitCount) + " bits", false;
    if (runLength && h.nHeight < 0) return reason = "run-length pixels stored top-down", false;
    h.nTableStart = 14 + uint64_t(h.nInfoSize) + (bitFields && h.nInfoSize == 40 ? 12 : 0);
    if (h.nBitCount <= 8) {
        uint64_t full = uint64_t(1) << h.nBitCount;
        if (h.nTableCount == 0) h.nTableCount = full;
        if (h.nTableCount > full) return reason = "colour table larger than the bit count allows", false;
    } else {
        h.nTableCount = 0;
    }
    uint64_t tableEnd = h.nTableStart + h.nTableCount * h.nTableEntry;
    if (tableEnd > n) return reason = "colour table cut short by the end of the file", false;
    if (h.nOffBits < tableEnd) return reason = "pixel data offset inside the headers or colour table", false;
    if (h.nOffBits > n) return reason = "pixel data past the end of the file", false;
    if (runLength) return CheckRunLength(p + h.nOffBits, n - h.nOffBits, uint64_t(h.nWidth), uint64_t(absH), h.nBitCount == 4, reason);
    uint64_t row = ((uint64_t(h.nWidth) * h.nBitCount + 31) / 32) * 4;
    if (row * uint64_t(absH) > n - h.nOffBits) return reason = "pixel data past the end of the file", false;
    return true;
}

}  // namespace

uint32_t cBmpImage::Rgb(int x, int y) const {
    size_t i = size_t(y) * size_t(nWidth) + size_t(x);
    if (!IsIndexed()) return vRgb[i];
    uint8_t k = vIndex[i];
    return k < vTable.size() ? vTable[k] : 0;
}

bool CheckBmpHeader(const uint8_t* p, size_t n, std::string& reason) {
    cBmpHeader h;
    return ParseHeader(p, n, h, reason);
}

namespace {

// Plain 24-bit rows (blue, green, red, padded to 4 bytes), the most common pictures, read here
// directly: the decoder's surface and its conversion would be two more full copies.
void DecodeRgb24(const uint8_t* p, const cBmpHeader& h, cBmpImage& out) {
    const int w = int(h.nWidth), hh = int(h.nHeight < 0 ? -h.nHeight : h.nHeight);
    const size_t stride = ((size_t(w) * 24 + 31) / 32) * 4;
    cBmpImage img;
    img.nWidth = w, img.nHeight = hh, img.nBitCount = 24;
    img.vRgb.resize(size_t(w) * size_t(hh));
    for (int y = 0; y < hh; ++y) {
        const uint8_t* row = p + h.nOffBits + stride * size_t(h.nHeight < 0 ? y : hh - 1 - y);
        uint32_t* dst = &img.vRgb[size_t(y) * size_t(w)];
        for (int x = 0; x < w; ++x, row += 3) dst[x] = uint32_t(row[2]) << 16 | uint32_t(row[1]) << 8 | row[0];
    }
    out = std::move(img);
}

}  // namespace

bool DecodeBmp(const uint8_t* p, size_t n, cBmpImage& out, std::string& reason) {
    cBmpHeader h;
    if (!ParseHeader(p, n, h, reason)) return false;
    if (n > size_t(INT32_MAX)) return reason = "file too large", false;
    if (h.nBitCount == 24 && h.nCompression == BI_RGB) return DecodeRgb24(p, h, out), true;
    SDL_RWops* rw = SDL_RWFromConstMem(p, int(n));
    if (!rw) return reason = SDL_GetError(), false;
    SDL_Surface* s = IMG_LoadBMP_RW(rw);
    SDL_RWclose(rw);
    if (!s) return reason = std::string("decoder: ") + IMG_GetError(), false;
    bool ok = true;
    cBmpImage img;
    img.nWidth = s->w;
    img.nHeight = s->h;
    img.nBitCount = int(h.nBitCount);
    if (s->w != int(h.nWidth) || s->h != int(h.nHeight < 0 ? -h.nHeight : h.nHeight)) {
        reason = "decoder size differs from the header";
        ok = false;
    } else if (h.nBitCount <= 8) {
        for (uint64_t i = 0; i < h.nTableCount; ++i) {
            const uint8_t* e = p + h.nTableStart + i * h.nTableEntry;
            img.vTable.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
        }
        if (s->format->BytesPerPixel != 1) {
            reason = "decoder did not keep the colour indices";
            ok = false;
        } else {
            img.vIndex.resize(size_t(s->w) * size_t(s->h));
            SDL_LockSurface(s);
            for (int y = 0; y < s->h; ++y)
                std::memcpy(&img.vIndex[size_t(y) * size_t(s->w)], static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch), size_t(s->w));
            SDL_UnlockSurface(s);
        }
    } else if (s->format->BytesPerPixel == 2) {
        // SDL's 5-6-5 blitter turns a full green field into 0xFE; reading the format's fields
        // spreads every field over the whole 0-255 range.
        img.vRgb.resize(size_t(s->w) * size_t(s->h));
        SDL_LockSurface(s);
        for (int y = 0; y < s->h; ++y) {
            const uint16_t* row = reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch));
            for (int x = 0; x < s->w; ++x) {
                uint8_t r, g, b;
                SDL_GetRGB(row[x], s->format, &r, &g, &b);
                img.vRgb[size_t(y) * size_t(s->w) + size_t(x)] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
            }
        }
        SDL_UnlockSurface(s);
    } else {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!c) {
            reason = std::string("decoder: ") + SDL_GetError();
            ok = false;
        } else {
            img.vRgb.resize(size_t(c->w) * size_t(c->h));
            SDL_LockSurface(c);
            for (int y = 0; y < c->h; ++y) {
                const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(c->pixels) + size_t(y) * size_t(c->pitch));
                for (int x = 0; x < c->w; ++x) img.vRgb[size_t(y) * size_t(c->w) + size_t(x)] = row[x] & 0xFFFFFF;
            }
            SDL_UnlockSurface(c);
            SDL_FreeSurface(c);
        }
    }
    SDL_FreeSurface(s);
    if (ok) out = std::move(img);
    return ok;
}

bool LoadBmp(std::string_view path, cBmpImage& out, std::string& reason) {
    if (path.empty()) return reason = "no file name", false;
    FILE* fp = OpenFile(path, "rb");
    if (!fp) return reason = "cannot open the file", false;
    // The largest bitmap read (64 M pixels of 32 bits) is 256 MiB; a file far above is refused
    // before it is read.
    constexpr size_t MAX_FILE = size_t(1) << 30;
    int64_t size = FileSize(path);
    if (size >= int64_t(MAX_FILE)) {
        std::fclose(fp);
        return reason = "file too large", false;
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(std::max<int64_t>(size, 0)));
    uint8_t buf[65536];
    for (size_t k; (k = std::fread(buf, 1, sizeof buf, fp)) > 0 && bytes.size() < MAX_FILE - sizeof buf;)
        bytes.insert(bytes.end(), buf, buf + k);
    std::fclose(fp);
    return DecodeBmp(bytes.data(), bytes.size(), out, reason);
}

}  // namespace platform

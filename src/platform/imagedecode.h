// Windows bitmap files: the header is checked against the file's real size before anything is
// allocated; the pixels are then decoded by SDL2_image (plain 24-bit rows, the common case, here).
// Pictures of 1 to 8 bits keep their colour indices and colour table; deeper ones become
// 0x00RRGGBB pixels.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

constexpr int BMP_MAX_SIDE = 16384;
constexpr uint64_t BMP_MAX_PIXELS = uint64_t(64) << 20;  // width x height

struct cBmpImage {
    int nWidth = 0, nHeight = 0;
    int nBitCount = 0;                 // bits per pixel of the file: 1, 4, 8, 16, 24 or 32
    std::vector<uint32_t> vTable;      // colour table of a 1-8 bit file, 0x00RRGGBB
    std::vector<uint8_t> vIndex;       // 1-8 bit: one index per pixel, rows top-down
    std::vector<uint32_t> vRgb;        // 16-32 bit: 0x00RRGGBB per pixel, rows top-down
    bool IsIndexed() const { return nBitCount <= 8; }
    // The colour of pixel (x, y) as 0x00RRGGBB (an index outside the table gives black).
    uint32_t Rgb(int x, int y) const;
};

// Checks the header of a bitmap held in memory; false with the reason when it is not a bitmap
// this program reads (sides 1..16384 and at most BMP_MAX_PIXELS; 1/4/8/16/24/32 bits;
// uncompressed, bit fields at 16/32 bits, or run-length at 4/8 bits stored bottom-up; colour
// table and uncompressed pixel rows inside the file; runs inside the picture and an end mark).
bool CheckBmpHeader(const uint8_t* p, size_t n, std::string& reason);
// Reads a program path; false with the reason (missing file, bad header, decoder failure).
bool LoadBmp(std::string_view path, cBmpImage& out, std::string& reason);
bool DecodeBmp(const uint8_t* p, size_t n, cBmpImage& out, std::string& reason);

}  // namespace platform

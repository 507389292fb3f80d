// Windows bitmap files written byte by byte for the picture tests, and two run-length pictures
// written by hand so that every escape of the format appears once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testutil {

struct BmpLayout {
    int nWidth = 0, nHeight = 0;  // height negative: rows top-down
    int nBits = 24;
    uint32_t nCompression = 0;     // 0 none, 1 run-length 8 bits, 2 run-length 4 bits, 3 bit fields
    std::vector<uint32_t> vTable;  // colour table, 0x00RRGGBB
    std::vector<uint32_t> vMasks;  // bit fields: red, green and blue masks after the 40-byte header
};

// The file header, the 40-byte information header, the masks and the colour table of 'layout',
// then 'pixels' as they are.
std::vector<uint8_t> BmpFile(const BmpLayout& layout, const std::vector<uint8_t>& pixels);
// Uncompressed pixel rows: 'values' (indices or pixel words, rows top-down, w x h of them)
// stored bottom-up at 'bits' per pixel, each row padded to 4 bytes.
std::vector<uint8_t> BmpRows(int w, int h, int bits, const std::vector<uint32_t>& values);

// A run-length picture: its compressed pixels and the indices they decode to (rows top-down).
struct RleSample {
    int nWidth, nHeight, nBits;
    std::vector<uint8_t> vStream;
    std::vector<uint32_t> vIndex;
    // The compressed file, and its uncompressed twin with the same colour table (the first
    // entries of 'table' that the bit count allows).
    std::vector<uint8_t> File(const std::vector<uint32_t>& table) const;
    std::vector<uint8_t> Twin(const std::vector<uint32_t>& table) const;
    std::vector<uint32_t> Table(const std::vector<uint32_t>& table) const;
};
const RleSample& Rle8Sample();
const RleSample& Rle4Sample();

}  // namespace testutil

#include "support/bmpfile.h"

#include <algorithm>

namespace testutil {

namespace {
void Put16(std::vector<uint8_t>& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
}  // namespace

std::vector<uint8_t> BmpFile(const BmpLayout& l, const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> b;
    uint32_t off = 14 + 40 + uint32_t(l.vMasks.size() + l.vTable.size()) * 4;
    uint32_t size = uint32_t(pixels.size());
    b.push_back('B'), b.push_back('M');
    Put32(b, off + size), Put32(b, 0), Put32(b, off);
    Put32(b, 40), Put32(b, uint32_t(l.nWidth)), Put32(b, uint32_t(l.nHeight));
    Put16(b, 1), Put16(b, uint32_t(l.nBits)), Put32(b, l.nCompression), Put32(b, size);
    Put32(b, 2835), Put32(b, 2835), Put32(b, uint32_t(l.vTable.size())), Put32(b, 0);
    for (uint32_t m : l.vMasks) Put32(b, m);
    for (uint32_t c : l.vTable) Put32(b, c & 0xFFFFFF);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

std::vector<uint8_t> BmpRows(int w, int h, int bits, const std::vector<uint32_t>& values) {
    std::vector<uint8_t> b;
    size_t stride = (size_t(w) * size_t(bits) + 31) / 32 * 4;
    for (int y = h - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < w; ++x) {
            uint32_t v = values[size_t(y) * size_t(w) + size_t(x)];
            if (bits < 8) {
                // The first pixel sits in the high bits of its byte.
                size_t bit = size_t(x) * size_t(bits);
                row[bit / 8] |= uint8_t(v << (8 - bits - int(bit % 8)));
            } else {
                for (int k = 0; k < bits / 8; ++k) row[size_t(x) * size_t(bits / 8) + size_t(k)] = uint8_t(v >> (8 * k));
            }
        }
        b.insert(b.end(), row.begin(), row.end());
    }
    return b;
}

std::vector<uint8_t> RleSample::File(const std::vector<uint32_t>& table) const {
    return BmpFile({nWidth, nHeight, nBits, nBits == 8 ? 1u : 2u, Table(table), {}}, vStream);
}

std::vector<uint8_t> RleSample::Twin(const std::vector<uint32_t>& table) const {
    return BmpFile({nWidth, nHeight, nBits, 0, Table(table), {}}, BmpRows(nWidth, nHeight, nBits, vIndex));
}

std::vector<uint32_t> RleSample::Table(const std::vector<uint32_t>& table) const {
    return std::vector<uint32_t>(table.begin(), table.begin() + std::min(table.size(), size_t(1) << nBits));
}

const RleSample& Rle8Sample() {
    // Rows are stored bottom-up.
    static const RleSample s{6, 3, 8,
                             {
                                 0x03, 0x05,                    // bottom row: a run of three 5s,
                                 0x00, 0x03, 1, 2, 3, 0x00,     // three pixels as they are (padded to a word),
                                 0x00, 0x00,                    // end of the row
                                 0x00, 0x04, 7, 8, 9, 10,       // four pixels as they are,
                                 0x02, 0x04,                    // a run of two 4s,
                                 0x00, 0x00,                    // end of the row
                                 0x00, 0x02, 0x03, 0x00,        // top row: move 3 right (skipped pixels are 0),
                                 0x03, 0x09,                    // a run of three 9s,
                                 0x00, 0x01,                    // end of the picture
                             },
                             {0, 0, 0, 9, 9, 9,  //
                              7, 8, 9, 10, 4, 4,  //
                              5, 5, 5, 1, 2, 3}};
    return s;
}

const RleSample& Rle4Sample() {
    static const RleSample s{7, 3, 4,
                             {
                                 0x08, 0x12,                          // bottom row: 1 2 1 2 1 2 1, the eighth in the padding,
                                 0x00, 0x00,                          // end of the row
                                 0x00, 0x02, 0x02, 0x01,              // move 2 right and 1 up: the middle row stays 0,
                                 0x00, 0x05, 0xAB, 0xCD, 0xE0, 0x00,  // five pixels as they are (3 bytes, padded),
                                 0x00, 0x01,                          // end of the picture
                             },
                             {0, 0, 10, 11, 12, 13, 14,  //
                              0, 0, 0, 0, 0, 0, 0,       //
                              1, 2, 1, 2, 1, 2, 1}};
    return s;
}

}  // namespace testutil

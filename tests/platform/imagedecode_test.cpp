// The bitmap reader: every form it takes decodes to the pixels of its plain twin, and the
// header bounds refuse before anything is decoded.
#include <gtest/gtest.h>

#include <bit>

#include "core/format.h"
#include "platform/imagedecode.h"
#include "support/bmpfile.h"
#include "support/testutil.h"

using testutil::BmpFile;
using testutil::BmpRows;

namespace {

class BmpDecodeTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    platform::cBmpImage Load(const std::vector<uint8_t>& bytes) {
        testutil::WriteBytes("p.bmp", bytes);
        platform::cBmpImage img;
        std::string reason;
        EXPECT_TRUE(platform::LoadBmp("p.bmp", img, reason)) << reason;
        return img;
    }
};

std::vector<uint32_t> Table16() {
    std::vector<uint32_t> t(16);
    for (size_t i = 0; i < t.size(); ++i) t[i] = uint32_t(i * 16) << 16 | uint32_t(255 - i * 8) << 8 | uint32_t(i * 5);
    return t;
}

// A pixel word from 0xRRGGBB through red, green and blue masks of at most 8 bits each.
uint32_t Pack(uint32_t rgb, const std::vector<uint32_t>& masks) {
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t m = masks[size_t(c)], comp = rgb >> (16 - 8 * c) & 255;
        v |= (comp >> (8 - std::popcount(m))) << std::countr_zero(m) & m;
    }
    return v;
}

TEST_F(BmpDecodeTest, RunLengthPicturesMatchTheirUncompressedTwins) {
    for (const testutil::RleSample* s : {&testutil::Rle8Sample(), &testutil::Rle4Sample()}) {
        SCOPED_TRACE(s->nBits);
        const std::vector<uint32_t> table = Table16();
        platform::cBmpImage rle = Load(s->File(table)), twin = Load(s->Twin(table));
        EXPECT_EQ(std::vector<int>({rle.nWidth, rle.nHeight, rle.nBitCount}), std::vector<int>({s->nWidth, s->nHeight, s->nBits}));
        EXPECT_EQ(rle.vIndex, std::vector<uint8_t>(s->vIndex.begin(), s->vIndex.end()));
        EXPECT_EQ(rle.vIndex, twin.vIndex);
        EXPECT_EQ(rle.vTable, table);
        EXPECT_EQ(rle.vTable, twin.vTable);
    }
}

TEST_F(BmpDecodeTest, EveryDepthAndFieldLayoutGivesThePixelsOfTheTrueColourTwin) {
    // Colours of full or empty channels survive every field width.
    const std::vector<uint32_t> colours = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
    const int w = 5, h = 3;
    struct Form {
        const char* name;
        int bits;
        uint32_t compression;
        int nColours;                  // the picture uses colours 0 .. nColours - 1
        std::vector<uint32_t> masks;   // bit fields, or the layout of a plain 16/32-bit file
        bool topDown = false;
    };
    const Form forms[] = {
        {"1 bit", 1, 0, 2, {}},
        {"4 bits", 4, 0, 8, {}},
        {"8 bits, short table", 8, 0, 8, {}},
        {"8 bits, top-down", 8, 0, 8, {}, true},
        {"16 bits plain (5-5-5)", 16, 0, 8, {0x7C00, 0x03E0, 0x001F}},
        {"16 bits, fields 5-6-5", 16, 3, 8, {0xF800, 0x07E0, 0x001F}},
        {"24 bits", 24, 0, 8, {0xFF0000, 0x00FF00, 0x0000FF}},
        {"24 bits, top-down", 24, 0, 8, {0xFF0000, 0x00FF00, 0x0000FF}, true},
        {"32 bits plain", 32, 0, 8, {0xFF0000, 0x00FF00, 0x0000FF}},
        {"32 bits, fields blue-green-red", 32, 3, 8, {0x0000FF, 0x00FF00, 0xFF0000}},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        std::vector<uint32_t> index(size_t(w * h)), rgb(index.size()), values(index.size());
        for (size_t i = 0; i < index.size(); ++i) {
            index[i] = uint32_t(i * 3 % size_t(f.nColours));
            rgb[i] = colours[index[i]];
            values[i] = f.bits <= 8 ? index[i] : Pack(rgb[i], f.masks);
        }
        testutil::BmpLayout layout{w, f.topDown ? -h : h, f.bits, f.compression, {}, {}};
        if (f.bits <= 8) layout.vTable.assign(colours.begin(), colours.begin() + f.nColours);
        if (f.compression == 3) layout.vMasks = f.masks;
        std::vector<uint8_t> pixels = BmpRows(w, h, f.bits, values);
        if (f.topDown) {
            // The rows were written bottom-up: swap them.
            const ptrdiff_t stride = ptrdiff_t(pixels.size()) / h;
            for (int y = 0; y < h / 2; ++y) std::swap_ranges(pixels.begin() + y * stride, pixels.begin() + (y + 1) * stride, pixels.end() - (y + 1) * stride);
        }
        platform::cBmpImage img = Load(BmpFile(layout, pixels));
        ASSERT_EQ(img.nWidth, w);
        ASSERT_EQ(img.nHeight, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) EXPECT_EQ(img.Rgb(x, y), rgb[size_t(y * w + x)]) << x << "," << y;
        if (f.bits <= 8) {
            EXPECT_EQ(img.vIndex, std::vector<uint8_t>(index.begin(), index.end()));
        }
    }
}

TEST(BmpHeader, PixelCountIsBoundedBeforeTheFileIsLookedAt) {
    // Headers alone: a picture within the bounds is refused only because its rows are missing.
    struct Case { int w, h, bits; const char* reason; };
    const Case cases[] = {
        {16384, 16384, 1, "16384 x 16384 pixels, over 67108864"},  // 32 MiB of rows, 256 M pixels
        {8192, 8193, 8, "8192 x 8193 pixels, over 67108864"},
        {8192, 8192, 24, "pixel data past the end of the file"},
        {16384, 4096, 1, "pixel data past the end of the file"},
        {16385, 1, 24, "side over 16384 pixels"},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> table(c.bits <= 8 ? size_t(1) << c.bits : 0);
        std::vector<uint8_t> header = BmpFile({c.w, c.h, c.bits, 0, table, {}}, {});
        std::string reason;
        EXPECT_FALSE(platform::CheckBmpHeader(header.data(), header.size(), reason));
        EXPECT_EQ(reason, c.reason) << c.w << " x " << c.h;
    }
}

TEST(BmpHeader, DamagedRunLengthPicturesAreRefusedOrDecodedWithinThePicture) {
    // Random bytes changed in the run-length data: every result is a refusal or a picture of
    // the header's size, never a crash (the sanitizer build watches the decoder's writes).
    SeedRand(12345);
    auto next = [] { return uint32_t(Rand()); };
    int decoded = 0;
    for (const testutil::RleSample* s : {&testutil::Rle8Sample(), &testutil::Rle4Sample()}) {
        const std::vector<uint8_t> good = s->File(Table16());
        const size_t start = good.size() - s->vStream.size();
        for (int i = 0; i < 2000; ++i) {
            std::vector<uint8_t> f = good;
            for (int e = 1 + int(next() % 3); e > 0; --e) f[start + next() % s->vStream.size()] = uint8_t(next());
            platform::cBmpImage img;
            std::string reason;
            if (platform::DecodeBmp(f.data(), f.size(), img, reason)) {
                ++decoded;
                ASSERT_EQ(img.vIndex.size(), size_t(s->nWidth * s->nHeight));
            } else {
                EXPECT_FALSE(reason.empty());
            }
        }
    }
    EXPECT_GT(decoded, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "platform/encoding.h"
#include "support/testutil.h"

using platform::Cp932ToUtf8;
using platform::Utf8ToCp932;

namespace {

using testutil::U8;

TEST(EncodingTest, GoldenBytes) {
    // Literals of the program are compiled to CP932.
    EXPECT_EQ(std::string("ソ表"), "\x83\x5C\x95\x5C");
    EXPECT_EQ(Utf8ToCp932(U8(u8"ソ表")), "\x83\x5C\x95\x5C");
    EXPECT_EQ(Cp932ToUtf8("\x83\x5C\x95\x5C"), U8(u8"ソ表"));
    EXPECT_EQ(Cp932ToUtf8("\xB1\xB2"), U8(u8"ｱｲ"));  // half-width kana are single bytes
    EXPECT_EQ(Cp932ToUtf8("\x81\x60"), U8(u8"～"));  // CP932's wave dash is U+FF5E
    EXPECT_EQ(Cp932ToUtf8("\x87\x40"), U8(u8"①"));  // NEC special characters
}

TEST(EncodingTest, RoundTrip) {
    const std::string texts[] = {
        "",
        "plain ASCII \\ path",
        "データが存在しません！",
        "ソ\\表\\能.txt",
        "\xB1\xB2\xB3 half-width",
        "\x81\x60\x87\x40\xFA\x40",  // wave dash, (1), small roman i (IBM extension)
        "髙橋",
    };
    for (const std::string& t : texts) {
        int bad = -1;
        std::string u = Cp932ToUtf8(t, &bad);
        EXPECT_EQ(bad, 0) << t;
        int bad2 = -1;
        EXPECT_EQ(Utf8ToCp932(u, &bad2), t);
        EXPECT_EQ(bad2, 0);
    }
}

TEST(EncodingTest, BytesThatDoNotConvert) {
    const std::string FFFD = U8(u8"\uFFFD");
    struct Case {
        std::string in, want;
        int bad;
    } cases[] = {
        {"a\x83", "a" + FFFD, 1},          // a lead byte cut off at the end
        {"\x83 b", FFFD + " b", 1},        // a lead byte without its trail byte
        {"\x85\x40x", FFFD + "@x", 1},     // an unassigned code: the next byte is read again
        {"\xFF\xFFz", FFFD + FFFD + "z", 2},
    };
    for (const Case& c : cases) {
        int bad = 0;
        EXPECT_EQ(Cp932ToUtf8(c.in, &bad), c.want) << c.in;
        EXPECT_EQ(bad, c.bad) << c.in;
    }
}

TEST(EncodingTest, CharactersWithoutAShiftJisForm) {
    struct Case {
        std::string in, want;
        int bad;
    } cases[] = {
        {U8(u8"a😀b"), "a?b", 1},
        {U8(u8"€"), "?", 1},
        {"\xFF" "x", "?x", 1},           // not UTF-8 at all
        {"\xE3\x81", "?", 1},            // a cut-off sequence
        {U8(u8"ソ😀表"), "\x83\x5C?\x95\x5C", 1},
    };
    for (const Case& c : cases) {
        int bad = 0;
        EXPECT_EQ(Utf8ToCp932(c.in, &bad), c.want) << c.in;
        EXPECT_EQ(bad, c.bad) << c.in;
    }
}

TEST(EncodingTest, LeadAndTrailRanges) {
    EXPECT_TRUE(platform::IsSjisLead(0x81));
    EXPECT_TRUE(platform::IsSjisLead(0x9F));
    EXPECT_TRUE(platform::IsSjisLead(0xE0));
    EXPECT_TRUE(platform::IsSjisLead(0xFC));
    EXPECT_FALSE(platform::IsSjisLead(0x80));
    EXPECT_FALSE(platform::IsSjisLead(0xA0));
    EXPECT_FALSE(platform::IsSjisLead(0xDF));
    EXPECT_TRUE(platform::IsSjisTrail(0x40));
    EXPECT_TRUE(platform::IsSjisTrail(0x5C));
    EXPECT_FALSE(platform::IsSjisTrail(0x7F));
    EXPECT_FALSE(platform::IsSjisTrail(0x3F));
    EXPECT_FALSE(platform::IsSjisTrail(0xFD));
}

}  // namespace

#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "core/format.h"

namespace {

struct FormatIntCase {
    int32_t value, width;
    int zeroPad, plus;
    const char* want;
};

TEST(FormatIntTest, Table) {
    const FormatIntCase cases[] = {
        {5, 3, 0, 0, "  5"},
        {5, 3, 1, 0, "005"},
        {5, 3, 1, 1, "+005"},
        {5, 3, 0, 1, "+  5"},
        {0, 4, 0, 0, "   0"},
        {0, 0, 0, 0, "0"},
        {123456, 3, 0, 0, "123456"},
        {-7, 3, 0, 0, "-  7"},   // the sign stands in front of the padding
        {-7, 3, 1, 1, "-007"},   // no plus sign for a negative value
        {100, 5, 0, 0, "  100"}, // only leading zeros become spaces
        {7, -2, 1, 0, "7"},
        {INT_MAX, 0, 0, 0, "2147483647"},
        {INT_MIN, 12, 1, 0, "-002147483648"},
    };
    for (const FormatIntCase& c : cases) {
        std::string s = "old";
        FormatInt(s, c.value, c.width, c.zeroPad, c.plus);
        EXPECT_EQ(s, c.want) << c.value << " width " << c.width;
    }
}

TEST(FormatTest, CountDigits) {
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},   {9, 1},    {-9, 1},         {10, 2},
                                                 {-100, 3}, {99999, 5}, {INT_MAX, 10}, {INT_MIN, 10}};
    for (auto [v, d] : cases) EXPECT_EQ(CountDigits(v), d) << v;
}

TEST(FormatTest, DestinationAmongTheArguments) {
    std::string s = "world";
    Format(s, "hello %s", s.c_str());
    EXPECT_EQ(s, "hello world");
    Format(s, "%s|%s", s.c_str(), s.c_str());
    EXPECT_EQ(s, "hello world|hello world");
    std::string t = "ab";
    EXPECT_EQ(&AppendFormat(t, "%s%d", t.c_str(), 1), &t);
    EXPECT_EQ(t, "abab1");
}

TEST(FormatTest, LongTextsAreCutAt5119Bytes) {
    std::string big(6000, 'x'), s;
    Format(s, "%s", big.c_str());
    EXPECT_EQ(s, big.substr(0, 5119));
    std::string t = "pre";
    AppendFormat(t, "%s!", big.c_str());
    EXPECT_EQ(t, "pre" + big.substr(0, 5119));
    EXPECT_EQ(FormatS("%s", big.c_str()).size(), 5119u);
}

TEST(FormatTest, CutNeverLeavesHalfADoubleByteCharacter) {
    // 5118 single bytes and then "ソ" (83 5C): the cut falls between its two bytes.
    std::string text(5118, 'a');
    text += "ソ";
    std::string s;
    Format(s, "%s", text.c_str());
    EXPECT_EQ(s, std::string(5118, 'a'));
    // One byte less and the character fits whole.
    text.erase(0, 1);
    Format(s, "%s", text.c_str());
    EXPECT_EQ(s, text);
}

TEST(FormatTest, StrMid) {
    struct Case {
        int32_t start, count;
        const char* want;
    } cases[] = {
        {2, 10, "cdef"}, {2, 2, "cd"}, {7, 3, ""}, {6, 1, ""}, {-1, 3, "ab"}, {0, 0, ""},
        {-5, 2, "abcdef"},  // count made negative: the rest of the text
        {1, -1, "bcdef"},
    };
    for (const Case& c : cases) {
        std::string src = "abcdef";
        EXPECT_EQ(StrMid(src, c.start, c.count), c.want) << c.start << "," << c.count;
    }
    std::string withNul("abc\0def", 7);
    EXPECT_EQ(StrMid(withNul, 1, 10), "bc");
    EXPECT_EQ(withNul, "abc");  // the source itself is cut at its NUL
}

TEST(FormatTest, SyncStrLen) {
    std::string s(10, '\0');
    s[0] = 'h';
    s[1] = 'i';
    EXPECT_EQ(SyncStrLen(s), 2);
    EXPECT_EQ(s, "hi");
}

TEST(FormatTest, DoubleByteCharacters) {
    EXPECT_EQ(IsDoubleByteChar("ソ"), 1);  // trail byte 0x5C
    EXPECT_EQ(IsDoubleByteChar("\x95\x5C"), 1);
    EXPECT_EQ(IsDoubleByteChar("A"), 0);
    EXPECT_EQ(IsDoubleByteChar("\x83 "), 0);  // no trail byte
    EXPECT_EQ(IsDoubleByteChar("\x83"), 0);
    EXPECT_EQ(IsDoubleByteChar("\xB1\x40"), 0);  // half-width kana is single-byte
    EXPECT_EQ(CountChars("あい\nA"), 3);
    EXPECT_EQ(CountChars("ソ表\\"), 3);
    EXPECT_EQ(CountChars("\xB1\xB2"), 2);
    EXPECT_EQ(CountChars("a\x83"), 2);  // a lead byte cut off at the end counts one
    EXPECT_EQ(CountChars(""), 0);
}

TEST(RandTest, WindowsSequence) {
    SeedRand(1);
    const int want[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int w : want) EXPECT_EQ(Rand(), w);
    SeedRand(12345);
    EXPECT_EQ(Rand(), 7584);
}

TEST(RandTest, RangeInEitherOrder) {
    SeedRand(7);
    int32_t a = RandRange(10, 3);
    SeedRand(7);
    EXPECT_EQ(RandRange(3, 10), a);
    bool seen[8] = {};
    for (int i = 0; i < 2000; ++i) {
        int32_t v = RandRange(10, 3);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 10);
        seen[v - 3] = true;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_EQ(RandRange(4, 4), 4);
    EXPECT_EQ(RandRange(-4, -4), -4);
}

TEST(RandTest, WholeIntRangeDoesNotOverflow) {
    SeedRand(1);
    // low + rand() % 2^32: the first draw is 41.
    EXPECT_EQ(RandRange(INT_MAX, INT_MIN), INT_MIN + 41);
}

TEST(RandTest, StateIsPerThread) {
    SeedRand(99);
    Rand();
    int first = 0;
    std::thread([&] { first = Rand(); }).join();
    EXPECT_EQ(first, 41);  // a new thread starts from the unseeded state
}

}  // namespace

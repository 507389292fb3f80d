// The edit box's limits: wrapping, refused changes, the program's text cut to fit, Backspace
// over a line break, and cuts that keep double-byte characters whole.
#include "app/framework/editlimits.h"

#include <gtest/gtest.h>

namespace {

const cEditLimits NAME_BOX{4, 3, 1, true};  // the ranking name: three characters on one line

// ApplyEditLimits takes the text as typed and the text before the change, and returns either the
// typed text cut or wrapped to the limits or the earlier text kept, each with its selection.
TEST(EditLimits, Table) {
    // 1030 bytes wrap at 1024: "\r\n" goes in after byte 1024, and the caret at 1030 shifts by
    // those two bytes to 1032.
    const std::string line1030(1030, 'a');
    struct Case {
        const char* what;
        cEditText typed;
        std::string last;
        bool bBackspace, bBeingSet;
        cEditLimits lim;
        cEditText want;
    } cases[] = {
        {"a fourth character is refused", {"ABCD", 4, 4}, "ABC", false, false, NAME_BOX, {"ABC", 3, 3}},
        {"three double-byte characters fit", {"あいう", 6, 6}, "あい", false, false, NAME_BOX, {"あいう", 6, 6}},
        {"a fourth double-byte character is cut by the read", {"あいうえ", 8, 8}, "あいう", false, false, NAME_BOX,
         {"あいう", 6, 6}},
        {"a long bound name is cut to three", {"ABCDE", 0, 0}, "ABCDE", false, true, NAME_BOX, {"ABC", 0, 0}},
        {"a long bound double-byte name is cut whole", {"あいうえ", 0, 0}, "あいうえ", false, true, NAME_BOX,
         {"あいう", 0, 0}},
        {"an empty text is never refused", {"", 0, 0}, "AB", false, false, NAME_BOX, {"", 0, 0}},
        {"a 1030-byte line wraps at 1024", {line1030, 1030, 1030}, "", false, false, cEditLimits{},
         {line1030.substr(0, 1024) + "\r\n" + line1030.substr(1024), 1032, 1032}},
        {"the tail joins the next line", {"abcde\r\nxy", 5, 5}, "abcd\r\nxy", false, false, cEditLimits{16, 4, 3, false},
         {"abcd\r\nexy", 7, 7}},
        {"byte limits never split a pair", {"abあ", 4, 4}, "ab", false, false, cEditLimits{16, 3, 2, false},
         {"ab\r\nあ", 6, 6}},
        {"Backspace onto a full line is refused", {"abcdef", 3, 3}, "abc\r\ndef", true, false,
         cEditLimits{16, 3, 2, false}, {"abc\r\ndef", 3, 3}},
        {"Backspace onto a short line joins", {"abdef", 2, 2}, "ab\r\ndef", true, false, cEditLimits{16, 5, 2, false},
         {"abdef", 2, 2}},
        {"a selection on a line feed moves past it", {"ab\r\ncd", 3, 3}, "ab\r\nc", false, false,
         cEditLimits{16, 5, 2, false}, {"ab\r\ncd", 4, 4}},
        {"no limits: the text as read", {"abc\r\n\r\n\r\n", 9, 9}, "", false, false, cEditLimits{16, 0, 0, false},
         {"abc\r\n\r\n\r\n", 9, 9}},
    };
    // Traces: with 4 per line, "abcde\r\nxy" pushes e to the next line, giving "abcd\r\nexy" with
    // the caret after e at 7; with 3, "ab" plus a two-byte character wraps the pair whole.
    for (const Case& c : cases) {
        cEditText got = ApplyEditLimits(c.typed, c.last, c.bBackspace, c.lim, c.bBeingSet);
        EXPECT_EQ(got.text, c.want.text) << c.what;
        EXPECT_EQ(got.nSelStart, c.want.nSelStart) << c.what;
        EXPECT_EQ(got.nSelEnd, c.want.nSelEnd) << c.what;
    }
}

// Empty text has no line, and each "\r\n" starts another, even with nothing after it.
TEST(EditLimits, LineCounts) {
    EXPECT_EQ(CountLines(""), 0);
    EXPECT_EQ(CountLines("a"), 1);
    EXPECT_EQ(CountLines("a\r\n"), 2);
    EXPECT_EQ(CountLines("\r\n\r\n"), 3);
}

}  // namespace

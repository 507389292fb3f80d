/*
 * Checks the two text parsers used by the player's test hooks. ParseScriptEvents turns a key
 * script into events sorted by frame and returns false with a reason on bad input; ParseLocalTime
 * fills a SYSTEMTIME from a fixed-width date and time.
 */
#include "app/testhooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each event as frame, "+" when down or "-" when up, the name of its kind (indexed by its
// position in kKinds), ":" and its text, each followed by a space.
std::string Show(const std::vector<cScriptEvent>& v) {
    static const char* kKinds[] = {"key", "mouseL", "mouseR", "close", "text"};
    std::string s;
    for (const cScriptEvent& e : v)
        s += std::to_string(e.nFrame) + (e.bDown ? "+" : "-") + kKinds[e.kind] + ":" + e.text + " ";
    return s;
}

TEST(ScriptEvents, ParsesEventsInFrameOrder) {
    std::vector<cScriptEvent> ev;
    std::string why;
    // Double blanks, CRLF endings and an empty line must all be accepted; a text event keeps its
    // inner blank.
    ASSERT_TRUE(ParseScriptEvents("10+Right  0+Z\r\n\n5-Z 5+MouseLeft 7-MouseRight\n3=日本語 で\n9+Close\n", ev, why)) << why;
    // Events of one frame keep the order they were written in.
    EXPECT_EQ(Show(ev), "0+key:Z 3+text:日本語 で 5-key:Z 5+mouseL:MouseLeft 7-mouseR:MouseRight 9+close:Close 10+key:Right ");
}

TEST(ScriptEvents, RefusesBadLinesWithTheirNumber) {
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"0+Right\nRight", "line 2: bad event \"Right\" (expected F+KEY, F-KEY or F=TEXT)"},
        {"5*Z", "line 1: bad event \"5*Z\""},
        {"5+", "line 1: bad event \"5+\""},
        {"5+NoSuchKey", "line 1: unknown key \"NoSuchKey\""},
        {"99999999999+Z", "line 1: bad event"},
        {"x=abc", "line 1: bad event"},
    };
    for (const auto& c : cases) {
        // Starts non-empty so the test shows that a failed parse leaves the vector empty.
        std::vector<cScriptEvent> ev{cScriptEvent()};
        std::string why;
        EXPECT_FALSE(ParseScriptEvents(c.text, ev, why)) << c.text;
        // rfind at position 0 only checks that the reason begins with the expected text.
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        EXPECT_TRUE(ev.empty());
    }
}

TEST(LocalTime, ValidDatesWithTheirWeekday) {
    platform::SYSTEMTIME st;
    ASSERT_TRUE(ParseLocalTime("2019-01-01T12:59:59", st));
    EXPECT_EQ(st.wYear, 2019);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 1);
    // wDayOfWeek counts from Sunday as 0, so Tuesday is 2.
    EXPECT_EQ(st.wDayOfWeek, 2);  // a Tuesday
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wSecond, 59);
    // 2024 is a leap year, so February 29 is accepted here; the same date in 2019 is refused
    // below.
    ASSERT_TRUE(ParseLocalTime("2024-02-29T00:00:00", st));
    EXPECT_EQ(st.wDayOfWeek, 4);  // a Thursday
    // Signs and blanks fit the field widths but are no digits: -1 used to pass as a time.
    for (const char* bad : {"2019-02-29T00:00:00", "2019-13-01T00:00:00", "2019-01-01 00:00:00", "2019-01-01T24:00:00",
                            "2019-01-01T00:00:00Z", "2019-1-1T0:0:0", "", "2024-01-01T-1:-1:-1", "2024-01-01T00:00:-0",
                            "2024-+1-01T00:00:00", "2024-01- 1T00:00:00", "+024-01-01T00:00:00", "2024-01-01T0x:00:00"})
        EXPECT_FALSE(ParseLocalTime(bad, st)) << bad;
}

}  // namespace

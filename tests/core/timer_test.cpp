#include "core/timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services.h"
#include "platform/clock.h"

namespace {

// A graphics wrapper that has started, with the renderer chosen by the test; records the report.
struct cRendererShell : cShellServices {
    bool bDirect3D = true;
    struct cText {
        int x, y, cw, ch, font;
        std::string text;
    };
    std::vector<cText> drawn;
    bool IsGraphicsStarted() override { return true; }
    bool IsDirect3D() override { return bDirect3D; }
    void DDPrintfBackBuffer(int x, int y, int cw, int ch, int font, const std::string& text) override {
        drawn.push_back({x, y, cw, ch, font, text});
    }
};

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.nMicros = 5000 * 1000ull;  // not 0: a zero start must not be special
        platform::SetClock(&clock);
        SetShell(&shell);
        ResetFrameTimerState();
    }
    void TearDown() override {
        platform::SetClock(nullptr);
        SetShell(nullptr);
        ResetFrameTimerState();
    }
    uint64_t Now() { return clock.Millis(); }
    // Calls CheckFrameTime every millisecond for ms milliseconds; the times it was true.
    std::vector<uint64_t> RunFrames(uint64_t ms, uint32_t fps = 60, int report = 0, int font = 0) {
        std::vector<uint64_t> released;
        for (uint64_t i = 0; i < ms; ++i) {
            if (CheckFrameTime(fps, report, font)) released.push_back(Now());
            clock.Advance(1);
        }
        return released;
    }
    platform::cFakeClock clock;
    cRendererShell shell;
};

TEST_F(TimerTest, StopwatchAndLap) {
    EXPECT_EQ(GetLapTime(0), 0u);  // before any measurement
    EXPECT_EQ(ResetTimer(), 5000u);
    clock.Advance(25);
    EXPECT_EQ(GetElapsedTime(0), 25u);
    EXPECT_EQ(GetElapsedTime(1), 25u);
    EXPECT_EQ(GetElapsedTime(0), 0u);
    clock.Advance(7);
    EXPECT_EQ(GetLapTime(1), 7u);
    clock.Advance(3);
    EXPECT_EQ(GetLapTime(0), 7u);
    EXPECT_EQ(GetElapsedTime(0), 10u);
}

TEST_F(TimerTest, TimesPastTheThirtyTwoBitMillisecondWrap) {
    clock.nMicros = (0xFFFFFFFFull - 5) * 1000;
    ResetTimer();
    ASSERT_TRUE(IsRateTick(60));
    clock.Advance(10);
    EXPECT_FALSE(IsRateTick(60));  // due past the wrap, still in the future
    clock.Advance(6);
    EXPECT_TRUE(IsRateTick(60));
    EXPECT_EQ(GetElapsedTime(0), 16u);
}

TEST_F(TimerTest, EveryNth) {
    const int expected[] = {0, 0, 1, 0, 0, 1, 0};
    EXPECT_EQ(EveryNth(0, 3), 0);
    for (int e : expected) EXPECT_EQ(EveryNth(1, 3), e);
    EXPECT_EQ(EveryNth(2, 3), 0);  // count is 1
    EXPECT_EQ(EveryNth(0, 3), 0);
    EXPECT_EQ(EveryNth(2, 99), 1);
    EXPECT_EQ(EveryNth(5, 2), 0);  // any other mode counts
    EXPECT_EQ(EveryNth(7, 2), 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(EveryNth(1, 1), 1);
}

TEST_F(TimerTest, IsRateTickEverySixteenMilliseconds) {
    std::vector<uint64_t> ticks;
    uint64_t start = Now();
    for (int i = 0; i < 1000; ++i) {
        if (IsRateTick(60)) ticks.push_back(Now() - start);
        clock.Advance(1);
    }
    ASSERT_EQ(ticks.size(), 63u);  // 0, 16, ..., 992
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i], 16 * i);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(IsRateTick(0));
}

TEST_F(TimerTest, IsRateTickDoesNotMakeUpLateness) {
    EXPECT_TRUE(IsRateTick(60));
    clock.Advance(40);
    EXPECT_TRUE(IsRateTick(60));
    clock.Advance(15);
    EXPECT_FALSE(IsRateTick(60));
    clock.Advance(1);
    EXPECT_TRUE(IsRateTick(60));
}

TEST_F(TimerTest, GetFpsPublishesAfterTheFirstSecond) {
    std::vector<uint32_t> rates;
    uint64_t start = Now();
    for (int i = 0; i < 180; ++i) {
        clock.nMicros = (start + uint64_t(i) * 1000 / 60) * 1000;
        rates.push_back(GetFps(1));
    }
    for (int i = 0; i < 60; ++i) EXPECT_EQ(rates[i], 0u) << i;
    EXPECT_GE(rates[60], 59u);
    EXPECT_LE(rates[60], 60u);
    EXPECT_GE(rates[179], 59u);
    EXPECT_LE(rates[179], 60u);
    EXPECT_EQ(GetFps(0), rates[179]);
}

TEST_F(TimerTest, CheckFrameTimeSpreadsSixtyFramesOverEachSecond) {
    uint64_t start = Now();
    std::vector<uint64_t> released = RunFrames(3000);
    ASSERT_EQ(released.size(), 180u);
    for (size_t i = 0; i < released.size(); ++i) {
        uint64_t sec = i / 60, k = i % 60;
        uint64_t expect = start + sec * 1000 + (k * 1000 + 59) / 60;  // ceil(k x 16.67)
        EXPECT_EQ(released[i], expect) << i;
        if (i) {
            EXPECT_GE(released[i] - released[i - 1], 16u) << i;
        }
    }
}

TEST_F(TimerTest, CheckFrameTimeLateSecondDelaysTheNext) {
    uint64_t start = Now();
    std::vector<uint64_t> released = RunFrames(950);
    clock.Advance(250);  // the caller stalls past the end of the second
    std::vector<uint64_t> after = RunFrames(1000);
    ASSERT_EQ(released.size(), 57u);
    // Frames 57 to 59 of the late second are caught up, then the next second starts at the
    // last one's release.
    ASSERT_GE(after.size(), 5u);
    uint64_t t = start + 1200;
    EXPECT_EQ(after[0], t);
    EXPECT_EQ(after[1], t + 1);
    EXPECT_EQ(after[2], t + 2);
    EXPECT_EQ(after[3], t + 3);        // frame 0 of the new second, due at its start (t + 2)
    EXPECT_EQ(after[4], t + 2 + 17);  // frame 1
}

TEST_F(TimerTest, CheckFrameTimeIsAlwaysTrueOutsideDirect3DOrAtRateZero) {
    shell.bDirect3D = false;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(CheckFrameTime(60, 1, 3));
    shell.bDirect3D = true;
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(CheckFrameTime(0, 1, 3));
    EXPECT_TRUE(shell.drawn.empty());
    cShellServices none;  // no graphics at all
    SetShell(&none);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(CheckFrameTime(60, 0, 0));
}

TEST_F(TimerTest, CheckFrameTimeDrawsItsReport) {
    uint64_t start = Now();
    // Without a font nothing is drawn.
    RunFrames(100, 60, 1, 0);
    EXPECT_TRUE(shell.drawn.empty());
    ResetFrameTimerState();
    clock.nMicros = start * 1000;
    ASSERT_TRUE(CheckFrameTime(60, 1, 3));
    ASSERT_EQ(shell.drawn.size(), 1u);
    const auto& d = shell.drawn[0];
    EXPECT_EQ(d.x, 0);
    EXPECT_EQ(d.y, 16);
    EXPECT_EQ(d.cw, 8);
    EXPECT_EQ(d.ch, 16);
    EXPECT_EQ(d.font, 3);
    EXPECT_EQ(d.text, "FPS-Ave 0(0)\ndwTime_OneSec " + std::to_string(start) + "\nnFrameCt_OneSec 1");

    // A frame loop that measures a 5 ms lap and counts its frames: after 16 frames the lap
    // average is 5; after the first second the rate samples fill the ring.
    shell.drawn.clear();
    for (int i = 0; i < 3000; ++i) {
        clock.Advance(1);
        if (!CheckFrameTime(60, 1, 3)) continue;
        ResetTimer();
        clock.Advance(5);
        GetLapTime(1);
        GetFps(1);
    }
    ASSERT_GE(shell.drawn.size(), 170u);
    const std::string& last = shell.drawn.back().text;
    EXPECT_TRUE(last.rfind("FPS-Ave 59(5)\n", 0) == 0 || last.rfind("FPS-Ave 60(5)\n", 0) == 0) << last;
}

}  // namespace

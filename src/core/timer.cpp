#include "core/timer.h"

#include "core/format.h"
#include "core/services.h"
#include "platform/clock.h"

namespace {

constexpr int RING = 16;  // samples averaged for the timing report

struct cRing {
    uint32_t nSample[RING] = {};
    int nIndex = 0;
    uint32_t nAverage = 0;
    void Put(uint32_t v) {
        nSample[nIndex++] = v;
        if (nIndex < RING) return;
        uint64_t sum = 0;
        for (uint32_t s : nSample) sum += s;
        nAverage = uint32_t(sum / RING);
        nIndex = 0;
    }
};

struct cFrameTimer {
    uint64_t nStopwatchStart = 0;
    uint32_t nLap = 0;
    uint32_t nEveryNth = 0;
    bool bMeterStarted = false;
    uint64_t nMeterStart = 0;
    uint32_t nMeterCount = 0, nRate = 0;
    bool bGateStarted = false;
    uint64_t nGateDue = 0;
    bool bSecondStarted = false;
    uint64_t nSecondStart = 0;
    uint32_t nFrame = 0;  // k: frames released in this second
    cRing lapRing, rateRing;
    bool bReportReady = true;
};

cFrameTimer g_Timer;

uint64_t Now() { return platform::Clock().Millis(); }

}  // namespace

void ResetFrameTimerState() { g_Timer = cFrameTimer(); }

uint64_t ResetTimer() {
    g_Timer.nStopwatchStart = Now();
    return g_Timer.nStopwatchStart;
}

uint32_t GetElapsedTime(int bRestart) {
    uint64_t now = Now();
    uint32_t elapsed = uint32_t(now - g_Timer.nStopwatchStart);
    if (bRestart) g_Timer.nStopwatchStart = now;
    return elapsed;
}

uint32_t GetLapTime(int bMeasure) {
    if (bMeasure) g_Timer.nLap = uint32_t(Now() - g_Timer.nStopwatchStart);
    return g_Timer.nLap;
}

int EveryNth(int mode, uint32_t n) {
    if (mode == 0) {
        g_Timer.nEveryNth = 0;
        return 0;
    }
    if (mode == 2) return g_Timer.nEveryNth == 0;
    if (++g_Timer.nEveryNth != n) return 0;
    g_Timer.nEveryNth = 0;
    return 1;
}

uint32_t GetFps(int bCount) {
    cFrameTimer& t = g_Timer;
    if (!t.bMeterStarted) {
        t.bMeterStarted = true;
        t.nMeterStart = Now();
    }
    if (bCount) {
        uint64_t now = Now();
        if (now - t.nMeterStart > 999) {
            // The frame that closes the window is not counted.
            t.nRate = t.nMeterCount;
            t.nMeterStart = now;
            t.nMeterCount = 0;
        } else {
            ++t.nMeterCount;
        }
    }
    return t.nRate;
}

bool IsRateTick(uint32_t n) {
    cFrameTimer& t = g_Timer;
    uint64_t now = Now();
    if (!t.bGateStarted) {
        t.bGateStarted = true;
        t.nGateDue = now;
    }
    if (n == 0) return true;
    if (now < t.nGateDue) return false;
    // Measured from this tick: lateness is not made up.
    t.nGateDue = now + 1000 / n;
    return true;
}

bool CheckFrameTime(uint32_t fps, int bReport, int nFont) {
    if (!Shell().IsGraphicsStarted() || !Shell().IsDirect3D() || fps == 0) return true;
    cFrameTimer& t = g_Timer;
    uint64_t now = Now();
    if (!t.bSecondStarted) {
        t.bSecondStarted = true;
        t.nSecondStart = now;
    }
    const bool bDraw = bReport && nFont != 0;
    if (bDraw && t.bReportReady) {
        // Once per frame: on the first call after the report was drawn.
        t.bReportReady = false;
        t.lapRing.Put(GetLapTime(0));
        t.rateRing.Put(GetFps(0));
    }
    // Frame k of a second is due k x 1000 / fps ms after its start, so fractions of a
    // millisecond do not add up.
    double due = double(t.nSecondStart) + double(t.nFrame) * (1000.0 / double(fps));
    if (due > double(now)) return false;
    if (++t.nFrame >= fps) {
        // The next second starts a whole second after this one, or now when this last frame
        // came later than that: a late second is not made up by a burst. (Starting it at the
        // release of this frame would make its frame 0 due at once, two frames back to back.)
        t.nFrame = 0;
        t.nSecondStart = now > t.nSecondStart + 1000 ? now : t.nSecondStart + 1000;
    }
    if (bDraw) {
        Shell().DDPrintfBackBuffer(0, 16, 8, 16, nFont,
                                   FormatS("FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u",
                                           t.rateRing.nAverage, t.lapRing.nAverage,
                                           uint32_t(t.nSecondStart), t.nFrame));
        t.bReportReady = true;
    }
    return true;
}

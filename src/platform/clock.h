// Time for the program: milliseconds and microseconds from a monotonic clock, and sleeping.
// Tests install a fake clock.
#pragma once
#include <cstdint>

namespace platform {

// Calendar time as Windows' SYSTEMTIME holds it (the layout that progress files store).
struct SYSTEMTIME {
    uint16_t wYear = 0, wMonth = 0, wDayOfWeek = 0, wDay = 0;
    uint16_t wHour = 0, wMinute = 0, wSecond = 0, wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint64_t Millis() = 0;   // monotonic, 64-bit: no 49-day wrap
    virtual uint64_t Micros() = 0;   // monotonic, high resolution
    virtual void SleepMs(unsigned ms) = 0;
    virtual SYSTEMTIME LocalTime();  // GetLocalTime: the local calendar time now
};

// The local calendar time of a moment in seconds since 1970 (milliseconds 0); all zero when
// the system cannot convert it.
SYSTEMTIME LocalTimeOf(int64_t nSeconds);

IClock& Clock();
IClock* SetClock(IClock* p);  // nullptr restores the real clock; returns the previous one

// A clock that moves only when told; SleepMs advances it.
class cFakeClock : public IClock {
public:
    uint64_t nMicros = 0;
    uint64_t Millis() override { return nMicros / 1000; }
    uint64_t Micros() override { return nMicros; }
    void SleepMs(unsigned ms) override { nMicros += uint64_t(ms) * 1000; }
    void Advance(uint64_t ms) { nMicros += ms * 1000; }
    SYSTEMTIME stLocal;  // what LocalTime gives
    SYSTEMTIME LocalTime() override { return stLocal; }
};

}  // namespace platform

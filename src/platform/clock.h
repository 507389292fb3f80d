// Time for the program: milliseconds and microseconds from a monotonic clock, and sleeping.
// Tests install a fake clock.
#pragma once
#include <cstdint>

namespace platform {

class IClock {
public:
    virtual ~IClock() = default;
    virtual uint64_t Millis() = 0;   // monotonic, 64-bit: no 49-day wrap
    virtual uint64_t Micros() = 0;   // monotonic, high resolution
    virtual void SleepMs(unsigned ms) = 0;
};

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
};

}  // namespace platform

/*
 * Provides the process-wide IClock. A real clock built on the steady clock lives in a file static
 * and is the default in an atomic pointer; SetClock swaps a test's clock in and back. LocalTime
 * takes one system-clock reading, converts its whole seconds through LocalTimeOf and adds the
 * millisecond remainder of the same reading.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

namespace {

class cRealClock : public IClock {
public:
    // Derived from Micros, so both read the same clock.
    uint64_t Millis() override { return Micros() / 1000; }
    uint64_t Micros() override {
        using namespace std::chrono;
        return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void SleepMs(unsigned ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
};

cRealClock g_Real;
std::atomic<IClock*> g_pClock{&g_Real};

}  // namespace

SYSTEMTIME LocalTimeOf(int64_t nSeconds) {
    const std::time_t t = std::time_t(nSeconds);
    std::tm tm{};
    SYSTEMTIME st;
    // On failure st keeps its zero-initialised fields, which gives the all-zero result.
    if (!localtime_r(&t, &tm)) return st;
    // tm_year counts years from 1900 and tm_mon runs 0-11, hence the +1900 and +1.
    st.wYear = uint16_t(tm.tm_year + 1900);
    st.wMonth = uint16_t(tm.tm_mon + 1);
    st.wDayOfWeek = uint16_t(tm.tm_wday);
    st.wDay = uint16_t(tm.tm_mday);
    st.wHour = uint16_t(tm.tm_hour);
    st.wMinute = uint16_t(tm.tm_min);
    st.wSecond = uint16_t(tm.tm_sec);
    return st;
}

SYSTEMTIME IClock::LocalTime() {
    using namespace std::chrono;
    auto now = system_clock::now();
    SYSTEMTIME st = LocalTimeOf(int64_t(system_clock::to_time_t(now)));
    st.wMilliseconds = uint16_t(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return st;
}

IClock& Clock() { return *g_pClock.load(); }
// A null pointer reinstalls the real clock, so Clock() never dereferences null. The previous
// pointer is returned so the caller can put it back.
IClock* SetClock(IClock* p) { return g_pClock.exchange(p ? p : &g_Real); }

}  // namespace platform

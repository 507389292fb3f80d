#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

class cRealClock : public IClock {
public:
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

IClock& Clock() { return *g_pClock.load(); }
IClock* SetClock(IClock* p) { return g_pClock.exchange(p ? p : &g_Real); }

}  // namespace platform

// Preloaded into a program, this makes its threads take turns as on a busy machine: the process
// keeps to one processor, and a thread that wakes another gives that processor up at once, so
// the woken thread runs before its waker goes on.
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

__attribute__((constructor)) void KeepToOneProcessor() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 1) return;
    // Copies started together spread over the processors.
    int nSkip = int(getpid() % CPU_COUNT(&allowed));
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed) || nSkip-- > 0) continue;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        return;
    }
}

using CondFn = int (*)(pthread_cond_t*);

int WakeThenYield(CondFn real, pthread_cond_t* c) {
    const int r = real(c);
    sched_yield();
    return r;
}

}  // namespace

extern "C" int pthread_cond_signal(pthread_cond_t* c) {
    static const CondFn real = reinterpret_cast<CondFn>(dlsym(RTLD_NEXT, "pthread_cond_signal"));
    return WakeThenYield(real, c);
}

extern "C" int pthread_cond_broadcast(pthread_cond_t* c) {
    static const CondFn real = reinterpret_cast<CondFn>(dlsym(RTLD_NEXT, "pthread_cond_broadcast"));
    return WakeThenYield(real, c);
}

#include "core/thread.h"

#include <atomic>
// <chrono> itself cannot be compiled with CP932 literals; <thread> brings its clocks and durations.
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/log.h"
#include "core/services.h"
#include "platform/clock.h"
#include "platform/window.h"

struct cThreadState {
    uint32_t id = 0;
    std::thread thread;  // empty for a thread that cThread did not start
    std::mutex joinM;    // one thread joins it; another that also waits finds it joined
    std::mutex m;
    std::condition_variable cv;  // queue, suspension and end, all under m
    std::deque<cMsg> queue;
    std::atomic<int> nSuspend{0};  // changed under m; read without it for the fast path
    int nParked = 0;               // > 0 while at a safe point or blocked on another thread
    bool bStarted = false;         // the cThread holds the thread: its routine may run
    bool bFinished = false;        // the routine has returned
};

namespace {

constexpr size_t QUEUE_LIMIT = 10000;   // as many messages as a Windows thread queue holds
constexpr int EXIT_POLLS = 200;          // 1 ms polls before Exit gives a thread up
constexpr auto SUSPEND_WAIT = std::chrono::seconds(1);

struct cRegistry {
    std::mutex m;
    std::map<uint32_t, std::shared_ptr<cThreadState>> threads;
    uint32_t nNextId = 1;
};

// Never destroyed: threads left running may still post while the process ends.
cRegistry& Registry() {
    static cRegistry* p = new cRegistry;
    return *p;
}

std::shared_ptr<cThreadState> NewState() {
    auto s = std::make_shared<cThreadState>();
    cRegistry& r = Registry();
    std::lock_guard lk(r.m);
    s->id = r.nNextId++;
    r.threads[s->id] = s;
    return s;
}

void Unregister(const cThreadState& s) {
    cRegistry& r = Registry();
    std::lock_guard lk(r.m);
    auto it = r.threads.find(s.id);
    if (it != r.threads.end() && it->second.get() == &s) r.threads.erase(it);
}

std::shared_ptr<cThreadState> Find(uint32_t id) {
    cRegistry& r = Registry();
    std::lock_guard lk(r.m);
    auto it = r.threads.find(id);
    return it == r.threads.end() ? nullptr : it->second;
}

// The calling thread's state; its queue leaves the registry when the thread ends.
struct cSelf {
    std::shared_ptr<cThreadState> p;
    ~cSelf() {
        if (p) Unregister(*p);
    }
};
thread_local cSelf t_Self;

cThreadState& Self() {
    if (!t_Self.p) t_Self.p = NewState();
    return *t_Self.p;
}

bool IsSelf(const cThreadState& s) { return t_Self.p.get() == &s; }

void ParkWhileSuspended(cThreadState& s) {
    if (s.nSuspend.load() == 0) return;
    std::unique_lock lk(s.m);
    ++s.nParked;
    s.cv.notify_all();
    s.cv.wait(lk, [&] { return s.nSuspend.load() == 0; });
    --s.nParked;
}

// Waits up to timeout (real time: only real time lets another thread end) for the routine's end.
bool WaitFinished(cThreadState& s, std::chrono::milliseconds timeout) {
    std::unique_lock lk(s.m);
    return s.cv.wait_for(lk, timeout, [&] { return s.bFinished; });
}

void ThreadBody(std::shared_ptr<cThreadState> s, ThreadProc proc, void* arg) {
    {
        std::unique_lock lk(s->m);
        s->cv.wait(lk, [&] { return s->bStarted; });
    }
    t_Self.p = s;
    proc(arg);
    platform::ReleaseThreadData();
    Unregister(*s);
    std::lock_guard lk(s->m);
    s->bFinished = true;
    s->queue.clear();
    s->cv.notify_all();
}

void Release(cThreadState& s) {
    std::lock_guard lk(s.joinM);
    if (!s.thread.joinable()) return;
    if (IsSelf(s))
        s.thread.detach();
    else
        s.thread.join();
}

}  // namespace

cThread::~cThread() { Exit(); }

std::shared_ptr<cThreadState> cThread::Held() const {
    std::lock_guard lk(m_Lock);
    return m_hThread;
}

void cThread::Drop(const std::shared_ptr<cThreadState>& s) {
    std::lock_guard lk(m_Lock);
    if (m_hThread == s) m_hThread.reset();
}

int cThread::Start(ThreadProc proc, void* arg) {
    if (const auto old = Held()) {
        std::lock_guard lk(old->joinM);
        if (old->thread.joinable()) old->thread.detach();
    }
    Drop(Held());
    auto s = NewState();
    try {
        s->thread = std::thread(ThreadBody, s, proc, arg);
    } catch (const std::system_error&) {
        Unregister(*s);
        m_dwThreadId = 0;
        return 0;
    }
    m_dwThreadId = s->id;
    {
        std::lock_guard lk(m_Lock);
        m_hThread = s;
    }
    // Only now may the routine run: it may look its thread object up.
    std::lock_guard lk(s->m);
    s->bStarted = true;
    s->cv.notify_all();
    return 1;
}

void cThread::Wait() {
    const auto held = Held();
    if (!held) return;
    cThreadState& s = *held;
    if (!IsSelf(s)) {
        while (!WaitFinished(s, std::chrono::milliseconds(1))) SafePoint();
    }
    Release(s);
    Drop(held);
}

int cThread::Suspend() {
    const auto held = Held();
    if (!held) return 1;
    cThreadState& s = *held;
    std::unique_lock lk(s.m);
    ++s.nSuspend;
    if (!IsSelf(s))
        s.cv.wait_for(lk, SUSPEND_WAIT,
                      [&] { return s.nParked > 0 || s.bFinished || s.nSuspend.load() == 0; });
    return 1;
}

int cThread::Resume() {
    const auto held = Held();
    if (!held) return 1;
    cThreadState& s = *held;
    std::lock_guard lk(s.m);
    if (s.nSuspend.load() > 0) --s.nSuspend;
    s.cv.notify_all();
    return 1;
}

void cThread::Exit() {
    const auto held = Held();
    if (!held) return;
    cThreadState& s = *held;
    {
        // Every suspension is lifted: the thread cannot be ended by force, so it must run to
        // see the quit message.
        std::lock_guard lk(s.m);
        s.nSuspend = 0;
        s.cv.notify_all();
    }
    ECLogF("Exit A");
    PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    ECLogF("Exit B");
    ECLogF("Exit C");
    bool bEnded = IsSelf(s);  // a thread cannot wait for itself: it ends when it sees the quit
    for (int nPoll = 0; !bEnded && nPoll < EXIT_POLLS; ++nPoll) {
        bEnded = WaitFinished(s, std::chrono::milliseconds(1));
        if (!bEnded) PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    }
    if (bEnded) {
        ECLogF("Exit D");
        Release(s);
    } else {
        ReportLogF("Thread %u did not stop after %d ms; left running", m_dwThreadId, EXIT_POLLS);
        ECLogF("Exit D");
        std::lock_guard lk(s.joinM);
        if (s.thread.joinable()) s.thread.detach();
    }
    Drop(held);
    ECLogF("Exit E");
}

uint32_t GetCurrentThreadId() { return Self().id; }

bool PostQueuedMessage(uint32_t threadId, const cMsg& msg) {
    auto s = Find(threadId);
    if (!s) return false;
    std::lock_guard lk(s->m);
    if (s->bFinished || s->queue.size() >= QUEUE_LIMIT) return false;
    s->queue.push_back(msg);
    s->cv.notify_all();
    return true;
}

bool PostThreadMessage(uint32_t threadId, unsigned msg, intptr_t wParam, intptr_t lParam) {
    return PostQueuedMessage(threadId, cMsg{0, msg, wParam, lParam});
}

bool PeekMessage(cMsg& out, bool bRemove) {
    cThreadState& s = Self();
    ParkWhileSuspended(s);
    std::lock_guard lk(s.m);
    if (s.queue.empty()) return false;
    out = s.queue.front();
    if (bRemove) s.queue.pop_front();
    return true;
}

bool WaitMessage(unsigned timeoutMs) {
    cThreadState& s = Self();
    {
        std::unique_lock lk(s.m);
        ++s.nParked;
        s.cv.notify_all();
        s.cv.wait_for(lk, std::chrono::milliseconds(timeoutMs), [&] { return !s.queue.empty(); });
        --s.nParked;
    }
    ParkWhileSuspended(s);
    std::lock_guard lk(s.m);
    return !s.queue.empty();
}

void SafePoint() { ParkWhileSuspended(Self()); }

void SleepMs(unsigned ms) {
    platform::Clock().SleepMs(ms);
    SafePoint();
}

cBlockingScope::cBlockingScope() {
    Self();
    m_pSelf = t_Self.p;
    std::lock_guard lk(m_pSelf->m);
    ++m_pSelf->nParked;
    m_pSelf->cv.notify_all();
}

cBlockingScope::~cBlockingScope() {
    std::unique_lock lk(m_pSelf->m);
    m_pSelf->cv.wait(lk, [&] { return m_pSelf->nSuspend.load() == 0; });
    --m_pSelf->nParked;
}

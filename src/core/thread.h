// Worker threads, their message queues and their suspension.
//
// Every thread has a queue of posted messages, found by its thread id. A thread routine that
// loops polls its queue with PeekMessage and ends on WM_QUIT: that is the stop protocol.
//
// Suspension is cooperative and counted: Suspend raises the count and the thread parks at its
// next safe point (SleepMs, SafePoint, PeekMessage, WaitMessage, or while it is inside a
// cBlockingScope) until Resume has brought the count back to 0. There is no forced
// termination: a thread that does not stop is logged and left running.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

struct cThreadState;  // one per thread: its queue and its suspension (thread.cpp)

using ThreadProc = unsigned (*)(void*);

class cThread {
public:
    cThread() = default;
    ~cThread();
    cThread(const cThread&) = delete;
    cThread& operator=(const cThread&) = delete;

    // 1 started, 0 failed (the object then holds no thread, id 0). A thread still held is left
    // running, without being stopped. The id and the handle are set before the routine runs.
    int Start(ThreadProc proc, void* arg);
    // Until the routine has returned; the caller keeps reaching safe points meanwhile.
    void Wait();
    // 1 always: the thread parks at its next safe point. Waits (at most about a second) until
    // it is parked, blocked in a request or ended, unless it is the calling thread.
    int Suspend();
    int Resume();  // 1 always; one resume undoes one suspension
    // Lifts every suspension, posts WM_QUIT and waits for the routine to return, reposting every
    // 1 ms. After 200 polls the thread is logged as not stopping, detached and left.
    void Exit();

    bool IsRunning() const { return Held() != nullptr; }

    uint32_t m_dwThreadId = 0;                 // target of posted thread messages
    std::shared_ptr<cThreadState> m_hThread;   // null: no thread; under m_Lock

private:
    // Two threads may end the object's thread at once (the phase's caller waits for it while the
    // close stops it): the handle is read and dropped under the lock.
    mutable std::mutex m_Lock;
    std::shared_ptr<cThreadState> Held() const;
    void Drop(const std::shared_ptr<cThreadState>& s);  // the handle, when it is still s
};

// A posted message. hwnd 0 is a thread message; a window's messages carry its handle.
struct cMsg {
    intptr_t hwnd = 0;
    unsigned message = 0;
    intptr_t wParam = 0, lParam = 0;
};

// Id of the calling thread (ids start at 1; the first call on a thread not started by cThread
// gives it an id and a queue).
uint32_t GetCurrentThreadId();
// Queues a message for a thread; false when no thread has that id (it ended, or never existed)
// or its queue is full (10000 messages).
bool PostThreadMessage(uint32_t threadId, unsigned msg, intptr_t wParam, intptr_t lParam);
bool PostQueuedMessage(uint32_t threadId, const cMsg& msg);
// The first message of the calling thread's queue, removed when bRemove; false when empty.
// A safe point.
bool PeekMessage(cMsg& out, bool bRemove = true);
// Blocks until the calling thread's queue holds a message or timeoutMs (real time) passed;
// true when there is a message. Counts as parked while it waits.
bool WaitMessage(unsigned timeoutMs);

// Parks while the calling thread is suspended.
void SafePoint();
// The 1 ms sleeps of the waiting loops: sleeps on platform::Clock(), then a safe point.
void SleepMs(unsigned ms);

// Marks the calling thread as parked while it blocks on another thread (a request to the window
// thread): a suspension asked meanwhile does not wait for it. On leaving, the thread parks if it
// is still suspended.
class cBlockingScope {
public:
    cBlockingScope();
    ~cBlockingScope();
    cBlockingScope(const cBlockingScope&) = delete;
    cBlockingScope& operator=(const cBlockingScope&) = delete;

private:
    std::shared_ptr<cThreadState> m_pSelf;
};

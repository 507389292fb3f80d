#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/fs.h"

namespace platform {

cProcessLock::eResult cProcessLock::Acquire(std::string_view path, std::string* pWhy) {
    Release();
    const std::string native = NativePath(path);
    int fd = ::open(native.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (pWhy) *pWhy = std::strerror(errno);
        return FAILED;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return HELD_ELSEWHERE;
        if (pWhy) *pWhy = std::strerror(err);
        return FAILED;
    }
    // The pid goes in whole or not at all as far as a reader can tell: a reader takes the digits.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size())) {
        if (pWhy) *pWhy = std::strerror(errno);
        ::close(fd);
        return FAILED;
    }
    m_fd = fd;
    return ACQUIRED;
}

void cProcessLock::Release() {
    if (m_fd < 0) return;
    ::close(m_fd);  // closing the last descriptor drops the lock
    m_fd = -1;
}

int32_t ReadLockPid(std::string_view path) {
    std::string text;
    if (!ReadWholeFile(path, text, 64)) return 0;
    int64_t pid = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        pid = pid * 10 + (c - '0');
        if (pid > INT32_MAX) return 0;
    }
    return int32_t(pid);
}

bool IsLockHeld(std::string_view path) {
    int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool bHeld = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return bHeld;
}

bool IsSameProgram(int32_t pid) {
    if (pid <= 0) return false;
    struct stat mine {}, theirs {};
    // The executables are compared as files: a path compare would miss links and moves.
    const std::string exe = "/proc/" + std::to_string(pid) + "/exe";
    if (::stat("/proc/self/exe", &mine) != 0 || ::stat(exe.c_str(), &theirs) != 0) return false;
    return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool RequestProcessClose(int32_t pid) { return pid > 0 && ::kill(pid, SIGTERM) == 0; }
bool KillProcess(int32_t pid) { return pid > 0 && ::kill(pid, SIGKILL) == 0; }

namespace {

// write() with SIGPIPE blocked on this thread and a pending one taken away again, so that a
// closed pipe gives EPIPE without touching the process's signal handling.
ssize_t WriteNoSigpipe(int fd, const char* p, size_t n) {
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool bWasPending = sigismember(&pending, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    ssize_t w = ::write(fd, p, n);
    const int err = errno;
    if (w < 0 && err == EPIPE && !bWasPending) {
        const struct timespec none {};
        while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return w;
}

}  // namespace

bool WriteToDescriptor(int fd, const void* data, size_t n) {
    if (fd < 0) return false;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == ENOTSOCK) w = WriteNoSigpipe(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w, n -= size_t(w);
    }
    return true;
}

}  // namespace platform

namespace platform {

std::vector<std::string> OpenFolderArgv(const std::string& nativeFolder) { return {"xdg-open", nativeFolder}; }

bool OpenFolder(const std::string& nativeFolder, std::string* pWhy) {
    std::vector<std::string> args = OpenFolderArgv(nativeFolder);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (err != 0) {
        if (pWhy) *pWhy = std::strerror(err);
        return false;
    }
    // The file manager outlives the call: its end is collected on a thread of its own so that
    // no zombie stays behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

}  // namespace platform

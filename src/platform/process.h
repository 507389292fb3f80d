// Other copies of the program and the editor that started it: a lock file that one running copy
// holds, signals to the copy that holds it, and a descriptor the editor listens on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An exclusive lock on a file that holds the owner's pid. The lock goes with the process: a
// copy that dies, however it dies, leaves the file unlocked.
class cProcessLock {
public:
    cProcessLock() = default;
    cProcessLock(const cProcessLock&) = delete;
    cProcessLock& operator=(const cProcessLock&) = delete;
    ~cProcessLock() { Release(); }

    enum eResult { ACQUIRED, HELD_ELSEWHERE, FAILED };
    // Takes the lock on path (program path), created when missing, and writes this process's pid
    // into it. HELD_ELSEWHERE when another process holds it; FAILED (reason in *pWhy) when the
    // file cannot be opened.
    eResult Acquire(std::string_view path, std::string* pWhy = nullptr);
    void Release();
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The pid written in a lock file; 0 when there is none or the file cannot be read.
int32_t ReadLockPid(std::string_view path);
// True while some process holds the lock on path.
bool IsLockHeld(std::string_view path);
// True when process pid runs the same executable as this process.
bool IsSameProgram(int32_t pid);
// Asks process pid to close (SIGTERM) or ends it (SIGKILL); false when it cannot be signalled.
bool RequestProcessClose(int32_t pid);
bool KillProcess(int32_t pid);
// Writes the bytes whole to an inherited descriptor; false on any failure (a closed pipe too:
// SIGPIPE is not raised).
bool WriteToDescriptor(int fd, const void* data, size_t n);

}  // namespace platform

namespace platform {

// The command line that shows a folder in the desktop's file manager: xdg-open and the folder.
std::vector<std::string> OpenFolderArgv(const std::string& nativeFolder);
// Starts it without a shell (the folder is one argument, whatever it holds); false, with the
// reason in *pWhy, when the program cannot be started.
bool OpenFolder(const std::string& nativeFolder, std::string* pWhy = nullptr);

}  // namespace platform

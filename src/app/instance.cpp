#include "app/instance.h"

#include "core/log.h"
#include "platform/clock.h"
#include "platform/msgbox.h"

const char* const GAME_LOCK_FILE = "Game.lock";
cEditorLink g_EditorLink;

namespace {

constexpr const char* BOX_CAPTION = "二重起動";
constexpr unsigned CLOSE_WAIT_MS = 500;
constexpr unsigned POLL_MS = 10;

// Waits up to ms for the lock to be free; true when it is.
bool WaitLockFree(unsigned ms) {
    for (unsigned waited = 0;; waited += POLL_MS) {
        if (!platform::IsLockHeld(GAME_LOCK_FILE)) return true;
        if (waited >= ms) return false;
        platform::Clock().SleepMs(POLL_MS);
    }
}

// The pid of the copy that holds the lock. A copy that has just taken the lock writes its pid a
// moment later, so a pid that names no copy of this program is read again for a while.
int32_t HolderPid() {
    int32_t pid = platform::ReadLockPid(GAME_LOCK_FILE);
    for (unsigned waited = 0; pid > 0 && !platform::IsSameProgram(pid) && waited < CLOSE_WAIT_MS; waited += POLL_MS) {
        platform::Clock().SleepMs(POLL_MS);
        pid = platform::ReadLockPid(GAME_LOCK_FILE);
    }
    return pid;
}

int32_t RefuseClose() {
    platform::ShowMessageBox("プログラムの終了に失敗しました。", BOX_CAPTION, platform::MB_OK);
    return 0;
}

}  // namespace

int32_t CheckSingleInstance(platform::cProcessLock& lock) {
    std::string why;
    switch (lock.Acquire(GAME_LOCK_FILE, &why)) {
    case platform::cProcessLock::ACQUIRED: return 1;
    case platform::cProcessLock::FAILED:
        ReportLogF("%s : cannot be locked (%s); another copy is not detected", GAME_LOCK_FILE, why.c_str());
        return 1;
    case platform::cProcessLock::HELD_ELSEWHERE: break;
    }
    const int answer = platform::ShowMessageBox(
        "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\nWould you like to restart the game?",
        BOX_CAPTION, platform::MB_YESNO);
    if (answer != platform::IDYES) return 0;

    const int32_t pid = HolderPid();
    if (pid > 0) {
        // Only a copy of this program is asked to close: the file could name any process.
        if (!platform::IsSameProgram(pid) || !platform::RequestProcessClose(pid)) return RefuseClose();
        if (!WaitLockFree(CLOSE_WAIT_MS)) {
            if (!platform::KillProcess(pid)) return RefuseClose();
            WaitLockFree(CLOSE_WAIT_MS);
        }
    }
    // Start-up goes on whether or not the lock could be taken now.
    if (lock.Acquire(GAME_LOCK_FILE, &why) != platform::cProcessLock::ACQUIRED)
        ReportLogF("%s : still locked by another copy", GAME_LOCK_FILE);
    return 1;
}

void cEditorLink::Send(int32_t dwData, int32_t value) {
    if (m_fd < 0) return;
    const int32_t v[3] = {dwData, 4, value};
    uint8_t bytes[12];
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(uint32_t(v[i]) >> (8 * b));
    platform::WriteToDescriptor(m_fd, bytes, sizeof bytes);
}

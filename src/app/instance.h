// One running copy per game folder, and the notices to the editor that started a test play.
#pragma once
#include <cstdint>

#include "platform/process.h"

// The lock file in the game folder; the running copy holds it from before its window to after
// its shutdown.
extern const char* const GAME_LOCK_FILE;

// Takes the game folder's lock. When another copy holds it, asks whether to close that copy:
// No ends this start (0); Yes asks the other copy to close, waits for its lock 500 ms, ends it
// when it still holds the lock, and goes on (1). A copy that cannot be closed ends this start
// with a box (0). A lock file that cannot be made is reported and start-up goes on without it.
int32_t CheckSingleInstance(platform::cProcessLock& lock);

// The editor's end of a test play: an inherited descriptor (--editor-fd) that hears 12 bytes a
// notice, {dwData, 4, value} little-endian. Without one the notices go nowhere; a failed write
// is dropped silently, as a closed editor would.
class cEditorLink {
public:
    int m_fd = -1;
    void NotifyStart() { Send(1, 1); }              // the window exists
    void NotifyExit(int32_t v) { Send(0, v); }     // 1 after a normal end, 0 when start-up failed

private:
    void Send(int32_t dwData, int32_t value);
};
extern cEditorLink g_EditorLink;

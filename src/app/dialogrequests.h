// The game's dialog requests to the window thread. The ranking name (1025) and the replay save
// (1033) are sent as messages; the stage and replay file dialogs (1026-1028) are flags that the
// window thread's idle pass turns into messages (cMainWindow::DispatchRequests). Each request
// has a done flag that the requester clears before asking and the window thread sets once the
// dialog and its work are over.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "stage/scene.h"

extern std::atomic<int32_t> g_bReqStageDlg;       // 1026 asked for
extern std::atomic<int32_t> g_bReqReplayLoadDlg;  // 1027 asked for
extern std::atomic<int32_t> g_bReqReplayFileDlg;  // 1028 asked for (the recording in g_nReqReplayBuf)
extern std::atomic<int32_t> g_bDlgResult;         // the last file dialog ended with its file used
extern std::atomic<int32_t> g_bDlgDone;           // the last file dialog has been served
extern std::atomic<int32_t> g_bNameDlgDone;       // the ranking name has been served
extern std::atomic<int32_t> g_bReplaySaveDone;    // the replay save has been served

// Any thread but the window's, which serves it at once: asks for request nMsg (wParam: the
// recording of 1028 and 1033, 0 this attempt, 1 the previous one) and waits until it has been
// served or the window closes. For the file dialogs, 1 when a file was chosen and used.
int32_t AskDialog(unsigned nMsg, intptr_t wParam);

// Window thread: request nMsg. The dialog and its work run with the renderer in dialog mode and
// the workers suspended. A stage or replay that does not load, or a replay that cannot be
// saved, is shown and the game goes on.
void ServeDialogRequest(unsigned nMsg, intptr_t wParam);

// Called on the window thread once the save that a save key asked for (1028, 1033) has been
// served, before the game goes on: with the key's virtual-key code and what served it ("the
// replay-save dialog", "the file dialog"). A key script holds its frames there until the key is
// up. Empty: nothing.
void SetSaveKeyHook(std::function<void(int nVirtKey, const char* what)> hook);

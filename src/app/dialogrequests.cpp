#include "app/dialogrequests.h"

#include <string>
#include <utility>

#include "app/dialoghost.h"
#include "app/filedlg.h"
#include "app/mainwindow.h"
#include "app/namedlg.h"
#include "app/replaysavedlg.h"
#include "core/log.h"
#include "core/services.h"
#include "core/thread.h"
#include "gamedata/recordutil.h"
#include "gamedata/replay.h"
#include "gamedata/usersettings.h"
#include "media/graphics/graphics.h"
#include "platform/encoding.h"
#include "stage/replay.h"
#include "stage/stagescene.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

std::atomic<int32_t> g_bReqStageDlg{0};
std::atomic<int32_t> g_bReqReplayLoadDlg{0};
std::atomic<int32_t> g_bReqReplayFileDlg{0};
std::atomic<int32_t> g_bDlgResult{0};
std::atomic<int32_t> g_bDlgDone{0};
std::atomic<int32_t> g_bNameDlgDone{0};
std::atomic<int32_t> g_bReplaySaveDone{0};

namespace {

std::function<void(int, const char*)> g_SaveKeyHook;

// The save of recording nBuf that its key asked for is over.
void AfterSaveKey(intptr_t nBuf, const char* what) {
    if (g_SaveKeyHook) g_SaveKeyHook(ReplaySaveKey(int32_t(nBuf)), what);
}

// The done flag is cleared before the request goes out: an answer that comes at once is kept.
template <class F>
void RequestAndWait(std::atomic<int32_t>& done, F&& ask) {
    done = 0;
    ask();
    while (!done && g_MainWnd.IsWindow() && !g_bClosing) SleepMs(1);
}

int32_t AskFileDialog(std::atomic<int32_t>& flag) {
    g_bDlgResult = 0;
    RequestAndWait(g_bDlgDone, [&] {
        flag = 1;
        // The window thread asking itself: nobody else would serve it.
        if (g_MainWnd.IsWindowThread()) g_MainWnd.DispatchRequests();
    });
    return g_bDlgResult;
}

// A dialog runs with the renderer in dialog mode and the workers suspended; so does its work.
template <class F>
void AsDialog(F&& f) {
    DDSetDialogBoxMode(1);
    SuspendThreads();
    f();
    DDSetDialogBoxMode(0);
    ResumeThreads();
}

cReplayData& Recording(intptr_t nBuf) { return nBuf == 1 ? g_ReplayPrev : g_ReplayThis; }

// Recording nBuf saved to path; a failure is shown and play goes on.
bool SaveRecording(intptr_t nBuf, const std::string& path) {
    if (SaveReplayBufferAs(int32_t(nBuf), path)) {
        ReportLogF("replay saved as %s", path.c_str());
        return true;
    }
    ReportSaveFailure(Recording(nBuf).LastError(), path);
    return false;
}

// The name entry holds three characters (a double-byte one counts once) on one line.
constexpr int NAME_CHARS = 3;

std::string CutName(const std::string& name) {
    size_t i = 0;
    for (int n = 0; n < NAME_CHARS && i < name.size() && name[i] != '\r' && name[i] != '\n'; ++n)
        i += platform::IsSjisLead(uint8_t(name[i])) && i + 1 < name.size() ? 2 : 1;
    return name.substr(0, i);
}

void ServeName() {
    std::string* p = NameDlgBinding();
    std::string name = p ? *p : std::string();
    if (DialogHost().Name(name) && p) *p = CutName(name);
}

bool ServeStageFile() {
    std::string path;
    if (!DialogHost().File(0, path)) return false;
    {
        // A damaged file too gets only the loader's message: the title stays.
        cDamageNotFatal keepTitle;
        if (StartStageFile(path, 0)) return true;
    }
    // The loader has shown why.
    ReportLogF("%s : the stage could not be started", path.c_str());
    return false;
}

bool ServeReplayLoad() {
    std::string path;
    if (!DialogHost().File(1, path)) return false;
    if (LoadReplayFile(path)) return true;
    ReportLog(g_ReplayThis.LastError());
    ErrorBox(g_ReplayThis.LastError());
    return false;
}

bool ServeReplayFile(intptr_t nBuf) {
    std::string path;
    MakeReplayFileName(path, g_Stage.m_strPath, Recording(nBuf).m_bCleared);
    const bool bSaved = DialogHost().File(2, path) && SaveRecording(nBuf, path);
    AfterSaveKey(nBuf, cFileDlg::WHAT);
    return bSaved;
}

void ServeReplaySave(intptr_t nBuf) {
    std::string path;
    if (DialogHost().ReplaySave(Recording(nBuf), path) && !path.empty()) SaveRecording(nBuf, path);
    AfterSaveKey(nBuf, cReplaySaveDlg::WHAT);
}

}  // namespace

void SetSaveKeyHook(std::function<void(int, const char*)> hook) { g_SaveKeyHook = std::move(hook); }

int32_t AskDialog(unsigned nMsg, intptr_t wParam) {
    switch (nMsg) {
    case WM_RANKNAMEDLG:
        RequestAndWait(g_bNameDlgDone, [] { g_MainWnd.SendMessage(WM_RANKNAMEDLG, 0, 0); });
        return 0;
    case WM_REPLAYSAVEDLG:
        RequestAndWait(g_bReplaySaveDone, [&] { g_MainWnd.SendMessage(WM_REPLAYSAVEDLG, wParam, 0); });
        return 0;
    case WM_STAGEFILEDLG:
        return AskFileDialog(g_bReqStageDlg);
    case WM_REPLAYLOADDLG:
        return AskFileDialog(g_bReqReplayLoadDlg);
    case WM_REPLAYFILEDLG:
        g_nReqReplayBuf = int32_t(wParam);
        return AskFileDialog(g_bReqReplayFileDlg);
    default:
        return 0;
    }
}

void ServeDialogRequest(unsigned nMsg, intptr_t wParam) {
    switch (nMsg) {
    case WM_RANKNAMEDLG:
        AsDialog(ServeName);
        g_bNameDlgDone = 1;
        return;
    case WM_REPLAYSAVEDLG:
        AsDialog([&] { ServeReplaySave(wParam); });
        g_bReplaySaveDone = 1;
        return;
    default:
        break;
    }
    bool bResult = false;
    AsDialog([&] {
        if (nMsg == WM_STAGEFILEDLG) bResult = ServeStageFile();
        else if (nMsg == WM_REPLAYLOADDLG) bResult = ServeReplayLoad();
        else if (nMsg == WM_REPLAYFILEDLG) bResult = ServeReplayFile(wParam);
    });
    g_bDlgResult = bResult ? 1 : 0;
    g_bDlgDone = 1;
}

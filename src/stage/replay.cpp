// The stage screen's replays: recording and playing the play frames, the save keys, the
// automatic save at the end of an attempt and the replay chosen with the file dialog.
#include "stage/replay.h"

#include <utility>

#include "core/log.h"
#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "media/input/input_devices.h"
#include "media/input/input_record.h"
#include "stage/scene.h"
#include "stage/stage_internal.h"
#include "stagedata/stage.h"

namespace {

constexpr int VK_F1_KEY = 0x70, VK_F2_KEY = 0x71;
constexpr int SE_REFUSED = 3;
constexpr int32_t KEY_WAIT_FRAMES = 60;  // a refused key sounds again after this many calls

}  // namespace

cReplayData* g_pReplayRerun = nullptr;

bool FollowsReplay() { return IsReplayPlayback() || g_pReplayRerun; }

bool LoadReplayFile(std::string path, cStage* pSnap) {
    // g_Stage's path changes only after a load that succeeds.
    if (!g_ReplayThis.LoadFile(path, g_Stage, pSnap ? *pSnap : g_StageSnap, g_SaveData)) return false;
    g_Stage.m_strPath = std::move(path);
    return true;
}

// Either stream running out ends the recording.
bool ReplayAtEnd(const cReplayData& r) { return r.m_nDirPos >= r.m_vDir.Size() || r.m_nButtonPos >= r.m_vButton.Size(); }

int ReplaySaveKey(int32_t nBuf) { return nBuf ? VK_F2_KEY : VK_F1_KEY; }

int32_t CheckReplaySaveKeys() {
    // Acts only while recording a live attempt with the save keys switched on.
    if (IsReplayPlayback() || !g_SystemData.m_bReplay || !g_SystemData.m_bReplaySaveKeys) return 0;
    g_nReqReplayBuf = 0;
    // The wait counts down on every call, so a held key that is refused sounds at most once per 60
    // calls.
    if (g_nReplayKeyWait > 0) --g_nReplayKeyWait;
    int32_t nBuf;
    // F1 is checked first, so with both keys down this attempt's recording is chosen.
    if (InputDevices().KeyDown(ReplaySaveKey(0))) nBuf = 0;
    else if (InputDevices().KeyDown(ReplaySaveKey(1))) nBuf = 1;
    else return 0;
    const cReplayData& r = nBuf ? g_ReplayPrev : g_ReplayThis;
    // An empty recording, or a save that is not allowed now, is refused.
    if (r.m_vDir.empty() || !ReplaySaveAllowed()) {
        if (g_nReplayKeyWait <= 0) {
            Media().PlaySe(SE_REFUSED);
            g_nReplayKeyWait = KEY_WAIT_FRAMES;
        }
        return 0;
    }
    g_nReqReplayBuf = nBuf;
    Media().PlaySe(SE_DECIDE);
    // Requests the file dialog or the save, with the recording's number as its parameter.
    SceneHost().Request(g_SystemData.m_bReplayFileDialog ? WM_REPLAYFILEDLG : WM_REPLAYSAVEDLG, nBuf);
    // 1 tells the calling state to end its frame here.
    return 1;
}

void AutoSaveReplay() { AutoSaveReplayWith(g_bFreeStageStart); }

void RecordReplayFrame() {
    const cInputRecord& in = g_InputRecord.At(0);
    g_ReplayThis.RecordFrame(in.m_wDir, in.m_wButton);
}

int32_t PlayReplayFrame() {
    cInputRecord& in = g_InputRecord.At(0);
    return g_ReplayThis.PlayFrame(in.m_wDir, in.m_wButton);
}

// A rerun's recording supplies the values instead of g_ReplayThis.
int32_t PopReplayValue() { return (g_pReplayRerun ? *g_pReplayRerun : g_ReplayThis).PopValue(); }

bool ChooseReplayFile() {
    cSceneHost& host = SceneHost();
    // Cleared first so that a request which sets no result reads as nothing chosen.
    host.m_bDlgResult = 0;
    host.Request(WM_REPLAYLOADDLG, 0);
    return host.m_bDlgResult != 0;
}

int32_t SaveReplayWithoutDialog(int32_t nBuf, std::string* pMessage) {
    std::string path;
    const bool bSaved = SaveReplayBuffer(nBuf, &path);
    const std::string message =
        bSaved ? "replay saved as " + path : (nBuf ? g_ReplayPrev : g_ReplayThis).LastError();
    ReportLogF("%s", message.c_str());
    if (pMessage) *pMessage = message;
    return bSaved ? 1 : 0;
}

// Replays on the stage screen: the file a playback reads, the saves that the save keys ask the
// host for, and the live rerun of a recording that tools compare with its playback.
#pragma once
#include <cstdint>
#include <string>

class cReplayData;
class cStage;

// Reads the replay file path into g_ReplayThis, g_Stage, pSnap (g_StageSnap when null) and
// g_SaveData; g_Stage's file path becomes the replay's. False when refused: nothing changed,
// g_ReplayThis.LastError() says why. path is a copy: it may be g_Stage's own, which the load
// takes over.
bool LoadReplayFile(std::string path, cStage* pSnap = nullptr);

// The recording r has no play frame left: the next play frame of its playback ends it.
bool ReplayAtEnd(const cReplayData& r);

// The recording a live attempt reruns, or null. While set, the attempt shows playback's banners
// and its choices take the recorded values; the host feeds the recorded words.
extern cReplayData* g_pReplayRerun;

// The virtual-key code of the save key of recording nBuf: F1 this attempt (0), F2 the previous one.
int ReplaySaveKey(int32_t nBuf);

// Asks the host for the load-replay dialog (message 1027) and waits for it; true when a replay
// was chosen and loaded.
bool ChooseReplayFile();

// The save key's request served without a dialog (message 1028 or 1033): recording nBuf (0 this
// attempt, 1 the previous one) saved under its made name. The saved name, or why it failed, goes
// to the report log and to *pMessage when given; 1 when saved.
int32_t SaveReplayWithoutDialog(int32_t nBuf, std::string* pMessage = nullptr);

// Replay playback, or the rerun of a recording: the attempt follows a replay file and begins
// with the progress that the file holds.
bool FollowsReplay();

// Replays: the recording of one attempt (its seed, the direction and button words of every play
// frame as runs, the values of the choices made in message windows) and the replay file, which
// holds the stage as played, the recording and the progress at the start of the attempt.
//
// Replay file: int32 version; the stage body (cStage::WriteForReplay); the recording (the base
// body: m_nSeed, from 931 m_bCleared; then int32 count and items of m_vDir (int16), m_vButton
// (int16), from 974 m_vValue (int32), m_vDirRun (int32), m_vButtonRun (int32)); from 173 the
// progress record.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "core/record.h"
#include "core/vec.h"

class cStage;
class cSaveData;

class cReplayData : public cFileData {
public:
    cReplayData() = default;
    cReplayData(const cReplayData&) = default;
    // Copies the five streams, the seed, the cleared flag and the file version; the positions
    // stay as they are.
    cReplayData& operator=(const cReplayData& other);

    cVec<int16_t> m_vDir;         // direction word of each run (bits 1 left, 2 right, 4 up, 8 down)
    cVec<int16_t> m_vButton;      // button word of each run (bit i is button i + 1)
    cVec<int32_t> m_vDirRun;      // frames of each entry of m_vDir, at least 1
    cVec<int32_t> m_vButtonRun;   // frames of each entry of m_vButton, at least 1
    cVec<int32_t> m_vValue;       // choices made during play, consumed in order by playback
    int32_t m_nSeed = 0;          // random seed of the attempt
    int32_t m_bCleared = 0;       // the play counts as a stage clear
    int32_t m_nDirPos = 0, m_nButtonPos = 0, m_nValuePos = 0;  // playback positions
    int32_t m_nDirRunCount = 0, m_nButtonRunCount = 0;        // frames played of the current runs
    // Data version of the file LoadFile read (the distance conditions of playback depend on
    // it); DATA_VERSION for a recording made here.
    int32_t m_nVersion = DATA_VERSION;

    void RegisterFields(int32_t nVersion) override;
    // The recording's part of a replay file. Reading refuses (the archive is marked bad) a
    // negative count, a count beyond the bytes left, run lists whose lengths differ from their
    // word lists and runs below 1; a file without the value list or the cleared flag reads
    // them empty and 0.
    void Serialize(cArchive& ar) override;
    void Read(cArchive& ar) { Serialize(ar); }
    void Write(cArchive& ar) { Serialize(ar); }

    // Seed and cleared flag 0, streams empty, positions 0, version DATA_VERSION.
    void Clear();
    // Positions 0: playback starts from the first frame.
    void Rewind();

    // Appends one play frame.
    void RecordFrame(uint16_t wDir, uint16_t wButton);
    // The next play frame into the two words: 0; 1 when the recording has ended (the words are
    // left as they were). The end comes on the first call after the last run.
    int32_t PlayFrame(uint16_t& wDir, uint16_t& wButton);
    void PushValue(int32_t nValue);
    // The next recorded value; 0 when none is left.
    int32_t PopValue();

    // Writes a replay file: the stage (settings from snap, everything else from stage), this
    // recording and progress. The file is written beside its name and appears whole or not at
    // all; an existing file is never replaced. Made read-only afterwards. False (LastError
    // says why) when it could not be written; refused while g_bAbort is set.
    bool SaveFile(const std::string& path, cStage& stage, cStage& snap, cSaveData& progress);
    // Reads a replay file into stage, snap (the settings part of the stage, without its six
    // object lists), this recording (positions 0) and, from 173 on, progress; g_HeroDef becomes
    // the stage's hero. Everything is read aside first and taken over only when the whole file
    // was read: on false (missing, newer, truncated, damaged, no hero; LastError names the file
    // and the reason) nothing has changed.
    bool LoadFile(const std::string& path, cStage& stage, cStage& snap, cSaveData& progress);
    // Why the last SaveFile or LoadFile failed: "<path>: <reason>"; "" after success.
    const std::string& LastError() const { return m_strError; }

private:
    std::string m_strError;
};

// The attempt in progress (in playback, the replay being played) and the one before it.
extern cReplayData g_ReplayThis;
extern cReplayData g_ReplayPrev;
// Which recording a save request names: 0 this attempt's, 1 the previous one's.
extern std::atomic<int32_t> g_nReqReplayBuf;
// The automatic save of this attempt has been tried (cleared by stage set-up).
extern int32_t g_bReplayAutoSaved;
// Frames before a refused save key may sound again.
extern int32_t g_nReplayKeyWait;

// Free bytes the automatic save needs on the current drive.
constexpr int64_t REPLAY_MIN_DISK_FREE = 123289600;
// "rplm_997": the extension of replay files written now.
std::string ReplayExtension();

// A new replay file name for a play of the stage file stagePath: "user_data\rplm\" + the
// date prefix of the local time (platform::Clock().LocalTime(), "YYYY_MMDD_hhmmss_") + the
// stage part (g_SystemData.m_nReplayNameMode 1: g_Stage's name text; otherwise the stage file
// name without folder and extension; separators, "..", ':' and control bytes made '_') + the
// variation suffix of g_SaveData + "_CLEAR_" when bCleared + "." + ReplayExtension(). An
// existing name gets " (2)", " (3)", ... before the extension, as far as it takes. out is
// absolute. An empty stagePath gives "". Always 1.
int32_t MakeReplayFileName(std::string& out, const std::string& stagePath, int32_t bCleared);

// Saving a replay is allowed for g_Stage: its m_bReplaySave, or System.ini's "Replay_On" 2.
bool ReplaySaveAllowed();

// What the automatic save at the end of an attempt looks at.
struct cReplayAutoSaveState {
    int32_t bReplaying = 0;       // replay playback (title choice 4)
    int32_t bReplayOn = 0;        // the system data's replay switch
    int32_t bFreeStageStart = 0;  // a free stage started from System.ini
    int32_t bFromEditor = 0;      // a test play from the editor
    int32_t bAllowed = 0;         // ReplaySaveAllowed()
    int32_t nUserOption = 0;      // automatic save: 0 never, 1 cleared plays, 2 every play
    int32_t bCleared = 0;         // this attempt counts as a clear
    int32_t bRecorded = 0;        // this attempt's recording holds frames
    int64_t nDiskFree = 0;        // bytes free on the current drive
};

enum class eReplayAutoSave {
    Skip,     // nothing to do
    LowDisk,  // too little free space: report it
    Save,     // save this attempt
};

// The gates of the automatic save, in order: playback, replays off, a free stage start, an
// editor test play or an attempt already tried; saving not allowed; the user option. Past
// them the attempt counts as tried (bAutoSaved = 1), whatever follows: too little disk, or
// nothing recorded, or the save.
eReplayAutoSave ReplayAutoSaveGate(const cReplayAutoSaveState& s, int32_t& bAutoSaved);
// The state from the globals (g_AppState, g_SystemData, g_bFromEditor, g_UserOption,
// g_ReplayThis, GetDiskFree of the current folder); the free-stage flag belongs to stage play.
cReplayAutoSaveState ReplayAutoSaveStateNow(int32_t bFreeStageStart);

// Saves recording nBuf (0 g_ReplayThis with g_SaveDataThis, 1 g_ReplayPrev with
// g_SaveDataPrev) of g_Stage and g_StageSnap under MakeReplayFileName; *pPath gets the name
// when given. False when the save failed (the recording's LastError says why).
bool SaveReplayBuffer(int32_t nBuf, std::string* pPath = nullptr);
// The same save to path.
bool SaveReplayBufferAs(int32_t nBuf, const std::string& path);

// The automatic save at the end of an attempt: the gates on g_bReplayAutoSaved, the low-disk
// message (box and report log, once per attempt), then the save of this attempt. A failed
// save is reported in a box and the report log and play goes on. 1 when a save was tried,
// 0 when nothing was saved.
int32_t AutoSaveReplayWith(int32_t bFreeStageStart);
// The same with the state given (ReplayAutoSaveStateNow is what AutoSaveReplayWith gives).
int32_t AutoSaveReplayFrom(const cReplayAutoSaveState& s);

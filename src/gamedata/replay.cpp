/*
 * Records each play frame as run-length lists of direction and button words, plus a list of values
 * chosen in message windows. It plays them back frame by frame and reads and writes them in replay
 * files beside the stage and progress records. RecordFrame and PlayFrame share the run lists, and
 * PlayFrame and PopValue advance positions that Rewind resets; Serialize and LoadFile both end in
 * Rewind, so playback starts at the first frame. LoadFile reads everything into temporaries and
 * takes it over only after the whole file and its hero check pass. The free functions build a
 * dated file name that is not already taken, let ReplayAutoSaveGate decide whether the
 * end-of-attempt save runs, and save g_ReplayThis or g_ReplayPrev.
 */
#include "gamedata/replay.h"

#include <climits>

#include "core/envreport.h"
#include "core/fileutil.h"
#include "core/format.h"
#include "core/log.h"
#include "core/services.h"
#include "gamedata/paths.h"
#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "gamedata/systemini.h"
#include "gamedata/usersettings.h"
#include "platform/clock.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stagedata/stage.h"
#include "stagedata/stage_load.h"

cReplayData g_ReplayThis;
cReplayData g_ReplayPrev;
std::atomic<int32_t> g_nReqReplayBuf{0};
int32_t g_bReplayAutoSaved = 0;
int32_t g_nReplayKeyWait = 0;

namespace {

// Versions from which a replay file holds a part.
constexpr int32_t CLEARED_FROM = 931;
constexpr int32_t VALUES_FROM = 974;
constexpr int32_t PROGRESS_FROM = 173;

// The stage part of a file name keeps at most this many bytes, so that the name fits a path.
constexpr size_t STAGE_PART_MAX = 100;

// Frames of one run: a run that would pass INT32_MAX frames goes on in a new entry.
void AppendRun(cVec<int16_t>& words, cVec<int32_t>& runs, uint16_t w) {
    const int16_t s = int16_t(w);
    // A frame extends the last run only when its word matches, the two lists are in step and the
    // run has not reached INT32_MAX; otherwise a new run of 1 starts. Example: frames 3, 3, 3, 0
    // give words {3, 0} and runs {3, 1}.
    if (!words.empty() && words.back() == s && runs.size() == words.size() && runs.back() < INT32_MAX) {
        ++runs.back();
        return;
    }
    words.push_back(s);
    runs.push_back(1);
}

// One step of playback through a list of runs.
uint16_t PlayRun(const cVec<int16_t>& words, const cVec<int32_t>& runs, int32_t& nPos, int32_t& nCount) {
    const uint16_t w = uint16_t(words[size_t(nPos)]);
    // nCount holds the frames already played from the current run; when it reaches the run's
    // length the position moves on. Example: a run of 3 returns its word on three calls, and the
    // third call resets nCount and advances nPos.
    if (++nCount >= runs[size_t(nPos)]) {
        nCount = 0;
        ++nPos;
    }
    return w;
}

bool RunsEnded(const cVec<int16_t>& words, const cVec<int32_t>& runs, int32_t nPos) {
    // A negative position or one past either list counts as the end; PlayFrame checks this before
    // each PlayRun, so PlayRun never indexes outside the lists.
    return nPos < 0 || size_t(nPos) >= words.size() || size_t(nPos) >= runs.size();
}

// Why a list of runs cannot be played; "" when it can.
std::string CheckRuns(const char* pszWhat, const cVec<int16_t>& words, const cVec<int32_t>& runs) {
    // Words and runs must pair one to one and every run must last at least one frame; Serialize
    // marks the archive bad with this text otherwise.
    if (runs.size() != words.size())
        return FormatS("%zu %s runs for %zu %s words", runs.size(), pszWhat, words.size(), pszWhat);
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i] < 1) return FormatS("%s run %zu is %d frames long", pszWhat, i, runs[i]);
    return std::string();
}

// The stage part of a file name: separators, runs of dots, ':' and control bytes become '_',
// so the name stays one name in the replay folder; cut at a character boundary. ('.', ':' and
// control bytes are never the second byte of a double-byte character.)
std::string SanitizeStagePart(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A lead byte takes its trail byte with it as one unit; a lead byte at the very end of the
        // string is handled as a single byte.
        const size_t n = platform::IsSjisLead(c) && i + 1 < s.size() ? 2 : 1;
        // The cut comes before a whole unit that would overflow, so a double-byte character is
        // never split at the limit.
        if (out.size() + n > STAGE_PART_MAX) break;
        // A dot is replaced only when a neighbour is also a dot: "a..b" becomes "a__b", while
        // "a.b" stays.
        const bool bDots = c == '.' && ((i + 1 < s.size() && s[i + 1] == '.') || (i > 0 && s[i - 1] == '.'));
        // Double-byte units are appended whole, whatever their trail byte is.
        if (n == 1 && (c < 0x20 || c == 0x7F || c == ':' || bDots || IsPathSeparatorAt(s, i))) out += '_';
        else out.append(s, i, n);
        i += n;
    }
    return out;
}

}  // namespace

// ---- cReplayData ----

cReplayData& cReplayData::operator=(const cReplayData& other) {
    // Self-assignment returns at once; the error text is not copied.
    if (this == &other) return *this;
    m_vDir = other.m_vDir;
    m_vButton = other.m_vButton;
    m_vDirRun = other.m_vDirRun;
    m_vButtonRun = other.m_vButtonRun;
    m_vValue = other.m_vValue;
    m_nSeed = other.m_nSeed;
    m_bCleared = other.m_bCleared;
    m_nVersion = other.m_nVersion;
    return *this;
}

void cReplayData::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    FIELD(m_nSeed);
    if (nVersion >= CLEARED_FROM) FIELD(m_bCleared);
}

void cReplayData::Serialize(cArchive& ar) {
    const bool bReading = ar.IsReading();
    // What an old file lacks reads as nothing.
    if (bReading) {
        m_bCleared = 0;
        m_vValue.clear();
    }
    cFileData::Serialize(ar);
    ar.ValueList("m_vDir", m_vDir);
    ar.ValueList("m_vButton", m_vButton);
    if (ar.Version() >= VALUES_FROM) ar.ValueList("m_vValue", m_vValue);
    ar.ValueList("m_vDirRun", m_vDirRun);
    ar.ValueList("m_vButtonRun", m_vButtonRun);
    // Writing, or a read that has already gone bad, stops here; the run checks, the version stamp
    // and the rewind apply only to a good read.
    if (!bReading || ar.Bad()) return;
    std::string why = CheckRuns("direction", m_vDir, m_vDirRun);
    if (why.empty()) why = CheckRuns("button", m_vButton, m_vButtonRun);
    if (!why.empty()) {
        ar.SetBad(why);
        return;
    }
    // The file's version is kept only after the checks pass.
    m_nVersion = ar.Version();
    Rewind();
}

void cReplayData::Clear() {
    cFileData::Clear();
    // Two loops are needed because the word lists and the run and value lists have different
    // element types, and one initializer list takes one pointer type.
    for (auto* v : {&m_vDir, &m_vButton}) v->clear();
    for (auto* v : {&m_vDirRun, &m_vButtonRun, &m_vValue}) v->clear();
    // A cleared record counts as a recording made by this version.
    m_nVersion = DATA_VERSION;
    Rewind();
}

void cReplayData::Rewind() {
    m_nDirPos = m_nButtonPos = m_nValuePos = 0;
    m_nDirRunCount = m_nButtonRunCount = 0;
}

void cReplayData::RecordFrame(uint16_t wDir, uint16_t wButton) {
    AppendRun(m_vDir, m_vDirRun, wDir);
    AppendRun(m_vButton, m_vButtonRun, wButton);
}

int32_t cReplayData::PlayFrame(uint16_t& wDir, uint16_t& wButton) {
    // Both lists are checked before either advances, so at the end neither position moves.
    if (RunsEnded(m_vDir, m_vDirRun, m_nDirPos) || RunsEnded(m_vButton, m_vButtonRun, m_nButtonPos)) return 1;
    wDir = PlayRun(m_vDir, m_vDirRun, m_nDirPos, m_nDirRunCount);
    wButton = PlayRun(m_vButton, m_vButtonRun, m_nButtonPos, m_nButtonRunCount);
    return 0;
}

void cReplayData::PushValue(int32_t nValue) { m_vValue.push_back(nValue); }

int32_t cReplayData::PopValue() {
    if (m_nValuePos < 0 || size_t(m_nValuePos) >= m_vValue.size()) return 0;
    return m_vValue[size_t(m_nValuePos++)];
}

bool cReplayData::SaveFile(const std::string& path, cStage& stage, cStage& snap, cSaveData& progress) {
    m_strError.clear();
    // The refusal text names the path, in the same shape as the other failures.
    if (g_bAbort) {
        m_strError = path + ": not saved after a fatal error";
        return false;
    }
    FilePtr f = OpenSaveFile(path);
    if (!f) {
        m_strError = LastRecordError();
        return false;
    }
    f->KeepExisting();
    // The stage body comes first, then this recording, then the progress record when the file's
    // version allows it; LoadFile reads in the same order.
    stage.WriteForReplay(*f, snap);
    Write(*f);
    if (f->Version() >= PROGRESS_FROM) progress.Serialize(*f);
    // A failed close counts as a failed save and takes the record layer's error text.
    if (!CloseFile(f)) {
        m_strError = LastRecordError();
        return false;
    }
    // The file is made read-only only after a successful close.
    platform::SetReadOnly(path);
    return true;
}

bool cReplayData::LoadFile(const std::string& path, cStage& stage, cStage& snap, cSaveData& progress) {
    m_strError.clear();
    // g_nFileVersion is kept so that each failure path can put it back.
    const int32_t nKeepFileVersion = g_nFileVersion;
    FilePtr f = OpenLoadFile(path);
    if (!f) {
        m_strError = LastRecordError();
        g_nFileVersion = nKeepFileVersion;
        return false;
    }
    const int32_t v = f->Version();
    // The stage is read in place: links of its placed objects resolve against its own palette.
    // The stage it was is kept until the whole file has been read.
    cStage keep = std::move(stage);
    // A fresh stage is read into, while keep holds the old one for the failure path.
    stage = cStage();
    stage.Serialize(*f);
    cReplayData rec;
    rec.Serialize(*f);
    cSaveData prog;
    if (v >= PROGRESS_FROM) prog.Serialize(*f);
    // An archive error comes first, then a close error, then the missing hero: only the first
    // reason found is reported.
    std::string why = f->Bad() ? path + ": " + f->Error() : std::string();
    if (!CloseFile(f) && why.empty()) why = LastRecordError();
    // The hero is looked up even after a failed read, but its message is used only when no earlier
    // reason exists.
    const int32_t nHero = stage.FindHero();
    if (why.empty() && nHero < 0) why = path + ": no hero is placed on its stage";
    if (!why.empty()) {
        stage = std::move(keep);
        g_nFileVersion = nKeepFileVersion;
        m_strError = why;
        return false;
    }
    // What a stage file does not store stays as it was.
    stage.m_strPath = std::move(keep.m_strPath);
    stage.m_bFindNewest = keep.m_bFindNewest;
    stage.m_bLoaded = keep.m_bLoaded;
    // snap takes the settings of the stage just read, and g_HeroDef takes the character entry
    // found as the hero.
    CopyStageSettings(snap, stage);
    g_HeroDef = stage.m_vecChara.At(nHero);
    *this = rec;
    // The copy assignment leaves the positions as they were, so playback is rewound here.
    Rewind();
    // Files from before version 173 carry no progress record and leave progress as it was.
    if (v >= PROGRESS_FROM) progress = prog;
    return true;
}

// ---- names and saving ----

std::string ReplayExtension() { return FormatS("%s_%d", g_strExt[EXT_REPLAY], DATA_VERSION); }

int32_t MakeReplayFileName(std::string& out, const std::string& stagePath, int32_t bCleared) {
    out.clear();
    if (!stagePath.empty()) {
        std::string part;
        if (g_SystemData.m_nReplayNameMode == 1) {
            part = g_Stage.m_strName;
        } else {
            part = stagePath;
            StripDirectory(part);
            RemoveExtension(part);
        }
        // The variation suffix is added after the cleaning and the length cut, so it is never
        // shortened.
        part = SanitizeStagePart(part);
        AppendVariationSuffix(part, g_SaveData.m_bVariation, g_SaveData.m_nVarNo, g_SaveData.m_nVarValue);
        const platform::SYSTEMTIME st = platform::Clock().LocalTime();
        std::string name = FormatS("%04d_%02d%02d_%02d%02d%02d_", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                                   st.wSecond) +
                           part + (bCleared ? "_CLEAR_." : ".");
        ChangeExtension(name, name, ReplayExtension().c_str());
        const std::string first = std::string(g_strPath[PATH_REPLAY_FOLDER]) + name;
        out = first;
        // An existing replay is never replaced: the numbers go on as far as it takes.
        for (int32_t n = 2; platform::Exists(out) && n < INT32_MAX; ++n)
            if (!MakeNumberedFileName(out, first, n)) break;
    }
    ToAbsolutePath(out);
    return 1;
}

bool ReplaySaveAllowed() {
    return g_Stage.m_bReplaySave != 0 || (g_SystemIni.m_bReplayOnSet && g_SystemIni.m_nReplayOn == 2);
}

eReplayAutoSave ReplayAutoSaveGate(const cReplayAutoSaveState& s, int32_t& bAutoSaved) {
    // These early gates leave bAutoSaved as it was, so a later call in the same attempt can still
    // save.
    if (s.bReplaying || !s.bReplayOn || s.bFreeStageStart || s.bFromEditor || bAutoSaved) return eReplayAutoSave::Skip;
    if (!s.bAllowed) return eReplayAutoSave::Skip;
    if (s.nUserOption == 0 || (s.nUserOption == 1 && !s.bCleared)) return eReplayAutoSave::Skip;
    // The flag is set before the disk and recording checks, so a low-disk message or an empty
    // recording is not repeated within the attempt.
    bAutoSaved = 1;
    if (s.nDiskFree < REPLAY_MIN_DISK_FREE) return eReplayAutoSave::LowDisk;
    return s.bRecorded ? eReplayAutoSave::Save : eReplayAutoSave::Skip;
}

cReplayAutoSaveState ReplayAutoSaveStateNow(int32_t bFreeStageStart) {
    cReplayAutoSaveState s;
    s.bReplaying = g_AppState.m_nTitleChoice == 4;
    s.bReplayOn = g_SystemData.m_bReplay;
    s.bFreeStageStart = bFreeStageStart;
    s.bFromEditor = g_bFromEditor;
    s.bAllowed = ReplaySaveAllowed();
    s.nUserOption = g_UserOption.m_nReplaySave;
    s.bCleared = g_ReplayThis.m_bCleared;
    // Only the direction list is checked: RecordFrame appends to both lists on every frame, so
    // both are empty or neither is.
    s.bRecorded = !g_ReplayThis.m_vDir.empty();
    s.nDiskFree = GetDiskFree(nullptr);
    return s;
}

bool SaveReplayBuffer(int32_t nBuf, std::string* pPath) {
    std::string path;
    // The cleared flag comes from the buffer being saved, so the "_CLEAR_" mark matches the
    // recording.
    MakeReplayFileName(path, g_Stage.m_strPath, (nBuf == 1 ? g_ReplayPrev : g_ReplayThis).m_bCleared);
    if (pPath) *pPath = path;
    return SaveReplayBufferAs(nBuf, path);
}

bool SaveReplayBufferAs(int32_t nBuf, const std::string& path) {
    // The recording and the progress record are chosen by the same index: 1 picks the previous
    // attempt's pair, and any other value picks this attempt's pair.
    cReplayData& rec = nBuf == 1 ? g_ReplayPrev : g_ReplayThis;
    cSaveData& progress = nBuf == 1 ? g_SaveDataPrev : g_SaveDataThis;
    return rec.SaveFile(path, g_Stage, g_StageSnap, progress);
}

int32_t AutoSaveReplayWith(int32_t bFreeStageStart) {
    return AutoSaveReplayFrom(ReplayAutoSaveStateNow(bFreeStageStart));
}

int32_t AutoSaveReplayFrom(const cReplayAutoSaveState& s) {
    switch (ReplayAutoSaveGate(s, g_bReplayAutoSaved)) {
        case eReplayAutoSave::Skip:
            return 0;
        case eReplayAutoSave::LowDisk: {
            const char* text = "リプレイファイルの保存に失敗しました...ストレージを100MB以上空けてください。";
            ErrorBox(text);
            ReportLog(text);
            return 0;
        }
        case eReplayAutoSave::Save:
            break;
    }
    // The pending request is set back to this attempt's buffer before the save.
    g_nReqReplayBuf = 0;
    if (!SaveReplayBuffer(0)) {
        // Play goes on: a lost replay is no reason to end the game.
        const std::string text = FormatS("リプレイファイルの保存に失敗しました！\n%s", g_ReplayThis.LastError().c_str());
        ErrorBox(text);
        ReportLog(text);
    }
    // 1 is returned even when the save failed, because a save was tried.
    return 1;
}

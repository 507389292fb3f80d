#include "gamedata/replay.h"

#include "gamedata/savedata.h"
#include "stagedata/stage.h"

cReplayData g_ReplayThis;
cReplayData g_ReplayPrev;
std::atomic<int32_t> g_nReqReplayBuf{0};
int32_t g_bReplayAutoSaved = 0;
int32_t g_nReplayKeyWait = 0;

cReplayData& cReplayData::operator=(const cReplayData& other) {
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
    if (nVersion > 930) FIELD(m_bCleared);
}

void cReplayData::Serialize(cArchive& ar) { cFileData::Serialize(ar); }
void cReplayData::Clear() { cFileData::Clear(); }
void cReplayData::Rewind() {}
void cReplayData::RecordFrame(uint16_t, uint16_t) {}
int32_t cReplayData::PlayFrame(uint16_t&, uint16_t&) { return 1; }
void cReplayData::PushValue(int32_t) {}
int32_t cReplayData::PopValue() { return 0; }
bool cReplayData::SaveFile(const std::string&, cStage&, cStage&, cSaveData&) { return false; }
bool cReplayData::LoadFile(const std::string&, cStage&, cStage&, cSaveData&) { return false; }

std::string ReplayExtension() { return "rplm_997"; }
int32_t MakeReplayFileName(std::string& out, const std::string&, int32_t) {
    out.clear();
    return 1;
}
bool ReplaySaveAllowed() { return false; }
eReplayAutoSave ReplayAutoSaveGate(const cReplayAutoSaveState&, int32_t&) { return eReplayAutoSave::Skip; }
cReplayAutoSaveState ReplayAutoSaveStateNow(int32_t) { return {}; }
bool SaveReplayBuffer(int32_t, std::string*) { return false; }
int32_t AutoSaveReplayWith(int32_t) { return 0; }

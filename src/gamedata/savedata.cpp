/*
 * Implements the progress record: stage-name helpers, the version-dependent field layout and
 * serialization of cSaveData, best-score bookkeeping, the retry snapshot and stepping through
 * ranking kinds. A read starts from a new game (ResetProgress), takes the fields and lists of the
 * file's version, fills in what older versions lacked, then Normalize fits lists and the map
 * position to the current system data and world map. A write normalizes first. Best scores are
 * kept per stage key, and m_nTotalScore is adjusted by SetBestScore and rebuilt by CalcTotalScore.
 * RestoreVars returns to what SnapshotVars last stored.
 */
#include "gamedata/savedata.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/format.h"
#include "core/services.h"
#include "gamedata/listio.h"
#include "gamedata/recordutil.h"
#include "gamedata/rankings.h"
#include "gamedata/systemdata.h"
#include "gamedata/worldmap.h"

// Three independent progress records that share one type; nothing in this file copies between
// them.
cSaveData g_SaveData;
cSaveData g_SaveDataThis;
cSaveData g_SaveDataPrev;

namespace {

// Caps m_vStageRec's length, so a huge or damaged stage count cannot force a huge allocation.
constexpr int32_t MAX_STAGE_COUNT = 100000;  // bound on the system data's stage count

// Saturates rather than wraps: a total of INT32_MAX - 5 plus 10 gives INT32_MAX.
int32_t ClampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The 16 bytes of a SYSTEMTIME.
void SerializeTime(cArchive& ar, const char* pszName, SYSTEMTIME& st) {
    // Binary reads and writes move the struct as one raw block. Only a dump writes it as a named
    // object.
    if (!ar.IsDumping()) {
        ar.Raw(&st, sizeof st);
        return;
    }
    ar.BeginObject(pszName);
    // The names follow the struct's member order, and each member is dumped as a 2-byte unsigned
    // number.
    const std::pair<const char*, uint16_t*> parts[] = {
        {"wYear", &st.wYear},     {"wMonth", &st.wMonth},   {"wDayOfWeek", &st.wDayOfWeek},
        {"wDay", &st.wDay},       {"wHour", &st.wHour},     {"wMinute", &st.wMinute},
        {"wSecond", &st.wSecond}, {"wMilliseconds", &st.wMilliseconds}};
    for (auto& [name, p] : parts) ar.DumpNumber(name, p, 2, eFieldKind::Unsigned);
    ar.EndObject();
}

// Brings an int list to at least n entries (new entries 0).
void PadTo(cVec<int32_t>& v, int32_t n) {
    // Never shortens a list; entries that a longer list already holds are kept.
    if (v.Size() < n) v.resize(size_t(n), 0);
}

}  // namespace

// ---- names ----

void AppendVariationSuffix(std::string& s, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) {
    if (!bVariation) return;
    // Drops anything after an embedded NUL so the back() test sees the visible text.
    s.resize(std::strlen(s.c_str()));
    // A trailing dot is taken off and put back after the suffix: "stage." with number 123 and
    // value 2 becomes "stage_c123_2.".
    bool bDot = !s.empty() && s.back() == '.';
    if (bDot) s.pop_back();
    std::string no;
    FormatInt(no, nVarNo, 3, 1, 0);
    AppendFormat(s, "_c%s_%d%s", no.c_str(), nVarValue, bDot ? "." : "");
}

std::string StageBaseName(const std::string& name, int32_t* pbNumbered) {
    // The rightmost "-1" marks a numbered series.
    size_t pos = std::string::npos;
    // Only the next character is tested, so "a-10.dat" counts as numbered too and gives "a.".
    // "map-1-2.dat" gives "map.".
    for (size_t i = name.size(); i-- > 0;)
        if (name[i] == '-' && i + 1 < name.size() && name[i + 1] == '1') {
            pos = i;
            break;
        }
    if (pbNumbered) *pbNumbered = pos != std::string::npos ? 1 : 0;
    if (pos != std::string::npos) return name.substr(0, pos) + ".";
    // The result keeps the dot: "town.dat" gives "town.", and "readme" gives "".
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot + 1);
}

int32_t RankingKindSwitch(int32_t mode, int32_t kind) {
    auto& rs = g_SystemData.m_vRankSetting;
    // A mode or kind outside the system data's tables reads as switched off rather than failing.
    if (!rs.InRange(mode)) return 0;
    auto& on = rs.At(mode).m_vKindOn;
    return on.InRange(kind) && on.At(kind) != 0 ? 1 : 0;
}

// ---- sub-records ----

void cScoreEntry::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    // The order of FIELD calls is the record's file layout. Files from 759 on hold the variation
    // and the key before the score.
    if (nVersion >= 759) {
        FIELD(m_bVariation);
        FIELD(m_nVarNo);
        FIELD(m_nVarValue);
    }
    FIELD(m_nScore);
    FIELD(m_strFile);
    if (nVersion >= 759) FIELD(m_strKey);
}

// ---- cSaveData ----

void cSaveData::RegisterFields(int32_t v) {
    // The order below is the file layout, and each field added later is gated by the version that
    // introduced it. Reordering a field breaks every existing file.
    ClearFieldList();
    FIELD(m_bStatusStored);
    FIELD(m_nMapX);
    FIELD(m_nMapY);
    // From 916 the fourth field is read as the clear action; an older file's value at that place
    // goes to m_nOldField.
    if (v >= 916) FIELD(m_nClearAction);
    else FIELD(m_nOldField);
    FIELD(m_nRound);
    if (v >= 915) FIELD(m_bInStage);
    if (v >= 758) {
        FIELD(m_bVariation);
        FIELD(m_nVarNo);
        FIELD(m_nVarValue);
    }
    FIELD(m_nStageNo);
    FIELD(m_nSubStage);
    FIELD(m_nLifeInit);
    FIELD(m_nLife);
    FIELD(m_nStageScore);
    FIELD(m_nScore);
    FIELD(m_nTotalScore);
    FIELD(m_nTimeLeftSum);
    FIELD(m_nClearTimeSum);
    if (v >= 182) {
        FIELD(m_nHpSum);
        FIELD(m_nSpSum);
    }
    FIELD(m_bNumbered);
    if (v >= 915) FIELD(m_nNextSubStage);
    FIELD(m_nBgm);
    if (v >= 166) FIELD(m_bBgmLoop);
    if (v >= 194) FIELD(m_nMapDir);
    if (v >= 190) FIELD(m_bStepBack);
    if (v >= 191) {
        FIELD(m_nPrevMapX);
        FIELD(m_nPrevMapY);
    }
    FIELD(m_nOpenStages);
    if (v >= 915) {
        FIELD(m_nSnapLife);
        FIELD(m_nSnapScore);
    }
    FIELD(m_nSlot);
    if (v >= 169) FIELD(m_bAutoSave);
    FIELD(m_bRankView);
    FIELD(m_nRankKind);
    if (v >= 678) {
        FIELD(m_bStartPos);
        FIELD(m_nStartX);
        FIELD(m_nStartY);
    }
    if (v >= 679) FIELD(m_nStartDir);
    if (v >= 944) FIELD(m_bClearFlag);

    FIELD(m_strStage);
    if (v >= 724) FIELD(m_strStageKey);
    if (v >= 915) FIELD(m_strNextStage);
    FIELD(m_strRankName);
}

void cSaveData::Serialize(cArchive& ar) {
    // Fields that an old file lacks keep a new game's values, because the reset runs before any
    // field is read.
    if (ar.IsReading()) ResetProgress(0);
    // Written lists already have the sizes that a later read's Normalize would produce.
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    SerializeTime(ar, "m_stSaveTime", m_stSaveTime);
    bool bReading = ar.IsReading();
    int32_t v = ar.Version();  // also the version written: an old version is written as it was
    if (v >= 501) KeptValueList(ar, "m_vStatusFlag", m_vStatusFlag);
    ar.List("m_vHeroParam", m_vHeroParam);
    ar.List("m_vScore", m_vScore);
    ar.List("m_vStageRec", m_vStageRec);
    KeptValueList(ar, "m_vFlag", m_vFlag);
    KeptValueList(ar, "m_vCommonVal", m_vCommonVal);
    if (v >= 915) KeptValueList(ar, "m_vSnapVal", m_vSnapVal);
    // The steps below apply only to a good read. Writes and dumps stop here.
    if (!bReading || ar.Bad()) return;

    // Gives each field that the file's version predates the value the current code expects.
    if (v < DATA_VERSION) {
        if (v < 166) m_bBgmLoop = 1;
        if (v < 169) m_bAutoSave = 0;
        if (v < 182) m_nHpSum = m_nSpSum = 0;
        if (v < 190) m_bStepBack = 0;
        if (v < 191) m_nPrevMapX = m_nPrevMapY = 0;
        if (v < 194) m_nMapDir = 0;
        // Files before 501 had no per-group flags, so each group's stored status counts as valid.
        if (v < 501) m_vStatusFlag.assign(STATUS_GROUPS, 1);  // every group counts as stored
        if (v < 754) {
            m_vCommonVal.resize(1000, 0);
            m_vSnapVal.resize(1000, 0);
        }
        // Flag 0 is kept at 1 on every path, as in ResetProgress and StartNextRound.
        if (v < 804) m_vFlag.At(0) = 1;
    }
    // Runs on every good read, so a file made under other system data or another world map is
    // fitted to the current ones.
    Normalize();
}

// Gives the state of a new game, with n stage records (clamped to 0..MAX_STAGE_COUNT); the
// constructor uses 0.
void cSaveData::ResetProgress(int32_t n) {
    Clear();
    m_vStatusFlag.assign(STATUS_GROUPS, 0);
    m_vHeroParam.assign(1, cHeroParam());
    m_vFlag.assign(PROGRESS_FLAGS, 0);
    m_vFlag.At(0) = 1;
    m_vCommonVal.assign(COMMON_VALUES, 0);
    m_vScore.clear();
    // The clamp keeps a negative n from turning into a huge size_t.
    m_vStageRec.assign(size_t(std::clamp(n, 0, MAX_STAGE_COUNT)), cIntPair());
    m_nOpenStages = 1;
    m_nSlot = -1;
    m_strRankName = "aaa";
}

void cSaveData::Normalize() {
    // A position beyond the current world map falls back to the map's start.
    if (m_nMapX >= g_WorldMap.m_nWidth) m_nMapX = g_WorldMap.m_nStartX;
    if (m_nMapY >= g_WorldMap.m_nHeight) m_nMapY = g_WorldMap.m_nStartY;
    // The stage records always match the system data's stage count, truncated or padded with empty
    // pairs, and the open-stage count never exceeds it.
    int32_t nStages = std::clamp(g_SystemData.m_nStageCount, 0, MAX_STAGE_COUNT);
    m_vStageRec.resize(size_t(nStages));
    m_nOpenStages = std::min(m_nOpenStages, nStages);
    // Lists that the game indexes by fixed numbers are never shorter than a new game's.
    PadTo(m_vStatusFlag, STATUS_GROUPS);
    PadTo(m_vFlag, PROGRESS_FLAGS);
    PadTo(m_vCommonVal, COMMON_VALUES);
    if (m_vHeroParam.empty()) m_vHeroParam.emplace_back();
    // A kind outside 0..RANK_KINDS-1 falls back to kind 0.
    if (m_nRankKind < 0 || m_nRankKind >= RANK_KINDS) m_nRankKind = 0;
}

void cSaveData::SetStage(const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue) {
    m_bVariation = bVariation;
    m_nVarNo = nVarNo;
    m_nVarValue = nVarValue;
    // A null name is taken as "", which gives an empty base name and m_bNumbered 0.
    m_strStage = StageBaseName(name ? name : "", &m_bNumbered);
    // The key is the base name, plus the variation suffix when bVariation is set, so each
    // variation of a stage keeps its own best score.
    m_strStageKey = m_strStage;
    AppendVariationSuffix(m_strStageKey, bVariation, nVarNo, nVarValue);
}

void cSaveData::SetBestScore(const std::string& file, const std::string& key, int32_t bVariation, int32_t nVarNo,
                             int32_t nVarValue, int32_t nScore) {
    // Entries are matched by key only; the file and variation arguments are used only when a new
    // entry is made.
    for (auto& e : m_vScore) {
        if (e.m_strKey != key) continue;
        // Only a higher score replaces a kept one, and the total changes by the difference: 300
        // replaced by 500 adds 200.
        if (e.m_nScore >= nScore) return;
        m_nTotalScore = ClampToInt32(int64_t(m_nTotalScore) + nScore - e.m_nScore);
        e.m_nScore = nScore;
        return;
    }
    cScoreEntry e;
    e.m_strFile = file;
    e.m_strKey = key;
    e.m_bVariation = bVariation;
    e.m_nVarNo = nVarNo;
    e.m_nVarValue = nVarValue;
    e.m_nScore = nScore;
    m_vScore.push_back(std::move(e));
    // A key seen for the first time adds its whole score to the total.
    m_nTotalScore = ClampToInt32(int64_t(m_nTotalScore) + nScore);
}

int32_t cSaveData::GetBestScore(const std::string& key) const {
    for (auto& e : m_vScore)
        if (e.m_strKey == key) return e.m_nScore;
    // A key with no entry reads as score 0.
    return 0;
}

// Unlike the running total kept by SetBestScore, this sums only the entries whose stage the
// current world map still references. It adds in 64 bits, then saturates.
void cSaveData::CalcTotalScore() {
    int64_t sum = 0;
    for (auto& e : m_vScore)
        if (g_WorldMap.FindStageRef(e.m_strFile, e.m_bVariation, e.m_nVarNo, e.m_nVarValue)) sum += e.m_nScore;
    m_nTotalScore = ClampToInt32(sum);
}

// Stores the values that RestoreVars goes back to on a retry.
void cSaveData::SnapshotVars() {
    m_vSnapVal = m_vCommonVal;
    m_nSnapLife = m_nLife;
    m_nSnapScore = m_nScore;
}

int32_t cSaveData::RestoreVars(int32_t bForce) {
    bool bVars = true;
    // Without bForce, the system data decides whether the common variables return: the test-play
    // switch, or the switch of the current game mode.
    if (!bForce) {
        if (g_bTestPlay) bVars = g_SystemData.m_bRestoreVarsTest != 0;
        else
            switch (g_AppState.m_nGameMode.load()) {
            case 0: bVars = g_SystemData.m_bRestoreVarsStory != 0; break;
            case 1: bVars = g_SystemData.m_bRestoreVarsChallenge != 0; break;
            case 2: bVars = g_SystemData.m_bRestoreVarsFree != 0; break;
            default: break;  // a replay restores always
            }
    }
    // Without a snapshot (none taken yet) there is nothing to go back to.
    if (bVars && !m_vSnapVal.empty()) {
        m_vCommonVal = m_vSnapVal;
        PadTo(m_vCommonVal, COMMON_VALUES);
    }
    // Lives return only on a forced restore. The score returns in every case, and the restored
    // score is the result.
    if (bForce) m_nLife = m_nSnapLife;
    m_nScore = m_nSnapScore;
    return m_nScore;
}

int32_t cSaveData::StartNextRound() {
    ++m_nRound;
    // A new round clears every progress flag except flag 0 and puts the hero at the world map's
    // start.
    m_vFlag.Fill(0);
    m_vFlag.At(0) = 1;
    m_nMapX = g_WorldMap.m_nStartX;
    m_nMapY = g_WorldMap.m_nStartY;
    return m_nMapY;
}

void cSaveData::StepRankingKind(int32_t mode, int32_t count) {
    int32_t nOn = 0;
    // Counts the kinds switched on for the mode. With none, the loops below would never end, so
    // the call returns.
    for (int32_t k = 0; k < RANK_KINDS; ++k) nOn += RankingKindSwitch(mode, k);
    if (nOn == 0) return;
    if (m_nRankKind < 0 || m_nRankKind >= RANK_KINDS) m_nRankKind = 0;
    auto on = [&](int32_t k) { return RankingKindSwitch(mode, k) != 0; };
    // After the first step the enabled kinds repeat every nOn steps.
    int64_t steps = count < 0 ? -int64_t(count) : int64_t(count);
    // Cuts the step count to 1..nOn without changing the result: with 3 kinds on, count 7 gives (6
    // % 3) + 1 = 1 step.
    if (steps > 0) steps = (steps - 1) % nOn + 1;
    // Adding RANK_KINDS - 1 modulo RANK_KINDS steps back by one without a negative remainder.
    int32_t dir = count < 0 ? RANK_KINDS - 1 : 1;
    // Count 0 only moves a kind that is switched off forward to the next kind that is on.
    if (count == 0) {
        while (!on(m_nRankKind)) m_nRankKind = (m_nRankKind + 1) % RANK_KINDS;
        return;
    }
    for (int64_t i = 0; i < steps; ++i) {
        // Each step skips the kinds that are switched off, so it lands on the next enabled kind.
        do m_nRankKind = (m_nRankKind + dir) % RANK_KINDS;
        while (!on(m_nRankKind));
    }
}

// Zeroes the score and the four sums behind ranking kinds 0 to 4; the best scores and
// m_nTotalScore stay.
void cSaveData::ClearPlayCounters() { m_nScore = m_nTimeLeftSum = m_nClearTimeSum = m_nHpSum = m_nSpSum = 0; }

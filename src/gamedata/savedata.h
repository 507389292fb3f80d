// The progress of one game: world-map position and progress flags, common variables, the
// current stage, lives and the five ranking values, best scores, the carried hero status and
// the snapshot for a retry. Stored in the story slots, the challenge record and every replay.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "gamedata/heroparam.h"
#include "stagedata/intpair.h"
#include "platform/clock.h"

using platform::SYSTEMTIME;

constexpr int32_t PROGRESS_FLAGS = 1000;
constexpr int32_t COMMON_VALUES = 1001;  // C0..C1000

// Best score of one stage key.
class cScoreEntry : public cFileData {
public:
    std::string m_strFile;  // stage base name
    std::string m_strKey;   // stage key (base name with the variation suffix)
    int32_t m_bVariation = 0;
    int32_t m_nVarNo = 0;
    int32_t m_nVarValue = 0;
    int32_t m_nScore = 0;

    void RegisterFields(int32_t nVersion) override;
};


class cSaveData : public cFileData {
public:
    cSaveData() { ResetProgress(0); }

    int32_t m_bStatusStored = 0;
    cVec<int32_t> m_vStatusFlag;      // per status group: its stored values are valid
    cVec<cHeroParam> m_vHeroParam;    // carried status per hero index
    int32_t m_nMapX = 0;
    int32_t m_nMapY = 0;
    int32_t m_nOldField = 0;          // the fourth field of files before 916; unused
    int32_t m_nClearAction = 0;       // 0 back to the map, 1 next round, 2 game complete
    cVec<int32_t> m_vFlag;            // progress flags; flag 0 always 1
    int32_t m_nRound = 0;
    cVec<int32_t> m_vCommonVal;       // C0..C1000
    int32_t m_bInStage = 0;
    std::string m_strStage;           // base name: file name cut after its dot (or "-1" -> ".")
    std::string m_strStageKey;        // base name with the variation suffix
    int32_t m_bVariation = 0;
    int32_t m_nVarNo = 0;
    int32_t m_nVarValue = 0;
    int32_t m_nStageNo = 0;
    int32_t m_nSubStage = 0;
    int32_t m_nLifeInit = 0;          // 999999 = unlimited
    int32_t m_nLife = 0;
    int32_t m_nStageScore = 0;
    int32_t m_nScore = 0;             // ranking kind 0
    int32_t m_nTotalScore = 0;
    int32_t m_nTimeLeftSum = 0;       // ranking kind 1
    int32_t m_nClearTimeSum = 0;      // ranking kind 2, hundredths of a second
    int32_t m_nHpSum = 0;             // ranking kind 3
    int32_t m_nSpSum = 0;             // ranking kind 4
    int32_t m_bNumbered = 0;
    int32_t m_nNextSubStage = 0;
    std::string m_strNextStage;
    int32_t m_nBgm = 0;
    int32_t m_bBgmLoop = 0;
    int32_t m_nMapDir = 0;            // 0 down, 1 up, 2 left, 3 right
    int32_t m_bStepBack = 0;
    int32_t m_nPrevMapX = 0;
    int32_t m_nPrevMapY = 0;
    cVec<cScoreEntry> m_vScore;
    int32_t m_nOpenStages = 1;
    cVec<cIntPair> m_vStageRec;       // per numbered stage: m_nFirst cleared, m_nSecond best score
    cVec<int32_t> m_vSnapVal;
    int32_t m_nSnapLife = 0;
    int32_t m_nSnapScore = 0;
    int32_t m_nSlot = -1;
    int32_t m_bAutoSave = 0;
    SYSTEMTIME m_stSaveTime;
    std::string m_strRankName = "aaa";
    int32_t m_bRankView = 0;
    int32_t m_nRankKind = 0;          // 0..4
    int32_t m_bStartPos = 0;
    int32_t m_nStartX = 0;
    int32_t m_nStartY = 0;
    int32_t m_nStartDir = 0;
    int32_t m_bClearFlag = 0;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    void ResetProgress(int32_t n);
    void Normalize();

    void SetStage(const char* name, int32_t bVariation, int32_t nVarNo, int32_t nVarValue);
    void SetBestScore(const std::string& file, const std::string& key, int32_t bVariation, int32_t nVarNo,
                      int32_t nVarValue, int32_t nScore);
    int32_t GetBestScore(const std::string& key) const;
    void CalcTotalScore();
    void SnapshotVars();
    int32_t RestoreVars(int32_t bForce);
    int32_t StartNextRound();
    void StepRankingKind(int32_t mode, int32_t count);
    void ClearPlayCounters();

    // Carried hero status.
    void StoreHeroParams(int32_t n, const cCharaDef& def, int32_t hp, int32_t sp, int16_t a4, uint8_t b4, uint8_t c4,
                         int32_t time, int32_t lives, int32_t music);
    void RestoreHeroParams(int32_t n, cCharaDef& def);
    void RestoreHeroExtra(int32_t n, int32_t& hp, int32_t& sp) const;
    void ClearCarryFlags();

    // Save slots and the challenge record.
    int32_t SaveSlot(int32_t n);
    int32_t LoadSlot(int32_t n);
    int32_t SaveChallenge();
    int32_t LoadChallenge();

private:
    void ApplyLivesRule(int32_t mode);
};

extern cSaveData g_SaveData;
extern cSaveData g_SaveDataThis;
extern cSaveData g_SaveDataPrev;

// Appends "_c", the variable number (at least three digits), "_" and the value to a stage
// name, before its final dot; nothing when bVariation is 0.
void AppendVariationSuffix(std::string& s, int32_t bVariation, int32_t nVarNo, int32_t nVarValue);
// The base name of a stage file: cut after the dot before its extension, or with the series
// suffix "-1" (and what follows) replaced by a dot. "" for a name without either. *pbNumbered
// tells whether the name had the series suffix.
std::string StageBaseName(const std::string& name, int32_t* pbNumbered = nullptr);
// The system data's switch of a ranking kind for a game mode (0 outside the tables).
int32_t RankingKindSwitch(int32_t mode, int32_t kind);

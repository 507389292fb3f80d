// The hero status that a stage hands on to the next one: per status group, the stored values.
#pragma once
#include <cstdint>

#include "core/record.h"
#include "stagedata/charadef.h"

constexpr int32_t STATUS_GROUPS = 25;

class cHeroParam : public cFileData {
public:
    cCharaDef m_Def;          // holds the stored definition members of the groups
    int32_t m_nExtra11 = 0;   // group 11: hit points
    int32_t m_nExtra12 = 0;   // group 12: skill points
    int32_t m_nTimeLimit = 0; // group 22
    int32_t m_nLife = 0;      // group 23
    int32_t m_nBgm = 0;       // group 24

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
};

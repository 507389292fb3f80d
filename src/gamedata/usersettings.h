// The player's own settings in the user-data folder: options, the replay list's state and the
// free-play stage select's state.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"

class cUserOption : public cFileData {
public:
    int32_t m_bGamepad = 1;       // 0..1
    int32_t m_nColor = 0;         // 0..23, palette variant of the 8-bit display
    int32_t m_nBgmLevel = 7;      // 0..7
    int32_t m_nSeLevel = 7;       // 0..10
    int32_t m_nRankMode = 0;      // 0..3
    std::string m_strRankName = "aaa";
    int32_t m_nReplaySave = 0;    // 0..2
    int32_t m_nReplayOrder = 0;   // 0..2
    int32_t m_nMessageAuto = 21;  // 0..21, 21 = off

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // Values outside the options screen's ranges come back into them (they index tables).
    void Normalize();
};

// A record that is its base body alone, brought into range before writing and after reading.
class cSettingRecord : public cFileData {
public:
    virtual void Normalize() = 0;
    void Serialize(cArchive& ar) override;
};

class cReplaySetting : public cSettingRecord {
public:
    int32_t m_nIndex = 0;
    std::string m_strFile;
    int32_t m_nSort = 0;  // 0..3

    void RegisterFields(int32_t nVersion) override;
    void Normalize() override;
};

class cFreeSetting : public cSettingRecord {
public:
    int32_t m_nIndex = 0;
    int32_t m_nReserved = 0;  // kept for the editor
    std::string m_strFile;

    void RegisterFields(int32_t nVersion) override;
    void Normalize() override;
};

extern cUserOption g_UserOption;
extern cReplaySetting g_ReplaySetting;
extern cFreeSetting g_FreeSetting;

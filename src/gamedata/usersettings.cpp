/*
 * Reads and writes the player's option, replay-list and free-play records through the field list
 * each class registers. cUserOption registers its fields by file version, so older files lack the
 * later fields. After a read, Serialize gives those fields fixed values and rescales old sound
 * levels, then Normalize clamps every option into its table range. Writes normalise first, so a
 * value is clamped before it is stored. cSettingRecord applies the same clamp to the two list
 * records before writing and after reading.
 */
#include "gamedata/usersettings.h"

#include <algorithm>

cUserOption g_UserOption;
cReplaySetting g_ReplaySetting;
cFreeSetting g_FreeSetting;

// ---- cUserOption ----

void cUserOption::RegisterFields(int32_t nVersion) {
    ClearFieldList();
    if (nVersion >= 952) FIELD(m_bGamepad);
    FIELD(m_nColor);
    FIELD(m_nBgmLevel);
    FIELD(m_nSeLevel);
    FIELD(m_nRankMode);
    if (nVersion >= 932) {
        FIELD(m_nReplaySave);
        FIELD(m_nReplayOrder);
    }
    if (nVersion >= 934) FIELD(m_nMessageAuto);
    FIELD(m_strRankName);
}

void cUserOption::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    // Only a successful read gets the version fixes. Writing returns here, and a bad read keeps
    // what was read without clamping it.
    if (!ar.IsReading() || ar.Bad()) return;
    int32_t v = ar.Version();
    if (v < 932) {
        m_nReplaySave = 0;
        m_nReplayOrder = 2;
    }
    if (v < 934) m_nMessageAuto = 21;
    // Worked example of the level step: an old sound level of 5 becomes 6, and an old 9 or more
    // becomes 10. Levels 0 to 3 stay as they are.
    if (v < 986) {
        // Music was on or off; sound levels above 3 were one step shorter.
        m_nBgmLevel = m_nBgmLevel != 0 ? 7 : 0;
        if (m_nSeLevel >= 4) m_nSeLevel = std::min(m_nSeLevel, 9) + 1;  // no overflow at the int32 limit
    }
    Normalize();
}

void cUserOption::Normalize() {
    m_bGamepad = std::clamp(m_bGamepad, 0, 1);
    m_nColor = std::clamp(m_nColor, 0, 23);
    m_nBgmLevel = std::clamp(m_nBgmLevel, 0, 7);
    m_nSeLevel = std::clamp(m_nSeLevel, 0, 10);
    m_nRankMode = std::clamp(m_nRankMode, 0, 3);
    m_nReplaySave = std::clamp(m_nReplaySave, 0, 2);
    m_nReplayOrder = std::clamp(m_nReplayOrder, 0, 2);
    m_nMessageAuto = std::clamp(m_nMessageAuto, 0, 21);
}

// ---- cReplaySetting, cFreeSetting ----

void cSettingRecord::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    cFileData::Serialize(ar);
    if (ar.IsReading() && !ar.Bad()) Normalize();
}

void cReplaySetting::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nIndex);
    FIELD(m_nSort);
    FIELD(m_strFile);
}

// The list index is checked against the list when it is used; the sort order picks a label.
void cReplaySetting::Normalize() { m_nSort = std::clamp(m_nSort, 0, 3); }

void cFreeSetting::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_nIndex);
    FIELD(m_nReserved);
    FIELD(m_strFile);
}

void cFreeSetting::Normalize() { m_nIndex = std::max(m_nIndex, 0); }

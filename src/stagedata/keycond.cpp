#include "stagedata/keycond.h"

#include <algorithm>

void cKeyCond::SetDefaults() {
    Clear();
    m_vecKey.resize(KEYCOND_KEYS);
}

void cKeyCond::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_bFacingRelative);
    FIELD(m_sHoldMin);
    FIELD(m_sHoldMax);
    FIELD(m_bHoldAny);
    FIELD(m_cMode);
}

void cKeyCond::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    if (!ar.IsReading()) {
        ar.ValueList("m_vecKey", m_vecKey);
        return;
    }
    // The flags as stored, however many: a count of 0 or less keeps the flags held before.
    int32_t n = 0;
    ar.Int(nullptr, n);
    if (ar.Bad() || n <= 0) return;
    if (uint64_t(n) > ar.Remaining()) {
        ar.SetBad("key flag count " + std::to_string(n) + " runs past the end");
        return;
    }
    m_vecKey.assign(size_t(n), 0);
    ar.Raw(m_vecKey.data(), size_t(n));
}

bool cKeyCond::HoldsFor(int32_t nMatch, int32_t nFail) const {
    switch (m_cMode) {
        case 0: return nFail == 0;
        case 1: return nMatch >= 1;
        case 2: return nMatch == 1;
        default: return false;
    }
}

bool cKeyCond::Holds(const cKeyState (&keys)[KEYCOND_KEYS], bool bFacingLeft) const {
    // Flags written for a right-facing character test the mirrored entry when facing left:
    // left and right, up-left and up-right, down-left and down-right.
    static constexpr int32_t kMirror[KEYCOND_KEYS] = {0, 2, 1, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    int32_t nMatch = 0, nFail = 0;
    int32_t n = std::min(m_vecKey.Size(), KEYCOND_KEYS);
    for (int32_t i = 0; i < n; ++i) {
        uint8_t flag = m_vecKey[size_t(i)];
        if (flag != 1 && flag != 2) continue;  // ignored (unknown flags too)
        const cKeyState& k = keys[m_bFacingRelative && bFacingLeft ? kMirror[i] : i];
        bool bOk = flag == 1 ? k.bDown && (m_bHoldAny ? k.nCount > 0 : m_sHoldMin <= k.nCount && k.nCount <= m_sHoldMax)
                             : !k.bDown && k.nCount > 0;
        (bOk ? nMatch : nFail)++;
    }
    return HoldsFor(nMatch, nFail);
}

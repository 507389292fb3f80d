#include "stagedata/cond.h"

namespace {

// Old numbering is compared on signed bytes, as the values were stored.
void RaiseFrom(uint8_t& v, int32_t nFrom, int32_t nBy) {
    if (int8_t(v) >= nFrom) v = uint8_t(v + nBy);
}

}  // namespace

void cCond::RegisterFields(int32_t v) {
    ClearFieldList();
    FIELD(m_cKind);
    FIELD(m_nValue);
    if (v >= 110) {
        FIELD(m_nRandMin);
        FIELD(m_nRandMax);
        FIELD(m_cLeftObject);
        FIELD(m_cLeftStatus);
        FIELD(m_cLeftKind);
        FIELD(m_cLeftVarKind);
        FIELD(m_sLeftVar);
        if (v >= 973) FIELD(m_cLeftFlowVar);
        FIELD(m_cRightKind);
        FIELD(m_cRightObject);
        FIELD(m_cRightStatus);
        FIELD(m_cRightVarKind);
        FIELD(m_sRightVar);
        if (v >= 970) FIELD(m_cRightFlowVar);
    } else {
        AddSkip(2);
        AddSkip(2);
    }
    FIELD(m_cCompare);
    if (v >= 43) FIELD(m_cOption);
    if (v >= 883) {
        FIELD(m_cLeftCoord);
        FIELD(m_cRightCoord);
    }
    if (v >= 893) {
        FIELD(m_cLeftAnchor);
        FIELD(m_cRightAnchor);
    }
    FIELD(m_cMeasure);
}

void cCond::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    if (ar.IsReading() && !ar.Bad() && ar.Version() < DATA_VERSION) Upgrade(ar.Version());
}

void cCond::Upgrade(int32_t v) {
    // 160 inserted the status conditions 2 and 3 before the distance condition.
    if (v < 160) RaiseFrom(m_cKind, 5, 2);
    if (v < 161 && m_cKind == COND_STATUS3 && m_cLeftStatus == 2) m_cCompare ^= 1;
    // Character statuses gained entries at 168 (defence, now 13) and 203 (ID, now 5); the
    // system's statuses (object 2 before 767) did not.
    for (int32_t nBelow : {168, 203}) {
        if (v >= nBelow || m_cKind != COND_STATUS) continue;
        int32_t nFrom = nBelow == 168 ? 10 : 5;
        if (m_cLeftKind == 0 && m_cLeftObject != 2) RaiseFrom(m_cLeftStatus, nFrom, 1);
        if (m_cRightKind == 2 && m_cRightObject != 2) RaiseFrom(m_cRightStatus, nFrom, 1);
    }
    if (v < 210 && m_cKind == COND_STATUS2 && m_cLeftObject != 2) RaiseFrom(m_cLeftStatus, 6, 1);
    if (m_cKind == COND_DISTANCE) {
        if (v < 657) m_cLeftObject = 0;
        if (v < 745) m_cLeftKind = 0;
        if (v < 746) {
            m_cRightKind = 1;
            m_cRightObject = 1;
        }
    }
    // 767 put targets 2..4 after target 1: the system moved from 2 to 5.
    if (v < 767 && (m_cKind == COND_STATUS || m_cKind == COND_STATUS2)) {
        RaiseFrom(m_cLeftObject, 2, 3);
        RaiseFrom(m_cRightObject, 2, 3);
    }
    if (m_cKind != COND_STATUS) return;
    if (v < 883) {
        // X and Y positions became character statuses 6 and 7.
        m_cLeftCoord = 0;
        m_cRightCoord = 0;
        if (m_cLeftKind == 0 && m_cLeftObject != 5) RaiseFrom(m_cLeftStatus, 6, 2);
        if (m_cRightKind == 2 && m_cRightObject != 5) RaiseFrom(m_cRightStatus, 6, 2);
    }
    if (v < 892) {
        m_cLeftAnchor = 0;
        m_cRightAnchor = 0;
    }
    // Flow variables were counted from 0 before 984 and from 1 since.
    if (v < 984) {
        if (m_cLeftKind == 2) ++m_cLeftFlowVar;
        if (m_cRightKind == 4) ++m_cRightFlowVar;
    }
    if (v < 985) {
        if (m_cLeftFlowVar == 0) m_cLeftFlowVar = 1;
        if (m_cRightFlowVar == 0) m_cRightFlowVar = 1;
    }
}

bool cCond::Compare(int32_t nCode, int32_t v, int32_t c) {
    // In 64 bits, so that the absolute value of the smallest int32 and its remainder by -1
    // stay defined.
    int64_t nAbs = v < 0 ? -int64_t(v) : int64_t(v);
    switch (nCode) {
        case 0: return v == c;
        case 1: return v != c;
        case 2: return v >= c;
        case 3: return v <= c;
        case 4: return v > c;
        case 5: return v < c;
        case 6: return c == 0 || nAbs % int64_t(c) == 0;
        case 7: return c != 0 && nAbs % int64_t(c) != 0;
        default: return false;
    }
}

void cCondList::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_bEnabled);
    FIELD(m_cMode);
}

void cCondList::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    // 764 and 765 stored the two bytes alone.
    if (ar.IsReading() && ar.Version() <= 765) {
        m_vecCond.clear();
        return;
    }
    ar.List("m_vecCond", m_vecCond);
}

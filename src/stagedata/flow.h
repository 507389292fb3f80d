// Placeholder until the flow record lands (replaced on merge).
#pragma once
#include "core/record.h"
#include "stagedata/cond.h"
#include "stagedata/flowcmd.h"
#include "stagedata/keycond.h"
class cFlow : public cFileData {
public:
    std::string m_strName;
    uint8_t m_cIdLetter = 0, m_cGroupLetter = 0, m_bTestPlayOnly = 0;
    cVec<cCond> m_vecCond;
    uint8_t m_cCondMode = 0, m_bCondOnce = 0, m_cTrigger = 0, m_bTargetPartner = 0, m_cTargetSlot = 0;
    uint8_t m_cKeyInterval = 3, m_bKeyHold = 0;
    cVec<cKeyCond> m_vecKeyCond;
    cVec<cFlowCmd> m_vecCmd;
    void RegisterFields(int32_t v) override {
        ClearFieldList();
        if (v >= 676) FIELD(m_strName);
        FIELD(m_cIdLetter);
        FIELD(m_cGroupLetter);
        FIELD(m_bTestPlayOnly);
        FIELD(m_cCondMode);
        FIELD(m_bCondOnce);
        FIELD(m_cTrigger);
        if (v >= 762) FIELD(m_bTargetPartner);
        if (v >= 767) FIELD(m_cTargetSlot);
        FIELD(m_cKeyInterval);
        FIELD(m_bKeyHold);
    }
    void Serialize(cArchive& ar) override {
        cFileData::Serialize(ar);
        ar.List("m_vecCond", m_vecCond);
        ar.List("m_vecKeyCond", m_vecKeyCond);
        ar.List("m_vecCmd", m_vecCmd);
        if (ar.IsReading()) m_strName.clear();
    }
    void Normalize() {}
    void ValidateRefs() {}
};
inline void RemoveTestPlayFlows(cVec<cFlow>& v) {
    std::erase_if(v, [](const cFlow& f) { return f.m_bTestPlayOnly != 0; });
}

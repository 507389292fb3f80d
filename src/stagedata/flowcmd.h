// Placeholder until the command record lands (replaced on merge).
#pragma once
#include "core/record.h"
class cFlow;
class cFlowCmd : public cFileData {
public:
    uint8_t m_cList = 0;
    uint8_t m_cKind = 0;
    cVec<int32_t> m_vecParam;
    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_cList);
        FIELD(m_cKind);
    }
    void Serialize(cArchive& ar) override {
        cFileData::Serialize(ar);
        ar.ValueList("m_vecParam", m_vecParam);
    }
    void Normalize() {}
    void ValidateRefs() {}
};

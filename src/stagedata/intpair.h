// Two int32 members, both stored at every version: list elements of the effect table's frames
// and of the progress record's numbered stages.
#pragma once
#include "core/record.h"

class cIntPair : public cFileData {
public:
    cIntPair() = default;
    cIntPair(int32_t a, int32_t b) : m_nFirst(a), m_nSecond(b) {}
    int32_t m_nFirst = 0;
    int32_t m_nSecond = 0;
    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_nFirst);
        FIELD(m_nSecond);
    }
};

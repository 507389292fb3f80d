// Two ints as a list element (effect tables, progress record).
#pragma once
#include "core/record.h"

class cIntPair : public cFileData {
public:
    int32_t m_nFirst = 0;
    int32_t m_nSecond = 0;

    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_nFirst);
        FIELD(m_nSecond);
    }
};

// One item of a command menu (the title, world-map and options menus of the system data).
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"

class cCmd : public cFileData {
public:
    cCmd() = default;
    cCmd(int32_t bEnabled, std::string strCaption) : m_bEnabled(bEnabled), m_strCaption(std::move(strCaption)) {}

    // Both members are stored by every version.
    void RegisterFields(int32_t) override {
        ClearFieldList();
        FIELD(m_bEnabled);
        FIELD(m_strCaption);
    }

    int32_t m_bEnabled = 1;
    std::string m_strCaption;
};

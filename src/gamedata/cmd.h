// One item of a command menu (the title, world-map and options menus of the system data).
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "core/vec.h"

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

    // Index of the n-th enabled entry (from 0); 0, with a debug error box, when there is none.
    static int32_t GetCmdNum(int32_t n, const cVec<cCmd>& cmds);

    int32_t m_bEnabled = 1;
    std::string m_strCaption;
};

// Number of enabled entries.
int32_t CountEnabledCmds(const cVec<cCmd>& cmds);
// The longest caption among the enabled entries, in characters (a double-byte one counts once).
int32_t WidestEnabledCmd(const cVec<cCmd>& cmds);
// The left edge of a box of the enabled entries centred on x: one 16-pixel cell for the cursor
// and one per character of the longest caption; x itself when every caption is empty.
int32_t GetCmdMenuX(int32_t x, const cVec<cCmd>& cmds);

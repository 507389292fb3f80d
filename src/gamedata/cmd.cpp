// Command menus: the enabled entries, their order and the width of their box.
#include "gamedata/cmd.h"

#include <algorithm>

#include "core/format.h"
#include "core/log.h"

int32_t cCmd::GetCmdNum(int32_t n, const cVec<cCmd>& cmds) {
    int32_t nEnabled = 0;
    for (int32_t i = 0; i < cmds.Size(); ++i) {
        if (!cmds[size_t(i)].m_bEnabled) continue;
        // The count is compared before it grows, so n = 0 gives the index of the first enabled
        // entry.
        if (nEnabled++ == n) return i;
    }
    DebugErrorBoxF("cCmd::GetCmdNum 番号が不正です！");
    return 0;
}

int32_t CountEnabledCmds(const cVec<cCmd>& cmds) {
    return int32_t(std::count_if(cmds.begin(), cmds.end(), [](const cCmd& c) { return c.m_bEnabled != 0; }));
}

int32_t WidestEnabledCmd(const cVec<cCmd>& cmds) {
    int32_t w = 0;
    for (const cCmd& c : cmds)
        if (c.m_bEnabled) w = std::max(w, CountChars(c.m_strCaption.c_str()));
    return w;
}

int32_t GetCmdMenuX(int32_t x, const cVec<cCmd>& cmds) {
    const int32_t w = WidestEnabledCmd(cmds);
    // Subtracts half of one cursor cell plus one cell per character. E.g. x = 320 with a longest
    // caption of 5: 320 - 6 * 16 / 2 = 272.
    return w == 0 ? x : x - (w + 1) * 16 / 2;
}

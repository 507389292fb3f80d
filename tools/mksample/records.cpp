/*
 * Builds flow records field by field. A key condition gets each listed key set to 1 plus its
 * hold-any and mode flags. A flow starts from a blank flow and takes its name, trigger, optional
 * key condition and commands. A command gets its list and kind and is normalized before its
 * parameters.
 */
#include "mksample/records.h"

#include "stagedata/charadef.h"

namespace mksample {

cKeyCond AnyKeyDown(std::initializer_list<int> keys) {
    cKeyCond k;
    for (int i : keys) k.m_vecKey.At(i) = 1;
    k.m_bHoldAny = 1;
    k.m_cMode = 1;
    return k;
}

cFlow Flow(const char* name, uint8_t trigger, std::initializer_list<cFlowCmd> cmds, const cKeyCond* pKeys,
           bool bRepeat) {
    cFlow f = cCharaDef::BlankFlow();
    f.m_strName = name;
    f.m_cTrigger = trigger;
    if (pKeys) f.m_vecKeyCond.push_back(*pKeys);
    f.m_bKeyHold = bRepeat ? 1 : 0;
    for (const cFlowCmd& c : cmds) f.m_vecCmd.push_back(c);
    return f;
}

cFlowCmd Command(uint8_t cList, uint8_t cKind, std::initializer_list<std::pair<int, int32_t>> params) {
    cFlowCmd c;
    c.m_cList = cList;
    c.m_cKind = cKind;
    // Normalize runs before the loop, so the given values are written after the kind's parameters
    // are padded.
    c.Normalize();
    for (auto [i, v] : params) c.m_vecParam.At(i) = v;
    return c;
}

}  // namespace mksample

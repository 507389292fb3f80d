#include "stagedata/flow.h"

#include <algorithm>

namespace {

thread_local int32_t t_nFlowNesting = 0;

// Counts the flows being read inside each other on this thread.
class cNestingGuard {
public:
    cNestingGuard() { ++t_nFlowNesting; }
    ~cNestingGuard() { --t_nFlowNesting; }
    cNestingGuard(const cNestingGuard&) = delete;
    cNestingGuard& operator=(const cNestingGuard&) = delete;
};

// A stored trigger kind of nFrom or more (compared as a signed byte) moves up by nBy: the
// versions that inserted kinds.
void RaiseTrigger(cFlow& f, int32_t nFrom, int32_t nBy) {
    if (int8_t(f.m_cTrigger) >= nFrom) f.m_cTrigger = uint8_t(f.m_cTrigger + nBy);
}

// The upgrade history of the trigger, in order; a row applies to files older than nBelow.
struct cTriggerStep {
    int16_t nBelow;
    void (*apply)(cFlow&);
};
const cTriggerStep TRIGGER_STEPS[] = {
    {132, [](cFlow& f) { RaiseTrigger(f, 11, 1); }},
    // Group letters used to be kept by every flow; only the always-flows use them.
    {163, [](cFlow& f) { if (f.m_cTrigger != TRIG_ALWAYS) f.m_cGroupLetter = 0; }},
    {164, [](cFlow& f) { RaiseTrigger(f, 5, 2); }},
    {762, [](cFlow& f) { RaiseTrigger(f, 18, 3); }},
    // 900 put a kind testing the amount after each kind testing the attack's setting.
    {900, [](cFlow& f) {
         RaiseTrigger(f, 2, 1);
         RaiseTrigger(f, 4, 1);
         RaiseTrigger(f, 21, 1);
         RaiseTrigger(f, 23, 1);
     }},
};

}  // namespace

void cFlow::RegisterFields(int32_t v) {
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

void cFlow::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Normalize();
    cNestingGuard guard;
    if (ar.IsReading() && t_nFlowNesting > MAX_FLOW_NESTING) {
        ar.SetBad("flows nested more than " + std::to_string(MAX_FLOW_NESTING) + " deep");
        return;
    }
    cFileData::Serialize(ar);
    ar.List("m_vecCond", m_vecCond);
    ar.List("m_vecKeyCond", m_vecKeyCond);
    ar.List("m_vecCmd", m_vecCmd);
    if (!ar.IsReading() || ar.Bad()) return;
    if (ar.Version() < DATA_VERSION) UpgradeTrigger(ar.Version());
    m_strName.clear();
    Normalize();
}

void cFlow::UpgradeTrigger(int32_t v) {
    for (const cTriggerStep& s : TRIGGER_STEPS)
        if (v < s.nBelow) s.apply(*this);
}

void cFlow::Normalize() {
    for (cFlowCmd& c : m_vecCmd) c.Normalize();
}

void cFlow::ValidateRefs() {
    for (cFlowCmd& c : m_vecCmd) c.ValidateRefs();
}

void RemoveTestPlayFlows(cVec<cFlow>& vecFlow) {
    std::erase_if(vecFlow, [](const cFlow& f) { return f.m_bTestPlayOnly != 0; });
}

// A flow: one scripted behaviour of a character. A trigger says when it may start, conditions
// and a key-input sequence gate it, and its commands run in order. Characters hold flows in
// their definitions; the item flow change command holds the flows it hands to the hero. The
// flow engine keeps its own run state per flow and only reads this record.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"
#include "stagedata/cond.h"
#include "stagedata/flowcmd.h"
#include "stagedata/keycond.h"

// Trigger kinds (m_cTrigger): when the engine starts the flow.
enum eTrigger : uint8_t {
    TRIG_ALWAYS = 0,
    TRIG_DAMAGED_SETTING = 1,
    TRIG_DAMAGED = 2,
    TRIG_IMPACTED_SETTING = 3,
    TRIG_IMPACTED = 4,
    TRIG_DEATH = 5,
    TRIG_HIT_CHARA = 6,
    TRIG_HIT_BLOCK_CHARA = 7,
    TRIG_RIDE_BLOCK_CHARA = 8,
    TRIG_HIT_SHOT = 9,
    TRIG_HIT_ITEM = 10,
    TRIG_HIT_BLOCK = 11,
    TRIG_BLOCK_LEFT_RIGHT = 12,
    TRIG_BLOCK_LEFT = 13,
    TRIG_BLOCK_RIGHT = 14,
    TRIG_BLOCK_UP_DOWN = 15,
    TRIG_BLOCK_UP = 16,
    TRIG_BLOCK_DOWN = 17,
    TRIG_RIDDEN_BY_HERO = 18,
    TRIG_RIDDEN_BY_CHARA = 19,
    TRIG_DEALT_DAMAGE_SETTING = 20,
    TRIG_DEALT_DAMAGE = 21,
    TRIG_DEALT_IMPACT_SETTING = 22,
    TRIG_DEALT_IMPACT = 23,
    TRIG_ATTACK_HIT = 24,
    TRIG_BEFORE_STAGE_START = 25,
    TRIG_NONE = 26,
};
constexpr int32_t TRIGGER_COUNT = 27;

// Flows may hold commands that hold flows; deeper nesting than this is a damaged file.
constexpr int32_t MAX_FLOW_NESTING = 8;

class cFlow : public cFileData {
public:
    std::string m_strName;          // emptied when read: a flow in play has no name
    uint8_t m_cIdLetter = 0;        // 0 none, 1..26 "A".."Z"
    uint8_t m_cGroupLetter = 0;     // 0 none, 1..26 "a".."z" (always-flows of a group exclude each other)
    uint8_t m_bTestPlayOnly = 0;
    cVec<cCond> m_vecCond;
    uint8_t m_cCondMode = 0;        // 0 all hold, 1 at least one holds
    uint8_t m_bCondOnce = 0;        // once held, the conditions count as holding
    uint8_t m_cTrigger = 0;         // eTrigger
    uint8_t m_bTargetPartner = 0;   // the trigger's partner goes into target slot m_cTargetSlot
    uint8_t m_cTargetSlot = 0;      // 0..3
    uint8_t m_cKeyInterval = 3;     // frames allowed between two key conditions of the sequence
    uint8_t m_bKeyHold = 0;
    cVec<cKeyCond> m_vecKeyCond;
    cVec<cFlowCmd> m_vecCmd;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;

    // Brings the trigger of a flow read from a file of nVersion to the current numbering.
    void UpgradeTrigger(int32_t nVersion);
    void Normalize();     // the commands' Normalize
    void ValidateRefs();  // the commands' ValidateRefs
};

// Removes the flows that exist only for test play, keeping the order of the others. Readers
// call it when the program was not started by the editor (g_bFromEditor 0).
void RemoveTestPlayFlows(cVec<cFlow>& vecFlow);

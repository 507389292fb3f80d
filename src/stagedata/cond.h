// Conditions: a comparison of a variable, a status, a state or a distance with a value. Stored
// in lists by flows, by placed blocks, characters and items, and by commands (cCondList).
// The evaluation belongs to the flow engine; the comparison codes and the rule for empty lists
// are fixed here so that every evaluator agrees on them.
#pragma once
#include <cstdint>

#include "core/record.h"

// Condition kinds (m_cKind).
enum eCondKind : uint8_t {
    COND_NONE = 0,
    COND_COMMON_VAR = 1,  // "コモン変数条件"
    COND_STAGE_VAR = 2,   // "ステージ変数条件"
    COND_CHARA_VAR = 3,   // "キャラ変数条件"
    COND_STATUS = 4,      // "ステータス条件"
    COND_STATUS2 = 5,     // "ステータス条件2": a character state or a system auto-scroll value
    COND_STATUS3 = 6,     // "ステータス条件3": facing, on a block, on screen, existing
    COND_DISTANCE = 7,    // "距離条件"
};

class cCond : public cFileData {
public:
    uint8_t m_cKind = 0;
    uint8_t m_cLeftKind = 0;      // 0 status, 1 variable, 2 flow variable
    uint8_t m_cLeftVarKind = 0;   // 0 common, 1 stage variables
    uint8_t m_cLeftObject = 0;    // 0 self, 1..4 targets, 5 system (kind 7: 0 hero)
    uint8_t m_cLeftStatus = 0;
    int16_t m_sLeftVar = 0;
    uint8_t m_cLeftFlowVar = 0;   // 1 or 2
    uint8_t m_cRightKind = 0;     // 0 constant, 1 random, 2 status, 3 variable, 4 flow variable
    // Kind 7: distance in half cells (16 pixels). A status condition keeps here the right value it
    // was last tested with, the one write of an evaluation that otherwise only reads its conditions.
    mutable int32_t m_nValue = 0;
    int32_t m_nRandMin = 0;
    int32_t m_nRandMax = 0;
    uint8_t m_cRightObject = 0;
    uint8_t m_cRightStatus = 0;
    uint8_t m_cRightVarKind = 0;
    int16_t m_sRightVar = 0;      // kind 7: further distance in pixels
    uint8_t m_cRightFlowVar = 0;
    uint8_t m_cCompare = 0;       // Compare's code; kind 6: 0 holds, 1 not; kind 7: 0 within, 1 outside
    uint8_t m_cOption = 0;
    uint8_t m_cLeftCoord = 0;     // 0 relative, 1 stage, 2 screen
    uint8_t m_cRightCoord = 0;
    uint8_t m_cLeftAnchor = 0;
    uint8_t m_cRightAnchor = 0;
    uint8_t m_cMeasure = 0;       // kind 7: 0 horizontal .. 6 circle

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // Brings a condition read from a file of nVersion to the current numbering.
    void Upgrade(int32_t nVersion);

    // Comparison code c (0..7) of v with c. Unknown codes never hold. Works for every int32,
    // the smallest one included.
    static bool Compare(int32_t nCode, int32_t v, int32_t c);
};

// The range display of a distance condition lives in fields its kind leaves unused: display mode
// (0 none, 1 shown, 2 only in a test play from the editor), colour 0..7, and whether the range
// shows while the character is inactive or hidden. The two flags are the fields that the upgrade
// of files before version 746 sets to 1 for this kind: older ranges show in both cases.
inline int32_t RangeDisplayMode(const cCond& c) { return c.m_cLeftKind; }
inline int32_t RangeColor(const cCond& c) { return c.m_cLeftVarKind; }
inline int32_t RangeShownInactive(const cCond& c) { return c.m_cRightKind; }
inline int32_t RangeShownHidden(const cCond& c) { return c.m_cRightObject; }

// Evaluates conditions with a mode: 0 every one holds, 1 at least one holds. An empty list holds
// in mode 0 and fails in mode 1; callers for which an empty list always passes test that first.
template <class Eval>
bool CondsHold(const cVec<cCond>& vec, int32_t nMode, Eval eval) {
    if (nMode == 1) {
        for (const cCond& c : vec)
            if (eval(c)) return true;
        return false;
    }
    for (const cCond& c : vec)
        if (!eval(c)) return false;
    return true;
}

// The condition list of a command: a disabled list holds without evaluation.
class cCondList : public cFileData {
public:
    uint8_t m_bEnabled = 0;
    uint8_t m_cMode = 0;  // 0 all, 1 at least one
    cVec<cCond> m_vecCond;

    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;

    template <class Eval>
    bool Holds(Eval eval) const {
        return !m_bEnabled || CondsHold(m_vecCond, m_cMode, eval);
    }
};

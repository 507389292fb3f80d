// One element of a flow's key-input sequence: for every direction entry and button whether it
// must be pressed, released or is ignored, how long a press must have lasted, and how many of
// the flagged keys must match.
#pragma once
#include <cstdint>

#include "core/record.h"

constexpr int32_t KEYCOND_KEYS = 19;  // 10 direction entries, then buttons 0..8

// One key of the input history: down now, and its count (frames held while down, frames since
// release while up).
struct cKeyState {
    bool bDown = false;
    int32_t nCount = 0;
};

class cKeyCond : public cFileData {
public:
    cVec<uint8_t> m_vecKey;          // 0 ignored, 1 pressed, 2 released
    uint8_t m_bFacingRelative = 0;   // flags are written for a character facing right
    int16_t m_sHoldMin = 0;          // frames
    int16_t m_sHoldMax = 0;
    uint8_t m_bHoldAny = 0;          // a press of any length matches
    uint8_t m_cMode = 0;             // 0 all, 1 at least one, 2 exactly one

    cKeyCond() { SetDefaults(); }
    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;

    // Whether the element holds, given the numbers of flagged keys that match and that fail.
    bool HoldsFor(int32_t nMatch, int32_t nFail) const;
    // Tests the flags against the history. Flags beyond the 19 keys, and keys with no flag
    // (a short list from a hand-made file), are ignored.
    bool Holds(const cKeyState (&keys)[KEYCOND_KEYS], bool bFacingLeft) const;
};

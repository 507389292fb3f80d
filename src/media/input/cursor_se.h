// The menu cursor sound, played on the thread that moves the cursor. The sound layer installs
// the player of its loaded sounds; until then the cursor is silent.
#pragma once
#include <cstdint>

class cInputRecord;

class cCursorSePlayer {
public:
    virtual ~cCursorSePlayer() = default;
    virtual void DSPlay(int32_t nSound) { (void)nSound; }  // sound number n, played once
};

cCursorSePlayer& CursorSePlayer();
cCursorSePlayer* SetCursorSePlayer(cCursorSePlayer* p);  // nullptr restores the silent one

// Plays sound n once for a horizontal move (axes bit 0 with left or right held) and once more
// for a vertical one (axes bit 1 with up or down held).
void DSPlayCursorSe(const cInputRecord& record, int32_t nAxes, int32_t nSound);

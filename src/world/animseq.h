// The sprite animation sequencer: a set of animations, each a list of frames {pattern, ticks,
// lock}, and which pattern to show. Negative patterns are control frames: -1 hold (the previous
// frame stays), -2 loop, -3 jump to the animation in the ticks field, -4 the end of an attached
// effect.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "gamedata/db_anime.h"

enum : int32_t { ANIM_HOLD = -1, ANIM_LOOP = -2, ANIM_JUMP = -3, ANIM_END = -4 };

class cAnimSeq {
public:
    cVec<cAnimSteps> m_vecAnim;
    int32_t m_nAnim = 0;
    int32_t m_nFrame = 0;
    int32_t m_nTick = 0;

    // A built-in table: frame lists ended by a null pointer, each list running up to and
    // including its first control frame. A null table does nothing.
    void Build(const cAnimFrame* const* table);
    // Refused (0) when force is 0 and the current frame is locked.
    int32_t SetAnim(int32_t n, int32_t bForce);
    // 1 at once when n is already running (nothing restarts).
    int32_t SetAnimIfNew(int32_t n, int32_t bForce);
    // One tick; the pattern to show.
    int32_t Step();
    int32_t GetPattern() const;
    bool operator==(const cAnimSeq&) const = default;

private:
    const cAnimFrame* Frame() const;
};

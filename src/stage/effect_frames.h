// The running effects' own share of a drawn frame: their values, counters and toggles move on
// after the frame is drawn with the values as they are.
#pragma once
#include <cstdint>

class cCharaEffect;
class cScreenEffect;

// A character's effect after its handler drew (or skipped) it; bFreeze moves nothing on. 1 when
// the effect has ended.
int32_t CharaEffectFrame(cCharaEffect& e, int32_t bFreeze);
// The stage's screen effect after the frame; bStill moves nothing on. 1 when it has ended (its id
// is then 0). Nothing while no effect runs.
int32_t ScreenEffectFrame(cScreenEffect& e, int32_t bStill);

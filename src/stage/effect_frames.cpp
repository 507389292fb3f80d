#include "stage/effect_frames.h"

#include "gamedata/effect_runtime.h"

// The effect records do not move on by themselves yet: a running effect keeps its state.
int32_t CharaEffectFrame(cCharaEffect& e, int32_t bFreeze) {
    (void)e, (void)bFreeze;
    return 0;
}

int32_t ScreenEffectFrame(cScreenEffect& e, int32_t bStill) {
    (void)e, (void)bStill;
    return 0;
}

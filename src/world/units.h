// The stage's speed scale s and the per-step values derived from it (g_Stage). A stage that was
// never set up has s 0: the world then counts one step per frame rather than divide by zero.
#pragma once
#include <cstdint>

#include "stagedata/stage.h"

inline int32_t StepsI() { return g_Stage.m_nStepsPerFrame > 0 ? g_Stage.m_nStepsPerFrame : 1; }
inline double StepsD() { return g_Stage.m_dStepsPerFrame > 0 ? g_Stage.m_dStepsPerFrame : 1.0; }
inline double StepsSq() { return g_Stage.m_dStepsSquared > 0 ? g_Stage.m_dStepsSquared : 1.0; }
inline double GravityStep() { return g_Stage.m_dGravityStep; }

// A double as an int, clamped first so that a huge or undefined value converts safely (NaN 0).
inline int32_t ClampToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return int32_t(-2147483647 - 1);
    return int32_t(v);
}

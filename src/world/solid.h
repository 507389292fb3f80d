// Helpers shared by the map and the solid-character collisions.
#pragma once
#include <cstdint>

#include "world/obj.h"

// The flying mode given to SetFlyMode: 0 walking, 1 passes blocks, 2 hits blocks, 3 dies on blocks.
inline int32_t FlyModeOf(const cObj& c) {
    if (!c.m_nFly) return 0;
    return c.m_cMapHitMode == 0 ? 1 : c.m_cMapHitMode == 1 ? 2 : 3;
}

// The settings of a shot record (cEdShot) that the world reads, by what they do.
#pragma once
#include "stagedata/edmove.h"
#include "stagedata/edshot.h"

inline bool ShotPiercesCharas(const cEdShot& e) { return e.m_cHitFlag1 != 0; }
inline bool ShotPiercesSolidCharas(const cEdShot& e) { return e.m_cHitFlag2 != 0; }
inline bool ShotCancelledByShots(const cEdShot& e) { return e.m_cHitFlag3 != 0; }
// A signed byte when shots cancel each other: a stored 200 is -56.
inline int32_t ShotStrength(const cEdShot& e) { return int8_t(e.m_cVanish); }
inline bool ShotStartsAtRim(const cEdShot& e) { return e.m_cFlag56 != 0; }
inline bool ShotScrollSync(const cEdShot& e) { return e.m_cFlag74 != 0; }
// Impact along the shot's speed rather than its facing.
inline bool ShotImpactAlongSpeed(const cEdShot& e) { return e.m_cFlag76 != 0; }

// Movement record: the screen rectangles are refreshed before a snap on arrival unless this is
// clear (m_bFlag62, on by default).
inline bool MoveNoRefresh(const cEdMove& m) { return m.m_bFlag62 == 0; }

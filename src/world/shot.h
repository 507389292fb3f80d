// A shot or sword swing in flight: the data the world's links, hits and damage read. Its
// operations (firing, courses, map hits, drawing) are built on these members.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "stagedata/edshot.h"
#include "world/obj.h"

class cChara;

class cShot : public cObj {
public:
    cShot() = default;
    cShot(const cShot&) = default;
    cShot& operator=(const cShot&) = default;
    // Leaves the shot-link lists of its target and its owner.
    ~cShot() override;
    void DetachOwner();

    int32_t m_nOwnerId = 0;
    int32_t m_bShot = 1;          // 1 shot, 0 sword swing
    int32_t m_nTravel = 0;        // logic steps left of the flight distance
    int32_t m_nShotLife = 0;      // logic steps left of its own lifetime
    int32_t m_nSwordWork = 0, m_nSwordFrame = 0;
    double m_dAccel = 0;          // per step
    double m_dCourseX = 0, m_dCourseY = 0;  // course speed added to the object speed
    int32_t m_bAccel = 0;
    double m_dCourseWork = 0;
    int32_t m_nCourseWork = 0, m_nCourseWork2 = 0;
    cHitBox m_HitBox;             // shot against characters
    cList<cChara*> m_listHit;     // characters already hit
    cEdShot m_EdShot;             // the record it was fired from
    cChara* m_pTarget = nullptr;
    cChara* m_pOwner = nullptr;
    int32_t m_bDead = 0;          // to be erased after the hit check
    int32_t m_bReportToOwner = 0;
    int8_t m_cReportParam = 0;
};

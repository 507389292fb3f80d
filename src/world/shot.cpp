#include "world/shot.h"

#include <algorithm>

#include "world/chara.h"

cShot::~cShot() { DetachOwner(); }

void cShot::DetachOwner() {
    auto drop = [this](cChara* c, int32_t nRelation) {
        if (!c) return;
        cVec<cShotLink>& v = c->m_vecShotLink;
        v.erase(std::remove(v.begin(), v.end(), cShotLink{this, nRelation}), v.end());
    };
    drop(m_pTarget, 0);
    drop(m_pOwner, LINK_PARENT);
}

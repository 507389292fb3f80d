// Target slots, the parent and their back-links.
#include "world/actors.h"
#include "world/chara.h"
#include "world/services.h"

// A slot outside 0..TARGET_SLOTS-1 is ignored, and a null pOther clears the slot only when
// bClearIfNone is set. The target keeps a back-link {this, nSlot} in its m_vecLinkIn, so that it
// can find everyone aiming at it.
void cChara::SetTarget(int32_t nSlot, cChara* pOther, int32_t bClearIfNone) {
    if (nSlot < 0 || nSlot >= TARGET_SLOTS) return;
    if (!bClearIfNone && !pOther) return;
    // Growing the vector first keeps the index of any valid slot in range.
    if (m_vecTarget.Size() < TARGET_SLOTS) m_vecTarget.resize(TARGET_SLOTS, nullptr);
    const cCharaLink link{this, nSlot};
    // The old target's back-link is removed before the slot is replaced, so that it never lists a
    // slot that no longer points at it.
    if (cChara* old = m_vecTarget[size_t(nSlot)]) {
        cVec<cCharaLink>& in = old->m_vecLinkIn;
        for (auto it = in.begin(); it != in.end(); ++it) {
            if (*it == link) {
                in.erase(it);
                break;
            }
        }
        m_vecTarget[size_t(nSlot)] = nullptr;
    }
    if (!pOther) return;
    m_vecTarget[size_t(nSlot)] = pOther;
    // The duplicate check keeps one back-link per slot, even when a second character link equals
    // this one.
    if (!VecContains(pOther->m_vecLinkIn, link)) pOther->m_vecLinkIn.push_back(link);
}

// Slot 0 always becomes the hero, which may be null. The parent's back-link uses the relation
// LINK_PARENT rather than a slot number.
void cChara::InitLinks(cChara* pParent) {
    if (m_vecTarget.empty()) m_vecTarget.assign(TARGET_SLOTS, nullptr);
    cHero* pHero = HeroChecked();
    m_vecTarget[0] = pHero;
    if (pHero) {
        const cCharaLink link{this, 0};
        if (!VecContains(pHero->m_vecLinkIn, link)) pHero->m_vecLinkIn.push_back(link);
    }
    m_pParent = pParent;
    if (pParent) {
        const cCharaLink link{this, LINK_PARENT};
        if (!VecContains(pParent->m_vecLinkIn, link)) pParent->m_vecLinkIn.push_back(link);
    }
}

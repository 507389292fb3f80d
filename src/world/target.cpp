// Target slots and their back-links.
#include "world/chara.h"
#include "world/services.h"

void cChara::SetTarget(int32_t nSlot, cChara* pOther, int32_t bClearIfNone) {
    if (nSlot < 0 || nSlot >= TARGET_SLOTS) return;
    if (!bClearIfNone && !pOther) return;
    if (m_vecTarget.Size() < TARGET_SLOTS) m_vecTarget.resize(TARGET_SLOTS, nullptr);
    const cCharaLink link{this, nSlot};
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
    if (!VecContains(pOther->m_vecLinkIn, link)) pOther->m_vecLinkIn.push_back(link);
}

// Item pick-up: the hero's pickup box against the items in list order, each item's pick mode
// (once, again after leaving it, never) and the effect of an item on the hero.
#include "core/media.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/stageworld.h"

// Returns 0 with no effect for a missing item, graphic number 0, pick mode 2 or an inactive item.
// Otherwise it shows the message, then plays the sound, then returns the commands' result.
int32_t cStageWorld::ApplyItemEffect(cItem* pItem, cHero& hero) {
    if (!pItem || pItem->m_nGraphicNo == 0 || pItem->m_Def.m_cPickMode == 2 || !pItem->m_bActive) return 0;
    if (pItem->m_Def.m_bPickMessage)
        hero.ShowMessage(pItem->m_Def.m_cGraphicKind, pItem->m_Def.m_sGraphicNo, pItem->m_Def.m_sGraphicSub);
    PlayItemSe(pItem->m_Def.m_sSound);
    return hero.RunItemCommands(*pItem);
}

namespace {
bool Touches(const DRECT& a, const DRECT& b) {
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}
cList<cItem>::iterator FindItem(int32_t nId) {
    for (auto it = g_listItem.begin(); it != g_listItem.end(); ++it)
        if (it->m_nId == nId) return it;
    return g_listItem.end();
}
}  // namespace

// Each touched item runs its trigger and effect. Mode 1 items stay locked until the hero leaves
// them, mode 0 items are erased after use, and the first nonzero effect result is returned.
int32_t cStageWorld::PickUpItems(cHero& hero) {
    auto it = g_listItem.begin();
    while (it != g_listItem.end()) {
        cItem& item = *it;
        const int32_t nMode = item.m_Def.m_cPickMode;
        if (!item.m_bActive || item.m_bTemporary || nMode == 2) {
            ++it;
            continue;
        }
        if (!Touches(hero.m_PickupBox.m_rc, item.m_rcBox)) {
            // Leaving a mode 1 item lets it be taken again on the next touch.
            if (nMode == 1) hero.ForgetTouchedItem(item.m_nId);
            ++it;
            continue;
        }
        // The item's commands may add or erase items: continue by id afterwards.
        cVec<int32_t> vecRest;
        // Ids of the later items are taken before any command runs, so items added during the scan
        // are not visited in this call.
        for (auto j = std::next(it); j != g_listItem.end(); ++j) vecRest.push_back(j->m_nId);
        const int32_t nId = item.m_nId;
        hero.StartFlowsByTrigger(TRIG_HIT_ITEM);
        int32_t r = 0;
        bool bApply = true;
        if (nMode == 1) {
            if (!hero.CanRetake(nId)) bApply = false;
            else hero.m_listTouchedItem.push_back(nId);
        }
        if (bApply) {
            auto cur = FindItem(nId);
            if (cur != g_listItem.end()) {
                cHero* pHero = HeroChecked();
                // The effect goes to the hero HeroChecked gives, or to the hero passed in when it
                // gives none.
                r = ApplyItemEffect(&*cur, pHero ? *pHero : hero);
            }
            // The item is looked up again because its commands may already have erased it.
            if (nMode == 0) {
                cur = FindItem(nId);
                if (cur != g_listItem.end()) g_listItem.erase(cur);
            }
            if (r) return r;
        }
        // The scan resumes at the first later item that still exists, or ends when none remains.
        it = g_listItem.end();
        for (int32_t nNext : vecRest) {
            it = FindItem(nNext);
            if (it != g_listItem.end()) break;
        }
    }
    return 0;
}

int32_t cHero::CanRetake(int32_t nItemId) const {
    for (int32_t n : m_listTouchedItem)
        if (n == nItemId) return 0;
    return 1;
}

void cHero::ForgetTouchedItem(int32_t nItemId) { m_listTouchedItem.remove(nItemId); }

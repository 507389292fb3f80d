// The hero: the character steered by the player. Lives in g_vecHero (element 0).
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "core/vec.h"
#include "world/chara.h"

class cItem;

class cHero : public cChara {
public:
    cHero() = default;
    cHero(const cHero&) = default;
    cHero& operator=(const cHero&) = default;

    DRECT m_rcPickup;                     // the box that touches items
    std::list<int32_t> m_listTouchedItem; // ids of many-times items the hero stands on
    cVec<cFlowCmd> m_vecDeferredCmd;      // flow changes reached while the hero's flows run

    int32_t CanRetake(int32_t nItemId) const;
    void ForgetTouchedItem(int32_t nItemId);
    // Runs the item's commands for the hero: 0, 1 stage clear, 2 the hero's HP reached 0, or
    // another handler's non-zero result.
    int32_t RunItemCommands(cItem& item);
    void ShowMessage(const std::string& text, int32_t nValue1, int32_t nValue2);
    // Applies the flow changes deferred during the hero's own flows, in order.
    void ApplyDeferredFlowChanges();
};

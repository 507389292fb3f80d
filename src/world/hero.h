// The hero: the character steered by the player. Lives in g_vecHero (element 0).
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "core/vec.h"
#include "world/chara.h"

class cItem;
class cInputRecord;

class cHero : public cChara {
public:
    cHero() = default;
    cHero(const cHero&) = default;
    cHero& operator=(const cHero&) = default;

    cInputRecord* m_pInput = nullptr;     // the player's input record
    int32_t m_bJumpRan = 0;               // a jump command ran in this frame
    int32_t m_nHeroWork1 = 0, m_nHeroWork2 = 0;
    int32_t m_bRestoreBoxPending = 0;     // restore the saved box once after a flying-mode change
    int32_t m_nFlowFrames = 0;
    cHitBox m_PickupBox;                  // the box that touches items
    std::list<int32_t> m_listTouchedItem; // ids of many-times items the hero stands on
    std::list<cVec<int32_t>> m_listArrange;  // links queued by item arrange commands
    cVec<cFlowCmd> m_vecDeferredCmd;      // flow changes reached while the hero's flows run
    // Block effects under the feet: kind (3 speed factor, 4/5 push left/right), value, steps left.
    int32_t m_nBlockEffect = 0;
    double m_dBlockEffect = 0;
    int32_t m_nBlockEffectTimer = 0;
    int32_t m_nBlockFlowWait = 0;         // logic steps before a block's linked item runs again
    int32_t m_bNoJumpHold = 0;            // the jump key counts as released
    int32_t m_nJumpHold = 0;              // logic steps the jump key has been held
    int32_t m_bJumpKeyFresh = 1;          // the key was released since the last jump

    // The camera follows the hero unless that axis auto-scrolls; then the box is clamped.
    int32_t OnMovedX() override;
    int32_t OnMovedY() override;
    // 7 for a walking hero that left the map at the bottom, else the step's edge code.
    int32_t MoveY() override;
    // The hero's flows for one frame: start speeds, the runs, deferred flow changes, the
    // animation and the jump state; 1 when HP has fallen to 0.
    int32_t RunFlows(int32_t bDeathOnly) override;
    // One step of a jump command: kind 0 fixed, 1 as long as the key is held (an early release
    // keeps 30 % of the rising speed), 2 height by the horizontal impact speed.
    void StartJump(cCmdRun& run) override;

    int32_t CanRetake(int32_t nItemId) const;
    void ForgetTouchedItem(int32_t nItemId);
    // Runs the item's commands for the hero: 0, 1 stage clear, 2 the hero's HP reached 0, or
    // another handler's non-zero result.
    int32_t RunItemCommands(cItem& item);
    void ShowMessage(const std::string& text, int32_t nValue1, int32_t nValue2);
    // Applies the flow changes deferred during the hero's own flows, in order.
    void ApplyDeferredFlowChanges();
};

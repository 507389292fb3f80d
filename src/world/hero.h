// The hero: the character steered by the player. Lives in g_vecHero (element 0).
#pragma once
#include <cstdint>
#include <list>

#include "core/vec.h"
#include "world/chara.h"

class cItem;
class cInputRecord;
struct DDSURFACEDATA;

// One rectangle of the hero's hit-box display.
struct HITBOXRECT {
    int32_t m_nKind = 0;     // 0 collision box, 1 contact box, 2 pickup box, 3 shot box
    int32_t m_nMode = 0;     // 0 off, 1 filled, 2 outline
    int32_t m_nColor = 0;    // palette index
    int32_t x = 0, y = 0, m_nW = 0, m_nH = 0;
    int32_t m_nCounter = 0;  // colour cycle, 0..31
    bool operator==(const HITBOXRECT&) const = default;
};
enum : int32_t { HITBOX_BODY = 0, HITBOX_CONTACT = 1, HITBOX_PICKUP = 2, HITBOX_SHOT = 3 };

class cHero : public cChara {
public:
    cHero() = default;
    cHero(const cHero&) = default;
    cHero& operator=(const cHero&) = default;

    cInputRecord* m_pInput = nullptr;     // the player's input record
    int32_t m_nJumpHold = 0;              // logic steps the jump key has been held
    int32_t m_bJumpKeyFresh = 1;          // the key was released since the last jump
    int32_t m_bNoJumpHold = 0;            // the jump key counts as released
    double m_dBlockDrag = 0;              // 4 / s: a speed block's pull on the horizontal impact
    int32_t m_bJumpRan = 0;               // a jump command ran in this frame
    int32_t m_nSavedDir = 0;              // facing kept by SaveDirection
    int32_t m_bSavedBoxValid = 0;         // m_rcSavedBox2 holds a box
    DRECT m_rcSavedBox2;                  // collision box kept at a flying-mode change
    int32_t m_bRestoreBoxPending = 0;     // restore the saved box once after a flying-mode change
    std::list<int32_t> m_listTouchedItem; // ids of many-times items the hero stands on
    // Block effects under the feet: kind (3 speed factor, 4/5 push left/right), value, steps left.
    int32_t m_nBlockEffect = 0;
    double m_dBlockEffect = 0;
    int32_t m_nBlockEffectTimer = 0;
    int32_t m_bBlockEffectActive = 0;     // the block effect acted in this logic step
    int32_t m_nBlockFlowWait = 0;         // logic steps before a block's linked item runs again
    int32_t m_nFlowFrames = 0;
    cHitBox m_PickupBox;                  // the box that touches items
    cVec<HITBOXRECT> m_vecHitBoxRect;     // hit-box display, larger boxes first
    cVec<cFlowCmd> m_vecDeferredCmd;      // flow changes reached while the hero's flows run
    std::list<cVec<int32_t>> m_listValLink;  // arrange links for the next item command

    // Reset from the definition (a scale of 0 is set to 1 in it), the boxes of the flying mode,
    // the scale, the input record of its player number and its flows.
    void InitFromDef(int32_t nId, cCharaDef& def, double dHomeX, double dHomeY);
    // The stage's collision box for the current flying mode, inside the 32-pixel cell.
    void GetSystemHitBox(int32_t& nOfsX, int32_t& nOfsY, int32_t& nW, int32_t& nH) const;
    // Walking (0) or flying (1..3): the boxes of that mode, scaled when bScale is set; bSave keeps
    // the collision box for RestoreSavedBox, bRestore lets it be put back once.
    void ChangeFlyMode(int32_t nMode, int32_t bScale, int32_t bSave, int32_t bRestore);
    // The display list of the four boxes, sorted so that smaller boxes are drawn over larger ones.
    void BuildHitBoxList();
    // 1 while a flying-mode or scale change is recent (the saved box is put back once if asked).
    int32_t RestoreSavedBox();
    void SaveDirection() { m_nSavedDir = m_nDir; }

    void ScaleHitBoxes(int32_t nScale) override;
    void UpdateHitBoxesX() override;
    void UpdateHitBoxesY() override;
    // The camera follows the hero unless that axis auto-scrolls; then the box is clamped.
    int32_t OnMovedX() override;
    int32_t OnMovedY() override;
    // One horizontal step (inertia, else the impact slowed by deceleration and speed blocks); 0.
    int32_t MoveX() override;
    // MOVE_FELL_OFF_MAP for a walking hero that left the map at the bottom, else the step's edge
    // code.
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
    // The item notice above the hero: the icon of graphic kind nKind, number n, extra number e.
    void ShowMessage(int32_t nKind, int32_t n, int32_t e);
    // Applies the flow changes deferred during the hero's own flows, in order.
    void ApplyDeferredFlowChanges();

    // The hero with its character effect, then the shown hit boxes (their colours cycle).
    void DrawWithHitBoxes(DDSURFACEDATA* dst, int32_t nEffectArg);
    // The darkness outside the hero's sight, from the sight surface.
    void DrawSightOverlay(DDSURFACEDATA* dst);
};

// The hero: set-up from its definition, the boxes of the flying modes, the moves of a logic
// step and the drawing of its hit boxes and sight.
#include "world/hero.h"

#include <algorithm>

#include "core/log.h"
#include "core/media.h"
#include "core/services.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/scroll.h"
#include "world/services.h"
#include "world/units.h"

namespace {
// A box of w x h centred in the 32-pixel cell, its offsets from the collision box.
void CentreInCell(cHitBox& b, const SPRITEBOXDATA& sp, int32_t w, int32_t h) {
    // The offsets are from the collision box, hence the subtraction of the sprite offset. For w =
    // 20 and a sprite offset of 6: 16 - 10 - 6 = 0. The base (…0) fields are set too, so later
    // scaling starts from these sizes.
    b.m_nOfsX = b.m_nOfsX0 = 16 - w / 2 - sp.m_nOfsX;
    b.m_nOfsY = b.m_nOfsY0 = 16 - h / 2 - sp.m_nOfsY;
    b.m_nW = b.m_nW0 = w;
    b.m_nH = b.m_nH0 = h;
}

HITBOXRECT DisplayRect(int32_t nKind, int32_t nMode, int32_t nColor, int32_t w, int32_t h) {
    HITBOXRECT r;
    r.m_nKind = nKind;
    r.m_nMode = nMode;
    // Each colour number owns four palette entries from 208 up; DrawWithHitBoxes adds 0..3 to
    // cycle within them.
    r.m_nColor = 208 + 4 * nColor;
    r.m_nW = w;
    r.m_nH = h;
    return r;
}
}  // namespace

void cHero::InitFromDef(int32_t nId, cCharaDef& def, double dHomeX, double dHomeY) {
    // A scale of 0 becomes 1 in the definition itself, before Reset reads it.
    if (def.m_cScale == 0) def.m_cScale = 1;
    Reset(&def, dHomeX, dHomeY, 0);
    int32_t ox = 0, oy = 0, w = 0, h = 0;
    GetSystemHitBox(ox, oy, w, h);
    // The body box comes from the stage's hero sizes for the current mode inside a 32 x 32 sprite.
    Init(nId, m_Def.m_cFaction, m_Def.m_cGroup, KeepGroup(m_Def.m_cLayer), m_Def.m_sGraphicNo, nullptr, 0, ox, oy, w, h,
         32, 32, 1, 0, 0);
    m_pInput = Media().InputRecord(m_Def.m_cGroup);
    // The fly mode is set unscaled here; SetScale applies the definition's scale afterwards.
    ChangeFlyMode(m_Def.m_cFly, 0, 0, 0);
    SetScale(m_Def.m_cScale, 1, 1);
    m_nDir = m_nSavedDir = m_Def.m_cDir;

    m_bSavedBoxValid = 0;
    m_rcSavedBox2.Clear();
    m_bRestoreBoxPending = 0;
    m_bJumpKeyLock = 0;
    // m_dBlockDrag is the per-step drag that MoveX applies to knock-back on blocks whose effect is
    // 3.
    m_dBlockDrag = 4.0 / StepsD();
    m_nBlockEffect = 0;
    m_dBlockEffect = 0;
    m_nBlockEffectTimer = 0;
    m_bBlockEffectActive = 0;
    m_nBlockFlowWait = 0;
    m_bNoJumpHold = 0;
    m_nJumpHold = 0;
    m_bJumpKeyFresh = 1;
    m_nFlowFrames = 0;
    m_listTouchedItem.clear();
    m_vecDeferredCmd.clear();
    m_listValLink.clear();

    BuildHitBoxList();
    // A copy: the flows are written into this very definition.
    const cVec<cFlow> flows = m_Def.m_vecFlow;
    FlowServices().SetFlows(*this, flows, 0, -1);
}

// The box is centred across the 32-pixel cell and either resting on its bottom or centred down it.
// For w = 20 and h = 28 resting on the bottom, the offsets are 6 and 4; centred, they are 6 and 2.
void cHero::GetSystemHitBox(int32_t& nOfsX, int32_t& nOfsY, int32_t& nW, int32_t& nH) const {
    const bool bFly = m_nFly != 0;
    nW = bFly ? g_Stage.m_nHeroFlyW : g_Stage.m_nHeroW;
    nH = bFly ? g_Stage.m_nHeroFlyH : g_Stage.m_nHeroH;
    const int32_t bBottom = bFly ? g_Stage.m_bHeroFlyBottom : g_Stage.m_bHeroBottom;
    nOfsX = (32 - nW) >> 1;
    nOfsY = bBottom ? 32 - nH : (32 - nH) >> 1;
}

void cHero::ChangeFlyMode(int32_t nMode, int32_t bScale, int32_t bSave, int32_t bRestore) {
    // The old mode is read before it is overwritten, so the wait and the pending restore are set
    // only on a real change.
    const int32_t nOld = m_Def.m_cFly;
    const bool bWasFlying = m_nFly != 0;
    m_Def.m_cFly = uint8_t(nMode);
    SetFlyMode(nMode);
    if (bSave) {
        m_bSavedBoxValid = 1;
        // The box is saved as it stood before any size below changes.
        m_rcSavedBox2 = m_rcBox;
    }
    if (nMode != nOld) {
        m_nFlyChangeWait = 2;
        if (bRestore) m_bRestoreBoxPending = 1;
    }
    // Landing from flight clears speeds and knock-back.
    if (bWasFlying && !m_nFly) {
        m_dSpeedX = m_dSpeedY = 0;
        m_dImpactX = m_dImpactY = 0;
    }
    // Unless the system setting keeps air state, flying marks the hero airborne with an air count
    // of 8 × StepsI().
    if (m_nFly && !g_SystemData.m_bFlyKeepsAir) {
        m_bAirborne = 1;
        m_nAirCount = 8 * StepsI();
    }

    int32_t ox = 0, oy = 0, w = 0, h = 0;
    GetSystemHitBox(ox, oy, w, h);
    m_nBoxW = m_nBoxW0 = w;
    m_nBoxH = m_nBoxH0 = h;
    m_Sprite.m_nOfsX = m_Sprite.m_nOfsX0 = ox;
    m_Sprite.m_nOfsY = m_Sprite.m_nOfsY0 = oy;
    m_Sprite.m_nW = m_Sprite.m_nW0 = 32;
    m_Sprite.m_nH = m_Sprite.m_nH0 = 32;

    const cStage& st = g_Stage;
    const bool bFly = m_nFly != 0;
    SetContactBoxByHitKind(m_Def.m_cHitKind, bFly ? st.m_bHeroRangeFlyBottom : st.m_bHeroRangeBottom,
                           bFly ? st.m_nHeroRangeFlyW : st.m_nHeroRangeW, bFly ? st.m_nHeroRangeFlyH : st.m_nHeroRangeH,
                           st.m_nHeroShotRangeW, st.m_nHeroShotRangeH);
    CentreInCell(m_ShotBox, m_Sprite, st.m_nHeroShotRangeW, st.m_nHeroShotRangeH);
    CentreInCell(m_PickupBox, m_Sprite, st.m_nHeroPickW, st.m_nHeroPickH);

    // Scaling comes last because the sizes above were just reset to their unscaled bases.
    if (bScale) {
        const int32_t n = m_Def.m_cScale;
        ScaleBoxAndSprite(n);
        m_ContactBox.Scale(n);
        m_ShotBox.Scale(n);
        m_PickupBox.Scale(n);
    }
    // The display list is rebuilt so the hit-box rectangles follow the new sizes.
    BuildHitBoxList();
}

void cHero::BuildHitBoxList() {
    const cStage& st = g_Stage;
    m_vecHitBoxRect.clear();
    m_vecHitBoxRect.push_back(DisplayRect(HITBOX_BODY, st.m_nHeroShowBody, st.m_nHeroColorBody, m_nBoxW, m_nBoxH));
    m_vecHitBoxRect.push_back(
        DisplayRect(HITBOX_PICKUP, st.m_nHeroShowPick, st.m_nHeroColorPick, m_PickupBox.m_nW, m_PickupBox.m_nH));
    m_vecHitBoxRect.push_back(
        DisplayRect(HITBOX_CONTACT, st.m_nHeroShowRange, st.m_nHeroColorRange, m_ContactBox.m_nW, m_ContactBox.m_nH));
    m_vecHitBoxRect.push_back(
        DisplayRect(HITBOX_SHOT, st.m_nHeroShowShot, st.m_nHeroColorShot, m_ShotBox.m_nW, m_ShotBox.m_nH));
    // Equal areas keep the order above.
    std::stable_sort(m_vecHitBoxRect.begin(), m_vecHitBoxRect.end(), [](const HITBOXRECT& a, const HITBOXRECT& b) {
        // Larger areas first: DrawWithHitBoxes draws in list order, so smaller boxes end up on
        // top.
        return int64_t(a.m_nW) * a.m_nH > int64_t(b.m_nW) * b.m_nH;
    });
}

// Returns 1 while the fly-change wait runs. The saved box is put back only once, when a restore
// was asked for and a box was saved.
int32_t cHero::RestoreSavedBox() {
    if (m_nFlyChangeWait <= 0) return 0;
    if (m_bRestoreBoxPending && m_bSavedBoxValid) {
        m_bRestoreBoxPending = 0;
        m_rcBox = m_rcSavedBox2;
    }
    return 1;
}

void cHero::ScaleHitBoxes(int32_t nScale) {
    m_ContactBox.Scale(nScale);
    m_ShotBox.Scale(nScale);
    m_PickupBox.Scale(nScale);
    OnMovedX();
    // The move hooks run for both axes after the sizes change.
    OnMovedY();
}

void cHero::UpdateHitBoxesX() {
    m_ContactBox.UpdateX(m_rcBox.left);
    m_ShotBox.UpdateX(m_rcBox.left);
    m_PickupBox.UpdateX(m_rcBox.left);
}

void cHero::UpdateHitBoxesY() {
    m_ContactBox.UpdateY(m_rcBox.top);
    m_ShotBox.UpdateY(m_rcBox.top);
    m_PickupBox.UpdateY(m_rcBox.top);
}

int32_t cHero::MoveX() {
    if (m_dInertiaX != 0) {
        // Inertia replaces the horizontal speed outright; knock-back only applies when there is
        // none.
        m_dSpeedX = m_dInertiaX;
        ECLogF("MoveX() m_dSpeedX = %lf, m_dImpactX = %lf", m_dInertiaX, m_dInertiaX);
    } else if (m_dImpactX != 0) {
        Decelerate(m_dImpactX, m_bDecelImpactX);
        if (m_bBlockEffectActive && m_nBlockEffect == 3) {
            // Below 1 the block drags the knock-back down, above 1 it carries it further; it
            // never turns it round.
            const double d = SpeedPerFrame(m_dBlockDrag) * (m_dBlockEffect - 1);
            if (m_dImpactX > 0) m_dImpactX = std::max(m_dImpactX + d, 0.0);
            else if (m_dImpactX < 0) m_dImpactX = std::min(m_dImpactX - d, 0.0);
        }
        m_dSpeedX += m_dImpactX;
    }
    const double lim = g_Stage.m_dSpeedMaxStep;
    // Speed is clamped to ±m_dSpeedMaxStep before the box moves.
    if (m_dSpeedX > lim) m_dSpeedX = lim;
    else if (m_dSpeedX < -lim) m_dSpeedX = -lim;
    // Only the left edge moves here; OnMovedX follows the move.
    m_rcBox.left += m_dSpeedX;
    OnMovedX();
    return 0;
}

int32_t cHero::MoveY() {
    ApplyInertia();
    if (m_dInertiaY != 0) {
        ECLogF("MoveY() m_dSpeedY = %lf, m_dImpactY = %lf", m_dSpeedY, m_dInertiaY);
    } else if (m_nFly && m_dImpactY != 0) {
        Decelerate(m_dImpactY, m_bDecelImpactY);
        m_dSpeedY += m_dImpactY;
    }
    const int32_t code = StepY(m_nFly ? 0 : 2);
    OnMovedY();
    // A hero on foot that leaves the map downward reports a fall; a flying hero returns StepY's
    // code as it is.
    if (!m_nFly && (code == EDGE_BELOW_MAP || code == EDGE_WORLD_BOTTOM)) return MOVE_FELL_OFF_MAP;
    return code;
}

void cHero::ShowMessage(int32_t nKind, int32_t n, int32_t e) { StagePlay().ShowHeroMessage(m_nId, nKind, n, e); }

void cHero::DrawWithHitBoxes(DDSURFACEDATA* dst, int32_t nEffectArg) {
    StagePlay().DrawWithEffect(*this, dst, nEffectArg);
    // Fixed colours only at 8 bits per pixel with the system setting on; otherwise the colours
    // cycle.
    const bool bPlainColors = Shell().DisplayBpp() == 8 && g_SystemData.m_bHitBoxColors;
    for (HITBOXRECT& r : m_vecHitBoxRect) {
        // Mode 0 hides the box, mode 1 fills it, and any other mode draws its frame.
        if (r.m_nMode == 0) continue;
        int32_t ox = 0, oy = 0;
        switch (r.m_nKind) {
        case HITBOX_CONTACT: ox = m_ContactBox.m_nOfsX, oy = m_ContactBox.m_nOfsY; break;
        case HITBOX_PICKUP: ox = m_PickupBox.m_nOfsX, oy = m_PickupBox.m_nOfsY; break;
        case HITBOX_SHOT: ox = m_ShotBox.m_nOfsX, oy = m_ShotBox.m_nOfsY; break;
        default: break;
        }
        // Body boxes keep offset 0 and sit at the sprite offset.
        r.x = ox + m_Sprite.m_nOfsX + m_Sprite.left;
        r.y = oy + m_Sprite.m_nOfsY + m_Sprite.top;
        const unsigned nColor = unsigned(bPlainColors ? r.m_nColor : r.m_nColor + (r.m_nCounter >> 3));
        if (r.m_nMode == 1) Media().DDFillRectPal(dst, r.x, r.y, r.m_nW, r.m_nH, nColor);
        else Media().DDDrawFrame(dst, RECT{r.x, r.y, r.x + r.m_nW, r.y + r.m_nH}, 1, nColor);
        // The counter wraps at 32, so the added shade (counter >> 3) steps 0..3, changing every 8
        // draws.
        r.m_nCounter = (r.m_nCounter + 1) & 31;
    }
}

void cHero::DrawSightOverlay(DDSURFACEDATA* dst) {
    if (m_Def.m_cSight == 0) return;
    cMediaServices& m = Media();
    DDSURFACEDATA* pSight = m.SightSurface();
    if (!pSight) return;
    const int32_t W = m.SurfaceWidth(pSight), H = m.SurfaceHeight(pSight);
    // The source point that puts the sprite's centre at the surface's centre. For W = 1280, a
    // sprite width of 32 and left = 100, x = 640 - 16 - 100 = 524.
    int32_t x = W / 2 - m_Sprite.m_nW / 2 - m_Sprite.left;
    // Sight modes 2 and 4 look ahead of the hero.
    if (m_Def.m_cSight == 2 || m_Def.m_cSight == 4) x += DirSign() * (m_Sprite.m_nW / 2 - m_nSightSize);
    int32_t y = H / 2 - m_Sprite.m_nH / 2 - m_Sprite.top;
    // Clamped so the VIEW_W × VIEW_H window stays inside the surface; a surface narrower than the
    // view gives 0.
    x = std::max(std::min(x, W - VIEW_W), 0);
    y = std::max(std::min(y, H - VIEW_H), 0);
    m.DDBltFast(dst, 0, 0, VIEW_W, VIEW_H, pSight, x, y, 1);
}

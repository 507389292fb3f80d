// The characters other than the hero: set-up from a definition, hit boxes, the moves of a
// logic step, the activity range and appearance, and the own item's sign.
#include "world/npc.h"

#include <algorithm>

#include "core/media.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/graphics.h"
#include "world/services.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
// A box of w x h centred in the sprite's 32-pixel cell; offsets from the collision box.
void CentreBox(cHitBox& b, const SPRITEBOXDATA& sprite, int32_t w, int32_t h) {
    // A 24-wide box with a sprite offset of 0 gets an offset of 16-12 = 4.
    b.m_nOfsX = b.m_nOfsX0 = 16 - (w >> 1) - sprite.m_nOfsX;
    b.m_nOfsY = b.m_nOfsY0 = 16 - (h >> 1) - sprite.m_nOfsY;
    b.m_nW = b.m_nW0 = w;
    b.m_nH = b.m_nH0 = h;
}
}  // namespace

void cNpc::InitFromDef(int32_t nId, const cCharaDef& def, const cItem* pItem, double dHomeX, double dHomeY,
                       int16_t sCopyNo) {
    Reset(&def, dHomeX, dHomeY, sCopyNo);
    // A scale of 0 is raised to 1 before any box is sized.
    if (m_Def.m_cScale == 0) m_Def.m_cScale = 1;
    const cCharaDef& d = m_Def;
    const cStage& st = g_Stage;
    const bool bFly = d.m_cFly != 0;

    // A block character keeps a full 32x32 box at offset 0.
    int32_t w = 32, h = 32, ox = 0, oy = 0;
    if (!d.m_bBlockChara) {
        w = bFly ? st.m_nCharaFlyW : st.m_nCharaW;
        h = bFly ? st.m_nCharaFlyH : st.m_nCharaH;
        // A 24-pixel box is centred at offset 4. If its stage setting puts it at the bottom, its y
        // offset becomes 8.
        ox = (32 - w) >> 1;
        oy = (bFly ? st.m_bCharaFlyBottom : st.m_bCharaBottom) ? 32 - h : (32 - h) >> 1;
    }
    Init(nId, d.m_cFaction, d.m_cGroup, KeepGroup(d.m_cLayer), d.m_sGraphicNo, nullptr, 0, ox, oy, w, h, 32, 32,
         d.m_cDir, d.m_cFly, sCopyNo);

    m_ContactBox = cHitBox();
    m_ShotBox = cHitBox();
    if (d.m_bBlockChara) {
        m_ShotBox.m_nW = m_ShotBox.m_nW0 = 32;
        m_ShotBox.m_nH = m_ShotBox.m_nH0 = 32;
    } else {
        SetContactBoxByHitKind(d.m_cHitKind, bFly ? st.m_bCharaRangeFlyBottom : st.m_bCharaRangeBottom,
                               bFly ? st.m_nCharaRangeFlyW : st.m_nCharaRangeW,
                               bFly ? st.m_nCharaRangeFlyH : st.m_nCharaRangeH, st.m_nCharaShotRangeW,
                               st.m_nCharaShotRangeH);
        CentreBox(m_ShotBox, m_Sprite, st.m_nCharaShotRangeW, st.m_nCharaShotRangeH);
    }
    SetScale(d.m_cScale, 1, 1);
    // SetScale leaves the boxes alone at scale 1; a block character's still follow its box.
    if (d.m_bBlockChara && d.m_cScale == 1) ScaleHitBoxes(1);

    m_nNpcWork = 0;
    m_nBlinkCount = 0;
    if (pItem) {
        m_OwnItem = *pItem;
    } else {
        m_OwnItem = cItem();
        m_OwnItem.m_Def.m_sGraphicNo = 0;
    }
    const int32_t r = d.m_cActiveRange;
    // Active range 1 skips the Y range test, 2 skips X, and 3 skips both.
    m_bSkipRangeX = (r == 2 || r == 3) ? 1 : 0;
    m_bSkipRangeY = (r == 1 || r == 3) ? 1 : 0;
    m_bAppeared = 0;
    m_nNpcWork2 = 0;
    m_AnimSeq.SetAnim(bFly ? 0 : 1, 1);
    // A copy, so that SetFlows can write the character's own list while reading the definition's.
    const cVec<cFlow> flows = d.m_vecFlow.Get();  // SetFlows writes the character's own list
    FlowServices().SetFlows(*this, flows, 0, -1);
}

void cNpc::ScaleHitBoxes(int32_t nScale) {
    if (m_Def.m_bBlockChara) {
        for (cHitBox* b : {&m_ContactBox, &m_ShotBox}) {
            b->m_nOfsX = b->m_nOfsY = 0;
            b->m_nW = m_nBoxW;
            b->m_nH = m_nBoxH;
        }
    } else {
        m_ContactBox.Scale(nScale);
        m_ShotBox.Scale(nScale);
    }
    OnMovedX();
    OnMovedY();
}

// A solid character that moves leaves the solid queries' grid behind.
int32_t cNpc::OnMovedX() {
    // Any move of a solid character marks the solid grid stale before clamping.
    if (m_Def.m_bBlockChara) StageWorld().MarkSolidsStale();
    return ClampX(2);
}

int32_t cNpc::OnMovedY() {
    if (m_Def.m_bBlockChara) StageWorld().MarkSolidsStale();
    return ClampY(2);
}

void cNpc::UpdateHitBoxesX() {
    m_ContactBox.UpdateX(m_rcBox.left);
    m_ShotBox.UpdateX(m_rcBox.left);
}

void cNpc::UpdateHitBoxesY() {
    m_ContactBox.UpdateY(m_rcBox.top);
    m_ShotBox.UpdateY(m_rcBox.top);
}

int32_t cNpc::MoveX() {
    // Inertia replaces the speed. Without it, knock-back decelerates and is then added.
    if (m_dInertiaX != 0) {
        m_dSpeedX = m_dInertiaX;
    } else if (m_dImpactX != 0) {
        Decelerate(m_dImpactX, m_bDecelImpactX);
        m_dSpeedX += m_dImpactX;
    }
    const int32_t code = StepX(2);
    OnMovedX();
    // Leaving the world sideways is reported as its own move code.
    return code == EDGE_WORLD ? MOVE_OFF_WORLD_X : code;
}

int32_t cNpc::MoveY() {
    ApplyInertia();
    if (m_dInertiaY == 0 && m_nFly && m_dImpactY != 0) {
        Decelerate(m_dImpactY, m_bDecelImpactY);
        m_dSpeedY += m_dImpactY;
    }
    const int32_t code = StepY(2);
    OnMovedY();
    // A flyer leaving the world or its bottom is off-world. A walker that falls below the map or
    // the world's bottom fell off.
    if (m_nFly && (code == EDGE_WORLD || code == EDGE_WORLD_BOTTOM)) return MOVE_OFF_WORLD_Y;
    if (!m_nFly && (code == EDGE_BELOW_MAP || code == EDGE_WORLD_BOTTOM)) return MOVE_FELL_OFF_MAP;
    return code;
}

void cNpc::PlaceAtBlock(int32_t nCol, int32_t nRow) {
    // Half a pixel is added to x only, to keep the column from rounding down.
    m_rcBox.left = (nCol + MAP_MARGIN) * CELL + m_Sprite.m_nOfsX0 + 0.5;
    m_rcBox.top = (nRow + MAP_MARGIN) * CELL + m_Sprite.m_nOfsY0;
    KeepAnchorOnScale(m_Def.m_cScale, 1, 1);
    OnMovedX();
    OnMovedY();
}

int32_t cNpc::UpdateActive(cVec<int8_t>& vecGroupFlag) {
    m_bInRange = IsInViewAxes(m_bSkipRangeX, m_bSkipRangeY);
    if (m_bInRange && m_Def.m_bGroupOn && vecGroupFlag.InRange(m_Def.m_sGroupNo))
        vecGroupFlag[size_t(m_Def.m_sGroupNo)] = 1;
    return m_bInRange;
}

int32_t cNpc::SetAppeared(const cVec<int8_t>& vecGroupFlag) {
    const bool bGroupUp =
        m_Def.m_bGroupOn && vecGroupFlag.InRange(m_Def.m_sGroupNo) && vecGroupFlag[size_t(m_Def.m_sGroupNo)];
    // Out of range and with its group not raised, a flyer stays idle. A walker stays idle too,
    // unless it has jumped or is falling after appearing.
    if (!m_bInRange && !bGroupUp) {
        if (m_nFly) return 0;
        // A walker that jumped, or fell after appearing, keeps running until it lands.
        if (!m_bJumpStarted && !(m_bAppeared && m_bAirborne)) return 0;
    }
    m_bAppeared = 1;
    // Stay-active setting 1 turns off both range tests for good once the character appears.
    if (m_Def.m_bStayActive == 1) m_bSkipRangeX = m_bSkipRangeY = 1;
    UpdateScreenRect();
    return 1;
}

int32_t cNpc::IsBoxInRange(double dLeft, double dTop, double dRight, double dBottom) const {
    return m_rcBox.Intersects(DRECT{dLeft, dTop, dRight, dBottom}) ? 1 : 0;
}

void cNpc::DrawOwnItemSign(DDSURFACEDATA* dst) {
    const cItem& it = m_OwnItem;
    if (!it.m_bTemporary || !m_bOnScreen || m_Def.m_bTransparent != 0 || it.m_Def.m_bHidden) return;
    // The count cycles through 96 frames, and the sign is drawn in the last 32 of them (64 to 95).
    if (++m_nBlinkCount >= 96) m_nBlinkCount = 0;
    if (m_nBlinkCount < 64) return;
    // Centred on the sprite by a quarter of the icon's width, and lifted half its height above the
    // sprite's top.
    const int32_t x = SpriteCenterX() - (it.m_Sprite.m_nW >> 2);
    const int32_t y = m_Sprite.top - (it.m_Sprite.m_nH >> 1);
    DrawGraphicIcon(dst, x, y, it.m_Def.m_cGraphicKind, it.m_Def.m_sGraphicNo, it.m_Def.m_sGraphicSub);
}

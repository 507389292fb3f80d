// Items: set-up from a definition with the built-in animation, placement, scaling and drawing.
#include "world/item.h"

#include "core/media.h"
#include "stagedata/stage.h"
#include "world/graphics.h"
#include "world/scroll.h"
#include "world/services.h"

namespace {
const cAnimFrame kItemAnim0[] = {{0, 8, 0}, {1, 8, 0}, {ANIM_LOOP, 0, 0}};
}  // namespace
// Ends with nullptr after the single animation; Init takes the whole table as the item's animation
// set.
const cAnimFrame* const g_ItemAnimTable[] = {kItemAnim0, nullptr};

int32_t cItem::InitFromDef(int32_t nId, const cItemDef& def, int32_t bTemporary) {
    m_Def = def;
    // A scale of 0 is taken as 1, so SetScale and the anchor in PlaceAtBlock never get a zero
    // factor.
    if (m_Def.m_cScale == 0) m_Def.m_cScale = 1;
    const int32_t w = g_Stage.m_nItemW, h = g_Stage.m_nItemH;
    // The box offsets centre the stage's item size in the 32-pixel cell: a 20x24 box starts at
    // 6,4.
    Init(nId, 0, 0, 0, m_Def.m_sGraphicNo, g_ItemAnimTable, 0, 16 - w / 2, 16 - h / 2, w, h, 32, 32, 0, 1, 0);
    m_bScrollSync = 0;
    m_nVarA = m_nVarB = 0;
    m_bTemporary = bTemporary;
    // Temporary items skip SetScale, so they keep scale 1 whatever the definition asks.
    if (bTemporary) m_bActive = 1;
    else SetScale(m_Def.m_cScale, 1, 1);
    FlowServices().ExpandItemLoops(m_Def.m_vecCmd.Mut(), m_Def.m_strName);  // expanded in the item's own copy
    return 0;
}

void cItem::AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) {
    (void)bAnchor;
    if (nNew == nOld) return;
    // The top moves up by the scale difference times the unscaled height plus sprite offset,
    // keeping the bottom line: from scale 1 to 2 with height 16 and offset 0, top decreases by 16.
    m_rcBox.top -= double((nNew - nOld) * (m_nBoxH0 + m_Sprite.m_nOfsY0));
    ClampY(2);
}

void cItem::PlaceAtBlock(int32_t nCol, int32_t nRow, int32_t bAnchor) {
    // The map margin is added to column and row, so cell 0,0 lies MAP_MARGIN cells in from the
    // world's edge.
    m_rcBox.left = (nCol + MAP_MARGIN) * CELL + m_Sprite.m_nOfsX0 + 0.5;
    m_rcBox.top = m_Sprite.m_nOfsY0 + (nRow + MAP_MARGIN) * CELL;
    // The anchor is applied after placement, from 1 to the definition's scale, before clamping.
    KeepAnchorOnScale(m_Def.m_cScale, 1, bAnchor);
    ClampX(2);
    ClampY(2);
}

void cItem::Draw(DDSURFACEDATA* dst, int32_t bNoStep) {
    if (m_Def.m_bHidden) return;
    const int32_t p = bNoStep ? m_AnimSeq.GetPattern() : m_AnimSeq.Step();
    GRAPHICSOURCE gs;
    SelectGraphicSource(gs, GRAPHIC_USE_ITEM, m_Def.m_cGraphicKind, m_nGraphicNo, m_Def.m_sGraphicSub, this, p);
    cMediaServices& m = Media();
    const SPRITEBOXDATA& sp = m_Sprite;
    // A temporary item keeps scale 1 whatever its definition asks: the sprite tells.
    const int32_t nScale = Scale();
    const int32_t c = gs.m_cImageScale;
    // With its own image scale, the picture is stretched only when the item's scale differs from
    // it; the source size is the unscaled size times that scale.
    if (gs.m_bOwnScale ? nScale != c : nScale > 1)
        m.DDBlt(dst, sp.left, sp.top, sp.m_nW, sp.m_nH, gs.m_lpSurface, gs.m_nSrcX, gs.m_nSrcY, sp.m_nW0 * c,
                sp.m_nH0 * c, 1);
    else
        m.DDBltFast(dst, sp.left, sp.top, sp.m_nW, sp.m_nH, gs.m_lpSurface, gs.m_nSrcX, gs.m_nSrcY, 1);

    if (m_Def.m_bShowNumber != 1) return;
    // The overlay icon is a cell of the block chip sheet.
    GRAPHICSOURCE icon;
    SelectGraphicSource(icon, GRAPHIC_USE_OTHER, 0, m_Def.m_sNumber, 0, nullptr, 0);
    // The 32x32 icon cell is stretched over the whole sprite when scaled, else drawn at its own
    // size.
    if (nScale > 1)
        m.DDBlt(dst, sp.left, sp.top, sp.m_nW, sp.m_nH, icon.m_lpSurface, icon.m_nSrcX, icon.m_nSrcY, 32, 32, 1);
    else
        m.DDBltFast(dst, sp.left, sp.top, 32, 32, icon.m_lpSurface, icon.m_nSrcX, icon.m_nSrcY, 1);
}

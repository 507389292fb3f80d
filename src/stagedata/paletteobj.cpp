/*
 * Stores, inherits, validates, hit-tests and draws a block definition. Reading goes in this order:
 * the placed cell, the inherit flags, the shared condition list, the old shot picture upgrade, the
 * flagged groups copied from the linked palette entry, and validation. Running validation after
 * inheritance means the picture rule also applies to an inherited picture. Hit testing asks the
 * stage services to evaluate conditions only when the block has any.
 */
#include "stagedata/paletteobj.h"

#include "core/media.h"
#include "stagedata/hooks.h"
#include "stagedata/palettelink.h"

namespace {

using Obj = cPaletteObj;
// Member groups of the inherit flags, in flag order.
const tGroupCopier<Obj> s_BlockGroups[Obj::GROUPS] = {
    CopyGroup<Obj, &Obj::m_strName>,
    CopyGroup<Obj, &Obj::m_vecCond, &Obj::m_cCondMode, &Obj::m_bCondOnce>,
    CopyGroup<Obj, &Obj::m_cGraphicKind, &Obj::m_sGraphicNo, &Obj::m_sGraphicSub>,
    CopyGroup<Obj, &Obj::m_cDrawLayer>,
    CopyGroup<Obj, &Obj::m_bHidden>,
    CopyGroup<Obj, &Obj::m_bShowNumber, &Obj::m_sNumber>,
    CopyGroup<Obj, &Obj::m_cHitMode>,
    CopyGroup<Obj, &Obj::m_cPassLayer>,
    CopyGroup<Obj, &Obj::m_cEffect, &Obj::m_nEffectValue>,
    CopyGroup<Obj, &Obj::m_cItemKind, &Obj::m_sItemIndex>,
    CopyGroup<Obj, &Obj::m_bKeep>,
};

}  // namespace

// Starts with GROUPS flags, all 0, so a new block inherits nothing.
cPaletteObj::cPaletteObj() : m_vecInherit(GROUPS, 0) {}

void cPaletteObj::SetDefaults() {
    *this = cPaletteObj();
}

void cPaletteObj::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(m_cLinkKind);
    FIELD(m_sLinkIndex);
    FIELD(m_strName);
    FIELD(m_cCondMode);
    FIELD(m_bCondOnce);
    FIELD(m_sGraphicNo);
    FIELD(m_cGraphicKind);
    FIELD(m_sGraphicSub);
    FIELD(m_cDrawLayer);
    FIELD(m_bHidden);
    FIELD(m_bShowNumber);
    FIELD(m_sNumber);
    FIELD(m_cHitMode);
    FIELD(m_cPassLayer);
    FIELD(m_cEffect);
    FIELD(m_nEffectValue);
    FIELD(m_cItemKind);
    FIELD(m_sItemIndex);
    FIELD(m_bKeep);
}

void cPaletteObj::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Validate();
    cFileData::Serialize(ar);
    PlacedCell(ar, m_sCellX, m_sCellY);
    InheritFlags(ar, m_vecInherit);
    SharedList(ar, "m_vecCond", m_vecCond);
    // From here on, only a successful read continues.
    if (!ar.IsReading() || ar.Bad()) return;

    UpgradeShotPicture(ar.Version(), m_cGraphicKind, m_sGraphicNo);
    InheritFromPalette();
    Validate();
}

void cPaletteObj::InheritFromPalette() { InheritFromLink(*this, s_BlockGroups); }

void cPaletteObj::Validate() {
    ValidateLinkTo<cPaletteObj>(m_cLinkKind, m_sLinkIndex);
    // For example, a block with m_sGraphicNo 0 and m_cHitMode 2 ends up with m_cHitMode 0 and
    // m_bKeep 0.
    if (m_sGraphicNo == 0) {
        m_cHitMode = 0;
        m_bKeep = 0;
    }
}

void cPaletteObj::ValidateItemLink() {
    ValidateLinkTo<cItemDef>(m_cItemKind, m_sItemIndex);
}

uint8_t cPaletteObj::GetHitMode(int32_t nGroup, uint8_t& bCondHeld) const {
    // A block with conditions that do not hold is passable. A block with no conditions skips the
    // evaluation entirely.
    if (!m_vecCond.empty() && !StageDataServices().EvalBlockCond(*this, bCondHeld)) return 0;
    // The int8_t cast turns the default 255 into -1, so a non-negative group never passes a block
    // that has no pass layer set.
    if (int8_t(m_cPassLayer) == nGroup) return 0;
    return m_cHitMode;
}

void cPaletteObj::DrawIcon(DDSURFACEDATA* dst, int x, int y) const {
    int sx = 0, sy = 0;
    DDSURFACEDATA* src = StageDataServices().SelectGraphic(m_cGraphicKind, m_sGraphicNo, m_sGraphicSub, sx, sy);
    Media().DDBltFast(dst, x, y, 32, 32, src, sx, sy, 1);
    // For example, m_sNumber 17 draws the cell at x 32 and y 64, which is column 1, row 2.
    if (m_bShowNumber == 1) {
        // The number sheet holds 15 cells per column.
        Media().DDBltFast(dst, x, y, 32, 32, Media().Surface(43), (m_sNumber / 15) * 32, (m_sNumber % 15) * 32, 1);
    }
}

#include "stagedata/paletteobj.h"

#include "core/media.h"
#include "stagedata/deflist.h"
#include "stagedata/hooks.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"

namespace {

using Obj = cPaletteObj;
// Member groups of the inherit flags, in flag order.
const tGroupCopier<Obj> s_BlockGroups[Obj::GROUPS] = {
    [](Obj& d, const Obj& s) { d.m_strName = s.m_strName; },
    [](Obj& d, const Obj& s) {
        d.m_vecCond = s.m_vecCond;
        d.m_cCondMode = s.m_cCondMode;
        d.m_bCondOnce = s.m_bCondOnce;
    },
    [](Obj& d, const Obj& s) {
        d.m_cGraphicKind = s.m_cGraphicKind;
        d.m_sGraphicNo = s.m_sGraphicNo;
        d.m_sGraphicSub = s.m_sGraphicSub;
    },
    [](Obj& d, const Obj& s) { d.m_cDrawLayer = s.m_cDrawLayer; },
    [](Obj& d, const Obj& s) { d.m_bHidden = s.m_bHidden; },
    [](Obj& d, const Obj& s) {
        d.m_bShowNumber = s.m_bShowNumber;
        d.m_sNumber = s.m_sNumber;
    },
    [](Obj& d, const Obj& s) { d.m_cHitMode = s.m_cHitMode; },
    [](Obj& d, const Obj& s) { d.m_cPassLayer = s.m_cPassLayer; },
    [](Obj& d, const Obj& s) {
        d.m_cEffect = s.m_cEffect;
        d.m_nEffectValue = s.m_nEffectValue;
    },
    [](Obj& d, const Obj& s) {
        d.m_cItemKind = s.m_cItemKind;
        d.m_sItemIndex = s.m_sItemIndex;
    },
    [](Obj& d, const Obj& s) { d.m_bKeep = s.m_bKeep; },
};

}  // namespace

cPaletteObj::cPaletteObj() : m_vecInherit(GROUPS, 0) {}

void cPaletteObj::SetDefaults() {
    *this = cPaletteObj();
}

void cPaletteObj::RegisterFields(int32_t) {
    // Every version stores the same fields: descriptors already made for this record stay good
    // (a map is read through one working record, so this saves most of a registration).
    if (m_vecField.Size() == 18 && m_vecField[0].pData == &m_cLinkKind && m_vecString.Size() == 1) return;
    ClearFieldList();
    m_vecField.reserve(18);
    m_vecString.reserve(1);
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
    if (ar.IsDumping()) {
        int32_t x = m_sCellX, y = m_sCellY;
        ar.Int("m_sCellX", x);
        ar.Int("m_sCellY", y);
    } else {
        ar.Raw(&m_sCellX, 2);
        ar.Raw(&m_sCellY, 2);
    }
    InheritFlags(ar, m_vecInherit);
    ar.List("m_vecCond", m_vecCond);
    if (!ar.IsReading() || ar.Bad()) return;

    // Shot pictures gained an entry at the front.
    if (ar.Version() < 219 && m_cGraphicKind == 3) {
        m_sGraphicNo = int16_t(m_sGraphicNo + 1);
        if (m_sGraphicNo > 119) m_sGraphicNo = 119;
    }
    InheritFromPalette();
    Validate();
}

void cPaletteObj::InheritFromPalette() {
    InheritGroups(*this, g_CommonPalette.m_vecBlock, g_Stage.m_vecPalBlock, s_BlockGroups);
}

void cPaletteObj::Validate() {
    ValidatePaletteLink(m_cLinkKind, m_sLinkIndex, g_CommonPalette.m_vecBlock.Size(), g_Stage.m_vecPalBlock.Size());
    if (m_sGraphicNo == 0) {
        m_cHitMode = 0;
        m_bKeep = 0;
    }
}

void cPaletteObj::ValidateItemLink() {
    ValidatePaletteLink(m_cItemKind, m_sItemIndex, g_CommonPalette.m_vecItem.Size(), g_Stage.m_vecPalItem.Size());
}

uint8_t cPaletteObj::GetHitMode(int32_t nGroup, uint8_t& bCondHeld) const {
    if (!m_vecCond.empty() && !StageDataServices().EvalBlockCond(*this, bCondHeld)) return 0;
    if (int8_t(m_cPassLayer) == nGroup) return 0;
    return m_cHitMode;
}

void cPaletteObj::DrawIcon(DDSURFACEDATA* dst, int x, int y) const {
    int sx = 0, sy = 0;
    DDSURFACEDATA* src = StageDataServices().SelectGraphic(m_cGraphicKind, m_sGraphicNo, m_sGraphicSub, sx, sy);
    Media().DDBltFast(dst, x, y, 32, 32, src, sx, sy, 1);
    if (m_bShowNumber == 1) {
        // The number sheet holds 15 cells per column.
        Media().DDBltFast(dst, x, y, 32, 32, Media().Surface(43), (m_sNumber / 15) * 32, (m_sNumber % 15) * 32, 1);
    }
}

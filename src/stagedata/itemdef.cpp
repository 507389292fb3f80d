#include "stagedata/itemdef.h"

#include <algorithm>

#include "stagedata/dbrefs.h"
#include "stagedata/deflist.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"

namespace {

using Def = cItemDef;
// Member groups of the inherit flags, in flag order.
const tGroupCopier<Def> s_ItemGroups[Def::GROUPS] = {
    [](Def& d, const Def& s) { d.m_strName = s.m_strName; },
    [](Def& d, const Def& s) {
        d.m_vecCond = s.m_vecCond;
        d.m_cCondMode = s.m_cCondMode;
        d.m_bCondOnce = s.m_bCondOnce;
    },
    [](Def& d, const Def& s) { d.m_sItemParamA = s.m_sItemParamA; },
    [](Def& d, const Def& s) { d.m_sItemParamB = s.m_sItemParamB; },
    [](Def& d, const Def& s) {
        d.m_cGraphicKind = s.m_cGraphicKind;
        d.m_sGraphicNo = s.m_sGraphicNo;
        d.m_sGraphicSub = s.m_sGraphicSub;
    },
    [](Def& d, const Def& s) { d.m_cItemParamC = s.m_cItemParamC; },
    [](Def& d, const Def& s) { d.m_bHidden = s.m_bHidden; },
    [](Def& d, const Def& s) {
        d.m_bShowNumber = s.m_bShowNumber;
        d.m_sNumber = s.m_sNumber;
    },
    [](Def& d, const Def& s) { d.m_cScale = s.m_cScale; },
    [](Def& d, const Def& s) { d.m_cPickMode = s.m_cPickMode; },
    [](Def& d, const Def& s) { d.m_bPickMessage = s.m_bPickMessage; },
    [](Def& d, const Def& s) { d.m_sSound = s.m_sSound; },
    [](Def& d, const Def& s) { d.m_vecCmd = s.m_vecCmd; },
};

}  // namespace

cFlowCmd cItemDef::ItemCommand() {
    cFlowCmd c;
    c.m_cList = 1;
    return c;
}

cItemDef::cItemDef() : m_vecInherit(GROUPS, 0) {}

void cItemDef::SetDefaults() {
    *this = cItemDef();
}

void cItemDef::RegisterFields(int32_t) {
    ClearFieldList();
    m_vecField.reserve(17);
    m_vecString.reserve(1);
    FIELD(m_strName);
    FIELD(m_cLinkKind);
    FIELD(m_sLinkIndex);
    FIELD(m_cCondMode);
    FIELD(m_bCondOnce);
    FIELD(m_sItemParamA);
    FIELD(m_sItemParamB);
    FIELD(m_sGraphicNo);
    FIELD(m_cGraphicKind);
    FIELD(m_sGraphicSub);
    FIELD(m_cItemParamC);
    FIELD(m_bHidden);
    FIELD(m_bShowNumber);
    FIELD(m_sNumber);
    FIELD(m_bPickMessage);  // the message switch comes before the pickup mode in files
    FIELD(m_cPickMode);
    FIELD(m_cScale);
    FIELD(m_sSound);
}

void cItemDef::Serialize(cArchive& ar) {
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
    ar.ListWith("m_vecCmd", m_vecCmd, [] { return ItemCommand(); });
    if (!ar.IsReading() || ar.Bad()) return;

    // Shot pictures gained an entry at the front.
    if (ar.Version() < 219 && m_cGraphicKind == 3) m_sGraphicNo = int16_t(std::min(m_sGraphicNo + 1, 119));
    Inherit();
    Validate();
}

void cItemDef::Inherit() {
    InheritGroups(*this, g_CommonPalette.m_vecItem, g_Stage.m_vecPalItem, s_ItemGroups);
}

void cItemDef::Validate() {
    ValidatePaletteLink(m_cLinkKind, m_sLinkIndex, g_CommonPalette.m_vecItem.Size(), g_Stage.m_vecPalItem.Size());
    if (int8_t(m_cScale) <= 0) m_cScale = 1;
    m_sSound = int16_t(RepairDbRef(m_sSound, g_DatabaseSizes.nSound, 0));
    for (cFlowCmd& c : m_vecCmd) c.Normalize();
}

void cItemDef::ValidateCommands() {
    for (cFlowCmd& c : m_vecCmd) c.ValidateRefs();
}

cItemDef* GetPaletteItemDef(uint8_t cKind, int16_t sIndex) {
    cVec<cItemDef>* list = cKind == LINK_COMMON ? &g_CommonPalette.m_vecItem
                         : cKind == LINK_STAGE  ? &g_Stage.m_vecPalItem
                                                : nullptr;
    if (!list || !list->InRange(sIndex)) return nullptr;
    return &list->At(sIndex);
}

/*
 * Gives the item definition its file layout and its repairs. The scalar members are registered in
 * file order, and after the base fields come the placed cell, the inherit flags and the two shared
 * lists. After a read the graphic number is upgraded for the file version, the flagged member
 * groups are copied from the linked palette entry through s_ItemGroups, and the result is
 * validated; a write validates before anything is stored. GetPaletteItemDef finds an entry in the
 * list that a link kind selects.
 */
#include "stagedata/itemdef.h"

#include "stagedata/dbrefs.h"
#include "stagedata/palettelink.h"
#include "stagedata/palrefs.h"

namespace {

using Def = cItemDef;
// Member groups of the inherit flags, in flag order.
const tGroupCopier<Def> s_ItemGroups[Def::GROUPS] = {
    CopyGroup<Def, &Def::m_strName>,
    CopyGroup<Def, &Def::m_vecCond, &Def::m_cCondMode, &Def::m_bCondOnce>,
    CopyGroup<Def, &Def::m_sItemParamA>,
    CopyGroup<Def, &Def::m_sItemParamB>,
    CopyGroup<Def, &Def::m_cGraphicKind, &Def::m_sGraphicNo, &Def::m_sGraphicSub>,
    CopyGroup<Def, &Def::m_cItemParamC>,
    CopyGroup<Def, &Def::m_bHidden>,
    CopyGroup<Def, &Def::m_bShowNumber, &Def::m_sNumber>,
    CopyGroup<Def, &Def::m_cScale>,
    CopyGroup<Def, &Def::m_cPickMode>,
    CopyGroup<Def, &Def::m_bPickMessage>,
    CopyGroup<Def, &Def::m_sSound>,
    CopyGroup<Def, &Def::m_vecCmd>,
};

}  // namespace

cFlowCmd cItemDef::ItemCommand() {
    cFlowCmd c;
    // FindCmdKind reads list 0 as the character table and any other value as the item table, so 1
    // gives new commands the item kinds.
    c.m_cList = 1;
    return c;
}

cItemDef::cItemDef() : m_vecInherit(GROUPS, 0) {}

void cItemDef::SetDefaults() {
    *this = cItemDef();
}

void cItemDef::RegisterFields(int32_t) {
    ClearFieldList();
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
    PlacedCell(ar, m_sCellX, m_sCellY);
    InheritFlags(ar, m_vecInherit);
    SharedList(ar, "m_vecCond", m_vecCond);
    SharedList(ar, "m_vecCmd", m_vecCmd, [] { return ItemCommand(); });
    // Writing, or a read that went bad, ends here.
    if (!ar.IsReading() || ar.Bad()) return;

    UpgradeShotPicture(ar.Version(), m_cGraphicKind, m_sGraphicNo);
    // Inheriting before Validate means values copied from the link are repaired too.
    Inherit();
    Validate();
}

void cItemDef::Inherit() { InheritFromLink(*this, s_ItemGroups); }

void cItemDef::Validate() {
    ValidateLinkTo<cItemDef>(m_cLinkKind, m_sLinkIndex);
    // Read as signed, values 128..255 are negative: a stored 200 becomes -56 and is reset to 1,
    // like 0.
    if (int8_t(m_cScale) <= 0) m_cScale = 1;
    m_sSound = int16_t(RepairDbRef(m_sSound, g_DatabaseSizes.nSound, 0));
    m_vecCmd.Apply(ROUTINE_NORMALIZE, DatabaseSizesStamp(), [](cVec<cFlowCmd>& cmds) {
        for (cFlowCmd& c : cmds) c.Normalize();
    });
}

void cItemDef::ValidateCommands() {
    m_vecCmd.Apply(ROUTINE_REFS, PaletteSizesStamp(), [](cVec<cFlowCmd>& cmds) {
        for (cFlowCmd& c : cmds) c.ValidateRefs();
    });
}

cItemDef* GetPaletteItemDef(uint8_t cKind, int16_t sIndex) {
    cVec<cItemDef>* list = LinkedList<cItemDef>(cKind);
    if (!list || !list->InRange(sIndex)) return nullptr;
    return &list->At(sIndex);
}

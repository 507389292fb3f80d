/*
 * Loads, upgrades, repairs and links character definitions. Serialize reads the fields that
 * RegisterFields lists for the file's version, together with the placed cell, the inherit flags
 * and the shared condition and flow lists. After a successful read it brings older versions up to
 * date. Inherit then copies the flagged member groups from the linked palette entry, and Validate
 * repairs references and tidies the flows. s_CharaGroups holds one copier per inherit flag, in
 * flag order. InsertFlag keeps the flags of old files lined up with that table.
 */
#include "stagedata/charadef.h"

#include <algorithm>

#include "core/services.h"
#include "stagedata/dbrefs.h"
#include "stagedata/palettelink.h"
#include "stagedata/palrefs.h"

namespace {

using Def = cCharaDef;
// Member groups of the inherit flags, in flag order.
const tGroupCopier<Def> s_CharaGroups[Def::GROUPS] = {
    CopyGroup<Def, &Def::m_strName>,
    CopyGroup<Def, &Def::m_cFaction, &Def::m_cGroup>,
    CopyGroup<Def, &Def::m_cLayer>,
    CopyGroup<Def, &Def::m_cSearchGroup>,
    CopyGroup<Def, &Def::m_vecCond, &Def::m_cCondMode, &Def::m_bCondOnce>,
    CopyGroup<Def, &Def::m_cDir>,
    CopyGroup<Def, &Def::m_cCopies>,
    CopyGroup<Def, &Def::m_sCopyBaseX, &Def::m_sCopyStepX, &Def::m_bCopyMirrorX>,
    CopyGroup<Def, &Def::m_sCopyBaseY, &Def::m_sCopyStepY, &Def::m_bCopyMirrorY>,
    CopyGroup<Def, &Def::m_cGraphicKind, &Def::m_sGraphicNo, &Def::m_sDrawOffset>,
    CopyGroup<Def, &Def::m_sAnimSet>,
    CopyGroup<Def, &Def::m_cZ>,
    CopyGroup<Def, &Def::m_bTransparent>,
    CopyGroup<Def, &Def::m_sStartEffect, &Def::m_cStartEffectA, &Def::m_cStartEffectB>,
    CopyGroup<Def, &Def::m_sDefeatEffect, &Def::m_cDefeatEffectA>,
    CopyGroup<Def, &Def::m_bShowNumber, &Def::m_sNumber>,
    CopyGroup<Def, &Def::m_bFixedDir>,
    CopyGroup<Def, &Def::m_cFly>,
    CopyGroup<Def, &Def::m_cInvincible, &Def::m_cColorVar>,
    CopyGroup<Def, &Def::m_bBlockChara>,
    CopyGroup<Def, &Def::m_cScale>,
    CopyGroup<Def, &Def::m_bScrollSync>,
    CopyGroup<Def, &Def::m_cSight, &Def::m_cSightSize>,
    CopyGroup<Def, &Def::m_nMaxHp>,
    CopyGroup<Def, &Def::m_nMaxSp>,
    CopyGroup<Def, &Def::m_cHitKind>,
    CopyGroup<Def, &Def::m_nAttack>,
    CopyGroup<Def, &Def::m_cImpact>,
    CopyGroup<Def, &Def::m_sHitEffect>,
    CopyGroup<Def, &Def::m_nDefence>,
    CopyGroup<Def, &Def::m_cImpactResist>,
    CopyGroup<Def, &Def::m_sDecel>,
    CopyGroup<Def, &Def::m_cActiveRange, &Def::m_bStayActive>,
    CopyGroup<Def, &Def::m_sGroupNo, &Def::m_bGroupOn>,
    CopyGroup<Def, &Def::m_nScore>,
    CopyGroup<Def, &Def::m_cActiveMode>,
    [](Def& d, const Def& s) {
        // This copier runs only when the last group is flagged. An empty list it copies is
        // replaced by one blank flow, so an inheriting character ends up with at least one flow.
        d.m_vecFlow = s.m_vecFlow;  // shared until one of them changes it
        if (d.m_vecFlow.empty()) d.m_vecFlow = {Def::BlankFlow()};
    },
};

// Old files lack the groups that later versions added: a flag is inserted at nAt (flags nAt..35
// move up one place, the last one drops out), set so that the new group follows the link.
void InsertFlag(decltype(Def::m_vecInherit)& flags, int32_t nAt) {
    // The resize to GROUPS first gives short flag lists from old files room to shift. Example with
    // nAt 27: flags[36] takes flags[35], and so on down to flags[28] taking flags[27]. Flag 27 is
    // then set to 1, so the new group follows the link.
    flags.resize(Def::GROUPS, 0);
    for (int32_t i = Def::GROUPS - 1; i > nAt; --i) flags[size_t(i)] = flags[size_t(i - 1)];
    flags[size_t(nAt)] = 1;
}

}  // namespace

cFlow cCharaDef::BlankFlow() {
    cFlow f;  // every member cleared but the key interval
    f.m_cKeyInterval = 3;
    return f;
}

// Every inherit flag starts at 0, so a fresh definition copies nothing from a link.
cCharaDef::cCharaDef() : m_vecInherit(GROUPS, 0) {}

// Assigns a freshly built definition, which resets every member, the flow and condition lists
// included.
void cCharaDef::SetDefaults() {
    *this = cCharaDef();
}

// Fields added in versions 168, 196, 201, 210 and 285 are registered only for files of at least
// that version. Serialize gives them their values when it reads an older file.
void cCharaDef::RegisterFields(int32_t v) {
    ClearFieldList();
    FIELD(m_strName);
    FIELD(m_cLinkKind);
    FIELD(m_sLinkIndex);
    FIELD(m_cCondMode);
    FIELD(m_bCondOnce);
    FIELD(m_cDir);
    FIELD(m_cCopies);
    FIELD(m_sCopyBaseX);
    FIELD(m_sCopyStepX);
    FIELD(m_sCopyBaseY);
    FIELD(m_sCopyStepY);
    FIELD(m_bCopyMirrorX);
    FIELD(m_bCopyMirrorY);
    FIELD(m_sGraphicNo);
    FIELD(m_cGraphicKind);
    FIELD(m_sDrawOffset);
    FIELD(m_sAnimSet);
    FIELD(m_cZ);
    FIELD(m_bTransparent);
    FIELD(m_sStartEffect);
    if (v >= 196) FIELD(m_cStartEffectA);
    FIELD(m_cStartEffectB);
    FIELD(m_sDefeatEffect);
    if (v >= 196) FIELD(m_cDefeatEffectA);
    FIELD(m_bShowNumber);
    FIELD(m_sNumber);
    FIELD(m_cFaction);
    FIELD(m_cGroup);
    FIELD(m_cLayer);
    FIELD(m_cSearchGroup);
    FIELD(m_cFly);
    FIELD(m_bFixedDir);
    FIELD(m_cInvincible);
    if (v >= 285) FIELD(m_cColorVar);
    FIELD(m_bBlockChara);
    FIELD(m_cScale);
    if (v >= 210) FIELD(m_bScrollSync);
    FIELD(m_cSight);
    FIELD(m_cSightSize);
    FIELD(m_nMaxHp);
    FIELD(m_nMaxSp);
    FIELD(m_sDecel);
    if (v >= 201) FIELD(m_cHitKind);
    FIELD(m_nAttack);
    FIELD(m_cImpact);
    FIELD(m_sHitEffect);
    if (v >= 168) FIELD(m_nDefence);
    FIELD(m_cImpactResist);
    FIELD(m_nScore);
    FIELD(m_cActiveMode);
    FIELD(m_bGroupOn);
    FIELD(m_sGroupNo);
    FIELD(m_cActiveRange);
    FIELD(m_bStayActive);
}

void cCharaDef::Serialize(cArchive& ar) {
    // Validating before a write stores repaired links and references.
    if (ar.IsWriting()) Validate();
    cFileData::Serialize(ar);
    PlacedCell(ar, m_sCellX, m_sCellY);
    ar.Int("m_nPlaceWork", m_nPlaceWork);
    InheritFlags(ar, m_vecInherit);
    SharedList(ar, "m_vecCond", m_vecCond);
    SharedList(ar, "m_vecFlow", m_vecFlow, [] { return BlankFlow(); });
    // The upgrades and repairs below run only after a read that succeeded.
    if (!ar.IsReading() || ar.Bad()) return;

    // Outside the editor, test-play flows are removed. Mut gives the writable list the removal
    // needs.
    if (!g_bFromEditor && !m_vecFlow.empty()) RemoveTestPlayFlows(m_vecFlow.Mut());
    int32_t v = ar.Version();
    if (v < DATA_VERSION) {
        // The insertions go in ascending version order, each at its index in the layout of that
        // version. Example for a version-150 file: Defence goes in at 27. The flag inserted at 24
        // then moves it to 28, and the one inserted at 21 moves it to 29, its place in
        // s_CharaGroups.
        if (v < 168) {
            m_nDefence = 0;
            InsertFlag(m_vecInherit, 27);
        }
        if (v < 196) {
            m_cStartEffectA = 0;
            m_cDefeatEffectA = 0;
        }
        if (v < 201) {
            m_cHitKind = 0;
            InsertFlag(m_vecInherit, 24);
        }
        // The shot-vs-chara range was inserted before the 32 x 32 square.
        if (v < 206 && m_cHitKind >= 2) ++m_cHitKind;
        if (v < 210) {
            m_bScrollSync = 0;
            InsertFlag(m_vecInherit, 21);
        }
        UpgradeShotPicture(v, m_cGraphicKind, m_sGraphicNo);
        if (v < 285) m_cColorVar = 1;
    }
    // Inheriting after the upgrades copies groups in the current layout. The Validate that follows
    // repairs whatever came over with the link.
    Inherit();
    Validate();
}

void cCharaDef::Inherit() { InheritFromLink(*this, s_CharaGroups); }

// Scale is tested as int8, so any stored value from 128 up also counts as non-positive. For
// example, 200 reads as -56 and becomes 1. A player-side character (faction 0) loses the
// block-character switch and its copies. Flows are normalised, and flows with no letter, trigger,
// condition, key condition or command are dropped.
void cCharaDef::Validate() {
    ValidateLinkTo<cCharaDef>(m_cLinkKind, m_sLinkIndex);
    const cDatabaseSizes& db = g_DatabaseSizes;
    if (m_cGraphicKind == 4) m_sGraphicNo = int16_t(RepairDbRef(m_sGraphicNo, db.nBmpCharaExc, 1));
    if (int8_t(m_cScale) <= 0) m_cScale = 1;
    m_sAnimSet = int16_t(RepairDbRef(m_sAnimSet, db.nAnimeSet, 0));
    m_sStartEffect = int16_t(RepairDbRef(m_sStartEffect, db.nCharaEffect, 0));
    m_sDefeatEffect = int16_t(RepairDbRef(m_sDefeatEffect, db.nCharaEffect, 0));
    m_sHitEffect = int16_t(RepairDbRef(m_sHitEffect, db.nEffect, 0));
    if (m_cFaction == 0) {
        m_bBlockChara = 0;
        m_cCopies = 0;
    }
    m_vecFlow.Apply(ROUTINE_NORMALIZE, DatabaseSizesStamp(), [](cVec<cFlow>& flows) {
        for (cFlow& f : flows) f.Normalize();
        std::erase_if(flows, [](const cFlow& f) {
            return f.m_cIdLetter == 0 && f.m_cGroupLetter == 0 && f.m_cTrigger == 0 && f.m_vecCond.empty() &&
                   f.m_vecKeyCond.empty() && f.m_vecCmd.empty();
        });
    });
}

void cCharaDef::ValidateFlows() {
    m_vecFlow.Apply(ROUTINE_REFS, PaletteSizesStamp(), [](cVec<cFlow>& flows) {
        for (cFlow& f : flows) f.ValidateRefs();
    });
}

// Example: i = 2, step 16, base 8 gives 40. With nDir 1 and the mirror switch set, the result is
// -40.
double cCharaDef::GetCopyOffsetX(int32_t i, int32_t nDir) const {
    double d = double(i) * m_sCopyStepX + m_sCopyBaseX;
    return nDir == 1 && m_bCopyMirrorX ? -d : d;
}

double cCharaDef::GetCopyOffsetY(int32_t i, int32_t nDir) const {
    double d = double(i) * m_sCopyStepY + m_sCopyBaseY;
    return nDir == 1 && m_bCopyMirrorY ? -d : d;
}

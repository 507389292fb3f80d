#include "stagedata/charadef.h"

#include <algorithm>

#include "core/services.h"
#include "stagedata/dbrefs.h"
#include "stagedata/deflist.h"
#include "stagedata/palette.h"
#include "stagedata/stage.h"

namespace {

using Def = cCharaDef;
// Member groups of the inherit flags, in flag order.
const tGroupCopier<Def> s_CharaGroups[Def::GROUPS] = {
    [](Def& d, const Def& s) { d.m_strName = s.m_strName; },
    [](Def& d, const Def& s) {
        d.m_cFaction = s.m_cFaction;
        d.m_cGroup = s.m_cGroup;
    },
    [](Def& d, const Def& s) { d.m_cLayer = s.m_cLayer; },
    [](Def& d, const Def& s) { d.m_cSearchGroup = s.m_cSearchGroup; },
    [](Def& d, const Def& s) {
        d.m_vecCond = s.m_vecCond;
        d.m_cCondMode = s.m_cCondMode;
        d.m_bCondOnce = s.m_bCondOnce;
    },
    [](Def& d, const Def& s) { d.m_cDir = s.m_cDir; },
    [](Def& d, const Def& s) { d.m_cCopies = s.m_cCopies; },
    [](Def& d, const Def& s) {
        d.m_sCopyBaseX = s.m_sCopyBaseX;
        d.m_sCopyStepX = s.m_sCopyStepX;
        d.m_bCopyMirrorX = s.m_bCopyMirrorX;
    },
    [](Def& d, const Def& s) {
        d.m_sCopyBaseY = s.m_sCopyBaseY;
        d.m_sCopyStepY = s.m_sCopyStepY;
        d.m_bCopyMirrorY = s.m_bCopyMirrorY;
    },
    [](Def& d, const Def& s) {
        d.m_cGraphicKind = s.m_cGraphicKind;
        d.m_sGraphicNo = s.m_sGraphicNo;
        d.m_sDrawOffset = s.m_sDrawOffset;
    },
    [](Def& d, const Def& s) { d.m_sAnimSet = s.m_sAnimSet; },
    [](Def& d, const Def& s) { d.m_cZ = s.m_cZ; },
    [](Def& d, const Def& s) { d.m_bTransparent = s.m_bTransparent; },
    [](Def& d, const Def& s) {
        d.m_sStartEffect = s.m_sStartEffect;
        d.m_cStartEffectA = s.m_cStartEffectA;
        d.m_cStartEffectB = s.m_cStartEffectB;
    },
    [](Def& d, const Def& s) {
        d.m_sDefeatEffect = s.m_sDefeatEffect;
        d.m_cDefeatEffectA = s.m_cDefeatEffectA;
    },
    [](Def& d, const Def& s) {
        d.m_bShowNumber = s.m_bShowNumber;
        d.m_sNumber = s.m_sNumber;
    },
    [](Def& d, const Def& s) { d.m_bFixedDir = s.m_bFixedDir; },
    [](Def& d, const Def& s) { d.m_cFly = s.m_cFly; },
    [](Def& d, const Def& s) {
        d.m_cInvincible = s.m_cInvincible;
        d.m_cColorVar = s.m_cColorVar;
    },
    [](Def& d, const Def& s) { d.m_bBlockChara = s.m_bBlockChara; },
    [](Def& d, const Def& s) { d.m_cScale = s.m_cScale; },
    [](Def& d, const Def& s) { d.m_bScrollSync = s.m_bScrollSync; },
    [](Def& d, const Def& s) {
        d.m_cSight = s.m_cSight;
        d.m_cSightSize = s.m_cSightSize;
    },
    [](Def& d, const Def& s) { d.m_nMaxHp = s.m_nMaxHp; },
    [](Def& d, const Def& s) { d.m_nMaxSp = s.m_nMaxSp; },
    [](Def& d, const Def& s) { d.m_cHitKind = s.m_cHitKind; },
    [](Def& d, const Def& s) { d.m_nAttack = s.m_nAttack; },
    [](Def& d, const Def& s) { d.m_cImpact = s.m_cImpact; },
    [](Def& d, const Def& s) { d.m_sHitEffect = s.m_sHitEffect; },
    [](Def& d, const Def& s) { d.m_nDefence = s.m_nDefence; },
    [](Def& d, const Def& s) { d.m_cImpactResist = s.m_cImpactResist; },
    [](Def& d, const Def& s) { d.m_sDecel = s.m_sDecel; },
    [](Def& d, const Def& s) {
        d.m_cActiveRange = s.m_cActiveRange;
        d.m_bStayActive = s.m_bStayActive;
    },
    [](Def& d, const Def& s) {
        d.m_sGroupNo = s.m_sGroupNo;
        d.m_bGroupOn = s.m_bGroupOn;
    },
    [](Def& d, const Def& s) { d.m_nScore = s.m_nScore; },
    [](Def& d, const Def& s) { d.m_cActiveMode = s.m_cActiveMode; },
    [](Def& d, const Def& s) {
        // The source may be d itself: copy before resizing.
        cVec<cFlow> flows = s.m_vecFlow;
        d.m_vecFlow = std::move(flows);
        if (d.m_vecFlow.empty()) d.m_vecFlow.push_back(Def::BlankFlow());
    },
};

// Old files lack the groups that later versions added: a flag is inserted at nAt (flags nAt..35
// move up one place, the last one drops out), set so that the new group follows the link.
void InsertFlag(cVec<uint8_t>& flags, int32_t nAt) {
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

cCharaDef::cCharaDef() : m_vecInherit(GROUPS, 0) {}

void cCharaDef::SetDefaults() {
    *this = cCharaDef();
}

void cCharaDef::RegisterFields(int32_t v) {
    ClearFieldList();
    m_vecField.reserve(53);
    m_vecString.reserve(1);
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
    ar.Int("m_nPlaceWork", m_nPlaceWork);
    InheritFlags(ar, m_vecInherit);
    ar.List("m_vecCond", m_vecCond);
    ar.ListWith("m_vecFlow", m_vecFlow, [] { return BlankFlow(); });
    if (!ar.IsReading() || ar.Bad()) return;

    if (!g_bFromEditor) RemoveTestPlayFlows(m_vecFlow);
    int32_t v = ar.Version();
    if (v < DATA_VERSION) {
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
        // Shot pictures gained an entry at the front.
        if (v < 219 && m_cGraphicKind == 3) m_sGraphicNo = int16_t(std::min(m_sGraphicNo + 1, 119));
        if (v < 285) m_cColorVar = 1;
    }
    Inherit();
    Validate();
}

void cCharaDef::Inherit() {
    InheritGroups(*this, g_CommonPalette.m_vecChara, g_Stage.m_vecPalChara, s_CharaGroups);
}

void cCharaDef::Validate() {
    ValidatePaletteLink(m_cLinkKind, m_sLinkIndex, g_CommonPalette.m_vecChara.Size(), g_Stage.m_vecPalChara.Size());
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
    for (cFlow& f : m_vecFlow) f.Normalize();
    std::erase_if(m_vecFlow, [](const cFlow& f) {
        return f.m_cIdLetter == 0 && f.m_cGroupLetter == 0 && f.m_cTrigger == 0 && f.m_vecCond.empty() &&
               f.m_vecKeyCond.empty() && f.m_vecCmd.empty();
    });
}

void cCharaDef::ValidateFlows() {
    for (cFlow& f : m_vecFlow) f.ValidateRefs();
}

double cCharaDef::GetCopyOffsetX(int32_t i, int32_t nDir) const {
    double d = double(i) * m_sCopyStepX + m_sCopyBaseX;
    return nDir == 1 && m_bCopyMirrorX ? -d : d;
}

double cCharaDef::GetCopyOffsetY(int32_t i, int32_t nDir) const {
    double d = double(i) * m_sCopyStepY + m_sCopyBaseY;
    return nDir == 1 && m_bCopyMirrorY ? -d : d;
}

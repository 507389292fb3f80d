/*
 * Holds the move settings of an editor command. It supplies defaults, a field layout that depends
 * on the file version, and the upgrade of older files. Serialize reads the fields, then Upgrade
 * repairs fields that older files lack. DirChoiceToCode turns a direction choice into a direction
 * code.
 */
#include "stagedata/edmove.h"

#include "core/services.h"

void cEdMove::SetDefaults() {
    Clear();
    m_dTurnFactor = 1.0;
    m_sSpeed = 10;
    m_bAngleMirror = m_bUseX = m_bUseY = m_bStopAtTarget = m_bMirrorX = m_bFlag62 = 1;
    m_bMirrorY = 0;
    m_cTargetSlot = 0;
}

// Fields are registered in file order; each version test admits a field only from the version that
// added it.
void cEdMove::RegisterFields(int32_t v) {
    ClearFieldList();
    FIELD(m_cDestMode);
    FIELD(m_cDirChoice);
    FIELD(m_sAngle);
    FIELD(m_sAngleInc);
    if (v >= 158) FIELD(m_bAngleMirror);
    FIELD(m_bUseX);
    FIELD(m_bUseY);
    FIELD(m_sTargetX);
    FIELD(m_sTargetY);
    FIELD(m_sTargetXDot);
    FIELD(m_sTargetYDot);
    FIELD(m_cCoord);
    if (v >= 891) FIELD(m_cUnit);
    if (v >= 892) FIELD(m_cAnchor);
    FIELD(m_bStopAtTarget);
    FIELD(m_bFixX);
    FIELD(m_bFixY);
    FIELD(m_bMirrorX);
    FIELD(m_bMirrorY);
    FIELD(m_bFlag62);
    FIELD(m_bSnapAtTarget);
    if (v >= 162) FIELD(m_bKeepFacing);
    FIELD(m_cHowMove);
    FIELD(m_sSpeed);
    FIELD(m_sSpeedInc);
    FIELD(m_sDistance);
    FIELD(m_sDistanceInc);
    if (v >= 159) FIELD(m_cDistUnit);
    FIELD(m_sParam);
    FIELD(m_sParamInc);
    FIELD(m_bInertia);
    FIELD(m_sMaxSpeed);
    FIELD(m_dTurnFactor);
    if (v >= 162) FIELD(m_cAnimKind);
    if (v >= 767) FIELD(m_cTargetSlot);
}

void cEdMove::Serialize(cArchive& ar) {
    cFileData::Serialize(ar);
    if (ar.IsReading() && !ar.Bad() && ar.Version() < DATA_VERSION) Upgrade(ar.Version());
}

// Fields that RegisterFields skips for older files are given 0 here.
void cEdMove::Upgrade(int32_t v) {
    if (v < 158) m_bAngleMirror = 0;
    if (v < 159) m_cDistUnit = 0;
    if (v < 162) {
        m_bKeepFacing = 0;
        m_cAnimKind = 0;
    }
    // 830 inserted the standing animation as choice 1.
    if (v < 830 && m_cAnimKind == 1) m_cAnimKind = 2;
}

int32_t DirChoiceToCode(int32_t nInput, int32_t bNewRule, int32_t bFacingRight) {
    bool bNew = bNewRule != 0;
    // A replay keeps the rule of the version that recorded it.
    if (g_AppState.m_nTitleChoice == 4) {
        // Replays recorded up to 777 use the new rule and those of 778..779 the old one; later
        // replays keep bNewRule.
        if (g_nFileVersion <= 777) bNew = true;
        else if (g_nFileVersion <= 779) bNew = false;
    }
    // 3 when facing right, 2 when facing left: returned for input 0 and, under the old rule, for
    // 9.
    int32_t nFacing = bFacingRight ? 3 : 2;
    // Inputs outside the table are taken as 9, the last entry ("no direction").
    if (nInput < 0 || nInput > 9) nInput = 9;
    if (nInput == 0 || (!bNew && nInput == 9)) return nFacing;
    return DIR_CHOICE_TABLE[nInput];
}

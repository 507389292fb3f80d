/*
 * Reads and writes a shot record in a field order that depends on the file's version. It then
 * brings older records to the current meaning and repairs out-of-range values. It also works out
 * the start offset of each copy and describes the pattern and course parameters for the editor.
 * Serialize ties these together: Validate before writing, and after a good read, Upgrade (only for
 * older files) followed by Validate.
 */
#include "stagedata/edshot.h"

#include "stagedata/dbrefs.h"

// Clear comes first; only the members whose start values matter here are then set.
void cEdShot::SetDefaults() {
    Clear();
    m_bOwnerGroup = 1;
    m_bAngleMirror = 1;
    m_bMirrorOffsetX = 1;
    m_bMirrorOffsetY = 0;
    m_cScale = 1;
    m_cCentreTarget = 0;
    m_cTargetSlot = 0;
}

// The order of the FIELD calls is the order in the file. A field guarded by a version is read only
// from files of that version or later; otherwise it keeps its default or Upgrade's value. For
// example, v 700 reads m_cCentre (671 and up) but not m_cCentreTarget (767 and up).
void cEdShot::RegisterFields(int32_t v) {
    ClearFieldList();
    FIELD(m_cCount);
    FIELD(m_cPattern);
    FIELD(m_sPatternParam);
    if (v >= 671) FIELD(m_cCentre);
    FIELD(m_cDirMode);
    FIELD(m_bAim);
    if (v >= 767) FIELD(m_cCentreTarget);
    FIELD(m_sAngle);
    FIELD(m_sAngleInc);
    if (v >= 158) FIELD(m_bAngleMirror);
    FIELD(m_sSpread);
    FIELD(m_cFlag56);
    FIELD(m_cVolleys);
    FIELD(m_sOffsetX);
    FIELD(m_sOffsetXInc);
    FIELD(m_sOffsetY);
    FIELD(m_sOffsetYInc);
    FIELD(m_bMirrorOffsetX);
    FIELD(m_bMirrorOffsetY);
    FIELD(m_sGraphic);
    FIELD(m_cZ);
    FIELD(m_bHidden);
    FIELD(m_bOwnerGroup);
    FIELD(m_cGroup);
    FIELD(m_cFlag74);
    FIELD(m_cScale);
    FIELD(m_cFlag76);
    FIELD(m_cCourse);
    FIELD(m_sCourseParam);
    if (v >= 767) FIELD(m_cTargetSlot);
    if (v >= 211) FIELD(m_bCourseOption);
    FIELD(m_sSpeed);
    FIELD(m_sSpeedInc);
    if (v >= 213) {
        FIELD(m_bAccel);
        FIELD(m_sAccel);
        FIELD(m_sAccelInc);
    }
    // The distance value comes before its switch.
    FIELD(m_sDistance);
    FIELD(m_bDistance);
    FIELD(m_sDistanceInc);
    FIELD(m_bKeepFlying);
    FIELD(m_bLife);
    FIELD(m_sLife);
    FIELD(m_sLifeInc);
    FIELD(m_bPassBlocks);
    FIELD(m_cHitFlag1);
    if (v >= 636) FIELD(m_cHitFlag2);
    FIELD(m_cHitFlag3);
    FIELD(m_cVanish);
    FIELD(m_nPower);
    FIELD(m_sValue120);
    FIELD(m_cImpact);
    FIELD(m_sEffect);
    FIELD(m_cItemPalette);
    FIELD(m_sItem);
    FIELD(m_cBlockMode);
    FIELD(m_bBlockGuard1);
    if (v >= 197) FIELD(m_bBlockGuard2);
    FIELD(m_cSummonPalette);
    FIELD(m_sSummon);
    FIELD(m_cGroupSelect);
    FIELD(m_cFlag137);
    FIELD(m_bReverseFacing);
    if (v >= 762) {
        FIELD(m_bReport);
        FIELD(m_cReportGroup);
    }
}

void cEdShot::Serialize(cArchive& ar) {
    if (ar.IsWriting()) Validate();
    cFileData::Serialize(ar);
    // Writing ends here, and so does a failed read, which is neither upgraded nor validated.
    if (!ar.IsReading() || ar.Bad()) return;
    if (ar.Version() < DATA_VERSION) Upgrade(ar.Version());
    Validate();
}

// Each test fills a field that a file of version v did not hold, sometimes from a related older
// field. For example, at v 200 the course option is derived: course 5 gives 1, course 8 gives 0.
void cEdShot::Upgrade(int32_t v) {
    if (v < 158) m_bAngleMirror = 0;
    // The second guard did not exist before 197, so it takes the first guard's setting.
    if (v < 197) m_bBlockGuard2 = m_bBlockGuard1;
    // Before 212 the homing courses always had the option that became a switch.
    if (v < 212) m_bCourseOption = (m_cCourse >= 4 && m_cCourse <= 7) ? 1 : 0;
    if (v < 213) {
        m_bAccel = 0;
        m_sAccel = 0;
        m_sAccelInc = 0;
    }
    // The second hit flag did not exist before 636, so it starts equal to the first.
    if (v < 636) m_cHitFlag2 = m_cHitFlag1;
    if (v < 671) m_cCentre = 0;
}

void cEdShot::Validate() {
    // A stored scale of 0 is read as 1.
    if (m_cScale == 0) m_cScale = 1;
    m_sEffect = int16_t(RepairDbRef(m_sEffect, g_DatabaseSizes.nEffect, 0));
}

double cEdShot::GetCopyOffsetX(int32_t n, int32_t nFacing) const {
    // Base plus n steps. For example, n 2, step 4 and base 10 give 18; facing 1 with
    // m_bMirrorOffsetX set gives -18. Only facing exactly 1 mirrors the offset.
    double d = double(n) * m_sOffsetXInc + m_sOffsetX;
    return nFacing == 1 && m_bMirrorOffsetX ? -d : d;
}

double cEdShot::GetCopyOffsetY(int32_t n, int32_t nFacing) const {
    double d = double(n) * m_sOffsetYInc + m_sOffsetY;
    return nFacing == 1 && m_bMirrorOffsetY ? -d : d;
}

namespace {
// The empty label marks a slot that the pattern or course does not use.
const cParamDesc kNone;
const cParamDesc kInterval("間隔(hbl)", 0, 40, 0);
const cParamDesc kTurn("軌道変更(hbl)", 0, 40, 0);
const cParamDesc kFaction("対象勢力", 0, 7, 0);
const cParamDesc kHomeStart("誘導開始(hbl)", 0, 40, 0);
const cParamDesc kHomeEnd("誘導終了(hbl)", 0, 999, 999);
}  // namespace

// Rows follow m_cPattern and columns follow m_sPatternParam. Each entry gives a label, a minimum,
// a maximum and a default.
const cParamDesc g_PatternParamDesc[SHOT_PATTERNS][3] = {
    {kInterval, kNone, kNone},                                                             // 直進A
    {kInterval, kNone, kNone},                                                             // 直進B
    {{"角度", 0, 180, 30}, kNone, kNone},                                                  // 拡散
    {kInterval, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}},                        // 落雷
    {kNone, kNone, kNone},                                                                 // 爆発
    {{"距離(hbl)", 0, 40, 6}, kNone, kNone},                                               // 包囲
};

// Rows follow m_cCourse and columns follow m_sCourseParam. The homing rows share the start, end
// and faction descriptors.
const cParamDesc g_CourseParamDesc[SHOT_COURSES][3] = {
    {kNone, kNone, kNone},                                                                 // 直進
    {kTurn, kNone, kNone},                                                                 // 主人公を狙う
    {kTurn, kFaction, kNone},                                                              // 近いキャラを狙う
    {kTurn, kNone, kNone},                                                                 // ターゲットを狙う
    {kHomeStart, kHomeEnd, kNone},                                                         // 主人公へ誘導
    {kHomeStart, kHomeEnd, kFaction},                                                      // 近いキャラへ誘導
    {kHomeStart, kHomeEnd, kNone},                                                         // ターゲットへ誘導
    {kHomeStart, kHomeEnd, kFaction},                                                      // 近いキャラへ誘導 (対象を変更)
    {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}},      // ウェーブ
    {kTurn, kNone, kNone},                                                                 // 落下
};

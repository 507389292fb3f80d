// Shot, sword and summon parameters of a command. Every shot or sword swing in flight keeps its
// own copy. A copy (or volley) index n adds n times each ...Inc member to its base.
#pragma once
#include <cstdint>
#include <string>

#include "core/record.h"

class cEdShot : public cFileData {
public:
    uint8_t m_cCount = 0;               // objects per volley
    uint8_t m_cPattern = 0;             // fire pattern 0..5
    int16_t m_sPatternParam[3] = {};    // see g_PatternParamDesc
    uint8_t m_cCentre = 0;              // 0 target, 1 hero, 2 self
    uint8_t m_cDirMode = 0;
    uint8_t m_bAim = 0;
    uint8_t m_cCentreTarget = 0;        // target slot 0..3
    int16_t m_sAngle = 0;               // degrees
    int16_t m_sAngleInc = 0;            // per volley
    uint8_t m_bAngleMirror = 1;
    int16_t m_sSpread = 0;              // degrees, 0..180
    uint8_t m_cFlag56 = 0;
    uint8_t m_cVolleys = 0;             // further volleys, 0..20
    int16_t m_sOffsetX = 0;             // pixels
    int16_t m_sOffsetXInc = 0;
    int16_t m_sOffsetY = 0;
    int16_t m_sOffsetYInc = 0;
    uint8_t m_bMirrorOffsetX = 1;
    uint8_t m_bMirrorOffsetY = 0;
    int16_t m_sGraphic = 0;             // mark number 0..119
    uint8_t m_cZ = 0;
    uint8_t m_bHidden = 0;
    uint8_t m_bOwnerGroup = 1;
    uint8_t m_cGroup = 0;
    uint8_t m_cFlag74 = 0;
    uint8_t m_cScale = 1;               // x 16 pixels, at least 1
    uint8_t m_cFlag76 = 0;
    uint8_t m_cCourse = 0;              // course 0..9; sword: the sword type
    int16_t m_sCourseParam[3] = {};     // see g_CourseParamDesc
    uint8_t m_cTargetSlot = 0;
    uint8_t m_bCourseOption = 0;
    int16_t m_sSpeed = 0;               // tenths of a pixel per frame
    int16_t m_sSpeedInc = 0;
    uint8_t m_bAccel = 0;
    int16_t m_sAccel = 0;               // tenths
    int16_t m_sAccelInc = 0;
    int16_t m_sDistance = 0;            // half cells; summons: lifetime in tenths of a second
    uint8_t m_bDistance = 0;
    int16_t m_sDistanceInc = 0;
    uint8_t m_bKeepFlying = 0;
    uint8_t m_bLife = 0;
    int16_t m_sLife = 0;                // tenths of a second
    int16_t m_sLifeInc = 0;
    uint8_t m_bPassBlocks = 0;
    uint8_t m_cHitFlag1 = 0;
    uint8_t m_cHitFlag2 = 0;
    uint8_t m_cHitFlag3 = 0;
    uint8_t m_cVanish = 0;              // 0..9
    int32_t m_nPower = 0;
    int16_t m_sValue120 = 0;
    int8_t m_cImpact = 0;               // -20..20
    int16_t m_sEffect = 0;              // Effect table index, 0 none
    uint8_t m_cItemPalette = 0;         // 0 none, 1 common, 2 stage palette
    int16_t m_sItem = 0;
    uint8_t m_cBlockMode = 0;           // 0 summon, 1 erase, 2 toggle
    uint8_t m_bBlockGuard1 = 0;
    uint8_t m_bBlockGuard2 = 0;
    uint8_t m_cSummonPalette = 0;       // 0 common, 1 stage palette
    int16_t m_sSummon = 0;
    uint8_t m_cGroupSelect = 0;         // 0 the definition's, 1 the owner's, 2 m_cGroup
    uint8_t m_cFlag137 = 0;
    uint8_t m_bReverseFacing = 0;
    uint8_t m_bReport = 0;
    uint8_t m_cReportGroup = 0;

    cEdShot() { SetDefaults(); }
    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // Brings a record read from a file of nVersion to the current meaning.
    void Upgrade(int32_t nVersion);
    // Scale at least 1; an effect outside the Effect table becomes none.
    void Validate();

    // Start offset of copy n; facing argument 1 mirrors it when the mirror flag is set.
    double GetCopyOffsetX(int32_t n, int32_t nFacing) const;
    double GetCopyOffsetY(int32_t n, int32_t nFacing) const;
};

// A pattern or course parameter as the shot editor shows it; an empty label is a parameter
// that the pattern or course does not take.
struct cParamDesc {
    std::string m_strLabel;
    int16_t m_sMin = 0, m_sMax = 0, m_sDefault = 0;
    cParamDesc() = default;
    cParamDesc(std::string label, int32_t nMin, int32_t nMax, int32_t nDefault)
        : m_strLabel(std::move(label)), m_sMin(int16_t(nMin)), m_sMax(int16_t(nMax)), m_sDefault(int16_t(nDefault)) {}
};

constexpr int32_t SHOT_PATTERNS = 6;
constexpr int32_t SHOT_COURSES = 10;
// Three descriptors per fire pattern and per course, in parameter order.
extern const cParamDesc g_PatternParamDesc[SHOT_PATTERNS][3];
extern const cParamDesc g_CourseParamDesc[SHOT_COURSES][3];

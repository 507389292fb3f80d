// Movement parameters of a command: where to go, how, which way to face and what to show.
// The movement commands, the warp and the status operations that warp use it.
#pragma once
#include <cstdint>

#include "core/record.h"

class cEdMove : public cFileData {
public:
    uint8_t m_cDestMode = 0;      // 0 by direction, 1 toward the target coordinate (warp: 0..5)
    uint8_t m_cDirChoice = 0;     // one of the 13 directions; circle: rotation sense
    int16_t m_sAngle = 0;         // degrees
    int16_t m_sAngleInc = 0;      // per copy number
    uint8_t m_bAngleMirror = 1;   // 360 - angle when the definition faces right
    uint8_t m_bUseX = 1;
    uint8_t m_bUseY = 1;
    int16_t m_sTargetX = 0;       // cells of 32 pixels or pixels (m_cUnit)
    int16_t m_sTargetY = 0;
    int16_t m_sTargetXDot = 0;    // pixels
    int16_t m_sTargetYDot = 0;
    uint8_t m_cCoord = 0;
    uint8_t m_cUnit = 0;          // 0 cells, 1 pixels
    uint8_t m_cAnchor = 0;        // 0 centre, 1 bottom centre, 2 by walking or flying
    uint8_t m_bStopAtTarget = 1;
    uint8_t m_bFixX = 0;
    uint8_t m_bFixY = 0;
    uint8_t m_bMirrorX = 1;
    uint8_t m_bMirrorY = 0;
    uint8_t m_bFlag62 = 1;        // read by the movement commands
    uint8_t m_bSnapAtTarget = 0;
    uint8_t m_bKeepFacing = 0;
    uint8_t m_cHowMove = 0;       // 0 time and speed, 1 time and distance, 2 speed and distance
    int16_t m_sSpeed = 10;        // tenths of a pixel per frame
    int16_t m_sSpeedInc = 0;
    int16_t m_sDistance = 0;      // half cells or pixels (m_cDistUnit); circle: end angle
    int16_t m_sDistanceInc = 0;
    uint8_t m_cDistUnit = 0;      // 0 half cells, 1 pixels
    int16_t m_sParam = 0;         // homing sluggishness; circle: radius in half cells
    int16_t m_sParamInc = 0;
    uint8_t m_bInertia = 0;
    int16_t m_sMaxSpeed = 0;      // tenths of a pixel per frame
    double m_dTurnFactor = 1.0;
    uint8_t m_cAnimKind = 0;      // 0 moving, 1 standing, 2 the command's own animation
    uint8_t m_cTargetSlot = 0;    // 0..3

    cEdMove() { SetDefaults(); }
    void SetDefaults();
    void RegisterFields(int32_t nVersion) override;
    void Serialize(cArchive& ar) override;
    // Brings a record read from a file of nVersion to the current meaning.
    void Upgrade(int32_t nVersion);
};

// Direction input (0..9) to direction code: 0 none, 2 left, 3 right, 6 up, 7 down, 8 up-left,
// 9 down-left, 10 up-right, 11 down-right.
inline constexpr int32_t DIR_CHOICE_TABLE[10] = {0, 2, 3, 6, 7, 8, 9, 10, 11, 0};

// The code of a direction input. Input 0 (and 9 under the old rule) gives the facing code.
// While a replay plays back, the replay's data version may decide the rule instead of bNewRule.
int32_t DirChoiceToCode(int32_t nInput, int32_t bNewRule, int32_t bFacingRight);

// The base of every object that moves on a stage: characters, items, shots and sword swings.
// Positions are stage pixels (the map begins at 320 after its margin), speeds pixels per logic
// step; a frame runs s logic steps (g_Stage.m_nStepsPerFrame).
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "world/animseq.h"
#include "world/geom.h"

class cStageOpt;
class cChara;
struct cCmdRun;

// A one-axis range of the distance conditions: position, size, extra, upper, lower, front and
// back extents, mirror and standing flags, and the character whose box is tested.
class cObj;
struct cRangeTest {
    int32_t m_nPos = 0, m_nSize = 0, m_nExtra = 0, m_nUpper = 0, m_nLower = 0;
    int32_t m_nFront = 0, m_nBack = 0, m_bMirror = 0, m_bStanding = 0;
    const cObj* m_pChara = nullptr;
};

// A group number from data, kept to the eight groups (an object's m_nGroup indexes the stage's
// group lists).
inline int32_t KeepGroup(int32_t n) { return n < 0 ? 0 : n > 7 ? 7 : n; }

// Ends of a one-axis range.
void CalcRangeEnds(int32_t a, int32_t n, int32_t f, int32_t b, int32_t bMirror, int32_t& nStart, int32_t& nEnd);

// X edge codes of ClampX, Y edge codes of ClampY.
enum : int32_t {
    EDGE_INSIDE = 0,
    EDGE_OUT_SCROLL = 1,       // X: outside the scroll range; Y: above it
    EDGE_MARGIN = 2,           // X: in the margin; Y: above the map
    EDGE_WORLD = 3,            // X: stopped at the world edge; Y: at the world top
    EDGE_BELOW_SCROLL = 4,
    EDGE_BELOW_MAP = 5,
    EDGE_WORLD_BOTTOM = 6,
};

class cObj {
public:
    cObj() = default;
    cObj(const cObj&) = default;
    cObj& operator=(const cObj&) = default;
    virtual ~cObj() = default;

    int32_t m_nId = 0;
    int32_t m_nLife = 2147483647;  // logic steps; the largest int is unlimited
    int32_t m_nDir = 0;            // 1 right, 0 left
    int16_t m_sCopyNo = 0;
    int32_t m_nGraphicNo = 0;
    int32_t m_nObjWork = 0;
    cAnimSeq m_AnimSeq;
    SPRITEBOXDATA m_Sprite;
    int32_t m_nFaction = 0;        // 0 player side, 1 computer side
    int32_t m_nPlayer = 0;         // input record number
    int32_t m_nGroup = 0;          // 0..7
    DRECT m_rcBox;                 // collision box: left is x, top is y
    int32_t m_nCellL = 0, m_nCellT = 0, m_nCellR = 0, m_nCellB = 0;
    double m_dSpeedX = 0, m_dSpeedY = 0;
    double m_dImpactX = 0, m_dImpactY = 0;  // knock-back added by hits
    double m_dDecel = 0;                    // per step, on the impact speeds
    int32_t m_nObjWork2 = 0, m_nObjWork3 = 0;
    int32_t m_bDecelImpactX = 0, m_bDecelImpactY = 0;
    int32_t m_bScrollSync = 0;
    int32_t m_nBoxW = 0, m_nBoxH = 0;
    int32_t m_nBoxW0 = 0, m_nBoxH0 = 0;
    int32_t m_nFly = 0;            // 0 walking (gravity applies), 1 flying
    int8_t m_cMapHitMode = 1;      // 0 passes blocks, 1 stopped, 2 dies on blocks
    int32_t m_bActive = 0;
    int32_t m_bOnScreen = 0;
    int8_t m_cObjFlag = 0;

    // Every member above (the sequencer deeply); the object keeps its class.
    virtual void CopyFrom(const cObj& src) { *this = src; }
    virtual void SetScale(int32_t nNew, int32_t nOld, int32_t bAnchor);
    virtual void ScaleHitBoxes(int32_t nScale) { (void)nScale; }
    virtual void AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) { (void)nNew, (void)nOld, (void)bAnchor; }
    virtual void UpdateHitBoxesX() {}
    virtual void UpdateHitBoxesY() {}
    virtual void SetCenter(int32_t x, int32_t y) { (void)x, (void)y; }
    virtual void SnapCenter(int32_t x, int32_t y, cCmdRun* pRun) { (void)x, (void)y, (void)pRun; }
    virtual void SetCenterX(int32_t x) { (void)x; }
    virtual void SnapCenterX(int32_t x, cCmdRun* pRun) { (void)x, (void)pRun; }
    virtual void SetCenterY(int32_t y) { (void)y; }
    virtual void SnapCenterY(int32_t y, cCmdRun* pRun) { (void)y, (void)pRun; }

    void Init(int32_t nId, int32_t nFaction, int32_t nPlayer, int32_t nGroup, int32_t nGraphicNo,
              const cAnimFrame* const* pAnimTable, int32_t nFirstAnim, int32_t nOfsX, int32_t nOfsY,
              int32_t nBoxW, int32_t nBoxH, int32_t nSpriteW, int32_t nSpriteH, int32_t nDir,
              int32_t nFlyMode, int16_t sCopyNo);
    void SetFlyMode(int32_t nMode);

    int32_t ClampX(int32_t nMode);
    int32_t ClampY(int32_t nMode);
    int32_t StepX(int32_t nMode);
    int32_t StepY(int32_t nMode);
    void ApplyGravity();
    void Decelerate(double& dSpeed, int32_t bFlag) const;
    int32_t DirSign() const { return m_nDir == 1 ? 1 : -1; }
    // Collision box and sprite sizes and offsets = n x their unscaled values.
    void ScaleBoxAndSprite(int32_t n);
    void KeepAnchorOnScale(int32_t nNew, int32_t nOld, int32_t bFlag);
    void KeepCenterXOnScale(int32_t nNew, int32_t nOld);
    // Splits strength k over the direction (dx, dy) into inertia speeds: one unit of strength
    // moves about 16 pixels in total.
    static void InertiaForImpact(double& dInertiaX, double& dInertiaY, int8_t k, double dx, double dy,
                                 double* pPrevInertiaY);

    void UpdateScreenRect();
    void UpdateScreenRectForEdges();
    int32_t IsOnScreen() const;
    int32_t IsInViewAxes(int32_t bSkipX, int32_t bSkipY) const;
    int32_t IsInsideStage(int32_t bWholeWorld) const;
    int32_t IsOutsideArea(const cStageOpt& area) const;
    int32_t HitsSolidCell() const;
    int32_t CornerCellsBlocked() const;
    int32_t TestRangeOverlap(const cRangeTest& r) const;

    // Toward a point: the speeds and direction code into the outputs; 1 on arrival when bStop.
    int32_t CalcSpeedTowardX(double& dSpeedX, double& dSpeedY, int32_t& nDir, const cObj* pMover, double dFrom,
                             double dTo, double t, int32_t bScroll, int32_t bStop) const;
    int32_t CalcSpeedTowardY(double& dSpeedX, double& dSpeedY, int32_t& nDir, const cObj* pMover, double dFrom,
                             double dTo, double t, int32_t bScroll, int32_t bStop) const;
    // The sprite centre plus the command's offsets on the axes its movement record leaves free.
    void GetMoveBasePoint(int32_t& x, int32_t& y, const cCmdRun& run) const;
    int32_t StepTowardXY(cCmdRun& run, cObj* pMover, double dToX, double dToY, int32_t bScroll, int32_t bStop);
    int32_t StepTowardX(cCmdRun& run, cObj* pMover, double dTo, int32_t bScroll, int32_t bStop);
    int32_t StepTowardY(cCmdRun& run, cObj* pMover, double dTo, int32_t bScroll, int32_t bStop);
    // The nearest character of the list from this object's sprite centre.
    cChara* FindNearestChara(const cList<cChara*>& list) const;

    // Sprite centre on screen (integer halving).
    int32_t SpriteCenterX() const { return m_Sprite.left + m_Sprite.m_nW / 2; }
    int32_t SpriteCenterY() const { return m_Sprite.top + m_Sprite.m_nH / 2; }
    bool operator==(const cObj&) const = default;

protected:
    void CellsX();
    void CellsY();
};

// Wave speeds of the wave courses; the angle advances by the step and wraps at 360 s.
double WaveCos(double a, double f, double& dAngle, double dStep, double dPhase);
double WaveSin(double a, double f, double& dAngle, double dStep, double dPhase);
// A per-frame value as per step, in sixtieths.
double SpeedPerFrame(double v);
// Sheet n of the shot graphics, moved to the alternative sheets when the media layer asks.
int32_t RemapSheetIndex(int32_t n, int32_t bFlag);

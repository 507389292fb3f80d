/*
 * Gives every stage object its placement, movement and tests. Init and SetFlyMode set the starting
 * state, and keep unscaled sizes next to the current ones so SetScale can later multiply from
 * them. StepX and StepY cap the speed and move the collision box. ClampX and ClampY then keep the
 * box inside the scroll, map or world bounds and report an edge code. Each clamp also refreshes
 * the box's far edge, the subclass hit boxes and the covered cells, and the cell, screen and range
 * tests read those fields later. The free functions at the end work out range ends, wave speeds,
 * per-frame speeds and shot sheet numbers.
 */
#include "world/obj.h"

#include <cmath>

#include "core/angle.h"
#include "core/media.h"
#include "gamedata/systemdata.h"
#include "stagedata/stage.h"
#include "world/stageworld.h"
#include "world/units.h"

// Current and unscaled sizes both take the given values; m_rcBox, m_dDecel and the work fields are
// left as they were. The animation sequencer is built and started only when a table is given.
void cObj::Init(int32_t nId, int32_t nFaction, int32_t nPlayer, int32_t nGroup, int32_t nGraphicNo,
                const cAnimFrame* const* pAnimTable, int32_t nFirstAnim, int32_t nOfsX, int32_t nOfsY,
                int32_t nBoxW, int32_t nBoxH, int32_t nSpriteW, int32_t nSpriteH, int32_t nDir,
                int32_t nFlyMode, int16_t sCopyNo) {
    m_nId = nId;
    m_nFaction = nFaction;
    m_nPlayer = nPlayer;
    m_nGroup = nGroup;
    m_nLife = 2147483647;
    m_nGraphicNo = nGraphicNo;
    if (pAnimTable) {
        m_AnimSeq.Build(pAnimTable);
        m_AnimSeq.SetAnim(nFirstAnim, 1);
    }
    // Both current and unscaled values are set so ScaleBoxAndSprite multiplies from a fixed base:
    // a 16-wide sprite at scale 2 becomes 32, and at scale 3 becomes 48, not 96.
    m_Sprite.m_nOfsX = m_Sprite.m_nOfsX0 = nOfsX;
    m_Sprite.m_nOfsY = m_Sprite.m_nOfsY0 = nOfsY;
    m_Sprite.m_nW = m_Sprite.m_nW0 = nSpriteW;
    m_Sprite.m_nH = m_Sprite.m_nH0 = nSpriteH;
    m_nBoxW = m_nBoxW0 = nBoxW;
    m_nBoxH = m_nBoxH0 = nBoxH;
    m_dSpeedX = m_dSpeedY = 0;
    m_dImpactX = m_dImpactY = 0;
    m_nDir = nDir;
    m_bActive = 0;
    m_bOnScreen = 0;
    m_cObjFlag = 0;
    // A fly mode outside 0..3 leaves m_nFly and m_cMapHitMode at their earlier values.
    SetFlyMode(nFlyMode);
    m_sCopyNo = sCopyNo;
}

// Mode 0 is a walker stopped by blocks; 1 a flyer passing them; 2 a flyer stopped by them; 3 a
// flyer that dies on them.
void cObj::SetFlyMode(int32_t nMode) {
    switch (nMode) {
    case 0: m_nFly = 0; m_cMapHitMode = 1; break;
    case 1: m_nFly = 1; m_cMapHitMode = 0; break;
    case 2: m_nFly = 1; m_cMapHitMode = 1; break;
    case 3: m_nFly = 1; m_cMapHitMode = 2; break;
    default: break;
    }
}

// Cells are 32 pixels wide, so the shift divides: a box from 100 to 131 covers cells 3 to 4.
void cObj::CellsX() {
    m_nCellL = ClampToInt(m_rcBox.left) >> 5;
    m_nCellR = ClampToInt(m_rcBox.right) >> 5;
}

void cObj::CellsY() {
    m_nCellT = ClampToInt(m_rcBox.top) >> 5;
    m_nCellB = ClampToInt(m_rcBox.bottom) >> 5;
}

// Mode 0 pins the box inside the scroll range and always reports EDGE_INSIDE. Mode 1 pins it
// inside the map and reports EDGE_OUT_SCROLL only when it is inside the map but beyond the scroll
// range. Mode 2 pins it inside the world and grades how far out it is. Any other mode moves
// nothing. With W 32, a scroll end of 640 and left at 620 in mode 0: r is 651, so left becomes 608
// and right 639.
int32_t cObj::ClampX(int32_t nMode) {
    const cScrollAxis& ax = StageWorld().m_ScrollX;
    const int32_t W = m_nBoxW;
    double& left = m_rcBox.left;
    const double r = left + W - 1;
    int32_t code = EDGE_INSIDE;
    switch (nMode) {
    case 0:
        if (left < ax.m_nMin)
            left = ax.m_nMin;
        else if (r >= ax.m_nMax)
            left = ax.m_nMax - W;
        break;
    case 1:
        if (left < ax.m_nMapMin)
            left = ax.m_nMapMin;
        else if (r >= ax.m_nMapMax)
            left = ax.m_nMapMax - W;
        else if (left < ax.m_nMin || r >= ax.m_nMax)
            code = EDGE_OUT_SCROLL;
        break;
    case 2:
        if (left < 0) {
            left = 0;
            code = EDGE_WORLD;
        } else if (r >= ax.m_nWorld) {
            left = ax.m_nWorld - W;
            code = EDGE_WORLD;
        } else if (left < ax.m_nMapMin || r >= ax.m_nMapMax) {
            code = EDGE_MARGIN;
        } else if (left < ax.m_nMin || r >= ax.m_nMax) {
            code = EDGE_OUT_SCROLL;
        }
        break;
    default:
        break;
    }
    // Right is recomputed even when nothing was clamped. Every call therefore leaves the box
    // width, the hit boxes and the cells in step with the new left.
    m_rcBox.right = left + W - 1;
    UpdateHitBoxesX();
    CellsX();
    return code;
}

// The same as ClampX, but the codes tell above from below. Mode 1 gives EDGE_OUT_SCROLL above the
// scroll range and EDGE_BELOW_SCROLL below it. Mode 2 uses 3 and 6 for the world ends, 2 and 5 for
// the map and 1 and 4 for the scroll range.
int32_t cObj::ClampY(int32_t nMode) {
    const cScrollAxis& ax = StageWorld().m_ScrollY;
    const int32_t H = m_nBoxH;
    double& top = m_rcBox.top;
    const double b = top + H - 1;
    int32_t code = EDGE_INSIDE;
    switch (nMode) {
    case 0:
        if (top < ax.m_nMin)
            top = ax.m_nMin;
        else if (b >= ax.m_nMax)
            top = ax.m_nMax - H;
        break;
    case 1:
        if (top < ax.m_nMapMin)
            top = ax.m_nMapMin;
        else if (b >= ax.m_nMapMax)
            top = ax.m_nMapMax - H;
        else if (top < ax.m_nMin)
            code = EDGE_OUT_SCROLL;
        else if (b >= ax.m_nMax)
            code = EDGE_BELOW_SCROLL;
        break;
    case 2:
        // An object as tall as the margin or taller is never stopped at the world's ends.
        if (top < 0) {
            // A tall object past the world's top or bottom also skips the later tests, so it
            // reports EDGE_INSIDE.
            if (H < MARGIN_PX) {
                top = 0;
                code = EDGE_WORLD;
            }
        } else if (b >= ax.m_nWorld) {
            if (H < MARGIN_PX) {
                top = ax.m_nWorld - H;
                code = EDGE_WORLD_BOTTOM;
            }
        } else if (top < ax.m_nMapMin) {
            code = EDGE_MARGIN;
        } else if (b >= ax.m_nMapMax) {
            code = EDGE_BELOW_MAP;
        } else if (top < ax.m_nMin) {
            code = EDGE_OUT_SCROLL;
        } else if (b >= ax.m_nMax) {
            code = EDGE_BELOW_SCROLL;
        }
        break;
    default:
        break;
    }
    m_rcBox.bottom = top + H - 1;
    UpdateHitBoxesY();
    CellsY();
    return code;
}

// The cap is written back into the speed itself, so the object's stored speed stays within plus or
// minus the stage's step limit.
static void LimitSpeed(double& v) {
    const double lim = g_Stage.m_dSpeedMaxStep;
    if (v > lim) v = lim;
    else if (v < -lim) v = -lim;
}

// The speed is capped before the move, and the clamp that follows fixes the box, the hit boxes and
// the cells.
int32_t cObj::StepX(int32_t nMode) {
    LimitSpeed(m_dSpeedX);
    m_rcBox.left += m_dSpeedX;
    int32_t code = ClampX(nMode);
    return (code >= 1 && code <= 3) ? code : 0;
}

int32_t cObj::StepY(int32_t nMode) {
    LimitSpeed(m_dSpeedY);
    m_rcBox.top += m_dSpeedY;
    int32_t code = ClampY(nMode);
    return (code >= 1 && code <= 6) ? code : 0;
}

// Only walkers gain speed from gravity, one gravity step per call.
void cObj::ApplyGravity() {
    if (m_nFly == 0) m_dSpeedY += GravityStep();
}

// Moves the speed toward 0 by m_dDecel without crossing it: 0.3 with a deceleration of 0.5 becomes
// 0, and -1.2 becomes -0.7.
void cObj::Decelerate(double& dSpeed, int32_t bFlag) const {
    if (!bFlag) return;
    if (dSpeed > 0) {
        dSpeed -= m_dDecel;
        if (dSpeed < 0) dSpeed = 0;
    } else if (dSpeed < 0) {
        dSpeed += m_dDecel;
        if (dSpeed > 0) dSpeed = 0;
    }
}

// The box is shifted left by half its unscaled width per scale unit, so its centre stays put: a
// 32-wide box going from scale 1 to 2 moves 16 left. ClampX reads m_nBoxW, so the box must already
// have its new size.
void cObj::KeepCenterXOnScale(int32_t nNew, int32_t nOld) {
    if (nNew == nOld) return;
    m_rcBox.left -= double((nNew - nOld) * (m_nBoxW0 >> 1));
    ClampX(2);
}

// Centres X directly and leaves Y to the subclass's AdjustYOnScale; the base version of that does
// nothing.
void cObj::KeepAnchorOnScale(int32_t nNew, int32_t nOld, int32_t bFlag) {
    if (nNew == nOld) return;
    KeepCenterXOnScale(nNew, nOld);
    AdjustYOnScale(nNew, nOld, bFlag);
}

void cObj::ScaleBoxAndSprite(int32_t n) {
    m_nBoxW = n * m_nBoxW0;
    m_nBoxH = n * m_nBoxH0;
    m_Sprite.m_nOfsX = n * m_Sprite.m_nOfsX0;
    m_Sprite.m_nOfsY = n * m_Sprite.m_nOfsY0;
    m_Sprite.m_nW = n * m_Sprite.m_nW0;
    m_Sprite.m_nH = n * m_Sprite.m_nH0;
}

// The order matters. Sizes are scaled first so the anchor shift and its clamp see the new width,
// and hit boxes are scaled last from the settled position. The stage's solids are marked stale
// before any change. Equal scales change nothing.
void cObj::SetScale(int32_t nNew, int32_t nOld, int32_t bAnchor) {
    if (nNew == nOld) return;
    StageWorld().MarkSolidsStale();
    ScaleBoxAndSprite(nNew);
    KeepAnchorOnScale(nNew, nOld, bAnchor);
    ScaleHitBoxes(nNew);
}

// Strength k is split by the L1 norm of the direction: dx 3, dy -1 and k 8 give shares of 6 and
// -2. Each share d becomes the speed v solving s·v² + v = 32·d. If that speed then falls by 1/s
// each step, the object covers 16·d pixels: with s 1 and d 1, v is about 5.18. Strength 0 leaves
// the outputs untouched; a zero direction zeroes both.
void cObj::InertiaForImpact(double& dInertiaX, double& dInertiaY, int8_t k, double dx, double dy,
                            double* pPrevInertiaY) {
    if (k == 0) return;
    if (!g_SystemData.m_bKeepPrevInertia && pPrevInertiaY) *pPrevInertiaY = 0;
    const double n = std::fabs(dx) + std::fabs(dy);
    if (n == 0) {
        dInertiaX = dInertiaY = 0;
        return;
    }
    const double s = StepsD();
    auto inertia = [s](double d) {
        if (d > 0) return (std::sqrt(128 * d * s + 1) - 1) / (2 * s);
        if (d < 0) return -(std::sqrt(1 - 128 * d * s) - 1) / (2 * s);
        return 0.0;
    };
    dInertiaX = inertia(dx * k / n);
    dInertiaY = inertia(dy * k / n);
}

// Walkers subtract the whole-pixel scroll. Flyers under a running auto-scroll either follow the
// fractional scroll when synced (m_bScrollSync) or are placed like walkers. Without auto-scroll,
// or at its limit, their whole-pixel position minus the whole-pixel scroll is used.
void cObj::UpdateScreenRect() {
    const cStageWorld& w = StageWorld();
    const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
    const double x = m_rcBox.left, y = m_rcBox.top;
    const int32_t ox = m_Sprite.m_nOfsX, oy = m_Sprite.m_nOfsY;
    int32_t left, top;
    if (m_nFly == 0) {
        left = ClampToInt(x - ox - double(ClampToInt(sx)));
        top = ClampToInt(y - oy - double(ClampToInt(sy)));
    } else {
        if (w.m_ScrollX.m_dAutoSpeed == 0 || w.m_ScrollX.m_bAtLimit)
            left = ClampToInt(x) - ClampToInt(sx) - ox;
        else if (m_bScrollSync)
            left = ClampToInt(x - sx) - ox;
        else
            left = ClampToInt(x - ox - double(ClampToInt(sx)));
        // During vertical auto-scroll a flyer is drawn one pixel lower.
        if (w.m_ScrollY.m_dAutoSpeed == 0 || w.m_ScrollY.m_bAtLimit)
            top = ClampToInt(y) - ClampToInt(sy) - oy;
        else
            top = ClampToInt(y - sy) - oy + 1;
    }
    // The sprite rectangle is inclusive: a 32-wide sprite at 10 ends at 41.
    m_Sprite.left = left;
    m_Sprite.top = top;
    m_Sprite.right = left + m_Sprite.m_nW - 1;
    m_Sprite.bottom = top + m_Sprite.m_nH - 1;
}

// Unlike UpdateScreenRect, walkers and flyers are treated alike here. Only the axis's auto flag
// picks whole-pixel subtraction, and there is no one-pixel shift.
void cObj::UpdateScreenRectForEdges() {
    const cStageWorld& w = StageWorld();
    const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
    const double x = m_rcBox.left, y = m_rcBox.top;
    const int32_t ox = m_Sprite.m_nOfsX, oy = m_Sprite.m_nOfsY;
    m_Sprite.left = w.m_ScrollX.m_bAuto ? ClampToInt(x) - ClampToInt(sx) - ox : ClampToInt(x - sx - ox);
    m_Sprite.top = w.m_ScrollY.m_bAuto ? ClampToInt(y) - ClampToInt(sy) - oy : ClampToInt(y - sy - oy);
    m_Sprite.right = m_Sprite.left + m_Sprite.m_nW - 1;
    m_Sprite.bottom = m_Sprite.top + m_Sprite.m_nH - 1;
}

// The box edges are inclusive and the view end exclusive, so a box ending exactly at the scroll
// position still counts as in view. A skip flag counts that axis as in view; with both set the
// result is always 1.
int32_t cObj::IsInViewAxes(int32_t bSkipX, int32_t bSkipY) const {
    const cStageWorld& w = StageWorld();
    const double sx = w.m_ScrollX.m_dPos, sy = w.m_ScrollY.m_dPos;
    bool inX = m_rcBox.right >= sx && sx + VIEW_W > m_rcBox.left;
    bool inY = m_rcBox.bottom >= sy && sy + VIEW_H > m_rcBox.top;
    return (inX || bSkipX) && (inY || bSkipY) ? 1 : 0;
}

int32_t cObj::IsOnScreen() const { return IsInViewAxes(0, 0); }

// All four edges must be inside, so a box partly outside counts as outside. The whole world runs
// from 0, the map from its map bounds.
int32_t cObj::IsInsideStage(int32_t bWholeWorld) const {
    const cStageWorld& w = StageWorld();
    const cScrollAxis &ax = w.m_ScrollX, &ay = w.m_ScrollY;
    if (bWholeWorld)
        return m_rcBox.left >= 0 && m_rcBox.right < ax.m_nWorld && m_rcBox.top >= 0 && m_rcBox.bottom < ay.m_nWorld;
    return m_rcBox.left >= ax.m_nMapMin && m_rcBox.right < ax.m_nMapMax && m_rcBox.top >= ay.m_nMapMin &&
           m_rcBox.bottom < ay.m_nMapMax;
}

int32_t cObj::IsOutsideArea(const cStageOpt& area) const {
    const cStageWorld& w = StageWorld();
    cOutBox box{m_bOnScreen, m_rcBox.left, m_rcBox.top, m_rcBox.right, m_rcBox.bottom};
    return area.IsOut(box, w.m_ScrollX.m_dPos, w.m_ScrollY.m_dPos) ? 1 : 0;
}

// Hit mode of a cell for a group; a cell off the map is passable.
static int32_t CellHit(cMapCell* cell, int32_t nGroup) {
    if (!cell) return 0;
    return cell->m_Block.GetHitMode(nGroup, cell->m_bCondHeld) != 0;
}

// Only the four corner cells from the last CellsX and CellsY are tested, so a clamp must have run
// after the last move. The test stops at the first solid corner.
int32_t cObj::HitsSolidCell() const {
    cStageWorld& w = StageWorld();
    return CellHit(w.CellAt(m_nCellL, m_nCellT), m_nGroup) || CellHit(w.CellAt(m_nCellL, m_nCellB), m_nGroup) ||
                   CellHit(w.CellAt(m_nCellR, m_nCellT), m_nGroup) || CellHit(w.CellAt(m_nCellR, m_nCellB), m_nGroup)
               ? 1
               : 0;
}

// Corners off the map give null before indexing. A cell's index is its column plus its row shifted
// by the row stride: with a shift of 7, column 5 of row 2 is 261. The sum is formed in 64 bits and
// checked against the vector.
int32_t cObj::CornerCellsBlocked() const {
    // The same cells through the map index; corners off the map are passable.
    cStageWorld& w = StageWorld();
    auto at = [&](int32_t c, int32_t r) -> cMapCell* {
        if (c < 0 || r < 0 || c >= w.MapColumns() || r >= w.MapRows()) return nullptr;
        int64_t i = int64_t(c) + (int64_t(r) << w.RowShift());
        return w.m_vecMapCell.InRange(int32_t(i)) && i < INT32_MAX ? &w.m_vecMapCell[size_t(i)] : nullptr;
    };
    return CellHit(at(m_nCellL, m_nCellT), m_nGroup) || CellHit(at(m_nCellL, m_nCellB), m_nGroup) ||
                   CellHit(at(m_nCellR, m_nCellT), m_nGroup) || CellHit(at(m_nCellR, m_nCellB), m_nGroup)
               ? 1
               : 0;
}

// h is half the size. Plain: start and end are both the centre, a 100 and n 32 giving 116 and 116;
// a back extent b 20 stretches the end to 152. Mirror with no back covers the whole size, 100 to
// 132. A front extent f 10 starts the range at 90.
void CalcRangeEnds(int32_t a, int32_t n, int32_t f, int32_t b, int32_t bMirror, int32_t& nStart, int32_t& nEnd) {
    const int32_t h = n >> 1;
    if (f != 0) {
        nStart = a - f;
        nEnd = b == 0 ? a + h : a + 2 * h + b;
    } else if (bMirror) {
        if (b != 0) {
            nStart = a + h;
            nEnd = a + 2 * h + b;
        } else {
            nStart = a;
            nEnd = a + 2 * h;
        }
    } else {
        nStart = a + h;
        nEnd = b == 0 ? a + h : a + 2 * h + b;
    }
}

// c is the given character, or this object when none is set. Unless the plain test applies or the
// range is not standing, a character whose box height plus the lower bound reaches the sprite
// height compares start with the upper bound alone. Example: upper 50, lower 10, start 30, end 20,
// extra 5 gives 1, since 40 ≥ 30 and 20 ≥ 15.
int32_t cObj::TestRangeOverlap(const cRangeTest& r) const {
    int32_t start = 0, end = 0;
    CalcRangeEnds(r.m_nPos, r.m_nSize, r.m_nFront, r.m_nBack, r.m_bMirror, start, end);
    const cObj& c = r.m_pChara ? *r.m_pChara : *this;
    if (g_SystemData.m_bPlainRangeTest || !r.m_bStanding) {
        if (r.m_nUpper - r.m_nLower < start) return 0;
    } else if (ClampToInt(c.m_rcBox.bottom - c.m_rcBox.top) + r.m_nLower + 1 < c.m_Sprite.m_nH) {
        if (r.m_nUpper - r.m_nLower < start) return 0;
    } else if (r.m_nUpper < start) {
        return 0;
    }
    return end >= r.m_nLower + r.m_nExtra ? 1 : 0;
}

// The angle is kept in step units, a full turn being 360·s. One turn is subtracted once the angle
// reaches it.
static void WrapAngle(double& dAngle, double dStep) {
    dAngle += dStep;
    const double full = 360 * StepsD();
    if (dAngle >= full) dAngle -= full;
}

// Gives a·k·cos(k·(θ/s + phase))/s with k the frequency in radians per degree, read before the
// angle advances. With a 10, f 1, angle 0, phase 0 and s 1 the result is about 0.1745.
double WaveCos(double a, double f, double& dAngle, double dStep, double dPhase) {
    const double k = f * RAD_PER_DEG;
    const double s = StepsD();
    const double v = k * std::cos(k * (dAngle / s + dPhase)) * a / s;
    WrapAngle(dAngle, dStep);
    return v;
}

// Gives -a·k²·sin(k·(θ/s + phase))/s², read before the angle advances. At angle 0 with phase 0 it
// is 0.
double WaveSin(double a, double f, double& dAngle, double dStep, double dPhase) {
    const double k = f * RAD_PER_DEG;
    const double s = StepsD();
    const double v = -(k * std::sin(k * (dAngle / s + dPhase)) * (k / s) * a) / s;
    WrapAngle(dAngle, dStep);
    return v;
}

// 60 per frame with 2 steps per frame gives 0.5.
double SpeedPerFrame(double v) { return v / StepsD() * 0.016666666666666666; }

// Outside the alternative mode n is returned unchanged. Without bFlag, an image missing from sheet
// 0 moves n up 18 (3 becomes 21); with bFlag, an image present on sheet 1 does.
int32_t RemapSheetIndex(int32_t n, int32_t bFlag) {
    cMediaServices& m = Media();
    if (!m.IsAltSheetMode()) return n;
    if (!bFlag ? !m.CharaSheetHasImage(0, n) : m.CharaSheetHasImage(1, n)) return n + 18;
    return n;
}

// The movement commands: straight, ground turn, circle, charge, homing, off-screen avoidance and
// disable. Each computes this logic step's velocity and hands it to the character.
#include <algorithm>
#include <cmath>

#include "core/angle.h"
#include "flow/chara_cmd.h"
#include "flow/cmd_bodies.h"
#include "flow/runtime.h"
#include "gamedata/systemdata.h"
#include "world/actors.h"
#include "world/units.h"

namespace {

// Until the game-rule switch exists on the system data, the reverse on turn needs direction mode.
constexpr int32_t REVERSE_ANY_DIR_MODE = 0;

// Clears screen fixing on both axes.
void Unpin(cChara& chara) { chara.m_bFixScreenX = chara.m_bFixScreenY = 0; }

// In this file, bForce is 1 only from the ground-turn command.
void Apply(cChara& chara, cCmdRun& cmd, const cEdMove& m, double vx, double vy, int32_t nFace, int32_t bForce) {
    ApplyMove(vx, vy, nFace, cmd, m, bForce, chara, chara.m_MoveReq);
}

// Steering toward a point on the axes the record leaves free (screen coordinates).
void SteerToward(cChara& chara, cCmdRun& cmd, const cEdMove& m, double x, double y) {
    // With both axes fixed, the command gets no velocity and no facing request.
    if (!m.m_bFixX && !m.m_bFixY) chara.StepTowardXY(cmd, &chara, x, y, 0, 1);
    else if (!m.m_bFixX) chara.StepTowardX(cmd, &chara, x, 0, 1);
    else if (!m.m_bFixY) chara.StepTowardY(cmd, &chara, y, 0, 1);
    else cmd.m_dVX = cmd.m_dVY = 0, cmd.m_nFaceReq = 0;
}

void Take(cCmdRun& cmd, const cVelocity& v) {
    cmd.m_dVX = v.vx;
    cmd.m_dVY = v.vy;
    cmd.m_nFaceReq = v.nFaceReq;
}

// The horizontal centre of the sprite, not of the hit box.
double CentreX(const cChara& c) { return c.m_Sprite.left + c.m_Sprite.m_nW / 2.0; }

}  // namespace

// A slot number outside the target list gives null, as does an empty slot entry.
cChara* TargetInSlot(const cChara& chara, int32_t nSlot) {
    return chara.m_vecTarget.InRange(nSlot) ? chara.m_vecTarget[size_t(nSlot)] : nullptr;
}

// The velocity is computed once, on the first step: toward the target offset in destination mode
// 1, otherwise along the resolved direction, tilted by the angle when one is set. Later steps
// reuse it. Characters that do not fly always keep a vertical speed of 0.
void CmdMoveStraight(cChara& chara, cCmdRun& cmd) {
    const cEdMove* pm = MoveOf(cmd);
    if (!pm) return;
    const cEdMove& m = *pm;
    Unpin(chara);
    if (!cmd.m_bInit) {
        cmd.m_bInit = 1;
        SetupAngle(cmd, m, chara);
        if (m.m_cDestMode == 1) {
            SetupTargetOffset(cmd, m, chara);
            Take(cmd, TargetVelocity(cmd.m_nOffX, cmd.m_nOffY, cmd.m_dSpeed, cmd, m, chara));
        } else {
            const cFlowRun* run = StageWorld().m_lpCurFlowRun;
            const int32_t d = ResolveDir(cmd.m_cMode, chara, run ? run->m_nStartDir : 0);
            Take(cmd, cmd.m_nAngleDeg == 0 ? DirVelocity(d, cmd.m_dSpeed, chara)
                                           : AngleVelocity(d, cmd.m_nAngleDeg, cmd.m_dSpeed, chara));
        }
        if (!chara.m_nFly) cmd.m_dVY = 0;
    } else {
        if (!chara.m_nFly) cmd.m_dVY = 0;
        // The stored velocity reverses when a fixed-direction character's facing changed since the
        // last step. With REVERSE_ANY_DIR_MODE at 0, this needs destination mode 0.
        if (m.m_bFlag62 && chara.m_Def.m_bFixedDir && chara.m_nDir != cmd.m_nLastFacing &&
            (m.m_cDestMode == 0 || REVERSE_ANY_DIR_MODE))
            cmd.m_dVX = -cmd.m_dVX, cmd.m_dVY = -cmd.m_dVY;
    }
    // Fixed axes are zeroed here unless the legacy setting is on.
    if (!g_SystemData.m_bLegacy773) {
        if (m.m_bFixX) cmd.m_dVX = 0;
        if (m.m_bFixY) cmd.m_dVY = 0;
    }
    Apply(chara, cmd, m, cmd.m_dVX, cmd.m_dVY, cmd.m_nFaceReq, 0);
    // Recorded after the move is applied, so the next step compares against the facing this step
    // ended with.
    cmd.m_nLastFacing = chara.m_nDir;
}

// Only for characters that do not fly. The speed follows the facing, and while an impact is set no
// turn is requested. A pending turn request reverses the speed and is consumed; otherwise the
// cells under both box edges are compared.
void CmdMoveGroundTurn(cChara& chara, cCmdRun& cmd) {
    const cEdMove* pm = MoveOf(cmd);
    if (!pm || chara.m_nFly) return;
    const cEdMove& m = *pm;
    Unpin(chara);
    const double s = cmd.m_dSpeed;
    double vx = chara.m_nDir == 1 ? s : -s;
    int32_t nReq = 0;
    if (chara.m_dImpactX == 0 && chara.m_dImpactY == 0) {
        if (chara.m_bTurnReq) {
            // The face request is 1 when facing 1, else 2.
            nReq = chara.m_nDir == 1 ? 1 : 2;
            vx = -vx;
            if (const cNpc* c = FindListedChara(chara.m_nTurnAtId)) {
                const double d = c->m_rcBox.left - chara.m_dTurnAtX;
                // The speed is corrected by how far the listed character has moved from the turn
                // point, doubled when that distance runs against the old facing. Facing 1 with
                // speed 2 turns to -2, and a distance of -3 gives -2 + -6 = -8.
                vx += ((chara.m_nDir == 1 && d < 0) || (chara.m_nDir == 0 && d > 0)) ? 2 * d : d;
            }
            chara.m_bTurnReq = 0;
        } else {
            // The row under the feet and the columns under both edges, kept on the map.
            cStageWorld& w = StageWorld();
            const int32_t nRows = w.MapRows(), nCols = w.MapColumns();
            if (nRows > 0 && nCols > 0) {
                // The row is that of the cell just below the box's bottom edge. It is clamped to
                // the map like both columns, so edges off the map read border cells.
                const int32_t row = std::clamp(ClampToInt((chara.m_rcBox.bottom + 1.1) / CELL), 0, nRows - 1);
                const int32_t colL = std::clamp(ClampToInt(chara.m_rcBox.left) / CELL, 0, nCols - 1);
                const int32_t colR = std::clamp(ClampToInt(chara.m_rcBox.right) / CELL, 0, nCols - 1);
                // The cell index is the column plus the row shifted by the map's row shift.
                const bool A = w.CellMode(colL + (row << w.RowShift()), chara.m_nGroup) != 0;
                const bool B = w.CellMode(colR + (row << w.RowShift()), chara.m_nGroup) != 0;
                const bool bPlain = g_SystemData.m_bLegacy805 != 0;
                // Exactly one edge over a nonzero cell requests a turn: left only gives 1 and
                // right only gives 2. These swap for a negative speed unless the legacy setting is
                // on. Both edges or neither request nothing.
                if (A && !B) nReq = (s < 0 && !bPlain) ? 2 : 1;
                else if (B && !A) nReq = (s < 0 && !bPlain) ? 1 : 2;
            }
        }
    }
    Apply(chara, cmd, m, vx, 0, nReq, 1);
}

// A zero radius does nothing. Both phase angles start from m_nAngleFrom on the first step. Modes 2
// and 3 become 1 or 0 from the facing: with facing 1, mode 2 gives 1 and mode 3 gives 0. That
// choice sets the vertical phase to 90 or 270, and only flyers get vertical motion.
void CmdMoveCircle(cChara& chara, cCmdRun& cmd) {
    const cEdMove* pm = MoveOf(cmd);
    if (!pm || cmd.m_nRadius == 0) return;
    const cEdMove& m = *pm;
    Unpin(chara);
    if (!cmd.m_bInit) {
        cmd.m_bInit = 1;
        cmd.m_dAngX = cmd.m_dAngY = cmd.m_nAngleFrom;
    }
    int32_t r = cmd.m_cMode;
    if (r == 2) r = chara.m_nDir == 1 ? 1 : 0;
    else if (r == 3) r = chara.m_nDir == 1 ? 0 : 1;
    const double s = cmd.m_dSpeed, a = StepsI() * s;
    double vx = 0, vy = 0;
    if (!m.m_bFixX) vx = -s * WaveCos(cmd.m_nRadius, 1, cmd.m_dAngX, a, 0);
    if (chara.m_nFly && !m.m_bFixY) vy = -s * WaveCos(cmd.m_nRadius, 1, cmd.m_dAngY, a, r != 0 ? 90 : 270);
    Apply(chara, cmd, m, vx, vy, 0, 0);
}

// As in the straight move, the velocity is computed once. Flyers steer toward the target on the
// free axes; others move along X toward the target's sprite centre plus offset. Without a target
// the velocity is zeroed and nothing is applied that step; a dying target returns before any
// velocity is set.
void CmdMoveCharge(cChara& chara, cCmdRun& cmd) {
    const cEdMove* pm = MoveOf(cmd);
    if (!pm) return;
    const cEdMove& m = *pm;
    Unpin(chara);
    if (!cmd.m_bInit) {
        cmd.m_bInit = 1;
        SetupAngle(cmd, m, chara);
        SetupTargetOffset(cmd, m, chara);
        cChara* T = TargetInSlot(chara, m.m_cTargetSlot);
        if (!T) {
            cmd.m_dVX = cmd.m_dVY = 0;
            return;
        }
        if (T->m_bDying) return;
        const double s = cmd.m_dSpeed;
        if (chara.m_nFly) {
            int32_t x = 0, y = 0;
            T->GetMoveBasePoint(x, y, cmd);
            SteerToward(chara, cmd, m, x, y);
        } else if (m.m_bFixX) {
            cmd.m_dVX = 0;
        } else {
            chara.CalcSpeedTowardX(cmd.m_dVX, cmd.m_dVY, cmd.m_nFaceReq, &chara, CentreX(chara),
                                   CentreX(*T) + cmd.m_nOffX, s, 0, 0);
        }
        if (cmd.m_nAngleDeg != 0) {
            const int16_t ang = int16_t(cmd.m_nAngleDeg);
            if (!g_SystemData.m_bLegacy728) {
                // A set angle rotates the computed heading: adding 180 and negating the cosine
                // keep the heading, and adding ang turns it. Heading 0 (vx = s, vy = 0) with ang
                // 30 gives t = 210, so vx = 0.87s and, for flyers, vy = 0.5s. The legacy branch
                // swaps atan2's arguments and offsets by 90.
                const int32_t t = int16_t(ClampToInt(std::atan2(cmd.m_dVY, cmd.m_dVX) / RAD_PER_DEG + 180)) + ang;
                cmd.m_dVX = -s * std::cos(t * RAD_PER_DEG);
                if (chara.m_nFly) cmd.m_dVY = -s * std::sin(t * RAD_PER_DEG);
            } else {
                const int32_t t = int16_t(ClampToInt(std::atan2(cmd.m_dVX, cmd.m_dVY) / RAD_PER_DEG + 90)) + ang;
                cmd.m_dVX = s * std::cos(t * RAD_PER_DEG);
                if (chara.m_nFly) cmd.m_dVY = -s * std::sin(t * RAD_PER_DEG);
            }
        }
    } else if (!chara.m_nFly) {
        cmd.m_dVY = 0;
    }
    Apply(chara, cmd, m, cmd.m_dVX, cmd.m_dVY, cmd.m_nFaceReq, 0);
}

void CmdMoveHoming(cChara& chara, cCmdRun& cmd) {
    const cEdMove* pm = MoveOf(cmd);
    if (!pm) return;
    const cEdMove& m = *pm;
    // Returns without moving when the target is missing or dying, or when a character that does
    // not fly has X fixed.
    cChara* T = TargetInSlot(chara, m.m_cTargetSlot);
    if (!T || T->m_bDying) return;
    if (!chara.m_nFly && m.m_bFixX) return;
    Unpin(chara);
    if (!cmd.m_bInit) {
        cmd.m_bInit = 1;
        SetupTargetOffset(cmd, m, chara);
    }
    cCmdRun::cPoint p;
    if (chara.m_nFly) {
        int32_t x = 0, y = 0;
        T->GetMoveBasePoint(x, y, cmd);
        p = {double(x), double(y)};
    } else {
        cmd.m_dVY = 0;
        p = {CentreX(*T) + cmd.m_nOffX, 0};
    }
    auto steer = [&](const cCmdRun::cPoint& q) {
        if (chara.m_nFly) SteerToward(chara, cmd, m, q.x, q.y);
        else chara.StepTowardX(cmd, &chara, q.x, 0, 1);
    };
    // The run's delay makes homing lag behind the target. A delay of 0 steers to the target's
    // current point every step. Otherwise the queue holds one point: every D steps the character
    // steers to the point recorded D steps earlier, records the current one, and keeps its last
    // velocity in between. With D = 10, step 10 steers to where the target was at step 0.
    const int32_t D = cmd.Delay();
    if (D == 0) {
        steer(p);
    } else if (cmd.m_nCount == 0) {
        cmd.m_listPoint.clear();
        cmd.m_listPoint.push_back(p);
        steer(p);
    } else if (cmd.m_nCount % D == 0 && !cmd.m_listPoint.empty()) {
        steer(cmd.m_listPoint.front());
        cmd.m_listPoint.push_back(p);
        cmd.m_listPoint.pop_front();
    }
    if (!chara.m_nFly) cmd.m_dVY = 0;
    Apply(chara, cmd, m, cmd.m_dVX, cmd.m_dVY, cmd.m_nFaceReq, 0);
    ++cmd.m_nCount;
}

void CmdMoveAvoidOffscreen(cChara& chara, cCmdRun& cmd) {
    const cEdMove* pm = MoveOf(cmd);
    if (!pm) return;
    const cEdMove& m = *pm;
    Unpin(chara);
    // Choices 0, 1, 4 and 5 are first resolved to a direction. 2, 3, 6 and 7 are left, right, up
    // and down; 8 to 11 are left-up, left-down, right-up and right-down. Other values set no axis.
    int32_t d = m.m_cDirChoice;
    if (d == 0 || d == 1 || d == 4 || d == 5) d = ResolveDir(d, chara, 0);
    const bool L = d == 2 || d == 8 || d == 9, R = d == 3 || d == 10 || d == 11;
    const bool U = d == 6 || d == 8 || d == 10, D = d == 7 || d == 9 || d == 11;
    const double s = cmd.m_dSpeed;
    const SPRITEBOXDATA& b = chara.m_Sprite;
    const cScrollAxis& X = StageWorld().m_ScrollX;
    const cScrollAxis& Y = StageWorld().m_ScrollY;
    double vx = 0, vy = 0;
    // Without scrolling, the character moves at the speed alone, and only while its sprite is past
    // the fixed thresholds on the chosen side.
    if (X.MovingSpeed() == 0) {
        if (L && b.left > 608) vx = -s;
        else if (R && b.right < 32) vx = s;
        if (U && b.top > 448) vy = -s;
        else if (D && b.bottom < 32) vy = s;
    } else {
        // Under auto-scroll: positions from the map's first pixel.
        const double c = X.m_dAutoSpeed, l = Y.m_dAutoSpeed;
        // Under auto-scroll the move adds the speed to the scroll speed, and the thresholds shift
        // by the absolute value of scroll speed plus one. A move also needs the scroll position to
        // still have room within the map on that side.
        const double f = std::fabs(c + 1), g = std::fabs(l + 1);
        const double px = X.m_dPos - X.m_nMapMin, py = Y.m_dPos - Y.m_nMapMin;
        const double W = X.m_nMapMax - X.m_nMapMin, H = Y.m_nMapMax - Y.m_nMapMin;
        if (L && b.left > 608 - f && px > 0 && c + px <= W - VIEW_W) vx = c - s;
        else if (R && b.right < f + 32 && c + px > 0 && px < W - VIEW_W) vx = c + s;
        if (U && b.top > 448 - g && py > 0 && l + py <= H - VIEW_H) vy = l - s;
        else if (D && b.bottom < g + 32 && l + py > 0 && py < H - VIEW_H) vy = l + s;
    }
    if (!chara.m_nFly) vy = 0;
    Apply(chara, cmd, m, vx, vy, 0, 0);
    ++cmd.m_nCount;
}

void CmdMoveDisable(cChara& chara, cCmdRun& cmd) {
    (void)cmd;
    // Cancels this step's requested move, speed and impact on both axes, then vertical inertia.
    chara.m_MoveReq.dMoveX = chara.m_MoveReq.dMoveY = 0;
    chara.m_dSpeedX = chara.m_dSpeedY = 0;
    chara.m_dImpactX = chara.m_dImpactY = 0;
    Unpin(chara);
    chara.m_bNoGravity = 1;  // for the rest of this logic step
    chara.StopInertiaY();
}

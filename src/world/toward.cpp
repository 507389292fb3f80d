// Speeds toward points for the movement commands and the shot courses, and the character
// searches that pick their targets.
#include <cmath>
#include <cstdlib>

#include "gamedata/systemdata.h"
#include "stagedata/cond.h"
#include "world/chara.h"
#include "world/shotkeys.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
constexpr double SQRT_HALF = 0.7071067811865476;  // diagonal factor of eight-direction moves

// Speeds that reach the target while the view scrolls under a scroll-synchronised mover,
// solved along the axis a whose distance is the larger: da, db the distances, Oa, Qb the scroll
// speeds of axis a and of the other axis, U the length of the speed. false when the system has
// no solution (the speeds then stay as they are).
bool SolveAlong(double& sa, double& sb, double da, double db, double Oa, double Qb, double dFromA, double dToA,
                double U) {
    // Resolve solves along the axis with the larger distance, so A is 0 only when both distances
    // are 0.
    const double A = da * da, B = db * db;
    if (A == 0) return false;
    const double R = B * Oa * Oa + A * Qb * Qb - 2 * db * da * Oa * Qb;
    const double W = B / A + 1;
    if (W == 0) return false;
    const double Y = (2 * Oa * B - 2 * db * da * Qb) / A;
    const double disc = Y * Y - 4 * W * (R / A - U * U);
    if (disc < 0) return false;
    // The root with the minus sign is taken, and its sign is then turned to follow the direction
    // of da.
    const double y = (-Y - std::sqrt(disc)) / (2 * W);
    sa = da < 0 ? y : -y;
    if (Oa - sa == 0) return false;
    // tau is the time needed to close the a-axis distance at the speed relative to the scroll. sb
    // then covers db plus the other axis's drift over that time, so sb = db / tau + Qb.
    const double tau = (dFromA - dToA) / (Oa - sa);
    if (tau == 0) return false;
    sb = (db + tau * Qb) / tau;
    return true;
}

bool Resolve(double& sx, double& sy, double dFromX, double dFromY, double dToX, double dToY, double dx, double dy,
             double O, double Q) {
    const double U = std::sqrt(sx * sx + sy * sy);
    // Ties go to the y axis. With dx=3 and dy=4 the system is solved along y, with O as axis a's
    // scroll speed and Q as the other's. Along x the two scroll speeds swap roles.
    if (std::fabs(dy) >= std::fabs(dx)) return SolveAlong(sy, sx, dy, dx, O, Q, dFromY, dToY, U);
    return SolveAlong(sx, sy, dx, dy, Q, O, dFromX, dToX, U);
}

// 1 for a negative horizontal speed, 2 for a positive one, 0 for none.
int32_t DirOf(double sx) { return sx < 0 ? 1 : sx > 0 ? 2 : 0; }
}  // namespace

// Returns 1 only when bStop is set and both axis distances are within |t|. The speeds are zeroed
// first, so every path writes them.
int32_t CalcSpeedToward(double& sx, double& sy, int32_t& nDir, const cObj* pMover, double dFromX, double dFromY,
                        double dToX, double dToY, double t, int32_t bScroll, int32_t bRadial, int32_t bStop) {
    sx = sy = 0;
    const double dx = dToX - dFromX, dy = dToY - dFromY;
    const cStageWorld& w = StageWorld();
    const double Q = w.m_ScrollX.MovingSpeed(), O = w.m_ScrollY.MovingSpeed();
    const bool bAdds = g_SystemData.m_bScrollAddsSpeed != 0;
    // A negative t that is not radial moves diagonally away. With t=-2, each component is about
    // 1.414, signed away from the target; it is positive on an axis where from equals to.
    if (!bRadial && t < 0) {
        // Diagonally away from the target.
        const double u = -t * SQRT_HALF;
        sx = dFromX < dToX ? -u : u;
        sy = dFromY < dToY ? -u : u;
        nDir = DirOf(sx);
        // Either the scroll speed is added, or it is taken off when the mover's scroll sync
        // disagrees with bScroll.
        if (bAdds) {
            sx += Q;
            sy += O;
        } else if (pMover && ((pMover->m_bScrollSync && !bScroll) || (!pMover->m_bScrollSync && bScroll))) {
            sx -= Q;
            sy -= O;
        }
        return 0;
    }
    double d = std::sqrt(dx * dx + dy * dy);
    // At zero distance dx and dy are 0 too, so the speed comes out 0 without a division by zero.
    if (d == 0) d = 1;
    // With t=5, dx=3 and dy=4, d is 5, giving sx=3 and sy=4.
    sx = t * dx / d;
    sy = t * dy / d;
    if (bAdds) {
        sx += Q;
        sy += O;
    } else if (pMover && !pMover->m_bScrollSync) {
        sx -= Q;
        sy -= O;
    } else if (pMover && !bScroll && (Q != 0 || O != 0)) {
        // When no solution exists, the function returns before nDir is set, so nDir keeps its
        // earlier value and the radial speeds stay.
        if (!Resolve(sx, sy, dFromX, dFromY, dToX, dToY, dx, dy, O, Q)) return 0;
    }
    nDir = DirOf(sx);
    // The arrival test is a per-axis box of half-width |t|, not a circle.
    if (bStop && std::fabs(dx) <= std::fabs(t) && std::fabs(dy) <= std::fabs(t)) return 1;
    return 0;
}

// Equal positions count as "from is at or past to", so the mover goes negative with nDir 1. The
// stop test is strict: with from 10, to 13 and t=3 it gives 0.
int32_t cObj::CalcSpeedTowardX(double& sx, double& sy, int32_t& nDir, const cObj* pMover, double dFrom, double dTo,
                               double t, int32_t bScroll, int32_t bStop) const {
    if (dFrom >= dTo) {
        nDir = 1;
        sx = -t;
    } else {
        nDir = 2;
        sx = t;
    }
    // The x scroll speed is added only for a scroll-synced mover, with the system setting on and
    // bScroll off.
    if (!bScroll && pMover && pMover->m_bScrollSync && g_SystemData.m_bScrollAddsSpeed)
        sx += StageWorld().m_ScrollX.MovingSpeed();
    sy = 0;
    return (bStop && std::fabs(t) > std::fabs(dFrom - dTo)) ? 1 : 0;
}

int32_t cObj::CalcSpeedTowardY(double& sx, double& sy, int32_t& nDir, const cObj* pMover, double dFrom, double dTo,
                               double t, int32_t bScroll, int32_t bStop) const {
    // Vertical moves always request direction 0.
    sy = dFrom >= dTo ? -t : t;
    nDir = 0;
    if (!bScroll && pMover && pMover->m_bScrollSync && g_SystemData.m_bScrollAddsSpeed)
        sy += StageWorld().m_ScrollY.MovingSpeed();
    sx = 0;
    return (bStop && std::fabs(t) > std::fabs(dFrom - dTo)) ? 1 : 0;
}

// The base point is the sprite centre plus the run's offset; width 33 gives a half of 16. An axis
// the record fixes leaves the caller's value as it was.
void cObj::GetMoveBasePoint(int32_t& x, int32_t& y, const cCmdRun& run) const {
    const cEdMove* m = MoveOf(run);
    const bool bFixX = m && m->m_bFixX, bFixY = m && m->m_bFixY;
    if (!bFixX) x = m_Sprite.left + (m_Sprite.m_nW >> 1) + run.m_nOffX;
    if (!bFixY) y = m_Sprite.top + (m_Sprite.m_nH >> 1) + run.m_nOffY;
}

// Before a snap on arrival the screen rectangles are brought up to date unless the movement
// record says otherwise. false when the record does not ask for a snap.
static bool PrepareSnap(const cCmdRun& run, cObj& self, cObj* pMover) {
    const cEdMove* m = MoveOf(run);
    if (!m || !m->m_bSnapAtTarget) return false;
    if (!MoveNoRefresh(*m)) {
        self.UpdateScreenRect();
        if (pMover) pMover->UpdateScreenRect();
    }
    return true;
}

// Passing bRadial 0 means a negative run speed moves diagonally away. The speeds and the facing
// are written straight into the run.
int32_t cObj::StepTowardXY(cCmdRun& run, cObj* pMover, double dToX, double dToY, int32_t bScroll, int32_t bStop) {
    const int32_t r = CalcSpeedToward(run.m_dVX, run.m_dVY, run.m_nFaceReq, pMover, SpriteCenterX(), SpriteCenterY(),
                                      dToX, dToY, run.m_dSpeed, bScroll, 0, bStop);
    // The snap happens only on arrival and only when the movement record asks for it. The target
    // is clamped before conversion.
    if (r && PrepareSnap(run, *this, pMover)) SnapCenter(ClampToInt(dToX), ClampToInt(dToY), &run);
    return r;
}

int32_t cObj::StepTowardX(cCmdRun& run, cObj* pMover, double dTo, int32_t bScroll, int32_t bStop) {
    const int32_t r =
        CalcSpeedTowardX(run.m_dVX, run.m_dVY, run.m_nFaceReq, pMover, SpriteCenterX(), dTo, run.m_dSpeed, bScroll, bStop);
    if (r && PrepareSnap(run, *this, pMover)) SnapCenterX(ClampToInt(dTo), &run);
    return r;
}

int32_t cObj::StepTowardY(cCmdRun& run, cObj* pMover, double dTo, int32_t bScroll, int32_t bStop) {
    const int32_t r =
        CalcSpeedTowardY(run.m_dVX, run.m_dVY, run.m_nFaceReq, pMover, SpriteCenterY(), dTo, run.m_dSpeed, bScroll, bStop);
    if (r && PrepareSnap(run, *this, pMover)) SnapCenterY(ClampToInt(dTo), &run);
    return r;
}

// Dying characters always fail. Each other test applies only when its filter flag is set, and a
// variable index out of range fails the character.
bool PassesFilter(const cChara& c, const cSearchFilter& f, int32_t nId) {
    if (c.m_bDying) return false;
    if (f.m_bSearchGroup && c.m_Def.m_cSearchGroup != f.m_nSearchGroup) return false;
    if (f.m_bGroup && c.m_nGroup != f.m_nGroup) return false;
    if (f.m_bVar) {
        if (!c.m_vecVar.InRange(f.m_nVarIndex)) return false;
        if (!cCond::Compare(f.m_nCompare, c.m_vecVar[size_t(f.m_nVarIndex)], f.m_nVarValue)) return false;
    }
    if (f.m_bExcludeId && c.m_nId == nId) return false;
    if (f.m_bExcludeInvincible1 && c.m_Def.m_cInvincible == 1) return false;
    if (f.m_bExcludeInvincible2 && c.m_Def.m_cInvincible == 2) return false;
    if (f.m_bExcludeBlockChara && c.m_Def.m_bBlockChara) return false;
    return true;
}

// The first match in list order wins; null entries are skipped.
cChara* FindCharaInList(const cList<cChara*>& list, const cSearchFilter& f, int32_t nId) {
    for (cChara* c : list)
        if (c && PassesFilter(*c, f, nId)) return c;
    return nullptr;
}

cChara* FindLinkedChara(const cVec<cCharaLink>& links, int32_t nRelation, int32_t nGroup, int32_t bAnyGroup,
                        const cSearchFilter& f, int32_t nId) {
    // The links are walked newest first, since links are appended. bAnyGroup skips the group test.
    for (auto it = links.rbegin(); it != links.rend(); ++it) {
        cChara* c = it->m_pChara;
        if (it->m_nRelation != nRelation || !c) continue;
        if (!bAnyGroup && c->m_nGroup != nGroup) continue;
        if (PassesFilter(*c, f, nId)) return c;
    }
    return nullptr;
}

// The nearest candidate; bScreen: -1 any, 0 off screen, 1 on screen. Ties go to the earlier.
static cChara* Nearest(int32_t x, int32_t y, const cList<cChara*>& list, int32_t bScreen, const cSearchFilter& f,
                       int32_t nId) {
    cChara* best = nullptr;
    int64_t bestDist = 0;
    for (cChara* c : list) {
        if (!c || !c->m_bActive || !PassesFilter(*c, f, nId)) continue;
        if (bScreen >= 0 && (c->m_bOnScreen != 0) != (bScreen == 1)) continue;
        // Manhattan distance is computed in 64 bits, so differences of far-apart int32 coordinates
        // cannot overflow.
        const int64_t d = std::llabs(int64_t(c->SpriteCenterY()) - y) + std::llabs(int64_t(c->SpriteCenterX()) - x);
        if (!best || d < bestDist) {
            best = c;
            bestDist = d;
        }
    }
    return best;
}

cChara* FindNearestChara(int32_t x, int32_t y, const cList<cChara*>& list, int32_t nMode, const cSearchFilter& f,
                         int32_t nId) {
    switch (nMode) {
    // Mode 0 prefers on-screen characters and falls back to off-screen ones. Mode 1 takes any,
    // mode 2 only on-screen ones, and any other mode finds none.
    case 0: {
        cChara* c = Nearest(x, y, list, 1, f, nId);
        return c ? c : Nearest(x, y, list, 0, f, nId);
    }
    case 1: return Nearest(x, y, list, -1, f, nId);
    case 2: return Nearest(x, y, list, 1, f, nId);
    default: return nullptr;
    }
}

const cSearchFilter& ShotTargetFilter() {
    // The filter is built once, on first use, and excludes only invincibility kind 2.
    static const cSearchFilter s_Filter = [] {
        cSearchFilter f;
        f.m_bExcludeInvincible2 = 1;
        return f;
    }();
    return s_Filter;
}

cChara* FindNearestCharaAt(int32_t x, int32_t y, const cList<cChara*>& list) {
    const bool bOnScreenOnly = g_Stage.m_bHitOnScreenOnly != 0;
    cStageWorld& w = StageWorld();
    cChara* c = nullptr;
    // The nearest-character index is tried first unless plain loops are requested. When it reports
    // no result, the linear search below decides instead.
    if (!w.m_bPlainHitLoops && w.m_NearestChara.Find(w.m_vecCharaGroup, list, x, y, bOnScreenOnly, c)) return c;
    return FindNearestChara(x, y, list, bOnScreenOnly ? 2 : 0, ShotTargetFilter(), 0);
}

// The search starts from this object's sprite centre.
cChara* cObj::FindNearestChara(const cList<cChara*>& list) const {
    return FindNearestCharaAt(SpriteCenterX(), SpriteCenterY(), list);
}

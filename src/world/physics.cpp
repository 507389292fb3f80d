// Units, jumps, placement, contacts, landing, gravity, inertia and impacts of characters.
#include <algorithm>
#include <cmath>

#include "gamedata/systemdata.h"
#include "world/chara.h"
#include "world/shot.h"
#include "world/shotkeys.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
// Speeds within this distance of 0 count as zero in the contact and direction tests.
constexpr double EPS = 1e-8;

// True only when the signs differ and both values lie beyond EPS; a near-zero value never opposes.
bool Against(double a, double b) { return (a > EPS && b < -EPS) || (a < -EPS && b > EPS); }

int32_t Limit(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }
}  // namespace

// v is negative, meaning upward: with g 1 and height 3, the radicand is 25 and v is -3. Damped
// player jumps scale this by 0.99 - 0.025·gravity, so gravity 2 gives 0.94.
double cChara::CalcJumpSpeed(double dHeight) const {
    const double g = GravityStep();
    // A negative height or gravity gives no real root: the body rises as from height 0.
    const double rad = std::max(0.0, g * (g + 8 * dHeight));
    double v = (-g - std::sqrt(rad)) * 0.5;
    if (g_SystemData.m_bDampPlayerJump && m_nFaction == 0) v *= (0.99 - 0.025 * g_Stage.m_dGravity);
    return v;
}

// v is negative, so the rise adds steps: s 1, g 1 and v -3 give 4.
int32_t cChara::JumpHoldSteps(double v) {
    const double g = GravityStep();
    const int32_t s = StepsI();
    // Without gravity a rise never turns: the hold lasts one frame.
    if (g == 0) return s;
    return ClampToInt(double(s) - v / g);
}

// Steps become frames, then sixths, plus 1: 4 steps at s 1 give 0 + 1 = 1.
int32_t cChara::JumpDurationForHbl(int8_t n) const { return JumpHoldSteps(JumpSpeedForHbl(n)) / StepsI() / 6 + 1; }

// The position is worked out at scale 1, then shifted and world-clamped for the definition's scale
// before the move hooks run.
void cChara::SetCellX(int32_t nCol) {
    m_rcBox.left = double((nCol + MAP_MARGIN) * CELL + m_Sprite.m_nOfsX0) + 0.5;
    KeepCenterXOnScale(m_Def.m_cScale, 1);
    OnMovedX();
}

void cChara::SetCellY(int32_t nRow, int32_t bAnchor) {
    m_rcBox.top = double((nRow + MAP_MARGIN) * CELL + m_Sprite.m_nOfsY0);
    AdjustYOnScale(m_Def.m_cScale, 1, bAnchor);
    OnMovedY();
}

// With whole-pixel push-out the side is flagged but the speed stored for that side is left as it
// was.
void cChara::TouchLeft(const cObj& o) {
    m_Contact.m_bLeft = 1;
    if (!g_SystemData.m_bWholePixelPushOut) m_Contact.m_dLeft = o.m_dSpeedX;
}
void cChara::TouchRight(const cObj& o) {
    m_Contact.m_bRight = 1;
    if (!g_SystemData.m_bWholePixelPushOut) m_Contact.m_dRight = o.m_dSpeedX;
}
void cChara::TouchTop(const cObj& o) {
    m_Contact.m_bTop = 1;
    if (!g_SystemData.m_bWholePixelPushOut) m_Contact.m_dTop = o.m_dSpeedY;
}
void cChara::TouchBottom(const cObj& o) {
    m_Contact.m_bBottom = 1;
    if (!g_SystemData.m_bWholePixelPushOut) m_Contact.m_dBottom = o.m_dSpeedY;
}

// Crushed when both sides touch and the two pushers close in: a left pusher at 1 against a still
// right one (0) crushes, but not one at 1 against a right pusher leaving at 2.
int32_t cChara::IsCrushedX() const {
    const cContact& c = m_Contact;
    return c.m_bLeft && c.m_bRight && (c.m_dLeft > EPS || c.m_dRight < -EPS) && c.m_dLeft >= c.m_dRight;
}

int32_t cChara::IsCrushedY() const {
    const cContact& c = m_Contact;
    return c.m_bTop && c.m_bBottom && (c.m_dTop > EPS || c.m_dBottom < -EPS) && c.m_dTop >= c.m_dBottom;
}

int32_t cChara::IsFootSolid() const {
    return m_pFootBlock && m_pFootBlock->m_Block.GetHitMode(m_nGroup, m_pFootBlock->m_bCondHeld) != 0;
}

int32_t cChara::IsOnGround() const { return IsFootSolid() || m_bRiding; }

// The air state is cleared before the snap; the computer side also unlocks its jump key. bottom &
// 31 is the pixel row inside the cell. A bottom of 100 moves up 5 to 95, and a bottom already at
// 95 moves a whole cell to 63, so landing always lifts at least 1 pixel. The triggers fire after
// the new position is set.
void cChara::OnLand() {
    m_Contact.m_bBottom = 1;
    m_Contact.m_dBottom = 0;
    m_dSpeedY = 0;
    m_dImpactY = 0;
    m_nAirCount = 0;
    m_bAirborne = m_bJumpCut = m_bJumpStarted = m_bImpactHit = 0;
    if (m_nFaction == 1) m_bJumpKeyLock = 0;
    // The bottom edge onto the last pixel row above the cell boundary.
    const double d = double((ClampToInt(m_rcBox.bottom) & 31) + 1);
    m_rcBox.top -= d;
    m_rcBox.bottom -= d;
    OnMovedY();
    StartFlowsByTrigger(TRIG_HIT_BLOCK);
    StartFlowsByTrigger(TRIG_BLOCK_UP_DOWN);
    StartFlowsByTrigger(TRIG_BLOCK_DOWN);
}

// A top of 100 moves down 28 to 128, and a top already on a boundary, such as 96, moves a whole
// cell.
void cChara::OnHitCeiling() {
    m_bJumpCut = m_bJumpStarted = 1;
    m_Contact.m_bTop = 1;
    m_bJumpKeyLock = 1;
    m_dSpeedY = 0;
    m_dImpactY = 0;
    if (!g_SystemData.m_bCeilingKeepsInertia) StopInertiaY();
    // The top edge onto the next cell boundary.
    const double d = double(32 - (ClampToInt(m_rcBox.top) & 31));
    m_rcBox.top += d;
    m_rcBox.bottom += d;
    OnMovedY();
    StartFlowsByTrigger(TRIG_HIT_BLOCK);
    StartFlowsByTrigger(TRIG_BLOCK_UP_DOWN);
    StartFlowsByTrigger(TRIG_BLOCK_UP);
}

// The vertical speed is kept only while a vertical inertia is pending.
void cChara::ReleaseCarry(int32_t bDrop) {
    m_bRiding = 0;
    if (m_dInertiaY == 0) m_dSpeedY = 0;
    if (bDrop) m_bDropped = 1;
}

// Gravity also stops while the vertical inertia points upward, so a rising knock-back is not
// pulled back down.
void cChara::ApplyGravityIfFree() {
    if (m_nFly == 0 && !m_bRiding && !m_bNoGravity && m_dInertiaY >= 0) m_dSpeedY += GravityStep();
}

// For a walker the last step's inertia is swapped out of the speed for the current one: speed 2,
// previous 3 and inertia 2.5 give 1.5. The previous inertia is recorded on every call, even at
// zero.
void cChara::ApplyInertia() {
    if (m_dInertiaY != 0) {
        if (m_nFly) {
            m_dSpeedY += m_dInertiaY;
        } else if (m_dInertiaY > 0 && IsOnGround()) {
            StopInertiaY();
        } else {
            // The speed no longer carries the previous inertia (a collision stopped it).
            const bool bSkip = g_SystemData.m_bKeepPrevInertia && !g_SystemData.m_bInertiaYPlain &&
                               m_dPrevInertiaY - m_dSpeedY > 1.0 / StepsD();
            if (!bSkip) m_dSpeedY = m_dSpeedY - m_dPrevInertiaY + m_dInertiaY;
        }
    }
    m_dPrevInertiaY = m_dInertiaY;
}

// Moves an inertia speed toward 0 by 1/s; true when it crossed zero.
static bool Decay(double& v) {
    const double step = 1.0 / StepsD();
    if (v > 0) {
        v -= step;
        if (v < 0) return true;
    } else if (v < 0) {
        v += step;
        if (v > 0) return true;
    }
    return false;
}

void cChara::DecayInertiaX() {
    if (Decay(m_dInertiaX)) m_dInertiaX = 0;
}

void cChara::DecayInertiaY() {
    if (Decay(m_dInertiaY)) StopInertiaY();
}

// Resistance pulls the strength toward 0 within ±20. With positive resistance a floor from the
// percentage and base applies, never above k itself: k 10, resistance 8, 50 percent and base 1
// give 2, the floor 6, so 6.
int32_t cChara::ImpactStrength(int8_t k) const {
    const int32_t r = m_Def.m_cImpactResist;
    const int32_t base = k < 0 ? Limit(k + r, -20, 0) : Limit(k - r, 0, 20);
    if (r <= 0) return base;
    const int32_t m0 = int32_t(k * g_SystemData.m_nMinImpactPercent * 0.01);
    if (k < 0) {
        const int32_t m = Limit(m0 - g_SystemData.m_nMinImpactBase, -20, 0);
        if (base <= m) return base;
        return m < k ? k : m;
    }
    const int32_t m = Limit(m0 + g_SystemData.m_nMinImpactBase, 0, 20);
    if (base >= m) return base;
    return m > k ? k : m;
}

// After the new inertia is set, impact speeds and a vertical speed against it are zeroed, so the
// knock-back is not cancelled by motion already under way.
void cChara::SetImpact(int8_t k, double dx, double dy, int32_t* pStrength) {
    if (k == 0) return;
    const int32_t k2 = ImpactStrength(k);
    if (pStrength) *pStrength = k2;
    InertiaForImpact(m_dInertiaX, m_dInertiaY, int8_t(k2), dx, dy, &m_dPrevInertiaY);
    if (m_dImpactX != 0 && Against(m_dInertiaX, m_dImpactX)) m_dImpactX = 0;
    if (m_dImpactY != 0 && Against(m_dInertiaY, m_dImpactY)) m_dImpactY = 0;
    if (Against(m_dInertiaY, m_dSpeedY)) m_dSpeedY = 0;
    m_bImpactHit = 1;
}

void cChara::ImpactFromChara(const cChara& a, int32_t* pStrength) {
    double dy = a.m_dSpeedY;
    // A walker standing or falling slowly pushes only sideways.
    if (a.m_Def.m_cFly == 0 && !(a.m_dSpeedY >= g_Stage.m_nStepsPer8 * GravityStep())) dy = 0;
    SetImpact(int8_t(a.m_Def.m_cImpact), a.m_dSpeedX, dy, pStrength);
}

// Otherwise the push is along the shot's facing: direction (±1, 0) puts the whole strength into X.
void cChara::ImpactFromShot(const cShot& shot, int32_t* pStrength) {
    if (ShotImpactAlongSpeed(shot.m_EdShot))
        SetImpact(shot.m_EdShot.m_cImpact, shot.m_dSpeedX, shot.m_dSpeedY, pStrength);
    else
        SetImpact(shot.m_EdShot.m_cImpact, double(shot.DirSign()), 0, pStrength);
}

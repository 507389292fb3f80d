// Characters against the map cells: walls, floors, ceilings, deadly cells, the screen edges of
// auto-scrolled stages, block effects under the hero and block-linked item commands.
#include <cstdlib>

#include "core/media.h"
#include "gamedata/systemdata.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/solid.h"
#include "world/sounds.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }
int32_t ScaleOf(const cChara& c) { return int32_t(c.m_Def.m_cScale); }
}  // namespace

// Null for an index outside the map cells; CellMode turns that into mode 0.
cMapCell* cStageWorld::CellByIndex(int32_t nIndex) {
    return m_vecMapCell.InRange(nIndex) ? &m_vecMapCell[size_t(nIndex)] : nullptr;
}

// Mode 0 is open; the collision code below treats 1 as solid and 2 as a cell that kills every
// faction but 1.
int32_t cStageWorld::CellMode(int32_t nIndex, int32_t nGroup) {
    cMapCell* p = CellByIndex(nIndex);
    return p ? p->m_Block.GetHitMode(nGroup, p->m_bCondHeld) : 0;
}

namespace {
// Picks among samples on a horizontal line: a stronger mode, or an equal one nearer the middle.
struct cLinePick {
    // nBest starts at -1, so the first sample is taken even when its mode is 0.
    int32_t nBest = -1, nDist = 0, nIndex = 0;
    void Offer(int32_t nMode, int32_t nDist0, int32_t nIdx) {
        // Ties go to the nearer sample; at equal distance the earlier one stays.
        if (nMode > nBest || (nMode == nBest && nDist0 < nDist)) nBest = nMode, nDist = nDist0, nIndex = nIdx;
    }
};
}  // namespace

// Only vertical or horizontal lines are sampled; any other line gives index 0. Scale+1 samples
// start at the first end and are spaced one box size minus 1 apart. The cell index is the column
// (x>>5) plus the row shifted by RowShift. Example: scale 1, box height 32, y1=100 gives samples
// at y 100 and 131, which are rows 3 and 4.
int32_t cStageWorld::GetStrongestCellOnLine(const cChara& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t W = MapColumns() * CELL, H = MapRows() * CELL;
    if (W <= 0 || H <= 0) return 0;
    x1 = Clamp(x1, 0, W - 1), x2 = Clamp(x2, 0, W - 1);
    y1 = Clamp(y1, 0, H - 1), y2 = Clamp(y2, 0, H - 1);
    const int32_t n = ScaleOf(c) + 1;
    if (n <= 0) return 0;
    const int32_t shift = RowShift();
    if (x1 == x2) {
        int32_t nBest = -1, nIndex = 0, y = y1;
        // On a vertical line the first strongest sample wins. There is no preference for the
        // middle.
        for (int32_t i = 0; i < n; ++i, y += c.m_nBoxH0 - 1) {
            y = Clamp(y, 0, H - 1);
            const int32_t idx = (x1 >> 5) + ((y >> 5) << shift);
            const int32_t m = CellMode(idx, c.m_nGroup);
            if (m > nBest) nBest = m, nIndex = idx;
        }
        return nIndex;
    }
    if (y1 != y2) return 0;
    const int32_t mid = (x1 + x2) >> 1;
    cLinePick pick;
    int32_t x = x1;
    for (int32_t i = 0; i < n; ++i, x += c.m_nBoxW0 - 1) {
        x = Clamp(x, 0, W - 1);
        const int32_t idx = (x >> 5) + ((y1 >> 5) << shift);
        pick.Offer(CellMode(idx, c.m_nGroup), std::abs(x - mid), idx);
    }
    return pick.nIndex;
}

// The floor cell under a box, sampled across its bottom row. Odd scales take scale+2 samples and
// even scales take scale+1. Scale 1 or 2 gives 3 samples, at l, l+W/2 and r. A 24-pixel box gives
// samples at l, l+12 and r. The last sample is pinned to the right edge, whatever the division
// leaves over.
int32_t cStageWorld::GetFloorCell(const cChara& c) {
    const int32_t W = MapColumns() * CELL, H = MapRows() * CELL;
    if (W <= 0 || H <= 0) return 0;
    // A status command may set the scale to 0: sample as scale 1 rather than divide by zero.
    const int32_t scale = ScaleOf(c) < 1 ? 1 : ScaleOf(c);
    const int32_t count = (scale & 1) ? scale + 2 : scale + 1;
    const int32_t step = c.m_nBoxW / (count - 1);
    const int32_t l = ClampToInt(c.m_rcBox.left), r = ClampToInt(c.m_rcBox.right);
    const int32_t mid = (l + r) >> 1;
    // The row is clamped to the map before the shift, so a box below the map samples the bottom
    // row.
    const int32_t row = Clamp(ClampToInt(c.m_rcBox.bottom), 0, H - 1) >> 5;
    cLinePick pick;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = Clamp(i == count - 1 ? r : l + i * step, 0, W - 1);
        const int32_t idx = (x >> 5) + (row << RowShift());
        pick.Offer(CellMode(idx, c.m_nGroup), std::abs(x - mid), idx);
    }
    return pick.nIndex;
}

// Corners are in cell coordinates. Cells outside the map have mode 0. The first strongest corner
// wins, in the order top-left, top-right, bottom-left, bottom-right.
int32_t cStageWorld::GetStrongestCornerCell(int32_t nLeft, int32_t nTop, int32_t nRight, int32_t nBottom,
                                            int32_t nGroup) {
    const int32_t s = RowShift();
    const int32_t corners[4] = {nLeft + (nTop << s), nRight + (nTop << s), nLeft + (nBottom << s),
                                nRight + (nBottom << s)};
    int32_t nBest = -1, nIndex = 0;
    for (int32_t idx : corners) {
        const int32_t m = CellMode(idx, nGroup);
        if (m > nBest) nBest = m, nIndex = idx;
    }
    return nIndex;
}

// Fly mode 1 ignores the map. The side being moved toward is tested first, with mode 2 counting as
// rightward. The second side is skipped when the first one kills.
int32_t cStageWorld::HitMapX(cChara& c) {
    const int32_t fm = FlyModeOf(c);
    if (fm == 1) return 0;
    const bool bRightFirst = fm == 2 || c.m_dSpeedX > 0;
    if (bRightFirst) {
        if (HitMapRight(c) == HIT_KILLED) return HIT_KILLED;
        return HitMapLeft(c);
    }
    if (HitMapLeft(c) == HIT_KILLED) return HIT_KILLED;
    return HitMapRight(c);
}

// Unlike HitMapX, both sides are tested every time, and only a kill is reported.
int32_t cStageWorld::RecheckMapX(cChara& c) {
    if (FlyModeOf(c) == 1) return 0;
    const int32_t r = HitMapRight(c);
    const int32_t l = HitMapLeft(c);
    return (r == HIT_KILLED || l == HIT_KILLED) ? HIT_KILLED : 0;
}

namespace {
// One side's wall test: the strongest cell on the vertical line at that edge, then the push out
// of it (whole pixels, or the cell edge and up to 15 steps of 0.1 while a corner is blocked).
int32_t HitMapSide(cStageWorld& w, cChara& c, bool bRight) {
    const int32_t fm = FlyModeOf(c);
    if (fm == 1) return 0;
    const int32_t x = ClampToInt(bRight ? c.m_rcBox.right : c.m_rcBox.left);
    const int32_t idx = w.GetStrongestCellOnLine(c, x, ClampToInt(c.m_rcBox.top), x, ClampToInt(c.m_rcBox.bottom));
    const int32_t m = w.CellMode(idx, c.m_nGroup);
    if (m == 0) return 0;
    // A deadly cell kills every faction but 1. Fly mode 3 dies on any blocking cell.
    if (m == 2 && c.m_nFaction != 1) return HIT_KILLED;
    if (fm == 3) return HIT_KILLED;
    (bRight ? c.m_Contact.m_bRight : c.m_Contact.m_bLeft) = 1;
    (bRight ? c.m_Contact.m_dRight : c.m_Contact.m_dLeft) = 0;
    const bool bWhole = g_SystemData.m_bWholePixelPushOut || m == 2;
    // A right edge at x=70 (x&31=6) moves back 7 pixels when pushing whole pixels, ending at 63,
    // the last pixel of the free cell. Otherwise it moves back 6 and the 0.1 steps below finish
    // the push. A left edge at 70 moves forward 26, to 96, the first pixel of the next cell.
    if (bRight) c.m_rcBox.left -= (x & 31) + (bWhole ? 1 : 0);
    else c.m_rcBox.left += 32 - (x & 31);
    // Left: whole pixels only with the setting; a deadly cell (computer side) never steps.
    if (bRight ? !bWhole : (m == 1 && !g_SystemData.m_bWholePixelPushOut)) {
        // The first test still sees the old cell box.
        for (int32_t i = 0; i < 15 && c.CornerCellsBlocked(); ++i) {
            c.m_rcBox.left += bRight ? -0.1 : 0.1;
            c.OnMovedX();
        }
    }
    // A wall stops any knock-back speed. The wall side is recorded and the block flows are
    // triggered before returning 0.
    c.m_dImpactX = 0;
    c.OnMovedX();
    c.m_nLastWallSide = bRight ? 1 : 0;
    c.StartFlowsByTrigger(TRIG_HIT_BLOCK);
    c.StartFlowsByTrigger(TRIG_BLOCK_LEFT_RIGHT);
    c.StartFlowsByTrigger(bRight ? TRIG_BLOCK_RIGHT : TRIG_BLOCK_LEFT);
    return 0;
}
}  // namespace

int32_t cStageWorld::HitMapLeft(cChara& c) { return HitMapSide(*this, c, false); }
int32_t cStageWorld::HitMapRight(cChara& c) { return HitMapSide(*this, c, true); }

// The foot block is cleared first. A falling character, or one in fly mode 2, tests the floor
// before the ceiling.
int32_t cStageWorld::HitMapY(cChara& c) {
    const int32_t fm = FlyModeOf(c);
    if (fm == 1) return 0;
    c.m_pFootBlock = nullptr;
    if (fm == 2 || c.m_dSpeedY > 0) {
        if (HitMapFloor(c) == HIT_KILLED) return HIT_KILLED;
        return HitMapCeiling(c);
    }
    if (HitMapCeiling(c) == HIT_KILLED) return HIT_KILLED;
    return HitMapFloor(c);
}

namespace {
// A walking character moving up does not land unless the system lets it.
bool RisingRefusesLanding(const cChara& c) {
    return !g_SystemData.m_bLandWhileRising && !c.m_nFly && c.m_dSpeedY < 0;
}
}  // namespace

// With no floor, the air count grows. After g_Stage.m_nStepsPer8 steps the character becomes
// airborne. A faction-0 character that is riding stays grounded, and a hero that leaves the ground
// gets a fresh jump key.
int32_t cStageWorld::HitMapFloor(cChara& c) {
    const int32_t fm = FlyModeOf(c);
    const int32_t y = ClampToInt(c.m_rcBox.bottom);
    int32_t idx = GetStrongestCellOnLine(c, ClampToInt(c.m_rcBox.left), y, ClampToInt(c.m_rcBox.right), y);
    c.m_pFootBlock = CellByIndex(idx);
    const int32_t m = CellMode(idx, c.m_nGroup);
    if (m == 0) {
        c.m_pFootBlock = nullptr;
        ++c.m_nAirCount;
        if (c.m_nAirCount >= g_Stage.m_nStepsPer8) {
            if (c.m_nFaction == 0) {
                if (!c.m_bRiding) {
                    if (cHero* h = dynamic_cast<cHero*>(&c)) h->m_bJumpKeyFresh = 1;
                    c.m_bAirborne = 1;
                }
            } else {
                c.m_bAirborne = 1;
            }
        }
        return 0;
    }
    if (m == 1) {
        if (fm == 3) return HIT_KILLED;
        if (RisingRefusesLanding(c)) return 0;
        // For faction 0, the floor cell is taken from GetFloorCell's middle-preferring pick, not
        // from the line's strongest cell.
        if (c.m_nFaction == 0) c.m_pFootBlock = CellByIndex(GetFloorCell(c));
        c.m_pLandBlock = c.m_pFootBlock;
        c.OnLand();
        return 0;
    }
    // On a deadly floor the land block is recorded before the kill test.
    c.m_pLandBlock = c.m_pFootBlock;
    if (c.m_nFaction != 1 || fm == 3) return HIT_KILLED;
    if (RisingRefusesLanding(c)) return 0;
    c.OnLand();
    return 0;
}

int32_t cStageWorld::HitMapCeiling(cChara& c) {
    const int32_t y = ClampToInt(c.m_rcBox.top);
    const int32_t idx = GetStrongestCellOnLine(c, ClampToInt(c.m_rcBox.left), y, ClampToInt(c.m_rcBox.right), y);
    const int32_t m = CellMode(idx, c.m_nGroup);
    if (m == 0) return 0;
    if (m == 2 && c.m_nFaction != 1) return HIT_KILLED;
    if (FlyModeOf(c) == 3) return HIT_KILLED;
    c.OnHitCeiling();
    return 0;
}

// Like HitMapFloor without the air count. It ends with the ceiling test whatever the floor gave.
int32_t cStageWorld::RecheckMapY(cChara& c) {
    const int32_t fm = FlyModeOf(c);
    if (fm == 1) return 0;
    const int32_t y = ClampToInt(c.m_rcBox.bottom);
    int32_t idx = GetStrongestCellOnLine(c, ClampToInt(c.m_rcBox.left), y, ClampToInt(c.m_rcBox.right), y);
    const int32_t m = CellMode(idx, c.m_nGroup);
    if (m == 1) {
        if (fm == 3) return HIT_KILLED;
        if (RisingRefusesLanding(c)) return 0;
        if (c.m_nFaction == 0) idx = GetFloorCell(c);
        c.m_pFootBlock = c.m_pLandBlock = CellByIndex(idx);
        c.OnLand();
    } else if (m == 2) {
        if (c.m_nFaction == 0) idx = GetFloorCell(c);
        c.m_pFootBlock = c.m_pLandBlock = CellByIndex(idx);
        if (c.m_nFaction != 1 || fm == 3) return HIT_KILLED;
        if (RisingRefusesLanding(c)) return 0;
        c.OnLand();
    }
    return HitMapCeiling(c);
}

// Only applies on an auto-scrolled axis or to a flying character. The box is held at the left
// edge, or so that its right edge stays one pixel inside the view.
void cStageWorld::KeepInScreenX(cChara& c) {
    if (!m_ScrollX.m_bAuto && !c.m_nFly) return;
    c.UpdateScreenRectForEdges();
    if (c.m_Sprite.left + c.m_Sprite.m_nOfsX < 0) {
        c.m_Contact.m_bLeft = 1;
        c.m_Contact.m_dLeft = 0;
        c.m_rcBox.left = m_ScrollX.m_dPos;
        c.OnMovedX();
    } else if (c.m_Sprite.right - c.m_Sprite.m_nOfsX + 1 >= VIEW_W) {
        c.m_Contact.m_bRight = 1;
        c.m_Contact.m_dRight = 0;
        c.m_rcBox.left = m_ScrollX.m_dPos + VIEW_W - c.m_nBoxW - 1;
        c.OnMovedX();
    }
}

int32_t cStageWorld::KeepInScreenY(cChara& c) {
    if (!m_ScrollY.m_bAuto && !c.m_nFly) return 0;
    c.UpdateScreenRectForEdges();
    if (c.m_Sprite.top + c.m_Sprite.m_nOfsY < 0) {
        c.m_Contact.m_bTop = 1;
        c.m_rcBox.top = m_ScrollY.m_dPos;
        c.OnMovedY();
        return 0;
    }
    if (c.m_Sprite.bottom - c.m_Sprite.m_nOfsY + 1 >= VIEW_H) {
        c.m_Contact.m_bBottom = 1;
        c.m_rcBox.top = m_ScrollY.m_dPos + VIEW_H - c.m_nBoxH - 1;
        c.OnMovedY();
        // Touching the bottom of an auto-scrolled view kills a walking character; a flying one is
        // only held.
        return c.m_nFly ? 0 : HIT_KILLED;
    }
    return 0;
}

// A new effect starts only when no timer runs and the foot block is solid for the hero's group.
// Effect 3 scales the speed by value/100 for each step of one frame. Effects 4 and 5 push left or
// right by value*0.1 over that frame: with value 20 and 2 steps, that is 1.0 each step, 2.0 in
// all.
int32_t cStageWorld::ApplyBlockEffect(cHero& hero) {
    hero.m_bBlockEffectActive = 0;
    if (hero.m_nFly) return 0;
    const int32_t b = StepsI();
    cMapCell* pFoot = hero.m_pFootBlock;
    int32_t nResult = 0;
    if (pFoot && hero.m_nBlockEffectTimer == 0 && pFoot->m_Block.GetHitMode(hero.m_nGroup, pFoot->m_bCondHeld) != 0) {
        const cPaletteObj& blk = pFoot->m_Block;
        switch (blk.m_cEffect) {
        case 1:
            Media().PlaySe(SE_BOUNCE);
            // Only the low byte of the value is used, read as a signed height.
            hero.m_dSpeedY = hero.JumpSpeedForHbl(int8_t(blk.m_nEffectValue & 0xFF));
            hero.m_bJumpStarted = hero.m_bJumpCut = 1;
            hero.m_bJumpKeyFresh = 0;
            hero.m_nJumpHold = cChara::JumpHoldSteps(hero.m_dSpeedY);
            if (blk.m_cItemKind != 0) nResult = RunBlockFlow(hero);
            break;
        case 2: hero.m_bNoJumpHold = 1; break;
        case 3:
            hero.m_nBlockEffect = 3;
            hero.m_dBlockEffect = blk.m_nEffectValue * 0.01;
            hero.m_nBlockEffectTimer = b;
            break;
        case 4:
        case 5:
            hero.m_nBlockEffect = blk.m_cEffect;
            hero.m_dBlockEffect = blk.m_nEffectValue * 0.1 / b;
            hero.m_nBlockEffectTimer = b;
            break;
        default: break;
        }
        // Any effect other than 2 lifts the no-hold rule that effect 2 sets.
        if (blk.m_cEffect != 2) hero.m_bNoJumpHold = 0;
    }
    if (hero.m_nBlockEffectTimer != 0) {
        hero.m_bBlockEffectActive = 1;
        switch (hero.m_nBlockEffect) {
        case 3: hero.m_dSpeedX *= hero.m_dBlockEffect; break;
        case 4:
            hero.m_dSpeedX -= hero.m_dBlockEffect;
            if (hero.m_dImpactX > 0) hero.m_dImpactX = 0;
            break;
        case 5:
            hero.m_dSpeedX += hero.m_dBlockEffect;
            if (hero.m_dImpactX < 0) hero.m_dImpactX = 0;
            break;
        default: break;
        }
        // When the timer runs out, the hero is pulled back onto the floor.
        if (--hero.m_nBlockEffectTimer == 0) StickToGround(hero);
    }
    return nResult;
}

// With the no-stick setting, this only adds 1 to a non-negative speed. Otherwise it acts only near
// rest (0 to 1/steps). It probes 4 pixels below the box at the next x, and a solid cell there sets
// a downward speed of 7/steps, which is 3.5 at 2 steps.
void cStageWorld::StickToGround(cChara& c) {
    if (g_SystemData.m_bNoGroundStick) {
        if (c.m_dSpeedY >= 0) c.m_dSpeedY += 1;
        return;
    }
    if (c.m_dSpeedY < 0 || c.m_dSpeedY > 1.0 / StepsD() || c.m_bRiding || c.m_bAirborne) return;
    const int32_t y = ClampToInt(c.m_rcBox.bottom) + 4;
    const int32_t idx = GetStrongestCellOnLine(c, ClampToInt(c.m_rcBox.left + c.m_dSpeedX), y,
                                               ClampToInt(c.m_rcBox.right + c.m_dSpeedX), y);
    if (CellMode(idx, c.m_nGroup) != 0) c.m_dSpeedY = 7.0 / StepsD();
}

int32_t cStageWorld::RunBlockFlow(cHero& hero) {
    if (hero.m_nFly) return 0;
    bool bRan = false;
    cMapCell* pFoot = hero.m_pFootBlock;
    if (pFoot && hero.m_nBlockFlowWait == 0 && pFoot->m_Block.GetHitMode(hero.m_nGroup, pFoot->m_bCondHeld) != 0) {
        // The item comes from the block's palette entry and is applied to the hero. A nonzero
        // result returns at once without starting the wait.
        if (const cItemDef* pDef = GetPaletteItemDef(pFoot->m_Block.m_cItemKind, pFoot->m_Block.m_sItemIndex)) {
            cItem item;
            item.InitFromDef(0, *pDef, 1);
            item.m_bActive = 1;
            cHero* pHero = HeroChecked();
            const int32_t r = pHero ? ApplyItemEffect(&item, *pHero) : 0;
            if (r) return r;
            // Sixty frames pass before the block can run again.
            hero.m_nBlockFlowWait = 60 * StepsI();
            bRan = true;
        }
    }
    if (hero.m_nBlockFlowWait != 0) {
        // Leaving the ground, or landing on a block other than the last one, ends the wait early.
        if (hero.m_bAirborne) {
            hero.m_nBlockFlowWait = 0;
        } else {
            if (hero.m_nBlockFlowWait > 0) --hero.m_nBlockFlowWait;
            if (hero.m_pFootBlock && hero.m_pLandBlock != hero.m_pPrevLandBlock && !bRan) {
                hero.m_nBlockFlowWait = 0;
                StickToGround(hero);
            }
        }
    }
    return 0;
}

namespace {
// The view keeps the box in its middle, within the scroll range; an auto-scrolled axis stays.
void FollowCamera(cScrollAxis& ax, double dEdge, int32_t nSize, int32_t nView) {
    if (ax.m_bAuto) return;
    ax.m_dPos = dEdge - (nView / 2 - (nSize >> 1));
    if (ax.m_dPos < ax.m_nMin) ax.m_dPos = ax.m_nMin;
    else if (ax.m_dPos + nView >= ax.m_nMax) ax.m_dPos = ax.m_nMax - nView;
}
}  // namespace

int32_t cHero::OnMovedX() {
    FollowCamera(StageWorld().m_ScrollX, m_rcBox.left, m_nBoxW, VIEW_W);
    // The camera follows before ClampX. The right edge is rebuilt from left after clamping, so it
    // matches the clamped box.
    const int32_t code = ClampX(m_nFly ? 0 : 1);
    m_rcBox.right = m_rcBox.left + m_nBoxW - 1;
    return code;
}

int32_t cHero::OnMovedY() {
    FollowCamera(StageWorld().m_ScrollY, m_rcBox.top, m_nBoxH, VIEW_H);
    const int32_t code = ClampY(m_nFly ? 0 : 1);
    m_rcBox.bottom = m_rcBox.top + m_nBoxH - 1;
    return code;
}

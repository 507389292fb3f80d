/*
 * Covers a shot's life. InitFromDef fills a shot from its record and fire state, and AddShotToList
 * copies it into the stage list and its group's list. On each step, UpdateCourse (or SwordStep for
 * a swing) builds the speed that MoveX and MoveY apply, and HitMap tests the map. Draw blits the
 * shot, and EraseShot removes it from both lists. A swing follows its owner's sprite frame by
 * frame; a shot ends by lifetime or flight distance.
 */
#include "world/shot.h"

#include <algorithm>
#include <cmath>

#include "core/media.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "stagedata/flowcmd.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/chara.h"
#include "world/course.h"
#include "world/fire.h"
#include "world/shotkeys.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
constexpr cAnimFrame SHOT_ANIM[] = {{0, SHOT_ANIM_TICKS, 0}, {1, SHOT_ANIM_TICKS, 0}, {ANIM_LOOP, 0, 0}};

// The frames of a sword type; null when the type has none (such a swing ends at once).
const cVec<cSwordFrame>* SwordFrames(int32_t nType) {
    const cVec<cSwordType>& t = g_Database.m_vSwordType;
    if (!t.InRange(nType)) return nullptr;
    const cVec<cSwordFrame>& f = t[size_t(nType)].m_vFrame;
    return f.empty() ? nullptr : &f;
}

// A scale byte of 0 counts as 1.
int32_t ScaleOf(const cEdShot& e) { return e.m_cScale < 1 ? 1 : int32_t(e.m_cScale); }
}  // namespace

const cAnimFrame* const SHOT_ANIM_TABLE[] = {SHOT_ANIM, nullptr};

cShot::~cShot() { DetachOwner(); }

void cShot::DetachOwner() {
    // Removes every link of this shot with that relation; links of other shots stay.
    auto drop = [this](cChara* c, int32_t nRelation) {
        if (!c) return;
        cVec<cShotLink>& v = c->m_vecShotLink;
        v.erase(std::remove(v.begin(), v.end(), cShotLink{this, nRelation}), v.end());
    };
    drop(m_pTarget, 0);
    drop(m_pOwner, LINK_PARENT);
}

void cShot::ScaleHitBoxes(int32_t nScale) {
    m_HitBox.Scale(nScale);
    CheckStageEdgeX();
    ClampY(2);
}

void cShot::AdjustYOnScale(int32_t nNew, int32_t nOld, int32_t bAnchor) {
    (void)bAnchor;
    if (nNew == nOld) return;
    // The middle stays in place: from scale 1 to 2 with a base height of 16, the top rises by 8,
    // half of the 16 pixels the box grew.
    m_rcBox.top -= double((nNew - nOld) * (m_nBoxH0 / 2));
    ClampY(2);
}

void cShot::InitFromDef(int32_t nId, cChara& owner, int32_t nKind, const cEdShot& rec, const cFireState& fs) {
    // 1. The record, scale at least 1.
    m_EdShot = rec;
    if (m_EdShot.m_cScale == 0) m_EdShot.m_cScale = 1;
    const int32_t scale = ScaleOf(m_EdShot);
    // 2. Facing from the horizontal speed.
    const int32_t nDir = fs.m_dVX > 0 ? 1 : fs.m_dVX == 0 ? owner.m_nDir : 0;
    // 3. Size.
    int32_t w = 16, h = 16;
    const bool bSword = nKind == CMD_SWORD;
    if (bSword) {
        // A sword type without frames keeps the 16 by 16 size.
        if (const cVec<cSwordFrame>* f = SwordFrames(m_EdShot.m_cCourse)) {
            w = (*f)[0].m_nWidth;
            h = (*f)[0].m_nHeight;
        }
        m_bShot = 0;
    } else {
        m_bShot = 1;
    }
    // 4. The object.
    m_nOwnerId = owner.m_nId;
    Init(nId, owner.m_nFaction, owner.m_nPlayer, KeepGroup(m_EdShot.m_cGroup), m_EdShot.m_sGraphic,
         bSword ? nullptr : SHOT_ANIM_TABLE, 0, 0, 0, w, h, 16, 16, nDir, 1, int16_t(fs.m_nCopy));
    if (m_EdShot.m_bOwnerGroup) {
        // The owner's layer replaces the group in the kept record too, so the group lists see the
        // same group.
        m_nGroup = KeepGroup(owner.m_Def.m_cLayer);
        m_EdShot.m_cGroup = uint8_t(m_nGroup);
    }
    // 5. Hit box.
    if (bSword) {
        m_HitBox.m_nOfsX0 = m_HitBox.m_nOfsY0 = 0;
        m_HitBox.m_nW0 = w;
        m_HitBox.m_nH0 = h;
    } else {
        const bool bPlayer = owner.m_nFaction == 0;
        const int32_t hw = bPlayer ? g_Stage.m_nShotPlayerW : g_Stage.m_nShotEnemyW;
        const int32_t hh = bPlayer ? g_Stage.m_nShotPlayerH : g_Stage.m_nShotEnemyH;
        // The hit box is centred on the 16-pixel shot: a width of 8 gives an offset of 4.
        m_HitBox.m_nOfsX0 = 8 - hw / 2;
        m_HitBox.m_nOfsY0 = 8 - hh / 2;
        m_HitBox.m_nW0 = hw;
        m_HitBox.m_nH0 = hh;
    }
    m_HitBox.Scale(1);
    // 6. Scale and position.
    SetScale(scale, 1, 1);
    m_rcBox.left = fs.m_nX;
    // The right edge is inclusive: left 100 and width 16 give 115.
    m_rcBox.right = m_rcBox.left + m_nBoxW - 1;
    UpdateHitBoxesX();
    CellsX();
    m_rcBox.top = fs.m_nY;
    ClampY(2);
    // 7. Course speed per step.
    const double b = StepsD();
    // A fire speed of 4 with StepsD 2 gives a course speed of 2.
    m_dCourseX = fs.m_dVX / b;
    m_dCourseY = fs.m_dVY / b;
    // 8. Acceleration along the fire direction.
    m_dSpeedX = m_dSpeedY = 0;
    if (m_EdShot.m_bAccel) {
        m_bAccel = 1;
        // Each copy adds sAccelInc: accel 5, increment 2 and copy 2 at 1 step give (5 + 4) * 0.1 =
        // 0.9 per step.
        m_dAccel = (m_EdShot.m_sAccel + double(m_EdShot.m_sAccelInc) * fs.m_nCopy) * 0.1 / b;
        // The acceleration starts along the fire direction in the impact fields, which
        // UpdateCourse adds on every step.
        SplitSpeed(m_dImpactX, m_dImpactY, fs.m_dVX, fs.m_dVY);
    } else {
        m_bAccel = 0;
        m_dAccel = 0;
        m_dImpactX = m_dImpactY = 0;
    }
    // 9. Scroll sync and lifetime.
    m_bScrollSync = ShotScrollSync(m_EdShot) ? 1 : 0;
    // A life of 10 at 2 steps gives 10 * 2 * 6 = 120 steps.
    if (m_EdShot.m_bLife) m_nShotLife = fs.m_nLife * StepsI() * 6;
    // 10. Flight distance in steps; one too short for a frame is flown within one frame.
    if (m_EdShot.m_bDistance) {
        const int32_t bi = StepsI();
        // Distance units are 16 pixels, less the box width: 5 units with a 16-pixel box leave 64
        // pixels.
        double wd = double(fs.m_nDistance) * 16 - m_nBoxW;
        if (wd < 0) wd = 0;
        const double c = std::fabs(fs.m_dSpeed / b);
        // 64 pixels at 4 per step take 16 steps.
        if (wd > 0 && c > 0)
            m_nTravel = ClampToInt(wd / c);
        else if (c > 0 && m_nBoxW < c * bi)
            m_nTravel = ClampToInt(m_nBoxW / c);
        else
            m_nTravel = bi;
        // When the flight takes less than one frame, the course speed is set so wd is covered in
        // bi steps, split by the components' shares: wd 6, b 2 and speeds (3, 1) give (2.25,
        // 0.75).
        if (m_nTravel < bi) {
            const double n = std::fabs(fs.m_dVX) + std::fabs(fs.m_dVY);
            m_dCourseX = n > 0 ? (wd / b) * fs.m_dVX / n : 0;
            m_dCourseY = n > 0 ? (wd / b) * fs.m_dVY / n : 0;
            m_nTravel = bi;
        }
    }
    // 11. Course state, target, owner and reports.
    m_dCourseWork = 0;
    m_nCourseWork = m_nCourseWork2 = 0;
    m_dCourseSpeed = 0;
    m_nCourseStart = m_nCourseEnd = 0;
    m_dWaveCos = m_dWaveSin = 0;
    // No target when the record's slot is outside the owner's target list.
    m_pTarget = owner.m_vecTarget.InRange(m_EdShot.m_cTargetSlot) ? owner.m_vecTarget[m_EdShot.m_cTargetSlot] : nullptr;
    m_pOwner = &owner;
    m_bDead = 0;
    m_bReportToOwner = m_EdShot.m_bReport ? 1 : 0;
    m_cReportParam = int8_t(m_EdShot.m_cReportGroup);
}

void cShot::SplitSpeed(double& dOutX, double& dOutY, double dx, double dy) const {
    if (dx != 0 && dy != 0) {
        const double len = std::sqrt(dx * dx + dy * dy);
        // Acceleration 1 along (3, 4) splits into 0.6 and 0.8 before SpeedPerFrame.
        dOutX = SpeedPerFrame(dx / len * m_dAccel);
        dOutY = SpeedPerFrame(dy / len * m_dAccel);
    } else if (dx != 0) {
        dOutX = SpeedPerFrame(dx > 0 ? m_dAccel : -m_dAccel);
        dOutY = 0;
    } else if (dy != 0) {
        dOutX = 0;
        dOutY = SpeedPerFrame(dy > 0 ? m_dAccel : -m_dAccel);
    } else {
        dOutX = dOutY = 0;
    }
}

void cShot::ResetOwnSpeed() {
    const cStageWorld& w = StageWorld();
    // A synced shot starts each step at the view's scroll speed, unless m_bScrollAddsSpeed is set;
    // then it starts at 0.
    const bool bScroll = !g_SystemData.m_bScrollAddsSpeed && m_bScrollSync;
    m_dSpeedX = bScroll ? w.m_ScrollX.MovingSpeed() : 0;
    // A shot that is not flying keeps its vertical speed from step to step.
    if (m_nFly) m_dSpeedY = bScroll ? w.m_ScrollY.MovingSpeed() : 0;
}

int32_t cShot::UpdateCourse() {
    if (!m_bShot) return SwordStep();
    ResetOwnSpeed();
    RunCourse(*this);
    if (m_bAccel) {
        m_dCourseX += m_dImpactX;
        // A flying shot accelerates its course; otherwise the impact goes into the kept vertical
        // speed.
        if (m_nFly)
            m_dCourseY += m_dImpactY;
        else
            m_dSpeedY += m_dImpactY;
    }
    m_dSpeedX += m_dCourseX;
    if (m_nFly) m_dSpeedY += m_dCourseY;
    if (m_EdShot.m_bLife) {
        // The life is tested before the count-down, so a life of 120 ends on step 121.
        if (m_nShotLife <= 0) return 1;
        --m_nShotLife;
    }
    // Zero speed keeps the facing.
    if (m_dSpeedX != 0) m_nDir = m_dSpeedX >= 0 ? 1 : 0;
    if (m_EdShot.m_bDistance) {
        if (m_nTravel > 0) {
            --m_nTravel;
        } else {
            if (!m_EdShot.m_bKeepFlying) return 1;
            // Flies on straight at its own speed only.
            m_dCourseX = m_dCourseY = 0;
            m_EdShot.m_cCourse = 0;
            ResetOwnSpeed();
        }
    }
    return 0;
}

int32_t cShot::SwordStep() {
    // The swing finds its owner by id, and a vanished owner ends it.
    cChara* owner = FindCharaById(m_nOwnerId);
    if (!owner) return 1;
    const cVec<cSwordFrame>* frames = SwordFrames(m_EdShot.m_cCourse);
    if (!frames || !frames->InRange(m_nSwordFrame)) return 1;
    owner->RefreshScreenRect();
    m_nDir = owner->m_nDir;
    const cSwordFrame& f = (*frames)[size_t(m_nSwordFrame)];
    const int32_t scale = ScaleOf(m_EdShot);
    // Only the first step of each frame takes the size from that frame.
    if (m_nSwordWork == 0) {
        m_Sprite.m_nW0 = f.m_nWidth;
        m_Sprite.m_nH0 = f.m_nHeight;
        m_Sprite.m_nW = m_nBoxW = scale * f.m_nWidth;
        m_Sprite.m_nH = m_nBoxH = scale * f.m_nHeight;
        m_nBoxW0 = f.m_nWidth;
        m_nBoxH0 = f.m_nHeight;
        m_HitBox.m_nW0 = f.m_nWidth;
        m_HitBox.m_nH0 = f.m_nHeight;
        m_HitBox.Scale(scale);
    }
    const cStageWorld& w = StageWorld();
    // The owner's sprite is in view coordinates, and adding the scroll gives stage pixels.
    const int32_t sx = ClampToInt(w.m_ScrollX.m_dPos), sy = ClampToInt(w.m_ScrollY.m_dPos);
    const int32_t oL = owner->m_Sprite.left + sx, oR = owner->m_Sprite.right + sx;
    const int32_t oT = owner->m_Sprite.top + sy, oB = owner->m_Sprite.bottom + sy;
    const int32_t oCX = owner->SpriteCenterX() + sx, oCY = owner->SpriteCenterY() + sy;
    const int32_t W = m_nBoxW, H = m_nBoxH;
    const bool bRight = owner->m_nDir == 1;
    int32_t x = 0, y = 0;
    // Place 1 is behind the owner facing back, 2 above, 3 below; any other value is in front. Each
    // place is centred on the other axis.
    switch (f.m_nPlace) {
    case 1:
        m_nDir = bRight ? 0 : 1;
        x = bRight ? oL - W : oR + 1;
        y = oCY - H / 2;
        break;
    case 2:
        x = oCX - W / 2;
        y = oT - H;
        break;
    case 3:
        x = oCX - W / 2;
        y = oB + 1;
        break;
    default:
        x = bRight ? oR + 1 : oL - W;
        y = oCY - H / 2;
        break;
    }
    const int32_t dx = f.m_nOfsX * scale, dy = f.m_nOfsY * scale;
    // A mirrored offset flips while the owner faces right: an offset of 8 moves the swing 8 pixels
    // left.
    x += bRight && f.m_bMirrorX ? -dx : dx;
    y += bRight && f.m_bMirrorY ? -dy : dy;
    m_rcBox.left = x;
    m_rcBox.top = y;
    CheckStageEdgeX();
    ClampY(2);
    ++m_nSwordWork;
    // Each frame lasts duration * 6 * StepsI + 1 steps: duration 2 at 1 step lasts 13 steps.
    if (m_nSwordWork > f.m_nDuration * 6 * StepsI()) {
        m_nSwordWork = 0;
        if (++m_nSwordFrame >= frames->Size()) return 1;
    }
    return 0;
}

int32_t cShot::MoveX() {
    if (m_dImpactX != 0) m_dSpeedX += m_dImpactX;
    if (m_dSpeedX != 0) {
        const double lim = g_Stage.m_dSpeedMaxStep;
        // Clamped to the stage's per-step limit in both directions.
        if (m_dSpeedX > lim) m_dSpeedX = lim;
        else if (m_dSpeedX < -lim) m_dSpeedX = -lim;
        m_rcBox.left += m_dSpeedX;
        CheckStageEdgeX();
    }
    return 0;
}

int32_t cShot::MoveY() {
    if (m_dImpactY != 0) m_dSpeedY += m_dImpactY;
    if (m_dSpeedY != 0) StepY(2);
    return 0;
}

int32_t cShot::CheckStageEdgeX() {
    const int32_t world = StageWorld().m_ScrollX.m_nWorld;
    int32_t code = 0;
    if (m_rcBox.left >= 0) {
        // Only boxes narrower than the 320-pixel margin are kept inside: in a 1000-pixel world, a
        // 16-pixel box at 990 moves to 984 and returns 3.
        if (m_rcBox.left + m_nBoxW - 1 >= world && m_nBoxW < MARGIN_PX) {
            m_rcBox.left = world - m_nBoxW;
            code = 3;
        }
    } else if (m_nBoxW < MARGIN_PX) {
        m_rcBox.left = 0;
        code = 3;
    }
    // The right edge and the cells are refreshed even when nothing moved.
    m_rcBox.right = m_rcBox.left + m_nBoxW - 1;
    UpdateHitBoxesX();
    CellsX();
    return code;
}

int32_t cShot::HitMap() {
    if (m_EdShot.m_bPassBlocks) return 0;
    cStageWorld& w = StageWorld();
    if (m_nBoxW <= CELL) return HitsSolidCell();
    // A wide box: every 32 pixels across and down, the last sample on the far edges; points off
    // the map are taken at its nearest edge.
    const int32_t mapW = w.MapColumns() * CELL, mapH = w.MapRows() * CELL;
    if (mapW <= 0 || mapH <= 0) return 0;
    const int32_t l = ClampToInt(m_rcBox.left), t = ClampToInt(m_rcBox.top);
    auto at = [](int32_t v, int32_t hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    // Samples every 32 pixels and always at the far edge: a 70-pixel box tests 0, 32, 64 and 69.
    for (int32_t oy = 0;; oy += CELL) {
        const bool lastY = oy >= m_nBoxH - 1;
        const int32_t y = at(t + (lastY ? m_nBoxH - 1 : oy), mapH - 1);
        for (int32_t ox = 0;; ox += CELL) {
            const bool lastX = ox >= m_nBoxW - 1;
            const int32_t x = at(l + (lastX ? m_nBoxW - 1 : ox), mapW - 1);
            // The point (100, 70) is column 3, row 2; the row is shifted by RowShift to form the
            // cell number.
            if (w.CellMode((x >> 5) + ((y >> 5) << w.RowShift()), m_nGroup) != 0) return 1;
            if (lastX) break;
        }
        if (lastY) break;
    }
    return 0;
}

void cShot::Draw(DDSURFACEDATA* dst, int32_t bNoStep) {
    if (m_EdShot.m_bHidden) return;
    cMediaServices& m = Media();
    const int32_t scale = ScaleOf(m_EdShot);
    const SPRITEBOXDATA& s = m_Sprite;
    if (m_bShot) {
        const int32_t pattern = bNoStep ? m_AnimSeq.GetPattern() : m_AnimSeq.Step();
        DDSURFACEDATA* src = m.Surface(RemapSheetIndex(20 + m_nDir, 0));
        const int32_t g = m_nGraphicNo;
        // Graphics sit in columns of 30, two patterns wide: graphic 31 at pattern 1 is at (48,
        // 16).
        const int32_t srcX = ((g / 30) * 2 + pattern) * 16, srcY = (g % 30) * 16;
        if (scale > 1)
            m.DDBlt(dst, s.left, s.top, s.m_nW, s.m_nH, src, srcX, srcY, 16, 16, 1);
        else
            m.DDBltFast(dst, s.left, s.top, 16, 16, src, srcX, srcY, 1);
        return;
    }
    const cVec<cSwordFrame>* frames = SwordFrames(m_EdShot.m_cCourse);
    if (!frames || !frames->InRange(m_nSwordFrame)) return;
    const cSwordFrame& f = (*frames)[size_t(m_nSwordFrame)];
    // Each sword type takes four surface slots, picked by facing.
    DDSURFACEDATA* src = m.SwordSurface(m_EdShot.m_cCourse * 4 + m_nDir);
    if (scale > 1)
        m.DDBlt(dst, s.left, s.top, s.m_nW, s.m_nH, src, f.m_nSrcX, f.m_nSrcY, f.m_nWidth, f.m_nHeight, 1);
    else
        m.DDBltFast(dst, s.left, s.top, f.m_nWidth, f.m_nHeight, src, f.m_nSrcX, f.m_nSrcY, 1);
}

cShot* AddShotToList(cList<cShot>& list, const cShot& shot) {
    list.push_back(shot);
    cShot* p = &list.back();
    // The group is kept, so EraseShot reaches the same group list.
    const int32_t g = KeepGroup(p->m_nGroup);
    cList<cShot*>& group = StageWorld().m_vecShotGroup.At(g);
    group.push_back(p);
    // The self-pointer marks these places as belonging to this node; a copy has another address,
    // so its copied places are ignored.
    p->m_pListed = p;
    p->m_pListedIn = &list;
    p->m_itListed = std::prev(list.end());
    p->m_itGroup = std::prev(group.end());
    p->m_nListedGroup = g;
    return p;
}

cList<cShot>::iterator ListedPlace(cList<cShot>& list, const cShot& shot) {
    return shot.m_pListed == &shot && shot.m_pListedIn == &list ? shot.m_itListed : list.end();
}

cList<cShot>::iterator EraseShot(cList<cShot>& list, cList<cShot>::iterator it) {
    cShot* p = &*it;
    cVec<cList<cShot*>>& groups = StageWorld().m_vecShotGroup;
    // Without valid places, every group list is searched for the shot.
    if (p->m_pListed == p && groups.InRange(p->m_nListedGroup)) groups[size_t(p->m_nListedGroup)].erase(p->m_itGroup);
    else
        for (cList<cShot*>& g : groups) g.remove(p);
    // Erasing the node runs ~cShot, which drops the owner and target links.
    return list.erase(it);
}

// Solid (block) characters against the others: push-out, contacts, landing and riding, the
// platform's carry, head hits, squeezes and crushes. A solid character is never pushed here.
#include "world/solid.h"

#include <algorithm>

#include "gamedata/systemdata.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
constexpr double RIDE_STRIP = 5;  // pixels under the feet that still count as standing on
constexpr int32_t NUDGES = 15;    // 0.1-pixel steps out of a map cell, per side
constexpr double NUDGE = 0.1;

bool IsSolid(const cNpc& s) { return s.m_Def.m_bBlockChara && s.m_bActive && !s.m_bDying; }
bool IsSolidFor(const cNpc& s, const cChara& c) { return IsSolid(s) && s.m_nId != c.m_nId && &s != &c; }

DRECT Rect(double l, double t, double r, double b) { return DRECT{l, t, r, b}; }
DRECT LeftLine(const DRECT& a) { return Rect(a.left, a.top + 1, a.left, a.bottom - 1); }
DRECT RightLine(const DRECT& a) { return Rect(a.right, a.top + 1, a.right, a.bottom - 1); }
DRECT TopLine(const DRECT& a) { return Rect(a.left + 1, a.top, a.right - 1, a.top); }
DRECT BottomLine(const DRECT& a) { return Rect(a.left + 1, a.bottom, a.right - 1, a.bottom); }

// How deep box a reaches into c on each axis, edges inclusive; 0 and 0 when they do not touch.
struct cDepth {
    double w = 0, h = 0;
};
double DepthOn(double aLo, double aHi, double cLo, double cHi) {
    return (aHi < cLo || cLo <= aLo) ? cHi - aLo + 1 : aHi - cLo + 1;
}
cDepth Depth(const DRECT& a, const DRECT& c) {
    if (!a.Intersects(c)) return {};
    return {DepthOn(a.left, a.right, c.left, c.right), DepthOn(a.top, a.bottom, c.top, c.bottom)};
}

// The box moved with its far edge following; OnMoved re-derives cells and hit boxes.
void SetLeft(cChara& c, double x) {
    c.m_rcBox.left = x;
    c.m_rcBox.right = x + c.m_nBoxW - 1;
    c.OnMovedX();
}
void SetTop(cChara& c, double y) {
    c.m_rcBox.top = y;
    c.m_rcBox.bottom = y + c.m_nBoxH - 1;
    c.OnMovedY();
}

// Calls visit(s) for every solid character for c whose box overlaps rc, in list order, until
// visit returns true; true when it did. Through the solid grid while it is live (visit must not
// query again meanwhile), else over the whole list.
template <class L, class Visit>
bool ForSolidsOver(L& list, const cChara& c, const DRECT& rc, Visit visit) {
    cStageWorld& w = StageWorld();
    if (!w.m_bSolidGridLive || w.m_bPlainHitLoops || &list != &g_listChara) {
        for (auto& s : list)
            if (IsSolidFor(s, c) && s.m_rcBox.Intersects(rc) && visit(s)) return true;
        return false;
    }
    cBoxGrid& grid = w.m_SolidGrid;
    if (grid.IsStale()) grid.RebuildIf(g_listChara, IsSolid, [](const cNpc& s) { return s.m_rcBox; });
    grid.Query(rc, -1, w.m_vecSolidHits);
    for (const cBoxGrid::cHit& h : w.m_vecSolidHits) {
        auto& s = *static_cast<cNpc*>(const_cast<void*>(h.p));
        if (IsSolidFor(s, c) && s.m_rcBox.Intersects(rc) && visit(s)) return true;
    }
    return false;
}

// The first solid character other than c that overlaps the rectangle, skipping one id.
template <class L>
auto FirstSolidOver(L& list, const cChara& c, const DRECT& rc, const int32_t* pSkipId) -> decltype(&list.front()) {
    decltype(&list.front()) pFound = nullptr;
    ForSolidsOver(list, c, rc, [&](auto& s) {
        if (pSkipId && s.m_nId == *pSkipId) return false;
        pFound = &s;
        return true;
    });
    return pFound;
}

// Whether the corner cells of a box that keeps c's columns but has its top at y are blocked.
int32_t CornersBlockedAtTop(const cChara& c, double y) {
    cObj probe;  // cells and group only: no links, nothing to copy or release
    probe.m_nGroup = c.m_nGroup;
    probe.m_nCellL = c.m_nCellL;
    probe.m_nCellR = c.m_nCellR;
    probe.m_nCellT = ClampToInt(y) >> 5;
    probe.m_nCellB = ClampToInt(y + c.m_nBoxH - 1) >> 5;
    return probe.CornerCellsBlocked();
}

// A bump under a solid character: the rise ends and the head follows that character's speed.
void HeadHit(cChara& c, const cChara& above, double dTop) {
    c.m_bJumpCut = c.m_bJumpStarted = c.m_bJumpKeyLock = 1;
    c.m_dImpactY = 0;
    if (!g_SystemData.m_bKeepInertiaOnHeadHit) c.StopInertiaY();
    c.m_dSpeedY = above.m_dSpeedY;
    SetTop(c, dTop);
}

void ClearHeroJumpBlock() {
    if (cHero* pHero = HeroChecked()) pHero->m_bNoJumpHold = 0;
}

void StartRiddenTriggers(cChara& platform, cChara& rider) {
    if (rider.m_nFaction == 0) platform.StartFlowsByTrigger(TRIG_RIDDEN_BY_HERO, &rider);
    platform.StartFlowsByTrigger(TRIG_RIDDEN_BY_CHARA, &rider);
}

void RecordPlatform(cChara& rider, const cChara& platform) {
    rider.m_nRideWork = platform.m_nId;
    rider.m_rcWork = platform.m_rcBox;
}

// Pushed by someone other than the ridden character.
void MarkPushed(cChara& c, const cChara* pPusher) {
    if (!c.m_bRiding || !pPusher || pPusher->m_nId != c.m_nRideWork) c.m_bDropped = 1;
}

// Candidates of one side: the best edge position so far and who gave it.
struct cCandidate {
    bool bSet = false;
    double v = 0;
    cNpc* pBy = nullptr;
    void Max(double x, cNpc& by) {
        if (!bSet || x > v) bSet = true, v = x, pBy = &by;
    }
    void Min(double x, cNpc& by) {
        if (!bSet || x < v) bSet = true, v = x, pBy = &by;
    }
};

// Contacts of one axis with s along the edge lines of the box (top and bottom, or left and
// right), and the edge positions that end them.
void EdgeContacts(cChara& c, cNpc& s, const DRECT& box, bool bVertical, cCandidate& lo, cCandidate& hi) {
    const DRECT& r = s.m_rcBox;
    if (bVertical) {
        if (r.Intersects(TopLine(box))) {
            c.TouchTop(s);
            lo.Max(r.bottom + 1, s);
        }
        if (r.Intersects(BottomLine(box))) {
            c.TouchBottom(s);
            hi.Min(r.top - c.m_nBoxH, s);
        }
    } else {
        if (r.Intersects(LeftLine(box))) {
            c.TouchLeft(s);
            lo.Max(r.right + 1, s);
        }
        if (r.Intersects(RightLine(box))) {
            c.TouchRight(s);
            hi.Min(r.left - c.m_nBoxW, s);
        }
    }
}
}  // namespace

int32_t cStageWorld::OverlapsOtherSolidChara(const cChara& c, const cList<cNpc>& list, int32_t nExcludeId) {
    if (FlyModeOf(c) == 1) return 0;
    return FirstSolidOver(list, c, c.m_rcBox, &nExcludeId) ? 1 : 0;
}

int32_t cStageWorld::OverlapsSolidChara(const cChara& c, const cList<cNpc>& list) {
    if (FlyModeOf(c) == 1) return 0;
    return FirstSolidOver(list, c, c.m_rcBox, nullptr) ? 1 : 0;
}

int32_t cStageWorld::IsBlockedAt(const cChara& c) {
    if (FlyModeOf(c) == 1) return 0;
    // Cells off the map are read at its edge, never outside it.
    const int32_t nMaxCol = std::max(MapColumns() - 1, 0), nMaxRow = std::max(MapRows() - 1, 0);
    auto col = [&](int32_t v) { return std::clamp(v, 0, nMaxCol); };
    auto row = [&](int32_t v) { return std::clamp(v, 0, nMaxRow); };
    const int32_t idx = GetStrongestCornerCell(col(c.m_nCellL), row(c.m_nCellT), col(c.m_nCellR), row(c.m_nCellB),
                                               c.m_nGroup);
    if (CellMode(idx, c.m_nGroup) != 0) return 1;
    return OverlapsSolidChara(c, g_listChara);
}

int32_t cStageWorld::IsOnRiddenChara(const cChara& c) {
    const cNpc* pRidden = FindListedChara(c.m_nRideWork);
    if (!pRidden) return 0;
    const DRECT strip = Rect(c.m_rcBox.left, c.m_rcBox.bottom, c.m_rcBox.right, c.m_rcBox.bottom + RIDE_STRIP);
    return pRidden->m_rcBox.Intersects(strip) ? 1 : 0;
}

cNpc* cStageWorld::FindPlatformUnder(const cChara& c) {
    const DRECT strip = Rect(c.m_rcBox.left, c.m_rcBox.bottom, c.m_rcBox.right, c.m_rcBox.bottom + RIDE_STRIP);
    return FirstSolidOver(g_listChara, c, strip, nullptr);
}

int32_t cStageWorld::IsEnclosedBySolidCharas(const cChara& c, const DRECT& rcSaved) {
    if (FlyModeOf(c) == 1) return 0;
    // Whole-pixel push-out leaves the far edges one pixel inside the pusher.
    const double in = g_SystemData.m_bWholePixelPushOut ? 1 : 0;
    auto lines = [&](const DRECT& a, int32_t i) {
        switch (i) {
        case 0: return Rect(a.left, a.top, a.left, a.bottom);
        case 1: return Rect(a.right - in, a.top, a.right - in, a.bottom);
        case 2: return Rect(a.left, a.top, a.right, a.top);
        default: return Rect(a.left, a.bottom - in, a.right, a.bottom - in);
        }
    };
    for (int32_t i = 0; i < 4; ++i) {
        const DRECT now = lines(c.m_rcBox, i), before = lines(rcSaved, i);
        auto any = [](const cNpc&) { return true; };
        if (!ForSolidsOver(g_listChara, c, now, any) && !ForSolidsOver(g_listChara, c, before, any)) return 0;
    }
    return 1;
}

int32_t cStageWorld::FollowPlatform(cChara& rider, cList<cNpc>& list) {
    if (rider.m_nFly) return 0;
    cNpc* pRidden = FindCharaIn(list, rider.m_nRideWork);
    if (!pRidden) return 0;
    rider.m_dSpeedX += pRidden->m_rcBox.left - rider.m_rcWork.left;
    if (pRidden->m_nFly || !g_SystemData.m_bRiderKeepsSpeedY || pRidden->m_bAirborne)
        rider.m_dSpeedY = pRidden->m_rcBox.top - rider.m_rcWork.top;
    StartRiddenTriggers(*pRidden, rider);
    return 0;
}

void cStageWorld::RecheckSolidContacts(cChara& c, int32_t bVertical) {
    cCandidate lo, hi;  // top or left first, then bottom or right
    const DRECT box = c.m_rcBox;
    ForSolidsOver(g_listChara, c, box, [&](cNpc& s) {
        EdgeContacts(c, s, box, bVertical != 0, lo, hi);
        return false;
    });
    for (const cCandidate* p : {&lo, &hi}) {
        if (!p->bSet) continue;
        if (bVertical) {
            SetTop(c, p->v);
        } else {
            MarkPushed(c, p->pBy);
            SetLeft(c, p->v);
        }
    }
}

namespace {
// Flyers: contacts on the edge lines, death for those that die on blocks, push-out for those
// stopped by blocks.
int32_t CollideFlyer(cStageWorld& w, cChara& c, cList<cNpc>& list) {
    const int32_t fm = FlyModeOf(c);
    if (fm == 1) return 0;
    cCandidate left, right, top, bottom;
    bool bAny = false;
    const DRECT box = c.m_rcBox;
    ForSolidsOver(list, c, box, [&](cNpc& s) {
        bAny = true;
        const cDepth d = Depth(box, s.m_rcBox);
        if (d.h < d.w) EdgeContacts(c, s, box, true, top, bottom);
        else EdgeContacts(c, s, box, false, left, right);
        return false;
    });
    if (bAny) c.StartFlowsByTrigger(TRIG_HIT_BLOCK_CHARA);
    if (fm == 3) return (left.bSet || right.bSet || top.bSet || bottom.bSet) ? 2 : 0;

    cContact& k = c.m_Contact;
    // A side pushes unless what touches it moves away and this one did not move into it.
    auto side = [&](const cCandidate& cand, bool bX, bool bPush, int32_t& bTouching) {
        if (!cand.bSet) return;
        (bX ? c.m_dImpactX : c.m_dImpactY) = 0;
        if (!bPush) {
            bTouching = 0;
            w.RecheckSolidContacts(c, bX ? 0 : 1);
        } else if (bX) {
            SetLeft(c, cand.v);
            c.m_bDropped = 1;
        } else {
            SetTop(c, cand.v);
        }
    };
    side(left, true, k.m_dLeft >= 0 || c.m_dSpeedX < 0, k.m_bLeft);
    side(right, true, k.m_dRight <= 0 || c.m_dSpeedX > 0, k.m_bRight);
    side(top, false, k.m_dTop >= 0 || c.m_dSpeedY < 0, k.m_bTop);
    side(bottom, false, k.m_dBottom <= 0 || c.m_dSpeedY > 0, k.m_bBottom);
    return 0;
}

// Backs the box out of blocked map cells, 0.1 pixel at a time.
void Nudge(cChara& c, double dx, double dy) {
    for (int32_t i = 0; i < NUDGES && c.CornerCellsBlocked(); ++i) {
        if (dx != 0) {
            c.m_rcBox.left += dx;
            c.m_rcBox.right += dx;
            c.OnMovedX();
        } else {
            c.m_rcBox.top += dy;
            c.m_rcBox.bottom += dy;
            c.OnMovedY();
        }
    }
}
}  // namespace

int32_t cStageWorld::CollideSolidCharas(cChara& c, cList<cNpc>& list) {
    if (c.m_Def.m_bBlockChara) return 0;  // solid characters are never pushed
    if (c.m_nFly) return CollideFlyer(*this, c, list);

    const double b = StepsD();
    const double dLandLimit = 2 / b, dCeilLimit = 0.4 / b;
    const DRECT box = c.m_rcBox, saved = c.m_rcSavedBox;
    const double dMiddle = box.top + c.m_nBoxH / 2;
    const DRECT upper = Rect(box.left, box.top, box.right, dMiddle);
    const DRECT lowerThird = Rect(box.left + 1, box.bottom - c.m_nBoxH / 3, box.right - 1, box.bottom);
    const DRECT rightUpper = Rect(box.right, box.top, box.right, dMiddle);
    const DRECT leftUpper = Rect(box.left, box.top, box.left, dMiddle);
    const double dStartLeft = box.left;

    cCandidate land, head, left, right;
    bool bAny = false;
    ForSolidsOver(list, c, box, [&](cNpc& s) {
        bAny = true;
        const DRECT& r = s.m_rcBox;
        const cDepth U = Depth(upper, r), S = Depth(saved, r), SS = Depth(saved, s.m_rcSavedBox);
        auto asFloor = [&] {
            land.Min(r.top - c.m_nBoxH, s);
            if (s.m_dSpeedY < 0) c.TouchBottom(s);
        };
        auto asLeftWall = [&] {
            c.TouchLeft(s);
            left.Max(r.right + 1.5, s);
        };
        auto asRightWall = [&] {
            c.TouchRight(s);
            right.Min(r.left - c.m_nBoxW - 0.5, s);
        };
        if (U.w == 0) {
            // Only the lower half meets it: a wall beside the feet, or a floor.
            const cDepth full = Depth(box, r);
            if (full.w < full.h) {
                if (r.Intersects(RightLine(box))) asRightWall();
                else if (r.Intersects(LeftLine(box))) asLeftWall();
            } else if (r.Intersects(lowerThird)) {
                asFloor();
            }
        } else if (c.m_dSpeedY > dLandLimit && SS.w != 0 && saved.top < s.m_rcSavedBox.top &&
                   (g_SystemData.m_bSolidContactRule || saved.bottom < s.m_rcSavedBox.bottom)) {
            asFloor();
        } else if ((U.w - U.h > dCeilLimit && box.bottom > r.bottom &&
                    (g_SystemData.m_bSolidContactRule || box.top > r.top)) ||
                   (SS.w != 0 && saved.top > s.m_rcSavedBox.top && S.w == 0)) {
            head.Max(r.bottom + 1, s);
            if (s.m_dSpeedY > 0) c.TouchTop(s);
            if (c.m_bRiding && c.m_dSpeedY < 0) c.TouchBottom(s);
        } else if (c.m_dSpeedX >= 0) {
            if (r.Intersects(rightUpper)) asRightWall();
            else if (r.Intersects(leftUpper)) asLeftWall();
        } else {
            if (r.Intersects(leftUpper)) asLeftWall();
            else if (r.Intersects(rightUpper)) asRightWall();
        }
        return false;
    });

    if (c.m_bRiding) {
        if (c.m_nFaction == 0) ClearHeroJumpBlock();
        c.StartFlowsByTrigger(TRIG_HIT_BLOCK_CHARA);
        c.StartFlowsByTrigger(TRIG_RIDE_BLOCK_CHARA);
    } else if (bAny) {
        c.StartFlowsByTrigger(TRIG_HIT_BLOCK_CHARA);
    }

    // Landing. On a platform going down, a landing spot inside the map's blocks is refused.
    bool bLanded = false;
    if (land.bSet && land.pBy->m_dSpeedY > 0 && CornersBlockedAtTop(c, land.v)) {
        c.m_bRiding = 0;
    } else if (land.bSet) {
        cNpc& platform = *land.pBy;
        c.m_dImpactY = 0;
        if (!c.m_bRiding) {
            c.m_bRiding = 1;
            StartRiddenTriggers(platform, c);
        }
        RecordPlatform(c, platform);
        SetTop(c, land.v);
        c.m_dSpeedY = 0;
        c.m_nAirCount = 0;
        c.m_bJumpCut = c.m_bJumpStarted = 0;
        c.m_bAirborne = 0;
        c.m_bImpactHit = 0;
        if (c.m_nFaction == 1) c.m_bJumpKeyLock = 0;
        if (c.m_nFaction == 0) ClearHeroJumpBlock();
        bLanded = true;
    }

    // Head hit under a solid character; one going up bumps only when there is room below it.
    bool bHead = false;
    if (head.bSet && !land.bSet) {
        const cNpc& above = *head.pBy;
        bool bApply = true;
        if (above.m_dSpeedY < 0) {
            DRECT moved = box;
            moved.top = head.v;
            moved.bottom = head.v + c.m_nBoxH - 1;
            bApply = !c.HitsSolidCell() && !FirstSolidOver(list, c, moved, &above.m_nId);
        }
        if (bApply) {
            HeadHit(c, above, head.v);
            RecheckMapY(c);
            bHead = true;
        }
    }

    // Walls; squeezed from both sides without a floor, the character bumps under the first
    // solid character over it instead.
    bool bLeft = false, bRight = false;
    if (left.bSet) {
        c.m_dImpactX = 0;
        MarkPushed(c, left.pBy);
        SetLeft(c, left.v);
        bLeft = true;
    }
    if (right.bSet) {
        c.m_dImpactX = 0;
        MarkPushed(c, right.pBy);
        SetLeft(c, right.v);
        bRight = true;
    }
    if (bLeft && bRight && !bLanded) {
        SetLeft(c, dStartLeft);
        if (const cNpc* pOver = FirstSolidOver(list, c, c.m_rcBox, nullptr)) {
            HeadHit(c, *pOver, pOver->m_rcBox.bottom + 1);
            bHead = true;
        }
        c.m_Contact.m_bLeft = c.m_Contact.m_bRight = 0;
        bLeft = bRight = false;
    }

    const cContact& k = c.m_Contact;
    if ((k.m_bLeft && k.m_bRight) || (k.m_bTop && k.m_bBottom) || IsEnclosedBySolidCharas(c, saved)) return HIT_KILLED;

    if (!g_SystemData.m_bNoSolidNudge) {
        if (bLeft || k.m_bLeft) Nudge(c, -NUDGE, 0);
        if (bRight || k.m_bRight) Nudge(c, NUDGE, 0);
        if (bHead || k.m_bTop) Nudge(c, 0, -NUDGE);
        if (bLanded || k.m_bBottom) Nudge(c, 0, NUDGE);
    }

    // Riding upkeep: keep to the platform underfoot, or let go.
    if (c.m_bRiding && !bLanded) {
        if (c.m_dInertiaY < 0) {
            c.ReleaseCarry(0);
        } else if (!IsOnRiddenChara(c)) {
            if (cNpc* p = FindPlatformUnder(c)) {
                c.m_nAirCount = 0;
                RecordPlatform(c, *p);
            } else {
                c.ReleaseCarry(0);
            }
        } else if (const cNpc* p = FindListedChara(c.m_nRideWork)) {
            c.m_rcWork = p->m_rcBox;
        }
    }
    return 0;
}

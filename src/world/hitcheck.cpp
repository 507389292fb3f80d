// Hits between the eight groups once per logic step: shots against characters, bodies against
// bodies, shots cancelling shots; and what a character at 0 HP means.
#include "core/media.h"
#include "gamedata/systemdata.h"
#include "stagedata/flow.h"
#include "stagedata/itemdef.h"
#include "stagedata/stage.h"
#include "world/actors.h"
#include "world/services.h"
#include "world/shotkeys.h"
#include "world/sounds.h"
#include "world/stageworld.h"

namespace {

bool OnScreenOk(const cObj& o) { return !g_Stage.m_bHitOnScreenOnly || o.m_bOnScreen; }

bool HasItemLink(const cEdShot& e) { return e.m_cItemPalette != 0; }

// A shot that does something to what it hits.
bool IsArmed(const cEdShot& e) { return e.m_nPower != 0 || e.m_cImpact != 0 || HasItemLink(e); }

bool HasBodyAttack(const cChara& c) { return c.m_Def.m_nAttack != 0 || c.m_Def.m_cImpact != 0; }

// The shot-hit table entry of the current logic step; a step outside the table hits nothing.
bool StepHits(const cStageWorld& w) {
    if (g_Stage.m_nHitChecks <= 0) return true;
    const int64_t i = int64_t(w.m_nLogicStep) - 1;
    return i >= 0 && i < int64_t(w.m_vecStepFlag.size()) && w.m_vecStepFlag[size_t(i)] != 0;
}

cList<cChara*>& CharaGroup(cStageWorld& w, int32_t n) { return w.m_vecCharaGroup.At(n); }
cList<cShot*>& ShotGroup(cStageWorld& w, int32_t n) { return w.m_vecShotGroup.At(n); }

}  // namespace

int32_t cStageWorld::HandleZeroHp(cChara& c) {
    if (c.m_nFaction == 0) return ZERO_HP_PLAYER_SIDE;
    if (c.m_bDying) return ZERO_HP_DYING;
    return c.Defeat() == 1 ? ZERO_HP_CLEARED : ZERO_HP_DYING;
}

void cStageWorld::RemoveShot(cShot* s) {
    if (!s) return;
    auto it = ListedPlace(m_listShot, *s);
    if (it == m_listShot.end())
        for (it = m_listShot.begin(); it != m_listShot.end() && &*it != s; ++it) {}
    if (it != m_listShot.end()) {
        EraseShot(m_listShot, it);
        return;
    }
    // Not owned by the list: only out of the group lists.
    if (s->m_nGroup >= 0 && s->m_nGroup < int32_t(m_vecShotGroup.size())) m_vecShotGroup[size_t(s->m_nGroup)].remove(s);
    else
        for (cList<cShot*>& g : m_vecShotGroup) g.remove(s);
}

namespace {

// What a visit of one pair reports to the walk: the check's result to stop with, and whether
// flows or item commands ran (a defeat's death flows and item commands may move, add or remove
// anything; triggers only start flows, and damage changes speeds, not boxes).
enum : int32_t { VISIT_RESULT = 0xFF, VISIT_CALLED_OUT = 0x100, VISIT_STOP = 0x200 };

int32_t Stop(int32_t r) { return VISIT_STOP | r; }

// The overlaps of each object of one walked group list with the grid's elements of every group,
// found by one query at the object's first walk and kept while the grids stand, so that its walks
// towards the other groups only read them. An object with more than NEAR_TESTS candidates is not
// kept: each of its walks queries its own group. Objects are found by a cursor over the list as it
// was at the start (objects leave it or are appended, but never change places: one that does is
// only not found); an object that leaves the list without a call-out is forgotten, so that another
// at its address does not take its overlaps, and kept overlaps are read only for the same box.
class cNearCache {
public:
    static constexpr int64_t NEAR_TESTS = 64;
    template <class T>
    cNearCache(cStageWorld& w, const cList<T*>& list) : m_w(w) {
        w.m_vecNearObj.clear();
        for (const T* e : list) w.m_vecNearObj.push_back(e);
        w.m_vecNearSlot.assign(w.m_vecNearObj.size(), cStageWorld::cNearSlot());
    }
    // Before each walk over the list.
    void Rewind() { m_nCursor = 0; }
    // Finds the object walked next (none after the last one that was in the list at the start);
    // true when its kept overlaps hold none of group j, so that its walk can be skipped.
    bool Skip(const void* p, int32_t j) {
        const void* const* v = m_w.m_vecNearObj.data();
        const size_t n = m_w.m_vecNearObj.size();
        size_t k = m_nCursor;
        while (k < n && v[k] != p) ++k;
        if (k == n) {
            m_nCursor = n;
            m_pSlot = nullptr;
            return false;
        }
        m_nCursor = k + 1;
        const cStageWorld::cNearSlot* s = m_pSlot = m_w.m_vecNearSlot.data() + k;
        // Boxes stay put while the grids stand (the epoch): the box need not be compared here.
        return !(s->nGroups >> j & 1) && s->nEpoch == m_w.m_nHitEpoch && s->nBegin >= 0;
    }
    // The object last found leaves the list: what it kept is not read again.
    void Forget() {
        if (m_pSlot) m_pSlot->nBegin = -1;
    }
    // The located object's overlaps of group j on a grid that is not stale, for box; false when
    // they are not kept.
    bool Hits(cBoxGrid& grid, const DRECT& box, int32_t j, cVec<cBoxGrid::cHit>& out) {
        cStageWorld::cNearSlot* s = m_pSlot;
        if (!s) return false;
        cVec<cBoxGrid::cHit>& all = m_w.m_vecNearHits;
        if (s->nEpoch != m_w.m_nHitEpoch || !(s->rc == box)) {
            if (m_w.m_nNearEpoch != m_w.m_nHitEpoch) {
                all.clear();
                m_w.m_nNearEpoch = m_w.m_nHitEpoch;
            }
            s->nEpoch = m_w.m_nHitEpoch;
            s->rc = box;
            s->nBegin = s->nEnd = -1;
            s->nGroups = 0;
            const size_t nBegin = all.size();
            if (grid.QueryMore(box, -1, all, -1, NEAR_TESTS)) {
                s->nBegin = int32_t(nBegin);
                s->nEnd = int32_t(all.size());
                // They rise by position, and each group's positions are one run.
                int32_t g = 0;
                for (size_t i = nBegin; i < all.size(); ++i) {
                    while (g + 1 < grid.Groups() && all[i].seq >= grid.GroupEnd(g)) ++g;
                    s->nGroups |= 1u << g;
                }
            }
        }
        if (s->nBegin < 0) return false;
        out.clear();
        if (!(s->nGroups >> j & 1)) return true;
        const int32_t nAfter = grid.GroupBefore(j), nEnd = grid.GroupEnd(j);
        for (int32_t i = s->nBegin; i < s->nEnd; ++i)
            if (all[size_t(i)].seq > nAfter && all[size_t(i)].seq < nEnd) out.push_back(all[size_t(i)]);
        return true;
    }

private:
    cStageWorld& m_w;
    size_t m_nCursor = 0;
    cStageWorld::cNearSlot* m_pSlot = nullptr;
};

// Walks the elements of a group list whose box may overlap the query box, in list order: through
// the grid (built from the elements of every group that pick takes), or every element with plain
// loops. After a call-out the grids are stale and the walk goes on after the element it was at,
// with the boxes as they are now. pNear: the walking object's kept overlaps, for the first query.
template <class T, class BoxOf, class Pick, class QueryBox, class Visit>
int32_t WalkOverlaps(cStageWorld& w, cVec<cList<T*>>& groups, int32_t j, cBoxGrid& grid, BoxOf boxOf, Pick pick,
                     QueryBox queryBox, Visit visit, cNearCache* pNear = nullptr) {
    if (w.m_bPlainHitLoops) {
        // Appended elements are met later in the walk.
        cList<T*>& list = groups.At(j);
        for (auto it = list.begin(); it != list.end(); ++it) {
            const int32_t v = visit(*it);
            if (v & VISIT_STOP) return v;
        }
        return 0;
    }
    const T* pLast = nullptr;
    int32_t nAfter = -1, nStop = 0;
    // Visits the element at a position: false when the walk stops there or starts again.
    auto meet = [&](int32_t seq, const void* p) {
        T* e = static_cast<T*>(const_cast<void*>(p));
        nAfter = seq;
        pLast = e;
        const int32_t v = visit(e);
        if (v & VISIT_STOP) {
            nStop = v;
            return false;
        }
        if (v & VISIT_CALLED_OUT) {
            w.MarkHitGridsStale();
            return false;
        }
        return true;
    };
    for (;;) {
        if (grid.IsStale()) {
            grid.RebuildGroupsIf(groups, pick, boxOf);
            const int32_t n = pLast ? grid.SeqOf(pLast) : -1;
            nAfter = n >= 0 ? n : grid.GroupBefore(j);
        } else if (!pLast) {
            nAfter = grid.GroupBefore(j);
        }
        const int32_t nEnd = grid.GroupEnd(j);
        bool bDone = true;
        if (int64_t(nEnd) - nAfter - 1 <= cBoxGrid::SCAN_AT_ONCE) {
            // A short rest of the group is walked as it stands: a query would cost more.
            const DRECT r = queryBox();
            for (int32_t seq = nAfter + 1; seq < nEnd; ++seq)
                if (grid.Box(seq).Intersects(r) && !meet(seq, grid.Element(seq))) {
                    bDone = false;
                    break;
                }
        } else {
            cVec<cBoxGrid::cHit>& hits = w.m_vecGridHits;
            if (pLast || !pNear || !pNear->Hits(grid, queryBox(), j, hits)) grid.Query(queryBox(), nAfter, hits, j);
            for (const cBoxGrid::cHit& h : hits)
                if (!meet(h.seq, h.p)) {
                    bDone = false;
                    break;
                }
        }
        if (bDone || nStop) return nStop;
    }
}

// Takes every element into a grid (a type of its own, so that a rebuild can inline it).
struct cEvery {
    template <class T>
    bool operator()(const T&) const {
        return true;
    }
};

const DRECT& ShotBoxOf(const cChara& c) { return c.m_ShotBox.m_rc; }
const DRECT& BodyBoxOf(const cChara& c) { return c.m_ContactBox.m_rc; }
const DRECT& ShotRect(const cShot& s) { return s.m_rcBox; }

// Phase 1 for one pair: shot S against character C.
int32_t ShotMeetsChara(cStageWorld& w, cShot* S, cChara* C, bool& bVanish) {
    const cEdShot& e = S->m_EdShot;
    const bool bArmed = IsArmed(e);
    if (!OnScreenOk(*C) || !C->m_bActive || C->m_bDying || C->m_Def.m_cInvincible == 2) return 0;
    if (!C->m_ShotBox.m_rc.Intersects(S->m_HitBox.m_rc) || S->m_listHit.Has(C->m_nSerial)) return 0;
    if (bArmed && C->IsInvincible()) return 0;
    C->StartFlowsByTrigger(TRIG_HIT_SHOT, S->m_pOwner, 0);
    if (S->m_pOwner && S->m_bReportToOwner)
        S->m_pOwner->StartFlowsByTrigger(TRIG_ATTACK_HIT, C, uint8_t(S->m_cReportParam));
    if (!bArmed && g_SystemData.m_bHarmlessShotsIgnored) return 0;
    int32_t nDamage = 0, nImpact = 0, nCalled = 0;
    const int32_t bZero = C->TakeShotDamage(*S, &nDamage, &nImpact);
    C->RaiseShotHitTriggers(*S, nDamage, nImpact);
    if (bZero) {
        if (C->m_nFaction == 1) Media().PlaySe(SE_CHARA_DEFEATED);
        const int32_t r = w.HandleZeroHp(*C);
        if (r == cStageWorld::ZERO_HP_CLEARED || r == cStageWorld::ZERO_HP_PLAYER_SIDE) return Stop(r);
        nCalled = VISIT_CALLED_OUT;
    } else {
        if (nDamage > 0 || nImpact != 0 || HasItemLink(e)) Media().PlaySe(SE_HIT);
        else if ((nDamage == 0 && e.m_nPower > 0) || e.m_cImpact != 0) Media().PlaySe(SE_HIT_NO_EFFECT);
        if (bArmed) C->StartInvincibility();
    }
    const bool bSolid = C->m_Def.m_bBlockChara != 0;
    if (!S->m_bShot || (bSolid ? ShotPiercesSolidCharas(e) : ShotPiercesCharas(e))) S->m_listHit.Add(C->m_nSerial);
    else bVanish = true;
    if (const cItemDef* pDef = GetPaletteItemDef(e.m_cItemPalette, e.m_sItem)) {
        cItem item;
        item.InitFromDef(0, *pDef, 1);
        item.m_bActive = 1;
        cHero* pHero = HeroChecked();
        const int32_t r = pHero ? w.ApplyItemEffect(&item, *pHero) : 0;
        if (r) return Stop(r);
        nCalled = VISIT_CALLED_OUT;
    }
    return nCalled;
}

// Phase 1: the shots of group i against the characters of every other group.
int32_t ShotsAgainstCharas(cStageWorld& w) {
    if (!StepHits(w)) return 0;
    for (int32_t i = 0; i < GROUP_COUNT; ++i) {
        cNearCache near(w, ShotGroup(w, i));
        for (int32_t j = 0; j < GROUP_COUNT; ++j) {
            if (j == i || ShotGroup(w, i).empty() || CharaGroup(w, j).empty()) continue;
            cList<cShot*>& shots = ShotGroup(w, i);
            near.Rewind();
            for (auto itS = shots.begin(); itS != shots.end();) {
                cShot* S = *itS;
                ++itS;
                if (S->m_bDead || !OnScreenOk(*S)) continue;
                if (near.Skip(S, j)) continue;
                bool bVanish = false;
                const int32_t v = WalkOverlaps(
                    w, w.m_vecCharaGroup, j, w.m_CharaShotGrid, ShotBoxOf, cEvery(),
                    [S]() { return S->m_HitBox.m_rc; }, [&](cChara* C) { return ShotMeetsChara(w, S, C, bVanish); },
                    &near);
                if (v & VISIT_STOP) return v & VISIT_RESULT;
                if (bVanish && !S->m_bDead) {
                    near.Forget();
                    w.RemoveShot(S);
                }
            }
        }
    }
    return 0;
}

// Takes the body attack of `from` on `to` when `to` can be hit and `from` attacks.
struct BodyHit {
    bool bTook = false;
    int32_t bZero = 0, nDamage = 0, nImpact = 0;
};

BodyHit TakeBody(cChara& to, cChara& from, bool bHit) {
    BodyHit h;
    if (!bHit || !HasBodyAttack(from)) return h;
    h.bTook = true;
    h.bZero = to.TakeCharaDamage(from, &h.nDamage, &h.nImpact);
    if (g_SystemData.m_bImmediateHitTriggers) to.RaiseCharaHitTriggers(from, h.nDamage, h.nImpact);
    return h;
}

void StartHitTriggers(cChara& self, cChara& other) {
    if (other.m_pParent && other.m_bReportToParent) {
        self.StartFlowsByTrigger(TRIG_HIT_CHARA, other.m_pParent, 0);
        other.m_pParent->StartFlowsByTrigger(TRIG_ATTACK_HIT, &self, uint8_t(other.m_cReportParam));
    } else {
        self.StartFlowsByTrigger(TRIG_HIT_CHARA, &other, 0);
    }
}

bool BodyTakesPart(const cChara& c) {
    return OnScreenOk(c) && !c.m_Def.m_bBlockChara && c.m_bActive && !c.m_bDying;
}

// After a body attack: the defeat at 0 HP (bCalled set), else immunity against the attacker.
int32_t AfterBody(cStageWorld& w, cChara& c, const BodyHit& h, int32_t nAttackerId, bool& bCalled) {
    if (!h.bTook) return 0;
    if (h.bZero) {
        if (c.m_nFaction == 1) Media().PlaySe(SE_CHARA_DEFEATED);
        bCalled = true;
        const int32_t r = w.HandleZeroHp(c);
        if (r == cStageWorld::ZERO_HP_CLEARED || r == cStageWorld::ZERO_HP_PLAYER_SIDE) return r;
    } else {
        c.StartImmunity(nAttackerId);
    }
    return 0;
}

// Phase 3 for one pair of bodies.
int32_t BodyMeetsBody(cStageWorld& w, cChara* E, cChara* F) {
    if (!BodyTakesPart(*E) || !BodyTakesPart(*F)) return 0;
    if (!E->m_ContactBox.m_rc.Intersects(F->m_ContactBox.m_rc)) return 0;
    const bool bE = !E->IsImmuneTo(F->m_nId);
    const bool bF = !F->IsImmuneTo(E->m_nId);
    if (bE) StartHitTriggers(*E, *F);
    if (bF) StartHitTriggers(*F, *E);
    const BodyHit hE = TakeBody(*E, *F, bE);
    const BodyHit hF = TakeBody(*F, *E, bF);
    if (!g_SystemData.m_bImmediateHitTriggers) {
        if (hE.bTook) E->RaiseCharaHitTriggers(*F, hE.nDamage, hE.nImpact);
        if (hF.bTook) F->RaiseCharaHitTriggers(*E, hF.nDamage, hF.nImpact);
    }
    // One sound for the pair.
    if (hE.nDamage > 0 || hF.nDamage > 0 || hE.nImpact != 0 || hF.nImpact != 0) Media().PlaySe(SE_HIT);
    else if (hE.bTook || hF.bTook) Media().PlaySe(SE_HIT_NO_EFFECT);
    bool bCalled = false;
    if (const int32_t r = AfterBody(w, *E, hE, F->m_nId, bCalled)) return Stop(r);
    if (const int32_t r = AfterBody(w, *F, hF, E->m_nId, bCalled)) return Stop(r);
    return bCalled ? VISIT_CALLED_OUT : 0;
}

// Phase 3: bodies of different groups.
int32_t BodiesAgainstBodies(cStageWorld& w) {
    for (int32_t i = 0; i < GROUP_COUNT; ++i) {
        cNearCache near(w, CharaGroup(w, i));
        for (int32_t j = i + 1; j < GROUP_COUNT; ++j) {
            if (CharaGroup(w, i).empty() || CharaGroup(w, j).empty()) continue;
            near.Rewind();
            for (cChara* E : CharaGroup(w, i)) {
                if (!BodyTakesPart(*E)) continue;
                if (near.Skip(E, j)) continue;
                const int32_t v = WalkOverlaps(
                    w, w.m_vecCharaGroup, j, w.m_CharaBodyGrid, BodyBoxOf, cEvery(),
                    [E]() { return E->m_ContactBox.m_rc; }, [&](cChara* F) { return BodyMeetsBody(w, E, F); },
                    &near);
                if (v & VISIT_STOP) return v & VISIT_RESULT;
            }
        }
    }
    return 0;
}

// Phase 4: cancellable shots of different groups; the weaker goes, equal ones both go.
void ShotsAgainstShots(cStageWorld& w) {
    // A pair does something only when one of its shots is cancelled by shots: the groups that
    // hold such a shot (removals during the phase only make this a wider filter).
    uint32_t nCancelGroups = 0;
    for (int32_t j = 0; j < GROUP_COUNT; ++j)
        for (const cShot* s : ShotGroup(w, j))
            if (ShotCancelledByShots(s->m_EdShot)) {
                nCancelGroups |= 1u << j;
                break;
            }
    if (!nCancelGroups) return;
    cVec<cShot*> vecGone;  // shots of group k removed during one A's walk
    auto drop = [&w](cShot* s) {
        w.m_ShotGrid.Drop(s);
        w.m_CancelShotGrid.Drop(s);
        w.RemoveShot(s);
    };
    for (int32_t j = 0; j < GROUP_COUNT; ++j) {
        for (int32_t k = j + 1; k < GROUP_COUNT; ++k) {
            if (ShotGroup(w, j).empty() || ShotGroup(w, k).empty()) continue;
            if (!(nCancelGroups & ((1u << j) | (1u << k)))) continue;
            cList<cShot*>& listA = ShotGroup(w, j);
            for (auto itA = listA.begin(); itA != listA.end();) {
                cShot* A = *itA;
                ++itA;
                const bool bCancelA = ShotCancelledByShots(A->m_EdShot);
                bool bVanishA = false;
                vecGone.clear();
                // A shot that is not cancelled by shots meets only those that are. Removing B
                // waits until the walk has passed it.
                WalkOverlaps(w, w.m_vecShotGroup, k, bCancelA ? w.m_ShotGrid : w.m_CancelShotGrid, ShotRect,
                             [bCancelA](const cShot& s) { return bCancelA || ShotCancelledByShots(s.m_EdShot); },
                             [A]() { return A->m_rcBox; },
                             [&](cShot* B) {
                                 const bool bCancelB = ShotCancelledByShots(B->m_EdShot);
                                 if ((!bCancelA && !bCancelB) || !A->m_rcBox.Intersects(B->m_rcBox)) return 0;
                                 bool bRemoveB = false;
                                 if (bCancelA && bCancelB) {
                                     const int32_t a = ShotStrength(A->m_EdShot), b = ShotStrength(B->m_EdShot);
                                     if (b >= a) bVanishA = true;
                                     if (b <= a) bRemoveB = true;
                                 } else if (bCancelA) {
                                     bVanishA = true;
                                 } else {
                                     bRemoveB = true;
                                 }
                                 if (bRemoveB) vecGone.push_back(B);
                                 return 0;
                             });
                for (cShot* B : vecGone) drop(B);
                if (bVanishA) drop(A);
            }
        }
    }
}

}  // namespace

int32_t cStageWorld::HitCheck() {
    // Shot removals asked for meanwhile only flag the shot dead.
    m_bInHitCheck = 1;
    MarkHitGridsStale();
    int32_t r = ShotsAgainstCharas(*this);
    // Dead shots go on every way out, so none outlives the check that deferred its removal.
    for (auto it = m_listShot.begin(); it != m_listShot.end();) {
        cShot* s = &*it;
        ++it;
        if (s->m_bDead) RemoveShot(s);
    }
    if (r == 0) r = BodiesAgainstBodies(*this);
    if (r == 0) ShotsAgainstShots(*this);
    m_bInHitCheck = 0;
    return r;
}

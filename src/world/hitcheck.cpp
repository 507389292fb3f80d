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

// Walks the elements of a group list whose box may overlap the query box, in list order: through
// the grid, or every element with plain loops. After a call-out the grids are stale and the walk
// goes on after the element it was at, with the boxes as they are now. pFirst: the overlaps of
// every group found for the query box on the grid as it is, so that the first pass needs no query.
template <class T, class BoxOf, class QueryBox, class Visit>
int32_t WalkOverlaps(cStageWorld& w, cVec<cList<T*>>& groups, int32_t j, cBoxGrid& grid, BoxOf boxOf,
                     QueryBox queryBox, Visit visit, const cBoxGrid::cHit* pFirst = nullptr,
                     const cBoxGrid::cHit* pFirstEnd = nullptr) {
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
    int32_t nAfter = grid.IsStale() ? 0 : grid.GroupBefore(j);
    for (;;) {
        if (grid.IsStale()) {
            grid.RebuildGroups(groups, boxOf);
            const int32_t n = pLast ? grid.SeqOf(pLast) : -1;
            nAfter = n >= 0 ? n : grid.GroupBefore(j);
        }
        cVec<cBoxGrid::cHit>& hits = w.m_vecGridHits;
        if (pFirst && !grid.IsStale()) {
            hits.clear();
            for (const cBoxGrid::cHit* h = pFirst; h != pFirstEnd; ++h)
                if (grid.BitOf(h->seq) & (1u << j)) hits.push_back(*h);
        } else {
            grid.Query(queryBox(), nAfter, hits, 1u << j);
        }
        pFirst = nullptr;
        bool bAgain = false;
        for (const cBoxGrid::cHit& h : hits) {
            T* e = static_cast<T*>(const_cast<void*>(h.p));
            nAfter = h.seq;
            pLast = e;
            const int32_t v = visit(e);
            if (v & VISIT_STOP) return v;
            if (v & VISIT_CALLED_OUT) {
                w.MarkHitGridsStale();
                bAgain = true;
                break;
            }
        }
        if (!bAgain) return 0;
    }
}

// Per object of one group list, by position: the bits of the groups whose objects of the other
// kind may overlap it. Only a filter: a set bit still walks that group's grid. Computed again
// after the grids went stale; with plain loops every bit is set.
template <class T, class U>
class cGroupMasks {
public:
    using BoxOf = const DRECT& (*)(const T&);
    using OtherBoxOf = const DRECT& (*)(const U&);
    cGroupMasks(cStageWorld& w, cList<T*>& list, BoxOf box, cBoxGrid& all, cVec<cList<U*>>& others,
                OtherBoxOf otherBox)
        : m_w(w), m_list(list), m_box(box), m_all(all), m_others(others), m_otherBox(otherBox) {}
    uint32_t At(size_t k) {
        if (m_w.m_bPlainHitLoops) return ~0u;
        if (!m_bValid || m_nEpoch != m_w.m_nHitEpoch) Compute();
        return k < m_w.m_vecGroupMask.size() ? m_w.m_vecGroupMask[k] : ~0u;
    }
    // The overlaps of the object at position k, as of the last At(k); empty with plain loops or
    // for an object added since.
    const cBoxGrid::cHit* HitsBegin(size_t k) const { return Hit(k, m_w.m_vecMaskHitBegin); }
    const cBoxGrid::cHit* HitsEnd(size_t k) const { return Hit(k, m_w.m_vecMaskHitEnd); }
    // The object at position k left the list.
    void Erase(size_t k) {
        if (!m_bValid || k >= m_w.m_vecGroupMask.size()) return;
        const auto at = std::ptrdiff_t(k);
        m_w.m_vecGroupMask.erase(m_w.m_vecGroupMask.begin() + at);
        m_w.m_vecMaskHitBegin.erase(m_w.m_vecMaskHitBegin.begin() + at);
        m_w.m_vecMaskHitEnd.erase(m_w.m_vecMaskHitEnd.begin() + at);
    }

private:
    const cBoxGrid::cHit* Hit(size_t k, const cVec<int32_t>& v) const {
        if (m_w.m_bPlainHitLoops || !m_bValid || k >= v.size()) return nullptr;
        return m_w.m_vecMaskHits.data() + v[k];
    }
    void Compute() {
        if (m_all.IsStale()) m_all.RebuildGroups(m_others, [this](const U& u) { return m_otherBox(u); });
        cVec<uint32_t>& v = m_w.m_vecGroupMask;
        cVec<cBoxGrid::cHit>& all = m_w.m_vecMaskHits;
        cVec<cBoxGrid::cHit>& hits = m_w.m_vecGridHits;
        v.clear();
        all.clear();
        m_w.m_vecMaskHitBegin.clear();
        m_w.m_vecMaskHitEnd.clear();
        for (T* e : m_list) {
            m_all.Query(m_box(*e), -1, hits);
            uint32_t m = 0;
            m_w.m_vecMaskHitBegin.push_back(int32_t(all.size()));
            for (const cBoxGrid::cHit& h : hits) {
                m |= m_all.BitOf(h.seq);
                all.push_back(h);
            }
            m_w.m_vecMaskHitEnd.push_back(int32_t(all.size()));
            v.push_back(m);
        }
        m_nEpoch = m_w.m_nHitEpoch;
        m_bValid = true;
    }
    cStageWorld& m_w;
    cList<T*>& m_list;
    BoxOf m_box;
    cBoxGrid& m_all;
    cVec<cList<U*>>& m_others;
    OtherBoxOf m_otherBox;
    uint32_t m_nEpoch = 0;
    bool m_bValid = false;
};

const DRECT& ShotBoxOf(const cChara& c) { return c.m_ShotBox.m_rc; }
const DRECT& HitBoxOf(const cShot& s) { return s.m_HitBox.m_rc; }
const DRECT& BodyBoxOf(const cChara& c) { return c.m_ContactBox.m_rc; }
const DRECT& ShotRect(const cShot& s) { return s.m_rcBox; }

// Phase 1 for one pair: shot S against character C.
int32_t ShotMeetsChara(cStageWorld& w, cShot* S, cChara* C, bool& bVanish) {
    const cEdShot& e = S->m_EdShot;
    const bool bArmed = IsArmed(e);
    if (!OnScreenOk(*C) || !C->m_bActive || C->m_bDying || C->m_Def.m_cInvincible == 2) return 0;
    if (!C->m_ShotBox.m_rc.Intersects(S->m_HitBox.m_rc) || S->m_listHit.Has(C)) return 0;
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
    if (!S->m_bShot || (bSolid ? ShotPiercesSolidCharas(e) : ShotPiercesCharas(e))) S->m_listHit.push_back(C);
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
        cGroupMasks<cShot, cChara> masks(w, ShotGroup(w, i), HitBoxOf, w.m_CharaShotGrid, w.m_vecCharaGroup, ShotBoxOf);
        for (int32_t j = 0; j < GROUP_COUNT; ++j) {
            if (j == i || ShotGroup(w, i).empty() || CharaGroup(w, j).empty()) continue;
            cList<cShot*>& shots = ShotGroup(w, i);
            size_t k = 0;
            for (auto itS = shots.begin(); itS != shots.end();) {
                cShot* S = *itS;
                if (!(masks.At(k) & (1u << j)) || S->m_bDead || !OnScreenOk(*S)) {
                    ++itS;
                    ++k;
                    continue;
                }
                bool bVanish = false;
                const int32_t v = WalkOverlaps(
                    w, w.m_vecCharaGroup, j, w.m_CharaShotGrid, ShotBoxOf, [S]() { return S->m_HitBox.m_rc; },
                    [&](cChara* C) { return ShotMeetsChara(w, S, C, bVanish); }, masks.HitsBegin(k), masks.HitsEnd(k));
                if (v & VISIT_STOP) return v & VISIT_RESULT;
                ++itS;
                if (bVanish && !S->m_bDead) {
                    w.RemoveShot(S);
                    masks.Erase(k);
                } else {
                    ++k;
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
        cGroupMasks<cChara, cChara> masks(w, CharaGroup(w, i), BodyBoxOf, w.m_CharaBodyGrid, w.m_vecCharaGroup, BodyBoxOf);
        for (int32_t j = i + 1; j < GROUP_COUNT; ++j) {
            if (CharaGroup(w, i).empty() || CharaGroup(w, j).empty()) continue;
            cList<cChara*>& listE = CharaGroup(w, i);
            size_t k = 0;
            for (auto itE = listE.begin(); itE != listE.end(); ++itE, ++k) {
                cChara* E = *itE;
                if (!(masks.At(k) & (1u << j)) || !BodyTakesPart(*E)) continue;
                const int32_t v = WalkOverlaps(
                    w, w.m_vecCharaGroup, j, w.m_CharaBodyGrid, BodyBoxOf, [E]() { return E->m_ContactBox.m_rc; },
                    [&](cChara* F) { return BodyMeetsBody(w, E, F); }, masks.HitsBegin(k), masks.HitsEnd(k));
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
    for (int32_t j = 0; j < GROUP_COUNT; ++j) {
        cGroupMasks<cShot, cShot> masks(w, ShotGroup(w, j), ShotRect, w.m_ShotGrid, w.m_vecShotGroup, ShotRect);
        for (int32_t k = j + 1; k < GROUP_COUNT; ++k) {
            if (ShotGroup(w, j).empty() || ShotGroup(w, k).empty()) continue;
            if (!(nCancelGroups & ((1u << j) | (1u << k)))) continue;
            cList<cShot*>& listA = ShotGroup(w, j);
            size_t n = 0;
            for (auto itA = listA.begin(); itA != listA.end();) {
                cShot* A = *itA;
                if (!(masks.At(n) & (1u << k))) {
                    ++itA;
                    ++n;
                    continue;
                }
                const bool bCancelA = ShotCancelledByShots(A->m_EdShot);
                bool bVanishA = false;
                vecGone.clear();
                // Removing B waits until the walk has passed it.
                WalkOverlaps(w, w.m_vecShotGroup, k, w.m_ShotGrid, ShotRect, [A]() { return A->m_rcBox; },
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
                             },
                             masks.HitsBegin(n), masks.HitsEnd(n));
                for (cShot* B : vecGone) {
                    w.m_ShotGrid.Drop(B);
                    w.RemoveShot(B);
                }
                ++itA;
                if (bVanishA) {
                    w.m_ShotGrid.Drop(A);
                    w.RemoveShot(A);
                    masks.Erase(n);
                } else {
                    ++n;
                }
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

// Damage, hit and skill points, gauges, hit triggers, invincibility, immunity, the attached
// animation effects of characters and their defeat.
#include <algorithm>
#include <climits>

#include "gamedata/savedata.h"
#include "gamedata/systemdata.h"
#include "world/actors.h"
#include "world/chara.h"
#include "world/services.h"
#include "world/shot.h"
#include "world/stageworld.h"
#include "world/units.h"

namespace {
// Upper limit of computed damage and of the minimum damage.
constexpr int32_t MAX_DAMAGE = 999999;
// Frames a gauge stays shown after a change.
constexpr int32_t GAUGE_FRAMES = 120;
constexpr int32_t GAUGE_LENGTH = 50;  // pixels

int64_t Limit(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

// A change of 0 leaves the gauge as it is. Length scales the new value to 50 pixels and change the
// amount, e.g. hp 30 of 60 gives 25 pixels and a loss of 12 gives -10.
void StartGauge(GAUGEDATA& g, int32_t d, int32_t nValue, int32_t nMax) {
    if (d == 0) return;
    g.m_nFrames = GAUGE_FRAMES;
    // A maximum of 0 or less shows an empty bar without a change.
    if (nMax <= 0) {
        g.m_nLength = 0;
        g.m_dChange = 0;
    } else {
        g.m_nLength = int32_t(int64_t(nValue) * GAUGE_LENGTH / nMax);
        g.m_dChange = double(int64_t(d) * GAUGE_LENGTH) / nMax;
    }
    // The change is spread over 60 frames, a 60th of it per frame.
    g.m_dChangePerFrame = g.m_dChange * 0.016666666666666666;
}
}  // namespace

// Zero or negative amounts pass through unchanged. With defence above 0 a hit never falls below
// the minimum (percent of the attack plus a base), itself never above the attack: attack 10,
// defence 15, 10 percent, base 1 gives r = 0, m = 2, result 2.
int32_t cChara::CalcDamage(int32_t a) const {
    if (a <= 0) return a;
    const int64_t def = m_Def.m_nDefence;
    const int64_t r = Limit(int64_t(a) - def, 0, MAX_DAMAGE);
    if (def <= 0) return int32_t(r);
    const int64_t m =
        Limit(int64_t(ClampToInt(a * double(g_SystemData.m_nMinDamagePercent) * 0.01)) + g_SystemData.m_nMinDamageBase, 0,
              MAX_DAMAGE);
    if (r >= m) return int32_t(r);
    return int32_t(std::min<int64_t>(m, a));
}

// Invincibility blocks only losses not forced; gains always apply, cut to what fills the maximum,
// e.g. hp 5 of 20 gaining 30 adds 15. Returns 1 when hp ends at 0, and then starts no gauge.
int32_t cChara::AddHp(int32_t d, int32_t bForce, int32_t bGauge) {
    if (!bForce && d <= 0 && m_Def.m_cInvincible != 0) return 0;
    const int32_t nMax = m_Def.m_nMaxHp;
    if (d > 0) d = int32_t(std::min<int64_t>(d, int64_t(nMax) - m_nHp));
    m_nHp = int32_t(Limit(int64_t(m_nHp) + d, 0, std::max(nMax, 0)));
    if (m_nHp <= 0) {
        m_nHp = 0;
        return 1;
    }
    if (bGauge) StartHpGauge(d);
    return 0;
}

// Returns 1 only when the maximum is 0 or less, not when sp runs out; gains are cut to fill the
// maximum.
int32_t cChara::AddSp(int32_t d, int32_t bGauge) {
    const int32_t nMax = m_Def.m_nMaxSp;
    if (d > 0) d = int32_t(std::min<int64_t>(d, int64_t(nMax) - m_nSp));
    m_nSp = int32_t(Limit(int64_t(m_nSp) + d, 0, std::max(nMax, 0)));
    if (nMax <= 0) return 1;
    if (bGauge) StartSpGauge(d);
    return 0;
}

// Both gauges scale by the value after the change.
void cChara::StartHpGauge(int32_t d) { StartGauge(m_HpGauge, d, m_nHp, m_Def.m_nMaxHp); }
void cChara::StartSpGauge(int32_t d) { StartGauge(m_SpGauge, d, m_nSp, m_Def.m_nMaxSp); }

// Damage as a loss of hit points (the smallest int cannot be negated).
static int32_t Loss(int32_t dmg) { return dmg == INT32_MIN ? INT32_MAX : -dmg; }

// The shown damage is 0 while invincible; the hit effect and impact still apply. Returns AddHp's
// defeat flag.
int32_t cChara::TakeCharaDamage(cChara& attacker, int32_t* pShown, int32_t* pImpact) {
    const int32_t dmg = CalcDamage(attacker.m_Def.m_nAttack);
    if (pShown) *pShown = m_Def.m_cInvincible == 0 ? dmg : 0;
    const int32_t result = AddHp(Loss(dmg), 0, 1);
    if (attacker.m_Def.m_sHitEffect != 0)
        StagePlay().AddHitEffect(attacker.m_Def.m_sHitEffect, m_ContactBox.m_rc, attacker.m_ContactBox.m_rc,
                                 attacker.m_Def.m_cScale);
    ImpactFromChara(attacker, pImpact);
    return result;
}

int32_t cChara::TakeShotDamage(cShot& shot, int32_t* pShown, int32_t* pImpact) {
    const int32_t dmg = CalcDamage(shot.m_EdShot.m_nPower);
    if (pShown) *pShown = m_Def.m_cInvincible == 0 ? dmg : 0;
    const int32_t result = AddHp(Loss(dmg), 0, 1);
    if (shot.m_EdShot.m_sEffect != 0)
        StagePlay().AddHitEffect(shot.m_EdShot.m_sEffect, m_ShotBox.m_rc, shot.m_HitBox.m_rc, shot.m_EdShot.m_cScale);
    ImpactFromShot(shot, pImpact);
    return result;
}

// The received trigger (and its follow-up when bMore) on this character, and the dealt pair
// on the reporting character.
static void RaisePair(cChara& self, cChara* pOther, int32_t nKind, bool bMore, cChara* pReportTo, int8_t cParam) {
    // Relies on trigger numbers where the follow-up is the received trigger plus 1 and the dealt
    // pair lies 19 and 20 further on; the reporting character gets the report parameter.
    self.StartFlowsByTrigger(nKind, pOther, 0);
    if (bMore) self.StartFlowsByTrigger(nKind + 1, pOther, 0);
    if (pReportTo) {
        pReportTo->StartFlowsByTrigger(nKind + 19, &self, uint8_t(cParam));
        if (bMore) pReportTo->StartFlowsByTrigger(nKind + 20, &self, uint8_t(cParam));
    }
}

void cChara::RaiseCharaHitTriggers(cChara& attacker, int32_t nDamage, int32_t bImpactApplied) {
    // A child that reports to its parent names the parent as the other side and reports the dealt
    // triggers to it.
    const bool bReport = attacker.m_pParent && attacker.m_bReportToParent;
    cChara* pOther = bReport ? attacker.m_pParent : &attacker;
    cChara* pReportTo = bReport ? attacker.m_pParent : nullptr;
    // Triggers fire only for a non-zero attack or impact; the follow-up needs damage above 0 or an
    // applied impact.
    if (attacker.m_Def.m_nAttack != 0)
        RaisePair(*this, pOther, TRIG_DAMAGED_SETTING, nDamage > 0, pReportTo, attacker.m_cReportParam);
    if (attacker.m_Def.m_cImpact != 0)
        RaisePair(*this, pOther, TRIG_IMPACTED_SETTING, bImpactApplied != 0, pReportTo, attacker.m_cReportParam);
}

void cChara::RaiseShotHitTriggers(cShot& shot, int32_t nDamage, int32_t bImpactApplied) {
    cChara* pOwner = shot.m_pOwner;
    // The owner is the other side even when null; dealt triggers go to it only with the shot's
    // report flag.
    cChara* pReportTo = (pOwner && shot.m_bReportToOwner) ? pOwner : nullptr;
    if (shot.m_EdShot.m_nPower != 0)
        RaisePair(*this, pOwner, TRIG_DAMAGED_SETTING, nDamage > 0, pReportTo, shot.m_cReportParam);
    if (shot.m_EdShot.m_cImpact != 0)
        RaisePair(*this, pOwner, TRIG_IMPACTED_SETTING, bImpactApplied != 0, pReportTo, shot.m_cReportParam);
}

void cChara::StartInvincibility() {
    // Faction 0 uses the player's frame count, any other the enemy's; frames become steps, clamped
    // into int32.
    const int32_t n = m_nFaction == 0 ? g_Stage.m_nInvincibleFramesPlayer : g_Stage.m_nInvincibleFramesEnemy;
    m_nInvincible = int32_t(Limit(int64_t(n) * StepsI(), INT32_MIN, INT32_MAX));
}

void cChara::StartImmunity(int32_t nAttackerId) {
    // Immunity to one attacker also starts general invincibility.
    StartInvincibility();
    const int32_t n = m_nFaction == 0 ? g_Stage.m_nImmuneFramesPlayer : g_Stage.m_nImmuneFramesEnemy;
    m_listImmune.push_back(cImmune{nAttackerId, int32_t(Limit(int64_t(n) * StepsI(), INT32_MIN, INT32_MAX))});
}

void cChara::TickInvincibility() {
    // Counts down one step without going below 0.
    m_nInvincible = m_nInvincible <= 1 ? 0 : m_nInvincible - 1;
    m_listImmune.Tick();
}

// While invincible every attacker counts as immune.
int32_t cChara::IsImmuneTo(int32_t nAttackerId) const { return IsInvincible() || m_listImmune.Has(nAttackerId) ? 1 : 0; }

void cChara::RemoveFlowEffects(int32_t nRunSerial) {
    m_listAnimEffect.remove_if([&](const cAnimEffect& e) { return e.m_nRunSerial == nRunSerial; });
}

void cChara::RemoveEffectsById(int32_t nEffectId) {
    m_listAnimEffect.remove_if([&](const cAnimEffect& e) { return e.m_nEffectId == nEffectId; });
}

void cChara::SuspendFlowEffects(int32_t nRunSerial) {
    for (auto it = m_listAnimEffect.begin(); it != m_listAnimEffect.end();) {
        if (it->m_nRunSerial != nRunSerial) {
            ++it;
        } else if (g_SystemData.m_bDropFinishedEffects && int64_t(it->m_nStart) + it->m_nCounter - 1 < 0) {
            it = m_listAnimEffect.erase(it);
        } else {
            it->m_bSuspended = 1;
            ++it;
        }
    }
}

void cChara::ResumeFlowEffects(int32_t nRunSerial) {
    for (cAnimEffect& e : m_listAnimEffect)
        if (e.m_nRunSerial == nRunSerial) e.m_bSuspended = 0;
}

// bNoStep only reads the pattern. Otherwise an unsuspended effect reaching its end is erased, and
// the rest count down one step.
int32_t cChara::StepAnim(int32_t bNoStep) {
    if (!bNoStep) {
        m_AnimSeq.Step();
        for (auto it = m_listAnimEffect.begin(); it != m_listAnimEffect.end();) {
            if (it->m_bSuspended) {
                ++it;
            } else if (it->m_Seq.Step() == ANIM_END) {
                it = m_listAnimEffect.erase(it);
            } else {
                --it->m_nCounter;
                ++it;
            }
        }
    }
    // Held effects win over the character's own animation; among them the one with the fewest
    // steps left, and once one has run out, the latest that ran out least long ago.
    const cAnimEffect* pChoice = nullptr;
    int32_t best = INT32_MAX;
    bool bLocked = false;
    // Held: 5 and 3 picks 3. -2 then -1 locks on -1; after the lock only a later effect with a
    // count still at most 0 but nearer 0 can replace it. An unheld effect wins only when nothing
    // is chosen yet.
    for (const cAnimEffect& e : m_listAnimEffect) {
        if (e.m_bSuspended) continue;
        if (bLocked) {
            if (e.m_nCounter <= 0 && best <= 0 && best < e.m_nCounter) {
                pChoice = &e;
                best = e.m_nCounter;
            }
        } else if (e.m_bHold) {
            if (e.m_nCounter <= 0 && best <= 0) {
                pChoice = &e;
                best = e.m_nCounter;
                bLocked = true;
            } else if (e.m_nCounter < best) {
                pChoice = &e;
                best = e.m_nCounter;
            }
        } else if (!pChoice) {
            pChoice = &e;
            best = INT32_MAX;
        }
    }
    return pChoice ? pChoice->m_Seq.GetPattern() : m_AnimSeq.GetPattern();
}

int32_t cChara::Defeat() {
    // Death flows start and run before the score and item are applied.
    StartFlowsByTrigger(TRIG_DEATH);
    RunFlows(1);
    int64_t nScore = int64_t(g_SaveData.m_nStageScore) + m_Def.m_nScore;
    // The stage score stays within 0..999999.
    g_SaveData.m_nStageScore = int32_t(nScore < 0 ? 0 : nScore > 999999 ? 999999 : nScore);
    int32_t nItemResult = 0;
    if (cItem* pItem = GetOwnItem()) {
        if (cHero* pHero = HeroChecked()) nItemResult = StageWorld().ApplyItemEffect(pItem, *pHero);
    }
    // A stage result of 1 or an item result of 1 returns 1 before the character is marked dying,
    // so it stays linked and shows no defeat effect.
    if (StageWorld().m_nStageResult == 1 || nItemResult == 1) return 1;
    DetachLinks();
    m_bDying = 1;
    StageWorld().MarkSolidsStale();
    StagePlay().StartCharaEffect(m_CharaEffect, m_Def.m_sDefeatEffect, m_Def.m_cDefeatEffectA, 0);
    return 0;
}

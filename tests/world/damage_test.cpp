/*
 * Pins down the character damage rules against tables of inputs and expected results: the damage
 * formula with its floor and cap, HP and SP changes with their gauges, contact and shot damage
 * with their hit effects, the hit triggers raised for target and parent, invincibility and
 * per-attacker immunity counted in steps, and how animation effects are chosen, stepped, suspended
 * and removed. Each test runs on the world fixture, whose recorded play, flow and global data the
 * expectations read back.
 */
#include <gtest/gtest.h>

#include <climits>

#include "world/chara.h"
#include "world/shot.h"
#include "world/world_fixture.h"

namespace {

class DamageTest : public WorldFixture {
protected:
    // Sets only the maximum and current HP, so the rest of the character keeps its default state.
    static cChara Chara(int hp, int maxHp) {
        cChara c;
        c.m_Def.m_nMaxHp = maxHp;
        c.m_nHp = hp;
        return c;
    }
};

// The rows expect attack minus defence, raised to at least C and to P percent of the attack, never
// above the attack itself and capped at 999999. For example, 50 against 40 with P 50 and C 99
// raises 10 to 99, which the attack of 50 then caps.
TEST_F(DamageTest, CalcDamageTable) {
    struct Case {
        int attack, defence, P, C, result;
    } cases[] = {
        {50, 100, 0, 1, 1}, {50, 0, 0, 1, 50}, {0, 10, 0, 1, 0},     {-5, 10, 0, 1, -5},
        {50, 40, 0, 0, 10}, {50, 40, 50, 0, 25}, {50, 40, 50, 99, 50}, {INT_MAX, -5, 0, 0, 999999},
        {INT_MAX, 1, 100, 5, 999999},
    };
    for (const Case& k : cases) {
        // The floor settings are global system data, so each row sets both before building its
        // character.
        g_SystemData.m_nMinDamagePercent = k.P;
        g_SystemData.m_nMinDamageBase = k.C;
        cChara c;
        c.m_Def.m_nDefence = k.defence;
        EXPECT_EQ(c.CalcDamage(k.attack), k.result) << k.attack << " " << k.defence << " " << k.P << " " << k.C;
    }
}

TEST_F(DamageTest, AddHpInvincibleForceAndGauge) {
    cChara c = Chara(20, 100);
    c.m_Def.m_cInvincible = 1;
    // While invincible, a change without the force argument leaves HP alone; with it, the change
    // applies and the return becomes 1 only when HP reaches zero.
    EXPECT_EQ(c.AddHp(-10, 0, 1), 0);
    EXPECT_EQ(c.m_nHp, 20);
    EXPECT_EQ(c.AddHp(-10, 1, 1), 0);
    EXPECT_EQ(c.m_nHp, 10);
    EXPECT_EQ(c.AddHp(-10, 1, 1), 1);
    EXPECT_EQ(c.m_nHp, 0);
    c.m_Def.m_cInvincible = 0;
    c.m_nHp = 90;
    // Healing 30 from 90 stops at the maximum of 100, and the gauge animates the 10 points
    // actually gained over 120 frames.
    EXPECT_EQ(c.AddHp(30, 0, 1), 0);
    EXPECT_EQ(c.m_nHp, 100);
    EXPECT_EQ(c.m_HpGauge.m_nFrames, 120);
    EXPECT_EQ(c.m_HpGauge.m_nLength, 50);
    EXPECT_DOUBLE_EQ(c.m_HpGauge.m_dChange, 5.0);  // 10 points of 100 on a 50-pixel bar
    EXPECT_DOUBLE_EQ(c.m_HpGauge.m_dChangePerFrame, 5.0 * 0.016666666666666666);
    // The most negative change must clamp HP at zero and still report the defeat.
    EXPECT_EQ(c.AddHp(INT_MIN, 1, 0), 1);
    EXPECT_EQ(c.m_nHp, 0);
}

TEST_F(DamageTest, AddSpAndGaugesWithoutMaximum) {
    cChara c;
    c.m_Def.m_nMaxSp = 0;
    // With no SP maximum, SP stays at zero and the call returns 1.
    EXPECT_EQ(c.AddSp(5, 1), 1);
    EXPECT_EQ(c.m_nSp, 0);
    c.m_Def.m_nMaxSp = 1000000;
    c.m_nSp = 999999;
    EXPECT_EQ(c.AddSp(1, 1), 0);
    EXPECT_EQ(c.m_SpGauge.m_nLength, 50);  // 1000000 x 50 does not fit 32 bits
    cChara h;
    h.m_Def.m_nMaxHp = 0;
    // A zero maximum must give an empty gauge and no change rather than a division by zero.
    h.StartHpGauge(-3);
    EXPECT_EQ(h.m_HpGauge.m_nLength, 0);
    EXPECT_EQ(h.m_HpGauge.m_dChange, 0);
}

TEST_F(DamageTest, TakeCharaDamageShowsEffectAndImpact) {
    cChara a, t = Chara(30, 30);
    a.m_Def.m_nAttack = 12;
    a.m_Def.m_sHitEffect = 7;
    a.m_Def.m_cScale = 2;
    a.m_Def.m_cImpact = 3;
    a.m_dSpeedX = -1;
    a.m_ContactBox.m_rc = {1, 2, 3, 4};
    t.m_ContactBox.m_rc = {5, 6, 7, 8};
    int32_t shown = -1, impact = 0;
    // Attack 12 against 30 HP leaves 18, shows 12 and passes the attacker's impact of 3 out. The
    // effect records the target's box first and the attacker's second.
    EXPECT_EQ(t.TakeCharaDamage(a, &shown, &impact), 0);
    EXPECT_EQ(shown, 12);
    EXPECT_EQ(impact, 3);
    EXPECT_EQ(t.m_nHp, 18);
    ASSERT_EQ(play.hitEffects.size(), 1u);
    EXPECT_EQ(play.hitEffects[0].effect, 7);
    EXPECT_EQ(play.hitEffects[0].scale, 2);
    EXPECT_EQ(play.hitEffects[0].a, t.m_ContactBox.m_rc);
    EXPECT_EQ(play.hitEffects[0].b, a.m_ContactBox.m_rc);
    t.m_Def.m_cInvincible = 2;
    // Invincibility level 2 shows no damage and keeps HP, yet the hit effect is still added, as
    // the count checked after the shot shows.
    EXPECT_EQ(t.TakeCharaDamage(a, &shown, &impact), 0);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(t.m_nHp, 18);

    cShot s;
    s.m_EdShot.m_nPower = 40;
    s.m_EdShot.m_sEffect = 0;
    t.m_Def.m_cInvincible = 0;
    // Power 40 against the 18 HP left defeats the target, so the call returns 1.
    EXPECT_EQ(t.TakeShotDamage(s, &shown, &impact), 1);
    EXPECT_EQ(play.hitEffects.size(), 2u);  // the invincible hit showed its effect; this shot has none
}

TEST_F(DamageTest, HitTriggerTable) {
    using T = testutil::RecordingFlow::Trigger;
    cChara parent, attacker, target;
    attacker.m_Def.m_nAttack = 5;
    attacker.m_Def.m_cImpact = 2;
    attacker.m_cReportParam = 6;
    // Damage 5 with the last argument set raises kinds 1 to 4 on the target, each naming the
    // attacker. Kind 2 appears only with nonzero damage, 3 only with nonzero impact, and 4 only
    // with the last argument set.
    target.RaiseCharaHitTriggers(attacker, 5, 1);
    EXPECT_EQ(flow.triggers, (std::vector<T>{{&target, 1, &attacker, 0},
                                             {&target, 2, &attacker, 0},
                                             {&target, 3, &attacker, 0},
                                             {&target, 4, &attacker, 0}}));
    flow.triggers.clear();
    attacker.m_pParent = &parent;
    attacker.m_bReportToParent = 1;
    // With reporting on, the target sees the parent as its other object, and the parent gets kind
    // 20 plus 22 for the impact, carrying the attacker's report parameter of 6.
    target.RaiseCharaHitTriggers(attacker, 0, 0);
    EXPECT_EQ(flow.triggers, (std::vector<T>{{&target, 1, &parent, 0},
                                             {&parent, 20, &target, 6},
                                             {&target, 3, &parent, 0},
                                             {&parent, 22, &target, 6}}));
    flow.triggers.clear();
    attacker.m_Def.m_nAttack = 0;
    attacker.m_Def.m_cImpact = 0;
    // An attacker with neither attack nor impact raises nothing, even with damage and the last
    // argument given.
    target.RaiseCharaHitTriggers(attacker, 5, 1);
    EXPECT_TRUE(flow.triggers.empty());

    cShot s;
    s.m_pOwner = &parent;
    s.m_EdShot.m_nPower = 3;
    s.m_EdShot.m_cImpact = 0;
    s.m_bReportToOwner = 1;
    s.m_cReportParam = 2;
    // Shots follow the same pattern through their owner, where damage adds kind 21 for the owner.
    target.RaiseShotHitTriggers(s, 3, 0);
    EXPECT_EQ(flow.triggers, (std::vector<T>{{&target, 1, &parent, 0},
                                             {&target, 2, &parent, 0},
                                             {&parent, 20, &target, 2},
                                             {&parent, 21, &target, 2}}));
    flow.triggers.clear();
    s.m_pOwner = nullptr;
    s.m_EdShot.m_cImpact = 1;
    // Without an owner, the other object is null and no owner triggers are raised.
    target.RaiseShotHitTriggers(s, 0, 1);
    EXPECT_EQ(flow.triggers, (std::vector<T>{{&target, 1, nullptr, 0}, {&target, 3, nullptr, 0}, {&target, 4, nullptr, 0}}));
}

TEST_F(DamageTest, InvincibilityAndImmunityCountInSteps) {
    // Builds a world whose frames take 3 steps each, so frame counts from the stage turn into
    // three times as many steps.
    Build({"."}, 3);
    g_Stage.m_nInvincibleFramesEnemy = 2;
    g_Stage.m_nImmuneFramesEnemy = 1;
    cChara c;
    c.m_nFaction = 1;
    // Starting twice keeps two immunity entries for the same attacker and resets invincibility to
    // 2 frames, that is 6 steps.
    c.StartImmunity(42);
    c.StartImmunity(42);
    EXPECT_EQ(c.m_nInvincible, 6);
    EXPECT_EQ(c.m_listImmune.size(), 2u);
    // One frame of immunity is 3 steps, so three ticks empty the list while invincibility is only
    // halfway.
    for (int i = 0; i < 3; ++i) c.TickInvincibility();
    EXPECT_EQ(c.m_nInvincible, 3);
    EXPECT_TRUE(c.m_listImmune.empty());
    EXPECT_EQ(c.IsImmuneTo(42), 1);  // still invincible
    c.m_nInvincible = 1;
    c.TickInvincibility();
    EXPECT_EQ(c.m_nInvincible, 0);
    // Ticking stops at zero instead of going negative.
    c.TickInvincibility();
    EXPECT_EQ(c.m_nInvincible, 0);
    EXPECT_EQ(c.IsImmuneTo(42), 0);
}

TEST_F(DamageTest, ImmunityEntriesRunOutOneByOne) {
    Build({"."}, 3);
    g_Stage.m_nInvincibleFramesEnemy = 0;  // immunity alone
    g_Stage.m_nImmuneFramesEnemy = 1;
    cChara c;
    c.m_nFaction = 1;
    // Entries started before the tick of a step: attacker 7 twice, the later entry outliving the
    // earlier; 8 and 9 in between; 10 never.
    struct Start {
        int32_t step, id, steps;  // steps 0: through StartImmunity, 1 frame of 3 steps
    };
    // Steps given here are pushed directly, while 0 goes through StartImmunity for 1 frame of 3
    // steps.
    const Start starts[] = {{0, 7, 0}, {1, 8, 2}, {2, 7, 4}, {4, 9, 1}};
    struct Want {
        int32_t id;
        const char* immune;  // by step
    };
    const Want wants[] = {{7, "11111100"}, {8, "01100000"}, {9, "00001000"}, {10, "00000000"}};
    std::vector<std::string> got(std::size(wants));
    std::string sizes;
    // Each step adds its starts, checks every attacker, then ticks, so an entry of n steps reads
    // immune for n checks. For example, attacker 8, pushed at step 1 with 2 steps, is immune at
    // steps 1 and 2 only.
    for (int32_t step = 0; step < 8; ++step) {
        for (const Start& s : starts)
            if (s.step == step) {
                if (s.steps) c.m_listImmune.push_back({s.id, s.steps});
                else c.StartImmunity(s.id);
            }
        for (size_t i = 0; i < got.size(); ++i) got[i] += char('0' + c.IsImmuneTo(wants[i].id));
        sizes += char('0' + c.m_listImmune.size());
        c.TickInvincibility();
    }
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], wants[i].immune) << "attacker " << wants[i].id;
    // The sizes trace 7 alone, then 7 and 8, then the second 7 joining before both older entries
    // run out at the tick of step 2.
    EXPECT_EQ(sizes, "12312100");
    EXPECT_EQ(c.m_nInvincible, 0);
}

// Builds an effect whose sequence shows one pattern for 100 counts and then loops, with the given
// counter, hold flag and flow serial.
cAnimEffect Effect(int pattern, int counter, int hold, int serial = 0) {
    cAnimEffect e;
    e.m_Seq.m_vecAnim.push_back({{pattern, 100, 0}, {ANIM_LOOP, 0, 0}});
    e.m_nCounter = counter;
    e.m_bHold = hold;
    e.m_nRunSerial = serial;
    return e;
}

TEST_F(DamageTest, StepAnimChoices) {
    struct Case {
        std::vector<cAnimEffect> effects;
        int pattern;
    } cases[] = {
        {{}, 1},
        {{Effect(10, 5, 0), Effect(11, 5, 0)}, 10},               // unheld: the first
        {{Effect(10, 5, 0), Effect(11, 9, 1), Effect(12, 3, 1)}, 12},  // held: fewest steps left
        {{Effect(10, 0, 1), Effect(11, -2, 1), Effect(12, -1, 1)}, 12},  // locked: ran out latest
        {{Effect(10, 4, 1), Effect(11, 9, 0)}, 10},
    };
    for (const Case& k : cases) {
        cChara c;
        c.m_AnimSeq.m_vecAnim.push_back({{1, 100, 0}, {ANIM_LOOP, 0, 0}});
        for (const cAnimEffect& e : k.effects) c.m_listAnimEffect.push_back(e);
        // Each case starts from a base sequence showing pattern 1, which wins only when no effect
        // is present.
        EXPECT_EQ(c.StepAnim(1), k.pattern);
    }
    // Stepping: an effect at its end code is erased, the others count down.
    cChara c;
    c.m_listAnimEffect.push_back(Effect(10, 5, 1));
    cAnimEffect ending = Effect(11, 5, 1);
    ending.m_Seq.m_vecAnim[0] = {{11, 1, 0}, {ANIM_END, 0, 0}};
    c.m_listAnimEffect.push_back(ending);
    cAnimEffect suspended = Effect(12, -9, 1);
    suspended.m_bSuspended = 1;
    c.m_listAnimEffect.push_back(suspended);
    // Pattern 10 is shown. The ending effect is erased, and the suspended one keeps its counter of
    // -9 while the first counts down from 5 to 4.
    EXPECT_EQ(c.StepAnim(0), 10);
    ASSERT_EQ(c.m_listAnimEffect.size(), 2u);
    EXPECT_EQ(c.m_listAnimEffect.front().m_nCounter, 4);
    EXPECT_EQ(c.m_listAnimEffect.back().m_nCounter, -9);
}

TEST_F(DamageTest, FlowEffectsSuspendResumeRemove) {
    cChara c;
    cAnimEffect done = Effect(1, -3, 1, 7);
    done.m_nStart = 2;  // 2 + -3 - 1 < 0: finished
    c.m_listAnimEffect = {done, Effect(2, 5, 1, 7), Effect(3, 5, 1, 8)};
    // Without dropping finished effects, suspending keeps all three.
    c.SuspendFlowEffects(7);
    EXPECT_EQ(c.m_listAnimEffect.size(), 3u);
    // With dropping on, suspending serial 7 removes the finished effect and marks the other
    // serial-7 effect suspended.
    g_SystemData.m_bDropFinishedEffects = 1;
    c.ResumeFlowEffects(7);
    c.SuspendFlowEffects(7);
    ASSERT_EQ(c.m_listAnimEffect.size(), 2u);
    EXPECT_EQ(c.m_listAnimEffect.front().m_bSuspended, 1);
    c.ResumeFlowEffects(7);
    EXPECT_EQ(c.m_listAnimEffect.front().m_bSuspended, 0);
    c.m_listAnimEffect.front().m_nEffectId = 4;
    // Removing by effect id and then by flow serial 8 clears both remaining effects.
    c.RemoveEffectsById(4);
    c.RemoveFlowEffects(8);
    EXPECT_TRUE(c.m_listAnimEffect.empty());
}

}  // namespace

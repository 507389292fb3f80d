// Hits between groups: shots against characters, bodies, shots against shots, 0 HP.
#include <gtest/gtest.h>

#include <new>

#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/units.h"
#include "world/world_fixture.h"

namespace {

// Each helper registers its object in the world's group vectors the way HitCheck reads them, and
// ids come from one counter shared by characters and shots, starting at 101.
class HitCheckTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Options off and no step spreading, so each test turns on only what it checks.
        g_SystemData.m_bHarmlessShotsIgnored = 0;
        g_SystemData.m_bImmediateHitTriggers = 0;
        g_Stage.m_nHitChecks = 0;
        g_Stage.m_bHitOnScreenOnly = 0;
        AddHero();
        world.m_nLogicStep = 1;
        // Triggers and sounds recorded by the base setup are cleared, so the counts start from
        // zero.
        flow.triggers.clear();
        media.sounds.clear();
    }
    // Boxes 16 px wide with inclusive edges, so boxes at x = 0 and x = 5 overlap.
    static DRECT Box(double x, double y) { return DRECT{x, y, x + 15, y + 15}; }

    cChara& Chara(int32_t nGroup, double x, int32_t nHp = 10) {
        cNpc& c = g_listChara.emplace_back();
        c.m_nId = ++m_nIds;
        c.m_nGroup = nGroup;
        c.m_nFaction = 1;
        c.m_bActive = 1;
        c.m_Def.m_nMaxHp = nHp;
        c.m_nHp = nHp;
        // Shot, contact and body boxes all share the same rectangle, so either kind of hit meets
        // it.
        c.m_ShotBox.m_rc = c.m_ContactBox.m_rc = c.m_rcBox = Box(x, 0);
        world.m_vecCharaGroup[size_t(nGroup)].push_back(&c);
        return c;
    }
    cChara& Hero(int32_t nGroup, double x) {
        // Reuses the fixture's one hero, which the setup has already added, and only moves it and
        // adds it to a group.
        cHero& h = g_vecHero[0];
        h.m_nGroup = nGroup;
        h.m_ShotBox.m_rc = h.m_ContactBox.m_rc = h.m_rcBox = Box(x, 0);
        world.m_vecCharaGroup[size_t(nGroup)].push_back(&h);
        return h;
    }
    cShot& Shot(int32_t nGroup, double x, int32_t nPower = 1, int32_t bPierce = 0) {
        cShot& s = world.m_listShot.emplace_back();
        s.m_nId = ++m_nIds;
        s.m_nGroup = nGroup;
        s.m_HitBox.m_rc = s.m_rcBox = Box(x, 0);
        s.m_EdShot.m_nPower = nPower;
        // The pierce argument is stored in m_cHitFlag1; nPower 0 makes the shot harmless.
        s.m_EdShot.m_cHitFlag1 = uint8_t(bPierce);
        world.m_vecShotGroup[size_t(nGroup)].push_back(&s);
        return s;
    }
    // Triggers of a kind started on c (by `other` when given).
    int32_t Count(int32_t nKind, const cChara* c, const cChara* other = nullptr) const {
        int32_t n = 0;
        // Each match adds 1; without `other` the source of the trigger is not checked.
        for (const auto& t : flow.triggers) n += t.kind == nKind && t.chara == c && (!other || t.other == other);
        return n;
    }
    int32_t m_nIds = 100;
};

TEST_F(HitCheckTest, AShotPassesItsOwnGroupAndHitsEveryOther) {
    std::vector<cChara*> charas;
    for (int32_t g = 0; g < GROUP_COUNT; ++g) charas.push_back(&Chara(g, 0));
    // A piercing power-1 shot of group 2 takes one HP from each other group's character and stays
    // in the list.
    Shot(2, 0, 1, 1);
    EXPECT_EQ(world.HitCheck(), 0);
    for (int32_t g = 0; g < GROUP_COUNT; ++g) {
        EXPECT_EQ(Count(TRIG_HIT_SHOT, charas[size_t(g)]), g == 2 ? 0 : 1) << g;
        EXPECT_EQ(charas[size_t(g)]->m_nHp, g == 2 ? 10 : 9) << g;
    }
    EXPECT_EQ(world.m_listShot.size(), 1u);
}

// The cases fit hits on steps 1 + i * (b / n) for i below n, with integer division: 10 steps and 3
// checks give 1, 4, 7, and 4 steps with 3 checks give 1, 2, 3. A count of 0 or less checks every
// step.
TEST_F(HitCheckTest, StepFlagsSpreadTheShotHitsOverTheFrame) {
    struct Case {
        int32_t b, n;
        std::vector<int32_t> steps;
    };
    const Case cases[] = {
        {6, 2, {1, 4}}, {10, 3, {1, 4, 7}}, {4, 4, {1, 2, 3, 4}}, {4, 3, {1, 2, 3}}, {3, 2, {1, 2}}, {5, 0, {1, 2, 3, 4, 5}},
        // A count below 0 from a stage file hits in every step, as 0 does.
        {10, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {10, -100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    // An ignored harmless shot never enters the hit list, so the one character can be touched on
    // every step.
    g_SystemData.m_bHarmlessShotsIgnored = 1;  // the shot touches the character every step
    cChara& c = Chara(1, 0);
    Shot(0, 0, 0);
    for (const Case& k : cases) {
        g_Stage.m_nHitChecks = k.n;
        // The flags are rebuilt for each case's step count.
        world.m_vecStepFlag = cStageWorld::BuildStepFlags(k.b, k.n);
        std::vector<int32_t> hit;
        for (int32_t s = 1; s <= k.b; ++s) {
            flow.triggers.clear();
            world.m_nLogicStep = s;
            world.HitCheck();
            if (Count(TRIG_HIT_SHOT, &c)) hit.push_back(s);
        }
        EXPECT_EQ(hit, k.steps) << k.b << " steps, " << k.n << " checks";
    }
}

TEST_F(HitCheckTest, PiercingShotsHitEachCharacterOnceOthersVanishAfterTheList) {
    for (int32_t bPierce : {1, 0}) {
        cChara& a = Chara(1, 0);
        cChara& b = Chara(1, 5);
        Shot(0, 0, 3, bPierce);
        world.HitCheck();
        world.HitCheck();
        EXPECT_EQ(a.m_nHp, 7) << bPierce;
        EXPECT_EQ(b.m_nHp, 7) << "a vanishing shot still finishes the list";
        EXPECT_EQ(world.m_listShot.size(), bPierce ? 1u : 0u);
        // Resets the world and the hero between iterations, so the second mode starts from a clean
        // state.
        TearDown();
        SetUp();
    }
}

TEST_F(HitCheckTest, APiercingShotOrASwingHitsEachOfACrowdOnce) {
    g_Stage.m_nInvincibleFramesEnemy = 0;  // only the hit list keeps the shot off a character it hit
    struct Case {
        int32_t bShot, bPierce, bPlain;
    };
    for (const Case& k : {Case{1, 1, 0}, Case{1, 1, 1}, Case{0, 0, 0}, Case{0, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "shot " << k.bShot << " plain " << k.bPlain);
        world.m_bPlainHitLoops = k.bPlain;
        // 40 characters in one place, every fifth of the shot's own group.
        std::vector<cChara*> charas;
        // Every character overlaps at x 0 to 2; i % 5 puts 8 of the 40 characters in the shot's
        // own group 0, leaving 32 to hit.
        for (int32_t i = 0; i < 40; ++i) charas.push_back(&Chara(i % 5, i % 3));
        cShot& s = Shot(0, 0, 2, k.bPierce);
        s.m_bShot = k.bShot;
        // Four passes, but each character is hit only once, since the shot remembers it in its hit
        // list.
        for (int32_t n = 0; n < 4; ++n) world.HitCheck();
        for (const cChara* c : charas) {
            const bool bOwn = c->m_nGroup == 0;
            EXPECT_EQ(c->m_nHp, bOwn ? 10 : 8) << c->m_nId;
            EXPECT_EQ(Count(TRIG_HIT_SHOT, c), bOwn ? 0 : 1) << c->m_nId;
        }
        ASSERT_EQ(world.m_listShot.size(), 1u);
        // With m_bShot 0, the swing stays and lists its 32 targets even though the pierce flag is
        // off.
        EXPECT_EQ(s.m_listHit.size(), 32u);
        TearDown();
        SetUp();
    }
}

// A character made after a defeated one is erased may take its memory: a swing or a piercing
// shot that hit the defeated one still hurts the newcomer, once.
TEST_F(HitCheckTest, AnAttackHurtsANewcomerInTheMemoryOfACharacterItDefeated) {
    g_Stage.m_nInvincibleFramesEnemy = 0;  // only the hit list keeps the attack off a character it hit
    struct Case {
        int32_t bShot, bPlain;
    };
    for (const Case& k : {Case{1, 0}, Case{1, 1}, Case{0, 0}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "shot " << k.bShot << " plain " << k.bPlain);
        world.m_bPlainHitLoops = k.bPlain;
        cChara& bystander = Chara(1, 4);
        // Has 2 HP, so the power-2 piercing shot defeats it on the first pass.
        cChara& old = Chara(1, 0, 2);
        cShot& s = Shot(0, 0, 2, 1);
        s.m_bShot = k.bShot;
        world.HitCheck();
        ASSERT_EQ(old.m_bDying, 1);
        ASSERT_EQ(bystander.m_nHp, 8);
        // Erased, and a new character built in the same list node, in the same place.
        cNpc* p = &static_cast<cNpc&>(old);
        // Taken out of its group first, so the group never points at the object while it is being
        // rebuilt.
        world.m_vecCharaGroup[1].remove(p);
        p->~cNpc();
        // Reuses the defeated character's address for the newcomer.
        new (p) cNpc();
        flow.triggers.clear();
        cChara& newcomer = *p;
        // A new id from the fixture counter, different from the defeated character's.
        newcomer.m_nId = ++m_nIds;
        newcomer.m_nGroup = 1;
        newcomer.m_nFaction = 1;
        newcomer.m_bActive = 1;
        newcomer.m_Def.m_nMaxHp = newcomer.m_nHp = 10;
        newcomer.m_ShotBox.m_rc = newcomer.m_ContactBox.m_rc = newcomer.m_rcBox = Box(0, 0);
        world.m_vecCharaGroup[1].push_back(&newcomer);
        // The newcomer is expected to lose 2 HP once over three passes, and the hit list to hold
        // three entries: bystander, defeated character and newcomer.
        for (int32_t n = 0; n < 3; ++n) world.HitCheck();
        EXPECT_EQ(newcomer.m_nHp, 8);
        EXPECT_EQ(Count(TRIG_HIT_SHOT, &newcomer), 1);
        EXPECT_EQ(bystander.m_nHp, 8) << "the bystander stays hit once";
        ASSERT_EQ(world.m_listShot.size(), 1u);
        EXPECT_EQ(s.m_listHit.size(), 3u);
        TearDown();
        SetUp();
    }
}

TEST_F(HitCheckTest, HarmlessShots) {
    for (int32_t bIgnore : {1, 0}) {
        g_SystemData.m_bHarmlessShotsIgnored = bIgnore;
        cChara& c = Chara(1, 0);
        cShot& s = Shot(0, 0, 0);
        world.HitCheck();
        if (bIgnore) {
            // An ignored harmless shot triggers again on the next pass, without invincibility or a
            // hit-list entry, while a counted one vanishes after its first hit. Neither plays a
            // sound.
            world.HitCheck();
            EXPECT_EQ(Count(TRIG_HIT_SHOT, &c), 2);
            ASSERT_EQ(world.m_listShot.size(), 1u);
            EXPECT_TRUE(s.m_listHit.empty());
            EXPECT_EQ(c.m_nInvincible, 0);
        } else {
            EXPECT_EQ(Count(TRIG_HIT_SHOT, &c), 1);
            EXPECT_TRUE(world.m_listShot.empty());
        }
        EXPECT_TRUE(media.sounds.empty());
        TearDown();
        SetUp();
    }
}

TEST_F(HitCheckTest, ArmedShotsSkipInvincibleCharactersAndStartInvincibility) {
    g_Stage.m_nInvincibleFramesEnemy = 3;
    cChara& c = Chara(1, 0);
    Shot(0, 0, 2, 1);
    // Both piercing shots overlap the character; the first makes it invincible for 3 * StepsI()
    // steps, so the second is skipped in the same pass and only one sound 7 plays.
    Shot(0, 0, 2, 1);
    world.HitCheck();
    EXPECT_EQ(c.m_nHp, 8);
    EXPECT_EQ(c.m_nInvincible, 3 * StepsI());
    EXPECT_EQ(Count(TRIG_HIT_SHOT, &c), 1);
    EXPECT_EQ(media.sounds, std::vector<int>{7});
}

TEST_F(HitCheckTest, TwoBodiesDamageEachOtherWithOneSound) {
    cChara& e = Chara(1, 0);
    cChara& f = Chara(3, 4);
    e.m_Def.m_nAttack = 2;
    f.m_Def.m_nAttack = 3;
    // Each body loses the other's attack: e loses 3 to 7 and f loses 2 to 8, with one shared
    // sound.
    EXPECT_EQ(world.HitCheck(), 0);
    EXPECT_EQ(e.m_nHp, 7);
    EXPECT_EQ(f.m_nHp, 8);
    EXPECT_EQ(media.sounds, std::vector<int>{7});
    EXPECT_EQ(Count(TRIG_HIT_CHARA, &e), 1);
    EXPECT_EQ(Count(TRIG_HIT_CHARA, &f), 1);
    // Immune to each other afterwards.
    world.HitCheck();
    EXPECT_EQ(e.m_nHp, 7);
    EXPECT_EQ(f.m_nHp, 8);
}

TEST_F(HitCheckTest, BodiesHurtEachOtherAgainWhenTheirImmunityRunsOut) {
    // With invincibility off, only the immunity between a pair spaces the hits. e, with faction 0,
    // is hurt every 2 steps, matching m_nImmuneFramesPlayer; f and g, with faction 1, are hurt
    // every 3 steps, matching the enemy value.
    g_Stage.m_nInvincibleFramesPlayer = g_Stage.m_nInvincibleFramesEnemy = 0;  // immunity alone
    g_Stage.m_nImmuneFramesPlayer = 2;
    g_Stage.m_nImmuneFramesEnemy = 3;
    // e touches f from the start and g from the second step; f and g never touch.
    cChara& e = Chara(1, 0, 100);
    cChara& f = Chara(3, 4, 100);
    cChara& g = Chara(5, 500, 100);
    e.m_nFaction = 0;
    e.m_Def.m_nAttack = f.m_Def.m_nAttack = g.m_Def.m_nAttack = 1;
    struct Pair {
        const cChara *to, *by;
        const char* hurt;  // by step
    };
    const Pair pairs[] = {{&e, &f, "10101010"}, {&f, &e, "10010010"}, {&e, &g, "01010101"}, {&g, &e, "01001001"}};
    std::vector<std::string> got(std::size(pairs));
    for (int32_t step = 0; step < 8; ++step) {
        // From step 1, g's contact box at -12 to 3 overlaps e's box at 0 to 15.
        if (step == 1) g.m_ContactBox.m_rc = Box(-12, 0);
        flow.triggers.clear();
        EXPECT_EQ(world.HitCheck(), 0);
        for (size_t i = 0; i < got.size(); ++i) got[i] += Count(TRIG_HIT_CHARA, pairs[i].to, pairs[i].by) ? '1' : '0';
        // Immunity counts down once per step after the check.
        for (cChara* c : {&e, &f, &g}) c->TickInvincibility();
    }
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], pairs[i].hurt) << pairs[i].to->m_nId << " by " << pairs[i].by->m_nId;
    // e is hurt 4 + 4 times, and f and g 3 times each: 100 - 8 = 92 and 100 - 3 = 97.
    EXPECT_EQ(e.m_nHp, 92);
    EXPECT_EQ(f.m_nHp, 97);
    EXPECT_EQ(g.m_nHp, 97);
}

TEST_F(HitCheckTest, CancellingShotsByStrength) {
    struct Case {
        int32_t a, b;
        bool aStays, bStays;
        bool aCancels = true, bCancels = true;  // cancelled by shots
    };
    // Strengths are signed bytes: 200 is -56. A shot that shots do not cancel outlasts one they
    // do, whatever the strengths and whichever group comes first; two of them both stay.
    for (const Case& k : {Case{3, 3, false, false}, Case{2, 5, false, true}, Case{5, 2, true, false},
                          Case{200, 5, false, true}, Case{5, 200, true, false}, Case{200, 5, true, false, false, true},
                          Case{5, 200, false, true, true, false}, Case{3, 3, true, true, false, false}}) {
        // Shots of groups 1 and 4 overlap; m_cHitFlag3 marks a shot as cancelled by shots, and
        // m_cVanish is its strength.
        cShot& a = Shot(1, 0, 1);
        cShot& b = Shot(4, 3, 1);
        a.m_EdShot.m_cHitFlag3 = uint8_t(k.aCancels);
        b.m_EdShot.m_cHitFlag3 = uint8_t(k.bCancels);
        a.m_EdShot.m_cVanish = uint8_t(k.a);
        b.m_EdShot.m_cVanish = uint8_t(k.b);
        const int32_t idA = a.m_nId, idB = b.m_nId;
        world.HitCheck();
        bool aStays = false, bStays = false;
        for (const cShot& s : world.m_listShot) {
            aStays |= s.m_nId == idA;
            bStays |= s.m_nId == idB;
        }
        EXPECT_EQ(aStays, k.aStays) << k.a << " vs " << k.b;
        EXPECT_EQ(bStays, k.bStays) << k.a << " vs " << k.b;
        // The group vectors must lose a cancelled shot together with the list.
        EXPECT_EQ(world.m_vecShotGroup[1].size() + world.m_vecShotGroup[4].size(), world.m_listShot.size());
        TearDown();
        SetUp();
    }
}

TEST_F(HitCheckTest, TheHeroAtZeroHpEndsTheCheckWithTheFlagCleared) {
    cChara& h = Hero(0, 0);
    h.m_nHp = 1;
    cChara& later = Chara(2, 0);
    Shot(1, 0, 5);
    // A hero at 0 HP makes HitCheck return 2 at once and clear m_bInHitCheck; group 2, checked
    // later, is never reached.
    EXPECT_EQ(world.HitCheck(), 2);
    EXPECT_EQ(world.m_bInHitCheck, 0);
    EXPECT_EQ(h.m_nHp, 0);
    EXPECT_EQ(later.m_nHp, 10) << "the check ended at once";
}

TEST_F(HitCheckTest, AComputerSideCharacterAtZeroHpIsDefeatedWithSound10) {
    cChara& c = Chara(1, 0, 2);
    Shot(0, 0, 5);
    EXPECT_EQ(world.HitCheck(), 0);
    EXPECT_EQ(c.m_bDying, 1);
    EXPECT_EQ(Count(TRIG_DEATH, &c), 1);
    EXPECT_EQ(media.sounds, std::vector<int>{10});
    // A second call on a character that is already dying returns ZERO_HP_DYING without starting
    // the defeat again.
    EXPECT_EQ(world.HandleZeroHp(c), cStageWorld::ZERO_HP_DYING) << "already dying";
}

TEST_F(HitCheckTest, DeadShotsAreErasedAndNeverHit) {
    cChara& c = Chara(1, 0);
    cShot& s = Shot(0, 0, 5);
    // Marked dead before the pass; HitCheck removes it from both the list and its group without
    // applying its power 5.
    s.m_bDead = 1;
    world.HitCheck();
    EXPECT_EQ(c.m_nHp, 10);
    EXPECT_TRUE(world.m_listShot.empty());
    EXPECT_TRUE(world.m_vecShotGroup[0].empty());
}

}  // namespace

/*
 * Tests NPC linking, id lookup and defeat on the ActorsTest fixture, whose hero has id 1 and 10
 * HP. The ItemFlow fake records trigger kinds and item command bodies, and the play fake records
 * the character effects that Defeat starts. Each test puts characters into g_listChara, calls
 * InitLinks, then checks links, lookups, score and recorded calls.
 */
#include <gtest/gtest.h>

#include "world/actors_fixture.h"

namespace {

// Calling InitLinks twice must still leave one back-link on the hero (target slot 0) and one on
// the parent (LINK_PARENT). Popping the NPC destroys it, and its destruction empties both
// back-link lists.
TEST_F(ActorsTest, InitLinksRegistersBackLinksOnceAndLookupPrefersTheHero) {
    cNpc& parent = g_listChara.emplace_back();
    parent.m_nId = 1;  // shares the hero's id: the hero is found first
    cNpc& npc = g_listChara.emplace_back();
    npc.m_nId = 7;
    npc.Reset(nullptr, 0, 0, 0);
    npc.InitLinks(&parent);
    npc.InitLinks(&parent);
    EXPECT_EQ(npc.m_vecTarget.At(0), &hero());
    EXPECT_EQ(npc.m_pParent, &parent);
    EXPECT_EQ(hero().m_vecLinkIn, (cVec<cCharaLink>{{&npc, 0}}));
    EXPECT_EQ(parent.m_vecLinkIn, (cVec<cCharaLink>{{&npc, LINK_PARENT}}));
    EXPECT_EQ(FindCharaById(1), &hero());
    EXPECT_EQ(FindCharaById(7), &npc);
    EXPECT_EQ(FindCharaById(8), nullptr);
    g_listChara.pop_back();
    EXPECT_TRUE(hero().m_vecLinkIn.empty());
    EXPECT_TRUE(parent.m_vecLinkIn.empty());
}

// With no hero, InitLinks leaves target 0 null and reports through g_bAbort instead of throwing.
// Defeat then returns 0 and marks the NPC dying without running any item body.
TEST_F(ActorsTest, EmptyHeroVectorReportsWithoutThrowing) {
    g_vecHero.clear();
    cNpc& npc = g_listChara.emplace_back();
    npc.Reset(nullptr, 0, 0, 0);
    npc.m_OwnItem.m_nGraphicNo = 1;
    npc.m_OwnItem.m_bActive = 1;
    npc.m_OwnItem.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(2)};
    EXPECT_NO_THROW(npc.InitLinks(nullptr));
    EXPECT_EQ(npc.m_vecTarget.At(0), nullptr);
    EXPECT_EQ(g_bAbort, 1);
    EXPECT_EQ(npc.Defeat(), 0);  // the own item cannot run without a hero
    EXPECT_EQ(npc.m_bDying, 1);
    EXPECT_TRUE(items.bodies.empty());
}

// The score is added and kept within 0..999999: 999990 + 20 gives 999999 and 5 - 10 gives 0.
// Triggers and effects are cleared per case, and the list is emptied at the end so each case
// starts fresh.
TEST_F(ActorsTest, DefeatRunsTriggerScoreEffectAndUnlinks) {
    struct Case {
        int32_t before, score, after;
    } cases[] = {{100, 50, 150}, {999990, 20, 999999}, {5, -10, 0}};
    for (const Case& k : cases) {
        items.triggers.clear();
        play.charaEffects.clear();
        g_SaveData.m_nStageScore = k.before;
        cNpc& npc = g_listChara.emplace_back();
        npc.Reset(nullptr, 0, 0, 0);
        npc.m_Def.m_nScore = k.score;
        npc.m_Def.m_sDefeatEffect = 3;
        npc.m_Def.m_cDefeatEffectA = 2;
        npc.InitLinks(nullptr);
        EXPECT_EQ(npc.Defeat(), 0);
        EXPECT_EQ(g_SaveData.m_nStageScore, k.after) << k.before << " + " << k.score;
        EXPECT_EQ(items.Kinds(), (std::vector<int32_t>{TRIG_DEATH}));
        ASSERT_EQ(play.charaEffects.size(), 1u);
        EXPECT_EQ(play.charaEffects[0].effect, 3);
        EXPECT_EQ(play.charaEffects[0].setting, 2);
        EXPECT_EQ(npc.m_bDying, 1);
        EXPECT_EQ(npc.m_vecTarget.At(0), nullptr);
        EXPECT_TRUE(hero().m_vecLinkIn.empty());
        g_listChara.clear();
    }
}

// An own item whose recorded body is CMD_STAGE_CLEAR makes Defeat return 1 instead. The NPC is not
// marked dying, its hero target stays, and no defeat effect is started.
TEST_F(ActorsTest, DefeatWhoseOwnItemClearsKeepsLinks) {
    cNpc& npc = g_listChara.emplace_back();
    npc.Reset(nullptr, 0, 0, 0);
    npc.m_OwnItem.m_nGraphicNo = 1;
    npc.m_OwnItem.m_bActive = 1;
    npc.m_OwnItem.m_Def.m_bPickMessage = 0;
    npc.m_OwnItem.m_Def.m_vecCmd = cVec<cFlowCmd>{ItemCmd(2)};
    npc.InitLinks(nullptr);
    EXPECT_EQ(npc.Defeat(), 1);
    EXPECT_EQ(npc.m_bDying, 0);
    EXPECT_EQ(npc.m_vecTarget.At(0), &hero());
    EXPECT_EQ(items.bodies, (std::vector<int32_t>{CMD_STAGE_CLEAR}));
    EXPECT_TRUE(play.charaEffects.empty());
}

}  // namespace

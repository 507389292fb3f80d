/*
 * Tests how the save data carries a hero's definition and stage values from one stage to the next
 * by groups. StoreHeroParams copies the carry-group switches into m_vStatusFlag and records the
 * hero's values under a hero index. RestoreHeroParams writes back only the groups whose flag is
 * set, and RestoreHeroExtra returns the stored HP and SP. ClearCarryFlags clears the flags of
 * groups in the reset list. A restore with nothing stored leaves everything as it is, and stored
 * values survive Save and Load.
 */
#include "saves_fixture.h"

namespace {

// Resets all 25 carry groups of the system data and switches on only those listed, so each test
// sees exactly its own set.
class HeroParamTest : public savetest::SavesTest {
protected:
    void Carry(std::initializer_list<int> groups) {
        g_SystemData.m_vCarryGroup.assign(25, 0);
        for (int g : groups) g_SystemData.m_vCarryGroup.At(g) = 1;
    }
};

TEST_F(HeroParamTest, RestoreBeforeAnyStoreDoesNothing) {
    Carry({0, 13, 23});
    cSaveData sd;
    // Every flag is set, yet nothing was stored, so the restore below must leave the definition
    // and lives untouched.
    sd.m_vStatusFlag.Fill(1);
    cCharaDef def;
    def.m_nMaxHp = 77;
    def.m_sGraphicNo = 0;
    sd.m_nLife = 4;
    sd.RestoreHeroParams(0, def);
    EXPECT_EQ(def.m_nMaxHp, 77);
    EXPECT_EQ(def.m_sGraphicNo, 0);
    EXPECT_EQ(sd.m_nLife, 4);
}

TEST_F(HeroParamTest, OnlyCarriedGroupsGoAcross) {
    Carry({13});
    cSaveData sd;
    cCharaDef hero;
    hero.m_nMaxHp = 55;
    hero.m_nMaxSp = 9;
    // After the hero index and definition come HP, SP, start effect with its two values, time
    // limit, lives and BGM, as the round trip below maps 17, 18, 5, 6, 7, 4500, 3 and 12.
    sd.StoreHeroParams(0, hero, 3, 4, 1, 2, 3, 60, 5, 7);
    EXPECT_EQ(sd.m_bStatusStored, 1);
    EXPECT_EQ(sd.m_vStatusFlag.At(13), 1);
    EXPECT_EQ(sd.m_vStatusFlag.At(14), 0);

    cCharaDef next;
    next.m_nMaxHp = 10;
    next.m_nMaxSp = 20;
    sd.RestoreHeroParams(0, next);
    EXPECT_EQ(next.m_nMaxHp, 55);
    // Group 13 brings back MaxHp 55, while MaxSp keeps its own 20 because no other group was
    // carried.
    EXPECT_EQ(next.m_nMaxSp, 20);
}

TEST_F(HeroParamTest, EveryGroupRoundTripsThroughAFile) {
    std::initializer_list<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    Carry(all);
    cCharaDef hero;
    hero.m_cGraphicKind = 4;
    hero.m_sGraphicNo = 0;  // comes back as 1
    hero.m_sDrawOffset = -3;
    hero.m_sAnimSet = 6;
    hero.m_cZ = 5;
    hero.m_bTransparent = 1;
    hero.m_bFixedDir = 0;
    hero.m_cFly = 2;
    hero.m_cInvincible = 2;
    hero.m_cScale = 3;
    hero.m_bScrollSync = 1;
    hero.m_cSight = 4;
    hero.m_cSightSize = 9;
    hero.m_nMaxHp = 123;
    hero.m_nMaxSp = 45;
    hero.m_cHitKind = 3;
    hero.m_nAttack = 8;
    hero.m_cImpact = 7;
    hero.m_nDefence = 6;
    hero.m_cImpactResist = -2;
    hero.m_sDecel = 33;
    hero.m_vecFlow.resize(2);
    for (auto& f : hero.m_vecFlow) f.m_cTrigger = 1;  // blank flows are dropped by the definition
    g_DatabaseSizes.nAnimeSet = 10;
    g_DatabaseSizes.nCharaEffect = 10;
    g_SaveData.StoreHeroParams(0, hero, 17, 18, 5, 6, 7, 4500, 3, 12);
    ASSERT_EQ(g_SaveData.Save("s.dat"), 1);

    cSaveData sd;
    ASSERT_EQ(sd.Load("s.dat"), 1) << LastRecordError();
    cCharaDef def;
    // Zeroed first so that 4500 and 12 after the restore can only come from the loaded save, as
    // lives going from 9 to 3 do.
    g_Stage.m_nTimeLimit = 0;
    g_Stage.m_nBgm = 0;
    sd.m_nLife = 9;
    sd.RestoreHeroParams(0, def);
    EXPECT_EQ(def.m_cGraphicKind, 4);
    EXPECT_EQ(def.m_sGraphicNo, 1);
    EXPECT_EQ(def.m_sDrawOffset, -3);
    EXPECT_EQ(def.m_sAnimSet, 6);
    EXPECT_EQ(def.m_cZ, 5);
    EXPECT_EQ(def.m_bTransparent, 1);
    EXPECT_EQ(def.m_sStartEffect, 5);
    EXPECT_EQ(def.m_cStartEffectA, 6);
    EXPECT_EQ(def.m_cStartEffectB, 7);
    EXPECT_EQ(def.m_bFixedDir, 0);
    EXPECT_EQ(def.m_cFly, 2);
    EXPECT_EQ(def.m_cInvincible, 2);
    EXPECT_EQ(def.m_cScale, 3);
    EXPECT_EQ(def.m_bScrollSync, 1);
    EXPECT_EQ(def.m_cSight, 4);
    EXPECT_EQ(def.m_cSightSize, 9);
    EXPECT_EQ(def.m_nMaxHp, 123);
    EXPECT_EQ(def.m_nMaxSp, 45);
    EXPECT_EQ(def.m_cHitKind, 3);
    EXPECT_EQ(def.m_nAttack, 8);
    EXPECT_EQ(def.m_cImpact, 7);
    EXPECT_EQ(def.m_nDefence, 6);
    EXPECT_EQ(def.m_cImpactResist, -2);
    EXPECT_EQ(def.m_sDecel, 33);
    EXPECT_EQ(def.m_vecFlow.size(), 2u);
    EXPECT_EQ(g_Stage.m_nTimeLimit, 4500);
    EXPECT_EQ(g_Stage.m_nBgm, 12);
    EXPECT_EQ(sd.m_nLife, 3);

    int32_t hp = 1, sp = 1;
    sd.RestoreHeroExtra(0, hp, sp);
    EXPECT_EQ(hp, 17);
    EXPECT_EQ(sp, 18);
}

TEST_F(HeroParamTest, ResetGroupsAndSecondHero) {
    Carry({11, 12, 23});
    g_SystemData.m_vResetGroup.assign(25, 0);
    g_SystemData.m_vResetGroup.At(23) = 1;
    cSaveData sd;
    cCharaDef hero;
    sd.StoreHeroParams(0, hero, 30, 40, 0, 0, 0, 0, 2, 0);
    // A second hero gets its own entry instead of the checked-access failure.
    sd.StoreHeroParams(1, hero, 31, 41, 0, 0, 0, 0, 2, 0);
    EXPECT_EQ(sd.m_vHeroParam.size(), 2u);
    EXPECT_TRUE(shell.posted.empty());

    // Group 23 is both carried and in the reset list, so only its flag drops to 0 and group 11
    // stays set.
    sd.ClearCarryFlags();
    EXPECT_EQ(sd.m_vStatusFlag.At(23), 0);
    EXPECT_EQ(sd.m_vStatusFlag.At(11), 1);
    sd.m_nLife = 5;
    sd.RestoreHeroParams(0, hero);
    EXPECT_EQ(sd.m_nLife, 5);  // lives kept
    int32_t hp = 0, sp = 0;
    sd.RestoreHeroExtra(1, hp, sp);
    EXPECT_EQ(hp, 31);
    EXPECT_EQ(sp, 41);
    hp = sp = -1;
    sd.RestoreHeroExtra(5, hp, sp);  // no such hero: unchanged
    EXPECT_EQ(hp, -1);
}

}  // namespace

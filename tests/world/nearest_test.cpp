// The shot loop's nearest-character searches answer as the plain walk over the group list.
#include <gtest/gtest.h>

#include <memory>

#include "core/format.h"
#include "world/actors.h"
#include "world/chara.h"
#include "world/hash.h"
#include "world/nearest.h"
#include "world/world_fixture.h"

namespace {

using cPool = std::vector<std::unique_ptr<cChara>>;

// Ids count from 1 in creation order; the 32 x 32 sprite is centred on (x, y), so left is x - 16.
// The pool holds unique_ptrs, so addresses stay fixed as it grows and group lists can keep raw
// pointers.
cChara& NewChara(cPool& pool, int32_t x, int32_t y, int32_t bOnScreen) {
    cChara& c = *pool.emplace_back(std::make_unique<cChara>());
    c.m_nId = int32_t(pool.size());
    c.m_bActive = 1;
    c.m_bOnScreen = bOnScreen;
    c.m_Sprite.m_nW = c.m_Sprite.m_nH = 32;
    c.m_Sprite.left = x - 16;
    c.m_Sprite.top = y - 16;
    return c;
}

// Characters of every kind the search skips or prefers, crowded (many equal distances), spread or
// far-flung; some sprites move between the queries as a sword's owner brought up to date does.
TEST(NearestChara, AnswersAsThePlainWalkWhileSpritesMove) {
    // A fixed seed makes every round, and any failure message, repeat from run to run.
    SeedRand(31);
    // never is neither nullptr nor a pool character, so a Find that left got unwritten would fail
    // the comparison with want.
    cChara never;
    // Counted so the final checks prove both found and empty answers occurred often.
    int32_t nFound = 0, nNone = 0;
    for (int32_t round = 0; round < 60; ++round) {
        // Spans cycle 60, 3000, 300000: the smallest crowds characters into equal distances, the
        // largest spreads them far apart.
        const int32_t nSpan = round % 3 == 0 ? 60 : round % 3 == 1 ? 3000 : 300000;
        const int32_t nLastGroup = round % 4 == 3 ? 1 : 7;  // big groups in the rounds of many moves
        cPool pool;
        cVec<cList<cChara*>> groups(GROUP_COUNT);
        for (int32_t i = 0, n = RandRange(0, 300); i < n; ++i) {
            cChara& c = NewChara(pool, RandRange(-nSpan, nSpan), RandRange(-nSpan / 2, nSpan / 2), Rand() % 3 != 0);
            c.m_Sprite.m_nW = RandRange(1, 64);
            c.m_Sprite.m_nH = RandRange(1, 64);
            c.m_bActive = Rand() % 8 != 0;
            c.m_bDying = Rand() % 10 == 0;
            c.m_Def.m_cInvincible = uint8_t(Rand() % 8 == 0 ? RandRange(1, 2) : 0);
            // About one list entry in 50 is nullptr, so the search must step over null entries;
            // each character goes into one random group.
            groups[size_t(RandRange(0, nLastGroup))].push_back(Rand() % 50 == 0 ? nullptr : &c);
        }
        // Open must come before Find; after Close, Find declines and returns false.
        cNearestChara near;
        near.Open();
        for (int32_t q = 0; q < 100; ++q) {
            // No moves, a few, or so many that groups are built anew.
            const int32_t nMoves = round % 4 == 3 ? 4 : round % 4 == 0 ? 0 : Rand() % 4 == 0;
            for (int32_t m = 0; m < nMoves && !pool.empty(); ++m) {
                cChara& c = *pool[size_t(RandRange(0, int32_t(pool.size()) - 1))];
                c.m_Sprite.left += RandRange(-nSpan / 8, nSpan / 8);
                c.m_Sprite.top += RandRange(-nSpan / 8, nSpan / 8);
                // Moved is called after every sprite change so the search sees the new position
                // before the next Find.
                near.Moved(c);
            }
            const cList<cChara*>& list = groups[size_t(RandRange(0, nLastGroup))];
            const int32_t x = RandRange(-nSpan, nSpan), y = RandRange(-nSpan / 2, nSpan / 2);
            const bool bOnScreenOnly = Rand() % 2 == 0;
            cChara* got = &never;
            ASSERT_TRUE(near.Find(groups, list, x, y, bOnScreenOnly, got));
            // The reference walk: mode 2 for on screen only, else 0, with the shot target filter.
            const cChara* want = FindNearestChara(x, y, list, bOnScreenOnly ? 2 : 0, ShotTargetFilter(), 0);
            ASSERT_EQ(got, want) << "round " << round << " query " << q;
            (want ? nFound : nNone)++;
        }
        near.Close();
        cChara* c = nullptr;
        EXPECT_FALSE(near.Find(groups, groups[0], 0, 0, false, c)) << "closed";
    }
    EXPECT_GT(nFound, 3000);
    EXPECT_GT(nNone, 200);
}

TEST(NearestChara, ScreenPreferenceAndTies) {
    // Around (100, 100): A off screen at 10; B, C on screen at 30 (a tie); D on screen at 30,
    // later in the list.
    struct Case {
        const char* what;
        int32_t nMove;  // index of a character whose sprite moves by (dx, dy) after the build
        int32_t dx, dy;
        bool bOnScreenOnly;
        int32_t nWant;      // index, -1 none
        // Applied to pool entries 1, 2 and 3 (B, C and D); value 2 leaves only A qualifying, so on
        // screen only finds nothing.
        uint8_t cInvincibleBC = 0;
    };
    const Case cases[] = {
        {"on screen first, earlier of a tie", -1, 0, 0, false, 1},
        {"on screen only", -1, 0, 0, true, 1},
        {"a moved earlier one still wins the tie", 1, -20, -20, false, 1},
        {"a moved one that left the tie", 1, 5, 0, false, 2},
        {"a later one that moved into the lead", 3, 5, 0, false, 3},
        {"a later one that moved into a tie loses it", 2, -60, 0, false, 1},
        {"off screen when no one on screen qualifies", -1, 0, 0, false, 0, 2},
        {"nothing when on screen only", -1, 0, 0, true, -1, 2},
    };
    for (const Case& k : cases) {
        cPool pool;
        cVec<cList<cChara*>> groups(GROUP_COUNT);
        cList<cChara*>& list = groups[3];
        list.push_back(&NewChara(pool, 110, 100, 0));
        list.push_back(&NewChara(pool, 100, 130, 1));
        list.push_back(&NewChara(pool, 130, 100, 1));
        list.push_back(&NewChara(pool, 70, 100, 1));
        pool[1]->m_Def.m_cInvincible = pool[2]->m_Def.m_cInvincible = pool[3]->m_Def.m_cInvincible = k.cInvincibleBC;
        if (k.nMove == 2) pool[2]->m_Sprite.left += 60;  // at 90 until it moves
        cNearestChara near;
        near.Open();
        cChara* got = nullptr;
        // The first Find runs before any move, so later Finds must reflect Moved.
        ASSERT_TRUE(near.Find(groups, list, 100, 100, k.bOnScreenOnly, got));
        // E.g. case 4 moves D 5 right to (75, 100), distance 25, ahead of B's 30; case 6 brings C
        // from 190 back to 130, tying B, and the earlier B wins.
        if (k.nMove >= 0) {
            pool[size_t(k.nMove)]->m_Sprite.left += k.dx;
            pool[size_t(k.nMove)]->m_Sprite.top += k.dy;
            near.Moved(*pool[size_t(k.nMove)]);
            ASSERT_TRUE(near.Find(groups, list, 100, 100, k.bOnScreenOnly, got));
        }
        EXPECT_EQ(got, k.nWant < 0 ? nullptr : pool[size_t(k.nWant)].get()) << k.what;
        EXPECT_EQ(got, FindNearestChara(100, 100, list, k.bOnScreenOnly ? 2 : 0, ShotTargetFilter(), 0)) << k.what;
        const cList<cChara*> copy = list;
        // A copy is not one of the group lists, so Find declines with false.
        EXPECT_FALSE(near.Find(groups, copy, 100, 100, false, got)) << "not a group list";
    }
}

class NearestStepTest : public WorldFixture {
protected:
    // A map wider and taller than the view; moving characters of every group, homing and aiming
    // shots of every group, and sword swings whose owners' sprites catch up in the shot loop.
    void MakeWorld(uint32_t seed) {
        // Run calls MakeWorld twice per seed, so objects from the previous build are cleared
        // first.
        world.ClearObjects();
        SeedRand(seed);
        std::vector<std::string> rows(40, std::string(80, '.'));
        Build(rows, 1, 0);
        // Odd seeds turn on m_bHitOnScreenOnly, so both settings are covered.
        g_Stage.m_bHitOnScreenOnly = int32_t(seed % 2);
        cSwordType sword;
        sword.m_vFrame.resize(1);
        sword.m_vFrame[0].m_nWidth = sword.m_vFrame[0].m_nHeight = 16;
        sword.m_vFrame[0].m_nDuration = 100;
        g_Database.m_vSwordType.assign(2, sword);
        cHero& h = AddHero();
        Place(h, CellPx(8), CellPx(6), 32, 32, 0, 1);
        world.m_vecCharaGroup[0].push_back(&h);
        const int32_t nSpan = seed % 3 == 0 ? 300 : 2400;  // crowded: equal distances are common
        for (int32_t i = 0; i < 150; ++i) {
            cNpc& c = g_listChara.emplace_back();
            c.m_nId = i + 1;
            c.m_nGroup = RandRange(0, 7);
            c.m_Def.m_nMaxHp = c.m_nHp = 1000;
            c.m_Def.m_cInvincible = uint8_t(Rand() % 8 == 0 ? RandRange(1, 2) : 0);
            c.m_bDying = Rand() % 12 == 0;
            Place(c, CellPx(0) + RandRange(0, nSpan), CellPx(0) + RandRange(0, nSpan / 2), 32, 32, 1, 1);
            c.m_Sprite.m_nW = c.m_Sprite.m_nH = 32;
            c.m_dInertiaX = RandRange(-3, 3);
            c.m_bSkipRangeX = c.m_bSkipRangeY = Rand() % 4 != 0;  // moves out of view too
            world.m_vecCharaGroup[size_t(c.m_nGroup)].push_back(&c);
        }
        static const uint8_t COURSES[] = {2, 5, 7, 0};
        for (int32_t i = 0; i < 120; ++i) {
            cShot& s = world.m_listShot.emplace_back();
            s.m_nId = 1000 + i;
            s.m_nGroup = RandRange(0, 7);
            s.m_nFly = 1;
            cEdShot& e = s.m_EdShot;
            e.m_bPassBlocks = 1;
            e.m_nPower = RandRange(0, 1);
            e.m_sSpeed = int16_t(RandRange(10, 60));
            e.m_sCourseParam[0] = int16_t(RandRange(0, 1));
            e.m_sCourseParam[1] = 40;
            e.m_sCourseParam[2] = int16_t(RandRange(0, 7));
            // One object in five has m_bShot 0, course 1 and an owner id from 1..150, the range of
            // the NPC ids given above.
            if (Rand() % 5 == 0) {
                s.m_bShot = 0;
                e.m_cCourse = 1;
                s.m_nOwnerId = RandRange(1, 150);
            } else {
                s.m_bShot = 1;
                e.m_cCourse = COURSES[Rand() % 4];
                if (e.m_cCourse == 2) e.m_sCourseParam[1] = int16_t(RandRange(0, 7));
            }
            s.m_nBoxW = s.m_nBoxH = 16;
            const double x = CellPx(0) + RandRange(0, nSpan), y = CellPx(0) + RandRange(0, nSpan / 2);
            // 16 x 16 box: right and bottom are 15 past left and top.
            s.m_rcBox = DRECT{x, y, x + 15, y + 15};
            world.m_vecShotGroup[size_t(s.m_nGroup)].push_back(&s);
        }
    }
    // Runs eight logic steps, alternating m_nLogicStep 1 and 2, and logs each return code and
    // world hash, stopping at the first nonzero return.
    std::string Run(uint32_t seed, int32_t bPlain) {
        MakeWorld(seed);
        world.m_bPlainHitLoops = bPlain;
        std::string log;
        for (int32_t step = 0; step < 8; ++step) {
            world.m_nLogicStep = 1 + step % 2;
            const int32_t r = world.RunLogicStep();
            log += FormatS("step %d r=%d hash=%016llx\n", step, r, (unsigned long long)HashWorld(world));
            if (r) break;
        }
        return log;
    }
};

TEST_F(NearestStepTest, RandomWorldsStepAlikeWithTheGridAndWithPlainWalks) {
    // Every seed must give identical logs whether the hit loops use the search grid (0) or plain
    // walks (1).
    for (uint32_t seed = 1; seed <= 12; ++seed) ASSERT_EQ(Run(seed, 0), Run(seed, 1)) << "seed " << seed;
}

}  // namespace

// The character id index and the constant-time removals against the plain walks.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <vector>

#include "core/format.h"
#include "stagedata/edshot.h"
#include "world/actors.h"
#include "world/spawn.h"
#include "world/world_fixture.h"

namespace {

constexpr int32_t FAR_ID = (1 << 21) + 3;  // beyond the index's table

class CharaIndexTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Build(std::vector<std::string>(8, std::string(40, '.')));
        AddHero().m_nId = 0;
    }
    // Summoned the way commands do it: indexed and placed in the group list.
    std::vector<cNpc*> Spawn(int32_t nGroup, int32_t nCopies, int32_t& nId) {
        cCharaDef def;
        def.m_cCopies = uint8_t(nCopies);
        const size_t before = g_listChara.size();
        const double x = 400 + RandRange(0, 600), y = 400;
        SpawnChara(g_listChara, x, y, nGroup, 1, cEdShot(), def, nId, nullptr);
        std::vector<cNpc*> made;
        for (auto it = std::next(g_listChara.begin(), long(before)); it != g_listChara.end(); ++it) {
            made.push_back(&*it);
            m_setJoined.insert(&*it);
        }
        return made;
    }
    // Put in by hand, as tests and tools may do.
    cNpc& ByHand(int32_t nId, int32_t nGroup) {
        cNpc& c = g_listChara.emplace_back();
        c.m_nId = nId;
        c.m_nGroup = nGroup;
        world.m_vecCharaGroup[size_t(nGroup)].push_back(&c);
        m_setJoined.insert(&c);
        return c;
    }
    void Forget(const cChara* p) { m_setJoined.erase(p); }
    cNpc& Nth(int32_t i) { return *std::next(g_listChara.begin(), i); }
    // The hero, else the first character in list order with the id.
    static cChara* Walk(int32_t nId) {
        if (g_vecHero[0].m_nId == nId) return &g_vecHero[0];
        for (cNpc& c : g_listChara)
            if (c.m_nId == nId) return &c;
        return nullptr;
    }
    // Every id resolves as the walk does; each group list holds its joined characters in list order.
    void Check(const std::string& what, int32_t nMaxId) {
        std::vector<int32_t> ids{-3, -1, FAR_ID, FAR_ID + 1};
        for (int32_t i = 0; i <= nMaxId; ++i) ids.push_back(i);
        for (int32_t id : ids) ASSERT_EQ(FindCharaById(id), Walk(id)) << what << " id " << id;
        for (int32_t g = 0; g < GROUP_COUNT; ++g) {
            std::vector<const cChara*> want;
            for (const cNpc& c : g_listChara)
                if (m_setJoined.count(&c) && c.m_nGroup == g) want.push_back(&c);
            const cList<cChara*>& got = world.m_vecCharaGroup[size_t(g)];
            ASSERT_EQ(std::vector<const cChara*>(got.begin(), got.end()), want) << what << " group " << g;
        }
    }
    std::set<const cChara*> m_setJoined;  // characters put into a group list
};

TEST_F(CharaIndexTest, LookupsAndGroupListsFollowEveryKindOfChange) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SeedRand(seed);
        int32_t nNextId = 1;
        for (int32_t step = 0; step < 120; ++step) {
            const int32_t n = g_listChara.Size();
            const int32_t op = RandRange(0, 8);
            const std::string what = FormatS("seed %u step %d op %d", seed, step, op);
            switch (op) {
            case 0:
            case 1: Spawn(RandRange(0, 7), RandRange(0, 2), nNextId); break;
            case 2: {  // a summon re-using ids: duplicates, the first in list order wins
                int32_t nId = RandRange(0, nNextId);
                Spawn(RandRange(0, 7), 1, nId);
                break;
            }
            case 3: ByHand(Rand() % 4 == 0 ? FAR_ID : RandRange(-1, nNextId + 2), RandRange(0, 7)); break;
            case 4:
            case 5:
                if (n) {
                    cNpc& c = Nth(RandRange(0, n - 1));
                    Forget(&c);
                    world.RemoveChara(&c);
                }
                break;
            case 6:
                if (n) {
                    auto it = std::next(g_listChara.begin(), RandRange(0, n - 1));
                    Forget(&*it);
                    EraseChara(g_listChara, it);
                }
                break;
            case 7:
                if (n) {
                    // A copy carries the id of its source; one appended by hand is a duplicate,
                    // one destroyed beside the list leaves the index alone.
                    const cNpc copy = Nth(RandRange(0, n - 1));
                    if (Rand() % 2) g_listChara.push_back(copy);
                }
                break;
            default:
                if (n && !m_setJoined.count(&g_listChara.back())) g_listChara.pop_back();
                break;
            }
            Check(what, nNextId + 2);
        }
        world.ClearObjects();
        AddHero().m_nId = 0;
        m_setJoined.clear();
        Check(FormatS("seed %u cleared", seed), nNextId);
    }
}

TEST_F(CharaIndexTest, SpawnsAreIndexedAndPlacedForConstantTimeRemoval) {
    int32_t nId = 5;
    const std::vector<cNpc*> made = Spawn(3, 2, nId);
    ASSERT_EQ(made.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        const cNpc& c = *made[size_t(i)];
        EXPECT_EQ(FindListedChara(5 + i), &c);
        EXPECT_TRUE(c.m_Place.m_bIndexed);
        EXPECT_EQ(c.m_Place.m_nGroupEpoch, world.m_nCharaGroupEpoch);
    }
    // Replaced group lists drop the places: removal falls back to the walk.
    world.ResetCharaGroups();
    world.m_vecCharaGroup[3] = {made[2], made[0]};
    world.RemoveChara(made[0]);
    EXPECT_EQ(world.m_vecCharaGroup[3], (cList<cChara*>{made[2]}));
    EXPECT_EQ(FindListedChara(5), nullptr);
    EXPECT_EQ(FindListedChara(6), made[1]);
}

TEST_F(CharaIndexTest, RemovalUnderAWalkCursorMovesItOn) {
    int32_t nId = 1;
    std::vector<cNpc*> c = Spawn(2, 3, nId);
    ASSERT_EQ(c.size(), 4u);
    cCharaWalk walk{std::next(g_listChara.begin(), 1)};
    cCharaWalk other{g_listChara.begin()};
    world.m_vecWalk = {&walk, &other};
    world.RemoveChara(c[1]);
    EXPECT_EQ(&*walk.it, c[2]);
    EXPECT_EQ(walk.bRemoved, 1);
    EXPECT_EQ(&*other.it, c[0]);
    EXPECT_EQ(other.bRemoved, 0);
    walk.bRemoved = 0;
    world.RemoveChara(c[3]);  // not under a cursor
    EXPECT_EQ(walk.bRemoved, 0);
    world.RemoveChara(c[2]);  // the last one: the cursor reaches the end
    EXPECT_TRUE(walk.it == g_listChara.end());
    EXPECT_EQ(walk.bRemoved, 1);
    EXPECT_EQ(world.m_vecCharaGroup[2], (cList<cChara*>{c[0]}));
    EXPECT_EQ(g_listChara.size(), 1u);
    EXPECT_EQ(FindListedChara(2), nullptr);
    EXPECT_EQ(FindListedChara(1), c[0]);
}

}  // namespace

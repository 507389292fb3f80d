// The hit check's grid meets the same pairs in the same order as the plain loops over every pair.
#include <gtest/gtest.h>

#include "core/format.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/grid.h"
#include "world/hash.h"
#include "world/world_fixture.h"

namespace {

DRECT RandomBox(int32_t nSpan, int32_t nMaxSize) {
    DRECT r;
    r.left = RandRange(0, nSpan) + Rand() % 4 * 0.25;
    r.top = RandRange(0, nSpan) + Rand() % 4 * 0.25;
    r.right = r.left + RandRange(0, nMaxSize);
    r.bottom = r.top + RandRange(0, nMaxSize);
    if (Rand() % 50 == 0) std::swap(r.left, r.right);  // an inverted box now and then
    if (Rand() % 50 == 0) r.right = r.left + 5000;     // and a very wide one
    return r;
}

TEST(BoxGrid, QueriesMatchThePlainFilterInListOrder) {
    SeedRand(11);
    for (int32_t round = 0; round < 20; ++round) {
        cList<DRECT*> list;
        std::vector<DRECT> boxes(size_t(RandRange(0, 200)));
        for (DRECT& b : boxes) {
            b = RandomBox(1000, 150);
            list.push_back(&b);
        }
        cBoxGrid grid;
        grid.Rebuild(list, [](const DRECT& b) { return b; });
        cVec<cBoxGrid::cHit> hits;
        for (int32_t q = 0; q < 50; ++q) {
            const DRECT r = RandomBox(1000, 300);
            const int32_t after = RandRange(-1, int32_t(boxes.size()));
            grid.Query(r, after, hits);
            std::vector<int32_t> got, want;
            for (const auto& h : hits) got.push_back(h.seq);
            for (int32_t i = after + 1; i < int32_t(boxes.size()); ++i)
                if (boxes[size_t(i)].Intersects(r)) want.push_back(i);
            ASSERT_EQ(got, want) << "round " << round << " query " << q;
        }
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(grid.SeqOf(&boxes[i]), int32_t(i));
    }
}

TEST(BoxGrid, NearestMatchesThePlainSearch) {
    SeedRand(23);
    for (int32_t round = 0; round < 40; ++round) {
        // Crowded, spread and far-flung points; ties are common in the crowded rounds.
        const int32_t nSpan = round % 3 == 0 ? 100 : round % 3 == 1 ? 2000 : 200000;
        cList<DRECT*> list;
        std::vector<DRECT> points(size_t(RandRange(0, 150)));
        for (DRECT& p : points) {
            p.left = p.right = RandRange(-nSpan, nSpan);
            p.top = p.bottom = RandRange(-nSpan / 4, nSpan / 4);
            list.push_back(&p);
        }
        cBoxGrid grid;
        grid.Rebuild(list, [](const DRECT& b) { return b; });
        const int32_t skip = RandRange(1, 4);
        auto accept = [&](int32_t seq) { return seq % skip != 0 || skip == 1; };
        for (int32_t q = 0; q < 30; ++q) {
            const int32_t x = RandRange(-nSpan, nSpan), y = RandRange(-nSpan / 4, nSpan / 4);
            int32_t want = -1;
            int64_t wantDist = 0;
            for (int32_t i = 0; i < int32_t(points.size()); ++i) {
                const int64_t d = std::llabs(int64_t(points[size_t(i)].left) - x) + std::llabs(int64_t(points[size_t(i)].top) - y);
                if (accept(i) && (want < 0 || d < wantDist)) want = i, wantDist = d;
            }
            ASSERT_EQ(grid.Nearest(x, y, accept), want) << "round " << round << " query " << q;
        }
    }
}

class GridHitTest : public WorldFixture {
protected:
    // A world drawn from the seed: characters and shots of every group crowded together.
    void MakeWorld(uint32_t seed) {
        world.ClearObjects();
        SeedRand(seed);
        g_Stage.m_nHitChecks = 0;
        g_Stage.m_bHitOnScreenOnly = int32_t(seed % 2);
        cHero& h = AddHero();
        h.m_nGroup = 0;
        h.m_Def.m_nMaxHp = h.m_nHp = 1000;
        h.m_ShotBox.m_rc = h.m_ContactBox.m_rc = RandomBox(300, 40);
        world.m_vecCharaGroup[0].push_back(&h);
        for (int32_t i = 0; i < 80; ++i) {
            cNpc& c = g_listChara.emplace_back();
            c.m_nId = i + 1;
            c.m_nGroup = RandRange(0, 7);
            c.m_nFaction = Rand() % 8 == 0 ? 0 : 1;
            c.m_bActive = Rand() % 10 != 0;
            c.m_bOnScreen = Rand() % 10 != 0;
            c.m_Def.m_nMaxHp = c.m_nHp = RandRange(1, 30);
            c.m_Def.m_nAttack = RandRange(0, 3);
            c.m_Def.m_cInvincible = uint8_t(Rand() % 10 == 0 ? 2 : 0);
            c.m_Def.m_bBlockChara = uint8_t(Rand() % 10 == 0);
            c.m_ShotBox.m_rc = RandomBox(300, 40);
            c.m_ContactBox.m_rc = RandomBox(300, 40);
            world.m_vecCharaGroup[size_t(c.m_nGroup)].push_back(&c);
        }
        for (int32_t i = 0; i < 80; ++i) {
            cShot& s = world.m_listShot.emplace_back();
            s.m_nId = 1000 + i;
            s.m_nGroup = RandRange(0, 7);
            s.m_bShot = Rand() % 5 != 0;
            s.m_bOnScreen = Rand() % 10 != 0;
            s.m_HitBox.m_rc = RandomBox(300, 30);
            s.m_rcBox = RandomBox(300, 30);
            s.m_EdShot.m_nPower = RandRange(0, 3);
            s.m_EdShot.m_cHitFlag1 = uint8_t(Rand() % 2);
            s.m_EdShot.m_cHitFlag3 = uint8_t(Rand() % 3 == 0);
            s.m_EdShot.m_cVanish = uint8_t(RandRange(0, 3));
            world.m_vecShotGroup[size_t(s.m_nGroup)].push_back(&s);
        }
    }
    // Steps of the hit check with moves in between; what happened, as text.
    std::string Run(uint32_t seed, int32_t bPlain) {
        MakeWorld(seed);
        flow.triggers.clear();
        media.sounds.clear();
        world.m_bPlainHitLoops = bPlain;
        std::string log;
        for (int32_t step = 0; step < 6; ++step) {
            const int32_t r = world.HitCheck();
            log += FormatS("step %d r=%d hash=%016llx\n", step, r, (unsigned long long)HashWorld(world));
            for (cNpc& c : g_listChara) {
                c.TickInvincibility();
                const double dx = RandRange(-8, 8);
                c.m_ShotBox.m_rc.left += dx;
                c.m_ShotBox.m_rc.right += dx;
                c.m_ContactBox.m_rc.top -= dx;
                c.m_ContactBox.m_rc.bottom -= dx;
            }
            if (r) break;
        }
        for (const auto& t : flow.triggers)
            log += FormatS(" %d:%d:%d:%d ", t.kind, t.chara ? t.chara->m_nId : -1, t.other ? t.other->m_nId : -1, t.group);
        for (int n : media.sounds) log += FormatS("s%d ", n);
        for (const cNpc& c : g_listChara) log += FormatS("hp%d ", c.m_nHp);
        for (const cShot& s : world.m_listShot) log += FormatS("#%d ", s.m_nId);
        return log;
    }
};

TEST_F(GridHitTest, RandomWorldsHashEqualWithTheGridAndWithPlainLoops) {
    int32_t nShotHits = 0, nBodyHits = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        const std::string plain = Run(seed, 1);
        const std::string grid = Run(seed, 0);
        nShotHits += plain.find(FormatS(" %d:", TRIG_HIT_SHOT)) != std::string::npos;
        nBodyHits += plain.find(FormatS(" %d:", TRIG_HIT_CHARA)) != std::string::npos;
        ASSERT_EQ(grid, plain) << "seed " << seed;
    }
    EXPECT_GE(nShotHits, 20);
    EXPECT_GE(nBodyHits, 20);
}

}  // namespace

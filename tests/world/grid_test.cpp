// The hit check's grid meets the same pairs in the same order as the plain loops over every pair.
#include <gtest/gtest.h>

#include "core/format.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/grid.h"
#include "world/hash.h"
#include "world/world_fixture.h"

namespace {

DRECT RandomBox(int32_t nSpan, int32_t nMaxSize, int32_t nMinSize = 0, bool bOdd = true) {
    DRECT r;
    r.left = RandRange(0, nSpan) + Rand() % 4 * 0.25;
    r.top = RandRange(0, nSpan) + Rand() % 4 * 0.25;
    r.right = r.left + RandRange(nMinSize, nMaxSize);
    r.bottom = r.top + RandRange(nMinSize, nMaxSize);
    if (!bOdd) return r;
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

// How MakeWorld fills a world; the defaults are the spread-out world of the random test.
struct Layout {
    const char* name = "spread";
    int32_t nCharas = 80, nShots = 80;
    int32_t nSpan = 300;                  // pixels the boxes' corners range over
    int32_t nCharaSize = 40;              // largest side of a character's box
    int32_t nShotMin = 0, nShotMax = 30;  // sides of a shot's box
    bool bOddBoxes = true;                // inverted and very wide boxes now and then
    int32_t nCancelOneIn = 3;             // shots cancelled by shots
    int32_t nWeakest = 0;                 // their strengths run from this to 3, as signed bytes
    bool bPierce = false;                 // every shot pierces: only cancelling removes shots
    bool bMortal = false;                 // 1 to 3 HP, never invincible, body attacks; death flows
                                          // move other characters and summon new ones
    int32_t nPlayerSideHp = 0;            // the hero's and the player side's HP, for a crowd that
                                          // does not end the check; 0: the hero 1000, the others random
};

class GridHitTest : public WorldFixture {
protected:
    // A world drawn from the seed: characters and shots of every group crowded together as L says.
    void MakeWorld(uint32_t seed, const Layout& L = Layout()) {
        world.ClearObjects();
        SeedRand(seed);
        g_Stage.m_nHitChecks = 0;
        g_Stage.m_bHitOnScreenOnly = int32_t(seed % 2);
        cHero& h = AddHero();
        h.m_nGroup = 0;
        h.m_Def.m_nMaxHp = h.m_nHp = L.nPlayerSideHp ? L.nPlayerSideHp : 1000;
        h.m_ShotBox.m_rc = h.m_ContactBox.m_rc = RandomBox(L.nSpan, L.nCharaSize, 0, L.bOddBoxes);
        world.m_vecCharaGroup[0].push_back(&h);
        for (int32_t i = 0; i < L.nCharas; ++i) {
            cNpc& c = g_listChara.emplace_back();
            c.m_nId = i + 1;
            c.m_nGroup = RandRange(0, 7);
            c.m_nFaction = Rand() % 8 == 0 ? 0 : 1;
            c.m_bActive = Rand() % 10 != 0;
            c.m_bOnScreen = Rand() % 10 != 0;
            c.m_Def.m_nMaxHp = c.m_nHp = RandRange(1, L.bMortal ? 3 : 30);
            if (c.m_nFaction == 0 && L.nPlayerSideHp) c.m_Def.m_nMaxHp = c.m_nHp = L.nPlayerSideHp;
            c.m_Def.m_nAttack = RandRange(L.bMortal ? 1 : 0, 3);
            c.m_Def.m_cInvincible = uint8_t(Rand() % 10 == 0 && !L.bMortal ? 2 : 0);
            c.m_Def.m_bBlockChara = uint8_t(Rand() % 10 == 0);
            c.m_ShotBox.m_rc = RandomBox(L.nSpan, L.nCharaSize, 0, L.bOddBoxes);
            c.m_ContactBox.m_rc = RandomBox(L.nSpan, L.nCharaSize, 0, L.bOddBoxes);
            world.m_vecCharaGroup[size_t(c.m_nGroup)].push_back(&c);
        }
        for (int32_t i = 0; i < L.nShots; ++i) {
            cShot& s = world.m_listShot.emplace_back();
            s.m_nId = 1000 + i;
            s.m_nGroup = RandRange(0, 7);
            s.m_bShot = Rand() % 5 != 0;
            s.m_bOnScreen = Rand() % 10 != 0;
            s.m_HitBox.m_rc = RandomBox(L.nSpan, L.nShotMax, L.nShotMin, L.bOddBoxes);
            s.m_rcBox = RandomBox(L.nSpan, L.nShotMax, L.nShotMin, L.bOddBoxes);
            s.m_EdShot.m_nPower = RandRange(0, 3);
            s.m_EdShot.m_cHitFlag1 = uint8_t(Rand() % 2 || L.bPierce);
            s.m_EdShot.m_cHitFlag2 = uint8_t(L.bPierce);
            s.m_EdShot.m_cHitFlag3 = uint8_t(Rand() % L.nCancelOneIn == 0);
            s.m_EdShot.m_cVanish = uint8_t(RandRange(L.nWeakest, 3));
            world.m_vecShotGroup[size_t(s.m_nGroup)].push_back(&s);
        }
        flow.onPass = nullptr;
        if (L.bMortal) flow.onPass = [this, L](cChara& c) { DeathFlow(c, L); };
    }
    // A death flow: moves the characters whose id matches the dead one's modulo 5 and, for the
    // first few deaths, summons a character into the pile.
    void DeathFlow(const cChara& dead, const Layout& L) {
        const double d = dead.m_nId % 2 ? 40 : -40;
        for (cNpc& c : g_listChara)
            if (c.m_nId % 5 == dead.m_nId % 5 && &c != &dead) {
                c.m_ContactBox.m_rc.left += d;
                c.m_ContactBox.m_rc.right += d;
                c.m_ShotBox.m_rc.top -= d;
                c.m_ShotBox.m_rc.bottom -= d;
            }
        if (g_listChara.size() >= size_t(L.nCharas) + 10) return;
        cNpc& c = g_listChara.emplace_back();
        c.m_nId = 500 + int32_t(g_listChara.size());
        c.m_nGroup = (dead.m_nGroup + 3) % GROUP_COUNT;
        c.m_nFaction = c.m_bActive = c.m_bOnScreen = 1;
        c.m_Def.m_nMaxHp = c.m_nHp = 2;
        c.m_Def.m_nAttack = 1;
        c.m_ShotBox.m_rc = c.m_ContactBox.m_rc = dead.m_ContactBox.m_rc;
        world.m_vecCharaGroup[size_t(c.m_nGroup)].push_back(&c);
    }
    // Steps of the hit check with moves in between; what happened, as text.
    std::string Run(uint32_t seed, int32_t bPlain, const Layout& L = Layout()) {
        MakeWorld(seed, L);
        flow.triggers.clear();
        media.sounds.clear();
        world.m_bPlainHitLoops = bPlain;
        m_nMostDefeats = 0;
        std::string log;
        for (int32_t step = 0; step < 6; ++step) {
            const size_t nTriggers = flow.triggers.size();
            const int32_t r = world.HitCheck();
            log += FormatS("step %d r=%d hash=%016llx\n", step, r, (unsigned long long)HashWorld(world));
            int32_t nDefeats = 0;
            for (size_t i = nTriggers; i < flow.triggers.size(); ++i) nDefeats += flow.triggers[i].kind == TRIG_DEATH;
            m_nMostDefeats = std::max(m_nMostDefeats, nDefeats);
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
        for (const cNpc& c : g_listChara) log += FormatS("hp%d/%zu ", c.m_nHp, c.m_listImmune.size());
        for (const cShot& s : world.m_listShot) log += FormatS("#%d/%zu ", s.m_nId, s.m_listHit.size());
        m_nShotsGone = L.nShots - int32_t(world.m_listShot.size());
        return log;
    }
    int32_t m_nMostDefeats = 0;  // of the last run, in one hit check
    int32_t m_nShotsGone = 0;    // in the last run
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

// Where two logs part, with some context: the logs of a crowded world are long.
std::string Parting(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t from = i < 60 ? 0 : i - 60;
    return FormatS("logs part at byte %zu:\n  %s\n  %s", i, a.substr(from, 120).c_str(), b.substr(from, 120).c_str());
}

TEST_F(GridHitTest, CrowdedWorldsMeetTheSamePairsWithTheGridAndWithPlainLoops) {
    struct Case {
        Layout L;
        int32_t nMinShotsGone = 0, nMinDefeats = 0;  // in one plain run, at least
    };
    const Case cases[] = {
        // Every box in one bucket: nearly every pair of different groups meets.
        {{.name = "one bucket", .nCharas = 200, .nShots = 300, .nSpan = 20, .nCharaSize = 20, .nShotMax = 20,
          .bOddBoxes = false, .nWeakest = -3, .nPlayerSideHp = 100000},
         100, 50},
        // Shots 5 to 11 buckets a side, those over 64 buckets kept aside, some inverted, a few 5000 wide.
        {{.name = "wide shots", .nCharas = 150, .nShots = 150, .nSpan = 1500, .nShotMin = 300, .nShotMax = 600,
          .nPlayerSideHp = 100000},
         50, 5},
        // A few shots cancelled by shots among many, strengths -3 to 3; every shot pierces, so that
        // only cancelling removes shots.
        {{.name = "cancelling", .nCharas = 60, .nShots = 300, .nSpan = 60, .nCharaSize = 20, .nShotMax = 20,
          .bOddBoxes = false, .nCancelOneIn = 30, .nWeakest = -3, .bPierce = true, .nPlayerSideHp = 100000},
         3},
        // Bodies defeating each other: each defeat runs flows that move and add characters.
        {{.name = "defeats", .nCharas = 120, .nShots = 20, .nSpan = 40, .nCharaSize = 24, .nShotMax = 20,
          .bOddBoxes = false, .bMortal = true, .nPlayerSideHp = 100000},
         0, 20},
        // The same spread out, groups long enough for their buckets: what an object met before a
        // defeat's flows moved the others is not what it meets after.
        {{.name = "spread defeats", .nCharas = 480, .nShots = 160, .nSpan = 900, .nCharaSize = 40, .nShotMax = 40,
          .bOddBoxes = false, .bMortal = true, .nPlayerSideHp = 100000},
         0, 5},
    };
    for (const Case& k : cases)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const std::string plain = Run(seed, 1, k.L);
            EXPECT_GE(m_nShotsGone, k.nMinShotsGone) << k.L.name << " seed " << seed;
            EXPECT_GE(m_nMostDefeats, k.nMinDefeats) << k.L.name << " seed " << seed;
            const std::string grid = Run(seed, 0, k.L);
            ASSERT_TRUE(grid == plain) << k.L.name << " seed " << seed << ", grid then plain " << Parting(grid, plain);
        }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>

#include "core/format.h"
#include "core/services.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/hash.h"
#include "world/world_fixture.h"

namespace {

class SolidTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Build(std::vector<std::string>(15, std::string(20, '.')));
        g_vecHero.reserve(1);
    }
    void TearDown() override {
        g_listChara.clear();
        g_vecHero.clear();
        g_bAbort = 0;
        WorldFixture::TearDown();
    }
    // A solid character appended to g_listChara.
    cNpc& AddBlock(int32_t id, double x, double y, int32_t w, int32_t h, double vx = 0, double vy = 0) {
        cNpc& b = g_listChara.emplace_back();
        b.m_nId = id;
        b.m_Def.m_bBlockChara = 1;
        b.m_bActive = 1;
        Place(b, x, y, w, h, 1);
        b.m_dSpeedX = vx;
        b.m_dSpeedY = vy;
        return b;
    }
    cNpc& AddRider(int32_t id, double x, double y) {
        cNpc& r = g_listChara.emplace_back();
        r.m_nId = id;
        r.m_bActive = 1;
        Place(r, x, y);
        return r;
    }
    static void MoveTop(cChara& c, double y) {
        c.m_rcBox.top = y;
        c.OnMovedY();
    }
    std::vector<int32_t> KindsOf(const cChara* p) const {
        std::vector<int32_t> v;
        for (const auto& t : flow.triggers)
            if (t.chara == p) v.push_back(t.kind);
        return v;
    }
};

TEST_F(SolidTest, FallingCharacterLandsOnTheTopAndRides) {
    for (bool bHero : {true, false}) {
        g_listChara.clear();
        g_vecHero.clear();
        flow.triggers.clear();
        cNpc& platform = AddBlock(7, 480, 477, 64, 32);
        cChara* pRider;
        if (bHero) {
            cHero& h = g_vecHero.emplace_back();
            h.m_nId = 1;
            Place(h, 500, 440, 20, 30, 0);
            h.m_bNoJumpHold = 1;
            pRider = &h;
        } else {
            pRider = &AddRider(1, 500, 440);
        }
        cChara& r = *pRider;
        r.m_bAirborne = r.m_bJumpStarted = 1;
        r.m_dSpeedY = 6;
        MoveTop(r, 449);  // fell 9 pixels: the feet 2 pixels into the platform
        ASSERT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
        EXPECT_EQ(r.m_rcBox.bottom, 476);  // platform top - 1
        EXPECT_EQ(r.m_bRiding, 1);
        EXPECT_EQ(r.m_nRideWork, 7);
        EXPECT_EQ(r.m_dSpeedY, 0);
        EXPECT_EQ(r.m_bAirborne + r.m_bJumpStarted, 0);
        EXPECT_EQ(KindsOf(&r), std::vector<int32_t>{TRIG_HIT_BLOCK_CHARA});
        const std::vector<int32_t> ridden = bHero ? std::vector<int32_t>{TRIG_RIDDEN_BY_HERO, TRIG_RIDDEN_BY_CHARA}
                                                  : std::vector<int32_t>{TRIG_RIDDEN_BY_CHARA};
        EXPECT_EQ(KindsOf(&platform), ridden) << bHero;
        EXPECT_EQ(flow.triggers.back().other, &r);
        if (bHero) {
            EXPECT_EQ(g_vecHero[0].m_bNoJumpHold, 0);
        }
        // Standing still on it: riding goes on and the ride triggers run every step.
        flow.triggers.clear();
        r.SaveBox();
        EXPECT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
        EXPECT_EQ(r.m_bRiding, 1);
        EXPECT_EQ(KindsOf(&r), (std::vector<int32_t>{TRIG_HIT_BLOCK_CHARA, TRIG_RIDE_BLOCK_CHARA}));
    }
}

TEST_F(SolidTest, MovingPlatformCarriesItsRider) {
    // With the rider keeping its own vertical speed over a walking platform, a sinking one
    // leaves it behind once the gap passes 5 pixels.
    struct Case {
        double dx, dy;
        int32_t keep, rideSteps;
    } cases[] = {{2, 0, 0, 3}, {-2, 0, 0, 3}, {0, 2, 0, 3}, {0, -2, 0, 3}, {0, 2, 1, 2}};
    for (const Case& k : cases) {
        g_SystemData.m_bRiderKeepsSpeedY = k.keep;
        g_listChara.clear();
        cNpc& p = AddBlock(7, 480, 477, 64, 32, k.dx, k.dy);
        cNpc& r = AddRider(1, 500, 449);
        r.m_dSpeedY = 1;
        ASSERT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
        ASSERT_EQ(r.m_bRiding, 1);
        for (int32_t step = 1; step <= 3; ++step) {
            p.SaveBox();
            r.SaveBox();
            r.ClearContacts();
            p.m_rcBox.left += k.dx;
            p.m_rcBox.top += k.dy;
            p.OnMovedX();
            p.OnMovedY();
            r.m_dSpeedX = 0;
            EXPECT_EQ(world.FollowPlatform(r, g_listChara), 0);
            r.MoveX();
            r.ApplyGravityIfFree();
            r.MoveY();
            ASSERT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
            EXPECT_DOUBLE_EQ(r.m_rcBox.left, 500 + step * k.dx) << k.dx << "," << k.dy;
            EXPECT_DOUBLE_EQ(r.m_rcBox.bottom, k.keep ? 476 : p.m_rcBox.top - 1) << k.dx << "," << k.dy;
            EXPECT_EQ(r.m_bRiding, step <= k.rideSteps ? 1 : 0) << k.keep << " " << step;
        }
    }
}

TEST_F(SolidTest, RiderFallsWhenItsPlatformGoes) {
    // The platform is erased, or another one lies within 5 pixels under the feet.
    for (bool bOther : {false, true}) {
        g_listChara.clear();
        AddBlock(7, 480, 477, 64, 32);
        cNpc& r = AddRider(1, 500, 449);
        r.m_dSpeedY = 1;
        ASSERT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
        ASSERT_EQ(r.m_bRiding, 1);
        g_listChara.pop_front();
        if (bOther) AddBlock(8, 490, 480, 64, 32);
        r.SaveBox();
        EXPECT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
        EXPECT_EQ(r.m_bRiding, bOther ? 1 : 0);
        EXPECT_EQ(r.m_nRideWork, bOther ? 8 : 7);
        r.ApplyGravityIfFree();
        EXPECT_EQ(r.m_dSpeedY > 0, !bOther);
    }
}

TEST_F(SolidTest, SqueezedSideways) {
    // Blocks at the upper half of both sides: standing on a platform it is crushed; without a
    // floor it bumps under the first of them; a bump with nothing left over it does nothing.
    struct Case {
        bool floor, lowWalls;
        int32_t result;
        double top;
    } cases[] = {{true, false, 2, 400}, {false, false, 0, 421}, {false, true, 0, 405}};
    for (const Case& k : cases) {
        g_listChara.clear();
        const int32_t h = k.lowWalls ? 8 : 26;
        AddBlock(11, 470, 395, 32, h);  // over the left edge
        AddBlock(12, 518, 395, 32, h);  // over the right edge
        if (k.floor) AddBlock(13, 480, 430, 64, 32);
        if (k.lowWalls) AddBlock(14, 505, 400, 10, 5);  // a ceiling that pushes the head down first
        cNpc& c = AddRider(1, 500, 401);
        const int32_t r = world.CollideSolidCharas(c, g_listChara);
        EXPECT_EQ(r, k.result) << k.floor << k.lowWalls;
        EXPECT_DOUBLE_EQ(c.m_rcBox.top, k.top) << k.floor << k.lowWalls;
        if (!k.floor) {
            EXPECT_DOUBLE_EQ(c.m_rcBox.left, 500);
            EXPECT_EQ(c.m_Contact.m_bLeft + c.m_Contact.m_bRight, 0);
            EXPECT_EQ(c.m_bJumpKeyLock, 1);
        }
    }
}

TEST_F(SolidTest, HeadHitUnderASolidCharacter) {
    // A rising character meets a block 2 pixels over its head. A block that rises itself bumps
    // the head only when the lowered box is clear of map cells and other solid characters.
    enum { NONE, MAP, CHARA };
    struct Case {
        double vy;
        int32_t blocked, keep;
        double top, speedY, inertiaY;
    } cases[] = {
        {0, NONE, 0, 403, 0, 0}, {0, NONE, 1, 403, 0, -2}, {-1, NONE, 0, 403, -1, 0},
        {-1, MAP, 0, 401, -3, -2}, {-1, CHARA, 0, 401, -3, -2},
    };
    for (const Case& k : cases) {
        std::vector<std::string> rows(15, std::string(20, '.'));
        if (k.blocked == MAP) rows[3][5] = '#';  // under the character's lower-left corner
        Build(rows);
        g_listChara.clear();
        g_SystemData.m_bKeepInertiaOnHeadHit = k.keep;
        AddBlock(11, 490, 370, 40, 33, 0, k.vy);
        if (k.blocked == CHARA) AddBlock(12, 500, 431, 20, 10);
        cNpc& c = AddRider(1, 500, 401);
        c.m_dSpeedY = -3;
        c.m_dInertiaY = -2;
        EXPECT_EQ(world.CollideSolidCharas(c, g_listChara), 0);
        EXPECT_DOUBLE_EQ(c.m_rcBox.top, k.top) << k.vy << k.blocked << k.keep;
        EXPECT_DOUBLE_EQ(c.m_dSpeedY, k.speedY) << k.vy << k.blocked << k.keep;
        EXPECT_DOUBLE_EQ(c.m_dInertiaY, k.inertiaY) << k.vy << k.blocked << k.keep;
        EXPECT_EQ(c.m_bJumpCut, k.top == 403 ? 1 : 0);
    }
}

TEST_F(SolidTest, PushedIntoTheMapBacksOutByTenths) {
    // A block over the left edge pushes the box 2.5 pixels right, half a pixel into a map cell
    // that begins at x 544; without the switch it backs out 0.1 pixel at a time.
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[2][7] = '#';
    for (int32_t bNoNudge : {0, 1}) {
        Build(rows);
        g_listChara.clear();
        g_SystemData.m_bNoSolidNudge = bNoNudge;
        AddBlock(11, 492, 395, 32, 26);
        cNpc& c = AddRider(1, 522, 401);
        c.m_nBoxW = c.m_nBoxW0 = 21;
        c.OnMovedX();
        EXPECT_EQ(world.CollideSolidCharas(c, g_listChara), 0);
        if (bNoNudge) {
            EXPECT_EQ(c.m_rcBox.left, 524.5);
        } else {  // the first tenth that clears the cell
            EXPECT_LT(c.m_rcBox.right, 544);
            EXPECT_GT(c.m_rcBox.right, 543.9 - 1e-6);
        }
        EXPECT_EQ(c.m_bDropped, 1);
    }
}

TEST_F(SolidTest, TouchedFromAboveAndBelowIsCrushed) {
    AddBlock(11, 480, 430, 64, 32, 0, -1);  // rising floor
    AddBlock(12, 480, 380, 64, 22, 0, 1);   // falling ceiling
    cNpc& c = AddRider(1, 500, 401);
    EXPECT_EQ(world.CollideSolidCharas(c, g_listChara), HIT_KILLED);
}

TEST_F(SolidTest, FlyersByMode) {
    // A block moving right runs into a flyer's left side.
    struct Case {
        int32_t mode, result;
        double left;
    } cases[] = {{1, 0, 500}, {2, 0, 512}, {3, 2, 500}};
    for (const Case& k : cases) {
        g_listChara.clear();
        flow.triggers.clear();
        AddBlock(11, 480, 400, 32, 32, 2, 0);
        cNpc& c = AddRider(1, 500, 401);
        c.SetFlyMode(k.mode);
        EXPECT_EQ(world.CollideSolidCharas(c, g_listChara), k.result) << k.mode;
        EXPECT_DOUBLE_EQ(c.m_rcBox.left, k.left) << k.mode;
        EXPECT_EQ(KindsOf(&c).size(), k.mode == 1 ? 0u : 1u) << k.mode;
        EXPECT_EQ(world.OverlapsSolidChara(c, g_listChara), k.mode == 1 || k.mode == 2 ? 0 : 1) << k.mode;
    }
}

TEST_F(SolidTest, LandingTestOnASinkingPlatformKeepsLinks) {
    // The platform sinks; a block over the landing spot refuses the landing. Either way the
    // character's links stay as they were (run under the sanitizers).
    for (bool bBlocked : {false, true}) {
        std::vector<std::string> rows(15, std::string(20, '.'));
        if (bBlocked) rows[3][5] = '#';  // x 480..511, y 416..447
        Build(rows);
        g_listChara.clear();
        g_vecHero.clear();
        cHero& hero = g_vecHero.emplace_back();
        cNpc& parent = g_listChara.emplace_back();
        parent.m_nId = 50;
        cNpc& other = g_listChara.emplace_back();
        other.m_nId = 51;
        other.m_vecTarget.assign(4, nullptr);
        cNpc& p = AddBlock(7, 480, 477, 64, 32, 0, 2);
        cNpc& r = AddRider(1, 500, 440);
        r.m_vecTarget.assign(4, nullptr);
        r.InitLinks(&parent);
        other.m_vecTarget[1] = &r;
        r.m_vecLinkIn.push_back({&other, 1});
        r.m_dSpeedY = 6;
        MoveTop(r, 449);
        EXPECT_EQ(world.CollideSolidCharas(r, g_listChara), 0);
        EXPECT_EQ(r.m_bRiding, bBlocked ? 0 : 1);
        EXPECT_DOUBLE_EQ(r.m_rcBox.bottom, bBlocked ? 478 : p.m_rcBox.top - 1);
        EXPECT_EQ(r.m_vecTarget[0], &hero);
        EXPECT_EQ(r.m_pParent, &parent);
        EXPECT_EQ(hero.m_vecLinkIn, (cVec<cCharaLink>{{&r, 0}}));
        EXPECT_EQ(parent.m_vecLinkIn, (cVec<cCharaLink>{{&r, LINK_PARENT}}));
        EXPECT_EQ(other.m_vecTarget[1], &r);
        EXPECT_EQ(r.m_vecLinkIn, (cVec<cCharaLink>{{&other, 1}}));
    }
}

TEST_F(SolidTest, BlockedAtCellsAndSolidCharacters) {
    std::vector<std::string> rows(15, std::string(20, '.'));
    rows[2][3] = '#';  // x 416..447, y 384..415
    Build(rows);
    AddBlock(11, 600, 400, 32, 32);
    struct Case {
        double x, y;
        int32_t mode, blocked;
    } cases[] = {
        {430, 380, 0, 1},  // corner in the cell
        {430, 380, 1, 0},  // passes blocks
        {500, 380, 0, 0},  // free
        {590, 380, 2, 1},  // overlaps the solid character
        {0, 0, 0, 0},      // in the margin: cells read at the map's edge
    };
    for (const Case& k : cases) {
        cNpc c;
        Place(c, k.x, k.y, 20, 30, 1, k.mode);
        EXPECT_EQ(world.IsBlockedAt(c), k.blocked) << k.x << "," << k.mode;
    }
}

// Every character asks to walk (and a flyer to climb or sink) by its id and the step, so that
// solid characters, walkers and flyers keep running into each other.
class PacingFlow : public testutil::RecordingFlow {
public:
    int32_t RunFlowPass(cChara& c, int32_t bDeathOnly) override {
        const int32_t t = StageWorld().m_nLogicStepTotal + c.m_nId * 7;
        c.m_MoveReq.dMoveX = (t / 16) % 2 ? 1.5 : -1.5;
        if (c.m_nFly) c.m_MoveReq.dMoveY = (t / 24) % 2 ? 1.0 : -1.0;
        // Now and then a flow moves someone else: the solid character after it in the list.
        if (!c.m_Def.m_bBlockChara && c.m_nId % 6 == 0) {
            auto it = std::find_if(g_listChara.begin(), g_listChara.end(), [&](cNpc& n) { return &n == &c; });
            it = std::find_if(it, g_listChara.end(), [](cNpc& n) { return n.m_Def.m_bBlockChara != 0; });
            if (it != g_listChara.end()) {
                it->m_rcBox.left += (t / 8) % 2 ? 6 : -6;
                it->OnMovedX();
            }
        }
        return cFlowServices::RunFlowPass(c, bDeathOnly);
    }
    // Triggers by id at the time (removed characters are gone by the end).
    std::string log;
    int32_t nContacts = 0;
    void StartFlowsByTrigger(cChara& c, int32_t nKind, cChara* pOther, uint8_t) override {
        log += FormatS("%d:%d:%d ", nKind, c.m_nId, pOther ? pOther->m_nId : -1);
        if (nKind == TRIG_HIT_BLOCK_CHARA) ++nContacts;
    }
};

class SolidGridTest : public SolidTest {
protected:
    // Logic steps of a crowd drawn from the seed; what happened, as text.
    std::string Run(uint32_t seed, int32_t bPlain) {
        PacingFlow pacing;
        SetFlowServices(&pacing);
        SeedRand(seed);
        std::vector<std::string> rows(12, std::string(60, '.'));
        rows[11] = std::string(60, '#');
        for (int32_t i = 0; i < 12; ++i) rows[size_t(RandRange(3, 10))][size_t(RandRange(0, 59))] = '#';
        Build(rows);
        world.ClearObjects();
        world.m_bKeepDefeated = int32_t(seed % 2);
        world.m_bPlainHitLoops = bPlain;
        cHero& h = AddHero();
        Place(h, CellPx(5), CellPx(8), 20, 30, 0);
        world.m_vecCharaGroup[0].push_back(&h);
        for (int32_t i = 0; i < 70; ++i) {
            cNpc& c = g_listChara.emplace_back();
            c.m_nId = i + 1;
            c.m_nGroup = RandRange(1, 7);
            c.m_Def.m_nMaxHp = c.m_nHp = 10;
            c.m_Def.m_bBlockChara = uint8_t(Rand() % 4 == 0);
            c.m_Def.m_cFly = uint8_t(Rand() % 2);
            const int32_t fm = c.m_Def.m_cFly ? RandRange(1, 3) : 0;
            Place(c, CellPx(RandRange(0, 57)) + RandRange(0, 31), CellPx(RandRange(0, 9)), RandRange(16, 64),
                  RandRange(16, 48), 1, fm);
            if (Rand() % 10 == 0) c.m_nLife = RandRange(0, 30);  // leaves mid-run
            world.m_vecCharaGroup[size_t(c.m_nGroup)].push_back(&c);
        }
        std::string log;
        for (int32_t step = 0; step < 60; ++step) {
            world.m_nLogicStep = 1 + step % 2;
            world.BeginFrame();
            const int32_t r = world.RunLogicStep();
            log += FormatS("%d:%d:%016llx ", step, r, (unsigned long long)HashWorld(world));
            if (r) break;
        }
        log += pacing.log;
        nContacts += pacing.nContacts;
        SetFlowServices(&flow);
        return log;
    }
    int32_t nContacts = 0;
};

TEST_F(SolidGridTest, CrowdsStepAlikeWithTheSolidGridAndWithPlainLoops) {
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        const std::string plain = Run(seed, 1);
        const std::string grid = Run(seed, 0);
        ASSERT_EQ(grid, plain) << "seed " << seed;
    }
    EXPECT_GE(nContacts, 200);  // the crowds meet solid characters often
}

}  // namespace

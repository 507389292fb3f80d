/*
 * Checks how the world keeps characters out of solid map cells and what happens around them. Each
 * test builds a small map from strings, where '#' cells are solid, places a character with Place,
 * calls one world or character method and checks the box, speeds, return code, flow triggers or
 * recorded sounds. Map coordinates are 10 cells off world cells, so CellPx(0) is 320 and column 3
 * starts at 416.
 */
#include <gtest/gtest.h>

#include "core/services.h"
#include "stagedata/flow.h"
#include "world/actors.h"
#include "world/world_fixture.h"

namespace {

class MapTest : public WorldFixture {
protected:
    // Two tests fill g_vecHero and one expects g_bAbort set; both are reset before the fixture's
    // own teardown so they cannot reach the next test.
    void TearDown() override {
        g_vecHero.clear();
        g_bAbort = 0;
        WorldFixture::TearDown();
    }
    // Map cell (col, row) is world cell (col + 10, row + 10); Cell(1, 1) is world cell (11, 11).
    cMapCell* Cell(int32_t col, int32_t row) { return world.CellAt(col + 10, row + 10); }
    // Same shift as Cell, with the row moved up by RowShift bits, matching the index form
    // GetFloorCell returns.
    int32_t IndexOf(int32_t col, int32_t row) { return (col + 10) + ((row + 10) << world.RowShift()); }
};

TEST_F(MapTest, WallPushOut) {
    // Wall at column 3 (stage x 416..447).
    struct Case {
        int32_t whole, right;
        // Moving left from 420.7 into the wall: whole pixels keep the .7 and give 448.7, just
        // right of the wall's last pixel 447; without them the edge lands at 448.8.
        double edge, expect;
    } cases[] = {{1, 0, 420.7, 448.7}, {0, 0, 420.7, 448.8}, {1, 1, 420.7, 415.7}, {0, 1, 420.7, 416.0}};  // 0.1 steps end just below 416
    for (const Case& k : cases) {
        Build({"...#....", "...#....", "...#...."});
        g_SystemData.m_bWholePixelPushOut = k.whole;
        // Cleared per case so Kinds lists only this push's triggers.
        flow.triggers.clear();
        cNpc c;
        // The default box is 20 wide, so its right edge is left + 19; subtracting 19 starts the
        // right edge at edge.
        Place(c, k.right ? k.edge - 19 : k.edge, CellPx(0) + 1);
        c.m_dSpeedX = k.right ? 2 : -2;
        EXPECT_EQ(world.HitMapX(c), 0);
        const double edge = k.right ? c.m_rcBox.right : c.m_rcBox.left;
        EXPECT_NEAR(edge, k.expect, 1e-6) << k.whole << k.right;
        if (k.right) {
            EXPECT_LT(edge, 416.0);
        }
        EXPECT_EQ(c.m_nLastWallSide, k.right);
        EXPECT_EQ(c.m_dSpeedX, k.right ? 2 : -2);
        // Three triggers in this order: hit, the left-or-right pair, then the side struck.
        EXPECT_EQ(flow.Kinds(), (std::vector<int32_t>{TRIG_HIT_BLOCK, TRIG_BLOCK_LEFT_RIGHT,
                                                     k.right ? TRIG_BLOCK_RIGHT : TRIG_BLOCK_LEFT}));
    }
}

TEST_F(MapTest, FloorCellNearestTheMiddleThenTheLeft) {
    Build({"....", "#.#.", "###."});
    cNpc c;
    // A box 63 wide over columns 0..1: samples at 320, 351, 382; the middle 351 is equally far
    // from both ends.
    Place(c, CellPx(0), CellPx(0) + 2, 63, 30, 0);
    // Row 1 is "#.#.": samples 320 and 351 fall in solid column 0, sample 382 in empty column 1.
    c.m_rcBox.bottom = CellPx(1) + 5;
    EXPECT_EQ(world.GetFloorCell(c), IndexOf(0, 1));  // ends equal: the left one
    c.m_rcBox.bottom = CellPx(2) + 5;
    EXPECT_EQ(world.GetFloorCell(c), IndexOf(0, 2) + 0);  // all solid: the left of the nearest
    // Solid in the middle column only wins over the left end.
    Build({"....", ".#..", "...."});
    c.m_rcBox.bottom = CellPx(1) + 5;
    // Column 1 spans 352..383, so only sample 382 is over the solid cell.
    EXPECT_EQ(world.GetFloorCell(c), IndexOf(1, 1));
    // Scale 0 set by a status command samples as scale 1.
    c.m_Def.m_cScale = 0;
    EXPECT_EQ(world.GetFloorCell(c), IndexOf(1, 1));
}

TEST_F(MapTest, RisingIntoAFloor) {
    for (int32_t bLand : {0, 1}) {
        Build({"....", "####"});
        g_SystemData.m_bLandWhileRising = bLand;
        cNpc c;
        Place(c, CellPx(1), CellPx(1) - 20);  // bottom 10 pixels into row 1
        c.m_dSpeedY = -1;
        EXPECT_EQ(world.HitMapFloor(c), 0);
        if (bLand) {
            // Landing puts the bottom one pixel above row 1, stops the rise and records the cell.
            EXPECT_EQ(c.m_rcBox.bottom, CellPx(1) - 1);
            EXPECT_EQ(c.m_dSpeedY, 0);
            EXPECT_EQ(c.m_pLandBlock, Cell(1, 1));
        } else {
            // Untouched: placed at CellPx(1) - 20 with height 30, the bottom is CellPx(1) + 9.
            EXPECT_EQ(c.m_rcBox.bottom, CellPx(1) + 9);
            EXPECT_EQ(c.m_dSpeedY, -1);
            EXPECT_EQ(c.m_pLandBlock, nullptr);
        }
    }
}

TEST_F(MapTest, DeadlyCellsByFactionAndFlyingMode) {
    struct Case {
        // cellMode goes into every row 1 cell's m_cHitMode; result is what both HitMapY and
        // HitMapX must return. E.g. faction 0 on mode 2 gets 2 and does not land, while faction 1
        // on the same cell gets 0 and lands.
        int32_t faction, fm, cellMode, result;
        bool landed;
    } cases[] = {
        {0, 0, 2, 2, false}, {1, 0, 2, 0, true}, {0, 0, 1, 0, true}, {0, 3, 1, 2, false},
        {1, 3, 1, 2, false}, {0, 1, 2, 0, false}, {0, 2, 1, 0, true},
    };
    for (const Case& k : cases) {
        Build({"....", "####"});
        for (int32_t col = 0; col < 4; ++col) Cell(col, 1)->m_Block.m_cHitMode = uint8_t(k.cellMode);
        cNpc c;
        Place(c, CellPx(1), CellPx(1) - 20, 20, 30, k.faction, k.fm);
        c.m_dSpeedY = 1;
        EXPECT_EQ(world.HitMapY(c), k.result) << k.faction << k.fm << k.cellMode;
        EXPECT_EQ(c.m_rcBox.bottom == CellPx(1) - 1, k.landed) << k.faction << k.fm << k.cellMode;
        // Walls behave alike.
        Place(c, CellPx(1) + 5, CellPx(1) + 1, 20, 30, k.faction, k.fm);
        c.m_dSpeedX = 1;
        EXPECT_EQ(world.HitMapX(c), k.result) << k.faction << k.fm << k.cellMode;
    }
}

TEST_F(MapTest, BounceAndSpeedBlocks) {
    Build({"....", "####"}, 2);
    g_vecHero.reserve(1);
    cHero& h = g_vecHero.emplace_back();
    Place(h, CellPx(1), CellPx(1) - 30, 20, 30, 0);
    h.m_pFootBlock = Cell(1, 1);
    h.m_pFootBlock->m_Block.m_cEffect = 1;
    h.m_pFootBlock->m_Block.m_nEffectValue = 0x104;  // low byte: 4 half blocks
    // Effect 1 returns 0, plays sound 11 and sets the jump speed for 4 half blocks, with the hold
    // count derived from that speed.
    EXPECT_EQ(world.ApplyBlockEffect(h), 0);
    EXPECT_EQ(media.sounds, (std::vector<int>{11}));
    EXPECT_EQ(h.m_dSpeedY, h.JumpSpeedForHbl(4));
    EXPECT_EQ(h.m_nJumpHold, cChara::JumpHoldSteps(h.m_dSpeedY));
    EXPECT_EQ(h.m_bJumpStarted, 1);
    EXPECT_EQ(h.m_bJumpCut, 1);
    EXPECT_EQ(h.m_bJumpKeyFresh, 0);

    // Value 50 halves the speed on every step while the hero stands on it (b = 2: re-armed
    // after two steps).
    h.m_pFootBlock->m_Block.m_cEffect = 3;
    h.m_pFootBlock->m_Block.m_nEffectValue = 50;
    h.m_dSpeedY = 0;
    // Starting at 16 keeps every halving whole: 8, 4, 2, 1.
    h.m_dSpeedX = 16;
    std::vector<double> speeds;
    for (int i = 0; i < 4; ++i) {
        world.ApplyBlockEffect(h);
        speeds.push_back(h.m_dSpeedX);
    }
    EXPECT_EQ(speeds, (std::vector<double>{8, 4, 2, 1}));
    // A flying hero gets nothing.
    h.SetFlyMode(2);
    world.ApplyBlockEffect(h);
    EXPECT_EQ(h.m_dSpeedX, 1);
}

TEST_F(MapTest, BlockLinkedItemRerunsAfterTheWaitOrOnANewBlock) {
    Build({"....", "####"}, 1);
    cItemDef def;
    def.m_sGraphicNo = 1;
    def.m_bPickMessage = 0;
    def.m_sSound = 2;
    g_Stage.m_vecPalItem = cVec<cItemDef>{cItemDef(), def};
    g_vecHero.reserve(1);
    cHero& h = g_vecHero.emplace_back();
    h.m_nHp = 5;
    Place(h, CellPx(1), CellPx(1) - 30, 20, 30, 0);
    for (int32_t col = 0; col < 4; ++col) {
        Cell(col, 1)->m_Block.m_cItemKind = 2;
        Cell(col, 1)->m_Block.m_sItemIndex = 1;
    }
    // Foot, land and previous land block are one cell, so the hero stands still on a single block.
    h.m_pFootBlock = h.m_pLandBlock = h.m_pPrevLandBlock = Cell(1, 1);
    // Sound 19 is the item's sound 2 plus 17, the offset npc_test also checks with 3 + 17; each
    // count is one run.
    auto runs = [&] { return std::count(media.sounds.begin(), media.sounds.end(), 19); };
    std::vector<long> counts;
    // 61 calls: the first runs the item, calls 2 to 60 wait, call 61 runs it again.
    for (int i = 0; i < 61; ++i) {
        EXPECT_EQ(world.RunBlockFlow(h), 0);
        counts.push_back(runs());
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[59], 1);
    EXPECT_EQ(counts[60], 2);  // 60 b steps later
    // Landing on another block ends the wait at once.
    h.m_pLandBlock = Cell(2, 1);
    world.RunBlockFlow(h);
    h.m_pPrevLandBlock = h.m_pLandBlock;
    world.RunBlockFlow(h);
    EXPECT_EQ(runs(), 3);
    // So does becoming airborne.
    h.m_bAirborne = 1;
    world.RunBlockFlow(h);
    h.m_bAirborne = 0;
    world.RunBlockFlow(h);
    EXPECT_EQ(runs(), 4);
    // Without a hero the item is reported and skipped.
    g_vecHero.clear();
    cHero other;
    other.m_pFootBlock = Cell(1, 1);
    Place(other, CellPx(1), CellPx(1) - 30, 20, 30, 0);
    EXPECT_NO_THROW(world.RunBlockFlow(other));
    EXPECT_EQ(g_bAbort, 1);
}

TEST_F(MapTest, CameraFollowsTheHeroWithinTheScrollRange) {
    Build({std::string(60, '.'), std::string(60, '.')});
    cHero h;
    const cScrollAxis& ax = world.m_ScrollX;
    struct Case {
        double left;
        int32_t bAuto;
        double expect;
    } cases[] = {
        {1000, 0, 1000 - 310}, {330, 0, double(ax.m_nMin)}, {CellPx(59), 0, double(ax.m_nMax - 640)},
        {1000, 1, 555},
    };
    // 1000 gives 1000 - 310 = 690; 330 clamps to m_nMin; the last column clamps to m_nMax - 640;
    // with m_bAuto the position stays 555.
    for (const Case& k : cases) {
        world.m_ScrollX.m_bAuto = k.bAuto;
        // Reset before each Place, which moves the camera, so the auto case shows an untouched
        // position.
        world.m_ScrollX.m_dPos = 555;
        Place(h, k.left, CellPx(0), 20, 30, 0);
        EXPECT_EQ(world.m_ScrollX.m_dPos, k.expect) << k.left << " " << k.bAuto;
    }
}

}  // namespace

namespace {

TEST_F(MapTest, MoveCodes) {
    Build({"....", "...."});
    const double bottom = world.m_ScrollY.m_nMapMax;  // the map's last pixel row + 1
    struct Case {
        int32_t fm;
        double x, y, vx, vy;
        // Expected results of MoveX and MoveY; 0 means no edge was reached.
        int32_t codeX, codeY;
    } cases[] = {
        {0, 5, CellPx(0), -50, 0, 4, 0},                      // stopped at the world's left edge
        {0, CellPx(1), bottom - 20, 0, 15, 0, 7},            // a walker below the map
        {2, CellPx(1), 3, 0, -5, 0, 8},                      // a flyer at the world's top
        {0, CellPx(1), CellPx(0), 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        cNpc c;
        Place(c, k.x, k.y, 20, 30, 1, k.fm);
        c.m_dSpeedX = k.vx;
        c.m_dSpeedY = k.vy;
        EXPECT_EQ(c.MoveX(), k.codeX) << k.fm << " " << k.x << " " << k.y;
        EXPECT_EQ(c.MoveY(), k.codeY) << k.fm << " " << k.x << " " << k.y;
    }
    // The hero: 7 below the map.
    cHero h;
    Place(h, CellPx(1), bottom - 20, 20, 30, 0);
    h.m_dSpeedY = 15;
    EXPECT_EQ(h.MoveY(), MOVE_FELL_OFF_MAP);
}

}  // namespace

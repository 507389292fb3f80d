/*
 * Tests how characters, blocks and items are created in the stage world and how a character is
 * erased. Each test builds a small map through WorldFixture, calls a spawn function, then checks
 * positions, ids, links and group lists against values worked out from the 32-pixel cell and the
 * ten-cell offset that Cell adds. SetUp fixes character boxes at 16 by 24 and items at 28 by 28
 * and puts one hero in g_vecHero. TearDown empties the object lists and removes any stage-data
 * services a test installed, since later tests share these globals.
 */
#include <gtest/gtest.h>

#include "stagedata/edshot.h"
#include "stagedata/hooks.h"
#include "world/actors.h"
#include "world/spawn.h"
#include "world/world_fixture.h"

namespace {

// Blocks with conditions are absent.
class CondsFail : public cStageDataServices {
public:
    // With no conditions the block reports 1 and with any condition 0, so in the block tests only
    // m_vecCond decides whether an old block counts as present.
    int32_t EvalBlockCond(const cPaletteObj& block, uint8_t&) override { return block.m_vecCond.empty() ? 1 : 0; }
};

class SpawnTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        cStage& st = g_Stage;
        st.m_nCharaW = 16, st.m_nCharaH = 24, st.m_bCharaBottom = 1;
        st.m_nItemW = 28, st.m_nItemH = 28;
        // Reserving first keeps the hero's address fixed, and the summon test compares a stored
        // target pointer against it.
        g_vecHero.reserve(1);
        g_vecHero.emplace_back();
        hero().m_nId = 1;
    }
    void TearDown() override {
        g_listItem.clear();
        g_listChara.clear();
        g_vecHero.clear();
        // Drops the CondsFail object that one test installs from its own stack before that object
        // goes away.
        SetStageDataServices(nullptr);
        WorldFixture::TearDown();
    }
    static cHero& hero() { return g_vecHero.At(0); }
    // Boxes are inclusive: a 16-wide box at x 100 spans 100 to 115.
    static void SetBox(cChara& c, double x, double y, double w, double h) {
        c.m_rcBox = {x, y, x + w - 1, y + h - 1};
    }
    static cPaletteObj Block(int16_t graphic) {
        cPaletteObj b;
        b.m_sGraphicNo = graphic;
        b.m_cHitMode = 1;
        return b;
    }
    // Map cell (0, 0) is world cell (10, 10), 320 pixels in on each axis.
    cMapCell& Cell(int32_t col, int32_t row) { return *world.CellAt(col + 10, row + 10); }
};

TEST_F(SpawnTest, PlacedCopiesOffTheMapAreDropped) {
    Build({".........."});  // a world of 960 pixels across
    struct Case {
        int dir, mirror, keepOrigin, col;
        std::vector<double> lefts, homes;
    } cases[] = {
        {0, 1, 0, 0, {328.5, 648.5}, {336, 656}},  // the mirror applies only facing right
        {1, 1, 1, 9, {616.5, 296.5}, {624, 624}},
    };
    // First case: column 0 is world x 320; the 16-wide box is centred in the 32-pixel cell plus
    // half a pixel, giving 328.5, with its home at the cell centre 336, and the copy lands 320 to
    // the right. Second case: direction 1 with the mirror flag sends the copy 320 to the left, to
    // 296.5, and keeping the origin leaves its home at 624.
    for (const Case& k : cases) {
        g_SystemData.m_bCopiesKeepOrigin = k.keepOrigin;
        cCharaDef d;
        d.m_cDir = uint8_t(k.dir);
        // m_cCopies counts every character made, the first included: 2 gives copy numbers 0 and 1
        // and uses ids 5 and 6.
        d.m_cCopies = 2;
        d.m_sCopyStepX = 320;
        d.m_bCopyMirrorX = uint8_t(k.mirror);
        cList<cNpc> list;
        int32_t id = 5;
        SpawnPlacedChara(list, k.col, 0, id, d, nullptr);
        EXPECT_EQ(id, 7);
        std::vector<double> lefts, homes;
        std::vector<int> ids, copies;
        for (const cNpc& c : list) {
            lefts.push_back(c.m_rcBox.left);
            homes.push_back(c.m_dHomeX);
            ids.push_back(c.m_nId);
            copies.push_back(c.m_sCopyNo);
        }
        EXPECT_EQ(lefts, k.lefts) << "col " << k.col;
        EXPECT_EQ(homes, k.homes) << "col " << k.col;
        EXPECT_EQ(ids, (std::vector<int>{5, 6}));
        EXPECT_EQ(copies, (std::vector<int>{0, 1}));
    }
    cCharaDef none;
    // A negative count makes nothing and leaves the id counter untouched.
    none.m_cCopies = -1;
    cList<cNpc> list;
    int32_t id = 1;
    SpawnPlacedChara(list, 0, 0, id, none, nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(id, 1);
}

TEST_F(SpawnTest, SummonIntoAWallMovesOnePixelOrIsDropped) {
    Build({
        "........",
        "........",
        ".....#..",
        ".....#..",
        "########",
        "########",
    });
    // Sprite top-left positions; the box is 16 x 24 at (8, 8) inside the sprite. The wall's
    // first column is x 480, the floor's first row y 448.
    struct Case {
        const char* name;
        double x, y;
        bool made;
        double left, top;
    } cases[] = {
        {"free", 352, 320, true, 360, 328},
        {"up", 447, 417, true, 455, 424},
        {"left", 457, 409, true, 464, 417},
        {"up-left", 457, 417, true, 464, 424},
        {"inside", 352, 462, false, 0, 0},
    };
    cNpc& summoner = g_listChara.emplace_back();
    cEdShot shot;
    shot.m_bDistance = 1;
    // Distance 5 at speed level 2 gives each summon a life of 5 × 6 × 2 = 60 frames.
    shot.m_sDistance = 5;
    shot.m_bReport = 1;
    shot.m_cReportGroup = 4;
    g_Stage.SetSpeedLevel(2);
    // Traced: "up" puts the box at (455, 425), whose bottom row 448 is the floor's first, so it
    // rises one pixel to 424. "left" gives a right edge of 480, the wall's first column, so it
    // moves left to 464. "up-left" needs both moves. "inside" starts at y 470, within the floor,
    // where one pixel does not free it, so nothing is made.
    for (const Case& k : cases) {
        int32_t id = 10;
        const size_t before = g_listChara.size();
        // The id counter advances only when a character is made.
        EXPECT_EQ(SpawnChara(g_listChara, k.x, k.y, 3, 1, shot, cCharaDef(), id, &summoner), k.made ? 1 : 0) << k.name;
        EXPECT_EQ(id, k.made ? 11 : 10) << k.name;
        ASSERT_EQ(g_listChara.size(), before + (k.made ? 1 : 0)) << k.name;
        if (!k.made) continue;
        cNpc& c = g_listChara.back();
        EXPECT_EQ(c.m_rcBox.left, k.left) << k.name;
        EXPECT_EQ(c.m_rcBox.top, k.top) << k.name;
        EXPECT_EQ(c.m_nGroup, 3);
        EXPECT_EQ(c.m_nDir, 1);
        EXPECT_EQ(c.m_dHomeX, k.x + 16);
        EXPECT_EQ(c.m_pParent, &summoner);
        EXPECT_EQ(c.m_vecTarget.At(0), &hero());
        EXPECT_EQ(c.m_nLife, 5 * 6 * 2);
        EXPECT_EQ(c.m_bReportToParent, 1);
        EXPECT_EQ(c.m_cReportParam, 4);
        EXPECT_EQ(world.m_vecCharaGroup[3].back(), &c);
    }
    // Four of the five cases make a character, and each is added to group 3's list and to the
    // summoner's m_vecLinkIn.
    EXPECT_EQ(world.m_vecCharaGroup[3].size(), 4u);
    EXPECT_EQ(summoner.m_vecLinkIn.size(), 4u);
}

TEST_F(SpawnTest, SpawnBlockModesGuardsAndTheFixedSwitch) {
    CondsFail conds;
    SetStageDataServices(&conds);
    // As the table reads, mode 0 places the new block over whatever is there, mode 1 erases and
    // mode 2 toggles; the graphic number shows which block the cell ends with.
    enum { EMPTY = 0, OLD = 1, NEW = 2 };
    struct Case {
        // keep sets the old block's m_bKeep and keepSwitch the global switch; condsFail gives the
        // old block a condition, so CondsFail reports it absent. guardHero and guardChara refuse
        // placing over the hero or another character, heroOver and charaOver put them inside the
        // cell, and heroMark and charaMark expect m_nFlyChangeWait to be 2.
        int mode, start, keep, keepSwitch, condsFail, guardHero, guardChara, heroOver, charaOver;
        int after, heroMark, charaMark;
    } cases[] = {
        {0, EMPTY, 0, 0, 0, 0, 0, 0, 0, NEW, 0, 0},
        {0, OLD, 0, 0, 0, 0, 0, 0, 0, NEW, 0, 0},
        {1, OLD, 0, 0, 0, 0, 0, 0, 0, EMPTY, 0, 0},
        {2, OLD, 0, 0, 0, 0, 0, 0, 0, EMPTY, 0, 0},
        {2, EMPTY, 0, 0, 0, 0, 0, 0, 0, NEW, 0, 0},
        {2, OLD, 0, 0, 1, 0, 0, 0, 0, NEW, 0, 0},    // an absent block toggles on
        {1, OLD, 1, 0, 0, 0, 0, 0, 0, OLD, 0, 0},    // fixed and present
        {1, OLD, 1, 0, 1, 0, 0, 0, 0, EMPTY, 0, 0},  // fixed but absent
        {1, OLD, 1, 1, 1, 0, 0, 0, 0, OLD, 0, 0},    // fixed always
        {0, EMPTY, 0, 0, 0, 1, 0, 1, 0, EMPTY, 0, 0},
        {0, EMPTY, 0, 0, 0, 0, 0, 1, 1, NEW, 1, 1},
        {0, EMPTY, 0, 0, 0, 0, 1, 0, 1, EMPTY, 0, 0},
        {0, EMPTY, 0, 0, 0, 0, 1, 1, 1, EMPTY, 0, 0},  // refused: the hero is not marked either
        {0, OLD, 0, 0, 0, 1, 0, 0, 1, NEW, 0, 1},
        {2, OLD, 0, 0, 0, 1, 1, 1, 1, EMPTY, 0, 0},    // erasing is never refused
    };
    const cPaletteObj fresh = Block(2);
    for (const Case& k : cases) {
        Build({"....", "....", "....", "...."});
        g_SystemData.m_bFixedBlocksAlwaysKept = k.keepSwitch;
        world.m_vecBlockSpawn.clear();
        cMapCell& cell = Cell(2, 2);
        if (k.start == OLD) {
            cell.m_Block = Block(1);
            cell.m_Block.m_bKeep = uint8_t(k.keep);
            if (k.condsFail) cell.m_Block.m_vecCond = cVec<cCond>(1, cCond());
        }
        hero().m_nFlyChangeWait = 0;
        // Boxes at 390 and 400 overlap world cell 12, pixels 384 to 415, which is the cell
        // SpawnBlock hits; 100 lies well away from it.
        SetBox(hero(), k.heroOver ? 390 : 100, 390, 16, 24);
        g_listChara.clear();
        cNpc& npc = g_listChara.emplace_back();
        npc.m_bActive = 1;
        SetBox(npc, k.charaOver ? 400 : 100, 400, 16, 16);
        cEdShot shot;
        shot.m_cBlockMode = uint8_t(k.mode);
        shot.m_bBlockGuard1 = uint8_t(k.guardHero);
        shot.m_bBlockGuard2 = uint8_t(k.guardChara);
        // As the edge checks in the next test show, the cell hit is the one 16 pixels right of and
        // below the given point, here (384, 384).
        SpawnBlock(368, 368, shot, fresh);  // the middle of cell (2, 2) after the margin
        const std::string at = "mode " + std::to_string(k.mode) + " start " + std::to_string(k.start) + " keep " +
                               std::to_string(k.keep) + std::to_string(k.keepSwitch) + " guards " +
                               std::to_string(k.guardHero) + std::to_string(k.guardChara) + " over " +
                               std::to_string(k.heroOver) + std::to_string(k.charaOver);
        EXPECT_EQ(cell.m_Block.m_sGraphicNo, k.after) << at;
        EXPECT_EQ(cell.m_Block.m_cHitMode, k.after == EMPTY ? 0 : 1) << at;
        EXPECT_EQ(hero().m_nFlyChangeWait, k.heroMark ? 2 : 0) << at;
        EXPECT_EQ(npc.m_nFlyChangeWait, k.charaMark ? 2 : 0) << at;
        // m_vecBlockSpawn records each cell that a toggle changed, whether it turned on or off;
        // placing and erasing leave it empty.
        EXPECT_EQ(world.m_vecBlockSpawn.size(), k.mode == 2 && k.after != OLD ? 1u : 0u) << at;
    }
}

TEST_F(SpawnTest, ToggleOncePerCommandAndCellsOutsideTheMap) {
    Build({"....", "....", "....", "...."});
    cEdShot shot;
    shot.m_cBlockMode = 2;
    const cPaletteObj b = Block(2);
    SpawnBlock(368, 368, shot, b);
    // The cell is already in m_vecBlockSpawn for this command, so this second toggle changes
    // nothing; clearing the list lets the next toggle turn the block off.
    SpawnBlock(370, 370, shot, b);  // another copy on the same cell
    EXPECT_EQ(Cell(2, 2).m_Block.m_sGraphicNo, 2);
    EXPECT_EQ(CountAppearingBlocks(), 1);
    world.m_vecBlockSpawn.clear();  // the next command
    SpawnBlock(368, 368, shot, b);
    EXPECT_EQ(Cell(2, 2).m_Block.m_sGraphicNo, 0);
    EXPECT_EQ(CountAppearingBlocks(), 0);

    // A column past the row's end would wrap into the next row; a row past the map is outside.
    shot.m_cBlockMode = 0;
    const int32_t cols = world.MapColumns();
    const size_t cells = world.m_vecMapCell.size();
    // Each x is the first pixel of a column outside the row: one past the map's width, one past
    // the row stride 1 << RowShift(), and a negative one. Subtracting 16 cancels the spawn point's
    // offset, and none of these may add a cell or place a block.
    for (double x : {32.0 * cols, 32.0 * (1 << world.RowShift()), -40.0}) SpawnBlock(x - 16, 0, shot, b);
    SpawnBlock(0, 32.0 * world.MapRows(), shot, b);
    EXPECT_EQ(world.m_vecMapCell.size(), cells);
    int placed = 0;
    for (const cMapCell& c : world.m_vecMapCell) placed += c.m_Block.m_sGraphicNo != 0;
    EXPECT_EQ(placed, 0);

    // Blocks in the margin do not count.
    world.CellAt(0, 0)->m_Block = b;
    Cell(0, 0).m_Block = b;
    Cell(3, 3).m_Block = b;
    // World cell (0, 0) is in the margin, so only the two map cells are counted.
    EXPECT_EQ(CountAppearingBlocks(), 2);
}

TEST_F(SpawnTest, EmbeddingPassesFlyersThroughBlocksUnlessAllAreMarked) {
    Build({"....", "....", "....", "...."});
    cEdShot shot;
    const cPaletteObj b = Block(2);
    for (int all : {0, 1}) {
        // A flyer that overlaps the new block is marked only when m_bEmbedAllFlyers is on; the
        // dying character is never marked.
        g_SystemData.m_bEmbedAllFlyers = all;
        // Empties the cell so that each pass places its block onto an empty cell.
        Cell(2, 2) = cMapCell();
        cNpc& flyer = g_listChara.emplace_back();
        flyer.m_bActive = 1;
        flyer.SetFlyMode(1);
        SetBox(flyer, 400, 400, 16, 16);
        cNpc& dying = g_listChara.emplace_back();
        dying.m_bActive = 1;
        dying.m_bDying = 1;
        SetBox(dying, 400, 400, 16, 16);
        SpawnBlock(368, 368, shot, b);
        EXPECT_EQ(flyer.m_nFlyChangeWait, all ? 2 : 0);
        EXPECT_EQ(dying.m_nFlyChangeWait, 0);
        g_listChara.clear();
    }
}

TEST_F(SpawnTest, EraseCharaLeavesTheGroupListItIsIn) {
    cNpc& c = g_listChara.emplace_back();
    c.Reset(nullptr, 0, 0, 0);
    c.m_Def.m_cLayer = 5;
    c.m_nGroup = 2;  // a command moved it
    c.InitLinks(nullptr);
    // EraseChara has to find the character through m_nGroup, which is 2, and not through its
    // layer, 5.
    world.m_vecCharaGroup[2].push_back(&c);
    cNpc& next = g_listChara.emplace_back();
    // The returned iterator points at the element after the erased one, so a walk over the list
    // can carry on.
    auto it = EraseChara(g_listChara, g_listChara.begin());
    EXPECT_EQ(&*it, &next);
    EXPECT_TRUE(world.m_vecCharaGroup[2].empty());
    EXPECT_TRUE(hero().m_vecLinkIn.empty());
    EXPECT_EQ(g_listChara.size(), 1u);
}

TEST_F(SpawnTest, ItemsTakeTheirOffsetsAndLifetime) {
    Build({"....", "...."});
    cItemDef d;
    d.m_sItemParamA = 3;
    d.m_sItemParamB = -4;
    int32_t id = 1;
    SpawnPlacedItem(g_listItem, 1, 1, id, d);
    ASSERT_EQ(g_listItem.size(), 1u);
    // Cell (1, 1) is world x 352; the 28-wide item is centred with 2 pixels on each side, then x
    // gets half a pixel plus parameter A, 3, and y gets parameter B, -4.
    EXPECT_EQ(g_listItem.back().m_rcBox.left, 11 * 32 + 2 + 0.5 + 3);
    EXPECT_EQ(g_listItem.back().m_rcBox.top, 11 * 32 + 2 - 4);
    cEdShot shot;
    shot.m_bDistance = 1;
    shot.m_sDistance = 10;
    // Distance 10 gives 60 frames of life, and the left edge 403 is the point plus parameter A.
    EXPECT_EQ(SpawnItem(g_listItem, 400, 330, shot, d, id), 1);
    EXPECT_EQ(g_listItem.back().m_rcBox.left, 403);
    EXPECT_EQ(g_listItem.back().m_nLife, 60);
    EXPECT_EQ(g_listItem.back().m_nId, 2);
    // A failed spawn does not advance the id counter, which ends at 3 after two items.
    EXPECT_EQ(SpawnItem(g_listItem, 2000, 330, shot, d, id), 0);  // outside the world
    EXPECT_EQ(id, 3);
    EXPECT_EQ(g_listItem.size(), 2u);
}

}  // namespace

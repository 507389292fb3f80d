/*
 * Tests the world map: its defaults, how SetSize picks a power-of-two row pitch and keeps cells,
 * the loading of old versions with their upgrade and normalising, the rejection of a header that
 * disagrees with its cells, and the lookups and rules for points, stage references and entering
 * cells. Cells are stored row by row at m_nPitch entries per row, so cell (x, y) sits at x + (y <<
 * m_nPitchShift). Several tests change the globals g_WorldMap and g_AppState directly.
 */
#include "saves_fixture.h"

using savetest::cBytes;

namespace {

class WorldMapTest : public savetest::SavesTest {};

TEST_F(WorldMapTest, DefaultsAndSetSize) {
    cWorldMap m;
    // The default width of 20 rounds up to pitch 32 (shift 5), and 480 cells are 32 times a height
    // of 15.
    EXPECT_EQ(m.m_nWidth, 20);
    EXPECT_EQ(m.m_nPitch, 32);
    EXPECT_EQ(m.m_nPitchShift, 5);
    EXPECT_EQ(m.m_vCell.size(), 480u);
    EXPECT_EQ(m.m_strName, "ワールド");
    ASSERT_EQ(m.m_vPointPreset.size(), 1u);
    EXPECT_EQ(m.m_vPointPreset[0].m_strName, "デフォルト");
    EXPECT_EQ(m.m_vPointPreset[0].m_vStageRef.size(), 1u);
    EXPECT_EQ(m.m_vPointPreset[0].m_vStageRef[0].m_nVarNo, 1);

    struct Case { int32_t w, pitch, shift; };
    // The pitch is the smallest power of two not below the width: 16 stays 16 and 17 gives 32; the
    // cell count is the height times the pitch.
    for (Case c : {Case{1, 1, 0}, Case{2, 2, 1}, Case{16, 16, 4}, Case{17, 32, 5}, Case{20, 32, 5}}) {
        cWorldMap k;
        ASSERT_EQ(k.SetSize(c.w, 3), 1);
        EXPECT_EQ(k.m_nPitch, c.pitch) << c.w;
        EXPECT_EQ(k.m_nPitchShift, c.shift) << c.w;
        EXPECT_EQ(k.m_vCell.size(), size_t(3 * c.pitch));
    }

    // Shrinking keeps the top-left cells, each read with its own pitch.
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x) m.m_vCell.At(x + (y << 5)) = x * 100 + y;
    ASSERT_EQ(m.SetSize(10, 10), 1);
    EXPECT_EQ(m.m_nPitch, 16);
    EXPECT_EQ(m.m_nPitchShift, 4);
    // (9,9) still holds 909 after the switch to pitch 16, so cells were moved row by row rather
    // than copied as a flat block.
    EXPECT_EQ(m.Cell(9, 9), 909);
    EXPECT_EQ(m.Cell(3, 7), 307);
    // Growing to 40 wide (pitch 64) keeps the old cells and fills the new ones with 0.
    ASSERT_EQ(m.SetSize(40, 12), 1);
    EXPECT_EQ(m.Cell(9, 9), 909);
    EXPECT_EQ(m.Cell(30, 11), 0);

    // Zero, negative or oversized sizes change nothing.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 4}, {1 << 20, 1 << 20}}) {
        EXPECT_EQ(m.SetSize(w, h), 0);
        // The width stays 40, from the last SetSize that succeeded.
        EXPECT_EQ(m.m_nWidth, 40);
    }
}

// A map with 12 terrain kinds, 3x2 cells (pitch 4), two points.
std::vector<uint8_t> OldMapFile(int32_t version) {
    cBytes f;
    f.I32(version);
    // Eight header ints begin with width 3, height 2, pitch 4, shift 2 and a start of (9, 9); then
    // come two strings, the name and the picture.
    f.I32(8).I32s({3, 2, 4, 2, 9, 9, 3, 1}).I32(2).Str("old").Str("pic.bmp");
    f.I32(12);
    // Twelve terrain records, each with three ints and two strings; the loader replaces them with
    // its own ten.
    for (int i = 0; i < 12; ++i) f.I32(3).I32s({7, 0, 40 + i}).I32(2).Str("t").Str("r");
    // Eight cells, two rows at pitch 4: row 0 is 0, 1, 11, -1 and row 1 is 5, 6, 7, 99, and the
    // fourth entry of each row is padding.
    f.I32(8).I32s({0, 1, 11, -1, 5, 6, 7, 99});
    f.I32(2);
    // A point at (1,1) with one reference, and one at column 25 that Normalize removes.
    for (int x : {1, 25}) {
        f.I32(2).I32s({x, 1}).I32(1).Str("p");
        f.I32(1);
        // The reference field count depends on the version: 14 from 758, 11 from 209, and 10
        // before that.
        int32_t n = version >= 758 ? 14 : version >= 209 ? 11 : 10;
        f.I32(n).I32s({0, 2, 5, 0, 1, 0, 0, 0, 0, 0});
        // The eleventh field is the total requirement, 300.
        if (n >= 11) f.I32(300);
        // Fields 12 to 14 include the variation number 5 that is checked below.
        if (n >= 14) f.I32s({1, 5, 3});
        f.I32(2).Str("title").Str("stage01-1.stgm");
    }
    // No presets follow, and the loaded map is expected to have none.
    f.I32(0);
    return f.b;
}

TEST_F(WorldMapTest, OldFileGetsTenTerrainKindsAndIsNormalised) {
    testutil::WriteBytes("w.dat", OldMapFile(811));
    cWorldMap m;
    ASSERT_EQ(m.Load("w.dat"), 1) << LastRecordError();
    // The twelve kinds in the file become ten built-in ones, of which the first five block.
    ASSERT_EQ(m.m_vTerrain.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m.m_vTerrain[i].m_nChip, i);
        EXPECT_EQ(m.m_vTerrain[i].m_bBlock, i < 5 ? 1 : 0);
        EXPECT_EQ(m.m_vTerrain[i].m_strName, i < 5 ? "移動不可" : "移動可");
        EXPECT_EQ(m.m_vTerrain[i].m_strReserved, "");
    }
    // Start clamped into the 3x2 grid, cells beyond the kinds (11) become 0; the padding
    // column is not looked at.
    EXPECT_EQ(m.m_nStartX, 2);
    EXPECT_EQ(m.m_nStartY, 1);
    EXPECT_EQ(m.m_vCell, (cVec<int32_t>{0, 1, 0, -1, 5, 6, 7, 99}));
    // The point at column 25 lies outside the three-wide map and is dropped.
    ASSERT_EQ(m.m_vPoint.size(), 1u);
    EXPECT_EQ(m.m_vPoint[0].m_vStageRef[0].m_nNeedTotal, 300);
    EXPECT_EQ(m.m_vPoint[0].m_vStageRef[0].m_nVarNo, 5);
    EXPECT_TRUE(m.m_vPointPreset.empty());

    // References before 209 have no total requirement; before 758 no variation.
    testutil::WriteBytes("w.dat", OldMapFile(208));
    ASSERT_EQ(m.Load("w.dat"), 1) << LastRecordError();
    // Version 208 writes ten reference fields, so there is no total, variation is off, and the
    // variation number stays 1.
    EXPECT_EQ(m.m_vPoint[0].m_vStageRef[0].m_nNeedTotal, 0);
    EXPECT_EQ(m.m_vPoint[0].m_vStageRef[0].m_bVariation, 0);
    EXPECT_EQ(m.m_vPoint[0].m_vStageRef[0].m_nVarNo, 1);
}

TEST_F(WorldMapTest, RoundTripAndNegativePointKept) {
    cWorldMap m;
    m.m_vTerrain.resize(3);
    m.m_vTerrain[2].m_strName = "山";
    m.m_vCell.At(5) = 2;
    m.m_vPoint.resize(2);
    // A negative x must survive the save and load below unchanged.
    m.m_vPoint[0].m_nX = -1;
    m.m_vPoint[1].m_nX = 4;
    m.m_vPoint[1].m_nY = 6;
    m.m_vPoint[1].m_vStageRef[0].m_strFile = "a.stgm";
    m.m_vPoint[1].m_vStageRef.resize(2);
    m.m_strPicture = "bg.png";
    ASSERT_EQ(m.Save("w.dat"), 1);
    cWorldMap k;
    ASSERT_EQ(k.Load("w.dat"), 1);
    EXPECT_EQ(k.m_vCell, m.m_vCell);
    EXPECT_EQ(k.m_vTerrain[2].m_strName, "山");
    ASSERT_EQ(k.m_vPoint.size(), 2u);
    EXPECT_EQ(k.m_vPoint[0].m_nX, -1);
    EXPECT_EQ(k.m_vPoint[1].m_vStageRef.size(), 2u);
    EXPECT_EQ(k.m_vPoint[1].m_vStageRef[0].m_strFile, "a.stgm");
    EXPECT_EQ(k.m_strPicture, "bg.png");
    // Saving the reloaded map must give identical bytes.
    ASSERT_EQ(k.Save("x.dat"), 1);
    EXPECT_EQ(testutil::ReadBytes("w.dat"), testutil::ReadBytes("x.dat"));
}

TEST_F(WorldMapTest, SizeThatDisagreesWithCellsIsDamaged) {
    // Offsets after the header: field count at 0, width at 4, height 8, pitch 12, shift 16.
    struct Patch { size_t at; int32_t value; };
    // Each patch breaks one header field: height 8 or 0, width 5 (more than the pitch of 4), width
    // 0 or -1, pitch 8, or shift 31; each one must make the load fail.
    for (Patch p : {Patch{8, 8}, Patch{8, 0}, Patch{4, 5}, Patch{4, 0}, Patch{4, -1}, Patch{12, 8}, Patch{16, 31}}) {
        std::vector<uint8_t> b = OldMapFile(997);
        // The extra 4 skips the version int.
        std::memcpy(b.data() + 4 + p.at, &p.value, 4);
        testutil::WriteBytes("w.dat", b);
        cWorldMap m;
        EXPECT_EQ(m.Load("w.dat"), 0) << p.at;
    }
}

TEST_F(WorldMapTest, FindPointAndStageRef) {
    // Two default points: point 0 stays at (0,0) and point 1 moves to (3,4).
    g_WorldMap.m_vPoint.resize(2);
    g_WorldMap.m_vPoint[1].m_nX = 3;
    g_WorldMap.m_vPoint[1].m_nY = 4;
    g_WorldMap.m_vPoint[1].m_vStageRef[0].m_strFile = "stage01-1.stgm";
    g_AppState.m_nCursorX = 3;
    g_AppState.m_nCursorY = 4;
    EXPECT_EQ(g_WorldMap.FindPointAtCursor(), &g_WorldMap.m_vPoint[1]);
    EXPECT_EQ(g_WorldMap.FindPoint(0, 0), &g_WorldMap.m_vPoint[0]);
    EXPECT_EQ(g_WorldMap.FindPoint(1, 0), nullptr);

    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 0, 0, 0), 1);
    g_WorldMap.m_vPoint[1].m_vStageRef[0].m_strFile = "stage01.stgm";
    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 0, 0, 0), 1);
    EXPECT_EQ(g_WorldMap.FindStageRef("Stage01.", 0, 0, 0), 0);  // case counts
    // Asking with variation on finds nothing while the reference has none.
    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 1, 1, 0), 0);
    cStageRef& r = g_WorldMap.m_vPoint[1].m_vStageRef[0];
    r.m_bVariation = 1;
    r.m_nVarNo = 5;
    r.m_nVarValue = 3;
    // With variation on, both the number and the value must match; asking without variation then
    // misses this reference.
    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 1, 5, 3), 1);
    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 1, 5, 4), 0);
    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 0, 0, 0), 0);
    r.m_nKind = 2;
    // A reference of kind 2 is not found at all.
    EXPECT_EQ(g_WorldMap.FindStageRef("stage01.", 1, 5, 3), 0);
}

TEST_F(WorldMapTest, OfferTestsAndEntering) {
    cSaveData sd;
    cStageRef r;
    r.m_nCondVar = 7;
    struct Case { int32_t op, value, d; bool pass; };
    // With a value of 3, op 6 passes for d of -6, 0 and 9 but fails for 7 and INT32_MIN+1, and a
    // value of 0 passes for every d tested; op 8 fails.
    for (Case c : {Case{0, 3, 3, true}, Case{0, 3, 4, false}, Case{1, 3, 4, true}, Case{2, 3, 3, true},
                   Case{3, 3, 4, false}, Case{4, 3, 4, true}, Case{5, 3, 3, false}, Case{6, 0, 5, true},
                   Case{6, 3, -6, true}, Case{6, 3, 0, true}, Case{6, 3, 9, true}, Case{6, 3, 7, false},
                   Case{6, 3, INT32_MIN + 1, false}, Case{7, 0, 5, false}, Case{7, 3, 7, true}, Case{8, 0, 0, false}}) {
        r.m_nCondOp = c.op;
        r.m_nCondValue = c.value;
        sd.m_vCommonVal.At(7) = c.d;
        EXPECT_EQ(r.IsOffered(sd), c.pass) << c.op << " " << c.value << " " << c.d;
    }
    // A fresh reference with a needed flag or total is not offered until the save data meets it.
    r = cStageRef();
    r.m_nNeedFlag = 12;
    EXPECT_FALSE(r.IsOffered(sd));
    sd.m_vFlag.At(12) = 1;
    EXPECT_TRUE(r.IsOffered(sd));
    r.m_nNeedTotal = 100;
    EXPECT_FALSE(r.IsOffered(sd));
    sd.m_nTotalScore = 100;
    EXPECT_TRUE(r.IsOffered(sd));

    // Terrain 1 blocks; a point that offers a stage opens it, one that offers kind 2 closes it.
    cWorldMap& m = g_WorldMap;
    m.m_vTerrain.resize(2);
    m.m_vTerrain[1].m_bBlock = 1;
    // Cell (2,0) gets terrain 1, which blocks.
    m.m_vCell.At(2) = 1;
    EXPECT_TRUE(m.CanEnter(0, 0, sd));
    EXPECT_FALSE(m.CanEnter(2, 0, sd));
    // Coordinates off the map cannot be entered.
    EXPECT_FALSE(m.CanEnter(-1, 0, sd));
    m.m_vPoint.resize(2);
    m.m_vPoint[0].m_nX = 2;
    // Point 0, moved onto (2,0), offers a stage, so the blocked cell opens.
    EXPECT_TRUE(m.CanEnter(2, 0, sd));
    m.m_vPoint[1].m_nX = 1;
    m.m_vPoint[1].m_vStageRef[0].m_nKind = 2;
    // Point 1 at (1,0) offers kind 2, which closes a cell that would otherwise be open.
    EXPECT_FALSE(m.CanEnter(1, 0, sd));
    m.m_vPoint[0].m_vStageRef[0].m_nNeedFlag = 50;  // offers nothing: the terrain decides
    EXPECT_FALSE(m.CanEnter(2, 0, sd));
}

}  // namespace

/*
 * Tests for cFlowCmd covering loading, saving, upgrading, repairing and copying. Most tests use
 * the flowbytes builders to make the exact body an older data version would have written, load it
 * through the fixture's Read, and compare the kind and parameters that come out. Other tests drive
 * Save, Load, Normalize, ValidateRefs and SetDefaults directly. The fixture replaces the global
 * database and palette sizes and g_bFromEditor in SetUp and puts them back in TearDown, so each
 * test starts from the same tables and leaves none of its changes behind.
 */
#include <gtest/gtest.h>

#include "core/record_json.h"
#include "stagedata/dbrefs.h"
#include "stagedata/flow.h"
#include "stagedata/flowcmd.h"
#include "stagedata/palrefs.h"
#include "stagedata/flowbytes.h"
#include "support/testutil.h"

using namespace flowbytes;
using testutil::ReadBytes;
using testutil::WriteBytes;

namespace {

// Member initialisers run when the fixture is constructed, before SetUp, so the m_old* members
// hold the globals exactly as they were before this test changed them.
class FlowCmdTest : public testutil::ShellFixture {
public:
    testutil::TempDir dir;
    // Copied whole. TearDown writes it back, which also undoes any fields a test such as
    // SwordTimeIsItsFramesTogether changes after SetUp.
    cDatabaseSizes m_oldDb = g_DatabaseSizes;
    cPaletteSizes m_oldPal[2] = {g_PaletteSizes[0], g_PaletteSizes[1]};
    // SetUp sets the flag to 0, so loads act as outside test play unless a test sets it to 1
    // itself, as TestPlayFlowsAreRemovedOutsideTestPlay does.
    int32_t m_oldFromEditor = g_bFromEditor;

    void SetUp() override {
        testutil::ShellFixture::SetUp();
        // Tables large enough that the upgrade tests see no repairs.
        g_DatabaseSizes = cDatabaseSizes{};
        // Each pointer-to-member names one count, and the loop sets all nine to 100. Every other
        // field keeps the value cDatabaseSizes{} gives it, nSwordType and the sword frame
        // durations included.
        for (int32_t cDatabaseSizes::*p : {&cDatabaseSizes::nAnimeSet, &cDatabaseSizes::nAnime, &cDatabaseSizes::nBmpCharaExc,
                                           &cDatabaseSizes::nEffect, &cDatabaseSizes::nCharaEffect, &cDatabaseSizes::nScrEffect,
                                           &cDatabaseSizes::nPicture, &cDatabaseSizes::nSound, &cDatabaseSizes::nBgm})
            g_DatabaseSizes.*p = 100;
        // Both palettes get 50 entries in each of the three counts, so the upgrade tests find no
        // palette reference out of range.
        g_PaletteSizes[0] = g_PaletteSizes[1] = cPaletteSizes{50, 50, 50};
        g_bFromEditor = 0;
    }
    void TearDown() override {
        g_DatabaseSizes = m_oldDb;
        g_PaletteSizes[0] = m_oldPal[0];
        g_PaletteSizes[1] = m_oldPal[1];
        g_bFromEditor = m_oldFromEditor;
        testutil::ShellFixture::TearDown();
    }

    // Writes the version header and the built body to c.dat, then loads that file into a fresh
    // command. EXPECT rather than ASSERT is used because the function must still return a value;
    // on failure the record error is printed and the half-loaded command is returned anyway.
    cFlowCmd Read(int32_t nVersion, const cCmdSpec& spec) {
        WriteBytes("c.dat", FileOf(nVersion, CmdBody(nVersion, spec)));
        cFlowCmd c;
        EXPECT_EQ(c.Load("c.dat"), 1) << LastRecordError();
        return c;
    }
};

// Copies the command's parameters into a std::vector so EXPECT_EQ can compare them with vector
// literals.
std::vector<int32_t> Params(const cFlowCmd& c) { return {c.m_vecParam.begin(), c.m_vecParam.end()}; }

// Gives the run first, first+1, …, first+n-1. For example, Iota(3, 100) is {100, 101, 102}, and
// any n of 0 or less gives an empty vector.
std::vector<int32_t> Iota(int32_t n, int32_t first) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

// Overwrites the listed indices, each pair being {index, value}. For example, With(Iota(21, 100),
// {{0, 8}}) is {8, 101, …, 120}. An index past the end throws from at(), which fails the test
// instead of writing out of bounds.
std::vector<int32_t> With(std::vector<int32_t> v, std::initializer_list<std::pair<int32_t, int32_t>> sets) {
    for (auto [i, x] : sets) v.at(size_t(i)) = x;
    return v;
}

// A new command holds what SetDefaults gives (its member initialisers stand in for the call).
TEST_F(FlowCmdTest, NewCommandIsSetDefaults) {
    // Every scalar differs from a fresh command and all three sub-records exist, so a SetDefaults
    // that missed any of them would give a dump differing from the new command's. m_vecParam is
    // not touched here, because SetDefaults leaves it alone, as DefaultsOfANewCommand shows.
    cFlowCmd reset;
    reset.m_cList = 1, reset.m_cKind = 5, reset.m_sTime = 7, reset.m_sTimeInc = 8, reset.m_bRunWithNext = 1;
    reset.m_sSound = 2, reset.m_bSoundOnScreen = 0, reset.m_sAnime = 3, reset.m_strText = "x";
    reset.m_pMove.CreateDefault();
    reset.m_pShot.CreateDefault();
    reset.m_pCondList.CreateDefault();
    reset.SetDefaults();
    EXPECT_EQ(DumpRecord(reset), DumpRecord(*std::make_unique<cFlowCmd>()));
    // Checked on its own because this is the one default shown here that is not zero.
    EXPECT_EQ(cFlowCmd().m_bSoundOnScreen, 1);
}

// ---- the current body ----

TEST_F(FlowCmdTest, CurrentBodyByteForByte) {
    // The command uses no sub-records and no flows, so every byte of the body can be spelled out
    // by hand in the expected buffer below.
    cFlowCmd c;
    c.m_cList = 0;
    c.m_cKind = CMD_JUMP;
    c.m_sTime = -2;
    c.m_sTimeInc = 0x0102;
    c.m_bRunWithNext = 1;
    c.m_sSound = 3;
    c.m_bSoundOnScreen = 0;
    c.m_sAnime = 4;
    c.m_strText = "ab";
    c.m_vecParam = {1, 2, 3, 4, 5};
    ASSERT_EQ(c.Save("c.dat"), 1);

    cBytes want;
    want.I32(DATA_VERSION);
    // The eight fields are 1+1+2+2+1+2+1+2 = 12 bytes. CMD_JUMP is written as its stored number,
    // 10.
    want.I32(8).U8(0).U8(10).I16(-2).I16(0x0102).U8(1).I16(3).U8(0).I16(4);  // 12 bytes of fields
    // One string follows, with length 3, which is "ab" plus its NUL.
    want.I32(1).I32(3).Put("ab", 3);
    want.I32(0).I32(0).I32(0);  // no movement, shot or condition list
    want.I32(0);                // no sub-flows
    want.I32(5).I32(1).I32(2).I32(3).I32(4).I32(5);
    EXPECT_EQ(ReadBytes("c.dat"), want.b);
    // 4 for the version, 4 for the field count, 12 for the fields, 4 for the string count, 7 for
    // the string's length and text, 12 for the three absent flags, 4 for the flow count and 24 for
    // the parameter count plus five parameters. That adds up to 71 bytes.
    EXPECT_EQ(want.b.size(), 4u + 4 + 12 + 4 + 7 + 12 + 4 + 24);

    // With the three sub-records: each is its flag 1 and its body (55, 97 and 2 bytes of fields).
    c.m_pMove.CreateDefault();
    c.m_pShot.CreateDefault();
    c.m_pCondList.CreateDefault();
    ASSERT_EQ(c.Save("d.dat"), 1);
    // At the current version, CmdBody follows the condition list's base body with a condition
    // count of 0, and that count is the last 4 bytes here.
    size_t nCondList = 4 + 4 + 2 + 4 + 4;  // flag, field count, 2 bytes, string count, condition count
    // Each record adds its flag of 1, its field count, its fields and a string count of 0. The
    // three zero flags of the plain body (12 bytes) are no longer there, so those 12 bytes are
    // taken off.
    EXPECT_EQ(ReadBytes("d.dat").size(), want.b.size() + (4 + 4 + 55 + 4) + (4 + 4 + 97 + 4) + nCondList - 12);
    // Our builder agrees with the writer.
    cCmdSpec s;
    s.kind = CMD_JUMP, s.time = -2, s.timeInc = 0x0102, s.runNext = 1, s.sound = 3, s.onScreen = 0, s.anime = 4;
    s.text = "ab";
    s.move = c.m_pMove.Get(), s.shot = c.m_pShot.Get(), s.condList = c.m_pCondList.Get();
    s.params = {1, 2, 3, 4, 5};
    // BaseBodyAt registers each sub-record's fields at DATA_VERSION, so this compares the
    // builder's layout with the writer's for the whole file, not just its size.
    EXPECT_EQ(ReadBytes("d.dat"), FileOf(DATA_VERSION, CmdBody(DATA_VERSION, s)));
}

// Covers every part of the body together: an item command with text, a movement, a condition list
// with two conditions, and two sub-flows each holding one command.
TEST_F(FlowCmdTest, RoundTripKeepsEverything) {
    cFlowCmd c;
    c.m_cList = 1;
    c.m_cKind = ICMD_FLOW_CHANGE;
    c.m_vecParam = {1, 4};
    c.m_strText = "text";
    c.m_pMove.CreateDefault();
    c.m_pMove->m_sSpeed = 77;
    c.m_pCondList.CreateDefault();
    c.m_pCondList->m_bEnabled = 1;
    c.m_pCondList->m_vecCond.resize(2);
    c.m_pCondList->m_vecCond[1].m_nValue = -9;
    cFlow f;
    f.m_cTrigger = TRIG_DEATH;
    f.m_vecCmd.resize(1);
    f.m_vecCmd[0].m_cKind = CMD_WAIT;
    f.m_vecCmd[0].m_sTime = 30;
    c.m_vecFlow = {f, f};
    ASSERT_EQ(c.Save("c.dat"), 1);

    cFlowCmd d;
    ASSERT_EQ(d.Load("c.dat"), 1) << LastRecordError();
    // The dumps must match. The direct checks below then confirm single values, including ones
    // inside the sub-flows.
    EXPECT_EQ(DumpRecord(d), DumpRecord(c));
    ASSERT_TRUE(d.m_pMove);
    EXPECT_EQ(d.m_pMove->m_sSpeed, 77);
    // A shot that was never created is saved as flag 0, and it must load back as absent, not as a
    // default shot.
    EXPECT_FALSE(d.m_pShot);
    ASSERT_EQ(d.m_vecFlow.size(), 2u);
    EXPECT_EQ(d.m_vecFlow[1].m_vecCmd.at(0).m_sTime, 30);
}

// ---- upgrade chains ----

struct cUpgradeCase {
    // Labels the case in the failure trace.
    const char* what;
    // The data version the file is written with. The loader applies each upgrade step that follows
    // this version.
    int32_t version;
    // The kind number as that version stored it. The expected kind below can differ where a later
    // version renumbered it.
    uint8_t kind;
    std::vector<int32_t> in;
    uint8_t kindOut;
    std::vector<int32_t> out;
};

// Each case is written and loaded through the given reader, and the resulting list, kind and
// parameters are compared. SCOPED_TRACE adds the case name and version, for example "bgm gains its
// loop flag @150", to any failure inside the loop.
void RunUpgradeCases(FlowCmdTest& t, uint8_t cList, const std::vector<cUpgradeCase>& cases,
                     cFlowCmd (FlowCmdTest::*read)(int32_t, const cCmdSpec&)) {
    for (const cUpgradeCase& k : cases) {
        SCOPED_TRACE(std::string(k.what) + " @" + std::to_string(k.version));
        cCmdSpec s;
        s.list = cList;
        s.kind = k.kind;
        s.params = k.in;
        cFlowCmd c = (t.*read)(k.version, s);
        // No upgrade step may move a command to the other list.
        EXPECT_EQ(c.m_cList, cList);
        EXPECT_EQ(int(c.m_cKind), int(k.kindOut));
        EXPECT_EQ(Params(c), k.out);
    }
}

// The status operation through every step from 167 on: statuses renumbered at 168, 203 and 882,
// room made at 969 and 973, flow variables counted from 1 at 985.
const std::vector<int32_t> STATUS_OP_167 = {0, 1, 2, 0, 10, 5, 2, 7, 8, 9, 10, 11, 0, 9, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
// The expected result after every step applied to STATUS_OP_167. Both lengths are 25, and the same
// pair serves the character kind 22 and the item kind 7.
const std::vector<int32_t> STATUS_OP_167_NOW = {0, 1, 2, 0, 14, 5, 5, 2, 7, 8, 9, 10, 11, 0, 12, 1, 14, 15, 16, 17, 0, 0, 2, 0, 0};

TEST_F(FlowCmdTest, CharacterCommandUpgrades) {
    // Input kinds are the raw numbers the old version stored, and outputs are the current kinds.
    // For example, kind 35 at version 150 with {7} loads as CMD_PLAY_BGM with {7, 1}. An unknown
    // kind 200 at 700 becomes 201 with its parameters dropped, and a file of DATA_VERSION is left
    // as stored.
    std::vector<cUpgradeCase> cases = {
        {"bgm gains its loop flag", 150, 35, {7}, CMD_PLAY_BGM, {7, 1}},
        {"set target: 189 inserts p2, 747, 767, 971 follow", 188, 21, Iota(16, 100), CMD_SET_TARGET,
         {0, 100, 101, 0, 102, 103, 104, 105, 106, 107, 108, 0, 1, 111, 112, 0, 0}},
        {"screen effect renumbered", 733, 30, {1, 0, 0}, CMD_RUN_SCREEN_EFFECT, {1, 0, 0}},
        {"status op 2 keeps kind, system becomes 5", 733, 23, {2, 2, 0, 0, 0}, CMD_STATUS_OP2, {5, 2, 0, 0, 0, 0}},
        {"status op 2 target 1 stays", 766, 23, {1, 2, 0, 0, 0, 0}, CMD_STATUS_OP2, {1, 2, 0, 0, 0, 0}},
        {"status op 2 before 210", 209, 23, {0, 6, 0, 0, 0, 0}, CMD_STATUS_OP2, {0, 7, 0, 0, 0, 0}},
        {"status op 2 of the system before 210", 209, 23, {2, 6, 0, 0, 0, 0}, CMD_STATUS_OP2, {5, 6, 0, 0, 0, 0}},
        {"message position 8 becomes 9", 890, 19, With(Iota(21, 100), {{0, 8}}), CMD_MESSAGE,
         With(Iota(21, 100), {{0, 9}, {19, 0}, {20, 0}})},
        {"message position 9 stays", 890, 19, With(Iota(21, 100), {{0, 9}}), CMD_MESSAGE,
         With(Iota(21, 100), {{0, 9}, {19, 0}, {20, 0}})},
        {"message from 544", 544, 19, {7, 1, 2, 3, 4, 5, 6, 7, 8, 9}, CMD_MESSAGE,
         {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}},
        {"message from 544 elsewhere", 544, 19, {3}, CMD_MESSAGE,
         {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0}},
        {"status op from 167", 167, 22, STATUS_OP_167, CMD_STATUS_OP, STATUS_OP_167_NOW},
        {"status op 972 shifts p5", 972, 22, With(Iota(25, 0), {{5, 4}}), CMD_STATUS_OP,
         {0, 1, 2, 3, 4, 4, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"status op 983 flow variables", 983, 22, With(std::vector<int32_t>(25, 0), {{0, 2}, {7, 4}}), CMD_STATUS_OP,
         With(std::vector<int32_t>(25, 0), {{0, 2}, {5, 1}, {7, 4}, {15, 1}})},
        {"status op 984 variable 0", 984, 22, std::vector<int32_t>(25, 0), CMD_STATUS_OP,
         With(std::vector<int32_t>(25, 0), {{5, 1}, {15, 1}})},
        {"arrange made at 726", 725, 37, {}, CMD_ARRANGE, {11, 0, 0, 0, 0}},
        {"arrange of kind 11 from 726", 726, 37, {11, 13, 0, 0, 0}, CMD_ARRANGE, {11, 21, 0, 0, 0}},
        {"arrange kind renumbered at 734", 733, 37, {30, 0, 0, 0, 0}, CMD_ARRANGE, {31, 0, 0, 0, 0}},
        {"arrange of kind 32 at 898", 897, 38, {32, 0, 0, 0, 0}, CMD_ARRANGE, {32, 1, 0, 0, 0}},
        {"arrange of kind 22 at 899", 898, 38, {22, 0, 0, 0, 0}, CMD_ARRANGE, {22, 2, 0, 0, 0}},
        {"arrange of kind 22, none", 898, 38, {22, -1, 0, 0, 0}, CMD_ARRANGE, {22, -1, 0, 0, 0}},
        {"arrange of kind 11 at 899", 898, 38, {11, 14, 0, 0, 0}, CMD_ARRANGE, {11, 15, 0, 0, 0}},
        {"arrange of kind 11 below 14", 898, 38, {11, 13, 0, 0, 0}, CMD_ARRANGE, {11, 13, 0, 0, 0}},
        {"change graphic mark at most 119", 218, 25, {3, 119, 0}, CMD_CHANGE_GRAPHIC, {3, 119, 0}},
        {"change graphic mark + 1", 218, 25, {3, 4, 0}, CMD_CHANGE_GRAPHIC, {3, 5, 0}},
        {"change graphic other", 218, 25, {2, 4, 0}, CMD_CHANGE_GRAPHIC, {2, 4, 0}},
        // Steps that add to a parameter stop at the int32 limit.
        {"change graphic mark at the int32 limit", 218, 25, {3, INT32_MAX, 0}, CMD_CHANGE_GRAPHIC, {3, 119, 0}},
        {"arrange of kind 32 at the int32 limit", 897, 38, {32, INT32_MAX, 0, 0, 0}, CMD_ARRANGE, {32, INT32_MAX, 0, 0, 0}},
        {"status op 983 flow variables at the int32 limit", 983, 22,
         With(std::vector<int32_t>(25, 0), {{0, 2}, {5, INT32_MAX}, {7, 4}, {15, INT32_MAX}}), CMD_STATUS_OP,
         With(std::vector<int32_t>(25, 0), {{0, 2}, {5, INT32_MAX}, {7, 4}, {15, INT32_MAX}})},
        {"status op 2 raised at the int32 limit", 766, 23, {INT32_MAX, 2, 0, 0, 0, 0}, CMD_STATUS_OP2,
         {INT32_MAX, 2, 0, 0, 0, 0}},
        {"stage clear", 143, 17, {2}, CMD_STAGE_CLEAR, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"stage clear from 943", 943, 17, {1, 5}, CMD_STAGE_CLEAR, {1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"summon block", 982, 13, {5}, CMD_SUMMON_BLOCK, {0}},
        {"summon chara loses its old parameters", 202, 14, {5, 6}, CMD_SUMMON_CHARA, {0}},
        {"direction: targets 2..4", 766, 9, {4}, CMD_DIRECTION, {10}},
        {"direction toward target 1", 766, 9, {3}, CMD_DIRECTION, {3}},
        {"run effect", 890, 29, {1, 4, 2, 3, 4, 5, 6, 7, 8, 9}, CMD_RUN_EFFECT, {1, 5, 2, 3, 4, 5, 1, 6, 7, 8}},
        {"chara effect", 194, 29, {3, 7}, CMD_RUN_CHARA_EFFECT, {3, 0, 7}},
        {"picture", 193, 31, Iota(15, 1), CMD_SHOW_PICTURE, {1, 2, 3, 4, 5, 6, 1, 7, 8, 9, 10, 0, 0, 0, 0, 15}},
        {"vanish", 970, 24, {1, 2, 3}, CMD_VANISH, {1, 2, 3, 0}},
        {"run anime", 878, 28, {1}, CMD_RUN_ANIME, {1, 0}},
        {"sound renumbered", 733, 34, {1}, CMD_PLAY_SE, {1}},
        {"wait untouched", 100, 1, {}, CMD_WAIT, {}},
        {"unknown kind", 700, 200, {1, 2}, 201, {}},
        {"current version untouched", DATA_VERSION, 22, With(Iota(25, 0), {{5, 0}}), CMD_STATUS_OP,
         With(Iota(25, 0), {{5, 0}})},
    };
    // List 0 holds the character commands.
    RunUpgradeCases(*this, 0, cases, &FlowCmdTest::Read);
}

// Item commands only have named constants for a few kinds, so most kinds here are written as
// numbers. Several cases repeat character steps to show that the item list goes through them too.
TEST_F(FlowCmdTest, ItemCommandUpgrades) {
    std::vector<cUpgradeCase> cases = {
        {"bgm gains its loop flag", 150, 20, {7}, 21, {7, 1}},
        {"stage clear", 143, 2, {2}, 2, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"status op 972 shifts p5", 972, 7, With(Iota(25, 0), {{5, 4}}), 7,
         {0, 1, 2, 3, 4, 4, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}},
        {"status op from 167", 167, 7, STATUS_OP_167, 7, STATUS_OP_167_NOW},
        {"flow change keeps two", 970, ICMD_FLOW_CHANGE, {1, 2, 3}, ICMD_FLOW_CHANGE, {1, 2}},
        {"flow change is not the flow operation", 202, ICMD_FLOW_CHANGE, {2, 3}, ICMD_FLOW_CHANGE, {2, 3}},
        {"get item renumbered", 733, 9, {0, 1}, 10, {0, 1}},
        {"arrange renumbered", 733, 22, {30, 0, 0, 0, 0}, 23, {31, 0, 0, 0, 0}},
        {"arrange of kind 22 at 899", 898, 23, {22, 0, 0, 0, 0}, 23, {22, 2, 0, 0, 0}},
        {"status op 2", 766, 8, {2, 2, 0, 0, 0, 0}, 8, {5, 2, 0, 0, 0, 0}},
        {"message position", 890, 4, With(Iota(21, 100), {{0, 8}}), 4, With(Iota(21, 100), {{0, 9}, {19, 0}, {20, 0}})},
        {"run anime", 878, 13, {1}, 13, {1, 0}},
        {"vanish", 970, 9, {1, 2, 3}, 9, {1, 2, 3, 0}},
        {"chara effect", 194, 14, {3, 7}, 15, {3, 0, 7}},
        {"warp", 970, 5, {4}, 5, {0}},
        {"none", 100, ICMD_NONE, {5}, ICMD_NONE, {}},
    };
    // List 1 holds the item commands.
    RunUpgradeCases(*this, 1, cases, &FlowCmdTest::Read);
}

TEST_F(FlowCmdTest, UpgradesOfSubRecords) {
    // Shot graphics moved up by one at 220, at most 119.
    for (auto [in, out] : {std::pair{118, 119}, std::pair{119, 119}, std::pair{5, 6}}) {
        cEdShot shot;
        shot.m_sGraphic = int16_t(in);
        cCmdSpec s;
        s.kind = CMD_SHOT;
        s.shot = &shot;
        cFlowCmd c = Read(219, s);
        ASSERT_TRUE(c.m_pShot);
        EXPECT_EQ(c.m_pShot->m_sGraphic, out);
        // The same record read as version 220 is unchanged, so the step only applies to files
        // older than 220.
        EXPECT_EQ(Read(220, s).m_pShot->m_sGraphic, in);
    }

    // Charge moves lost their angle at 514.
    cEdMove move;
    move.m_sAngle = 45;
    move.m_sAngleInc = 3;
    move.m_bAngleMirror = 0;
    cCmdSpec charge;
    charge.kind = CMD_MOVE_CHARGE;
    charge.move = &move;
    cFlowCmd c = Read(513, charge);
    ASSERT_TRUE(c.m_pMove);
    EXPECT_EQ(c.m_pMove->m_sAngle, 0);
    EXPECT_EQ(c.m_pMove->m_sAngleInc, 0);
    // The angle and its increase are cleared and the mirror flag is set to 1 by the same step.
    EXPECT_EQ(c.m_pMove->m_bAngleMirror, 1);
    EXPECT_EQ(Read(514, charge).m_pMove->m_sAngle, 45);
    // Without a movement record the step does nothing.
    charge.move = nullptr;
    EXPECT_FALSE(Read(513, charge).m_pMove);

    // Warps: targets 2..4 before the coordinate mode, both axes, anchor 2 (character and item).
    for (uint8_t cList : {0, 1}) {
        cEdMove warp;
        warp.m_cDestMode = 2;
        warp.m_bUseX = 0;
        warp.m_bUseY = 0;
        cCmdSpec s;
        s.list = cList;
        s.kind = cList ? 5 : CMD_WARP;
        s.move = &warp;
        s.params = {7};
        cFlowCmd w = Read(766, s);
        ASSERT_TRUE(w.m_pMove);
        EXPECT_EQ(w.m_pMove->m_cDestMode, 5);
        EXPECT_EQ(w.m_pMove->m_bUseX, 1);
        EXPECT_EQ(w.m_pMove->m_bUseY, 1);
        EXPECT_EQ(w.m_pMove->m_cAnchor, 2);
        EXPECT_EQ(Params(w), std::vector<int32_t>{0});
        // A destination mode of 1 is outside the range that is moved, so it loads unchanged.
        warp.m_cDestMode = 1;
        EXPECT_EQ(Read(766, s).m_pMove->m_cDestMode, 1);
    }

    // Flow operations older than 764 get a condition list that always holds.
    cCmdSpec op;
    op.kind = CMD_FLOW_OP;
    op.params = {1, 2, 3};
    cFlowCmd o = Read(202, op);
    ASSERT_TRUE(o.m_pCondList);
    EXPECT_EQ(o.m_pCondList->m_bEnabled, 0);
    EXPECT_TRUE(o.m_pCondList->m_vecCond.empty());
    EXPECT_EQ(Params(o), (std::vector<int32_t>{1, 2, 3, 0, 0}));
    // From version 764 on, the flag is stored, and a flag of 0 loads as no list.
    EXPECT_FALSE(Read(764, op).m_pCondList);
    // An item flow change is not a flow operation.
    op.list = 1;
    op.kind = ICMD_FLOW_CHANGE;
    // At version 763 an item flow change gets no list, even though it has the same missing flag.
    EXPECT_FALSE(Read(763, op).m_pCondList);
    // A condition list of 765 holds its two bytes alone.
    cCondList list;
    list.m_bEnabled = 1;
    list.m_cMode = 1;
    op.list = 0;
    op.kind = CMD_FLOW_OP;
    op.condList = &list;
    cFlowCmd l = Read(765, op);
    ASSERT_TRUE(l.m_pCondList);
    EXPECT_EQ(l.m_pCondList->m_bEnabled, 1);
    EXPECT_EQ(l.m_pCondList->m_cMode, 1);
}

// The version-700 body stores no condition-list flag. The list already on the object survives the
// load along with its mode, so Load leaves that part alone for such files.
TEST_F(FlowCmdTest, OlderFilesKeepTheConditionListTheCommandHad) {
    cCmdSpec s;
    s.kind = CMD_WAIT;
    WriteBytes("c.dat", FileOf(700, CmdBody(700, s)));
    cFlowCmd c;
    c.m_pCondList.CreateDefault();
    c.m_pCondList->m_cMode = 1;
    ASSERT_EQ(c.Load("c.dat"), 1);
    ASSERT_TRUE(c.m_pCondList);
    EXPECT_EQ(c.m_pCondList->m_cMode, 1);
}

// With no parameters, the last 4 bytes of the body are the parameter count. Writing 0 or -3 there
// must leave the command's existing {1, 2, 3}, which then load padded to the five that CMD_ARRANGE
// takes.
TEST_F(FlowCmdTest, ParameterCountZeroOrNegativeKeepsTheParameters) {
    for (int32_t n : {0, -3}) {
        cBytes body = CmdBody(DATA_VERSION, CmdOfKind(0, CMD_ARRANGE));
        std::memcpy(body.b.data() + body.b.size() - 4, &n, 4);
        WriteBytes("c.dat", FileOf(DATA_VERSION, body));
        cFlowCmd c;
        c.m_vecParam = {1, 2, 3};
        ASSERT_EQ(c.Load("c.dat"), 1) << n;
        EXPECT_EQ(Params(c), (std::vector<int32_t>{1, 2, 3, 0, 0}));
    }
}

// ---- damaged files ----

TEST_F(FlowCmdTest, DamagedFilesFailWithoutCrashing) {
    cEdMove move;
    cCmdSpec sub;
    sub.kind = CMD_WAIT;
    cCmdSpec s;
    s.list = 1;
    s.kind = ICMD_FLOW_CHANGE;
    s.move = &move;
    s.text = "xyz";
    s.flows = {FlowBody(DATA_VERSION, FlowOf(0, 0, {CmdBody(DATA_VERSION, sub)}))};
    s.params = {0, 1};
    std::vector<uint8_t> good = FileOf(DATA_VERSION, CmdBody(DATA_VERSION, s));
    // Each length from 0 up to one byte short is tried, so the last n is the whole file minus its
    // final byte.
    for (size_t n = 0; n < good.size(); ++n) {
        WriteBytes("t.dat", std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        cFlowCmd c;
        EXPECT_EQ(c.Load("t.dat"), 0) << n;
    }
    // A huge parameter count is refused before anything is allocated.
    std::vector<uint8_t> b = good;
    // The body ends with the parameter count and two parameters, 12 bytes in all, so size()-12 is
    // the count. Read as 4-byte values, 0x20000000 of them would need 0x80000000 bytes.
    int32_t huge = 0x20000000;
    std::memcpy(b.data() + b.size() - 12, &huge, 4);
    WriteBytes("h.dat", b);
    cFlowCmd c;
    EXPECT_EQ(c.Load("h.dat"), 0);
    EXPECT_NE(LastRecordError().find("parameter count"), std::string::npos);
}

TEST_F(FlowCmdTest, DeeplyNestedFlowsAreDamaged) {
    // Commands holding flows holding commands ... deeper than any editor makes.
    auto nested = [](int32_t depth) {
        cBytes cmd = CmdBody(DATA_VERSION, CmdOfKind(0, CMD_WAIT));
        for (int32_t i = 0; i < depth; ++i) {
            cCmdSpec s;
            s.list = 1;
            s.kind = ICMD_FLOW_CHANGE;
            s.flows = {FlowBody(DATA_VERSION, FlowOf(0, 0, {cmd}))};
            cmd = CmdBody(DATA_VERSION, s);
        }
        return FileOf(DATA_VERSION, cmd);
    };
    // Exactly MAX_FLOW_NESTING levels must still load. One more level must fail, with an error
    // that mentions "nested".
    WriteBytes("ok.dat", nested(MAX_FLOW_NESTING));
    cFlowCmd c;
    EXPECT_EQ(c.Load("ok.dat"), 1) << LastRecordError();
    WriteBytes("deep.dat", nested(MAX_FLOW_NESTING + 1));
    EXPECT_EQ(c.Load("deep.dat"), 0);
    EXPECT_NE(LastRecordError().find("nested"), std::string::npos);
    // Far deeper still fails cleanly.
    WriteBytes("deeper.dat", nested(300));
    EXPECT_EQ(c.Load("deeper.dat"), 0);
}

// ---- test-play flows ----

TEST_F(FlowCmdTest, TestPlayFlowsAreRemovedOutsideTestPlay) {
    cCmdSpec s;
    s.list = 1;
    s.kind = ICMD_FLOW_CHANGE;
    // FlowOf(id, testOnly) is used here, so only flow 2 is marked test-only.
    s.flows = {FlowBody(DATA_VERSION, FlowOf(1, 0)), FlowBody(DATA_VERSION, FlowOf(2, 1)),
               FlowBody(DATA_VERSION, FlowOf(3, 0))};
    s.params = {0, 0};
    g_bFromEditor = 0;
    cFlowCmd c = Read(DATA_VERSION, s);
    // Outside test play the test-only flow is dropped, and the two left keep their order of 1,
    // then 3.
    ASSERT_EQ(c.m_vecFlow.size(), 2u);
    EXPECT_EQ(c.m_vecFlow[0].m_cIdLetter, 1);
    EXPECT_EQ(c.m_vecFlow[1].m_cIdLetter, 3);
    // From the editor, all three flows are kept.
    g_bFromEditor = 1;
    EXPECT_EQ(Read(DATA_VERSION, s).m_vecFlow.size(), 3u);
}

// ---- normalising and reference checks ----

TEST_F(FlowCmdTest, NormalizeRepairsDatabaseReferences) {
    // An index equal to the table size counts as outside, as the cases below show. For example,
    // with nAnimeSet 3, index 2 stays while 3 becomes 0.
    g_DatabaseSizes.nAnimeSet = 3;
    g_DatabaseSizes.nAnime = 4;
    g_DatabaseSizes.nEffect = 1;  // too short for the usual repair to 1
    g_DatabaseSizes.nBmpCharaExc = 5;
    g_DatabaseSizes.nSound = 6;
    g_DatabaseSizes.nBgm = 2;
    struct Case {
        uint8_t list, kind;
        std::vector<int32_t> in, out;
    };
    // Repairs differ by kind. A base anime set goes to 0, but a run anime of 4 or -1 goes to 1
    // with nAnime 4, and a sound of 6 goes to 1 with nSound 6. CMD_CHANGE_GRAPHIC repairs its
    // second parameter only when the first is 4: {4, 5, 0} becomes {4, 1, 0}, while {3, 500, 0} is
    // kept. Kinds that take no parameters have theirs cleared, and short lists are padded with
    // zeros.
    for (const Case& k : std::vector<Case>{
             {0, CMD_CHANGE_BASE_ANIMESET, {2}, {2}},
             {0, CMD_CHANGE_BASE_ANIMESET, {3}, {0}},
             {0, CMD_RUN_ANIME, {3, 9}, {3, 9}},
             {0, CMD_RUN_ANIME, {4, 9}, {1, 9}},
             {0, CMD_RUN_ANIME, {-1, 9}, {1, 9}},
             {0, CMD_RUN_EFFECT, {1}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // ends inside the table
             {0, CMD_PLAY_SE, {6}, {1}},
             {0, CMD_PLAY_BGM, {1, 1}, {1, 1}},
             {0, CMD_PLAY_BGM, {2, 1}, {1, 1}},
             {1, 13, {4, 9}, {1, 9}},  // item run anime
             {1, 20, {6}, {1}},        // item sound
             {0, CMD_CHANGE_GRAPHIC, {4, 5, 0}, {4, 1, 0}},
             {0, CMD_CHANGE_GRAPHIC, {4, 4, 0}, {4, 4, 0}},
             {0, CMD_CHANGE_GRAPHIC, {3, 500, 0}, {3, 500, 0}},
             // Parameters as many as the kind takes.
             {0, CMD_MESSAGE, {1, 2, 3}, {1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
             {0, CMD_NONE, {1, 2}, {}},
             {0, 40, {1, 2}, {}},
             {1, 2, {}, std::vector<int32_t>(11, 0)},
             {1, 25, {1}, {}},
         }) {
        SCOPED_TRACE(std::to_string(k.list) + "/" + std::to_string(k.kind));
        cFlowCmd c;
        c.m_cList = k.list;
        c.m_cKind = k.kind;
        c.m_vecParam = k.in;
        c.Normalize();
        EXPECT_EQ(Params(c), k.out);
    }

    // Sound and animation of the command itself: outside the table (negative included) is none.
    for (auto [in, out] : {std::pair{5, 5}, std::pair{6, 0}, std::pair{-1, 0}}) {
        cFlowCmd c;
        c.m_sSound = int16_t(in);
        c.m_sAnime = int16_t(in - 2);
        c.Normalize();
        EXPECT_EQ(c.m_sSound, out);
        EXPECT_EQ(c.m_sAnime, in - 2 >= 0 && in - 2 < 4 ? in - 2 : 0);
    }
    // Saved with 0.
    cFlowCmd c;
    c.m_sSound = -1;
    ASSERT_EQ(c.Save("c.dat"), 1);
    // Byte 15 is 4 (version) + 4 (field count) + 1 + 1 + 2 + 2 + 1, the low byte of m_sSound. Both
    // of its bytes must be 0 in the file.
    EXPECT_EQ(ReadBytes("c.dat").at(4 + 4 + 7), 0);  // m_sSound after list, kind, time, increase, flag
    EXPECT_EQ(ReadBytes("c.dat").at(4 + 4 + 8), 0);

    // Sub-flows are normalised with their command.
    cFlowCmd outer;
    outer.m_vecFlow.resize(1);
    outer.m_vecFlow[0].m_vecCmd.resize(1);
    outer.m_vecFlow[0].m_vecCmd[0].m_cKind = CMD_JUMP;
    outer.Normalize();
    EXPECT_EQ(outer.m_vecFlow[0].m_vecCmd[0].m_vecParam.size(), 5u);
}

TEST_F(FlowCmdTest, SwordTimeIsItsFramesTogether) {
    g_DatabaseSizes.nSwordType = 3;
    // Index 0 is type 0. nSwordType is 3, so types 0 to 2 are valid.
    g_DatabaseSizes.vSwordFrameDurations = {{1}, {30, 20, 10}, {5000, 5000, 10}};
    struct Case {
        uint8_t type;
        int16_t time;
        uint8_t typeAfter;
    };
    // Type 1 sums 30+20+10 = 60. Type 2 sums 10010, which is capped at 9999. Types 3 and 200 are
    // out of range and become type 0, with time 1.
    for (Case k : {Case{1, 60, 1}, Case{2, 9999, 2}, Case{0, 1, 0}, Case{3, 1, 0}, Case{200, 1, 0}}) {
        cFlowCmd c;
        c.m_cKind = CMD_SWORD;
        c.m_sTime = 5;
        c.m_pShot.CreateDefault();
        c.m_pShot->m_cCourse = k.type;
        ASSERT_EQ(c.Save("s.dat"), 1);
        // Save changes the command in place, so the repaired time and type can be checked on c
        // before it is loaded.
        EXPECT_EQ(c.m_sTime, k.time);
        EXPECT_EQ(c.m_pShot->m_cCourse, k.typeAfter);
        cFlowCmd d;
        ASSERT_EQ(d.Load("s.dat"), 1);
        EXPECT_EQ(d.m_sTime, k.time);
    }
    // A 16-bit duration that would overflow a 16-bit sum still gives 9999.
    g_DatabaseSizes.vSwordFrameDurations[1] = {9000, 32767, 32767};
    cFlowCmd c;
    c.m_cKind = CMD_SWORD;
    c.m_pShot.CreateDefault();
    c.m_pShot->m_cCourse = 1;
    c.Normalize();
    EXPECT_EQ(c.m_sTime, 9999);
    // Shots and items have no sword time; a sword without its record keeps its time.
    c.m_cKind = CMD_SHOT;
    c.m_sTime = 7;
    c.Normalize();
    EXPECT_EQ(c.m_sTime, 7);
    c.m_cKind = CMD_SWORD;
    c.m_pShot.Reset();
    c.Normalize();
    EXPECT_EQ(c.m_sTime, 7);
}

TEST_F(FlowCmdTest, ValidateRefsKeepsPaletteReferencesInside) {
    // Common and stage palettes get different sizes, so a check against the wrong palette would
    // show up in the cases.
    g_PaletteSizes[PALETTE_COMMON] = cPaletteSizes{3, 4, 5};
    g_PaletteSizes[PALETTE_STAGE] = cPaletteSizes{6, 7, 1};
    struct ShotCase {
        uint8_t list, kind, itemPal;
        int16_t item;
        uint8_t itemPalOut;
        int16_t itemOut;
    };
    // An item reference outside its palette resets both palette and item to 0. Palette 0 with 99
    // is left as it is, and so is a summon-item kind, so only shot and sword commands check this
    // field.
    for (ShotCase k : {ShotCase{0, CMD_SHOT, 1, 4, 1, 4}, ShotCase{0, CMD_SHOT, 1, 5, 0, 0}, ShotCase{0, CMD_SWORD, 2, 1, 0, 0},
                       ShotCase{0, CMD_SWORD, 2, 0, 2, 0}, ShotCase{0, CMD_SHOT, 0, 99, 0, 99},
                       ShotCase{0, CMD_SHOT, 1, -1, 0, 0}, ShotCase{0, CMD_SUMMON_ITEM, 1, 99, 1, 99}}) {
        cFlowCmd c;
        c.m_cList = k.list;
        c.m_cKind = k.kind;
        c.m_pShot.CreateDefault();
        c.m_pShot->m_cItemPalette = k.itemPal;
        c.m_pShot->m_sItem = k.item;
        c.ValidateRefs();
        EXPECT_EQ(c.m_pShot->m_cItemPalette, k.itemPalOut) << int(k.kind) << " " << k.item;
        EXPECT_EQ(c.m_pShot->m_sItem, k.itemOut) << int(k.kind) << " " << k.item;
    }

    struct SummonCase {
        uint8_t kind, pal;
        int16_t in, out;
    };
    // Summon references outside the palette go to 1, but in the one-entry palette they go to 0.
    // Palette 2 is not checked, so 99 stays.
    for (SummonCase k : {SummonCase{CMD_SUMMON_BLOCK, 0, 2, 2}, SummonCase{CMD_SUMMON_BLOCK, 0, 3, 1},
                         SummonCase{CMD_SUMMON_CHARA, 1, 6, 6}, SummonCase{CMD_SUMMON_CHARA, 1, 7, 1},
                         SummonCase{CMD_SUMMON_ITEM, 0, 5, 1}, SummonCase{CMD_SUMMON_ITEM, 1, 1, 0},  // one-entry palette
                         SummonCase{CMD_SUMMON_ITEM, 1, -4, 0}, SummonCase{CMD_SUMMON_BLOCK, 2, 99, 99}}) {
        cFlowCmd c;
        c.m_cKind = k.kind;
        c.m_pShot.CreateDefault();
        c.m_pShot->m_cSummonPalette = k.pal;
        c.m_pShot->m_sSummon = k.in;
        c.ValidateRefs();
        EXPECT_EQ(c.m_pShot->m_sSummon, k.out) << int(k.kind) << " " << k.in;
    }

    struct GetCase {
        uint8_t list, kind;
        std::vector<int32_t> in, out;
    };
    // Only a first parameter of 0 or 1 triggers the check: {0, 5} becomes {0, 1}, {1, 1} becomes
    // {1, 0}, and {2, 9} is kept. An empty list is not padded here.
    for (const GetCase& k : std::vector<GetCase>{{0, CMD_GET_ITEM, {0, 4}, {0, 4}},
                                                 {0, CMD_GET_ITEM, {0, 5}, {0, 1}},
                                                 {0, CMD_GET_ITEM, {1, 1}, {1, 0}},
                                                 {0, CMD_GET_ITEM, {1, -1}, {1, 0}},
                                                 {1, 10, {0, 9}, {0, 1}},
                                                 {0, CMD_GET_ITEM, {2, 9}, {2, 9}},
                                                 {0, CMD_GET_ITEM, {}, {}}}) {
        cFlowCmd c;
        c.m_cList = k.list;
        c.m_cKind = k.kind;
        c.m_vecParam = k.in;
        c.ValidateRefs();
        EXPECT_EQ(Params(c), k.out);
    }

    // Sub-flows are checked with their command.
    cFlowCmd outer;
    outer.m_cList = 1;
    outer.m_cKind = ICMD_FLOW_CHANGE;
    outer.m_vecFlow.resize(1);
    outer.m_vecFlow[0].m_vecCmd.resize(1);
    outer.m_vecFlow[0].m_vecCmd[0].m_cKind = CMD_GET_ITEM;
    outer.m_vecFlow[0].m_vecCmd[0].m_vecParam = {0, 40};
    outer.ValidateRefs();
    // The inner get-item reference 40 becomes 1 only if ValidateRefs descends into the flows'
    // commands.
    EXPECT_EQ(outer.m_vecFlow[0].m_vecCmd[0].m_vecParam.At(1), 1);
}

// ---- copies ----

TEST_F(FlowCmdTest, CopiesOwnTheirSubRecords) {
    cFlowCmd a;
    a.m_cKind = CMD_MOVE_STRAIGHT;
    a.m_pMove.CreateDefault();
    a.m_pMove->m_sSpeed = 5;
    a.m_vecFlow.resize(1);
    a.m_vecFlow[0].m_vecCmd.resize(1);

    // The copy is taken before a is changed, so b must keep speed 5 and time 0 if its movement and
    // flows are its own.
    cFlowCmd b = a;
    a.m_pMove->m_sSpeed = 6;
    a.m_vecFlow[0].m_vecCmd[0].m_sTime = 9;
    ASSERT_TRUE(b.m_pMove);
    // Different addresses prove the copy made a separate movement record, not a shared one.
    EXPECT_NE(b.m_pMove.Get(), a.m_pMove.Get());
    EXPECT_EQ(b.m_pMove->m_sSpeed, 5);
    EXPECT_EQ(b.m_vecFlow[0].m_vecCmd[0].m_sTime, 0);

    // Assigning a command without a record empties the holder.
    cFlowCmd empty;
    b.m_pShot.CreateDefault();
    // b had a shot of its own. Assigning a command with no records must leave b with none, and
    // must also reset the scalar fields.
    b = empty;
    EXPECT_FALSE(b.m_pMove);
    EXPECT_FALSE(b.m_pShot);
    EXPECT_TRUE(b.m_vecFlow.empty());
    EXPECT_EQ(b.m_bSoundOnScreen, 1);

    // Self-assignment keeps the record.
    cFlowCmd& ra = a;
    // Through a reference, so the self-assignment is not written as a = a.
    a = ra;
    ASSERT_TRUE(a.m_pMove);
    EXPECT_EQ(a.m_pMove->m_sSpeed, 6);

    // A copy is written the same as its original.
    ASSERT_EQ(a.Save("a.dat"), 1);
    // The copy constructor must give the same bytes on disk as the original, sub-flow included.
    cFlowCmd c(a);
    ASSERT_EQ(c.Save("c.dat"), 1);
    EXPECT_EQ(ReadBytes("a.dat"), ReadBytes("c.dat"));
}

TEST_F(FlowCmdTest, DefaultsOfANewCommand) {
    cFlowCmd c;
    EXPECT_EQ(c.m_bSoundOnScreen, 1);
    EXPECT_EQ(c.m_cList, 0);
    EXPECT_EQ(c.m_cKind, 0);
    EXPECT_FALSE(c.m_pMove || c.m_pShot || c.m_pCondList);
    // Each value here differs from the defaults, so the checks below show which of them
    // SetDefaults resets.
    c.m_vecParam = {1};
    c.m_pMove.CreateDefault();
    c.m_bSoundOnScreen = 0;
    c.m_sTime = 4;
    c.SetDefaults();
    EXPECT_FALSE(c.m_pMove);
    EXPECT_EQ(c.m_sTime, 0);
    EXPECT_EQ(c.m_bSoundOnScreen, 1);
    // SetDefaults resets the time, the sound flag and the movement, but not the parameters.
    EXPECT_EQ(c.m_vecParam.size(), 1u);  // left as it was
}

}  // namespace

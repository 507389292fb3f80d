/*
 * Tests the progress record cSaveData. SaveFile builds the bytes of any file version field by
 * field, and Load must read them, upgrading old fields and padding short lists. Save must then
 * write bytes that reload to the same record. The other tests call the record's methods directly:
 * stage name keys, best scores, the variable snapshot, rounds and the ranking kind step. They run
 * against globals that the SavesTest fixture resets before each test.
 */
#include "saves_fixture.h"

using savetest::cBytes;

namespace {

class SaveDataTest : public savetest::SavesTest {};

// The stored fields of a progress record and the first version that holds each; fields are
// written with the value (index + 1) * 10 so that misplaced fields show.
struct FieldSince { const char* name; int32_t since; };
// A field is stored when the version is at least its since value. SaveFile and the read-back loop
// both walk this table by index, so its order is the stored order. At version 997 all 40 fields
// are present.
constexpr FieldSince kSaveFields[] = {
    {"m_bStatusStored", 0}, {"m_nMapX", 0}, {"m_nMapY", 0}, {"m_nClearAction", 0}, {"m_nRound", 0},
    {"m_bInStage", 915}, {"m_bVariation", 758}, {"m_nVarNo", 758}, {"m_nVarValue", 758}, {"m_nStageNo", 0},
    {"m_nSubStage", 0}, {"m_nLifeInit", 0}, {"m_nLife", 0}, {"m_nStageScore", 0}, {"m_nScore", 0},
    {"m_nTotalScore", 0}, {"m_nTimeLeftSum", 0}, {"m_nClearTimeSum", 0}, {"m_nHpSum", 182}, {"m_nSpSum", 182},
    {"m_bNumbered", 0}, {"m_nNextSubStage", 915}, {"m_nBgm", 0}, {"m_bBgmLoop", 166}, {"m_nMapDir", 194},
    {"m_bStepBack", 190}, {"m_nPrevMapX", 191}, {"m_nPrevMapY", 191}, {"m_nOpenStages", 0}, {"m_nSnapLife", 915},
    {"m_nSnapScore", 915}, {"m_nSlot", 0}, {"m_bAutoSave", 169}, {"m_bRankView", 0}, {"m_nRankKind", 0},
    {"m_bStartPos", 678}, {"m_nStartX", 678}, {"m_nStartY", 678}, {"m_nStartDir", 679}, {"m_bClearFlag", 944}};

// Small field values where the record clamps them: map position inside the 20x15 map, open
// stages within the stage count, a valid ranking kind.
int32_t FieldValue(const std::string& name, int i) {
    // Indexes 1 and 2 give 3 and 4, inside the map. Every other field is 10 apart from its
    // neighbours; for example, m_bClearFlag at index 39 gets 400.
    if (name == "m_nMapX" || name == "m_nMapY") return 2 + i;
    if (name == "m_nOpenStages") return 5;
    if (name == "m_nRankKind") return 3;
    return (i + 1) * 10;
}

std::vector<uint8_t> SaveFile(int32_t version) {
    cBytes f;
    f.I32(version);
    int32_t n = 0;
    for (auto& fs : kSaveFields) n += version >= fs.since;
    f.I32(n);
    for (int i = 0; i < int(std::size(kSaveFields)); ++i)
        if (version >= kSaveFields[i].since) f.I32(FieldValue(kSaveFields[i].name, i));
    // The string count covers the stage name and the rank name, plus one for the stage key from
    // 724 and one for the next stage from 915. That makes 4 at version 997.
    f.I32(2 + (version >= 724) + (version >= 915)).Str("stage01.");
    if (version >= 724) f.Str("stage01_c005_3.");
    if (version >= 915) f.Str("next.");
    f.Str("xyz");
    // Eight 16-bit values, 16 bytes, read back into m_stSaveTime: year first, minute sixth,
    // milliseconds last.
    const uint16_t time[8] = {2024, 5, 2, 14, 9, 30, 15, 500};
    f.Raw(time, 16);
    if (version >= 501) f.I32(3).I32s({1, 0, 1});  // a short status list
    f.I32(0);                                     // no hero status entries
    f.I32(1);                                     // one best score
    // Each best score is a counted list of ints followed by a counted list of strings. From 759
    // the ints are variation flag, number, value and score, and the strings are the stage and its
    // key; before 759 they are only the score and the stage name.
    if (version >= 759) f.I32(4).I32s({1, 5, 3, 700}).I32(2).Str("stage01.").Str("stage01_c005_3.");
    else f.I32(1).I32(700).I32(1).Str("stage01.");
    // Two stage records, each holding two ints and no strings. The first record's 900 is read back
    // as m_nSecond.
    f.I32(2).I32(2).I32s({1, 900}).I32(0).I32(2).I32s({0, 0}).I32(0);
    f.I32(3).I32s({0, 1, 1});  // a short flag list
    f.I32(2).I32s({11, 22});   // a short variable list
    if (version >= 915) f.I32(1).I32(33);
    return f.b;
}

TEST_F(SaveDataTest, CurrentFileReadsEveryFieldAndWritesTheSameBytes) {
    testutil::WriteBytes("s.dat", SaveFile(997));
    cSaveData sd;
    ASSERT_EQ(sd.Load("s.dat"), 1) << LastRecordError();
    nlohmann::ordered_json j = DumpRecord(sd);
    for (int i = 0; i < int(std::size(kSaveFields)); ++i)
        EXPECT_EQ(j[kSaveFields[i].name], FieldValue(kSaveFields[i].name, i)) << kSaveFields[i].name;
    EXPECT_EQ(sd.m_strStageKey, "stage01_c005_3.");
    EXPECT_EQ(sd.m_strNextStage, "next.");
    EXPECT_EQ(sd.m_strRankName, "xyz");
    EXPECT_EQ(sd.m_stSaveTime.wYear, 2024);
    EXPECT_EQ(sd.m_stSaveTime.wMilliseconds, 500);
    EXPECT_EQ(j["m_stSaveTime"]["wMinute"], 30);
    // Short lists are padded to what the game indexes; the stage records follow the stage count.
    ASSERT_EQ(sd.m_vStatusFlag.size(), 25u);
    EXPECT_EQ(sd.m_vStatusFlag[2], 1);
    ASSERT_EQ(sd.m_vFlag.size(), 1000u);
    EXPECT_EQ(sd.m_vFlag[2], 1);
    ASSERT_EQ(sd.m_vCommonVal.size(), 1001u);
    EXPECT_EQ(sd.m_vCommonVal[1], 22);
    EXPECT_EQ(sd.m_vSnapVal, cVec<int32_t>{33});
    // No hero entry is stored, yet one exists after loading, while the snapshot keeps its stored
    // length.
    EXPECT_EQ(sd.m_vHeroParam.size(), 1u);
    ASSERT_EQ(sd.m_vStageRec.size(), size_t(g_SystemData.m_nStageCount));
    EXPECT_EQ(sd.m_vStageRec[0].m_nSecond, 900);
    ASSERT_EQ(sd.m_vScore.size(), 1u);
    EXPECT_EQ(sd.GetBestScore("stage01_c005_3."), 700);
    EXPECT_EQ(sd.m_vScore[0].m_nVarNo, 5);

    // Written and read again, the record is the same.
    ASSERT_EQ(sd.Save("t.dat"), 1);
    // The test compares the two saved files, not s.dat, so Save must give the same bytes again
    // after one round trip.
    cSaveData k;
    ASSERT_EQ(k.Load("t.dat"), 1);
    EXPECT_EQ(DumpRecord(k), DumpRecord(sd));
    ASSERT_EQ(k.Save("u.dat"), 1);
    EXPECT_EQ(testutil::ReadBytes("t.dat"), testutil::ReadBytes("u.dat"));
}

TEST_F(SaveDataTest, OldVersionsAreUpgraded) {
    for (int32_t v : {165, 181, 500, 753, 803, 914, 915, 943}) {
        SCOPED_TRACE(v);
        testutil::WriteBytes("s.dat", SaveFile(v));
        cSaveData sd;
        ASSERT_EQ(sd.Load("s.dat"), 1) << LastRecordError();
        // The fourth stored field, value 40, goes to m_nClearAction only from 916. Earlier files,
        // 915 included, put it into m_nOldField, and 943 is the only version here past that line.
        EXPECT_EQ(sd.m_nClearAction, v >= 916 ? 40 : 0);
        EXPECT_EQ(sd.m_nOldField, v >= 916 ? 0 : 40);
        // A field that a version lacks takes its default: m_bBgmLoop is 1 before 166, and the
        // other fields are 0. A field that is present keeps (index + 1) * 10; for example,
        // m_bBgmLoop at index 23 gives 240.
        EXPECT_EQ(sd.m_bBgmLoop, v < 166 ? 1 : 240);
        EXPECT_EQ(sd.m_bAutoSave, v < 169 ? 0 : 330);
        EXPECT_EQ(sd.m_nHpSum, v < 182 ? 0 : 190);
        EXPECT_EQ(sd.m_nVarNo, v < 758 ? 0 : 80);
        EXPECT_EQ(sd.m_bClearFlag, v < 944 ? 0 : 400);
        EXPECT_EQ(sd.m_strStageKey, v < 724 ? "" : "stage01_c005_3.");
        // Status flags: before 501 every group counts as stored.
        ASSERT_EQ(sd.m_vStatusFlag.size(), 25u);
        EXPECT_EQ(sd.m_vStatusFlag[1], v < 501 ? 1 : 0);
        EXPECT_EQ(sd.m_vStatusFlag[24], v < 501 ? 1 : 0);
        // Flag 0 is forced on before 804 (the file says 0).
        EXPECT_EQ(sd.m_vFlag[0], v < 804 ? 1 : 0);
        // Variables: 1000 before 754, padded to the 1001 of a new game.
        EXPECT_EQ(sd.m_vCommonVal.size(), 1001u);
        EXPECT_EQ(sd.m_vCommonVal[0], 11);
        // Before 754 the snapshot is built with 1000 entries. From 754 to 914 it stays empty, and
        // from 915 it holds the one stored value.
        EXPECT_EQ(sd.m_vSnapVal.size(), v < 754 ? 1000u : v < 915 ? 0u : 1u);
        // A score stored before 759 has no key string, so it is found under an empty key.
        EXPECT_EQ(sd.GetBestScore(v < 759 ? "" : "stage01_c005_3."), 700);
    }
}

TEST_F(SaveDataTest, DamagedFilesFail) {
    std::vector<uint8_t> good = SaveFile(997);
    // Each cut, at 4, 11, 18 bytes and so on, leaves the file short, and Load must then return 0.
    for (size_t n = 4; n < good.size(); n += 7) {
        testutil::WriteBytes("s.dat", std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
        cSaveData sd;
        EXPECT_EQ(sd.Load("s.dat"), 0) << n;
    }
    // A huge flag count is refused, not allocated.
    std::vector<uint8_t> b = good;
    // Counts back from the end of a version 997 file: 4 for the snapshot value, 4 for its count, 8
    // for two variables, 4 for their count, 12 for three flags, and 4 more to reach the flag
    // count.
    size_t at = b.size() - 4 - 4 - 4 * 2 - 4 - 4 * 3 - 4;  // the flag list's count
    // 536870912 entries of 4 bytes each would need 2 GiB, far more than the bytes left in the
    // file.
    int32_t huge = 0x20000000;
    std::memcpy(b.data() + at, &huge, 4);
    testutil::WriteBytes("s.dat", b);
    cSaveData sd;
    EXPECT_EQ(sd.Load("s.dat"), 0);
}

TEST_F(SaveDataTest, ResetProgressAndNormalize) {
    cSaveData sd;
    // The argument sets how many stage records there are. The lists come out at the sizes that a
    // new game indexes.
    sd.ResetProgress(7);
    EXPECT_EQ(sd.m_vStatusFlag.size(), 25u);
    EXPECT_EQ(sd.m_vHeroParam.size(), 1u);
    EXPECT_EQ(sd.m_vFlag.size(), 1000u);
    EXPECT_EQ(sd.m_vFlag[0], 1);
    EXPECT_EQ(sd.m_vCommonVal.size(), 1001u);
    EXPECT_EQ(sd.m_vStageRec.size(), 7u);
    EXPECT_EQ(sd.m_nOpenStages, 1);
    EXPECT_EQ(sd.m_nSlot, -1);
    EXPECT_EQ(sd.m_strRankName, "aaa");

    g_SystemData.m_nStageCount = 3;
    sd.m_nOpenStages = 9;
    sd.m_nMapX = 20;
    sd.m_nMapY = -2;
    sd.m_nRankKind = 7;
    sd.m_vFlag.resize(4);
    // Stage records follow the new count of 3, and open stages are clamped to it. X 20 lies one
    // past the 20-wide map, so it returns to the world map start. Rank kind 7 falls back to 0, and
    // the flags are padded back to 1000.
    sd.Normalize();
    EXPECT_EQ(sd.m_vStageRec.size(), 3u);
    EXPECT_EQ(sd.m_nOpenStages, 3);
    EXPECT_EQ(sd.m_nMapX, g_WorldMap.m_nStartX);
    EXPECT_EQ(sd.m_nMapY, -2);
    EXPECT_EQ(sd.m_nRankKind, 0);
    EXPECT_EQ(sd.m_vFlag.size(), 1000u);
}

TEST_F(SaveDataTest, SetStageAndVariationSuffix) {
    struct Case { const char* name; int32_t var, no, value; const char* stage; const char* key; int32_t numbered; };
    for (Case c : {Case{"stage01-1.stgm", 0, 0, 0, "stage01.", "stage01.", 1},
                   Case{"abc.stgm", 1, 5, 3, "abc.", "abc_c005_3.", 0}, Case{"a-2.stgm", 0, 0, 0, "a-2.", "a-2.", 0},
                   Case{"a-1-2.stgm", 0, 0, 0, "a.", "a.", 1}, Case{"noext", 0, 0, 0, "", "", 0},
                   Case{"noext", 1, 1, 1, "", "_c001_1", 0}, Case{nullptr, 0, 0, 0, "", "", 0},
                   Case{"data\\stgm\\abc.stgm", 1, 1234, -1, "data\\stgm\\abc.", "data\\stgm\\abc_c1234_-1.", 0}}) {
        cSaveData sd;
        // The name loses its extension but keeps the dot. A '-1' cuts the name there and sets
        // m_bNumbered, so a-1-2 gives a., while -2 alone stays. With variation on, _c, the number
        // padded to three digits, then _ and the value go before the dot, or at the end when there
        // is no dot; 1234 and -1 print in full.
        sd.SetStage(c.name, c.var, c.no, c.value);
        EXPECT_EQ(sd.m_strStage, c.stage) << (c.name ? c.name : "null");
        EXPECT_EQ(sd.m_strStageKey, c.key) << (c.name ? c.name : "null");
        EXPECT_EQ(sd.m_bNumbered, c.numbered);
    }
    std::string s = "abc";
    AppendVariationSuffix(s, 1, 12, -1);
    EXPECT_EQ(s, "abc_c012_-1");
    s = "abc.";
    AppendVariationSuffix(s, 0, 12, -1);
    EXPECT_EQ(s, "abc.");
}

TEST_F(SaveDataTest, BestScoresAndTotal) {
    cSaveData sd;
    // The arguments are stage, key, variation flag, number, value and score. A lower score for a
    // known key keeps the best one and adds no entry.
    sd.SetBestScore("s.", "s.", 0, 0, 0, 300);
    sd.SetBestScore("s.", "s.", 0, 0, 0, 200);
    ASSERT_EQ(sd.m_vScore.size(), 1u);
    EXPECT_EQ(sd.GetBestScore("s."), 300);
    EXPECT_EQ(sd.m_nTotalScore, 300);
    sd.SetBestScore("s.", "s.", 0, 0, 0, 450);
    EXPECT_EQ(sd.m_nTotalScore, 450);
    // m_nTotalScore is the sum of the best scores, 450 + 50.
    sd.SetBestScore("t.", "t_c005_3.", 1, 5, 3, 50);
    EXPECT_EQ(sd.m_nTotalScore, 500);
    EXPECT_EQ(sd.GetBestScore("u."), 0);

    // Only stages still on the world map count.
    g_WorldMap.m_vPoint.resize(1);
    // t-1.stgm with variation 1, 5, 3 names the same key, t_c005_3., that SetStage would make. s's
    // 450 therefore drops out, and the total is 50.
    g_WorldMap.m_vPoint[0].m_vStageRef[0].m_strFile = "t-1.stgm";
    g_WorldMap.m_vPoint[0].m_vStageRef[0].m_bVariation = 1;
    g_WorldMap.m_vPoint[0].m_vStageRef[0].m_nVarNo = 5;
    g_WorldMap.m_vPoint[0].m_vStageRef[0].m_nVarValue = 3;
    sd.CalcTotalScore();
    EXPECT_EQ(sd.m_nTotalScore, 50);
}

TEST_F(SaveDataTest, SnapshotRestoreAndRounds) {
    cSaveData sd;
    sd.m_vCommonVal.At(5) = 1;
    sd.m_nLife = 3;
    sd.m_nScore = 100;
    sd.SnapshotVars();
    sd.m_vCommonVal.At(5) = 2;
    sd.m_nLife = 1;
    sd.m_nScore = 250;

    // Free play with its switch clear keeps variables and lives, restores the score.
    g_AppState.m_nGameMode = 2;
    g_SystemData.m_bRestoreVarsFree = 0;
    // RestoreVars returns the snapshot score, 100, even when it leaves variables and lives as they
    // are.
    EXPECT_EQ(sd.RestoreVars(0), 100);
    EXPECT_EQ(sd.m_vCommonVal.At(5), 2);
    EXPECT_EQ(sd.m_nLife, 1);
    // Test play goes by its own switch; a replay always restores.
    g_bTestPlay = 1;
    g_SystemData.m_bRestoreVarsTest = 1;
    sd.RestoreVars(0);
    EXPECT_EQ(sd.m_vCommonVal.At(5), 1);
    g_bTestPlay = 0;
    sd.m_vCommonVal.At(5) = 2;
    g_AppState.m_nGameMode = 3;
    sd.RestoreVars(0);
    EXPECT_EQ(sd.m_vCommonVal.At(5), 1);
    // Forced: lives too.
    sd.m_vCommonVal.At(5) = 2;
    sd.m_nScore = 9;
    EXPECT_EQ(sd.RestoreVars(1), 100);
    EXPECT_EQ(sd.m_nLife, 3);
    EXPECT_EQ(sd.m_vCommonVal.At(5), 1);
    EXPECT_EQ(sd.m_vCommonVal.size(), 1001u);

    sd.m_vFlag.At(9) = 1;
    sd.m_vFlag.At(0) = 0;
    // Starting the next round adds one to m_nRound, clears flag 9 and turns flag 0 back on, moves
    // X to the world map start and returns the start Y.
    EXPECT_EQ(sd.StartNextRound(), g_WorldMap.m_nStartY);
    EXPECT_EQ(sd.m_nRound, 1);
    EXPECT_EQ(sd.m_vFlag.At(9), 0);
    EXPECT_EQ(sd.m_vFlag.At(0), 1);
    EXPECT_EQ(sd.m_nMapX, g_WorldMap.m_nStartX);

    sd.m_nTimeLeftSum = sd.m_nClearTimeSum = sd.m_nHpSum = sd.m_nSpSum = 5;
    // Score and all four sums end at 0.
    sd.ClearPlayCounters();
    EXPECT_EQ(sd.m_nScore + sd.m_nTimeLeftSum + sd.m_nClearTimeSum + sd.m_nHpSum + sd.m_nSpSum, 0);
}

TEST_F(SaveDataTest, StepRankingKind) {
    auto& on = g_SystemData.m_vRankSetting.At(0).m_vKindOn;
    on.assign(5, 0);
    cSaveData sd;
    sd.m_nRankKind = 2;
    sd.StepRankingKind(0, 1);  // nothing enabled: no change
    EXPECT_EQ(sd.m_nRankKind, 2);
    on.At(1) = on.At(3) = 1;
    struct Case { int32_t from, count, to; };
    // Kinds 1 and 3 are on. A count moves over that many enabled kinds, wrapping both ways; for
    // example, 2 with count 2 goes to 3 and then to 1. A disabled start with count 0 moves up to
    // the next enabled kind, so 2 becomes 3. INT32_MIN is an even number of steps over two kinds,
    // so 1 stays where it is.
    for (Case c : {Case{1, 1, 3}, Case{3, 1, 1}, Case{2, 0, 3}, Case{3, 0, 3}, Case{1, -1, 3}, Case{0, -1, 3},
                   Case{4, 1, 1}, Case{1, 2, 1}, Case{2, 2, 1}, Case{2, 3, 3}, Case{1, INT32_MIN, 1}}) {
        sd.m_nRankKind = c.from;
        sd.StepRankingKind(0, c.count);
        EXPECT_EQ(sd.m_nRankKind, c.to) << c.from << " " << c.count;
    }
    sd.StepRankingKind(9, 1);  // a mode without settings changes nothing
    EXPECT_EQ(sd.m_nRankKind, 1);
}

}  // namespace

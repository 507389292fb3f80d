#include <algorithm>

#include "gamedata/paths.h"
#include "saves_fixture.h"

using savetest::cBytes;

namespace {

class RankingTest : public savetest::SavesTest {};

// A table with the given used values (the rest empty).
cRankTable Table(int32_t desc, std::initializer_list<int32_t> values) {
    cRankTable t;
    t.m_bDescending = desc;
    int i = 0;
    for (int32_t v : values) {
        t.m_vEntry.At(i).m_bUsed = 1;
        t.m_vEntry.At(i).m_nValue = v;
        t.m_vEntry.At(i).m_strName = "n" + std::to_string(i);
        ++i;
    }
    return t;
}

TEST_F(RankingTest, DefaultsAndFindRank) {
    cRankFile rf;
    ASSERT_EQ(rf.m_vTable.size(), 5u);
    const int32_t desc[5] = {1, 1, 0, 1, 1};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(rf.m_vTable[k].m_bDescending, desc[k]);
        EXPECT_EQ(rf.m_vTable[k].m_vEntry.size(), 20u);
        EXPECT_EQ(rf.m_vTable[k].FindRank(-5), 0u);
    }
    cRankTable t = Table(1, {500, 300});
    EXPECT_EQ(t.FindRank(300), 2u);
    EXPECT_EQ(t.FindRank(400), 1u);
    EXPECT_EQ(t.FindRank(301), 1u);
    EXPECT_EQ(t.FindRank(600), 0u);
}

// Insertion for each kind in its default direction: the order of the values after inserting
// 5 values into a 3-entry table.
TEST_F(RankingTest, InsertionOrderForEachKind) {
    const std::vector<int32_t> in = {300, 100, 200, 100, 400};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        cRankFile rf;
        cRankTable& t = rf.m_vTable.At(k);
        t.m_vEntry.resize(3);
        for (size_t i = 0; i < in.size(); ++i) t.Insert("p" + std::to_string(i), in[i]);
        ASSERT_EQ(t.m_vEntry.size(), 3u);
        std::vector<std::pair<int32_t, std::string>> got;
        for (auto& e : t.m_vEntry) got.emplace_back(e.m_nValue, e.m_strName);
        if (k == 2)  // clear time: smaller first, the earlier of two equal values ahead
            EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{{100, "p1"}, {100, "p3"}, {200, "p2"}}));
        else
            EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{{400, "p4"}, {300, "p0"}, {200, "p2"}}));
    }
    // A full ascending table whose last value is 9000: 9000 does not rank, 8999 pushes it out.
    cRankTable t = Table(0, {});
    for (int i = 0; i < 20; ++i) t.Insert("x", 8000 + 50 * i + (i == 19 ? 50 : 0));
    ASSERT_EQ(t.m_vEntry.back().m_nValue, 9000);
    EXPECT_EQ(t.FindRank(9000), RANK_NONE);
    t.Insert("late", 9000);
    EXPECT_EQ(t.m_vEntry.back().m_nValue, 9000);
    EXPECT_EQ(t.m_vEntry.back().m_strName, "x");
    EXPECT_EQ(t.FindRank(8999), 19u);
    t.Insert("new", 8999);
    EXPECT_EQ(t.m_vEntry.back().m_strName, "new");
    EXPECT_EQ(t.m_vEntry.size(), 20u);

    cRankTable empty;
    empty.m_vEntry.clear();
    empty.Insert("a", 1);
    EXPECT_TRUE(empty.m_vEntry.empty());
    EXPECT_EQ(empty.FindRank(1), RANK_NONE);
}

TEST_F(RankingTest, NamesAreBounded) {
    cRankTable t;
    t.Insert(std::string(100, 'a'), 1);
    EXPECT_EQ(t.m_vEntry[0].m_strName.size(), RANK_NAME_MAX);
    // Never inside a double-byte character: 15 ASCII bytes then a two-byte character.
    std::string s = std::string(15, 'b') + "あい";
    EXPECT_EQ(BoundRankName(s), std::string(15, 'b'));
    EXPECT_EQ(BoundRankName("abc"), "abc");
}

std::vector<uint8_t> RankFileBytes(int32_t version, int tables, int entries) {
    cBytes f;
    f.I32(version).I32(0).I32(0).I32(tables);
    for (int t = 0; t < tables; ++t) {
        f.I32(1).I32(t == 2 ? 0 : 1).I32(0).I32(entries);
        for (int e = 0; e < entries; ++e) f.I32(2).I32s({1, 100 - e}).I32(1).Str("abc");
    }
    return f.b;
}

TEST_F(RankingTest, FileFormatAndOldVersion) {
    // Golden bytes: header, empty base body, 5 tables of 20 entries.
    cRankFile rf;
    rf.m_vTable.At(0).Insert("abc", 7);
    ASSERT_EQ(rf.Save("r.rkg"), 1);
    std::vector<uint8_t> b = testutil::ReadBytes("r.rkg");
    cBytes want;
    want.I32(997).I32(0).I32(0).I32(5);
    for (int t = 0; t < 5; ++t) {
        want.I32(1).I32(t == 2 ? 0 : 1).I32(0).I32(20);
        for (int e = 0; e < 20; ++e) {
            bool used = t == 0 && e == 0;
            want.I32(2).I32s({used ? 1 : 0, used ? 7 : 0}).I32(1).Str(used ? "abc" : "");
        }
    }
    EXPECT_EQ(b, want.b);

    // Version 180 with three tables: five, tables 3 and 4 descending.
    testutil::WriteBytes("o.rkg", RankFileBytes(180, 3, 10));
    cRankFile o;
    ASSERT_EQ(o.Load("o.rkg"), 1) << LastRecordError();
    ASSERT_EQ(o.m_vTable.size(), 5u);
    EXPECT_EQ(o.m_vTable[2].m_bDescending, 0);
    EXPECT_EQ(o.m_vTable[3].m_bDescending, 1);
    EXPECT_EQ(o.m_vTable[4].m_bDescending, 1);
    EXPECT_EQ(o.m_vTable[0].m_vEntry.size(), 10u);  // entry counts kept
    EXPECT_EQ(o.m_vTable[3].m_vEntry.size(), 20u);

    // A newer file with fewer tables gets the missing kinds' defaults (never a bad index).
    testutil::WriteBytes("n.rkg", RankFileBytes(997, 2, 0));
    ASSERT_EQ(o.Load("n.rkg"), 1);
    ASSERT_EQ(o.m_vTable.size(), 5u);
    EXPECT_EQ(o.m_vTable[2].m_bDescending, 0);
    EXPECT_TRUE(o.m_vTable[1].m_vEntry.empty());
    o.DrawTable(nullptr, 0, 0, 1, -1);  // an empty table draws its frame and title only
    EXPECT_TRUE(shell.posted.empty());
}

TEST_F(RankingTest, TablesOfAFileHoldOnlyWhatItHolds) {
    // 16 bytes make a table without entries: no room is kept for entries the file does not hold.
    testutil::WriteBytes("many.rkg", RankFileBytes(997, 20000, 0));
    cRankFile rf;
    ASSERT_EQ(rf.Load("many.rkg"), 1) << LastRecordError();
    ASSERT_EQ(rf.m_vTable.size(), 20000u);
    EXPECT_TRUE(std::all_of(rf.m_vTable.begin(), rf.m_vTable.end(),
                            [](const cRankTable& t) { return t.m_vEntry.capacity() == 0; }));
    testutil::WriteBytes("two.rkg", RankFileBytes(997, 1, 2));
    ASSERT_EQ(rf.Load("two.rkg"), 1);
    EXPECT_EQ(rf.m_vTable[0].m_vEntry.capacity(), 2u);
    EXPECT_EQ(rf.m_vTable[1].m_vEntry.size(), 20u);  // a kind the file lacks: the default table
}

TEST_F(RankingTest, PathsStayInTheirFolder) {
    struct Case { int32_t mode; const char* name; int32_t var; std::string want; };
    std::string story = g_strPath[43], chal = g_strPath[44], free = g_strPath[45];
    std::string longName = "../" + std::string(300, 'x') + "/z.";
    for (const Case& c : {Case{0, "stage01.", 0, story + "stage01.rkg"},
                          Case{0, "stage01.", 1, story + "stage01_c005_3.rkg"},
                          Case{1, "stage01.", 1, chal + "stage01.rkg"},
                          Case{2, "data\\stgm\\abc.", 0, free + "abc.rkg"},
                          Case{2, "..\\..\\etc\\passwd.", 0, free + "passwd.rkg"},
                          Case{2, "../../x/y.", 0, free + "y.rkg"},
                          Case{0, "..", 0, story + "..rkg"},
                          Case{0, "a\\b\\", 0, story + "rkg"},
                          Case{1, longName.c_str(), 0, chal + "z.rkg"},
                          Case{2, nullptr, 0, free + "rkg"},
                          Case{3, "a.", 0, ""}, Case{-1, "a.", 0, ""}}) {
        EXPECT_EQ(MakeRankFilePath(c.mode, c.name, c.var, 5, 3), c.want) << (c.name ? c.name : "null");
    }
}

TEST_F(RankingTest, LoadAndSave) {
    g_RankFile.m_vTable.At(1).Insert("me", 55);
    ASSERT_EQ(SaveRankFile(g_RankFile, 0, "data\\stgm\\s1.", 1, 2, 3), 1);
    EXPECT_TRUE(std::filesystem::exists("user_data/story/s1_c002_3.rkg"));
    cRankFile rf;
    rf.m_vTable.At(0).Insert("x", 1);
    ASSERT_EQ(LoadRankFile(rf, 0, "data\\stgm\\s1.", 1, 2, 3), 1);
    EXPECT_EQ(rf.m_vTable[1].m_vEntry[0].m_strName, "me");
    EXPECT_EQ(rf.m_vTable[0].m_vEntry[0].m_bUsed, 0);
    // Missing file and replay mode: defaults and 0; saving in replay mode does nothing.
    rf.m_vTable.At(0).Insert("x", 1);
    EXPECT_EQ(LoadRankFile(rf, 1, "s1.", 0, 0, 0), 0);
    EXPECT_EQ(rf.m_vTable[0].m_vEntry[0].m_bUsed, 0);
    EXPECT_EQ(LoadRankFile(rf, 3, "s1.", 0, 0, 0), 0);
    EXPECT_EQ(SaveRankFile(rf, 3, "s1.", 0, 0, 0), 0);
}

TEST_F(RankingTest, FormatTime) {
    struct Case { int32_t t; const char* want; };
    for (Case c : {Case{0, "00:00.00"}, Case{20 * 6000 + 34 * 100 + 56, "20:34.56"}, Case{5999, "00:59.99"},
                   Case{100 * 6000, "100:00.00"}, Case{-105, "00:-01.-05"}}) {
        std::string s;
        FormatTime(s, c.t);
        EXPECT_EQ(s, c.want) << c.t;
    }
    EXPECT_EQ(CountValue(cVec<int32_t>{-1, 2, -1}, -1), 2);
}

TEST_F(RankingTest, DrawTable) {
    cRankTable t = Table(1, {12345, 678});
    g_SystemData.m_vRankSetting.At(0).m_bOn = 1;
    g_SystemData.m_vRankSetting.At(0).m_vKindOn.assign(5, 1);
    t.Draw(nullptr, 100, 50, 0, 1);
    EXPECT_EQ(media.calls.front(), "window 1 101,51 270x351");
    EXPECT_EQ(media.calls[1], "text 1 100,50 ランキング    " + g_SystemData.m_vText.At(5));
    // Values right-aligned to the digits of the first: 5 digits; 678 starts two cells later.
    EXPECT_NE(std::find(media.calls.begin(), media.calls.end(), "text 1 244,66 12345"), media.calls.end());
    EXPECT_NE(std::find(media.calls.begin(), media.calls.end(), "text 1 276,82 678"), media.calls.end());
    EXPECT_NE(std::find(media.calls.begin(), media.calls.end(), "text 1 164,82 n1"), media.calls.end());
    EXPECT_EQ(media.Count("text 1 116,"), 2);  // two rank numbers
    EXPECT_EQ(media.calls.back(), "blt 100,82 16x16 from 16,48 key 1");
    // The hint for switching kinds sits under the last entry (row 21).
    EXPECT_EQ(media.Count("text 1 " + std::to_string(236 - 8 * CountChars(g_SystemData.m_vText.At(28).c_str())) +
                          ",386 "), 1);

    media.calls.clear();
    g_bEnglish = 1;
    g_SystemData.m_nFontOption = 1;
    g_SystemData.m_vRankSetting.At(0).m_vKindOn.assign(5, 0);
    t.Draw(nullptr, 0, 0, 2, -1);
    EXPECT_EQ(media.calls[1], "symbol 1 0");
    EXPECT_EQ(media.calls[2], "text 1 0,0 Ranking  " + g_SystemData.m_vText.At(7));
    EXPECT_EQ(media.calls[3], "symbol 1 1");
    EXPECT_NE(std::find(media.calls.begin(), media.calls.end(), "text 1 144,16 02:03.45"), media.calls.end());
    EXPECT_EQ(media.Count("blt"), 0);
}

TEST_F(RankingTest, DrawRankings) {
    g_Stage.m_vecRankingOn.assign(5, 1);
    g_SystemData.m_vRankSetting.At(0).m_vKindOn.assign(5, 0);
    cVec<int32_t> pos{-1, -1, 3, -1, -1};
    DrawRankings(nullptr, 0, 0, pos);
    EXPECT_TRUE(media.calls.empty());  // no kind enabled for story mode

    g_SystemData.m_vRankSetting.At(0).m_vKindOn.At(0) = 1;
    g_SystemData.m_vRankSetting.At(0).m_vKindOn.At(2) = 1;
    g_SaveData.m_nScore = 1234;
    g_SaveData.m_nClearTimeSum = 6100;
    DrawRankings(nullptr, 10, 20, pos);
    int L = std::max(CountChars(g_SystemData.m_vText.At(5).c_str()), CountChars(g_SystemData.m_vText.At(7).c_str()));
    EXPECT_EQ(media.calls[0], FormatS("window 1 10,20 %dx32", (8 + L + 2) * 16));
    EXPECT_EQ(media.calls[2], FormatS("text 1 %d,20 1234", 10 + 16 * L + 32));
    EXPECT_EQ(media.calls[4], FormatS("text 1 %d,36 01:01.00", 10 + 16 * (L + 1) + 16));
    // The clear time ranked: its cursor is in the clear time's row.
    EXPECT_EQ(media.calls.back(), "blt 10,36 16x16 from 16,48 key 1");

    // In test play the stage's switches alone decide.
    media.calls.clear();
    g_bTestPlay = 1;
    DrawRankings(nullptr, 0, 0, pos);
    EXPECT_EQ(media.Count("text"), 10);
}

}  // namespace

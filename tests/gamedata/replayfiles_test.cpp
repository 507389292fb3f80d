/*
 * Checks the replay list scan. Each test puts files with chosen write times into user_data\rplm,
 * sets the playback and sort options on the globals, runs ScanReplayFiles and reads the names back
 * from g_vReplayFile. The fixture copies both option globals when it is built. TearDown puts them
 * back and empties the list, so no test passes its settings or entries on to the next.
 */
#include "gamedata/replayfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/usersettings.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

// 2023-11-14 22:13:20 UTC. Local offsets are whole quarter hours, so every time below lies a
// few minutes after it and keeps its local date in any zone.
constexpr int64_t T0 = 1700000000;
constexpr int64_t DAY = 86400;

class ReplayFilesTest : public ::testing::Test {
protected:
    testutil::TempDir dir;
    cUserOption oldOption = g_UserOption;
    cReplaySetting oldSetting = g_ReplaySetting;

    void SetUp() override {
        ASSERT_TRUE(platform::MakeDirectory("user_data") && platform::MakeDirectory("user_data\\rplm"));
    }
    void TearDown() override {
        g_UserOption = oldOption;
        g_ReplaySetting = oldSetting;
        g_vReplayFile.clear();
    }
    static void Put(const std::string& name, int64_t t) {
        const std::string path = "user_data\\rplm\\" + name;
        ASSERT_TRUE(platform::WriteWholeFile(path, "x"));
        ASSERT_TRUE(platform::SetFileTimes(path, t, t));
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> v;
        for (const cFileEntry& e : g_vReplayFile) v.push_back(e.m_strName);
        return v;
    }
    // In these tests, playback 1 keeps only cleared replays, and sort values 0 to 3 give date
    // ascending, date descending, name ascending and name descending.
    static std::vector<std::string> Scan(int32_t nPlayback, int32_t nOrder) {
        g_UserOption.m_nReplayOrder = nPlayback;
        g_ReplaySetting.m_nSort = nOrder;
        ScanReplayFiles();
        return Names();
    }
};

TEST_F(ReplayFilesTest, ClearedOnlyKeepsNamesEndingInTheMark) {
    for (const char* name : {"x_CLEAR_.rplm_997", "x_CLEAR_y.rplm_997", "plain.rplm_997", "n_CLEAR_.rplm_998",
                             "s_CLEAR_.stgm_997", "_CLEAR_x_CLEAR_.rplm"})
        Put(name, T0);
    using V = std::vector<std::string>;
    // Mode 1 drops the .stgm file, plain, and x_CLEAR_y, whose mark is not right before the
    // extension. A name with nothing after .rplm still counts, and '_' (0x5F) sorts before the
    // letters.
    EXPECT_EQ(Scan(1, 2), (V{"_CLEAR_x_CLEAR_.rplm", "n_CLEAR_.rplm_998", "x_CLEAR_.rplm_997"}));
    EXPECT_EQ(Scan(0, 2), (V{"_CLEAR_x_CLEAR_.rplm", "n_CLEAR_.rplm_998", "plain.rplm_997", "x_CLEAR_.rplm_997",
                             "x_CLEAR_y.rplm_997"}));
    EXPECT_EQ(Scan(2, 2).size(), 5u);
    EXPECT_EQ(g_vReplayFile[0].m_strPath, "user_data\\rplm\\_CLEAR_x_CLEAR_.rplm");
}

TEST_F(ReplayFilesTest, WriteTimesAreLocalDateAndTime) {
    Put("a.rplm_997", T0);
    Scan(0, 0);
    ASSERT_EQ(g_vReplayFile.size(), 1u);
    const cFileEntry& e = g_vReplayFile[0];
    // m_nDate packs the local date as YYYYMMDD, so either day next to T0 passes; m_nTime packs
    // hours, minutes and seconds as HHMMSS.
    EXPECT_TRUE(e.m_nDate == 20231114 || e.m_nDate == 20231115) << e.m_nDate;
    EXPECT_EQ(e.m_nTime % 100, 20u);  // the seconds survive any offset
    EXPECT_LT(e.m_nTime / 100 % 100, 60u);
    EXPECT_LT(e.m_nTime, 240000u);
}

TEST_F(ReplayFilesTest, FourOrdersSortStably) {
    // Found in name order: a, b, c, d, e. d's time of day is the earliest but its date the
    // latest; e has a's date and time exactly.
    Put("a.rplm_997", T0 + 60);
    Put("b.rplm_997", T0 + 300);
    Put("c.rplm_997", T0 - DAY + 600);
    Put("d.rplm_997", T0 + DAY - 600 + 60);
    Put("e.rplm_998", T0 + 60);
    using V = std::vector<std::string>;
    // Date is the first key, so d comes last although it has the earliest time of day. a and e tie
    // on date and time and stay in name order, here and in descending order too, which shows a
    // stable sort.
    EXPECT_EQ(Scan(0, 0), (V{"c.rplm_997", "a.rplm_997", "e.rplm_998", "b.rplm_997", "d.rplm_997"}));
    ASSERT_EQ(g_vReplayFile[1].m_nDate, g_vReplayFile[3].m_nDate);
    EXPECT_EQ(Scan(0, 1), (V{"d.rplm_997", "b.rplm_997", "a.rplm_997", "e.rplm_998", "c.rplm_997"}));
    EXPECT_EQ(Scan(0, 2), (V{"a.rplm_997", "b.rplm_997", "c.rplm_997", "d.rplm_997", "e.rplm_998"}));
    EXPECT_EQ(Scan(0, 3), (V{"e.rplm_998", "d.rplm_997", "c.rplm_997", "b.rplm_997", "a.rplm_997"}));
    // A sort value outside 0 to 3 gives name order here.
    EXPECT_EQ(Scan(0, 7), (V{"a.rplm_997", "b.rplm_997", "c.rplm_997", "d.rplm_997", "e.rplm_998"}));
}

TEST_F(ReplayFilesTest, NamesCompareAsCp932Bytes) {
    // A double-byte name (lead byte 0x82) sorts after every ASCII name; 'B' before 'a'.
    const std::string kana = "\x82\xa0.rplm_997";
    for (const std::string& n : {kana, std::string("a.rplm_997"), std::string("B.rplm_997")}) Put(n, T0);
    using V = std::vector<std::string>;
    // Names compare as unsigned bytes: 'B' 0x42 < 'a' 0x61 < 0x82. Case therefore matters, and the
    // lead byte does not sort as a negative char.
    EXPECT_EQ(Scan(0, 2), (V{"B.rplm_997", "a.rplm_997", kana}));
    EXPECT_EQ(Scan(0, 3), (V{kana, "a.rplm_997", "B.rplm_997"}));
}

TEST_F(ReplayFilesTest, EmptyOrMissingFolderGivesAnEmptyList) {
    // A stale entry shows that the scan empties the list before it reads the folder.
    g_vReplayFile.push_back({});
    EXPECT_TRUE(Scan(0, 0).empty());
    // A missing folder is no error, and the list still ends up empty.
    ASSERT_TRUE(platform::RemoveEmptyDirectory("user_data\\rplm"));
    EXPECT_TRUE(Scan(0, 0).empty());
}

}  // namespace

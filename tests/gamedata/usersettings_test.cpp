/*
 * Tests that the option file and the replay and free-play settings load, upgrade and round-trip
 * through their binary records. A record built with cBytes holds a version, then a count and that
 * many int32 fields, then a count and that many strings. The loader decides from the version which
 * fields exist and clamps values into range.
 */
#include "gamedata/usersettings.h"
#include "saves_fixture.h"

using savetest::cBytes;

namespace {

class UserSettingsTest : public savetest::SavesTest {};

// The fields in the order the tests compare them; the rank name is checked on its own.
std::vector<int32_t> Values(const cUserOption& o) {
    return {o.m_bGamepad, o.m_nColor, o.m_nBgmLevel, o.m_nSeLevel, o.m_nRankMode,
            o.m_nReplaySave, o.m_nReplayOrder, o.m_nMessageAuto};
}

TEST_F(UserSettingsTest, MissingFileKeepsDefaults) {
    cUserOption o;
    EXPECT_EQ(o.Load("user_data/Option.dat"), 0);
    // Defaults when no file was read: gamepad 1, both levels 7, and message auto-advance 21.
    EXPECT_EQ(Values(o), (std::vector<int32_t>{1, 0, 7, 7, 0, 0, 0, 21}));
    EXPECT_EQ(o.m_strRankName, "aaa");
}

// An option file as a version stored it: fields colour, music, sound, rank mode and, from 932,
// replay save and order, from 934 the auto-advance, from 952 the gamepad first.
std::vector<uint8_t> OptionFile(int32_t v, int32_t music, int32_t se) {
    cBytes f;
    f.I32(v);
    std::vector<int32_t> fields;
    // From 952 the gamepad field comes first, written as 0.
    if (v >= 952) fields.push_back(0);
    for (int32_t x : {3, music, se, 2}) fields.push_back(x);
    if (v >= 932) fields.insert(fields.end(), {1, 1});
    if (v >= 934) fields.push_back(4);
    f.I32(int32_t(fields.size()));
    for (int32_t x : fields) f.I32(x);
    // One string follows: the rank name.
    f.I32(1).Str("bob");
    return f.b;
}

TEST_F(UserSettingsTest, OldVersionsAreUpgraded) {
    struct Case { int32_t v, music, se; std::vector<int32_t> want; };
    // Older versions map music and sound differently from 997, which keeps 5 and 9 as stored; a
    // field a version lacks takes a fixed value: save 0 and order 2 without the replay pair, 21
    // without auto-advance, and 1 without the gamepad field.
    for (const Case& c : {Case{931, 1, 9, {1, 3, 7, 10, 2, 0, 2, 21}}, Case{933, 0, 3, {1, 3, 0, 3, 2, 1, 1, 21}},
                          Case{985, 1, 9, {0, 3, 7, 10, 2, 1, 1, 4}}, Case{985, 5, 3, {0, 3, 7, 3, 2, 1, 1, 4}},
                          Case{985, 1, 10, {0, 3, 7, 10, 2, 1, 1, 4}}, Case{997, 5, 9, {0, 3, 5, 9, 2, 1, 1, 4}},
                          Case{985, 1, INT32_MAX, {0, 3, 7, 10, 2, 1, 1, 4}}}) {
        testutil::WriteBytes("o.dat", OptionFile(c.v, c.music, c.se));
        cUserOption o;
        ASSERT_EQ(o.Load("o.dat"), 1) << c.v << LastRecordError();
        EXPECT_EQ(Values(o), c.want) << c.v << " " << c.music << " " << c.se;
        EXPECT_EQ(o.m_strRankName, "bob");
    }
}

TEST_F(UserSettingsTest, ValuesOutsideTheirRangesAreClamped) {
    // 99 and -4 are clamped on load to 7 and 0.
    testutil::WriteBytes("o.dat", OptionFile(997, 99, -4));
    cUserOption o;
    ASSERT_EQ(o.Load("o.dat"), 1);
    EXPECT_EQ(o.m_nBgmLevel, 7);
    EXPECT_EQ(o.m_nSeLevel, 0);
    // These out-of-range values are set in memory after loading; once saved and reloaded they come
    // back clamped to 21 and 0.
    o.m_nMessageAuto = 500;
    o.m_nColor = -1;
    ASSERT_EQ(o.Save("o.dat"), 1);
    cUserOption k;
    ASSERT_EQ(k.Load("o.dat"), 1);
    EXPECT_EQ(k.m_nMessageAuto, 21);
    EXPECT_EQ(k.m_nColor, 0);
}

TEST_F(UserSettingsTest, ReplayAndFreeRoundTrip) {
    cReplaySetting r;
    r.m_nIndex = 12;
    r.m_strFile = "user_data\\rplm\\a.rplm";
    r.m_nSort = 3;
    ASSERT_EQ(r.Save("user_data/Replay.dat"), 1);
    cBytes want;
    // The expected bytes: version 997, two fields (index and sort), then one string, the file
    // path.
    want.I32(997).I32(2).I32s({12, 3}).I32(1).Str(r.m_strFile);
    EXPECT_EQ(testutil::ReadBytes("user_data/Replay.dat"), want.b);
    cReplaySetting r2;
    ASSERT_EQ(r2.Load("user_data/Replay.dat"), 1);
    EXPECT_EQ(r2.m_nIndex, 12);
    EXPECT_EQ(r2.m_strFile, r.m_strFile);
    EXPECT_EQ(r2.m_nSort, 3);

    cFreeSetting f;
    f.m_nIndex = 4;
    // A negative value in the reserved field survives the round trip.
    f.m_nReserved = -9;
    f.m_strFile = "data\\stgm\\x.stgm";
    ASSERT_EQ(f.Save("user_data/Free.dat"), 1);
    cFreeSetting f2;
    ASSERT_EQ(f2.Load("user_data/Free.dat"), 1);
    EXPECT_EQ(f2.m_nIndex, 4);
    EXPECT_EQ(f2.m_nReserved, -9);
    EXPECT_EQ(f2.m_strFile, f.m_strFile);

    cUserOption o;
    o.m_nSeLevel = 4;
    o.m_strRankName = "zz";
    ASSERT_EQ(o.Save("user_data/Option.dat"), 1);
    cUserOption o2;
    ASSERT_EQ(o2.Load("user_data/Option.dat"), 1);
    EXPECT_EQ(Values(o2), Values(o));
    EXPECT_EQ(o2.m_strRankName, "zz");
}

}  // namespace

// datadump on the world map, progress, ranking and user-settings files.
#include <cstdlib>

#include "gamedata/usersettings.h"
#include "platform/encoding.h"
#include "saves_fixture.h"

namespace {

// The tool's exit status and its output (errors included).
testutil::CommandResult Datadump(const std::string& args) {
    // PLAYER_TOOLS_DIR overrides the tool folder, which otherwise is the relative tools; 2>&1
    // folds error text into out so messages can be matched.
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    return testutil::RunCommand(std::string(dir ? dir : "tools") + "/datadump " + args + " 2>&1");
}

class DatadumpSavesTest : public savetest::SavesTest {};

// Writes one file of each save kind with a field set away from its default, then dumps each with
// --resave and checks that field in the JSON and that the rewritten bytes equal the file.
TEST_F(DatadumpSavesTest, EveryKindDumpsAndResavesEqual) {
    cSaveData sd;
    sd.m_nScore = 321;
    sd.m_strRankName = "名前";
    sd.SetBestScore("a.", "a.", 0, 0, 0, 5);
    ASSERT_EQ(sd.Save("user_data/story/Story12.dat"), 1);
    ASSERT_EQ(sd.Save("user_data/challenge/Challenge.dat"), 1);
    cRankFile rf;
    rf.m_vTable.At(2).Insert("abc", 4500);
    ASSERT_EQ(rf.Save("user_data/story/stage01.rkg"), 1);
    cWorldMap wm;
    wm.m_vPoint.resize(1);
    ASSERT_EQ(wm.Save("data/WorldMap.dat"), 1);
    cUserOption o;
    o.m_nSeLevel = 3;
    ASSERT_EQ(o.Save("user_data/Option.dat"), 1);
    cReplaySetting r;
    r.m_nSort = 2;
    ASSERT_EQ(r.Save("user_data/Replay.dat"), 1);
    cFreeSetting f;
    f.m_strFile = "x.stgm";
    ASSERT_EQ(f.Save("user_data/Free.dat"), 1);

    // A null value marks the ranking case, whose check follows a nested path instead of comparing
    // one field.
    struct Case { const char* path; const char* key; nlohmann::ordered_json value; };
    for (const Case& c : {Case{"user_data/story/Story12.dat", "m_nScore", 321},
                          Case{"user_data/challenge/Challenge.dat", "m_strRankName", platform::Cp932ToUtf8("名前")},
                          Case{"user_data/story/stage01.rkg", "m_vTable", nullptr},
                          Case{"data/WorldMap.dat", "m_nWidth", 20}, Case{"user_data/Option.dat", "m_nSeLevel", 3},
                          Case{"user_data/Replay.dat", "m_nSort", 2}, Case{"user_data/Free.dat", "m_strFile", "x.stgm"}}) {
        SCOPED_TRACE(c.path);
        testutil::CommandResult d = Datadump(std::string("--resave out.bin ") + c.path);
        ASSERT_EQ(d.status, 0) << d.out;
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(d.out);
        // The entry inserted into table 2 with 4500 shows as the first element of that table's
        // m_vEntry.
        if (c.value.is_null()) EXPECT_EQ(j[c.key][2]["m_vEntry"][0]["m_nValue"], 4500);
        else EXPECT_EQ(j[c.key], c.value);
        // Equal bytes show that loading and saving again reproduces the file exactly.
        EXPECT_EQ(testutil::ReadBytes("out.bin"), testutil::ReadBytes(c.path));
    }
    // Without --resave the tool only dumps; these checks reach into nested arrays and the
    // save-time struct of the story file.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(Datadump("user_data/story/Story12.dat").out);
    EXPECT_EQ(j["m_vScore"][0]["m_strKey"], "a.");
    EXPECT_EQ(j["m_vCommonVal"].size(), 1001u);
    EXPECT_TRUE(j["m_stSaveTime"].contains("wYear"));
    EXPECT_EQ(j["m_vHeroParam"].size(), 1u);
}

TEST_F(DatadumpSavesTest, DamagedAndMissingFilesExitWithTheMessage) {
    // No Option.dat is written in this test, so the dump fails with status 1 and its output must
    // name the file.
    testutil::CommandResult d = Datadump("user_data/Option.dat");
    EXPECT_EQ(d.status, 1);
    EXPECT_NE(d.out.find("Option.dat"), std::string::npos) << d.out;
    // A hand-built 16-byte ranking file; the tool must reject it with status 1 and report that
    // reading runs past the end.
    testutil::WriteBytes("bad.rkg", {0xE5, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0});
    d = Datadump("bad.rkg");
    EXPECT_EQ(d.status, 1);
    EXPECT_NE(d.out.find("runs past the end"), std::string::npos) << d.out;
}

}  // namespace

// datadump on the user files the player writes, found by their program path in the project.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datadump_run.h"
#include "gamedata/bootdata.h"
#include "gamedata/windowrecord.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

using datadumprun::Datadump;
using datadumprun::DumpRun;

// rec saved as "user_data\NAME" of the project folder "game" (made in the current folder) and
// dumped from there by its program path; null when the tool failed.
nlohmann::ordered_json DumpSaved(cFileData& rec, const std::string& name) {
    EXPECT_TRUE(platform::MakeDirectory("game"));
    EXPECT_TRUE(platform::MakeDirectory("game/user_data"));
    EXPECT_TRUE(rec.Save("game/user_data/" + name));
    DumpRun r = Datadump("--project game 'user_data\\" + name + "'");
    EXPECT_EQ(r.rc, 0) << r.out;
    return r.rc == 0 ? nlohmann::ordered_json::parse(r.out) : nlohmann::ordered_json();
}

TEST(DatadumpUser, WindowPlacementByItsPathInTheProject) {
    testutil::TempDir dir;
    cWindowData wd;
    wd.x = 10, wd.y = 20, wd.width = 1280, wd.height = 960, wd.zoomed = 1;
    nlohmann::ordered_json j = DumpSaved(wd, "Window.dat");
    EXPECT_EQ(j["x"], 10);
    EXPECT_EQ(j["width"], 1280);
    EXPECT_EQ(j["zoomed"], 1);

    // A path found from where the tool started is that file, whatever the project holds.
    wd.width = 640;
    ASSERT_TRUE(platform::MakeDirectory("user_data"));
    ASSERT_TRUE(wd.Save("user_data/Window.dat"));
    DumpRun r = Datadump("--project game user_data/Window.dat");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out)["width"], 640);
}

TEST(DatadumpUser, BootSettingsAndTheirDamagedFile) {
    testutil::TempDir dir;
    cBootData boot;
    boot.m_nDrawMode = 0, boot.m_bNoDialog = 1;
    nlohmann::ordered_json j = DumpSaved(boot, "Boot.dat");
    EXPECT_EQ(j["m_nDrawMode"], 0);
    EXPECT_EQ(j["m_bNoDialog"], 1);

    testutil::WriteBytes("game/user_data/Boot.dat", {0x7f, 0x7f, 0x7f});
    DumpRun r = Datadump("--project game 'user_data\\Boot.dat'");
    EXPECT_EQ(r.rc, 1) << r.out;
}

// The fixture: arrows and Z, X, F on the keyboard, buttons 1, 2, 4, 8 on joystick 0, the last
// direction-free entry on joystick 1's stick, a stored unused half-word, in use for one player.
TEST(DatadumpUser, KeyConfigIsPrintedAsThePlayerReadsIt) {
    const std::string fixture = std::string(PLAYER_TOOLS_DATA) + "/KeyConfig.dat";
    DumpRun r = Datadump("'" + fixture + "'");
    ASSERT_EQ(r.rc, 0) << r.out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    ASSERT_EQ(j["Key"].size(), 12u);
    EXPECT_EQ(j["Key"][0]["nDevice"], 8);
    EXPECT_EQ(j["Key"][0]["sCode"], 37);
    EXPECT_EQ(j["Key"][5]["nDevice"], 0);
    EXPECT_EQ(j["Key"][5]["sCode"], 2);
    EXPECT_EQ(j["Key"][10]["nDevice"], 1);
    EXPECT_EQ(j["Key"][10]["sCode"], 256);
    EXPECT_EQ(j["Key"][11]["sUnused"], 0x1234);
    EXPECT_EQ(j["nKeys"], 12);
    EXPECT_EQ(j["nPlayers"], 1);
    EXPECT_EQ(j["bUse"], 1);

    // The player never writes the file: no resave, and a missing file is an error, not defaults.
    testutil::TempDir dir;
    datadumprun::ExpectCases("datadump", {{"--resave out.dat '" + fixture + "'", 1, "only read"},
                                          {"user_data/KeyConfig.dat", 1, "cannot be read"}});
    EXPECT_FALSE(platform::Exists("out.dat"));
}

}  // namespace

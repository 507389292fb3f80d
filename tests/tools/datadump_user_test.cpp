// datadump on the user files the player writes, found by their program path in the project.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "datadump_run.h"
#include "gamedata/windowrecord.h"
#include "platform/fs.h"
#include "support/testutil.h"

namespace {

using datadumprun::Datadump;
using datadumprun::DumpRun;

TEST(DatadumpUser, WindowPlacementByItsPathInTheProject) {
    testutil::TempDir dir;
    ASSERT_TRUE(platform::MakeDirectory("game"));
    ASSERT_TRUE(platform::MakeDirectory("game/user_data"));
    cWindowData wd;
    wd.x = 10, wd.y = 20, wd.width = 1280, wd.height = 960, wd.zoomed = 1;
    ASSERT_TRUE(wd.Save("game/user_data/Window.dat"));

    DumpRun r = Datadump("--project game 'user_data\\Window.dat'");
    ASSERT_EQ(r.rc, 0) << r.out;
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(r.out);
    EXPECT_EQ(j["x"], 10);
    EXPECT_EQ(j["width"], 1280);
    EXPECT_EQ(j["zoomed"], 1);

    // A path found from where the tool started is that file, whatever the project holds.
    wd.width = 640;
    ASSERT_TRUE(platform::MakeDirectory("user_data"));
    ASSERT_TRUE(wd.Save("user_data/Window.dat"));
    r = Datadump("--project game user_data/Window.dat");
    ASSERT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(nlohmann::ordered_json::parse(r.out)["width"], 640);
}

}  // namespace

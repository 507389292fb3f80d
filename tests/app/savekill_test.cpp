// Slot files survive the player being killed while it saves: a key script saves again and again
// from the map menu, alternating slots 1 and 2, and the player gets SIGKILL at random moments;
// after every kill each slot file still loads (the old save or the new one, never a torn one).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

using playersample::ToolsDir;

// From the map menu's open slot list, n rounds of: decide the slot, Yes, then one row down or up.
std::string SaveRounds(int nStart, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        const int b = nStart + 16 * i;
        const char* step = i % 2 == 0 ? "Down" : "Up";
        for (const auto& [frame, ev] : std::vector<std::pair<int, std::string>>{
                 {b, "+Z"}, {b + 2, "-Z"}, {b + 4, "+Up"}, {b + 6, "-Up"}, {b + 8, "+Z"}, {b + 10, "-Z"},
                 {b + 12, std::string("+") + step}, {b + 14, std::string("-") + step}})
            s += std::to_string(frame) + ev + " ";
        s += "\n";
    }
    return s;
}

class SaveKillTest : public playersample::SampleSuite {
protected:
    static std::string Player(const std::string& keys, int nFrames) {
        return ToolsDir() + "/../src/app/player --project " + s_tmp->Path() + "/sample --seed 1 --fast --script-keys " +
               keys + " --frames " + std::to_string(nFrames) + " >/dev/null 2>&1";
    }
    static std::string SlotFile(int n) { return s_tmp->Path() + "/sample/user_data/story/Story0" + std::to_string(n) + ".dat"; }
};

TEST_F(SaveKillTest, EverySlotFileLoadsAfterAKillDuringTheSaves) {
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    // A new game in slot 1, the map menu's save list, two rounds: both slots exist.
    const std::string first = s_tmp->Path() + "/first.keys", again = s_tmp->Path() + "/again.keys";
    testutil::WriteText(first, "60+Z 62-Z 70+Z 72-Z\n120+X 122-X\n165+Z 167-Z\n" + SaveRounds(180, 2));
    ASSERT_EQ(testutil::RunCommand(env + Player(first, 230)).status, 0);
    // Continue from slot 1 into the same list, then hundreds of rounds.
    testutil::WriteText(again, "60+Down 62-Down 65+Z 67-Z 75+Z 77-Z\n125+X 127-X\n170+Z 172-Z\n" + SaveRounds(185, 400));

    std::mt19937 random(20241);  // fixed: the same moments on every run
    std::uniform_int_distribution<int> ms(600, 4000);
    int nChanged = 0;
    for (int kill = 0; kill < 8; ++kill) {
        const std::vector<uint8_t> before = testutil::ReadBytes(SlotFile(1));
        const int nMs = ms(random);
        const auto r = testutil::RunCommand(env + "timeout -s KILL " + std::to_string(nMs / 1000.0) + " " + Player(again, 100000));
        EXPECT_NE(r.status, 0) << "the player ended by itself before " << nMs << " ms";
        if (testutil::ReadBytes(SlotFile(1)) != before) ++nChanged;
        for (int n : {1, 2}) {
            const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + s_tmp->Path() +
                                                   "/sample 'user_data\\story\\Story0" + std::to_string(n) + ".dat' 2>&1");
            EXPECT_EQ(dump.status, 0) << "slot " << n << " after a kill at " << nMs << " ms:\n" << dump.out.substr(0, 400);
            EXPECT_NE(dump.out.find("\"m_nSlot\": " + std::to_string(n - 1) + ","), std::string::npos) << "slot " << n;
        }
        EXPECT_FALSE(std::filesystem::exists(SlotFile(3)));
    }
    // The kills came while saving, not all before the saves began (the save time is the clock's).
    EXPECT_GT(nChanged, 0);
}

}  // namespace

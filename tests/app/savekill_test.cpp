// Slot files survive the player being killed while it saves: a key script saves again and again
// from the map menu, alternating slots 1 and 2, and the player gets SIGKILL at random moments of
// those saves; after every kill each slot file still loads (the old save or the new one, never a
// torn one).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/player_sample.h"
#include "support/testutil.h"

namespace {

using playersample::StartPlayer;
using playersample::ToolsDir;
using playersample::WaitPlayer;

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
    // When slots 1 and 2 were last written (any save changes one of them).
    static std::vector<std::filesystem::file_time_type> SlotTimes() {
        std::vector<std::filesystem::file_time_type> v;
        std::error_code ec;
        for (int n : {1, 2}) v.push_back(std::filesystem::last_write_time(SlotFile(n), ec));
        return v;
    }
};

TEST_F(SaveKillTest, EverySlotFileLoadsAfterAKillDuringTheSaves) {
    const std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    // A new game in slot 1, the map menu's save list, two rounds: both slots exist.
    const std::string first = s_tmp->Path() + "/first.keys", again = s_tmp->Path() + "/again.keys";
    testutil::WriteText(first, "60+Z 62-Z 70+Z 72-Z\n120+X 122-X\n165+Z 167-Z\n" + SaveRounds(180, 2));
    ASSERT_EQ(testutil::RunCommand(env + Player(first, 230)).status, 0);
    // Continue from slot 1 into the same list, then hundreds of rounds.
    testutil::WriteText(again, "60+Down 62-Down 65+Z 67-Z 75+Z 77-Z\n125+X 127-X\n170+Z 172-Z\n" + SaveRounds(185, 400));

    // The kill moments follow the saves the run is seen to make, not the clock: a loaded machine
    // starts the player late, but every kill still lands among the saves.
    std::mt19937 random(20241);
    std::uniform_int_distribution<int> saves(2, 6), us(0, 20000);
    // Under the sanitizers three of the runs: every run makes the same saves until its kill, and
    // where the kill lands tells how the files are written, which the plain build's runs check.
    const int nRuns = testutil::UnderAddressSanitizer() ? 3 : 8;
    for (int nRun = 0; nRun < nRuns; ++nRun) {
        const int nSaves = saves(random), nUs = us(random);
        const pid_t pid = StartPlayer({"--project", s_tmp->Path() + "/sample", "--seed", "1", "--fast", "--script-keys", again,
                                       "--frames", "100000"});
        ASSERT_GT(pid, 0);
        std::vector<std::filesystem::file_time_type> last = SlotTimes();
        int nSeen = 0;
        const bool bSaving = testutil::WaitFor([&] {
            const auto now = SlotTimes();
            if (now != last) ++nSeen, last = now;
            return nSeen >= nSaves || playersample::HasEnded(pid);
        });
        usleep(useconds_t(nUs));  // somewhere in the save after those
        kill(pid, SIGKILL);
        EXPECT_TRUE(bSaving);
        EXPECT_EQ(WaitPlayer(pid), 128 + SIGKILL) << "the player ended by itself before " << nSaves << " saves were seen";
        for (int n : {1, 2}) {
            const auto dump = testutil::RunCommand(ToolsDir() + "/datadump --project " + s_tmp->Path() +
                                                   "/sample 'user_data\\story\\Story0" + std::to_string(n) + ".dat' 2>&1");
            EXPECT_EQ(dump.status, 0) << "slot " << n << " after a kill " << nUs << " us after save " << nSaves << ":\n"
                                      << dump.out.substr(0, 400);
            EXPECT_NE(dump.out.find("\"m_nSlot\": " + std::to_string(n - 1) + ","), std::string::npos) << "slot " << n;
        }
        EXPECT_FALSE(std::filesystem::exists(SlotFile(3)));
    }
}

}  // namespace

// The player's start-up as a user meets it: the whole program on the sample project under the
// dummy video and audio drivers, started, one title frame shown and closed again. Prints the
// median wall time of the runs and the largest resident set of any run.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/fileutil.h"
#include "platform/childrun.h"
#include "platform/fs.h"
#include "sample_project.h"

namespace {

constexpr int RUNS = 5;             // after one run that warms the file cache
constexpr double GOAL_MS = 300;
constexpr double GOAL_RSS_MB = 100;

const std::string BUILD_DIR = PLAYER_BUILD_DIR;

}  // namespace

int main() {
    std::string dir;
    const std::string project = MakeSampleProject("startup_bench", BUILD_DIR, dir);
    if (project.empty()) return 1;
    platform::cChildRun run;
    const std::vector<std::string> player = {BUILD_DIR + "/src/app/player", "--project", project, "--frames", "1"};
    const std::vector<std::pair<std::string, std::string>> env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}};
    std::vector<double> ms;
    double rss = 0;
    for (int i = 0; i <= RUNS; ++i) {
        if (!platform::RunChild(player, env, run) || run.nStatus != 0) {
            std::fprintf(stderr, "startup_bench: the player ended with status %d\n", run.nStatus);
            DeleteDirectory(dir);
            return 1;
        }
        if (i == 0) continue;
        ms.push_back(run.dWallMs);
        rss = std::max(rss, run.dPeakRssMb);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("startup_ms=%.0f (goal: under %.0f ms)\n", ms[ms.size() / 2], GOAL_MS);
    std::printf("rss_mb=%.1f (goal: under %.0f MB)\n", rss, GOAL_RSS_MB);
    DeleteDirectory(dir);
    return 0;
}

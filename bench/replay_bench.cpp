// Verifying the sample's c01-1 clear replay headless (playback, then the rerun of its recording):
// frames per second without pixel writes (every other step of drawing runs) and in full.
// replay_bench [--project DIR] [--replay FILE]; the sample project made by mksample and the
// suite's replay by default. Prints fps_nopixels= and fps_full=; exit 1 when the replay does not
// verify.
#include <cstdio>
#include <string>

#include "common/headless.h"
#include "common/stagerun.h"
#include "media/graphics/graphics.h"
#include "platform/fs.h"

namespace {

constexpr double GOAL_NOPIXELS = 5000, GOAL_FULL = 500;

// Frames per second of both runs' play; -1 when the replay does not verify.
double VerifiedFps(const toolstage::cStageRun& opt, const toolheadless::cProject& proj) {
    double dFps = 0;
    return toolstage::VerifyReplay(opt, proj, true, &dFps) == 0 ? dFps : -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string project = PLAYER_BINARY_DIR "/sample";
    std::string replay = PLAYER_SOURCE_DIR "/tests/replays/c01-clear.rplm_997";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--project") project = argv[i + 1];
        else if (a == "--replay") replay = argv[i + 1];
    }
    if (replay[0] != '/') replay = platform::CurrentDirectory() + "/" + replay;
    toolstage::cStageRun opt;
    opt.replay = replay;
    toolheadless::cProject proj;
    if (!proj.Open("replay_bench", project) || !toolstage::StartMedia()) return 1;
    DDSetPixelWrites(0);
    const double dNoPixels = VerifiedFps(opt, proj);
    DDSetPixelWrites(1);
    const double dFull = VerifiedFps(opt, proj);
    toolstage::StopMedia();
    if (dNoPixels < 0 || dFull < 0) {
        std::fprintf(stderr, "replay_bench: %s does not verify\n", replay.c_str());
        return 1;
    }
    std::printf("fps_nopixels=%.0f (goal %.0f)\nfps_full=%.0f (goal %.0f)\n", dNoPixels, GOAL_NOPIXELS, dFull, GOAL_FULL);
    return 0;
}

// stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]
//           [--record OUT.rplm_997]
// stageplay [--project DIR] --replay FILE [--verify] [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]...
// Plays a stage file on the stage screen headless, in stage-file mode: the renderer draws into
// memory, sound is mixed offline, nothing waits. After every presented frame it prints a digest
// of the world, the screen and the back buffer; the run ends when the stage is cleared
// (CLEARED), when the first miss has ended (DEAD, or TIMEUP when the time ran out) or after
// --frames presented frames (QUIT); last "outcome=... frame=N time=T score=S". The same
// arguments print the same bytes on every run.
// --record saves the attempt as a replay file at the end of the run. --replay plays a replay
// file back (STAGEFILE is not needed; the recording's end ends the run as QUIT). --verify then
// reruns the recording as a live attempt from the file's stage, progress, seed, words and
// choices: exit 0 when both runs print the same lines (the frame that ends a miss sets up the
// next attempt, which differs by nature: only its number counts), else the first frame that
// differs is named and the exit code is 1. A refused replay file exits 1 with its reason.
#include <cstdio>
#include <string>

#include "common/args.h"
#include "common/headless.h"
#include "common/stagerun.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "stageplay/window.h"

namespace {

const char USAGE[] =
    "usage: stageplay [--project DIR] STAGEFILE [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]... [--seed S]\n"
    "                 [--record OUT.rplm_997]\n"
    "       stageplay [--project DIR] --replay FILE [--verify] [--frames N] [--input SCRIPT] [--dump-frame N:OUT.ppm]...\n"
    "       stageplay [--project DIR] STAGEFILE --window [--frames N] [--dump-frame N:OUT.ppm]... [--seed S]\n";

// A program path given on the command line made absolute from where the tool was started.
std::string FromStartFolder(const std::string& path) {
    return path.empty() || path[0] == '/' ? path : platform::CurrentDirectory() + "/" + path;
}

// N:OUT.ppm of --dump-frame, OUT made absolute from where the tool was started.
bool ParseDump(const std::string& v, int64_t& nFrame, std::string& path) {
    const size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size() || !toolargs::ParseInt(v.substr(0, colon), 1, INT32_MAX, nFrame))
        return false;
    path = FromStartFolder(v.substr(colon + 1));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    toolstage::cStageRun opt;
    toolheadless::cRunOptions run;
    run.nFrames = opt.nFrames;
    run.nSeed = opt.nSeed;
    run.nSeedMax = INT32_MAX;  // the seed of an attempt is an int32
    bool bVerify = false, bSeedGiven = false, bWindow = false;
    std::string stageArg;  // as given (UTF-8), for the window
    toolargs::cArgs args(argc, argv, "stageplay", USAGE);
    while (args.Next()) {
        if (args.Is("--seed")) bSeedGiven = true;
        if (const int taken = toolheadless::TakeRunOption(args, run)) {
            if (taken < 0) return toolargs::EXIT_USAGE;
        } else if (args.Is("--dump-frame")) {
            std::string v, path;
            int64_t n = 0;
            if (!args.Value(v, "N:OUT.ppm")) return toolargs::EXIT_USAGE;
            if (!ParseDump(v, n, path))
                return args.Fail("--dump-frame needs N:OUT.ppm with N from 1 to 2147483647, not '" + v + "'");
            opt.dumps[n] = path;
        } else if (args.Is("--record")) {
            if (!args.Value(opt.record, "a replay file")) return toolargs::EXIT_USAGE;
            opt.record = FromStartFolder(platform::Utf8ToCp932(opt.record));
        } else if (args.Is("--replay")) {
            if (!args.Value(opt.replay, "a replay file")) return toolargs::EXIT_USAGE;
            opt.replay = FromStartFolder(platform::Utf8ToCp932(opt.replay));
        } else if (args.Is("--verify")) {
            bVerify = true;
        } else if (args.Is("--window")) {
            bWindow = true;
        } else if (args.IsOption() || !opt.stage.empty()) {
            return args.Unexpected();
        } else {
            stageArg = args.Arg();
            opt.stage = platform::Utf8ToCp932(stageArg);
        }
    }
    if (opt.replay.empty()) {
        if (opt.stage.empty()) return args.Fail("no STAGEFILE given");
        if (bVerify) return args.Fail("--verify needs --replay FILE");
    } else {
        // A replay brings its own stage and seed.
        if (!opt.record.empty()) return args.Fail("--record cannot be used with --replay");
        if (bSeedGiven) return args.Fail("--seed cannot be used with --replay");
    }
    opt.nFrames = run.nFrames;
    opt.nSeed = int32_t(run.nSeed);
    if (bWindow) {
        if (!opt.replay.empty() || !opt.record.empty()) return args.Fail("--window plays a stage file live: no --replay or --record");
        if (!run.input.empty()) return args.Fail("--window plays from the keyboard: no --input");
        return RunStageWindow(run.project, stageArg, run.nFrames < 0 ? 0 : run.nFrames, opt.nSeed, opt.dumps);
    }

    // The script is read from where the tool was started.
    if (!toolheadless::LoadKeyScript(run.input, opt.script)) return toolargs::EXIT_USAGE;
    // Boxes are recorded, not shown: a failed load prints the loader's message.
    toolheadless::cProject proj;
    if (!proj.Open("stageplay", run.project)) return 1;
    if (!toolstage::StartMedia()) return 1;
    int rc;
    if (opt.replay.empty()) rc = toolstage::RunStage(toolstage::eRun::Live, opt, proj, false).rc;
    else if (!bVerify) rc = toolstage::RunStage(toolstage::eRun::Playback, opt, proj, false).rc;
    else rc = toolstage::VerifyReplay(opt, proj);
    toolstage::StopMedia();
    return rc;
}

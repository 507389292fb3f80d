// Headless runs of the stage screen: the renderer into memory, sound mixed offline, input from a
// key script, a digest line per presented frame. A run plays a stage file live (and may save the
// attempt as a replay), plays a replay file back, or reruns a replay's recording as a live
// attempt; verifying a replay compares its playback with its rerun.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/headless.h"
#include "media/input/keyscript.h"
#include "stage/outcome.h"

class cStageScene;

namespace toolstage {

enum class eRun {
    Live,      // the stage file in stage-file mode
    Playback,  // the replay file played back (title choice 4)
    Rerun,     // a live attempt from the replay's stage, progress, seed, words and choices
};

struct cStageRun {
    int64_t nFrames = 36000;                // presented frames at most
    int32_t nSeed = 1;                      // the seed of a live attempt
    std::map<int64_t, std::string> dumps;   // frame -> P6 file (absolute)
    std::string stage, record, replay;      // program paths; record and replay absolute
    cKeyScript script;                      // each run takes a copy
};

// What a run printed (when kept) and how it ended.
struct cRunResult {
    std::vector<std::string> lines;
    bool bEndedByMiss = false;  // DEAD or TIMEUP: the last frame set up the next attempt
    int64_t nFrames = 0;        // presented frames
    double dPlaySeconds = 0;    // time of the frames after the first (whose entry loads the stage)
    int rc = 0;                 // 0, or 1 after the reason went to stderr
};

// Why the run took the fatal path (UTF-8): the reason the path named, else the last box shown
// (boxes may be null), else the picture that could not be loaded; never empty.
std::string FatalPathReason(const platform::cScriptedBoxes* boxes);

// The renderer into memory with the project's palette, the game's fonts and offline sound;
// false when the renderer cannot be started (said on stderr).
bool StartMedia();
void StopMedia();

// One run on a new stage screen; its lines go to stdout unless bKeep.
cRunResult RunStage(eRun kind, const cStageRun& opt, const toolheadless::cProject& proj, bool bKeep);

// Plays the replay back (its lines to stdout unless bQuiet) and reruns it: 0 when both printed
// the same lines; 1 after naming the first frame that differs (or the reason a run failed).
// pFps, when given, gets the frames per second of both runs' play.
int VerifyReplay(const cStageRun& opt, const toolheadless::cProject& proj, bool bQuiet = false, double* pFps = nullptr);

}  // namespace toolstage

// The replay suite's long replay, c02-timeup: the hero plays stage 2 for a few hundred frames,
// then stands still until the stage's 200 seconds run out at frame 12154. Its thousands of idle
// frames check nothing that its first ones do not, but under the sanitizers they take minutes
// to play. There the tests play a copy whose stage has a shorter time limit: the same keys, the
// same time-up, CUT_FRAMES sooner. The plain build plays the replay itself.
#pragma once
#include <string>

#include "gamedata/replay.h"
#include "gamedata/savedata.h"
#include "stagedata/stage.h"
#include "support/testutil.h"

namespace longreplay {

constexpr const char* NAME = "c02-timeup.rplm_997";
constexpr int TIME_LIMIT = 200, CUT_LIMIT = 20;  // seconds
constexpr int CUT_FRAMES = (TIME_LIMIT - CUT_LIMIT) * 60;

// Whether the tests play the copy.
inline bool Shortened() { return testutil::UnderAddressSanitizer(); }

// Writes the replay at from to the new file to with its stage's time limit CUT_LIMIT seconds;
// false with the reason in why when a step failed. The global hero that loading sets is left as
// it was.
inline bool WriteCut(const std::string& from, const std::string& to, std::string& why) {
    const cCharaDef hero = g_HeroDef;
    cReplayData replay;
    cStage stage, snap;
    cSaveData progress;
    bool bOk = replay.LoadFile(from, stage, snap, progress);
    if (!bOk) why = replay.LastError();
    else if (!snap.m_bTimeLimit || snap.m_nTimeLimit != TIME_LIMIT) bOk = false, why = from + ": not a 200-second stage";
    else {
        snap.m_nTimeLimit = stage.m_nTimeLimit = CUT_LIMIT;
        bOk = replay.SaveFile(to, stage, snap, progress);
        if (!bOk) why = replay.LastError();
    }
    g_HeroDef = hero;
    return bOk;
}

}  // namespace longreplay

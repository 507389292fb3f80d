// How an attempt at a stage ends, followed frame by frame from outside the stage screen: the
// clear (CLEARED), the end of the first miss (DEAD, or TIMEUP when the time ran out), else QUIT
// with the last frame's time and score.
#pragma once
#include <cstdint>

class cStageScene;

class cStageOutcome {
public:
    const char* m_szOutcome = "QUIT";
    int64_t m_nFrame = 0;
    int32_t m_nTime = 0, m_nScore = 0;
    bool m_bDecided = false;
    bool m_bMiss = false;  // decided by a miss: its last frame set up what follows

    // The state the next frame starts from.
    void Before(const cStageScene& scene);
    // After presented frame nFrame: true once the outcome is decided.
    bool AfterFrame(const cStageScene* scene, int64_t nFrame);

private:
    bool m_bMissing = false, m_bTimeUp = false;
    int32_t m_nTimeBefore = 0, m_nScoreBefore = 0;
    void Decide(const char* outcome, int32_t nTime, int32_t nScore);
};

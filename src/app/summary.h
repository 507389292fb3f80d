// The summary of a player run (--summary): the screens in the order they ran, how each stage
// attempt ended, and the slot files written; printed when the program ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "stage/outcome.h"

class cRunSummary {
public:
    // Game thread, after each present: the screen that ran and, on the stage, its attempt.
    void AfterPresent(int64_t nFrame);
    // A slot file was written (0-based).
    void SlotWritten(int32_t nSlot);
    // The lines: "screens: ...", one "stage FILE: OUTCOME time=T score=S" per attempt, "slots
    // written: ..." (numbered from 1 as the slot lists show them).
    std::string Text() const;

private:
    struct cAttempt {
        std::string strStage;  // UTF-8
        const char* szOutcome;
        int32_t nTime, nScore;
    };
    std::vector<int32_t> m_vScreen;
    std::vector<cAttempt> m_vAttempt;
    std::vector<int32_t> m_vSlot;
    cStageOutcome m_Outcome;
    bool m_bFollowing = false;  // an attempt of the stage on screen is being followed
    int32_t m_nSetups = 0;      // the stage screen's set-up count when last seen
    std::string m_strStage;     // the followed attempt's stage (UTF-8): later set-ups change g_Stage

    // The attempt followed, as it stands.
    cAttempt Current() const;
    // The attempt followed so far ends with its outcome (QUIT when it was not decided).
    void CloseAttempt();
};

// Follows the run from the test hooks and the slot writes.
void InstallRunSummary(cRunSummary& summary);
void RemoveRunSummary();

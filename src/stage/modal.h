// The modal phases: while the game thread is held inside a command (or the clear's
// bookkeeping), a phase thread draws the frozen stage and reads the keys until the phase is over.
#pragma once
#include <cstdint>

#include "core/thread.h"

class cStageScene;
struct cModalWait;

// The phase threads: thPause serves every cModalWait request, thRanking the ranking display
// after a registration. The main window posts WM_QUIT to them when it is closed.
extern cThread thPause, thRanking;

// Thread routines (the argument is the stage screen). 1 when the phase ran; StageModalLoop gives
// 0 when a quit was already asked for.
unsigned StageModalLoop(void* pScene);
unsigned RankingEntryLoop(void* pScene);

// Whether the calling thread is a phase thread.
bool OnPhaseThread();
// On a phase thread: the phase ends before it draws again, as on a close of the main window
// (the stage's quit request is set, so its caller stops, and WM_QUIT goes to this thread).
void QuitPhase();

// Where a phase puts the cursor before any key: the replay's value in playback, otherwise the
// last default entry or the first entry whose variable test holds; 0 with none of them.
int32_t PreselectChoice(const cModalWait& wait);

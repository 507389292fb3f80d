// Millisecond timing of the frame loop on platform::Clock(): a stopwatch with a lap, an
// every-n-th counter, a frames-per-second meter, a rate gate and the frame limiter of the
// Direct3D renderer. One global state for the whole program, unguarded: the game thread's
// frame loop and the game logic on that thread use it. Times are 64-bit (no 49-day wrap).
#pragma once
#include <cstdint>

uint64_t ResetTimer();                  // stopwatch start = now; returns now
uint32_t GetElapsedTime(int bRestart);  // ms since the stopwatch start; restarts it when asked
uint32_t GetLapTime(int bMeasure);      // measures the lap (ms since the start) or returns the last one
// Mode 0 resets the count (result 0); mode 2 tells whether the count is 0; any other mode counts
// one and gives 1 each time the count reaches n.
int EveryNth(int mode, uint32_t n);
uint32_t GetFps(int bCount);   // the rate published by the last closed window of about a second
bool IsRateTick(uint32_t n);   // true at most once per 1000 / n ms; always for n 0
// True when the next frame of the current second is due; always when the Direct3D renderer is
// not active or fps is 0. With bReport and a font surface, draws the timing report.
bool CheckFrameTime(uint32_t fps, int bReport, int nFont);

// Back to the state at program start (tests).
void ResetFrameTimerState();

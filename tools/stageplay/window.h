// stageplay --window: the stage screen in the game window, run by the player's own shell.
#pragma once
#include <cstdint>
#include <map>
#include <string>

// Starts the project in DIR as the player does, then plays STAGEFILE (UTF-8) in stage-file mode
// on the game thread at the stage's rate, with the keyboard and the sound device, until the stage
// screen fades out, the window closes or nFrames frames were shown (0: no limit). Prints the
// headless run's last line. The exit status.
int RunStageWindow(const std::string& project, const std::string& stage, int64_t nFrames, int32_t nSeed,
                   const std::map<int64_t, std::string>& dumps);

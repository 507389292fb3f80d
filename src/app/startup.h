// Start-up and shutdown of the game on the window thread: the data folders, the database, the
// system data and System.ini, the renderer and screen mode, the window, surfaces and fonts,
// input, the user records, music and sound effects, the world map, a fresh progress and the
// start stage of a test play. ExitGame saves the settings records and releases it all.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "gamedata/bootdata.h"

class cSceneHost;
class cSystemData;
struct cSystemIni;

// What start-up takes from the command line.
struct cStartArgs {
    bool bFromEditor = false;  // --test-play given: a test play for the editor (g_bFromEditor)
    std::string strStage;      // its stage file (CP932); empty: a test play without a stage
};

extern cBootData g_BootData;

extern int g_nWindowMode;        // 1 in a window, 0 full screen
extern int32_t g_bGameStarted;   // the entry sets it once InitGame succeeded, before the game thread

// Brings the game up. Sets the host's start values (frame rate, fade step) and, when a start
// stage was started, its first screen (m_nScene 6, m_nPrevScene 0, m_bRanking); the game mode and
// the title choice go to g_AppState. With System.ini's Direct3D 2 the renderer is Boot.dat's,
// asked through DialogHost().Boot unless the record says not to. 1: the game can run; 0: start-up
// failed after its message, or the start-up dialog was cancelled
// (the caller runs ExitGame and the program exits with status 1).
int InitGame(const cStartArgs& args, cSceneHost& host);

// The stage start-up plays at once: the test play's stage file, else System.ini's FreeStage
// (none in a test play without a stage while the system data's free-stage switch is set).
std::string StartStagePath(const cStartArgs& args, const cSystemIni& ini, const cSystemData& sd);
// Completes path to its newest versioned stage file (a name without the extension as well) and
// starts it on the stage screen (the host's first screen becomes 6). A missing file is written
// to the report log and start-up goes on at the title; 0 when the stage is there but does not
// start (its message was shown). Nothing for an empty path.
int StartFirstStage(std::string path, cSceneHost& host);

// The music manager as start-up opens it: one player, the seven slots from the title's music on,
// System.ini's MIDI choice. False when it could not open.
bool StartBgmManager();

// Shutdown, once, after the game thread has stopped (or after a failed InitGame): the settings
// (SaveExitSettings), then releases sound, music, the screens (destroyScenes, when given), fonts
// and graphics.
void ExitGame(const std::function<void()>& destroyScenes = nullptr);
// Saves "user_data\Replay.dat" and "user_data\Free.dat" when the game had started and no fatal
// error came.
void SaveExitSettings();

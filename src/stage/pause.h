// The pause menu of the stage screen and the command-menu box it draws.
#pragma once
#include <cstdint>

#include "core/vec.h"
#include "gamedata/cmd.h"

struct DDSURFACEDATA;

// The pause menu's entries, in order; their captions are system texts 19 to 25.
enum : int32_t {
    PAUSE_QUIT = 0,
    PAUSE_RESUME = 1,
    PAUSE_RETRY = 2,
    PAUSE_TO_MAP = 3,
    PAUSE_NEXT_REPLAY = 4,
    PAUSE_PREV_REPLAY = 5,
    PAUSE_REPLAY_LIST = 6,
    PAUSE_CMDS = 7,
};
constexpr int32_t PAUSE_MENU_CENTRE_X = 320, PAUSE_MENU_Y = 272;

// The seven entries with the game mode's disabling: story mode offers retry and the way back to
// the map only on a stage cleared before (and when the system data allows them), stage-number
// mode retry only on a cleared stage, replay playback the replay moves only with a replay list.
void BuildPauseCmds(cVec<cCmd>& cmds);

// The box of the enabled entries at (x, y): a 16-pixel cell for the cursor, then the captions,
// one 16-pixel row each, in the second font's window. Nothing when every caption is empty or
// there is no surface.
void DrawCmdMenu(DDSURFACEDATA* surface, int32_t x, int32_t y, const cVec<cCmd>& cmds);

// Entries of the replay list as the replay list screen last scanned it.
int32_t CountReplayEntries();

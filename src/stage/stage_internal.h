// Small shared pieces of the stage screen's files.
#pragma once
#include <cstdint>

#include "core/media.h"
#include "core/services.h"
#include "media/graphics/graphics.h"
#include "media/input/input_record.h"

constexpr int32_t LIVES_UNLIMITED = 999999;
constexpr int32_t LIVES_MAX = 99;            // extra lives add up to this at most
constexpr int32_t PLAY_TIME_MAX = 599999;    // hundredths of a second
constexpr int32_t BANNER_FRAMES = 80;        // a banner shows while its counter is below this
constexpr int32_t CLEAR_COUNTER_DONE = 200;  // the clear display may be left from here on
constexpr int32_t CLEAR_BANNER_STEP = 4;
constexpr int32_t CLEAR_BANNER_PLAIN = 100;  // the clear banner is drawn plainly from here on

// Built-in surfaces.
constexpr int SURFACE_CURSOR = 50;   // menu pieces; the cursor at (64, 0)
constexpr int SURFACE_WORDS = 52;    // banners and big digits
constexpr int SURFACE_BG_FIRST = 56; // the eight background pictures
constexpr int SURFACE_SIGHT = 66, SURFACE_SIGHT_WINDOW = 67;

// System sounds of the stage screen (the world's are in world/sounds.h).
enum : int { SE_DECIDE = 1, SE_CANCEL = 2, SE_PAUSE = 4, SE_STAGE_CLEAR = 15, SE_EXTRA_LIFE = 16, SE_RANK_IN = 17 };

// System texts.
enum : int32_t { SYSTEXT_RETRY = 26, SYSTEXT_RANK_BY_KEY = 31 };

// Virtual keys read from the keyboard snapshot.
enum : int { VK_SPACE_KEY = 0x20, VK_F3_KEY = 0x72 };

inline bool IsReplayPlayback() { return g_AppState.m_nTitleChoice == 4; }
inline bool IsStoryChoice() { return g_AppState.m_nTitleChoice == 0 || g_AppState.m_nTitleChoice == 1; }

// A picture of the word sheet on the back buffer, keyed; nothing without a renderer.
inline void DrawWord(int x, int y, int w, int h, int sx, int sy) {
    Media().DDBltFast(Media().BackBuffer(), x, y, w, h, Media().Surface(SURFACE_WORDS), sx, sy, 1);
}

// Input record 0 as menus read it: single presses of the buttons, directions with key repeat.
inline cInputRecord& MenuInput() {
    cInputRecord& in = g_InputRecord.At(0);
    in.TriggerButtons(0);
    in.RepeatDir();
    return in;
}

// The menu cursor on the title menu's row of the title choice (the title screen opens there).
void MenuCursorOnTitleChoice();

// Started from the settings file's free stage (the shell sets it).
extern int32_t g_bFreeStageStart;

// Replays of the stage screen. CheckReplaySaveKeys: F1 or F2 asked the host to save a
// recording, 1 (the frame ends without drawing). AutoSaveReplay: the save at the end of an
// attempt.
int32_t CheckReplaySaveKeys();
// Reloads the eight background surfaces; false, with the fatal path taken, on a failure.
bool LoadBackgroundSurfaces();
void AutoSaveReplay();
// Appends the words of input record 0 to this attempt's recording.
void RecordReplayFrame();
// Fills the words of input record 0 from the replay; 1 at its end.
int32_t PlayReplayFrame();
// The next recorded choice (of the replay played, or of the recording a rerun follows).
int32_t PopReplayValue();

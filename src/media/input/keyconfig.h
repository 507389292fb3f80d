// The key configuration of "user_data\KeyConfig.dat", which replaces the fixed keys when its use
// flag is set. The program only reads the file (108 bytes, little-endian).
#pragma once
#include <cstdint>
#include <string>

#include "media/input/input_record.h"

constexpr int32_t KEYCONFIG_KEYS = 12;     // left, right, up, down, then buttons 1 to 8
constexpr int32_t KEYCONFIG_BYTES = 108;
constexpr int32_t KEYDEVICE_KEYBOARD = 8;  // any other device is the index of an input record

// Joystick entry codes that stand for the stick's directions; any other code is a mask of the
// record's button word.
enum : int16_t { KEYCODE_JOY_LEFT = 256, KEYCODE_JOY_RIGHT = 512, KEYCODE_JOY_UP = 1024, KEYCODE_JOY_DOWN = 2048 };

struct KEYENTRY {
    int32_t nDevice = 0;
    int16_t sCode = 0;     // a virtual-key code for the keyboard, else a joystick code
    int16_t sUnused = 0;   // stored, never read
};

struct KEYCONFIG {
    KEYENTRY Key[KEYCONFIG_KEYS];
    int32_t nKeys = 0;     // entries used by the player
    int32_t nPlayers = 0;
    int32_t bUse = 0;      // 1: input goes through this configuration
};

extern KEYCONFIG g_KeyConfig;

// The file into config, read at once: 1 when it could be opened. The fields start from zero, so
// a short file leaves zeros; bytes after the 108th are not read. The counts stay as stored:
// PollInput holds them to what exists.
int ReadKeyConfig(const std::string& path, KEYCONFIG& config);
// Left, Right, Up, Down, Z, X, C, V, A, S, D, F on the keyboard; 12 entries, 1 player, not in use.
void SetDefaultKeyConfig(KEYCONFIG& config);

// Polls every record's joystick, then gives the players' records the words of their configured
// keys. 0 (nothing done) while the use flag is off.
int PollInput(cVec<cInputRecord>& records, int32_t nRate, const KEYCONFIG& config = g_KeyConfig);

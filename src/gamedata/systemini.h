// "System.ini": optional overrides of display, renderer, language and replay settings. The
// defaults come from the key table of the system data; the rest of the program reads only
// g_SystemIni.
//
// Grammar (raw bytes): KEY=VALUE lines; blanks (space, tab, CR) are ignored anywhere in a key;
// a value starts right after '=' and ends at space, tab, '/', LF or NUL ("Bpp= 16" is an empty
// value), and what follows on the line is read as another key without '=' (so "// comment" is
// ignored). Keys and values hold at most 2047 bytes; a longer one is ignored. The file must end
// with a line "Exit" and a LF, or with a NUL byte; otherwise it is refused.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/vec.h"

class cIniKey;
class cSystemData;
class cUserOption;

constexpr int SYSTEM_INI_PATH_BUF = 260;   // m_szFreeStage holds at most 259 bytes
constexpr int SYSTEM_INI_TOKEN_BUF = 2048; // longest key or value: 2047 bytes
constexpr int SYSTEM_INI_MAX_LINES = 10000;

struct cSystemIni {
    int32_t m_nDirect3D = 2;        // 0 DirectDraw, 1 Direct3D, 2+ ask at start-up
    int32_t m_nWindowMode = 0;      // 0 full screen, 1 window, 2 sizable window
    int32_t m_nBpp = 0;             // 0 automatic
    int32_t m_nVSync = 2;           // 0 off, 1 on, 2+ automatic
    int32_t m_nD3DFontCache = 0;
    int32_t m_nDDFontCache = 1;
    int32_t m_nDDVideoStretch = 0;
    int32_t m_nShowFps = 1;         // 0 off, 2 small text, other a text window
    int32_t m_nEnglish = 0;
    int32_t m_nMidiDirectMusic = 1;
    char m_szFreeStage[SYSTEM_INI_PATH_BUF] = {};  // a stage played at once at start-up
    int32_t m_bReplayOnSet = 0, m_nReplayOn = 0;               // 0..2
    int32_t m_bReplayAutoSaveSet = 0, m_nReplayAutoSave = 0;   // 0..2
    int32_t m_bReplayOrderSet = 0, m_nReplayOrder = 0;         // 0..2
    int32_t m_bReplayMsgSet = 0, m_nReplayMsg = 0;             // 0..20 half seconds, 21 off

    // Copies a path that fits (with its NUL) into m_szFreeStage; a longer one empties it and
    // gives false.
    bool SetFreeStage(std::string_view path);
};

extern cSystemIni g_SystemIni;

// "Replay_On", "Replay_AutomaticSave", "Replay_PlaybackOrder",
// "Replay_AutomaticMessageProgress", "".
extern const char* const g_strReplayKey[5];

// The defaults of the key table: entries 0-7 the first eight numbers, 8 FreeStage, 9 English,
// 10 Midi_DirectMusic (an entry the table lacks gives the built-in default); no replay overrides.
void SetSystemIniDefaults(cSystemIni& ini, const cVec<cIniKey>& keys);
// Reads the file over ini. 1 when it ended properly (its "Exit" line, a NUL byte, or 10000
// lines), 0 when it cannot be opened or ends without its end line; what was read stays in ini.
int ReadSystemIni(const char* path, cSystemIni& ini, const cVec<cIniKey>& keys);

// Start-up: g_SystemIni from the defaults of the system data and "System.ini" over them. When the
// file cannot be read, reports it (logs and an error box) and keeps the defaults alone. Sets the
// English-text flag. Returns what ReadSystemIni returned.
int LoadSystemIni(const cSystemData& sd);

// Start-up: the overrides of System.ini that change the system data: "Replay_On" switches
// replays and the title menu's replay item, and each given replay option enables its row of
// the options menu.
void ApplySystemIniOverrides(const cSystemIni& ini, cSystemData& sd);

// Start-up, after "user_data\Option.dat" is loaded: each replay option that System.ini gives
// (automatic save, playback order, message auto-advance) overwrites the player's option and
// enables its row of the options menu.
void ApplySystemIniReplayOptions(const cSystemIni& ini, cUserOption& opt, cSystemData& sd);

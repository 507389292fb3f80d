// The data path table: every file and folder the game touches, named once by a fixed index and
// relative to the current directory (the project folder), plus the file extensions and the
// folder tree that start-up creates. Entries 10 to 41 come in pairs: the working file under
// "data\" and its factory copy under "default\". Entries of editor files keep the numbering
// shared with the editor; the player never opens them.
#pragma once

constexpr int PATH_COUNT = 56;
constexpr int EXT_COUNT = 5;
constexpr int FOLDER_COUNT = 22;

enum ePath : int {
    PATH_DATA = 0,                // "data\": tested and created by the bootstrap
    PATH_DEFAULT = 1,             // "default\": source of the bootstrap copy
    PATH_STAGE_FOLDER = 2,        // "data\stgm\"
    PATH_COMMON_PALETTE = 12,
    PATH_WORLD_MAP = 18,
    PATH_DB_ANIME_SET = 20,       // the ten database tables: 20, 22, ..., 38
    PATH_DB_BGM = 38,
    PATH_SYSTEM_DATA = 40,
    PATH_STAGE_SERIES_PREFIX = 42,  // "%s%02d-1.%s": prefix, stage number from 1, extension
    PATH_RANK_STORY = 43,         // ranking folders of game modes 0, 1, 2: 43 + mode
    PATH_RANK_CHALLENGE = 44,
    PATH_RANK_FREE = 45,
    PATH_REPLAY_FOLDER = 46,
    PATH_STORY_SAVE_PREFIX = 47,
    PATH_CHALLENGE_RECORD = 48,
    PATH_FREE_SETTING = 49,
    PATH_REPLAY_SETTING = 50,
    PATH_OPTION = 51,
    PATH_USER_DATA = 52,
    PATH_KEY_CONFIG = 53,
    PATH_BOOT = 54,
    PATH_WINDOW = 55,
};

enum eExt : int { EXT_COMMON_PALETTE = 0, EXT_STAGE = 1, EXT_PALETTE = 2, EXT_REPLAY = 3, EXT_RANKING = 4 };

extern const char* const g_strPath[PATH_COUNT];
extern const char* const g_strExt[EXT_COUNT];        // without the dot
extern const char* const g_lpszFolder[FOLDER_COUNT + 1];  // null-terminated, in creation order

// Start-up reports this through ReportLogBox when CreateDefaultData returns 0.
extern const char* const g_szCreateDataFailed;

// Makes sure "data\" exists, offering to copy "default\" into it: 1 when "data\" is a folder
// afterwards. The copy goes to a temporary folder beside "data" that is renamed only when
// the whole copy succeeded, so no half-copied "data" is ever left.
int CreateDefaultData();
// Creates the folders of g_lpszFolder in order; folders that exist or cannot be made are passed
// over.
void CreateFolderTree();

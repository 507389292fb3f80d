// Loading a stage file into g_Stage on the loader thread while the calling thread keeps its
// messages moving.
#pragma once
#include <cstdint>
#include <string>

class cStage;
class cCharaDef;
class cThread;

// The loader thread (the shell suspends it around modal dialogs and stops it at shutdown).
extern cThread thLoad;

// Loads path into g_Stage. With bFindNewest, the newest numbered file "<path>.<ext>_NNN" is
// loaded instead (none: 0, without a message). On success the settings are copied into
// pSnap (without palettes and placed objects) and the hero's definition into pHeroDef, when
// given. 1 when loaded and playable; 0 after reporting why not (a damaged file or a stage
// without a hero also takes the fatal-error path). pszStageExt is the stage-file extension of
// the path table.
int LoadStageFile(const std::string& path, int32_t bFindNewest, cStage* pSnap, cCharaDef* pHeroDef,
                  const char* pszStageExt = "stgm");

// While one lives, a damaged file is reported without the fatal-error path: the list the player
// chose it from stays open.
class cDamageNotFatal {
public:
    cDamageNotFatal();
    ~cDamageNotFatal();
    cDamageNotFatal(const cDamageNotFatal&) = delete;
    cDamageNotFatal& operator=(const cDamageNotFatal&) = delete;

private:
    bool m_bPrev;
};

// The settings part of a stage (registered fields and texts, backgrounds, names, ranking
// switches, removal rules) into another; its objects stay.
void CopyStageSettingsPart(cStage& to, cStage& from);
// The settings part into snap, whose six object lists are then released.
void CopyStageSettings(cStage& snap, cStage& from);

// The loader thread's routine: reads g_Stage from its m_strPath and sets its m_bLoaded.
// 1 read, 0 not.
int LoadStageThread();

// The end-mark check before loading: 0 (after the damaged-file box and the fatal-error path)
// when a file of version 174 or later does not end with the mark; 1 otherwise, also when the
// file cannot be opened or is newer (the load then reports it).
int CheckStageEndMark(const std::string& path);

// The check itself, without reporting: true unless the file is of version 174 or later and its
// last four bytes are not the end mark.
bool StageEndMarkOk(const std::string& path);

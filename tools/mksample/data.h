// The data files of the sample game, written with the program's own records at the current
// data version. Each writer works in the current folder (the project folder).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mksample {

struct Result {
    std::vector<std::string> written;  // program paths
    std::string error;
    bool Fail(const std::string& what) {
        error = "cannot write " + what;
        return false;
    }
};

// Database entries the stages refer to.
enum : int16_t { SOUND_JUMP = 1, SOUND_COIN = 2, SOUND_STOMP = 3 };
enum : int32_t { BGM_TITLE = 1, BGM_STAGE_MIDI = 2, BGM_STAGE_OGG = 3, BGM_MAP = 4 };
enum : int32_t { EFFECT_SPARKLE = 1 };
enum : int16_t { ANIME_WALK = 2, ANIME_JUMP = 3 };  // animations run by commands
constexpr int32_t SAMPLE_STAGES = 2;

bool WriteDatabase(Result& r);
bool WriteSystemData(Result& r);
bool WriteSystemIni(Result& r);
// These need the database and the common palette they refer to in memory (g_Database sizes,
// g_CommonPalette): references past a table or palette are dropped when a record is written.
bool WriteCommonPalette(Result& r);
bool WriteWorldMap(Result& r);
bool WriteStages(Result& r);

// The stage file of numbered stage n (from 1) as the stage-number select and the world map name
// it ("data\stgm\c01-1.stgm"), and the file written for it (with its version suffix).
std::string StageName(int32_t n);
std::string StageFile(int32_t n);
// The file of the sign's stage, on no map and no number: the stage-file select lists it after
// the numbered ones ("data\stgm\sign.stgm_997").
std::string SignStageFile();

// Loads the project in the current folder with the program's loaders and prints what it holds.
// 0 when everything loaded.
int PrintSummary();

}  // namespace mksample

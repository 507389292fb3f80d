// The pictures, sounds and music of the sample game.
#pragma once
#include <string>
#include <vector>

namespace mksample {

// File names (program paths relative to the project folder) that the data files refer to.
extern const char* const kSystemSounds[18];
extern const char* const kDatabaseSounds[3];  // jump, coin, stomp
extern const char* const kMusic[2];           // the stage music: MIDI and Ogg

// Writes every media file below the project folder dir (native path). Returns the files written
// (relative program paths); err tells what failed.
bool WriteSampleMedia(const std::string& dir, std::vector<std::string>& written, std::string& err);

}  // namespace mksample

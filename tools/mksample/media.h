// The pictures, sounds and music of the sample game.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "mksample/assets.h"

namespace mksample {

// File names (program paths relative to the project folder) that the data files refer to.
extern const char* const kSystemSounds[18];
extern const char* const kDatabaseSounds[3];  // jump, coin, stomp
extern const char* const kMusic[2];           // the stage music: MIDI and Ogg

// Writes every media file below the project folder dir (native path). Returns the files written
// (relative program paths); err tells what failed.
bool WriteSampleMedia(const std::string& dir, std::vector<std::string>& written, std::string& err);

// The pictures of the menu screens (media_shell.cpp).
// bmp\GameMode.bmp: the title menu's labels, one 32-pixel strip per title-menu entry in entry order.
cImage GameModePicture();
// The menu pieces of bmp\Accessory.bmp: the cursors and marks in the top rows, the scroll bar and
// the world map's walker.
void DrawShellAccessories(cImage& img);
// bmp\WorldMapChip.bmp: the world map's chips (meadow, road, sea); bmp\WorldEvent.bmp: its stage
// points (to play, cleared).
cImage WorldMapChipPicture();
cImage WorldEventPicture();
// bmp\Symbol.bmp: the 16 x 16 symbols that the message font draws for the letters a to z.
cImage SymbolPicture();

// Writes a picture under its program path.
using SavePicture = std::function<void(const std::string& rel, const cImage& img)>;

// The stage screen's pictures (media_stage.cpp): the status bar's five icons in row 32 of the
// accessory sheet, its lives icon also at (0, 48) for the world map and the extra-life window,
// and the status bar, the word sheet, the hills and the unused character sheets.
void DrawStatusIcons(cImage& acc);
void WriteStagePictures(const SavePicture& save);

}  // namespace mksample

// The window placement of a windowed game from "user_data\Window.dat".
#pragma once
#include <cstdint>

#include "gamedata/windowrecord.h"

// Loads the record and keeps it on a work area of workW x workH (cWindowData::Clamp); false when
// the file does not load.
bool ReadWindowData(cWindowData& wd, const char* path, int workW, int workH);
// The zoom a stored client size asks for in window mode 1: its whole factor of 640 x 480, or 0
// when the size is no whole multiple (the largest zoom that fits is used then).
int StoredZoom(const cWindowData& wd);
// Start-up's placement of a windowed game: the stored position and zoom, else the largest zoom
// centred on the desktop.
void PlaceGameWindow(int nWindowMode);

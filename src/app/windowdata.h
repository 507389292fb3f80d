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
// Where start-up puts a windowed game, from the stored record (null when it did not load).
struct cWindowPlacement {
    bool bMove = false;  // to x, y (the stored corner)
    int x = 0, y = 0;
    int nZoom = 0;       // whole zoom of the client area; 0 with a free size or the largest that fits
    int w = 0, h = 0;    // window mode 2: the stored client size
    bool bMaximize = false;
};
cWindowPlacement DecideWindowPlacement(const cWindowData* wd, int nWindowMode);
// Start-up's placement of a windowed game (System.ini WindowMode, 0 does nothing): the stored
// position and size (a whole zoom in mode 1, any size in mode 2) and the maximised state, else
// the largest zoom centred on the desktop.
void PlaceGameWindow(int nWindowMode);

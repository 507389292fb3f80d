// The window placement record "user_data\Window.dat": where the windowed game was and how
// large its client area was when it closed.
#pragma once
#include <cstdint>

#include "core/record.h"

class cWindowData : public cFileData {
public:
    int32_t x = 0, y = 0;           // top-left corner on the screen
    int32_t width = 0, height = 0;  // client area
    int32_t zoomed = 0;             // 1 when the window was maximised

    void RegisterFields(int32_t nVersion) override;
};

extern const char* const WINDOW_DATA_FILE;

// Loads the record and clamps x to 0..maxX and y to 0..maxY; false when the file does not load.
bool ReadWindowData(cWindowData& wd, const char* path, int maxX, int maxY);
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

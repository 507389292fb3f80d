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
// Start-up's placement of a windowed game: the stored position and zoom, else the largest zoom
// centred on the desktop.
void PlaceGameWindow(int nWindowMode);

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
    // Keeps a stored placement usable on a work area of workW x workH: the size within 100 x 100
    // and the work area, the corner where the whole window stays on it.
    void Clamp(int32_t workW, int32_t workH);
};

extern const char* const WINDOW_DATA_FILE;

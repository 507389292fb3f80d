/*
 * Holds the field list of the window placement record and fits a stored placement into a work
 * area.
 */
#include "gamedata/windowrecord.h"

#include <algorithm>

const char* const WINDOW_DATA_FILE = "user_data\\Window.dat";

void cWindowData::RegisterFields(int32_t) {
    ClearFieldList();
    FIELD(x);
    FIELD(y);
    FIELD(width);
    FIELD(height);
    FIELD(zoomed);
}

void cWindowData::Clamp(int32_t workW, int32_t workH) {
    constexpr int32_t MIN_SIDE = 100;
    // Raising a work area below 100 to 100 keeps each clamp's low bound at or under its high
    // bound.
    workW = std::max(workW, MIN_SIDE), workH = std::max(workH, MIN_SIDE);
    width = std::clamp(width, MIN_SIDE, workW);
    height = std::clamp(height, MIN_SIDE, workH);
    // Example: a work width of 800, a width of 300 and an x of 700 give an x of 500.
    x = std::clamp(x, 0, workW - width);
    y = std::clamp(y, 0, workH - height);
}

// The colours of the distance-condition range display.
#pragma once
#include <cstdint>

// The first of the four palette entries of each range colour 0..7.
extern const int32_t RANGE_COLOR_TABLE[8];
// Frame counter 0..31; divided by 8 it picks one of a colour's four entries.
extern int32_t g_nRangeColorPhase;

// At 8 bits per pixel with palette cycling on, the palette entries rotate by themselves and the
// range colours add no phase.
bool RangeColorsCycleByPalette();

// A 64-bit digest of the world's state, for headless runs that compare frame by frame.
#pragma once
#include <cstdint>

class cStageWorld;

// FNV-1a over the scroll positions; the hero and the characters in list order; the items; the
// shots; the map cells written since set-up; the random generator's state.
uint64_t HashWorld(const cStageWorld& w);

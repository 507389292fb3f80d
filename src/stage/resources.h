// Pictures a stage loads from the game database: the extra character sheets, the sword
// pictures and the animation-effect pictures, each with its recipes beside it (element i of one
// belongs to element i of the other).
#pragma once
#include <vector>

// The containers themselves are the media layer's (its sheet answers read them).
#include "media/graphics/ddtypes.h"

// The three containers released and emptied (the stage screen's end).
void ReleaseStageBitmaps();

// Pictures a stage loads from the game database: the extra character sheets, the sword
// pictures and the animation-effect pictures, each with its recipes beside it (element i of one
// belongs to element i of the other).
#pragma once
#include <vector>

#include "media/graphics/ddtypes.h"

extern std::vector<DDSURFACEDATA> g_vecCharaExcSD, g_vecSwordSD, g_vecEffectSD;
extern std::vector<SURFACETABLE> g_vecCharaExcST, g_vecSwordST, g_vecEffectST;

// The three containers released and emptied (the stage screen's end).
void ReleaseStageBitmaps();

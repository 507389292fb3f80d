// The stage frame's display of the distance conditions' ranges.
#pragma once

struct DDSURFACEDATA;
class cStageWorld;

// Moves the colour phase on, then draws the ranges of every visible character's activity
// conditions and then of its flows' conditions, group list by group list.
void DrawCondRanges(cStageWorld& world, DDSURFACEDATA* dst);

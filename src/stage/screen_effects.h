// The geometry of the screen effects, apart from their drawing so that it can be checked alone,
// and the way back from the virtual back buffer.
#pragma once
#include <cstdint>

class cScreenEffect;

// The size of strips that split an extent into n parts, rounded up.
int32_t ScreenStripSize(int32_t nExtent, int32_t n);
// Parameter n (0 = P1) of a strip count or size, never below its minimum (a divisor).
int32_t ScreenEffectCount(const cScreenEffect& e, int32_t n);
// The distance from c to the farther edge of an extent.
int32_t ScreenFarEdge(int32_t c, int32_t nExtent);
// The hero's centre on the screen; the screen's centre without a hero.
void ScreenEffectCentre(int32_t& cx, int32_t& cy);
// The left (top) of a zoomed-in source of extent w about c, kept inside nExtent.
int32_t ZoomSourceOrigin(int32_t c, double w, int32_t nExtent);
// The lens radius about (cx, cy): the farther edge times the square root of 2, so that it
// reaches every corner.
int32_t ScreenLensRadius(int32_t cx, int32_t cy);
// Drawing goes to the real back buffer again when it went to the virtual one (Direct3D); the
// frame drawn so far goes with it.
void LeaveVirtualBackBuffer();

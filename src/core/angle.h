// Angles: the one pair of factors between degrees and radians. A routine that must copy an
// original calculation bit for bit keeps its own factor beside it, named for that use.
#pragma once

constexpr double PI = 3.14159265358979323846;
constexpr double RAD_PER_DEG = PI / 180;  // 0.017453292519943295
constexpr double DEG_PER_RAD = 180 / PI;  // 57.29577951308232

static_assert(RAD_PER_DEG == 0.017453292519943295 && DEG_PER_RAD == 57.29577951308232);

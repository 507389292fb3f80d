// A 64-bit digest of a stage screen's frame: the world, the screen's own counters and the back
// buffer as shown, for headless runs that compare frame by frame.
#pragma once
#include <cstdint>

class cStageScene;

// FNV-1a over the world's digest, the screen's state and counters, the save data's lives and
// scores, and the digest of the back buffer's pixels (none without a renderer).
uint64_t StageFrameDigest(const cStageScene& s);

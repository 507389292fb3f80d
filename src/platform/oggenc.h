// Ogg Vorbis encoding of 16-bit PCM (the sample game's music is made with it).
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

// Mono or interleaved stereo samples; false when the encoder fails.
bool EncodeOggVorbis(const std::vector<int16_t>& pcm, int rate, int channels, float quality, std::vector<uint8_t>& out);

}  // namespace platform

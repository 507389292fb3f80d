// RIFF WAVE files of sound effects.
#pragma once
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct WAVEFORMATEX {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

constexpr uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEDATA {
    uint8_t* lpData = nullptr;  // malloc'd sample bytes
    uint32_t dwSize = 0;
    WAVEFORMATEX wfx;
};

// Reads a wave file: plain PCM described by a format chunk of 14 to 18 bytes without an
// extension. Every chunk must lie inside its parent and the file. False on failure (with a
// report-log line for a damaged or unsupported file).
bool ReadWaveFile(const char* file, WAVEDATA* wave);
void FreeWaveData(WAVEDATA* wave);

// The samples as stereo float at the mixer's rate; false when the format cannot be played
// (not PCM, not 8 or 16 bits, not 1 or 2 channels, a rate outside 100 .. 200,000 Hz).
bool ConvertWave(const WAVEDATA& wave, std::vector<float>& out);

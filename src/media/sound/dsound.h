// Sound effects: every sound number has a loaded sound with one or more buffers that share its
// samples; a play takes the next buffer in turn. Numbers 0 to 17 are the system sounds, number
// n + 17 is database sound n. Volumes are hundredths of a decibel, -10000 (silent) to 0.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/fileutil.h"
#include "core/media.h"
#include "core/vec.h"
#include "media/sound/mixer.h"
#include "media/sound/wave.h"

struct DSSOUNDDATA {
    char szFileName[MAX_PATH] = {};
    cSoundBuffer** lpDSBuffer = nullptr;  // nBuffers buffers: 0 from the file, the others its duplicates
    int32_t nBuffers = 0;
    int32_t nNext = 0;  // buffer of the next play; changes under the mixer's lock
};

struct SOUNDTABLE {
    char szFileName[MAX_PATH] = {};
    int32_t nBuffers = 1;
    int32_t lVolume = 0;
    int32_t bUse = 1;
};

constexpr int SYSTEM_SOUNDS = 18;
constexpr int SE_LEVELS = 11;
// Volume of the user's sound-effect level 0 .. 10.
extern const int32_t g_lSeLevelVolume[SE_LEVELS];

// Null while sound effects are off: every player function then does nothing.
extern cMixer* g_lpDS;
extern bool g_bDSDevice;
extern intptr_t g_hDSWnd;
extern cVec<DSSOUNDDATA> g_vecSoundData;
extern cVec<SOUNDTABLE> g_vecSoundTable;
struct DSSOUNDLISTS {
    cVec<DSSOUNDDATA>* pSounds = nullptr;
    cVec<SOUNDTABLE>* pTable = nullptr;
};
extern DSSOUNDLISTS g_lpSoundData;

// Opens the output device; rate, bits and channels are those of the old primary buffer (the
// mixer always runs at 44,100 Hz stereo). False, with the error-log line, when there is no
// device: sound effects and music are then silent.
bool DSInit(intptr_t window, int nRate, int nBits, int nChannels);
// Sound without a device, for offline renders (tools, tests, benchmarks): g_Mixer.Render
// pulls the output.
void DSInitOffline();
void DSRelease();

// The vectors of start-up: the 18 system sounds of the system data, then database sounds 1 on.
void DSFillSoundTables();
int DSLoadSounds(cVec<DSSOUNDDATA>& sounds, cVec<SOUNDTABLE>& table, int32_t lVolume);
bool DSLoadSound(DSSOUNDDATA& sound, const char* file, int32_t nBuffers, int32_t lVolume);
void DSReleaseSound(DSSOUNDDATA& sound);
bool DSCreateBufferFromFile(cSoundBuffer** out, const char* file);
bool DSDuplicateBuffer(cSoundBuffer** out, cSoundBuffer* source);
void DSPlay(DSSOUNDDATA& sound, uint32_t dwFlags);
int32_t DSSetVolume(DSSOUNDDATA& sound, int32_t i, int32_t lVolume, int32_t bRelative);
int32_t DSGetVolume(DSSOUNDDATA& sound, int32_t i);

// The menu cursor sound n, played on the calling thread through the vector of DSLoadSounds:
// once when axes bit 0 is set and the direction word holds left or right (1, 2), once more when
// axes bit 1 is set and it holds up or down (4, 8). The input record gives the direction word.
void DSPlayCursorSe(uint32_t nDirWord, int nAxes, int n);
void DSPlayCursorSe(const cInputRecord& record, int nAxes, int n);

// The main window's sound request (message 1029): sound n of g_vecSoundData; a number outside
// it takes the checked-access error path and plays sound 0.
void DSPlaySystemOrTableSe(int n);

// Music command of flows (message 1030 with 6).
extern std::atomic<int32_t> g_bCmdBgmLoop;
extern std::atomic<int32_t> g_nCmdBgm;
void SendBgmCommand(int32_t nNumber, int32_t bLoop);

// Where requests go: the shell installs senders to its window thread; until then (null) they
// are served on the calling thread.
using SeRequestFn = void (*)(int n);
using BgmRequestFn = void (*)(int nIndex, int nNumber);
void SetSoundRequests(SeRequestFn pfnSe, BgmRequestFn pfnBgm);
void RequestPlaySe(int n);
void RequestBgm(int nIndex, int nNumber);

// The sound part of the media services: PlaySe becomes a sound request.
class cSoundMedia : public cMediaServices {
public:
    void PlaySe(int n) override { RequestPlaySe(n); }
};
// Installs a cSoundMedia unless other media services are installed already (those then call
// RequestPlaySe from their PlaySe).
void InstallSoundMedia();

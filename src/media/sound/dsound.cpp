/*
 * Loads sound effects into the mixer, plays them, and routes effect and music requests. Each
 * DSSOUNDDATA owns an array of cSoundBuffer pointers. The first buffer is made from a wave file
 * and the rest share its samples, and DSPlay takes them in turn so one sound can overlap itself.
 * While g_lpDS is null, loading and playing do nothing; DSInit sets it when a device opens and
 * DSInitOffline sets it without one. Buffers join and leave g_Mixer under its lock, and requests
 * go through installed function pointers or, when none are set, straight to the players.
 */
#include "media/sound/dsound.h"
#include "media/input/input_record.h"

#include <cstring>
#include <string>
#include <typeinfo>

#include "core/log.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "media/sound/bgm.h"
#include "platform/audio.h"

// Level 0 is silence and level 10 full volume, with the steps closer together toward the top.
const int32_t g_lSeLevelVolume[SE_LEVELS] = {-10000, -3000, -2000, -1300, -1000, -800, -600, -400, -200, -100, 0};

cMixer* g_lpDS = nullptr;
bool g_bDSDevice = false;
intptr_t g_hDSWnd = 0;
cVec<DSSOUNDDATA> g_vecSoundData;
cVec<SOUNDTABLE> g_vecSoundTable;
DSSOUNDLISTS g_lpSoundData;
std::atomic<int32_t> g_bCmdBgmLoop{0};
std::atomic<int32_t> g_nCmdBgm{0};

namespace {

void CopyName(char (&dst)[MAX_PATH], const char* src) {
    std::strncpy(dst, src, MAX_PATH - 1);
    dst[MAX_PATH - 1] = 0;
}

// The device callback: each call fills 'frames' of output from the global mixer.
void DeviceRender(float* out, int frames, void*) { g_Mixer.Render(out, frames); }

std::atomic<SeRequestFn> g_pfnSe{nullptr};
std::atomic<BgmRequestFn> g_pfnBgm{nullptr};

}  // namespace

bool DSInit(intptr_t window, int nRate, int nBits, int nChannels) {
    (void)nRate, (void)nBits, (void)nChannels;
    std::string err;
    g_bDSDevice = platform::OpenAudioOutput(DeviceRender, nullptr, err);
    if (!g_bDSDevice) {
        ECLog("DIRECTSOUNDCREATE_ERR!");
        ReportLogF("sound device: %s", err.c_str());
        g_lpDS = nullptr;
        return false;
    }
    g_lpDS = &g_Mixer;
    g_hDSWnd = window;
    // Forgets the sound lists of any earlier load; DSLoadSounds sets them again.
    g_lpSoundData = DSSOUNDLISTS{};
    return true;
}

void DSInitOffline() {
    g_lpDS = &g_Mixer;
    g_lpSoundData = DSSOUNDLISTS{};
}

void DSRelease() {
    // Only the sounds of the last DSLoadSounds are released; the device is closed even when there
    // were none.
    if (g_lpSoundData.pSounds)
        for (DSSOUNDDATA& s : *g_lpSoundData.pSounds) DSReleaseSound(s);
    platform::CloseAudioOutput();
    g_lpDS = nullptr;
}

void DSFillSoundTables() {
    int32_t nDb = g_Database.m_vSound.Size();
    // Database entry 0 is skipped: 5 entries give 18 + 4 = 22 sounds, and 0 or 1 entries give just
    // the 18 system sounds.
    int32_t n = SYSTEM_SOUNDS + (nDb > 1 ? nDb - 1 : 0);
    g_vecSoundData.assign(size_t(n), DSSOUNDDATA{});
    g_vecSoundTable.assign(size_t(n), SOUNDTABLE{});
    for (int32_t i = 0; i < n; ++i) {
        const std::string* name = nullptr;
        if (i < SYSTEM_SOUNDS) {
            // A system sound that the system data does not list keeps an empty name.
            if (g_SystemData.m_vSeFile.InRange(i)) name = &g_SystemData.m_vSeFile.At(i);
        } else {
            // Sound 18 is database entry 1 (18 - 18 + 1), sound 19 entry 2, and so on.
            name = &g_Database.m_vSound.At(i - SYSTEM_SOUNDS + 1).m_strFile;
        }
        if (name) CopyName(g_vecSoundTable.At(i).szFileName, name->c_str());
    }
}

int DSLoadSounds(cVec<DSSOUNDDATA>& sounds, cVec<SOUNDTABLE>& table, int32_t lVolume) {
    // The lists are kept even with effects off, so DSPlayCursorSe and DSRelease find them.
    g_lpSoundData = DSSOUNDLISTS{&sounds, &table};
    if (!g_lpDS) return 1;
    for (int32_t i = 0; i < sounds.Size(); ++i) {
        // A sound that already has buffers is kept, so calling again loads only what is missing.
        if (sounds.At(i).lpDSBuffer) continue;
        const SOUNDTABLE& t = table.At(i);
        // A nonzero lVolume overrides every table volume; 0 keeps each entry's own.
        DSLoadSound(sounds.At(i), t.szFileName, t.nBuffers, lVolume != 0 ? lVolume : t.lVolume);
    }
    return 1;
}

bool DSLoadSound(DSSOUNDDATA& sound, const char* file, int32_t nBuffers, int32_t lVolume) {
    // With effects off the sound is left untouched and reported loaded.
    if (!g_lpDS) return true;
    DSReleaseSound(sound);
    sound = DSSOUNDDATA{};
    // At least one buffer is always made.
    if (nBuffers < 1) nBuffers = 1;
    // The () sets every pointer to null, so DSReleaseSound skips buffers that were never made.
    sound.lpDSBuffer = new (std::nothrow) cSoundBuffer*[size_t(nBuffers)]();
    if (!sound.lpDSBuffer) {
        ECLogF("%sのメモリ確保失敗！", file);
        return false;
    }
    sound.nBuffers = nBuffers;  // set first so that a failure below releases what was made
    if (!DSCreateBufferFromFile(&sound.lpDSBuffer[0], file)) {
        DSReleaseSound(sound);
        return false;
    }
    for (int32_t j = 1; j < nBuffers; ++j) {
        // Each duplicate takes the first buffer's samples rather than reading the file again.
        if (!DSDuplicateBuffer(&sound.lpDSBuffer[j], sound.lpDSBuffer[0])) {
            ECLogF("%sのメモリ共用バッファの生成失敗！", file);
            DSReleaseSound(sound);
            return false;
        }
    }
    CopyName(sound.szFileName, file);
    // Volume 0 leaves the buffers at the volume they were made with.
    if (lVolume != 0)
        for (int32_t j = 0; j < nBuffers; ++j) DSSetVolume(sound, j, lVolume, 0);
    return true;
}

void DSReleaseSound(DSSOUNDDATA& sound) {
    if (!sound.lpDSBuffer) return;
    {
        // Buffers leave the mixer under its lock before they are deleted outside it, so a render
        // never reaches a deleted buffer.
        std::lock_guard<std::mutex> g(g_Mixer.Lock());
        for (int32_t j = sound.nBuffers - 1; j >= 0; --j)
            if (sound.lpDSBuffer[j]) g_Mixer.RemoveLocked(sound.lpDSBuffer[j]);
    }
    // Duplicates first, then the buffer made from the file.
    for (int32_t j = sound.nBuffers - 1; j >= 0; --j) delete sound.lpDSBuffer[j];
    delete[] sound.lpDSBuffer;
    sound.lpDSBuffer = nullptr;
    sound.nBuffers = 0;
    sound.nNext = 0;
}

bool DSCreateBufferFromFile(cSoundBuffer** out, const char* file) {
    if (!g_lpDS) return true;
    WAVEDATA wave;
    if (!ReadWaveFile(file, &wave)) {
        ReportLogEC("%s の読み込みに失敗しました！", file);
        return false;
    }
    auto samples = std::make_shared<std::vector<float>>();
    bool ok = ConvertWave(wave, *samples);
    // The wave data is freed whether or not the conversion worked.
    FreeWaveData(&wave);
    if (!ok) {
        ECLogF("%s生成失敗！", file);
        return false;
    }
    *out = new cSoundBuffer{std::move(samples)};
    return true;
}

bool DSDuplicateBuffer(cSoundBuffer** out, cSoundBuffer* source) {
    if (!g_lpDS) return true;
    if (!source) return false;
    *out = new cSoundBuffer{source->pSamples};
    return true;
}

void DSPlay(DSSOUNDDATA& sound, uint32_t dwFlags) {
    (void)dwFlags;  // always 0: play once
    if (!g_lpDS || !sound.lpDSBuffer || sound.nBuffers < 1) return;
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    // An out-of-range nNext starts again at buffer 0.
    if (sound.nNext < 0 || sound.nNext >= sound.nBuffers) sound.nNext = 0;
    cSoundBuffer* b = sound.lpDSBuffer[sound.nNext];
    if (!b) return;
    g_Mixer.PlayLocked(b);
    // Turn by turn: with 3 buffers, plays use 0, 1, 2, 0, ...
    if (++sound.nNext >= sound.nBuffers) sound.nNext = 0;
}

int32_t DSSetVolume(DSSOUNDDATA& sound, int32_t i, int32_t lVolume, int32_t bRelative) {
    // 0 is returned both for full volume and for a missing sound or a bad index.
    if (!g_lpDS || !sound.lpDSBuffer || i < 0 || i >= sound.nBuffers || !sound.lpDSBuffer[i]) return 0;
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    cSoundBuffer* b = sound.lpDSBuffer[i];
    // bRelative 1 adds to the current volume in 64 bits, and the result is clamped to -10000..0:
    // -9000 plus -3000 gives -10000.
    int64_t v = bRelative == 1 ? int64_t(b->lVolume) + lVolume : int64_t(lVolume);
    b->lVolume = int32_t(std::clamp<int64_t>(v, -10000, 0));
    return b->lVolume;
}

int32_t DSGetVolume(DSSOUNDDATA& sound, int32_t i) {
    if (!g_lpDS || !sound.lpDSBuffer || i < 0 || i >= sound.nBuffers || !sound.lpDSBuffer[i]) return 0;
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    return sound.lpDSBuffer[i]->lVolume;
}

void DSPlayCursorSe(uint32_t nDirWord, int nAxes, int n) {
    cVec<DSSOUNDDATA>* p = g_lpSoundData.pSounds;
    if (!p || p->empty()) return;
    if ((nAxes & 1) && (nDirWord & 3)) DSPlay(p->At(n), 0);
    // A diagonal with both axis bits set plays the sound twice.
    if ((nAxes & 2) && (nDirWord & 12)) DSPlay(p->At(n), 0);
}

void DSPlayCursorSe(const cInputRecord& record, int nAxes, int n) { DSPlayCursorSe(record.m_wDir, nAxes, n); }

void DSPlaySystemOrTableSe(int n) {
    // Only an empty vector is caught here; the index itself goes to At.
    if (g_vecSoundData.empty()) return;
    DSPlay(g_vecSoundData.At(n), 0);
}

void SetSoundRequests(SeRequestFn pfnSe, BgmRequestFn pfnBgm) {
    g_pfnSe = pfnSe;
    g_pfnBgm = pfnBgm;
}

void RequestPlaySe(int n) {
    // The pointer is loaded once, so a concurrent SetSoundRequests cannot change it between the
    // test and the call.
    if (SeRequestFn f = g_pfnSe.load()) f(n);
    else DSPlaySystemOrTableSe(n);
}


void RequestBgm(int nIndex, int nNumber) {
    if (BgmRequestFn f = g_pfnBgm.load()) f(nIndex, nNumber);
    else ServeBgmRequest(nIndex, nNumber);
}

void SendBgmCommand(int32_t nNumber, int32_t bLoop) {
    // The loop flag is stored before the request, so ServeBgmRequest, which may run on the window
    // thread, reads it with the number.
    g_bCmdBgmLoop = bLoop;
    RequestBgm(6, nNumber);
}

void InstallSoundMedia() {
    static cSoundMedia media;
    // A plain base object, used only to compare dynamic types.
    static cMediaServices probe;
    // Media() is the default while nobody installed services: its PlaySe is the base one.
    cMediaServices* prev = SetMedia(&media);
    // Anything but the base type was installed by someone else and is put back, so only the
    // default is ever replaced.
    if (typeid(*prev) != typeid(probe)) SetMedia(prev);
}

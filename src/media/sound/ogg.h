// Ogg Vorbis music: voices that decode and resample in the mixer's render call.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/sound/mixer.h"

namespace platform {
class cVorbisDecoder;
}

constexpr long MAX_MUSIC_FILE = 64L << 20;  // bytes read into memory at most

// One voice. Its operations are called on the window thread; the mixer renders it.
class cOggVoice : public cMixSource {
public:
    cOggVoice();
    ~cOggVoice() override;
    // Reads and checks the file (Ogg Vorbis, 1 or 2 channels). False with a report-log line.
    bool Open(const char* path);
    void Play();
    void Stop();
    // Before a file is opened: stopped, no file, no loops, full volume.
    void Reset();
    void SetLoop(int32_t nLoops);  // repeats after the first pass; 0x7FFFFFFF for ever
    void SetVolume(float fVolume);  // amplitude, 1.0 full
    bool IsPlaying();

    void Latch(int frames) override;
    void Render(float* out, int frames) override;

private:
    bool Fill();  // decodes the next piece; false at the end of the stream
    // Requests, under the mixer's lock.
    std::unique_ptr<platform::cVorbisDecoder> m_pNew;
    bool m_bNew = false, m_bPlayReq = false, m_bLoopSet = false, m_bEnded = false;
    int32_t m_nLoopReq = 0;
    float m_fVolumeReq = 1.0f;
    // The render side.
    std::unique_ptr<platform::cVorbisDecoder> m_pDec, m_pOld;
    bool m_bPlay = false, m_bEnd = false, m_bDone = false;
    int32_t m_nLoops = 0;
    float m_fVolume = 1.0f;
    int m_nChannels = 1;
    int64_t m_nRate = MIX_RATE;
    std::vector<float> m_vBuf;  // decoded frames from m_nBase on
    int64_t m_nBase = 0, m_nOut = 0;
    std::vector<float> m_vChunk;
};

struct OGGSLOT;

class cOgg {
public:
    virtual ~cOgg();
    virtual bool Load();
    virtual bool Create(int n);
    virtual bool Play(int nVoice, OGGSLOT* pSlot, bool bLoop, int nVolume);
    virtual void Stop();
    virtual void SetVolume(int nVoice, float fVolume);
    virtual void Release();

    std::vector<std::shared_ptr<cOggVoice>> m_lpVoice;
    int m_nVoices = 0;
    int m_nCur = -1;
};

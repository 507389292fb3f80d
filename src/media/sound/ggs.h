// The outside MIDI player's role, played by the synthesizer's own file player: a file is
// checked and rebuilt by cSmf, and the image is what the synthesizer plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/sound/mixer.h"

// The synthesizer as a mixer voice. Requests are handed over under the mixer's lock and carried
// out at the start of the next render.
class cGgsSource : public cMixSource {
public:
    cGgsSource();
    ~cGgsSource() override;
    bool Open();  // loads the soundfont
    bool Open(std::string& err);  // the same without the log line

    // Under the mixer's lock.
    void LoadLocked(std::vector<uint8_t> image);
    void PlayLocked(bool bLoop);
    void PauseLocked();
    void StopLocked();
    void SetGainLocked(float fGain) { m_fGainReq = fGain; }

    void Latch(int frames) override;
    void Render(float* out, int frames) override;

private:
    struct cReq {
        int kind = 0;  // 0 load, 1 play, 2 pause, 3 stop
        bool bLoop = false;
        std::vector<uint8_t> image;
    };
    struct cImpl;
    std::unique_ptr<cImpl> m_p;
    std::vector<cReq> m_vReq, m_vTaken;
    float m_fGainReq = 1.0f, m_fGain = 1.0f;
    std::vector<float> m_vScratch;
};

class cGgs {
public:
    virtual ~cGgs();
    virtual bool Open(bool bDirectMusic);
    virtual bool Play(int nId, const char* path, bool bLoop, int nVolume);
    virtual void Stop(bool bPause);
    virtual void Release();  // ReleaseGgs

    int m_nCur = 0;
    int m_nMasterVolume = 0;
};

// The synthesizer of the outside role, made once by LoadGgs: 0 ready, 1 not available.
int LoadGgs();
// Starts making that synthesizer on a worker thread (loading the soundfont takes a while); the
// first LoadGgs waits for it and decides as if it had made it itself, log line included.
void PrepareGgs();
void ReleaseGgs();
// The master volume of a volume in percent: trunc(1.27 x percent) - 127 (100 gives 0, 0 gives -127).
int MasterVolumeOf(int nPercent);
// Master volume -127 .. 0 as an amplitude: (v + 127) / 127.
float MasterVolumeGain(int v);

// The one mixer behind every sound: 44,100 Hz stereo float, the sum of all voices clamped to
// -1 .. 1. The device's callback and offline renders call the same Render, so output depends
// only on what was asked and on sample counts: a request made between two renders takes effect
// at the first sample of the next one.
//
// One lock guards the requests of the window, game and audio threads. It is held only to hand
// requests over and to take a snapshot; files are read and music is decoded outside it.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

constexpr int MIX_RATE = 44100;

// Amplitude of a volume in hundredths of a decibel; -10000 and below is silence.
float VolumeToGain(int32_t lVolume);

// Linear interpolation of frame 'j' of a stream at MIX_RATE made from 'rate' Hz: source frame
// index and the fraction (out of MIX_RATE) toward the next frame.
inline void ResamplePos(int64_t j, int64_t rate, int64_t& index, int64_t& frac) {
    int64_t p = j * rate;
    index = p / MIX_RATE;
    frac = p % MIX_RATE;
}
// 'frames' frames of 'channels' interleaved samples at 'rate' Hz to stereo at MIX_RATE.
std::vector<float> ResampleToStereo(const float* in, int64_t frames, int channels, int rate);

// A whole sound or music file of at most maxBytes; false with a reason.
bool ReadSoundFile(const char* path, long maxBytes, std::vector<uint8_t>& out, std::string& error);

// A voice that renders itself (music). Latch runs under the mixer's lock at the start of every
// render and takes the requests made since the last one; Render then runs outside the lock and
// adds its frames into out.
class cMixSource {
public:
    virtual ~cMixSource() = default;
    virtual void Latch(int frames) { (void)frames; }
    virtual void Render(float* out, int frames) = 0;
};

// A sound-effect buffer, the stand-in of a DirectSound buffer. Duplicates share the samples.
struct cSoundBuffer {
    std::shared_ptr<const std::vector<float>> pSamples;  // stereo at MIX_RATE
    int32_t lVolume = 0;  // hundredths of a decibel
    bool bPlaying = false;
    int64_t nPos = 0;     // next frame
};

class cMixer {
public:
    cMixer();
    std::mutex& Lock() { return m_lock; }

    // Writes 'frames' stereo frames. Called by the device and by offline renders.
    void Render(float* out, int frames);

    // Under Lock(): start a buffer from its first frame, stop it, forget it.
    void PlayLocked(cSoundBuffer* b);
    void StopLocked(cSoundBuffer* b);
    void RemoveLocked(cSoundBuffer* b);

    void AddSource(std::shared_ptr<cMixSource> p);
    void RemoveSource(const cMixSource* p);
    // Drops every voice and source (tests and shutdown).
    void Reset();
    int64_t FramesRendered() const { return m_nFrames; }

private:
    struct cSnap {
        std::shared_ptr<const std::vector<float>> pSamples;
        int64_t nPos = 0;
        int frames = 0;
        float gain = 0;
    };
    std::mutex m_lock;
    std::vector<cSoundBuffer*> m_vActive;
    std::vector<std::shared_ptr<cMixSource>> m_vSource;
    // Render-side copies, reused so that a render allocates nothing in steady state.
    std::vector<cSnap> m_vSnap;
    std::vector<std::shared_ptr<cMixSource>> m_vSourceSnap;
    int64_t m_nFrames = 0;
};

extern cMixer g_Mixer;

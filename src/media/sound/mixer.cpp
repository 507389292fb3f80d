/*
 * Implements the mixer's helpers and its render. Other threads change m_vActive and m_vSource
 * under the lock. Render takes the lock once to let every source latch its requests and to
 * snapshot the next slice of each playing buffer, advancing positions and dropping finished
 * buffers. It then mixes the snapshots and sources outside the lock and clamps the sum. The
 * snapshots hold shared pointers, so a buffer's samples or a source removed meanwhile stay alive
 * until this render lets them go.
 */
#include "media/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/fs.h"

cMixer g_Mixer;

// Example: -2000 gives 10^-1 = 0.1 and -6000 gives 0.001.
float VolumeToGain(int32_t lVolume) {
    if (lVolume <= -10000) return 0.0f;
    if (lVolume >= 0) return 1.0f;
    return float(std::pow(10.0, double(lVolume) / 2000.0));
}

std::vector<float> ResampleToStereo(const float* in, int64_t frames, int channels, int rate) {
    std::vector<float> out;
    if (frames <= 0) return out;
    // The last output frame lands on the last input frame. For 3 frames at 22050 Hz:
    // (2*44100/22050)+1 = 5 frames, and j=4 maps to index 2 with fraction 0.
    int64_t outFrames = (frames - 1) * MIX_RATE / rate + 1;
    out.resize(size_t(outFrames) * 2);
    for (int64_t j = 0; j < outFrames; ++j) {
        int64_t i, frac;
        ResamplePos(j, rate, i, frac);
        // Clamping k makes the final frame interpolate with itself instead of reading past the
        // end.
        int64_t k = std::min(i + 1, frames - 1);
        float t = float(frac) / float(MIX_RATE);
        for (int c = 0; c < 2; ++c) {
            // Mono feeds both outputs from channel 0; with more than two channels only the first
            // two are used.
            int sc = channels == 1 ? 0 : c;
            float a = in[i * channels + sc], b = in[k * channels + sc];
            out[size_t(j) * 2 + size_t(c)] = a + (b - a) * t;
        }
    }
    return out;
}

bool ReadSoundFile(const char* path, long maxBytes, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    FILE* fp = platform::OpenFile(path, "rb");
    if (!fp) {
        error = "file cannot be opened";
        return false;
    }
    // The size comes from seeking to the end. A failed ftell gives -1, reported as unreadable. An
    // empty file succeeds with an empty vector.
    bool ok = std::fseek(fp, 0, SEEK_END) == 0;
    long len = ok ? std::ftell(fp) : -1;
    if (len < 0 || len > maxBytes || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        error = len > maxBytes ? "file too large" : "file cannot be read";
        return false;
    }
    out.resize(size_t(len));
    ok = std::fread(out.data(), 1, out.size(), fp) == out.size();
    std::fclose(fp);
    if (!ok) error = "file cannot be read";
    return ok;
}

cMixer::cMixer() {
    m_vActive.reserve(256);
    m_vSnap.reserve(256);
    m_vSource.reserve(16);
    m_vSourceSnap.reserve(16);
}

void cMixer::PlayLocked(cSoundBuffer* b) {
    // Playing a buffer that already plays restarts it at frame 0 without adding a second entry.
    b->nPos = 0;
    if (!b->bPlaying) {
        b->bPlaying = true;
        m_vActive.push_back(b);
    }
}

void cMixer::StopLocked(cSoundBuffer* b) {
    if (!b->bPlaying) return;
    b->bPlaying = false;
    // This relies on bPlaying being true exactly while the buffer is in m_vActive, so find never
    // returns end here.
    m_vActive.erase(std::find(m_vActive.begin(), m_vActive.end(), b));
}

void cMixer::RemoveLocked(cSoundBuffer* b) { StopLocked(b); }

void cMixer::AddSource(std::shared_ptr<cMixSource> p) {
    std::lock_guard<std::mutex> g(m_lock);
    m_vSource.push_back(std::move(p));
}

void cMixer::RemoveSource(const cMixSource* p) {
    std::shared_ptr<cMixSource> keep;  // destroyed after the lock is released
    {
        std::lock_guard<std::mutex> g(m_lock);
        // Only the first match is removed; an unknown pointer leaves the list unchanged.
        for (size_t i = 0; i < m_vSource.size(); ++i) {
            if (m_vSource[i].get() == p) {
                keep = std::move(m_vSource[i]);
                m_vSource.erase(m_vSource.begin() + ptrdiff_t(i));
                break;
            }
        }
    }
}

void cMixer::Reset() {
    // keep is declared before the guard, so the sources are destroyed after the lock is released.
    std::vector<std::shared_ptr<cMixSource>> keep;
    std::lock_guard<std::mutex> g(m_lock);
    for (cSoundBuffer* b : m_vActive) b->bPlaying = false;
    m_vActive.clear();
    keep.swap(m_vSource);
    m_nFrames = 0;
}

void cMixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    {
        std::lock_guard<std::mutex> g(m_lock);
        // The copy keeps every source alive and the loop steady while the lists change outside the
        // lock.
        m_vSourceSnap.assign(m_vSource.begin(), m_vSource.end());
        for (auto& s : m_vSourceSnap) s->Latch(frames);
        m_vSnap.clear();
        for (size_t i = 0; i < m_vActive.size();) {
            cSoundBuffer* b = m_vActive[i];
            // Samples are interleaved stereo, so frames are half the size. Null samples count as 0
            // frames, and such a buffer is dropped at once.
            int64_t len = b->pSamples ? int64_t(b->pSamples->size() / 2) : 0;
            // With 1000 frames left and 512 per render, the first render takes 512. The second
            // takes 488, reaches the end and removes the buffer.
            int n = int(std::min<int64_t>(frames, std::max<int64_t>(0, len - b->nPos)));
            if (n > 0) m_vSnap.push_back(cSnap{b->pSamples, b->nPos, n, VolumeToGain(b->lVolume)});
            b->nPos += n;
            if (b->nPos >= len) {
                b->bPlaying = false;
                m_vActive.erase(m_vActive.begin() + ptrdiff_t(i));
            } else {
                ++i;
            }
        }
        m_nFrames += frames;
    }
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (const cSnap& s : m_vSnap) {
        if (s.gain == 0.0f) continue;
        const float* src = s.pSamples->data() + s.nPos * 2;
        for (int i = 0; i < s.frames * 2; ++i) out[i] += src[i] * s.gain;
    }
    // Sources add on top of the buffers, before the clamp.
    for (auto& s : m_vSourceSnap) s->Render(out, frames);
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    // Releasing the references here, outside the lock, lets any last owner free memory while the
    // vectors keep their capacity.
    for (cSnap& s : m_vSnap) s.pSamples.reset();
    for (auto& s : m_vSourceSnap) s.reset();
}

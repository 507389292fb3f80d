/*
 * Plays Ogg music voices as mixer sources. Calls from the window thread only write request fields
 * under the mixer's lock. Latch runs under that lock at each render, copies the requests to
 * render-side state and swaps in a newly opened decoder. Render then decodes on demand and adds
 * linearly interpolated frames outside the lock. cOgg owns the voices registered with the mixer
 * and remembers the one last started. A song that runs out sets m_bDone in Render; the next Latch
 * turns it into m_bEnded, so IsPlaying is false until Play.
 */
#include "media/sound/ogg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "media/sound/bgm.h"
#include "platform/vorbisdec.h"

namespace {
constexpr int DECODE_CHUNK = 2048;  // frames decoded at a time
// Fill never decrements this count, so the voice loops until stopped.
constexpr int32_t LOOP_FOREVER = 0x7FFFFFFF;
}  // namespace

cOggVoice::cOggVoice() = default;
cOggVoice::~cOggVoice() = default;

bool cOggVoice::Open(const char* path) {
    std::vector<uint8_t> bytes;
    std::string err;
    auto dec = std::make_unique<platform::cVorbisDecoder>();
    // The file is read and the decoder opened before the lock is taken; only the hand-over below
    // holds it.
    bool ok = ReadSoundFile(path, MAX_MUSIC_FILE, bytes, err) && dec->Open(std::move(bytes), err);
    if (ok && (dec->Channels() > 2 || dec->Rate() < 100 || dec->Rate() > 200000)) {
        err = "only 1 or 2 channels at 100 to 200,000 Hz are played";
        ok = false;
    }
    if (!ok) {
        ReportLogEC("Ogg %s Open %s", path, err.c_str());
        return false;
    }
    // Declared before the guard, old destroys the replaced pending decoder after the lock is
    // released. Opening leaves the voice stopped until Play.
    std::unique_ptr<platform::cVorbisDecoder> old;
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    old = std::move(m_pNew);
    m_pNew = std::move(dec);
    m_bNew = true;
    m_bPlayReq = false;
    return true;
}

void cOggVoice::Play() {
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    m_bPlayReq = true;
    m_bEnded = false;
}

void cOggVoice::Stop() {
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    m_bPlayReq = false;
}

void cOggVoice::Reset() {
    std::unique_ptr<platform::cVorbisDecoder> old;
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    // This leaves m_pNew null with m_bNew set, so unless Open follows first, the next Latch
    // installs no decoder and the voice falls silent.
    old = std::move(m_pNew);
    m_bNew = true;
    m_bPlayReq = false;
    m_bLoopSet = true;
    m_nLoopReq = 0;
    m_fVolumeReq = 1.0f;
}

void cOggVoice::SetLoop(int32_t nLoops) {
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    m_bLoopSet = true;
    m_nLoopReq = nLoops;
}

void cOggVoice::SetVolume(float fVolume) {
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    m_fVolumeReq = std::clamp(fVolume, 0.0f, 1.0f);
}

bool cOggVoice::IsPlaying() {
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    return m_bPlayReq && !m_bEnded;
}

void cOggVoice::Latch(int) {
    if (m_bNew) {
        // The new song starts from frame 0 with an empty buffer.
        m_pOld = std::move(m_pDec);  // freed in Render, outside the lock
        m_pDec = std::move(m_pNew);
        m_bNew = false;
        m_vBuf.clear();
        m_nBase = m_nOut = 0;
        m_bEnd = m_bDone = false;
        if (m_pDec) {
            m_nChannels = m_pDec->Channels();
            m_nRate = m_pDec->Rate();
        }
    }
    if (m_bLoopSet) {
        m_nLoops = m_nLoopReq;
        m_bLoopSet = false;
    }
    if (m_bDone) m_bEnded = true;  // the song played to its end: a later Play asks again
    m_bPlay = m_bPlayReq && !m_bEnded;
    m_fVolume = m_fVolumeReq;
}

bool cOggVoice::Fill() {
    if (m_bEnd || !m_pDec) return false;
    m_vChunk.resize(size_t(DECODE_CHUNK) * size_t(m_nChannels));
    // At the end a read returns 0. If loops remain and Rewind succeeds, one more read is tried; a
    // second 0 (an empty stream) or an error ends the stream. With SetLoop(2) the song plays three
    // times.
    for (int tries = 0; tries < 2; ++tries) {
        int n = m_pDec->Read(m_vChunk.data(), DECODE_CHUNK);
        if (n > 0) {
            m_vBuf.insert(m_vBuf.end(), m_vChunk.begin(), m_vChunk.begin() + ptrdiff_t(n) * m_nChannels);
            return true;
        }
        // The end: loops go on without a gap from the first sample.
        if (n == 0 && m_nLoops != 0 && m_pDec->Rewind()) {
            if (m_nLoops != LOOP_FOREVER) --m_nLoops;
            continue;
        }
        break;
    }
    m_bEnd = true;
    return false;
}

void cOggVoice::Render(float* out, int frames) {
    // This frees a decoder that Latch swapped out, outside the lock.
    m_pOld.reset();
    if (!m_bPlay || !m_pDec || m_bDone) return;
    const int ch = m_nChannels;
    // Drop the frames already passed.
    int64_t i0, f0;
    ResamplePos(m_nOut, m_nRate, i0, f0);
    // Frames before the one under the current output are no longer needed. At 22050 Hz with m_nOut
    // 1000, i0 is 500, so with m_nBase 0 the first 500 frames go.
    int64_t drop = std::min<int64_t>(i0 - m_nBase, int64_t(m_vBuf.size()) / ch);
    if (drop > 0) {
        m_vBuf.erase(m_vBuf.begin(), m_vBuf.begin() + ptrdiff_t(drop * ch));
        m_nBase += drop;
    }
    const float gain = m_fVolume;
    for (int j = 0; j < frames; ++j, ++m_nOut) {
        int64_t i, frac;
        ResamplePos(m_nOut, m_nRate, i, frac);
        // Decoding continues until frame i+1 is buffered, so both neighbours exist, or until Fill
        // reports the end.
        while (i + 1 >= m_nBase + int64_t(m_vBuf.size()) / ch && Fill()) {}
        int64_t have = m_nBase + int64_t(m_vBuf.size()) / ch;
        // Past the last decoded frame the song is over, and the rest of this render stays as the
        // other voices left it.
        if (i >= have) {
            m_bDone = true;
            return;
        }
        const float* a = &m_vBuf[size_t((i - m_nBase) * ch)];
        // The final frame interpolates with itself.
        const float* b = i + 1 < have ? a + ch : a;
        float t = float(frac) / float(MIX_RATE);
        float l = a[0] + (b[0] - a[0]) * t;
        float r = ch == 1 ? l : a[1] + (b[1] - a[1]) * t;
        out[2 * j] += l * gain;
        out[2 * j + 1] += r * gain;
    }
}

cOgg::~cOgg() { Release(); }

bool cOgg::Load() { return true; }  // the decoder is part of the program

bool cOgg::Create(int n) {
    // Create replaces every voice: the old ones leave the mixer and the new ones join it. A
    // negative n makes none.
    for (auto& v : m_lpVoice) g_Mixer.RemoveSource(v.get());
    m_lpVoice.clear();
    m_nVoices = std::max(n, 0);
    m_nCur = -1;
    for (int i = 0; i < m_nVoices; ++i) {
        m_lpVoice.push_back(std::make_shared<cOggVoice>());
        g_Mixer.AddSource(m_lpVoice.back());
    }
    return true;
}

bool cOgg::Play(int nVoice, OGGSLOT* pSlot, bool bLoop, int nVolume) {
    if (!pSlot || !pSlot->szPath[0]) return false;
    // The current voice stops even when nVoice is out of range and false is returned.
    Stop();
    if (nVoice < 0 || nVoice >= int(m_lpVoice.size())) return false;
    cOggVoice& v = *m_lpVoice[size_t(nVoice)];
    v.Reset();
    if (!v.Open(pSlot->szPath)) {
        m_nCur = -1;
        return false;
    }
    // Reset restored full volume, so only values below 100 change it; 50 gives 0.5.
    if (nVolume < 100) SetVolume(nVoice, float(nVolume) * 0.01f);
    v.SetLoop(bLoop ? LOOP_FOREVER : 0);
    v.Play();
    m_nCur = nVoice;
    return true;
}

void cOgg::Stop() {
    if (m_nCur == -1) return;
    if (m_nCur < int(m_lpVoice.size())) m_lpVoice[size_t(m_nCur)]->Stop();
    m_nCur = -1;
}

void cOgg::SetVolume(int nVoice, float fVolume) {
    if (nVoice >= 0 && nVoice < int(m_lpVoice.size())) m_lpVoice[size_t(nVoice)]->SetVolume(fVolume);
}

void cOgg::Release() {
    // A render in progress may still hold a voice until its snapshot is released.
    for (auto& v : m_lpVoice) g_Mixer.RemoveSource(v.get());
    m_lpVoice.clear();
    m_nVoices = 0;
    m_nCur = -1;
}

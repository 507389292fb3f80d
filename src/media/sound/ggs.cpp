/*
 * Plays MIDI through the platform synthesizer as a mixer source. cGgs::Play checks and rebuilds
 * the file with cSmf, then queues load, gain and play requests on the one shared cGgsSource under
 * the mixer's lock. Latch takes the queued requests, and Render carries them out in order before
 * adding the synthesizer's output. LoadGgs makes the source once, possibly taking it from the
 * worker that PrepareGgs started; ReleaseGgs lets it be made again.
 */
#include "media/sound/ggs.h"

#include <algorithm>
#include <future>

#include "core/fileutil.h"
#include "media/sound/midi.h"
#include "media/sound/smf.h"
#include "platform/synth.h"

struct cGgsSource::cImpl {
    platform::cSynth synth;
};

cGgsSource::cGgsSource() : m_p(std::make_unique<cImpl>()) {
    // Both lists start with room for 8, and Latch swaps them, so a few requests per render reuse
    // that room.
    m_vReq.reserve(8);
    m_vTaken.reserve(8);
}
cGgsSource::~cGgsSource() = default;

bool cGgsSource::Open() { return OpenGmSynth(m_p->synth); }

bool cGgsSource::Open(std::string& err) { return OpenGmSynthQuiet(m_p->synth, err); }

void cGgsSource::LoadLocked(std::vector<uint8_t> image) { m_vReq.push_back(cReq{0, false, std::move(image)}); }
void cGgsSource::PlayLocked(bool bLoop) { m_vReq.push_back(cReq{1, bLoop, {}}); }
void cGgsSource::PauseLocked() { m_vReq.push_back(cReq{2, false, {}}); }
void cGgsSource::StopLocked() { m_vReq.push_back(cReq{3, false, {}}); }

// Under the mixer's lock: the swap hands every queued request to Render and leaves an empty list
// for new ones, and the gain requested so far applies from this render on.
void cGgsSource::Latch(int) {
    m_vTaken.clear();
    m_vTaken.swap(m_vReq);
    m_fGain = m_fGainReq;
}

void cGgsSource::Render(float* out, int frames) {
    platform::cSynth& s = m_p->synth;
    // Requests run in the order given, so a load and a play in one render start the new song.
    for (cReq& r : m_vTaken) {
        switch (r.kind) {
        case 0: s.PlayerLoad(r.image); break;
        case 1: s.PlayerPlay(r.bLoop); break;
        case 2: s.PlayerPause(); break;
        default: s.PlayerUnload(); break;
        }
    }
    m_vTaken.clear();
    // The synthesizer renders interleaved stereo into scratch, which is added to the output at the
    // gain.
    m_vScratch.resize(size_t(frames) * 2);
    s.Render(m_vScratch.data(), frames);
    for (int i = 0; i < frames * 2; ++i) out[i] += m_vScratch[size_t(i)] * m_fGain;
}

namespace {
std::shared_ptr<cGgsSource> g_pGgs;
// Set by the first LoadGgs so that a failed soundfont is not loaded again until ReleaseGgs.
bool g_bGgsTried = false;

struct cMade {
    std::shared_ptr<cGgsSource> p;  // null when the soundfont failed
    std::string err;
};
std::future<cMade> g_Making;  // PrepareGgs' worker

cMade MakeGgs() {
    cMade m;
    auto p = std::make_shared<cGgsSource>();
    if (p->Open(m.err)) m.p = p;
    return m;
}
}  // namespace

void PrepareGgs() {
    // Does nothing once the source is made, was tried, or is being made.
    if (g_pGgs || g_bGgsTried || g_Making.valid()) return;
    g_Making = std::async(std::launch::async, MakeGgs);
}

int LoadGgs() {
    if (g_pGgs) return 0;
    if (g_bGgsTried) return 1;  // the soundfont failed once: not tried again
    g_bGgsTried = true;
    // The log line is written here, on the caller's thread, as without the worker.
    cMade m = g_Making.valid() ? g_Making.get() : MakeGgs();
    if (!m.p) {
        ReportGmSynthFailure(m.err);
        return 1;
    }
    g_pGgs = m.p;
    // Only a source that opened joins the mixer.
    g_Mixer.AddSource(m.p);
    return 0;
}

void ReleaseGgs() {
    // A worker still running is waited for and its result dropped.
    if (g_Making.valid()) g_Making.get();
    if (g_pGgs) g_Mixer.RemoveSource(g_pGgs.get());
    g_pGgs.reset();
    // Cleared so the next LoadGgs tries again.
    g_bGgsTried = false;
}

// 50 percent gives int(63.5) - 127 = 63 - 127 = -64.
int MasterVolumeOf(int nPercent) { return int(1.27 * nPercent) - 127; }

// -64 gives 63 / 127, about 0.5; values outside -127..0 are clamped first.
float MasterVolumeGain(int v) { return float(std::clamp(v, -127, 0) + 127) / 127.0f; }

cGgs::~cGgs() = default;

bool cGgs::Open(bool bDirectMusic) {
    (void)bDirectMusic;  // one synthesizer serves both devices
    if (LoadGgs() != 0) return false;
    m_nCur = 0;
    return true;
}

bool cGgs::Play(int nId, const char* path, bool bLoop, int nVolume) {
    // The current song is paused first, even when the new one then fails to start.
    Stop(true);
    if (!g_pGgs) return false;
    std::string ext;
    GetExtension(ext, path);
    // Only the lower-case extension "mid" is accepted.
    if (ext != "mid") return false;
    // The file is checked and rebuilt before the synthesizer sees it.
    cSmf smf;
    smf.Load(path);
    if (!smf.IsLoaded()) return false;
    m_nMasterVolume = MasterVolumeOf(nVolume);
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    // The three requests are queued under one lock, so a single latch takes them together.
    g_pGgs->LoadLocked(std::move(smf.m_pSmf));
    g_pGgs->SetGainLocked(MasterVolumeGain(m_nMasterVolume));
    g_pGgs->PlayLocked(bLoop);
    m_nCur = nId;
    return true;
}

void cGgs::Stop(bool bPause) {
    if (!g_pGgs) return;
    std::lock_guard<std::mutex> g(g_Mixer.Lock());
    if (bPause) g_pGgs->PauseLocked();
    else g_pGgs->StopLocked();
}

void cGgs::Release() { ReleaseGgs(); }

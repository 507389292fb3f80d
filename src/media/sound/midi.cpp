/*
 * Plays a standard MIDI file through a stream of MIDIHDR buffers. Each event in those buffers is a
 * 12-byte delta, stream id and event word, and long data follows padded to 4 bytes. cMidi converts
 * the track with FillBuffer, alternating between two buffers. cMidiStream, a mixer source, walks
 * the queued buffers in Latch to give each due event a frame offset, and Render sends the events
 * to a sink between slices of synthesized audio. A finished buffer returns through OnDone, which
 * refills it or ends, loops or stops the song; stream and player state changes under the mixer's
 * lock, and cMidiSet keeps one cMidi per player.
 */
#include "media/sound/midi.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/fileutil.h"
#include "core/log.h"
#include "platform/synth.h"

namespace {

uint32_t Get32LE(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put32LE(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Whether the last event with the callback flag that played from a returned buffer is the end
// of the track.
bool EndsSong(const MIDIHDR& h) {
    // dwOffset is where Latch saw the buffer's latest callback event; the event word is that
    // event's third 32-bit field.
    if (h.dwOffset + 12 > h.dwBytesRecorded) return false;
    uint32_t ev = Get32LE(h.lpData + h.dwOffset + 8);
    // Only a short event counts, since a long event's length could equal the end marker in the low
    // 24 bits.
    return !(ev & MEVT_F_LONG) && (ev & 0xFFFFFF) == MEVT_END_OF_TRACK;
}

class cSynthSink : public cMidiSink {
public:
    cSynthSink() { m_bOpen = OpenGmSynth(m_synth); }
    void Short(uint32_t msg) override { m_synth.ShortMessage(msg); }
    void Long(const uint8_t* data, int len) override {
        // The synthesizer takes the bytes between F0 and F7.
        if (len < 1 || data[0] != 0xF0) return;
        int n = len - 1;
        if (n > 0 && data[len - 1] == 0xF7) --n;
        m_synth.SysEx(data + 1, n);
    }
    void AllNotesOff() override { m_synth.AllNotesOff(); }
    void Render(float* out, int frames) override { m_synth.Render(out, frames); }

private:
    platform::cSynth m_synth;
    bool m_bOpen = false;
};

}  // namespace

bool OpenGmSynthQuiet(platform::cSynth& synth, std::string& err) { return synth.Open(platform::DEFAULT_SOUNDFONT, MIX_RATE, err); }

void ReportGmSynthFailure(const std::string& err) {
    // Logged once per run, whichever caller fails first.
    static std::atomic<bool> bLogged{false};
    if (!bLogged.exchange(true)) ReportLogEC("Midi %s の音色を読み込めません。MIDIは鳴りません (%s)", platform::DEFAULT_SOUNDFONT, err.c_str());
}

bool OpenGmSynth(platform::cSynth& synth) {
    std::string err;
    if (OpenGmSynthQuiet(synth, err)) return true;
    ReportGmSynthFailure(err);
    return false;
}

// ---- The stream device ----

cMidiStream::cMidiStream(cMidi* pOwner, std::unique_ptr<cMidiSink> pOwnSink, cMidiSink* pSink)
    : m_pOwner(pOwner), m_pOwnSink(std::move(pOwnSink)), m_pSink(pSink ? pSink : m_pOwnSink.get()) {
    m_vPlan.reserve(256);
    m_vPlanData.reserve(4096);
}

// Latch divides by the division for its frames per tick, so 0 is replaced with 96.
void cMidiStream::SetTimeDivision(uint32_t nTicks) { m_nDivision = nTicks ? nTicks : 96; }

void cMidiStream::Out(MIDIHDR* h) {
    h->dwFlags = (h->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    m_queue.push_back(h);
}

void cMidiStream::Restart() {
    // Already playing: nothing changes.
    if (m_nState == 1) return;
    if (m_nState == 0) {
        // Time starts now: the first event waits its delta from here.
        m_dLast = m_dNow;
        m_bPending = false;
        // Marks a restart in this latch, as when OnDone loops a song, so the song can end at most
        // once per render.
        if (m_bInLatch) m_bRestarted = true;
    } else {
        // From a pause the waiting event keeps its place relative to now.
        m_dLast += m_dNow;
        if (m_bPending) m_dNext += m_dNow;
    }
    m_nState = 1;
}

void cMidiStream::ReturnAll() {
    // Buffers taken back by a stop or a reset are not reported done: that report asks for
    // a refill.
    for (MIDIHDR* h : m_queue) h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    m_queue.clear();
    // The cursor and the waiting event belong to the front buffer, so they reset with the queue.
    m_nCursor = 0;
    m_bPending = false;
    NotesOff();
}

void cMidiStream::NotesOff() {
    // Outside a render's latch the plan belongs to the render: the request waits for the next.
    if (m_bInLatch) m_vPlan.push_back(cPlanned{int(m_dNow), 2, 0, 0, 0});
    else m_bNotesOffReq = true;
}

void cMidiStream::StopStream() {
    ReturnAll();
    m_nState = 0;
    // A stop also returns to the MIDI default tempo of 500000 microseconds per quarter note; a
    // reset keeps the current tempo.
    m_nTempo = 500000;
}

void cMidiStream::Pause() {
    // Only a playing stream pauses.
    if (m_nState != 1) return;
    m_nState = 2;
    // Times are kept relative to the pause.
    m_dLast -= m_dNow;
    if (m_bPending) m_dNext -= m_dNow;
    NotesOff();
}

void cMidiStream::ResetStream() {
    ReturnAll();
    m_nState = 0;
}

// Under the mixer's lock before each render: turns the events due within 'frames' into a plan of
// offsets for Render.
void cMidiStream::Latch(int frames) {
    m_vPlan.clear();
    m_vPlanData.clear();
    m_bInLatch = true;
    m_bRestarted = false;
    // Times in Latch count frames from this render's start.
    m_dNow = 0;
    // A notes-off asked for between renders goes first, at offset 0.
    if (m_bNotesOffReq) m_vPlan.push_back(cPlanned{0, 2, 0, 0, 0});
    m_bNotesOffReq = false;
    while (m_nState == 1 && !m_queue.empty()) {
        MIDIHDR* h = m_queue.front();
        // Bytes past either the recorded count or the buffer length are never read.
        const uint32_t size = std::min(h->dwBytesRecorded, h->dwBufferLength);
        const uint8_t* p = h->lpData + m_nCursor;
        uint32_t evSize = 12;
        uint32_t ev = 0;
        // The buffer is used up when no whole 12-byte event is left, or when a long event's data
        // would run past the end.
        bool bDone = m_nCursor + 12 > size;
        if (!bDone) {
            ev = Get32LE(p + 8);
            if (ev & MEVT_F_LONG) {
                uint32_t len = ev & 0xFFFFFF;
                // Long data is padded to 4 bytes: 5 data bytes make an event of 12 + 8 = 20.
                evSize = 12 + ((len + 3) & ~3u);
                bDone = evSize > size - m_nCursor;
            }
        }
        if (bDone) {
            // A song ends at most once per render: after a restart in this render its end waits
            // for the next, so a looping song shorter than a render (or without length) does not
            // start again without end under the mixer's lock.
            if (m_bRestarted && EndsSong(*h)) break;
            // The buffer has played: back to its owner, which may queue more or stop.
            m_queue.pop_front();
            m_nCursor = 0;
            h->dwFlags = (h->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            // OnDone may queue the other buffer, restart or stop, which changes the state and
            // queue this loop tests.
            if (m_pOwner) m_pOwner->OnDone(h);
            continue;
        }
        if (!m_bPending) {
            // Frames per tick: tempo 500000 at division 480 gives MIX_RATE / 960.
            double spt = double(m_nTempo) * MIX_RATE / (1e6 * m_nDivision);
            // Deltas count from m_dLast, the exact time of the previous event, so fractions of a
            // frame carry over.
            m_dNext = m_dLast + double(Get32LE(p)) * spt;
            m_bPending = true;
        }
        // An event not due in this render stays pending for the next latch.
        if (m_dNext >= frames) break;
        // A time before this render's start, as after resuming from a pause, plays at frame 0.
        m_dLast = m_dNow = std::max(m_dNext, 0.0);
        m_bPending = false;
        int offset = std::min(int(m_dNow), frames - 1);
        if (ev & MEVT_F_LONG) {
            uint32_t len = ev & 0xFFFFFF;
            m_vPlan.push_back(cPlanned{offset, 1, 0, uint32_t(m_vPlanData.size()), len});
            m_vPlanData.insert(m_vPlanData.end(), p + 12, p + 12 + len);
        } else if ((ev & 0x3F000000u) == MEVT_TEMPO) {
            if (ev & 0xFFFFFF) m_nTempo = ev & 0xFFFFFF;
        } else if ((ev & 0x3F000000u) == 0) {
            m_vPlan.push_back(cPlanned{offset, 0, ev & 0xFFFFFF, 0, 0});
        }
        // Remembers the latest callback event for EndsSong when the buffer comes back.
        if (ev & MEVT_F_CALLBACK) h->dwOffset = m_nCursor;
        m_nCursor += evSize;
    }
    if (m_nState == 1) {
        // Rebases times on the next render: an event due at frame 1100 of a 1024-frame render is
        // due at 76 next time.
        m_dLast -= frames;
        if (m_bPending) m_dNext -= frames;
    }
    m_dNow = 0;
    m_bInLatch = false;
}

void cMidiStream::Render(float* out, int frames) {
    if (!m_pSink) return;
    m_vScratch.resize(size_t(frames) * 2);
    int done = 0;
    // Renders the synthesizer from what is done up to 'to', so each event acts at its own frame.
    auto upTo = [&](int to) {
        if (to > done) {
            m_pSink->Render(m_vScratch.data() + 2 * done, to - done);
            done = to;
        }
    };
    for (const cPlanned& e : m_vPlan) {
        // An offset before what is already rendered acts at the current point, since upTo never
        // goes back.
        upTo(std::min(e.offset, frames));
        if (e.kind == 0) m_pSink->Short(e.msg);
        else if (e.kind == 1) m_pSink->Long(m_vPlanData.data() + e.dataOff, int(e.dataLen));
        else m_pSink->AllNotesOff();
    }
    upTo(frames);
    // Added into out, not copied, so other sources mix with it.
    for (int i = 0; i < frames * 2; ++i) out[i] += m_vScratch[size_t(i)];
}

// ---- The player ----

cMidi::cMidi(const char* file, cMidiSink* pSink) {
    Load(file);
    // A file that fails leaves no stream, and Play, Stop and the destructor then do nothing.
    if (!IsLoaded()) return;
    // Open: two buffers, the stream with the file's time division, the first buffer queued.
    for (int i = 0; i < 2; ++i) {
        m_vData[i].assign(size_t(m_nBufSize), 0);
        m_pHdr[i] = MIDIHDR{m_vData[i].data(), uint32_t(m_nBufSize), 0, uintptr_t(i), 0, 0};
    }
    // Without a given sink the stream owns a synthesizer sink of its own.
    m_hStream = std::make_shared<cMidiStream>(this, pSink ? nullptr : std::make_unique<cSynthSink>(), pSink);
    g_Mixer.AddSource(m_hStream);
    {
        std::lock_guard<std::mutex> g(g_Mixer.Lock());
        // Bytes 12 and 13 of the image are the header's time division, big-endian.
        m_hStream->SetTimeDivision(uint32_t(m_pSmf[12]) << 8 | m_pSmf[13]);
        m_nPos = SMF_HEADER;
        m_nPlayState = 0;
        // The first buffer is filled and queued while stopped; Play starts the stream.
        Feed();
    }
    // Skips are logged outside the lock.
    FlushLog();
}

void cMidi::FlushLog() {
    uint32_t n, bytes;
    {
        std::lock_guard<std::mutex> g(g_Mixer.Lock());
        // Taken under the lock because FillBuffer updates the counts there.
        n = m_nSkipped, bytes = m_nSkipBytes;
        m_nSkipped = 0;
    }
    if (n) ReportLogEC("Midi %s Skip %uバイトのイベントはバッファに入りません (%u個)", m_strFile.c_str(), bytes, n);
}

cMidi::~cMidi() {
    if (!m_hStream) return;
    {
        std::lock_guard<std::mutex> g(g_Mixer.Lock());
        // ResetStream hands back the queued buffers under the lock before the stream leaves the
        // mixer.
        m_hStream->ResetStream();
        m_hStream->Detach();
    }
    g_Mixer.RemoveSource(m_hStream.get());
    FlushLog();
}

uint32_t cMidi::TrackEnd() const {
    // Bytes 18 to 21 hold the track length, big-endian; the end is capped at the image size so a
    // length too large cannot read past it.
    uint32_t len = uint32_t(m_pSmf[18]) << 24 | uint32_t(m_pSmf[19]) << 16 | uint32_t(m_pSmf[20]) << 8 | m_pSmf[21];
    return uint32_t(std::min<size_t>(SMF_HEADER + size_t(len), m_pSmf.size()));
}

void cMidi::Feed() {
    if (m_nPos >= TrackEnd()) return;
    MIDIHDR& h = m_pHdr[m_nCurHdr];
    // The buffer next in turn is still queued; it is refilled when OnDone returns it.
    if (h.dwFlags & MHDR_INQUEUE) return;
    m_nPos += FillBuffer(h);
    h.dwFlags |= MHDR_PREPARED;
    m_hStream->Out(&h);
    m_nCurHdr = (m_nCurHdr + 1) % 2;
}

uint32_t cMidi::FillBuffer(MIDIHDR& h) {
    std::memset(h.lpData, 0, h.dwBufferLength);
    const uint8_t* img = m_pSmf.data();
    const uint32_t end = TrackEnd();
    uint32_t pos = m_nPos, written = 0;
    // Byte offset of the last event written, whose word may get the callback flag below.
    int64_t last = -1;
    bool bEnd = false;
    while (pos < end && !bEnd) {
        uint32_t delta;
        int n = ReadVLQ(img + pos, delta, end - pos);
        // A delta with no status byte after it ends the fill: pos jumps to end so nothing more is
        // sent.
        if (n == 0 || pos + uint32_t(n) >= end) {
            pos = end;  // the image ends inside an event: nothing more to send
            break;
        }
        uint32_t at = pos + uint32_t(n);
        uint8_t status = img[at];
        uint32_t consumed = uint32_t(n), size = 12, word = 0, longLen = 0, dataAt = 0;
        bool bSend = true;
        // C0 to DF carry one data byte, other channel messages two; the status goes in the word's
        // low byte.
        if (status >= 0xC0 && status <= 0xDF) {
            if (at + 2 > end) { pos = end; break; }
            word = uint32_t(img[at + 1]) << 8 | status;
            consumed += 2;
        } else if (status < 0xF0) {
            if (at + 3 > end) { pos = end; break; }
            word = uint32_t(img[at + 2]) << 16 | uint32_t(img[at + 1]) << 8 | status;
            consumed += 3;
        } else if (status == 0xF0 || status == 0xF7) {
            uint32_t l;
            int m = ReadVLQ(img + at + 1, l, end - at - 1);
            // A length running past the track end ends the fill.
            if (m == 0 || l > end - at - 1 - uint32_t(m)) { pos = end; break; }
            // The long data is the status byte plus its l bytes.
            longLen = l + 1;
            dataAt = at + 1 + uint32_t(m);
            size = 12 + ((longLen + 3) & ~3u);
            word = MEVT_F_LONG | longLen;
            consumed += 1 + uint32_t(m) + l;
        } else {
            if (at + 2 > end) { pos = end; break; }
            uint8_t type = img[at + 1];
            uint32_t l;
            int m = ReadVLQ(img + at + 2, l, end - at - 2);
            if (m == 0 || l > end - at - 2 - uint32_t(m)) { pos = end; break; }
            consumed += 2 + uint32_t(m) + l;
            // Set Tempo (meta 51, 3 bytes) becomes a tempo event; end of track (2F) becomes a
            // callback end marker and stops the fill.
            if (type == 0x51 && l == 3) {
                const uint8_t* t = img + at + 2 + m;
                word = MEVT_TEMPO | uint32_t(t[0]) << 16 | uint32_t(t[1]) << 8 | t[2];
            } else if (type == 0x2F) {
                word = MEVT_F_CALLBACK | MEVT_END_OF_TRACK;
                bEnd = true;
            } else {
                bSend = false;  // not sent; its time goes to the next event written
            }
        }
        if (!bSend) {
            // Its delta goes into m_nCarry and is added to the next written event, so later events
            // keep their times.
            m_nCarry += delta;
            pos += consumed;
            continue;
        }
        // An event that does not fit the rest waits for the next buffer; bEnd is cleared so an end
        // marker that was not written is not taken as written.
        if (size > h.dwBufferLength - written) {
            if (written == 0) {
                // It would never fit: skipped, so that the song goes on.
                ++m_nSkipped;
                // Only the latest skipped size is kept; FlushLog reports it with the count.
                m_nSkipBytes = size;
                m_nCarry += delta;
                pos += consumed;
                bEnd = false;
                continue;
            }
            bEnd = false;
            break;
        }
        uint8_t* w = h.lpData + written;
        Put32LE(w, delta + m_nCarry);
        m_nCarry = 0;
        // The stream id word is 0.
        Put32LE(w + 4, 0);
        Put32LE(w + 8, word);
        if (longLen) {
            // Long data starts with its status byte (F0 or F7), then the file's bytes.
            w[12] = status;
            std::memcpy(w + 13, img + dataAt, longLen - 1);
        }
        last = written;
        written += size;
        pos += consumed;
    }
    // Without an end marker the last event gets the callback flag, so dwOffset points at it and
    // EndsSong reads that event when the buffer returns.
    if (last >= 0 && !bEnd) {
        uint8_t* w = h.lpData + last + 8;
        Put32LE(w, Get32LE(w) | MEVT_F_CALLBACK);
    }
    h.dwBytesRecorded = written;
    // Feed sets the prepared flag and Out the queued one.
    h.dwFlags = 0;
    h.dwOffset = 0;
    // The track bytes consumed, which Feed adds to m_nPos.
    return pos - m_nPos;
}

void cMidi::OnDone(MIDIHDR* h) {
    // The end marker stops and rewinds the song, queuing its first buffer; with m_bLoop,
    // PlayLocked starts it again and queues the second.
    if (EndsSong(*h)) {
        StopLocked(false);
        if (m_bLoop) PlayLocked(true);
    } else {
        Feed();
    }
}

void cMidi::PlayLocked(bool bLoop) {
    m_bLoop = bLoop;
    // m_bLoop changes even while playing, but a play while playing does not restart.
    if (m_nPlayState == 1) return;
    m_hStream->Restart();
    int prev = m_nPlayState;
    m_nPlayState = 1;
    // From a stop the second buffer is queued too; from a pause the queue is kept.
    if (prev == 0) Feed();
}

void cMidi::StopLocked(bool bPause) {
    if (!bPause) {
        // A stop empties the stream, rewinds to the track start and queues the first buffer again
        // for the next play.
        m_hStream->StopStream();
        m_nPlayState = 0;
        m_nPos = SMF_HEADER;
        m_nCarry = 0;
        Feed();
    } else if (m_nPlayState == 1) {
        m_hStream->Pause();
        m_nPlayState = 2;
    }
}

void cMidi::Play(bool bLoop) {
    if (!m_hStream) return;
    {
        std::lock_guard<std::mutex> g(g_Mixer.Lock());
        PlayLocked(bLoop);
    }
    FlushLog();
}

void cMidi::Stop(bool bPause) {
    if (!m_hStream) return;
    {
        std::lock_guard<std::mutex> g(g_Mixer.Lock());
        StopLocked(bPause);
    }
    FlushLog();
}

// ---- The set ----

cMidiSet::~cMidiSet() { Clear(); }

bool cMidiSet::Play(int nPlayer, const char* path, bool bLoop) {
    // Every player's song is paused and then deleted, so at most one cMidi exists after this.
    Stop(true);
    for (cMidi*& m : m_vMidi) {
        delete m;
        m = nullptr;
    }
    std::string ext;
    GetExtension(ext, path);
    // A set with no players or an extension other than "mid" fails with nothing playing.
    if (ext != "mid" || m_vMidi.empty()) return false;
    cMidi*& slot = m_vMidi.At(nPlayer);
    slot = new cMidi(path);
    // A file that does not load stays in the slot until the next Play or Clear.
    if (!slot->IsLoaded()) return false;
    slot->Play(bLoop);
    return true;
}

void cMidiSet::Stop(bool bPause) {
    for (cMidi* m : m_vMidi)
        if (m) m->Stop(bPause);
}

// New slots start null.
void cMidiSet::Resize(int nPlayers) { m_vMidi.resize(size_t(std::max(nPlayers, 0)), nullptr); }

void cMidiSet::Clear() {
    for (cMidi* m : m_vMidi) delete m;
    m_vMidi.clear();
}

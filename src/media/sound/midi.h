// MIDI music: the stream device of our own (it plays buffers of stream events by tempo in
// sample time into the synthesizer and hands finished buffers back inside the mixer's render),
// the player that feeds it from a rebuilt standard MIDI file, and the set of players.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/vec.h"
#include "media/sound/mixer.h"
#include "media/sound/smf.h"

namespace platform {
class cSynth;
}

struct MIDIHDR {
    uint8_t* lpData = nullptr;
    uint32_t dwBufferLength = 0;
    uint32_t dwBytesRecorded = 0;
    uintptr_t dwUser = 0;
    uint32_t dwFlags = 0;
    uint32_t dwOffset = 0;  // offset of the last event with the callback flag that played
};
enum : uint32_t { MHDR_DONE = 1, MHDR_PREPARED = 2, MHDR_INQUEUE = 4 };
// Event words of the stream buffers: delta, stream id, event, then long data padded to 4 bytes.
constexpr uint32_t MEVT_F_LONG = 0x80000000u;
constexpr uint32_t MEVT_F_CALLBACK = 0x40000000u;
constexpr uint32_t MEVT_TEMPO = 0x01000000u;
constexpr uint32_t MEVT_END_OF_TRACK = 0x002FFFu;  // FF 2F 00 as a short event

// Where the stream device's messages sound: the synthesizer, or a recording fake in tests.
class cMidiSink {
public:
    virtual ~cMidiSink() = default;
    virtual void Short(uint32_t msg) = 0;
    virtual void Long(const uint8_t* data, int len) = 0;  // F0 or F7 first
    virtual void AllNotesOff() = 0;
    virtual void Render(float* out, int frames) = 0;  // writes stereo frames
};

// The General MIDI synthesizer with Debian's soundfont; false, logged once per run, when it
// cannot be loaded (MIDI is then silent).
bool OpenGmSynth(platform::cSynth& synth);
// The same in two halves, for a synthesizer made on another thread: the open without the log
// line (the reason in err), and the line (once per run).
bool OpenGmSynthQuiet(platform::cSynth& synth, std::string& err);
void ReportGmSynthFailure(const std::string& err);

class cMidi;

class cMidiStream : public cMixSource {
public:
    cMidiStream(cMidi* pOwner, std::unique_ptr<cMidiSink> pOwnSink, cMidiSink* pSink);
    // Under the mixer's lock, as the multimedia stream calls.
    void SetTimeDivision(uint32_t nTicks);
    void Out(MIDIHDR* h);
    void Restart();
    void StopStream();
    void Pause();
    void ResetStream();  // returns every buffer, notes off
    void Detach() { m_pOwner = nullptr; }

    void Latch(int frames) override;
    void Render(float* out, int frames) override;

private:
    struct cPlanned {
        int offset = 0;
        int kind = 0;  // 0 short, 1 long, 2 notes off
        uint32_t msg = 0;
        uint32_t dataOff = 0, dataLen = 0;
    };
    void ReturnAll();
    void NotesOff();
    cMidi* m_pOwner;
    std::unique_ptr<cMidiSink> m_pOwnSink;
    cMidiSink* m_pSink;
    std::deque<MIDIHDR*> m_queue;
    uint32_t m_nCursor = 0;
    int m_nState = 0;  // 0 stopped, 1 playing, 2 paused
    uint32_t m_nDivision = 96;
    uint32_t m_nTempo = 500000;  // microseconds per quarter note
    bool m_bPending = false;     // m_dNext holds the time of the event at the cursor
    double m_dLast = 0, m_dNext = 0, m_dNow = 0;  // samples from the start of the render
    bool m_bInLatch = false, m_bNotesOffReq = false;
    bool m_bRestarted = false;  // the song started again during this render's latch
    std::vector<cPlanned> m_vPlan;
    std::vector<uint8_t> m_vPlanData;
    std::vector<float> m_vScratch;
};

constexpr int MIDI_BUFFER = 24000;  // bytes per stream buffer

class cMidi : public cSmf {
public:
    // Loads the file and opens the stream; pSink (tests) replaces the synthesizer.
    explicit cMidi(const char* file, cMidiSink* pSink = nullptr);
    ~cMidi() override;
    void Play(bool bLoop);
    void Stop(bool bPause);

    // Under the mixer's lock.
    void PlayLocked(bool bLoop);
    void StopLocked(bool bPause);
    void Feed();
    uint32_t FillBuffer(MIDIHDR& h);  // bytes of the image consumed
    void OnDone(MIDIHDR* h);          // a buffer came back from the stream

    int m_nCurHdr = 0;
    std::shared_ptr<cMidiStream> m_hStream;
    MIDIHDR m_pHdr[2];
    uint8_t m_nHdr = 2;
    int m_nBufSize = MIDI_BUFFER;
    uint32_t m_nPos = SMF_HEADER;
    int m_nPlayState = 0;  // 0 stopped, 1 playing, 2 paused
    int m_bLoop = 0;

private:
    uint32_t TrackEnd() const;
    // Skips noticed during a render are logged by the next call from the window thread.
    void FlushLog();
    uint32_t m_nSkipped = 0, m_nSkipBytes = 0;
    std::vector<uint8_t> m_vData[2];
    uint32_t m_nCarry = 0;  // ticks of events not sent, added to the next event written
};

class cMidiSet {
public:
    virtual ~cMidiSet();
    virtual bool Play(int nPlayer, const char* path, bool bLoop);
    virtual void Stop(bool bPause);
    virtual void Resize(int nPlayers);
    virtual void Clear();  // destroys every player

    cVec<cMidi*> m_vMidi;
};

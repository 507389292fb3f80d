// Standard MIDI files: the reader's refusals, the rebuilt image, and the stream player's timing
// through a recording sink.
#include <gtest/gtest.h>

#include "core/format.h"
#include "media/sound/midi.h"
#include "sound_fixture.h"

using namespace soundtest;

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the four bytes most significant first, the order the MIDI file format uses for lengths.
void BE32(Bytes& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(v >> (8 * i)));
}
Bytes Header(int format, int tracks, int division) {
    // The header is 14 bytes with length 6, followed by format, track count and division, each as
    // 16 bits most significant first.
    Bytes b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks), uint8_t(division >> 8), uint8_t(division)};
    return b;
}
// The chunk length is the number of event bytes, with no padding added.
Bytes Track(const Bytes& events) {
    Bytes b = {'M', 'T', 'r', 'k'};
    BE32(b, uint32_t(events.size()));
    b.insert(b.end(), events.begin(), events.end());
    return b;
}
// The header's track count is the number of tracks given, so a test must patch the bytes to make
// the two disagree.
Bytes Smf(int format, int division, std::initializer_list<Bytes> tracks) {
    Bytes b = Header(format, int(tracks.size()), division);
    for (const Bytes& t : tracks) {
        Bytes c = Track(t);
        b.insert(b.end(), c.begin(), c.end());
    }
    return b;
}
// An end-of-track meta event at delta 0.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

class SmfTest : public SoundFixture {
protected:
    // Names the file t.mid so that every refusal line begins "Midi t.mid Init".
    Bytes Parse(const Bytes& file) {
        cSmf smf;
        smf.m_strFile = "t.mid";
        return smf.Parse(file);
    }
    // The merged events of an image (after the 22-byte header).
    static Bytes Events(const Bytes& image) { return Bytes(image.begin() + SMF_HEADER, image.end()); }
};

// Each byte carries seven bits, and every byte but the last has the top bit set; 0x80 becomes 0x81
// 0x00. Four bytes reach at most 0x0FFFFFFF, so 0x10000000 makes WriteVLQ return 0.
TEST(Vlq, ValuesAndLimits) {
    struct Case { uint32_t value; Bytes bytes; };
    const Case cases[] = {{0, {0x00}}, {0x7F, {0x7F}}, {0x80, {0x81, 0x00}}, {0x3FFF, {0xFF, 0x7F}}, {0x4000, {0x81, 0x80, 0x00}},
                          {0x1FFFFF, {0xFF, 0xFF, 0x7F}}, {0x200000, {0x81, 0x80, 0x80, 0x00}}, {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}};
    for (const Case& c : cases) {
        uint8_t buf[4];
        ASSERT_EQ(WriteVLQ(buf, c.value), int(c.bytes.size())) << c.value;
        EXPECT_EQ(Bytes(buf, buf + c.bytes.size()), c.bytes);
        uint32_t v;
        EXPECT_EQ(ReadVLQ(c.bytes.data(), v), int(c.bytes.size()));
        EXPECT_EQ(v, c.value);
    }
    uint8_t buf[4];
    EXPECT_EQ(WriteVLQ(buf, 0x10000000), 0);
    // Four bytes that all continue are refused with 0. With only 2 bytes allowed, two continuing
    // bytes run out and also return 0.
    const uint8_t endless[] = {0x81, 0x81, 0x81, 0x81, 0x00};
    uint32_t v;
    EXPECT_EQ(ReadVLQ(endless, v), 0);
    EXPECT_EQ(ReadVLQ(endless + 2, v, 2), 0);  // runs out of bytes
}

TEST_F(SmfTest, RefusedFilesWithTheirLines) {
    const Bytes note = {0x00, 0x90, 60, 100};
    Bytes longHeader = Smf(0, 96, {kEnd});
    // Byte 7 is the low byte of the header length, so the header now claims 7 bytes.
    longHeader[7] = 7;
    Bytes shortTrack = Smf(0, 96, {Cat({note, kEnd})});
    // Byte 21 is the low byte of the track length. 100 is far more than the 8 event bytes present.
    shortTrack[21] = 100;  // the track's length past the file
    Bytes tooManyTracks = Smf(1, 96, {kEnd});
    // Byte 11 is the low byte of the track count, so the header claims two tracks while one chunk
    // follows.
    tooManyTracks[11] = 2;
    struct Case { const char* name; Bytes file; const char* line; };
    // In the last case the deltas 0x0FFFFFFF and 0x81 0x80 0x80 0x00, which is 0x200000, add up to
    // 0x101FFFFF ticks. That is past 2^28, and the file must be refused.
    const Case cases[] = {
        {"not MThd", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'}, "Midi t.mid Init 標準MIDIでない(4)"},
        {"header length", longHeader, "Midi t.mid Init 標準MIDIでない(6)"},
        {"format 2", Smf(2, 96, {kEnd}), "Midi t.mid Init 対応フォーマットが2でない"},
        {"format 3", Smf(3, 96, {kEnd}), "Midi t.mid Init 対応フォーマットが0または1でない"},
        {"no MTrk", Cat({Header(0, 1, 96), {'X', 'T', 'r', 'k', 0, 0, 0, 4}, kEnd}), "Midi t.mid Init 標準MIDIでない(4)"},
        {"second chunk not MTrk", Cat({tooManyTracks, {'J', 'U', 'N', 'K', 0, 0, 0, 4}, kEnd}), "Midi t.mid Init 標準MIDIでない(4)"},
        {"SMPTE", Smf(0, 0xE728, {kEnd}), "Midi t.mid Init SMPTE"},
        {"no end of track", Smf(0, 96, {note}), "Midi t.mid Init トラック0に終端がありません"},
        {"event past the chunk", Smf(0, 96, {Bytes{0x00, 0xF0, 0x20, 1, 2}}), "Midi t.mid Init トラック0のイベントがトラックを超えています"},
        {"track past the file", shortTrack, "Midi t.mid Init トラック0の長さがファイルを超えています"},
        {"running status first", Smf(0, 96, {Cat({Bytes{0x00, 60, 100}, kEnd})}), "Midi t.mid Init トラック0でステータスの前にデータがあります"},
        {"more tracks than chunks", Cat({tooManyTracks, Bytes{}}), "Midi t.mid Init トラック1がありません"},
        {"no tracks", Cat({Header(0, 0, 96), Track(kEnd)}), "Midi t.mid Init トラックがありません"},
        {"time of 2^28 ticks", Smf(0, 96, {Cat({Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1, 0x81, 0x80, 0x80, 0x00, 0x80, 60, 0}, kEnd})}),
         "Midi t.mid Init トラック0の時間が長すぎます"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every refused file yields an empty image. rfind at position 0 checks that the last
        // report line begins with the expected text.
        EXPECT_TRUE(Parse(c.file).empty());
        auto lines = ReportLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind(c.line, 0), 0u) << lines.back();
    }
}

TEST_F(SmfTest, MergesTracksAndExpandsRunningStatus) {
    // Track 0: tempo at 0, a note with running status; track 1: a program change at 0 and a
    // note at tick 10, the same time as track 0's second event.
    Bytes t0 = Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {0x0A, 0x90, 60, 100}, {0x05, 64, 100}, {0x00, 0xFF, 0x2F, 0x00}});
    // Track 0 has a tempo of 0x07A120 = 500,000 us at tick 0, a note at 10 and a running-status
    // note at 15. Track 1 has a program change at 0, a note at 10 and its end at 30.
    Bytes t1 = Cat({{0x00, 0xC1, 5}, {0x0A, 0x91, 40, 90}, {0x14, 0xFF, 0x2F, 0x00}});
    Bytes image = Parse(Smf(1, 480, {t0, t1}));
    ASSERT_FALSE(image.empty());
    Bytes head(image.begin(), image.begin() + SMF_HEADER);
    uint32_t len = uint32_t(image.size() - SMF_HEADER);
    // The image is rebuilt as format 0 with one track, keeping division 480 = 0x01E0. Only the low
    // two bytes of the length are checked here.
    EXPECT_EQ(head, (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, uint8_t(len >> 8), uint8_t(len)}));
    // Events at the same tick keep the order of track 0 before track 1. Running status is written
    // out as 0x90. One end of track comes at tick 30, a delta of 0x0F after tick 15.
    EXPECT_EQ(Events(image), Cat({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {0x00, 0xC1, 5}, {0x0A, 0x90, 60, 100}, {0x00, 0x91, 40, 90},
                                  {0x05, 0x90, 64, 100}, {0x0F, 0xFF, 0x2F, 0x00}}));
}

TEST_F(SmfTest, HostileFilesNeverCrash) {
    Bytes good = Smf(1, 96, {Cat({{0x00, 0x90, 60, 100}, {0x10, 0xF0, 0x03, 1, 2, 0xF7}, {0x10, 0xFF, 0x01, 0x02, 'h', 'i'}, {0x10, 60, 0}, kEnd}),
                              Cat({{0x05, 0xB0, 7, 100}, kEnd})});
    // A fixed seed keeps the 3000 mutated files the same on every run.
    SeedRand(7);
    int parsed = 0;
    for (int i = 0; i < 3000; ++i) {
        Bytes f = good;
        int edits = 1 + Rand() % 4;
        for (int e = 0; e < edits; ++e) {
            size_t at = size_t(Rand()) % f.size();
            // An edit either replaces a byte, cuts the file after it, or flips its top bit.
            switch (Rand() % 3) {
            case 0: f[at] = uint8_t(Rand()); break;
            case 1: f.resize(at + 1); break;
            default: f[at] ^= 0x80; break;
            }
        }
        Bytes image = Parse(f);
        if (!image.empty()) {
            ++parsed;
            // Any image that parses must at least hold the header and one event, and it must end
            // with the end-of-track meta.
            ASSERT_GE(image.size(), size_t(SMF_HEADER + 4));
            EXPECT_EQ(Bytes(image.end() - 3, image.end()), (Bytes{0xFF, 0x2F, 0x00}));
        }
    }
    EXPECT_GT(parsed, 0);
    // Empties the report file after the thousands of refusal lines written above.
    testutil::WriteText("Report_Game.txt", "");
}

// Records what the stream device sends, with the sample at which it was sent.
class RecordingSink : public cMidiSink {
public:
    // Each message is stamped with now, which advances only in Render, by the frames rendered.
    struct Msg { int64_t sample; uint32_t msg; };
    std::vector<Msg> msgs;
    int64_t now = 0;
    int notesOff = 0;
    void Short(uint32_t msg) override { msgs.push_back({now, msg}); }
    // A long message is packed with 0xF0 in the top byte, the length from bit 8 and the first data
    // byte at the bottom. Three bytes starting 0xF0 give 0xF00003F0.
    void Long(const uint8_t* data, int len) override { msgs.push_back({now, 0xF0000000u | uint32_t(len) << 8 | data[0]}); }
    void AllNotesOff() override { ++notesOff; }
    void Render(float* out, int frames) override {
        std::fill(out, out + 2 * frames, 0.0f);
        now += frames;
    }
    std::vector<Msg> NoteOns() const {
        std::vector<Msg> v;
        for (const Msg& m : msgs)
            if ((m.msg & 0xF0) == 0x90) v.push_back(m);
        return v;
    }
};

class MidiTest : public SoundFixture {
protected:
    // Renders in chunks of step frames, with a shorter last chunk, through one reused buffer.
    void RenderFor(int frames, int step = 512) {
        std::vector<float> out(size_t(step) * 2);
        for (int done = 0; done < frames; done += step) g_Mixer.Render(out.data(), std::min(step, frames - done));
    }
};

// At 96 ticks per quarter and 500,000 us per quarter a tick is 229.6875 samples.
constexpr double kTick = 44100.0 * 0.5 / 96;

TEST_F(MidiTest, ALoopingSongShorterThanABufferStartsAgainAtOnce) {
    // A note at 0 and its end at 96 ticks, a text meta between, the end of track at 192.
    testutil::WriteBytes("s.mid", Smf(0, 96, {Cat({{0x00, 0x90, 60, 100}, {0x30, 0xFF, 0x01, 0x02, 'h', 'i'}, {0x30, 0x80, 60, 0}, {0x60, 0xFF, 0x2F, 0x00}})}));
    RecordingSink sink;
    {
        cMidi midi("s.mid", &sink);
        ASSERT_TRUE(midi.IsLoaded());
        RenderFor(1000);
        EXPECT_TRUE(sink.msgs.empty());  // stopped until played
        // Resets the clock so that sample times count from Play.
        sink.now = 0;
        midi.Play(true);
        // Three passes plus 100 samples give note ons at 0, 44,100, 88,200 and 132,300. The fourth
        // note's off, 22,050 samples into the pass, is not reached, so there are three offs.
        RenderFor(int(192 * kTick * 3 + 100), 333);
        auto ons = sink.NoteOns();
        ASSERT_EQ(ons.size(), 4u);
        for (size_t i = 0; i < ons.size(); ++i) EXPECT_NEAR(double(ons[i].sample), double(i) * 192 * kTick, 1.0) << i;
        // The text meta does not move the note's end.
        auto offs = std::count_if(sink.msgs.begin(), sink.msgs.end(), [](auto& m) { return (m.msg & 0xF0) == 0x80; });
        EXPECT_EQ(offs, 3);
        // msgs[1] is the first note off, which shows the text meta is not sent to the sink.
        EXPECT_NEAR(double(sink.msgs[1].sample), 96 * kTick, 1.0);
        // Not looping: it plays once more and stops.
        midi.Play(false);
        size_t before = sink.NoteOns().size();
        RenderFor(int(192 * kTick * 3));
        EXPECT_EQ(sink.NoteOns().size(), before);  // the pass under way ends it
        EXPECT_EQ(midi.m_nPlayState, 0);
    }
    // Destroyed: the device left the mixer.
    RenderFor(1000);
}

TEST_F(MidiTest, ALoopingSongShorterThanARenderStartsAgainOncePerRender) {
    // 41 bytes: 1 us per quarter and a note of 2 ticks, so one pass lasts a millionth of a
    // sample; each render plays it at most twice (the end held from the last render, one restart).
    const Bytes tiny = Smf(0, 96, {Cat({{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01}, {0x00, 0x90, 60, 64}, {0x02, 0x80, 60, 64}, kEnd})});
    ASSERT_EQ(tiny.size(), 41u);
    testutil::WriteBytes("tiny.mid", tiny);
    RecordingSink sink;
    cMidi midi("tiny.mid", &sink);
    midi.Play(true);
    // 2 * 44100 / 1024 gives 86 renders, about two seconds.
    constexpr int kStep = 1024, kRenders = 2 * 44100 / kStep;
    std::vector<size_t> perRender;
    for (int i = 0; i < kRenders; ++i) {
        size_t before = sink.NoteOns().size();
        RenderFor(kStep, kStep);
        perRender.push_back(sink.NoteOns().size() - before);
    }
    for (int i = 0; i < kRenders; ++i) {
        EXPECT_GE(perRender[size_t(i)], 1u) << i;  // it keeps looping
        EXPECT_LE(perRender[size_t(i)], 2u) << i;
    }
    EXPECT_LE(sink.notesOff, kRenders + 1);
    EXPECT_EQ(midi.m_nPlayState, 1);
}

TEST_F(MidiTest, TempoChangesAndPauseKeepSampleTime) {
    // Tempo 250,000 us from tick 0: notes at 0, 96 and 192 ticks come every 114.84 samples x 96.
    testutil::WriteBytes("t.mid", Smf(0, 96, {Cat({{0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90}, {0x00, 0x90, 60, 1}, {0x60, 0x90, 61, 1}, {0x60, 0x90, 62, 1}, kEnd})}));
    RecordingSink sink;
    cMidi midi("t.mid", &sink);
    midi.Play(false);
    RenderFor(int(96 * kTick / 2 + 10));
    // Stop with true pauses and keeps the position. It calls AllNotesOff once, and no events
    // arrive during the 5000 frames that follow.
    midi.Stop(true);  // pause after the second note
    RenderFor(5000);
    EXPECT_EQ(sink.notesOff, 1);
    midi.Play(false);
    RenderFor(int(96 * kTick));
    auto ons = sink.NoteOns();
    ASSERT_EQ(ons.size(), 3u);
    EXPECT_NEAR(double(ons[1].sample), 96 * kTick / 2, 1.0);
    // Paused at sample 11,035 with 11,015 samples to the third note; resumed 5,000 later.
    EXPECT_NEAR(double(ons[2].sample - ons[1].sample), 96 * kTick / 2 + 5000, 1.0);
}

TEST_F(MidiTest, AnEventThatNeverFitsIsSkippedAndLogged) {
    // The length bytes 0x81 0xBB 0x70 give 16,384 + 59 * 128 + 112 = 24,048.
    Bytes sysex = {0x00, 0xF0, 0x81, 0xBB, 0x70};  // length 24,048
    sysex.resize(sysex.size() + 24048, 0x01);
    testutil::WriteBytes("x.mid", Smf(0, 96, {Cat({sysex, {0x00, 0xF0, 0x02, 0x7E, 0xF7}, {0x10, 0x90, 60, 100}, kEnd})}));
    RecordingSink sink;
    cMidi midi("x.mid", &sink);
    midi.Play(false);
    RenderFor(int(20 * kTick));
    // The large sysex never reaches the sink. The sink gets the small one, the note on at tick 16
    // and the end of track, and the report names the skip.
    ASSERT_EQ(sink.msgs.size(), 3u);
    EXPECT_EQ(sink.msgs[0].msg, 0xF0000300u | 0xF0);  // the small system-exclusive message
    EXPECT_NEAR(double(sink.msgs[1].sample), 16 * kTick, 1.0);
    EXPECT_EQ(sink.msgs[2].msg, MEVT_END_OF_TRACK);
    auto lines = ReportLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Midi x.mid Skip"), std::string::npos);
}

TEST_F(MidiTest, TheSetRefusesWhatItCannotPlay) {
    cMidiSet set;
    // With one voice, a path that is not .mid is refused, and a missing file is refused with an
    // exact "Create" report line.
    set.Resize(1);
    EXPECT_FALSE(set.Play(0, "a.ogg", true));
    EXPECT_FALSE(set.Play(0, "missing.mid", true));
    EXPECT_EQ(ReportLines().back(), "Midi missing.mid Create ファイルが開けません");
}

}  // namespace

// The music manager with recording players, and the Ogg Vorbis voice.
#include <gtest/gtest.h>

#include <cstring>

#include "media/sound/bgm.h"
#include "gamedata/database.h"
#include "gamedata/systemdata.h"
#include "gamedata/usersettings.h"
#include "platform/fs.h"
#include "platform/oggenc.h"
#include "platform/synth.h"
#include "sound_fixture.h"

using namespace soundtest;

namespace {

// Every player override below appends one line here, and SetUp clears it. Tests compare the whole
// sequence, so both the order of calls cBgm makes and their arguments are checked.
std::vector<std::string> g_log;

// Overrides the cOgg calls so each one is logged instead of touching sound. bLoad and bPlay set
// what Load and Play return, which lets a test drive Init and Play down their failure paths.
class FakeOgg : public cOgg {
public:
    bool bLoad = true, bPlay = true;
    bool Load() override { g_log.push_back("ogg load"); return bLoad; }
    bool Create(int n) override { g_log.push_back("ogg create " + std::to_string(n)); return true; }
    // Logs the voice, the slot's path, the loop flag as 0 or 1 and the volume, for example "ogg
    // play 0 x.ogg 1 50".
    bool Play(int v, OGGSLOT* s, bool loop, int vol) override {
        g_log.push_back("ogg play " + std::to_string(v) + " " + s->szPath + " " + std::to_string(loop) + " " + std::to_string(vol));
        return bPlay;
    }
    void Stop() override { g_log.push_back("ogg stop"); }
    void Release() override { g_log.push_back("ogg release"); }
};
// Open returns bOpen. When it is false, Init falls back to the MIDI set; the test that clears
// bOpen shows this.
class FakeGgs : public cGgs {
public:
    bool bOpen = true, bPlay = true;
    bool Open(bool) override { g_log.push_back("ggs open"); return bOpen; }
    bool Play(int, const char* path, bool, int vol) override {
        g_log.push_back(std::string("ggs play ") + path + " " + std::to_string(vol));
        return bPlay;
    }
    // The pause flag is logged as 0 or 1, so "ggs stop 0" in an expected log is a stop without
    // pause.
    void Stop(bool pause) override { g_log.push_back("ggs stop " + std::to_string(pause)); }
    void Release() override { g_log.push_back("ggs release"); }
};
// Play ignores the voice and loop arguments and logs only the path. Unlike the other two players
// it takes no volume, so no volume appears in its log line.
class FakeMidiSet : public cMidiSet {
public:
    bool bPlay = true;
    bool Play(int p, const char* path, bool loop) override {
        (void)p, (void)loop;
        g_log.push_back(std::string("midi play ") + path);
        return bPlay;
    }
    void Stop(bool pause) override { g_log.push_back("midi stop " + std::to_string(pause)); }
    void Resize(int n) override { g_log.push_back("midi resize " + std::to_string(n)); }
    void Clear() override { g_log.push_back("midi clear"); }
};

// Before each test the three players are wired into bgm and every slot is cleared to an empty path
// and zero volume. SetFile writes into these arrays once Init has been given them, and the tests
// read the results from there.
class BgmTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        g_log.clear();
        bgm.SetPlayers(&ogg, &ggs, &midi);
        for (int i = 0; i < BGM_SLOTS; ++i) oggSlot[i] = OGGSLOT{}, midSlot[i] = MIDSLOT{};
    }
    FakeOgg ogg;
    FakeGgs ggs;
    FakeMidiSet midi;
    cBgm bgm;
    OGGSLOT oggSlot[BGM_SLOTS];
    MIDSLOT midSlot[BGM_SLOTS];
};

// The extension is matched without regard to case. A MIDI path is stored lower-cased and an Ogg
// path keeps its case. A path with no extension fails and writes nothing. An unknown extension
// fails too, yet is written to both slots with kind 0.
TEST_F(BgmTest, SetFileChoosesThePlayerByExtension) {
    ASSERT_TRUE(bgm.Init(1, oggSlot, midSlot, BGM_SLOTS, 0));
    struct Case { const char* path; bool result; int kind; const char* ogg; const char* mid; int vol; };
    const Case cases[] = {
        {"bgm\\a.MID", true, 2, "", "bgm\\a.mid", 80},
        {"bgm\\b.ogg", true, 1, "bgm\\b.ogg", "", 80},
        {"bgm\\c.OGG", true, 1, "bgm\\c.OGG", "", 80},
        {"bgm\\none", false, 0, "", "", 0},
        {"bgm\\d.wav", false, 0, "bgm\\d.wav", "bgm\\d.wav", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Slot 3 is reset for every case so a path left by the previous case cannot pass the next
        // check. The max works because a case fills one side, both sides with 80, or neither.
        oggSlot[3] = OGGSLOT{}, midSlot[3] = MIDSLOT{};
        EXPECT_EQ(bgm.SetFile(3, c.path, 80), c.result);
        // Kind 1 is Ogg, 2 is MIDI, and 0 is either or none.
        EXPECT_EQ(bgm.m_vKind.At(3), c.kind);
        EXPECT_STREQ(oggSlot[3].szPath, c.ogg);
        EXPECT_STREQ(midSlot[3].szPath, c.mid);
        EXPECT_EQ(std::max(oggSlot[3].nVolume, midSlot[3].nVolume), c.vol);
    }
}

// With Init given 1 and the synthesizer opening, m_bExtMidi is 1 and MIDI files go to the
// synthesizer.
TEST_F(BgmTest, PlayDispatchesByKind) {
    ASSERT_TRUE(bgm.Init(1, oggSlot, midSlot, BGM_SLOTS, 0));
    EXPECT_EQ(bgm.m_bExtMidi, 1);
    bgm.SetFile(0, "x.ogg", 50);
    bgm.SetFile(1, "y.mid", 70);
    bgm.SetFile(2, "z.wav", 60);
    g_log.clear();
    // An Ogg slot starts the Ogg voice and then stops the synthesizer, so only one player sounds.
    // The slot's volume of 50 is passed on, and m_vState records kind 1.
    EXPECT_TRUE(bgm.Play(0, 0, true, true, true));
    EXPECT_EQ(g_log, (std::vector<std::string>{"ogg play 0 x.ogg 1 50", "ggs stop 0"}));
    EXPECT_EQ(bgm.m_vState.At(0), 1);
    g_log.clear();
    EXPECT_TRUE(bgm.Play(0, 0, true, false, false));  // the same slot without force
    EXPECT_TRUE(g_log.empty());
    // Moving to the MIDI slot plays through the synthesizer at 70 and then stops Ogg; the state
    // becomes 2.
    EXPECT_TRUE(bgm.Play(0, 1, false, false, false));
    EXPECT_EQ(g_log, (std::vector<std::string>{"ggs play y.mid 70", "ogg stop"}));
    EXPECT_EQ(bgm.m_vState.At(0), 2);
    // Either kind: Ogg first (the MIDI side paused when asked), then MIDI.
    g_log.clear();
    // Slot 2 has kind 0. With Ogg failing, the synthesizer is tried next, its success makes Play
    // return true, and the Ogg voice is stopped afterwards.
    ogg.bPlay = false;
    EXPECT_TRUE(bgm.Play(0, 2, false, true, true));
    EXPECT_EQ(g_log, (std::vector<std::string>{"ogg play 0 z.wav 0 60", "ggs play z.wav 60", "ogg stop"}));
    // Nothing plays: silent, no current slot.
    g_log.clear();
    ggs.bPlay = false;
    // When both players fail, Play returns false, both are stopped, the state falls to 0 and
    // m_nCurSlot becomes -1.
    EXPECT_FALSE(bgm.Play(0, 2, false, false, true));
    EXPECT_EQ(g_log, (std::vector<std::string>{"ogg play 0 z.wav 0 60", "ggs play z.wav 60", "ogg stop", "ggs stop 0"}));
    EXPECT_EQ(bgm.m_vState.At(0), 0);
    EXPECT_EQ(bgm.m_nCurSlot, -1);
}

// Init's log shows that the failed open is followed by clearing the MIDI set, loading Ogg, and
// sizing both the MIDI set and the Ogg voices to 1, matching Init's first argument.
TEST_F(BgmTest, WithoutTheSynthesizerTheStreamPlayersServe) {
    ggs.bOpen = false;
    ASSERT_TRUE(bgm.Init(1, oggSlot, midSlot, BGM_SLOTS, 0));
    EXPECT_EQ(g_log, (std::vector<std::string>{"ggs open", "midi clear", "ogg load", "midi resize 1", "ogg create 1"}));
    bgm.SetFile(6, "s.mid", 100);
    g_log.clear();
    // A MIDI file now goes to the MIDI set, which takes no volume, and the Ogg voice is stopped
    // afterwards.
    EXPECT_TRUE(bgm.Play(0, 6, true, false, true));
    EXPECT_EQ(g_log, (std::vector<std::string>{"midi play s.mid", "ogg stop"}));
    g_log.clear();
    // Release is logged for Ogg and clears the MIDI set. The synthesizer, which never opened, is
    // not released.
    bgm.Release();
    EXPECT_EQ(g_log, (std::vector<std::string>{"ogg release", "midi clear"}));
    g_log.clear();
    // After Release, Play still returns true but calls no player.
    EXPECT_TRUE(bgm.Play(0, 6, true, false, true));  // off: nothing done
    EXPECT_TRUE(g_log.empty());
}

// With the synthesizer open, a failed Ogg load makes Init release the synthesizer and return
// false, leaving m_bInit at 0. The MIDI set is never cleared.
TEST_F(BgmTest, FailedInitReleasesTheMidiSide) {
    ogg.bLoad = false;
    EXPECT_FALSE(bgm.Init(1, oggSlot, midSlot, BGM_SLOTS, 0));
    EXPECT_EQ(g_log, (std::vector<std::string>{"ggs open", "ogg load", "ggs release"}));
    EXPECT_EQ(bgm.m_bInit, 0);
}

// The percentages map 100 to 0, 50 to -64 and 0 to -127. The gain for each is (master + 127) /
// 127, so -64 gives 63/127.
TEST(MasterVolume, PercentToSynthesizerVolume) {
    struct Case { int percent, master; float gain; };
    for (Case c : {Case{100, 0, 1.0f}, Case{50, -64, 63.0f / 127}, Case{0, -127, 0.0f}}) {
        EXPECT_EQ(MasterVolumeOf(c.percent), c.master);
        EXPECT_FLOAT_EQ(MasterVolumeGain(c.master), c.gain);
    }
}

// A sine of 441 Hz, 'seconds' long, as Ogg Vorbis at 'rate' Hz.
std::vector<uint8_t> SineOgg(int rate, int channels, double seconds) {
    std::vector<int16_t> pcm;
    int n = int(rate * seconds);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) pcm.push_back(int16_t(16000 * std::sin(2 * M_PI * 441 * i / rate)));
    std::vector<uint8_t> out;
    EXPECT_TRUE(platform::EncodeOggVorbis(pcm, rate, channels, 0.4f, out));
    return out;
}

// Drives a real cOgg through the offline mixer. TearDown releases it before the fixture resets the
// mixer and drops the sound data.
class OggTest : public SoundFixture {
protected:
    void TearDown() override {
        ogg.Release();
        SoundFixture::TearDown();
    }
    cOgg ogg;
};

TEST_F(OggTest, LoopsWithoutAGapAndResetRestoresFullVolume) {
    testutil::WriteBytes("s.ogg", SineOgg(22050, 1, 0.5));
    ogg.Create(1);
    OGGSLOT slot{"s.ogg", 100};
    ASSERT_TRUE(ogg.Play(0, &slot, true, 100));
    // The first render ends 2000 output frames short of the half-second file's end, so the next
    // render of 4000 frames runs across the loop point.
    double full = Rms(Render(MIX_RATE / 2 - 2000));
    EXPECT_GT(full, 0.2);
    // Across the loop point and far past it the sound goes on at the same level.
    EXPECT_NEAR(Rms(Render(4000)), full, 0.05);
    EXPECT_NEAR(Rms(Render(MIX_RATE)), full, 0.05);
    // Half volume, then a new play at 100 (which sets no volume) is at full volume again.
    ASSERT_TRUE(ogg.Play(0, &slot, false, 50));
    EXPECT_NEAR(Rms(Render(8000)), full / 2, 0.03);
    ASSERT_TRUE(ogg.Play(0, &slot, false, 100));
    EXPECT_NEAR(Rms(Render(8000)), full, 0.03);
    // Without loop it ends.
    Render(MIX_RATE);
    EXPECT_EQ(Rms(Render(1000)), 0.0);
    ogg.Stop();
    EXPECT_EQ(ogg.m_nCur, -1);
}

TEST_F(OggTest, BadFilesAreRefusedAndSilent) {
    ogg.Create(1);
    testutil::WriteBytes("not.ogg", ConstWave(100, 100));
    std::vector<uint8_t> cut = SineOgg(22050, 1, 0.5);
    cut.resize(200);
    testutil::WriteBytes("cut.ogg", cut);
    // A three-channel file, like the others, must be refused and leave silence, no current voice
    // and a report line.
    testutil::WriteBytes("three.ogg", SineOgg(22050, 3, 0.2));
    testutil::WriteBytes("empty.ogg", {});
    const struct { const char* file; const char* reason; } cases[] = {
        {"not.ogg", "not Ogg Vorbis"}, {"cut.ogg", ""}, {"three.ogg", "only 1 or 2 channels"}, {"missing.ogg", ""},
        {"empty.ogg", "empty file"},  // refused before the decoder reads from an empty image
    };
    for (const auto& [f, reason] : cases) {
        SCOPED_TRACE(f);
        OGGSLOT slot{};
        std::strcpy(slot.szPath, f);
        EXPECT_FALSE(ogg.Play(0, &slot, true, 100));
        EXPECT_EQ(ogg.m_nCur, -1);
        EXPECT_EQ(Rms(Render(2000)), 0.0);
        auto lines = ReportLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(std::string("Ogg ") + f + " Open " + reason), std::string::npos);
    }
}

// Screen 1 maps to music 2, which has the file t.ogg, volume 80 and loop 1. User level 2 halves
// the volume, so 80 is played at 40.
TEST_F(BgmTest, MusicRequestsUseTheTableAndTheUserLevel) {
    g_Bgm.SetPlayers(&ogg, &ggs, &midi);
    ASSERT_TRUE(g_Bgm.Init(1, oggSlot, midSlot, BGM_SLOTS, 0));
    g_Database.m_vBgm.assign(3, cBgmDef{});
    g_Database.m_vBgm.At(2).m_strFile = "bgm\\t.ogg";
    g_Database.m_vBgm.At(2).m_nVolume = 80;
    g_SystemData.m_vScreenBgm.assign(6, 0);
    g_SystemData.m_vScreenBgm.At(1) = 2;
    g_SystemData.m_vScreenBgmLoop.assign(6, 0);
    g_SystemData.m_vScreenBgmLoop.At(1) = 1;
    g_UserOption.m_nBgmLevel = 2;  // 50 percent
    g_log.clear();
    RequestBgm(1, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"ogg play 0 bgm\\t.ogg 1 40", "ggs stop 0"}));
    g_log.clear();
    // Screen 0 has music number 0. That stops the synthesizer first and then Ogg.
    RequestBgm(0, 0);  // a screen without music stops it
    EXPECT_EQ(g_log, (std::vector<std::string>{"ggs stop 0", "ogg stop"}));
    g_log.clear();
    // The command plays music 2 without loop, still at 40, and stores 2 in g_nCmdBgm.
    SendBgmCommand(2, 0);
    EXPECT_EQ(g_nCmdBgm.load(), 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"ogg play 0 bgm\\t.ogg 0 40", "ggs stop 0"}));
    g_log.clear();
    SendBgmCommand(0, 1);  // music number 0 stops
    EXPECT_EQ(g_log, (std::vector<std::string>{"ggs stop 0", "ogg stop"}));
    // The globals changed above are put back so later tests start from defaults.
    g_Bgm.Release();
    g_Bgm.SetPlayers(nullptr, nullptr, nullptr);
    g_UserOption = cUserOption{};
    g_SystemData.SetDefaults();
    g_Database.SetDefaults();
}

// One long note on a piano, written to n.mid; the file's bytes.
std::vector<uint8_t> WriteOneNote() {
    // A format 0 file with one track and 96 ticks per quarter. The note on 60 is followed after
    // delta 0x83 0x00, which is 3 * 128 = 384 ticks or four quarters, by its note off and then the
    // end of track.
    std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 12,
                                0x00, 0x90, 60, 110, 0x83, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    // The track holds 4 + 5 + 4 = 13 event bytes, and the file is 35 bytes long. 35 - 22 = 13
    // replaces the 12 written above.
    smf[21] = uint8_t(smf.size() - 22);
    testutil::WriteBytes("n.mid", smf);
    return smf;
}

TEST_F(OggTest, TheSynthesizerPlaysAtTheMasterVolume) {
    // The test needs a real synthesizer, so it is skipped when the default soundfont is absent.
    if (!platform::Exists(platform::DEFAULT_SOUNDFONT)) GTEST_SKIP() << "no soundfont";
    const std::vector<uint8_t> smf = WriteOneNote();
    // The first 30 bytes end eight bytes into the track, while the track claims 13, so opening it
    // must fail with an "Init" report line.
    testutil::WriteBytes("bad.mid", std::vector<uint8_t>(smf.begin(), smf.begin() + 30));
    cGgs ggs;
    ASSERT_TRUE(ggs.Open(false));
    ASSERT_TRUE(ggs.Play(0, "n.mid", true, 100));
    // Volume 100 sets master 0, and volume 0 sets -127 and renders silence; MasterVolumeOf gives
    // the same values.
    EXPECT_EQ(ggs.m_nMasterVolume, 0);
    double full = Rms(Render(8000));
    EXPECT_GT(full, 0.01);
    ASSERT_TRUE(ggs.Play(0, "n.mid", true, 0));
    EXPECT_EQ(ggs.m_nMasterVolume, -127);
    EXPECT_EQ(Rms(Render(8000)), 0.0);
    EXPECT_FALSE(ggs.Play(0, "bad.mid", true, 100));
    EXPECT_NE(ReportLines().back().find("Midi bad.mid Init"), std::string::npos);
    EXPECT_FALSE(ggs.Play(0, "n.MID", true, 100));  // only the exact extension
    ggs.Release();
}

// The synthesizer built ahead by PrepareGgs must render exactly the same samples as one built by
// Open. One prepared and never opened must still release, and a later Open must still succeed.
TEST_F(OggTest, ASynthesizerMadeAheadOnAWorkerPlaysTheSameSamples) {
    if (!platform::Exists(platform::DEFAULT_SOUNDFONT)) GTEST_SKIP() << "no soundfont";
    WriteOneNote();
    std::vector<float> played[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
        if (ahead) PrepareGgs();
        cGgs ggs;
        ASSERT_TRUE(ggs.Open(false));
        ASSERT_TRUE(ggs.Play(0, "n.mid", false, 100));
        played[ahead] = Render(4000);
        ggs.Release();
    }
    EXPECT_GT(Rms(played[0]), 0.01);
    EXPECT_EQ(played[0], played[1]);
    // Made ahead and never taken: the release waits for the worker, and the next open makes its own.
    PrepareGgs();
    ReleaseGgs();
    cGgs ggs;
    EXPECT_TRUE(ggs.Open(false));
    ggs.Release();
}

}  // namespace

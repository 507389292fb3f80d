// Sound effects through the mixer: buffers in turn, volumes, requests, and exact offline renders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/services.h"
#include "gamedata/database.h"
#include "media/input/input_record.h"
#include "sound_fixture.h"

using namespace soundtest;

namespace {

class SeTest : public SoundFixture {
protected:
    // A sound of constant value 0.25 (8192 / 32768), 1000 frames long.
    void LoadConst(DSSOUNDDATA& s, int buffers) {
        testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
        ASSERT_TRUE(DSLoadSound(s, "c.wav", buffers, 0));
    }
};

std::vector<int> g_requests;

TEST_F(SeTest, BuffersTakeTurnsAndTheFourthPlayCutsTheFirst) {
    DSSOUNDDATA s;
    LoadConst(s, 3);
    EXPECT_EQ(s.nBuffers, 3);
    EXPECT_EQ(s.lpDSBuffer[1]->pSamples, s.lpDSBuffer[0]->pSamples);  // duplicates share samples
    DSPlay(s, 0);
    Render(100);
    DSPlay(s, 0);
    DSPlay(s, 0);
    DSPlay(s, 0);  // buffer 0 again: restarts from its first frame
    EXPECT_EQ(s.nNext, 1);
    auto out = Render(1000);
    EXPECT_FLOAT_EQ(out[0], 0.75f);        // three voices, not four
    EXPECT_FLOAT_EQ(out[2 * 999], 0.75f);  // the first was cut: all three run the full length
    EXPECT_FLOAT_EQ(Render(1)[0], 0.0f);
    DSReleaseSound(s);
    EXPECT_EQ(s.lpDSBuffer, nullptr);
}

TEST_F(SeTest, VolumesClampAndChangeRelatively) {
    DSSOUNDDATA s;
    LoadConst(s, 2);
    struct Case { int32_t set, relative, expect; };
    const Case cases[] = {{-20000, 0, -10000}, {100, 0, 0}, {-9700, 0, -9700}, {-500, 1, -10000}, {-600, 0, -600}, {300, 1, -300}, {-1, 1, -301}};
    for (const Case& c : cases) {
        EXPECT_EQ(DSSetVolume(s, 0, c.set, c.relative), c.expect);
        EXPECT_EQ(DSGetVolume(s, 0), c.expect);
    }
    EXPECT_EQ(DSSetVolume(s, 2, -100, 0), 0);  // no such buffer
    EXPECT_EQ(DSGetVolume(s, 1), 0);           // buffer 1 untouched
    DSReleaseSound(s);
}

TEST_F(SeTest, RenderedAmplitudeFollowsTheVolume) {
    DSSOUNDDATA s;
    testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
    ASSERT_TRUE(DSLoadSound(s, "c.wav", 1, -600));  // the load volume goes on every buffer
    DSPlay(s, 0);
    EXPECT_NEAR(Render(10)[4], 0.25 * std::pow(10.0, -0.3), 1e-6);
    DSSetVolume(s, 0, -10000, 0);
    EXPECT_EQ(Render(10)[4], 0.0f);
    DSReleaseSound(s);
}

TEST_F(SeTest, SilentWithoutADevice) {
    g_lpDS = nullptr;
    testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
    DSSOUNDDATA s;
    EXPECT_TRUE(DSLoadSound(s, "c.wav", 2, 0));  // success, nothing done
    EXPECT_EQ(s.lpDSBuffer, nullptr);
    DSPlay(s, 0);
    EXPECT_EQ(DSSetVolume(s, 0, -100, 0), 0);
    cVec<DSSOUNDDATA> sounds(1);
    cVec<SOUNDTABLE> table(1);
    EXPECT_EQ(DSLoadSounds(sounds, table, 0), 1);
    EXPECT_EQ(Rms(Render(256)), 0.0);
}

TEST_F(SeTest, OfflineRendersAreExactAndAPlayStartsAtTheNextRender) {
    testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
    auto run = [&](int k) {
        g_Mixer.Reset();
        DSSOUNDDATA s;
        EXPECT_TRUE(DSLoadSound(s, "c.wav", 1, -300));
        std::vector<float> all = Render(k);
        DSPlay(s, 0);
        auto rest = Render(2000);
        all.insert(all.end(), rest.begin(), rest.end());
        DSReleaseSound(s);
        return all;
    };
    auto a = run(333), b = run(333);
    EXPECT_EQ(a, b);
    for (int i = 0; i < 333; ++i) ASSERT_EQ(a[2 * size_t(i)], 0.0f) << i;
    EXPECT_NE(a[2 * 333], 0.0f);
    EXPECT_NE(a[2 * (333 + 999)], 0.0f);
    EXPECT_EQ(a[2 * (333 + 1000)], 0.0f);
}

TEST_F(SeTest, RequestsReachTheTableSounds) {
    // The start-up tables: 18 system sounds, then database sounds from 1.
    g_Database.m_vSound.assign(3, cSoundDef{});
    g_Database.m_vSound.At(1).m_strFile = "c.wav";
    DSFillSoundTables();
    ASSERT_EQ(g_vecSoundTable.Size(), 20);
    EXPECT_STREQ(g_vecSoundTable.At(18).szFileName, "c.wav");
    testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
    DSLoadSounds(g_vecSoundData, g_vecSoundTable, 0);  // the missing files stay silent

    InstallSoundMedia();
    g_requests.clear();
    SetSoundRequests([](int n) { g_requests.push_back(n); }, nullptr);
    PlayItemSe(0);
    PlayItemSe(1);
    EXPECT_EQ(g_requests, std::vector<int>{18});

    // Until the shell installs its request, a request plays on the calling thread.
    SetSoundRequests(nullptr, nullptr);
    PlayItemSe(1);
    EXPECT_FLOAT_EQ(Render(4)[0], 0.25f);
    // A number outside the table takes the fatal path and plays sound 0.
    DSPlaySystemOrTableSe(99);
    EXPECT_EQ(g_bAbort.load(), 1);
    SetMedia(nullptr);
}

TEST_F(SeTest, CursorSoundPlaysOncePerMovedAxis) {
    cVec<DSSOUNDDATA> sounds(1);
    cVec<SOUNDTABLE> table(1);
    std::strcpy(table.At(0).szFileName, "c.wav");
    table.At(0).nBuffers = 2;
    testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
    DSLoadSounds(sounds, table, 0);
    struct Case { uint32_t dir; int axes; float level; };
    for (Case c : {Case{5, 3, 0.5f}, Case{5, 2, 0.25f}, Case{2, 2, 0.0f}, Case{8, 1, 0.0f}, Case{10, 3, 0.5f}}) {
        DSPlayCursorSe(c.dir, c.axes, 0);
        EXPECT_FLOAT_EQ(Render(1000)[0], c.level) << c.dir << " " << c.axes;
    }
    // Menus pass their input record: left and up held, both axes.
    cInputRecord rec;
    rec.m_wDir = 5;
    DSPlayCursorSe(rec, 3, 0);
    EXPECT_FLOAT_EQ(Render(1000)[0], 0.5f);
    DSReleaseSound(sounds.At(0));
}

TEST_F(SeTest, DeviceOpensOrLeavesEverythingSilent) {
    // The dummy driver gives a device that pulls the mixer in real time.
    ASSERT_TRUE(DSInit(0, 22050, 8, 1));
    EXPECT_EQ(g_lpDS, &g_Mixer);
    DSRelease();
    EXPECT_EQ(g_lpDS, nullptr);
    // No driver: false, silent, and the game goes on.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string keep = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(DSInit(0, 22050, 8, 1));
    if (old) setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_EQ(g_lpDS, nullptr);
    DSSOUNDDATA s;
    testutil::WriteBytes("c.wav", ConstWave(8192, 1000));
    EXPECT_TRUE(DSLoadSound(s, "c.wav", 1, 0));
    DSPlay(s, 0);
    EXPECT_EQ(Rms(Render(100)), 0.0);
}

}  // namespace

// Offline mixing of a busy scene: 32 sound-effect voices, an Ogg Vorbis stream and a MIDI song
// of the sample project, rendered in device-sized pieces. Prints rtf= (seconds of audio per
// second of processor time); the goal is at least 50.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "media/sound/bgm.h"
#include "media/sound/dsound.h"
#include "platform/fs.h"

namespace {

constexpr double GOAL_RTF = 50;
constexpr int VOICES = 32;
constexpr int BLOCK = 1024;  // frames per render, as the device asks

double g_rtf = 0;

// The sample project beside the build's tools; written there when missing.
bool EnterSample(const char* argv0) {
    std::string bin = argv0;
    std::string dir = bin.substr(0, bin.find_last_of('/') + 1) + "../";
    std::string sample = dir + "sample";
    if (!platform::Exists(sample)) {
        std::string cmd = dir + "tools/mksample " + sample + " > /dev/null";
        if (std::system(cmd.c_str()) != 0) return false;
    }
    return platform::ChangeDirectory(sample);
}

void BM_MixScene(benchmark::State& state) {
    g_Mixer.Reset();
    DSInitOffline();
    DSSOUNDDATA se;
    if (!DSLoadSound(se, "wave\\clear.wav", VOICES, -200)) {
        state.SkipWithError("wave\\clear.wav cannot be loaded");
        return;
    }
    cOgg ogg;
    ogg.Create(1);
    OGGSLOT slot{"bgm\\Stage.ogg", 100};
    cGgs ggs;
    if (!ogg.Play(0, &slot, true, 80) || !ggs.Open(false) || !ggs.Play(0, "bgm\\Stage.mid", true, 80)) {
        state.SkipWithError("the sample's music cannot be played");
        return;
    }
    std::vector<float> out(BLOCK * 2);
    const int frames = MIX_RATE * 10;
    double cpu = 0, audio = 0;
    for (auto _ : state) {
        std::clock_t c0 = std::clock();
        for (int done = 0; done < frames; done += BLOCK) {
            // Every voice busy: all of them restarted twice a second.
            if (done % (MIX_RATE / 2) < BLOCK)
                for (int v = 0; v < VOICES; ++v) DSPlay(se, 0);
            g_Mixer.Render(out.data(), BLOCK);
        }
        cpu += double(std::clock() - c0) / CLOCKS_PER_SEC;
        audio += double(frames) / MIX_RATE;
        benchmark::DoNotOptimize(out.data());
    }
    g_rtf = cpu > 0 ? audio / cpu : 0;
    state.counters["rtf"] = g_rtf;
    char label[64];
    std::snprintf(label, sizeof label, "rtf %.1f (goal: at least %.0f)", g_rtf, GOAL_RTF);
    state.SetLabel(label);
    ogg.Release();
    ggs.Release();
    DSReleaseSound(se);
    g_Mixer.Reset();
}
BENCHMARK(BM_MixScene)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!EnterSample(argv[0])) {
        std::fprintf(stderr, "the sample project cannot be found or written\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("rtf=%.1f\n", g_rtf);
    return 0;
}

// audioprobe [--project DIR] (--se FILE | --bgm FILE)... --render SECONDS OUT.wav
//
// Renders sounds offline through the player's own mixer, without a device: each --se plays
// once from sample 0 as a table sound, each --bgm loops from sample 0 on the flows' music slot
// (a later one takes over, as the manager does). Writes the mix as 16-bit stereo at 44,100 Hz
// and prints per source its level alone over the same length, or the loader's message.
// Exit 1 when any source was refused or the output cannot be written, 2 on bad arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/args.h"
#include "core/log.h"
#include "media/sound/bgm.h"
#include "media/sound/dsound.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace {

struct Source {
    bool bBgm = false;
    std::string file;
};

const char USAGE[] = "usage: audioprobe [--project DIR] (--se FILE | --bgm FILE)... --render SECONDS OUT.wav\n";
constexpr double MAX_SECONDS = 3600;

std::string g_logPath;

size_t LogLines() {
    FILE* fp = platform::OpenFile(g_logPath, "rb");
    size_t n = 0;
    if (!fp) return 0;
    for (int c; (c = std::fgetc(fp)) != EOF;) n += c == '\n';
    std::fclose(fp);
    return n;
}

// The report-log lines from line 'from' on, joined by " / ", as UTF-8.
std::string LogSince(size_t from) {
    FILE* fp = platform::OpenFile(g_logPath, "rb");
    if (!fp) return "";
    std::string all, line;
    size_t n = 0;
    for (int c; (c = std::fgetc(fp)) != EOF;) {
        if (c == '\n') {
            if (n++ >= from && !line.empty()) all += (all.empty() ? "" : " / ") + line;
            line.clear();
        } else if (c != '\r') {
            line += char(c);
        }
    }
    std::fclose(fp);
    std::string out = platform::Cp932ToUtf8(all);
    for (char& c : out)
        if (c == '\n') c = ' ';
    return out;
}

// Renders the sources together; error gets the message of the first refused one.
std::vector<float> Render(const std::vector<Source>& sources, int frames, std::string* pError) {
    g_Mixer.Reset();
    DSInitOffline();
    std::vector<DSSOUNDDATA> sounds(sources.size());
    bool bBgm = false;
    for (const Source& s : sources) bBgm |= s.bBgm;
    if (bBgm) g_Bgm.Init(1, g_OggSlot, g_MidSlot, BGM_SLOTS, 0);
    for (size_t i = 0; i < sources.size(); ++i) {
        const Source& s = sources[i];
        size_t mark = LogLines();
        bool ok;
        if (s.bBgm) {
            ok = g_Bgm.SetFile(6, s.file.c_str(), 100) && g_Bgm.Play(0, 6, true, false, true);
        } else {
            ok = DSLoadSound(sounds[i], s.file.c_str(), 1, 0);
            DSPlay(sounds[i], 0);
        }
        if (!ok && pError && pError->empty()) {
            *pError = LogSince(mark);
            if (pError->empty()) *pError = "neither the Ogg Vorbis nor the MIDI player takes it";
        }
    }
    std::vector<float> out(size_t(frames) * 2);
    for (int done = 0; done < frames; done += 1024) g_Mixer.Render(out.data() + 2 * size_t(done), std::min(1024, frames - done));
    if (bBgm) g_Bgm.Release();
    for (DSSOUNDDATA& s : sounds) DSReleaseSound(s);
    g_Mixer.Reset();
    return out;
}

// The mix as a 16-bit stereo wave file's bytes.
std::string WaveBytes(const std::vector<float>& mix) {
    std::string b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(char(uint8_t(v >> (8 * i))));
    };
    uint32_t data = uint32_t(mix.size() * 2);
    b += "RIFF";
    put(36 + data, 4);
    b += "WAVEfmt ";
    put(16, 4), put(1, 2), put(2, 2), put(MIX_RATE, 4), put(MIX_RATE * 4, 4), put(4, 2), put(16, 2);
    b += "data";
    put(data, 4);
    for (float x : mix) put(uint32_t(uint16_t(int16_t(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f)))), 2);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Source> sources;
    std::string project, out, file;
    double seconds = -1;
    toolargs::cArgs args(argc, argv, "audioprobe", USAGE);
    while (args.Next()) {
        if (args.Is("--project")) {
            if (!args.Value(project, "a folder")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--se") || args.Is("--bgm")) {
            const bool bBgm = args.Is("--bgm");
            if (!args.Value(file, "a sound file")) return toolargs::EXIT_USAGE;
            sources.push_back({bBgm, file});
        } else if (args.Is("--render")) {
            if (!args.Number(0, MAX_SECONDS, seconds, "seconds")) return toolargs::EXIT_USAGE;
            if (!args.Value(out, "SECONDS and OUT.wav")) return toolargs::EXIT_USAGE;
        } else {
            return args.Unexpected();
        }
    }
    if (sources.empty()) return args.Fail("no --se or --bgm given");
    if (seconds < 0) return args.Fail("--render SECONDS OUT.wav is required");
    if (out.empty()) return args.Fail("--render needs an output file name");
    // The output is named from where the tool was started.
    const std::string outArg = out;
    out = platform::Utf8ToCp932(out);
    if (out[0] != '/') out = platform::CurrentDirectory() + "/" + out;
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "audioprobe: no folder %s\n", project.c_str());
        return 2;
    }
    // The report log catches the loaders' messages; it lives in a folder of this run's own.
    const std::string logDir = platform::MakeTempDirectory("audioprobe");
    g_logPath = logDir + "/report.log";
    if (logDir.empty() || !InitReportLog(g_logPath.c_str())) {
        std::fprintf(stderr, "audioprobe: cannot create a report log in a temporary folder\n");
        if (!logDir.empty()) platform::RemoveEmptyDirectory(logDir);
        return 1;
    }
    for (Source& s : sources) s.file = platform::Utf8ToCp932(s.file);

    const int frames = int(std::lround(seconds * MIX_RATE));
    std::vector<float> mix = Render(sources, frames, nullptr);
    int status = 0;
    for (const Source& s : sources) {
        std::string error;
        std::vector<float> alone = Render({s}, frames, &error);
        std::string name = platform::Cp932ToUtf8(s.file);
        if (!error.empty()) {
            std::printf("source=%s error=%s\n", name.c_str(), error.c_str());
            status = 1;
            continue;
        }
        double sum = 0;
        for (float x : alone) sum += double(x) * x;
        std::printf("source=%s ok rms=%.4f\n", name.c_str(), alone.empty() ? 0.0 : std::sqrt(sum / double(alone.size())));
    }
    platform::RemoveFile(g_logPath);
    platform::RemoveEmptyDirectory(logDir);
    std::string why;
    if (!platform::WriteWholeFile(out, WaveBytes(mix), &why)) {
        std::fprintf(stderr, "audioprobe: cannot write %s: %s\n", outArg.c_str(), why.c_str());
        return 1;
    }
    return status;
}

// audioprobe [--project DIR] (--se FILE | --bgm FILE)... --render SECONDS OUT.wav
//
// Renders sounds offline through the player's own mixer, without a device: each --se plays
// once from sample 0 as a table sound, each --bgm loops from sample 0 on the flows' music slot
// (a later one takes over, as the manager does). Writes the mix as 16-bit stereo at 44,100 Hz
// and prints per source its level alone over the same length, or the loader's message.
// Exit 1 when any source was refused, 2 on bad arguments or an unwritable output.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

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

int Usage() {
    std::fprintf(stderr, "usage: audioprobe [--project DIR] (--se FILE | --bgm FILE)... --render SECONDS OUT.wav\n");
    return 2;
}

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

bool WriteWave(const std::string& path, const std::vector<float>& mix) {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    uint32_t data = uint32_t(mix.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(2, 2), put(MIX_RATE, 4), put(MIX_RATE * 4, 4), put(4, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    for (float x : mix) put(uint32_t(uint16_t(int16_t(std::lrint(std::clamp(x, -1.0f, 1.0f) * 32767.0f)))), 2);
    FILE* fp = std::fopen(path.c_str(), "wb");
    if (!fp) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), fp) == b.size();
    return std::fclose(fp) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Source> sources;
    std::string project, out;
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--project" && i + 1 < argc) project = argv[++i];
        else if (a == "--se" && i + 1 < argc) sources.push_back({false, argv[++i]});
        else if (a == "--bgm" && i + 1 < argc) sources.push_back({true, argv[++i]});
        else if (a == "--render" && i + 2 < argc) seconds = std::atof(argv[++i]), out = argv[++i];
        else return Usage();
    }
    if (seconds < 0 || seconds > 3600 || out.empty() || sources.empty()) return Usage();
    // The output is named from where the tool was started.
    if (out[0] != '/') out = platform::NativePath(platform::CurrentDirectory()) + "/" + out;
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "audioprobe: no folder %s\n", project.c_str());
        return 2;
    }
    g_logPath = "/tmp/audioprobe-" + std::to_string(getpid()) + ".log";
    InitReportLog(g_logPath.c_str());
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
    std::remove(g_logPath.c_str());
    if (!WriteWave(out, mix)) {
        std::fprintf(stderr, "audioprobe: cannot write %s\n", out.c_str());
        return 2;
    }
    return status;
}

#include "media/sound/wave.h"

#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "media/sound/mixer.h"
#include <string>

namespace {

constexpr long MAX_WAVE_FILE = 256L << 20;  // bytes; larger files are refused
// Frames at the mixer's rate a sound may take once converted (5 minutes): a file of a low rate
// grows up to 441 times when it is resampled.
constexpr int64_t MAX_SOUND_FRAMES = int64_t(MIX_RATE) * 300;

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

struct cChunk {
    size_t data = 0;  // offset of the chunk's data
    uint32_t size = 0;
};

// Walks the chunks of [begin, end). 1 found, 0 not there, -1 a chunk runs past its parent.
int FindChunk(const std::vector<uint8_t>& f, size_t& pos, size_t end, const char* id, cChunk& out, bool* pSeenData = nullptr) {
    while (pos + 8 <= end) {
        uint32_t size = Get32(&f[pos + 4]);
        size_t data = pos + 8;
        if (size > end - data) return -1;
        bool match = std::memcmp(&f[pos], id, 4) == 0;
        if (pSeenData && std::memcmp(&f[pos], "data", 4) == 0) *pSeenData = true;
        // Chunks are word aligned: an odd chunk is followed by a pad byte (missing at the end).
        pos = data + size + (size & 1);
        if (pos > end) pos = end;
        if (match) {
            out = cChunk{data, size};
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool ReadWaveFile(const char* file, WAVEDATA* wave) {
    *wave = WAVEDATA{};
    std::vector<uint8_t> f;
    std::string err;
    bool ok = ReadSoundFile(file, MAX_WAVE_FILE, f, err);
    if (!ok && f.empty() && err == "file cannot be opened") return false;
    auto bad = [&] {
        ReportLogF("%s の読み込みに失敗しました…\n不正なファイルです。", file);
        return false;
    };
    if (!ok) return bad();

    // The RIFF chunk of form WAVE among the file's top-level chunks.
    size_t pos = 0;
    cChunk riff;
    for (;;) {
        int r = FindChunk(f, pos, f.size(), "RIFF", riff);
        if (r <= 0) return bad();
        if (riff.size >= 4 && std::memcmp(&f[riff.data], "WAVE", 4) == 0) break;
    }
    size_t end = riff.data + riff.size;
    pos = riff.data + 4;
    cChunk fmt;
    bool seenData = false;
    int r = FindChunk(f, pos, end, "fmt ", fmt, &seenData);
    if (r < 0 || seenData) return bad();  // samples before their format cannot be read
    if (r == 0) return false;
    if (fmt.size < 14) {
        ReportLogF("%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。", file);
        return false;
    }
    std::memcpy(&wave->wfx, &f[fmt.data], fmt.size < 18 ? fmt.size : 18);
    if (wave->wfx.cbSize != 0) {
        ReportLogF("%s の読み込みに失敗しました…。対応していない形式か、不正なwavファイルです。本ソフトではWave拡張フォーマットが無効かつ非圧縮のPCM形式のみ再生できます。", file);
        wave->wfx = WAVEFORMATEX{};
        return false;
    }
    cChunk data;
    r = FindChunk(f, pos, end, "data", data);
    if (r < 0) return bad();
    if (r == 0 || data.size == 0) return false;
    wave->lpData = static_cast<uint8_t*>(std::malloc(data.size));
    if (!wave->lpData) return false;
    std::memcpy(wave->lpData, &f[data.data], data.size);
    wave->dwSize = data.size;
    return true;
}

void FreeWaveData(WAVEDATA* wave) {
    std::free(wave->lpData);
    wave->lpData = nullptr;
    wave->dwSize = 0;
}

bool ConvertWave(const WAVEDATA& wave, std::vector<float>& out) {
    WAVEFORMATEX w = wave.wfx;
    // A 14-byte format chunk has no sample size: the block alignment tells it.
    if (w.wBitsPerSample == 0 && w.nChannels) w.wBitsPerSample = uint16_t(w.nBlockAlign * 8 / w.nChannels);
    if (w.wFormatTag != WAVE_FORMAT_PCM || (w.wBitsPerSample != 8 && w.wBitsPerSample != 16) ||
        (w.nChannels != 1 && w.nChannels != 2) || w.nSamplesPerSec < 100 || w.nSamplesPerSec > 200000 ||
        w.nBlockAlign != w.nChannels * w.wBitsPerSample / 8)
        return false;
    int64_t frames = wave.dwSize / w.nBlockAlign;
    if (frames == 0 || (frames - 1) * MIX_RATE / w.nSamplesPerSec + 1 > MAX_SOUND_FRAMES) return false;
    std::vector<float> in(size_t(frames) * w.nChannels);
    for (size_t i = 0; i < in.size(); ++i) {
        if (w.wBitsPerSample == 8) in[i] = (float(wave.lpData[i]) - 128.0f) / 128.0f;
        else in[i] = float(int16_t(uint16_t(wave.lpData[2 * i] | wave.lpData[2 * i + 1] << 8))) / 32768.0f;
    }
    out = ResampleToStereo(in.data(), frames, w.nChannels, int(w.nSamplesPerSec));
    return true;
}

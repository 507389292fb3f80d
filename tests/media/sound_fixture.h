// Shared pieces of the sound tests: wave files made in memory, an offline mixer in a temporary
// folder, and renders.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "media/sound/dsound.h"
#include "support/testutil.h"

namespace soundtest {

// One insert: two push_backs, inlined into a unity batch, draw a false -Warray-bounds from GCC 12.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    const uint8_t bytes[2] = {uint8_t(v), uint8_t(v >> 8)};
    b.insert(b.end(), bytes, bytes + 2);
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }
inline void Chunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body) {
    b.insert(b.end(), id, id + 4);
    Put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
}
// A format chunk body of 'size' bytes (14, 16, 18 or more).
inline std::vector<uint8_t> Fmt(int size, int tag, int ch, int rate, int bits, int cbSize = 0) {
    std::vector<uint8_t> f;
    int align = ch * bits / 8;
    Put16(f, uint32_t(tag)), Put16(f, uint32_t(ch)), Put32(f, uint32_t(rate)), Put32(f, uint32_t(rate * align)), Put16(f, uint32_t(align));
    if (size >= 16) Put16(f, uint32_t(bits));
    if (size >= 18) Put16(f, uint32_t(cbSize));
    f.resize(size_t(size), 0);
    return f;
}
inline std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(b, uint32_t(chunks.size() + 4));
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}
// A plain 16-bit mono wave at 44,100 Hz whose every sample is 'value'.
inline std::vector<uint8_t> ConstWave(int16_t value, int frames) {
    std::vector<uint8_t> data;
    for (int i = 0; i < frames; ++i) Put16(data, uint16_t(value));
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(16, 1, 1, 44100, 16));
    Chunk(c, "data", data);
    return Riff(c);
}

// Offline sound in a temporary folder with the logs of LogFixture.
class SoundFixture : public testutil::LogFixture {
protected:
    void SetUp() override {
        LogFixture::SetUp();
        g_Mixer.Reset();
        DSInitOffline();
    }
    void TearDown() override {
        for (DSSOUNDDATA& s : g_vecSoundData) DSReleaseSound(s);
        g_vecSoundData.clear();
        g_Mixer.Reset();
        g_lpDS = nullptr;
        SetSoundRequests(nullptr, nullptr);
        LogFixture::TearDown();
    }
    static std::vector<float> Render(int frames) {
        std::vector<float> out(size_t(frames) * 2);
        g_Mixer.Render(out.data(), frames);
        return out;
    }
    static double Rms(const std::vector<float>& v) {
        double s = 0;
        for (float x : v) s += double(x) * x;
        return v.empty() ? 0 : std::sqrt(s / double(v.size()));
    }
};

}  // namespace soundtest

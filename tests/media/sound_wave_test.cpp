// Wave files: the shapes of RIFF files the reader takes and refuses, and their conversion.
#include <gtest/gtest.h>

#include "media/sound/wave.h"
#include "sound_fixture.h"

using namespace soundtest;

namespace {

// Filler for chunk bodies: every byte is 0x40, which an 8-bit sample reads as -0.5.
std::vector<uint8_t> Data(int bytes) { return std::vector<uint8_t>(size_t(bytes), 0x40); }

// One input file with its expected fate: whether the reader accepts it, whether the accepted
// samples convert, and a report-log substring that must show up.
struct Shape {
    const char* name;
    std::vector<uint8_t> bytes;
    bool bRead;       // ReadWaveFile succeeds
    bool bConverts;   // and the samples can be played
    const char* log;  // a report-log line that must appear (substring), or null
};

std::vector<Shape> Shapes() {
    std::vector<Shape> v;
    // Passes each (id, body) pair to Chunk in the listed order and wraps the result with Riff, so
    // a case can reorder or omit chunks.
    auto riff = [](std::initializer_list<std::pair<const char*, std::vector<uint8_t>>> chunks) {
        std::vector<uint8_t> c;
        for (auto& [id, body] : chunks) Chunk(c, id, body);
        return Riff(c);
    };
    // kBad is expected for malformed files and kFormat for formats the reader refuses; both are
    // matched as substrings.
    const char* kBad = "不正なファイルです";
    const char* kFormat = "対応していない形式か";
    v.push_back({"8-bit mono", riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"data", Data(100)}}), true, true, nullptr});
    v.push_back({"16-bit stereo", riff({{"fmt ", Fmt(16, 1, 2, 44100, 16)}, {"data", Data(400)}}), true, true, nullptr});
    // These rows differ in the first Fmt argument, the fmt length by their names: 14 and 18 read
    // and convert, while 12 is refused.
    v.push_back({"fmt 14", riff({{"fmt ", Fmt(14, 1, 1, 11025, 8)}, {"data", Data(10)}}), true, true, nullptr});
    v.push_back({"fmt 18", riff({{"fmt ", Fmt(18, 1, 1, 8000, 16)}, {"data", Data(10)}}), true, true, nullptr});
    v.push_back({"fmt 12", riff({{"fmt ", Fmt(12, 1, 1, 8000, 16)}, {"data", Data(10)}}), false, false, kFormat});
    v.push_back({"extensible", riff({{"fmt ", Fmt(40, 0xFFFE, 2, 44100, 16, 22)}, {"data", Data(16)}}), false, false, kFormat});
    v.push_back({"ADPCM", riff({{"fmt ", Fmt(50, 2, 1, 22050, 4, 32)}, {"data", Data(16)}}), false, false, kFormat});
    // Both headers pass the reader; ConvertWave is what refuses the 32-bit format-3 samples and
    // the rate of 50.
    v.push_back({"float without extension", riff({{"fmt ", Fmt(16, 3, 1, 44100, 32)}, {"data", Data(16)}}), true, false, nullptr});
    v.push_back({"rate too low", riff({{"fmt ", Fmt(16, 1, 1, 50, 8)}, {"data", Data(16)}}), true, false, nullptr});
    // Chunks other than fmt and data are skipped wherever they sit, including a 3-byte one before
    // data.
    v.push_back({"LIST before fmt", riff({{"LIST", Data(7)}, {"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"data", Data(9)}}), true, true, nullptr});
    v.push_back({"odd chunk with pad", riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"junk", Data(3)}, {"data", Data(5)}}), true, true, nullptr});
    // Data seen before fmt counts as malformed and gets kBad, not the format message.
    v.push_back({"data before fmt", riff({{"data", Data(8)}, {"fmt ", Fmt(16, 1, 1, 22050, 8)}}), false, false, kBad});
    v.push_back({"no data", riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}}), false, false, nullptr});
    v.push_back({"empty data", riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"data", {}}}), false, false, nullptr});
    // Chunk sizes past the file or the parent.
    std::vector<uint8_t> truncated = riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"data", Data(1000)}});
    // Drops 500 of the 1000 data bytes, so the data size now points past the end of the file.
    truncated.erase(truncated.end() - 500, truncated.end());
    v.push_back({"truncated", truncated, false, false, kBad});
    std::vector<uint8_t> huge = riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"data", Data(10)}});
    // Overwrites the data size field, 14 bytes from the end (4 size bytes, then 10 data bytes),
    // with a little-endian size far beyond the file.
    huge[huge.size() - 14] = 0xFF, huge[huge.size() - 13] = 0xFF, huge[huge.size() - 12] = 0xFF, huge[huge.size() - 11] = 0x7F;
    v.push_back({"data size over the file", huge, false, false, kBad});
    std::vector<uint8_t> notRiff = riff({{"fmt ", Fmt(16, 1, 1, 22050, 8)}, {"data", Data(10)}});
    notRiff[8] = 'A';  // form "AVE " instead of "WAVE"
    v.push_back({"not RIFF WAVE", notRiff, false, false, kBad});
    v.push_back({"empty file", {}, false, false, kBad});
    return v;
}

class WaveTest : public SoundFixture {};

// Every shape reuses t.wav; conversion is checked only after a successful read, and dwSize must
// not exceed the file length.
TEST_F(WaveTest, RiffShapes) {
    for (const Shape& s : Shapes()) {
        SCOPED_TRACE(s.name);
        testutil::WriteBytes("t.wav", s.bytes);
        WAVEDATA w;
        bool ok = ReadWaveFile("t.wav", &w);
        EXPECT_EQ(ok, s.bRead);
        std::vector<float> out;
        if (ok) {
            EXPECT_EQ(ConvertWave(w, out), s.bConverts);
            EXPECT_LE(w.dwSize, s.bytes.size());
        }
        FreeWaveData(&w);
        bool logged = false;
        // A null log skips this check; it does not demand an empty log.
        for (const std::string& l : ReportLines())
            if (s.log && l.find(s.log) != std::string::npos) logged = true;
        if (s.log) {
            EXPECT_TRUE(logged);
        }
        // Empties the report log so a line from one shape cannot satisfy the next.
        testutil::WriteText("Report_Game.txt", "");
    }
}

TEST_F(WaveTest, LoaderMessages) {
    testutil::WriteBytes("bad.wav", Riff({}));
    DSSOUNDDATA s;
    EXPECT_FALSE(DSLoadSound(s, "bad.wav", 1, 0));
    EXPECT_EQ(s.lpDSBuffer, nullptr);
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(16, 3, 1, 44100, 32));
    Chunk(c, "data", Data(16));
    testutil::WriteBytes("float.wav", Riff(c));
    // This file reads but does not convert; the last report line still names bad.wav, so this
    // refusal logs nothing after it.
    EXPECT_FALSE(DSLoadSound(s, "float.wav", 2, 0));
    auto report = ReportLines();
    ASSERT_FALSE(report.empty());
    EXPECT_NE(report.back().find("bad.wav の読み込みに失敗しました！"), std::string::npos);
}

TEST_F(WaveTest, ConversionToStereoAtMixRate) {
    // 8-bit mono 0x40 is -0.5; 16-bit stereo keeps the channels apart.
    std::vector<uint8_t> c;
    Chunk(c, "fmt ", Fmt(16, 1, 1, 22050, 8));
    // Unsigned 8-bit: 0x40 is (64 - 128) / 128 = -0.5 and 0xC0 is (192 - 128) / 128 = 0.5.
    Chunk(c, "data", std::vector<uint8_t>{0x40, 0xC0});
    testutil::WriteBytes("a.wav", Riff(c));
    WAVEDATA w;
    ASSERT_TRUE(ReadWaveFile("a.wav", &w));
    std::vector<float> out;
    ASSERT_TRUE(ConvertWave(w, out));
    FreeWaveData(&w);
    // Two frames at 22,050 Hz become three at 44,100 Hz, the middle one between them.
    ASSERT_EQ(out.size(), 6u);
    // Mono is copied to both channels: out[0] and out[1] are frame 0, and out[2] is the middle
    // frame, the average 0.0.
    EXPECT_FLOAT_EQ(out[0], -0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
    EXPECT_FLOAT_EQ(out[2], 0.0f);
    EXPECT_FLOAT_EQ(out[4], 0.5f);

    std::vector<uint8_t> d;
    // Signed 16-bit: 0x4000 is 16384 / 32768 = 0.5 and 0xC000 is -16384 / 32768 = -0.5, making one
    // stereo frame.
    Put16(d, 0x4000), Put16(d, 0xC000);
    c.clear();
    Chunk(c, "fmt ", Fmt(16, 1, 2, 44100, 16));
    Chunk(c, "data", d);
    testutil::WriteBytes("b.wav", Riff(c));
    ASSERT_TRUE(ReadWaveFile("b.wav", &w));
    ASSERT_TRUE(ConvertWave(w, out));
    FreeWaveData(&w);
    // At 44,100 Hz nothing is resampled, and the reused out holds only the new frame, so
    // ConvertWave replaces its contents.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], -0.5f);
}

}  // namespace

// audioprobe: the sample's sound effect, Ogg Vorbis and MIDI tunes render with sound and the
// same bytes every run; a damaged wave file is reported with the loader's message.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "datadump_run.h"
#include "support/testutil.h"

namespace {

namespace fs = std::filesystem;
using datadumprun::RunTool;

struct Sample {
    std::string root;
    Sample() {
        char tmpl[] = "/tmp/audioprobe_test_XXXXXX";
        root = ::mkdtemp(tmpl) ? tmpl : "/tmp/audioprobe_test";
        RunTool("mksample", root + "/sample");
    }
    ~Sample() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

}  // namespace

TEST(AudioProbe, SampleSoundsRenderTheSameBytesEveryRun) {
    Sample s;
    std::string args = "--project " + s.root + "/sample --se wave/coin.wav --bgm bgm/Stage.ogg --bgm bgm/Stage.mid --render 1.5 ";
    auto a = RunTool("audioprobe", args + s.root + "/a.wav");
    auto b = RunTool("audioprobe", args + s.root + "/b.wav");
    ASSERT_EQ(a.rc, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    for (const char* f : {"wave/coin.wav", "bgm/Stage.ogg", "bgm/Stage.mid"}) {
        size_t at = a.out.find(std::string("source=") + f + " ok rms=");
        ASSERT_NE(at, std::string::npos) << a.out;
        EXPECT_GT(std::atof(a.out.c_str() + a.out.find("rms=", at) + 4), 0.0) << f;
    }
    auto wa = testutil::ReadBytes(s.root + "/a.wav");
    EXPECT_EQ(wa.size(), 44u + 66150u * 4);
    EXPECT_EQ(wa, testutil::ReadBytes(s.root + "/b.wav"));

    // The later tune takes the slot over before the first sample: the mix is that tune alone.
    auto d = RunTool("audioprobe", "--project " + s.root + "/sample --bgm bgm/Stage.ogg --bgm bgm/Stage.mid --render 0.5 " + s.root + "/d.wav");
    auto e = RunTool("audioprobe", "--project " + s.root + "/sample --bgm bgm/Stage.mid --render 0.5 " + s.root + "/e.wav");
    ASSERT_EQ(d.rc, 0) << d.out;
    EXPECT_EQ(testutil::ReadBytes(s.root + "/d.wav"), testutil::ReadBytes(s.root + "/e.wav"));

    std::vector<uint8_t> cut = testutil::ReadBytes(s.root + "/sample/wave/coin.wav");
    cut.resize(100);
    testutil::WriteBytes(s.root + "/cut.wav", cut);
    auto c = RunTool("audioprobe", "--se " + s.root + "/cut.wav --se " + s.root + "/sample/wave/coin.wav --render 0.1 " + s.root + "/c.wav");
    EXPECT_EQ(c.rc, 1);
    EXPECT_NE(c.out.find("cut.wav error="), std::string::npos) << c.out;
    EXPECT_NE(c.out.find("coin.wav ok"), std::string::npos) << c.out;
}

namespace {

// A tenth of a second of a tone: 16-bit mono at 44,100 Hz.
std::vector<uint8_t> ToneWave() {
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t samples = 4410;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + samples * 2, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(1, 2), put(44100, 4), put(88200, 4), put(2, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) put(uint32_t(uint16_t(int16_t(i % 100 * 200 - 10000))), 2);
    return b;
}

}  // namespace

// Bad arguments are usage errors naming the argument (a render of "abc" seconds used to be a
// render of none); an output that cannot be written is exit 1 with the reason after the sources.
TEST(AudioProbe, BadArgumentsAndUnwritableOutputs) {
    testutil::TempDir dir;
    testutil::WriteBytes("tone.wav", ToneWave());
    fs::create_directory("folder");
    const std::vector<datadumprun::ToolCase> cases = {
        {"--se tone.wav --render abc out.wav", 2, "audioprobe: --render needs seconds from 0 to 3600, not 'abc'\nusage:"},
        {"--se tone.wav --render -1 out.wav", 2, "audioprobe: --render needs seconds from 0 to 3600, not '-1'"},
        {"--se tone.wav --render 3601 out.wav", 2, "not '3601'"},
        {"--se tone.wav --render inf out.wav", 2, "not 'inf'"},
        {"--se tone.wav --render 1", 2, "audioprobe: --render needs SECONDS and OUT.wav"},
        {"--se tone.wav", 2, "audioprobe: --render SECONDS OUT.wav is required"},
        {"--render 1 out.wav", 2, "audioprobe: no --se or --bgm given"},
        {"--se tone.wav --render 1 out.wav more.wav", 2, "audioprobe: unexpected argument more.wav"},
        {"--se tone.wav --bgm", 2, "audioprobe: --bgm needs a sound file"},
        {"--se tone.wav --render 0.1 folder", 1, "audioprobe: cannot write folder: Is a directory"},
        {"--se tone.wav --render 0.1 none/out.wav", 1, "audioprobe: cannot write none/out.wav: No such file or directory"},
        {"--se tone.wav --render 0.1 /dev/full", 1, "audioprobe: cannot write /dev/full: No space left on device"},
    };
    const std::vector<datadumprun::DumpRun> runs = datadumprun::ExpectCases("audioprobe", cases);
    for (size_t i = 0; i < runs.size(); ++i) {
        if (cases[i].rc == 1) {
            EXPECT_NE(runs[i].out.find("source=tone.wav ok rms="), std::string::npos) << runs[i].out;
        }
    }
    EXPECT_FALSE(fs::exists("out.wav"));
}

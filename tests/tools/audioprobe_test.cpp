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

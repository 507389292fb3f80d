// gfxprobe and the player's title frames on the sample project: the key loaded pictures see,
// refused files, repeatable scene hashes, the frame handed to the window, and (with xvfb-run and
// xwd installed) the window's real pixels on a 24-bit X screen against the dumped frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

#include "datadump_run.h"

using datadumprun::DumpRun;
using datadumprun::RunTool;

namespace {

struct cSample {
    std::string root, dir;
};
std::unique_ptr<testutil::TempDir> s_tmp;
std::unique_ptr<cSample> s_sample;

std::string Player() {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    return std::string(dir ? dir : "tools") + "/../src/app/player";
}

struct cPpm {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
};
bool ReadPpm(const std::string& path, cPpm& p) {
    std::vector<uint8_t> b = testutil::ReadBytes(path);
    std::string head(b.begin(), b.begin() + std::min<size_t>(b.size(), 32));
    int maxv = 0, n = 0;
    if (std::sscanf(head.c_str(), "P6\n%d %d\n%d\n%n", &p.w, &p.h, &maxv, &n) != 3 || maxv != 255) return false;
    p.rgb.assign(b.begin() + n, b.end());
    return p.rgb.size() == size_t(p.w) * size_t(p.h) * 3;
}

void SetIni(const std::string& dir, const std::string& text) { testutil::WriteText(dir + "/System.ini", text + "Exit\n"); }

bool Have(const char* prog) { return testutil::RunCommand(std::string("command -v ") + prog + " >/dev/null 2>&1").status == 0; }

class GfxTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tmp = std::make_unique<testutil::TempDir>();
        s_sample = std::make_unique<cSample>();
        s_sample->root = s_tmp->Path();
        s_sample->dir = s_tmp->Path() + "/sample";
        DumpRun r = RunTool("mksample", "'" + s_sample->dir + "'");
        ASSERT_EQ(r.rc, 0) << r.out;
    }
    static void TearDownTestSuite() {
        s_sample.reset();
        s_tmp.reset();
    }
    DumpRun Probe(const std::string& args) { return RunTool("gfxprobe", "--project '" + s_sample->dir + "' " + args); }
};

TEST_F(GfxTools, ProbeLoadsWithTheProjectKeyInEveryMode) {
    for (const char* m : {"--renderer dd --bpp 8", "--renderer dd --bpp 16", "--renderer dd --bpp 32", "--renderer d3d --bpp 16", ""}) {
        std::string out = s_sample->root + "/c.ppm";
        DumpRun r = Probe(std::string(m) + " --load bmp/Character1.bmp --dump '" + out + "'");
        EXPECT_EQ(r.rc, 0) << m << r.out;
        EXPECT_EQ(r.out, "w=640 h=480 key=FF00FF\n") << m;
        cPpm p;
        ASSERT_TRUE(ReadPpm(out, p)) << m;
        EXPECT_EQ(p.w, 640);
    }
    DumpRun r = Probe("--renderer d3d --bpp 8 --load bmp/Character1.bmp");
    EXPECT_EQ(r.rc, 1);
    testutil::WriteBytes(s_sample->root + "/bad.bmp", {'B', 'M', 1, 2, 3});
    r = Probe("--load '" + s_sample->root + "/bad.bmp'");
    EXPECT_EQ(r.rc, 1);
    EXPECT_NE(r.out.find("LoadImage Err"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("file too short"), std::string::npos) << r.out;
}

TEST_F(GfxTools, SceneHashRepeatsInEachMode) {
    for (const char* m : {"--renderer d3d --bpp 32", "--renderer d3d --bpp 16", "--renderer dd --bpp 8"}) {
        DumpRun a = Probe(std::string(m) + " --scene basic");
        DumpRun b = Probe(std::string(m) + " --scene basic");
        ASSERT_EQ(a.rc, 0) << a.out;
        EXPECT_EQ(a.out.size(), std::string("hash=0123456789ABCDEF\n").size()) << a.out;
        EXPECT_EQ(a.out, b.out) << m;
    }
}

TEST_F(GfxTools, PlayerShowsTheTitleFramesInBothRenderers) {
    std::string d3d = s_sample->root + "/t1.ppm", dd = s_sample->root + "/t0.ppm";
    // The frame-rate overlay (on unless System.ini turns it off) shows timings, which differ.
    // The title fades in, and the renderers fade differently: the frame is taken after the fade.
    SetIni(s_sample->dir, "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\n");
    testutil::CommandResult r = testutil::RunCommand(Player() + " --project '" + s_sample->dir + "' --frames 40 --dump '" + d3d + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    SetIni(s_sample->dir, "Direct3D=0\nWindowMode=1\nBpp=0\nVSync=1\nShowFps=0\n");
    r = testutil::RunCommand(Player() + " --project '" + s_sample->dir + "' --frames 40 --dump '" + dd + "' 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    cPpm a, b;
    ASSERT_TRUE(ReadPpm(d3d, a));
    ASSERT_TRUE(ReadPpm(dd, b));
    EXPECT_EQ(a.w, 640);
    EXPECT_EQ(a.h, 480);
    EXPECT_TRUE(a.rgb == b.rgb) << "the title differs between the renderers";
}

// Usage errors name the argument; a dump that cannot be written is exit 1 with the reason,
// from the probe and from the player (the player's used to be silent).
TEST_F(GfxTools, BadArgumentsAndUnwritableDumps) {
    const std::string none = s_sample->root + "/none/x.ppm";
    datadumprun::ExpectCases("gfxprobe", {
        {"--bpp 24 --scene basic", 2, "gfxprobe: --bpp needs 32, 16 or 8, not '24'\nusage: gfxprobe"},
        {"--renderer gl --scene basic", 2, "gfxprobe: --renderer needs d3d or dd, not 'gl'"},
        {"--scene basic --dump", 2, "gfxprobe: --dump needs an output file"},
        {"--scene basic --load bmp/Character1.bmp", 2, "gfxprobe: give one of --load and --scene"},
        {"--scene basic extra", 2, "gfxprobe: unexpected argument extra"},
        {"--scene basic --dump /dev/full", 1, "gfxprobe: cannot write /dev/full: No space left on device"},
        {"--load bmp/Character1.bmp --dump '" + none + "'", 1, "gfxprobe: cannot write " + none + ": No such file"},
    }, "--project '" + s_sample->dir + "' ");
    SetIni(s_sample->dir, "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\n");
    testutil::CommandResult r =
        testutil::RunCommand(Player() + " --project '" + s_sample->dir + "' --frames 1 --dump /dev/full 2>&1");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("player: cannot write /dev/full: No space left on device"), std::string::npos) << r.out;
}

// One screen grab of xwd: header fields are big-endian 32-bit words.
struct cXwd {
    std::vector<uint8_t> x;
    uint32_t width = 0, height = 0, byteOrder = 0, bpp = 0, bpl = 0;
    size_t data = 0;
    uint32_t Be(size_t i) const { return uint32_t(x[i]) << 24 | uint32_t(x[i + 1]) << 16 | uint32_t(x[i + 2]) << 8 | x[i + 3]; }
    bool Read(const std::string& path) {
        x = testutil::ReadBytes(path);
        if (x.size() < 100) return false;
        uint32_t headerSize = Be(0), ncolors = Be(76);
        width = Be(16), height = Be(20), byteOrder = Be(28), bpp = Be(44), bpl = Be(48);
        data = headerSize + size_t(ncolors) * 12;
        return (bpp == 24 || bpp == 32) && x.size() >= data + size_t(bpl) * height;
    }
    uint32_t At(int gx, int gy) const {
        size_t i = data + size_t(gy) * bpl + size_t(gx) * (bpp / 8);
        if (byteOrder) return (bpp == 32 ? Be(i) : Be(i) >> 8) & 0xFFFFFF;  // most significant byte first
        return uint32_t(x[i + 2]) << 16 | uint32_t(x[i + 1]) << 8 | x[i];
    }
};

TEST_F(GfxTools, WindowOnAVirtualScreenShowsTheDumpedFrame) {
    if (!Have("xvfb-run") || !Have("xwd")) GTEST_SKIP() << "xvfb-run or xwd is not installed (scripts/deps.sh adds xvfb and x11-apps)";
    SetIni(s_sample->dir, "Direct3D=1\nWindowMode=1\nBpp=0\nVSync=0\n");
    // Grab the screen once a second for as long as the player runs: a loaded machine can be slow
    // to start it or to map its window, and one grab that shows the whole frame is enough.
    std::string dump = s_sample->root + "/x.ppm", grab = s_sample->root + "/x";
    std::string cmd = "env -u SDL_VIDEODRIVER " + testutil::XvfbRun("800x600x24") + " sh -c \"" + Player() + " --project '" +
                      s_sample->dir + "' --frames 720 --dump '" + dump + "' & p=\\$!; i=0; while kill -0 \\$p 2>/dev/null; do sleep 1; i=\\$((i+1)); xwd -root -silent > '" +
                      grab + "'\\$i.xwd; done; wait\" 2>&1";
    testutil::CommandResult r = testutil::RunCommand(cmd);
    ASSERT_EQ(r.status, 0) << r.out;
    cPpm p;
    ASSERT_TRUE(ReadPpm(dump, p)) << r.out;
    auto dumped = [&](int dx, int dy) {
        const uint8_t* q = &p.rgb[(size_t(dy) * 640 + size_t(dx)) * 3];
        return uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2];
    };
    // The window sits somewhere on the screen: find it, then compare everything above the
    // frame counter, which changes from frame to frame.
    std::string seen;
    bool shown = false;
    for (int g = 1; !shown && std::filesystem::exists(grab + std::to_string(g) + ".xwd"); ++g) {
        // A grab can come out short or empty; it shows nothing.
        cXwd x;
        if (!x.Read(grab + std::to_string(g) + ".xwd")) {
            seen += "grab " + std::to_string(g) + ": not a whole 24- or 32-bit xwd (" + std::to_string(x.x.size()) + " bytes)\n";
            continue;
        }
        int found = 0, ox = 0, oy = 0;
        for (int y = 0; y + 480 <= int(x.height) && !found; ++y)
            for (int xx = 0; xx + 640 <= int(x.width) && !found; ++xx)
                if (x.At(xx, y) == dumped(0, 0) && x.At(xx + 320, y + 200) == dumped(320, 200) &&
                    x.At(xx + 639, y + 400) == dumped(639, 400) && x.At(xx + 130, y + 380) == dumped(130, 380))
                    found = 1, ox = xx, oy = y;
        int bad = 0;
        for (int y = 0; found && y < 450; ++y)
            for (int xx = 0; xx < 640; ++xx) bad += x.At(ox + xx, oy + y) != dumped(xx, y);
        shown = found && bad == 0;
        char line[96];
        std::snprintf(line, sizeof line, "grab %d: %s, %d pixels differ, screen centre %06X\n", g, found ? "window found" : "no window",
                      bad, x.At(int(x.width) / 2, int(x.height) / 2));
        seen += line;
    }
    EXPECT_TRUE(shown) << "the title is not on the screen\n" << seen << r.out;
}

TEST_F(GfxTools, EffectScenesDrawAndRepeat) {
    DumpRun unknown = Probe("--scene nope");
    EXPECT_EQ(unknown.rc, 2);
    EXPECT_NE(unknown.out.find("basic text DDDrawFrame"), std::string::npos) << unknown.out;
    const std::string names = unknown.out.substr(unknown.out.find("basic ") + 6);
    const std::string basic = Probe("--scene basic").out;
    std::istringstream in(names);
    std::string name;
    int count = 0;
    while (in >> name) {
        DumpRun r = Probe("--scene " + name);
        EXPECT_EQ(r.rc, 0) << name << r.out;
        EXPECT_EQ(r.out.rfind("hash=", 0), 0u) << name << r.out;
        // Palettes change only the 8-bit display; the software fade is a DirectDraw routine.
        if (name != "DDBlendPalette" && name != "DDRotatePalette" && name != "DDFade_UnPal") {
            EXPECT_NE(r.out, basic) << name << " drew nothing";
        }
        ++count;
    }
    EXPECT_EQ(count, 22);
    for (const char* m : {"--renderer dd --bpp 16", "--renderer dd --bpp 8", "--renderer d3d --bpp 16"})
        for (const char* s : {"text", "DDBltRotate", "DDFade_UnPal", "DDDrawNumber"}) {
            DumpRun a = Probe(std::string(m) + " --scene " + s), b = Probe(std::string(m) + " --scene " + s);
            ASSERT_EQ(a.rc, 0) << m << s << a.out;
            EXPECT_EQ(a.out, b.out) << m << s;
        }
}

}  // namespace

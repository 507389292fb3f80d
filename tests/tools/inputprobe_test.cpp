// inputprobe: key scripts through SDL events, the keyboard snapshot and the input record.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "datadump_run.h"
#include "platform/fs.h"

namespace {

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

// Frames whose line holds the field.
std::vector<int> FramesWith(const std::vector<std::string>& lines, const std::string& field) {
    std::vector<int> v;
    for (size_t f = 0; f < lines.size(); ++f)
        if ((lines[f] + " ").find(" " + field + " ") != std::string::npos) v.push_back(int(f));
    return v;
}

// The lines of a run that must succeed.
std::vector<std::string> Probe(const std::string& args) {
    datadumprun::DumpRun r = datadumprun::RunTool("inputprobe", args);
    EXPECT_EQ(r.rc, 0) << r.out;
    return Lines(r.out);
}

TEST(Inputprobe, RepeatAndTriggerOfAScript) {
    testutil::TempDir dir;
    std::vector<std::string> lines = Probe("--keys \"0+Left 30-Left 40+Z 41-Z\" --frames 45");
    ASSERT_EQ(lines.size(), 45u);
    EXPECT_EQ(lines[0], "frame=0 dir=1 button=0 code=4 repeat=1 trigger=0");
    EXPECT_EQ(lines[30], "frame=30 dir=0 button=0 code=5 repeat=0 trigger=0");
    EXPECT_EQ(lines[40], "frame=40 dir=0 button=1 code=5 repeat=0 trigger=1");
    EXPECT_EQ(FramesWith(lines, "repeat=1"), (std::vector<int>{0, 18, 24}));
    EXPECT_EQ(FramesWith(lines, "trigger=1"), (std::vector<int>{40}));
    EXPECT_EQ(FramesWith(lines, "button=1"), (std::vector<int>{40}));
}

TEST(Inputprobe, ConfiguredKeysFromTheCurrentFolder) {
    testutil::TempDir dir;
    platform::MakeDirectory("user_data");
    std::vector<uint8_t> b(108, 0);
    const int16_t codes[12] = {37, 39, 38, 40, 'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
    for (int i = 0; i < 12; ++i) {
        b[size_t(i) * 8] = 8;
        b[size_t(i) * 8 + 4] = uint8_t(codes[i]);
    }
    b[96] = 12, b[100] = 1, b[104] = 1;
    testutil::WriteBytes("user_data/KeyConfig.dat", b);
    testutil::WriteText("script.txt", "0+Left\n0+Right\n2-Left\n");
    std::vector<std::string> lines = Probe("--keys @script.txt --frames 3");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "frame=0 dir=1 button=0 code=4 repeat=1 trigger=0");
    EXPECT_EQ(lines[2], "frame=2 dir=2 button=0 code=6 repeat=2 trigger=0");

    // Without the file the fixed keys give both bits.
    platform::RemoveFile("user_data/KeyConfig.dat");
    EXPECT_EQ(Probe("--keys @script.txt --frames 1"),
              (std::vector<std::string>{"frame=0 dir=3 button=0 code=5 repeat=3 trigger=0"}));
}

TEST(Inputprobe, BadArgumentsAndScriptsAreRefused) {
    testutil::TempDir dir;
    platform::MakeDirectory("folder");
    const std::vector<datadumprun::DumpRun> runs = datadumprun::ExpectCases("inputprobe", {
        {"--keys \"0*Left\" --frames 2", 2, "inputprobe: bad event \"0*Left\" (expected F+KEY or F-KEY)"},
        {"--keys \"x+Left\" --frames 2", 2, "inputprobe: bad event \"x+Left\""},
        {"--keys \"0+\" --frames 2", 2, "inputprobe: bad event \"0+\""},
        {"--keys \"0+NoSuchKey\" --frames 2", 2, "inputprobe: unknown key \"NoSuchKey\""},
        {"--frames 2 --keys", 2, "inputprobe: --keys needs a script\nusage: inputprobe"},
        {"--keys @missing.txt --frames 1", 2, "inputprobe: missing.txt: cannot be read"},
        {"--keys @folder --frames 1", 2, "inputprobe: folder: cannot be read"},
        {"--keys 0+Left --frames 1000001", 2, "inputprobe: --frames needs a count from 0 to 1000000, not '1000001'"},
        {"--keys 0+Left --frames -1", 2, "inputprobe: --frames needs a count from 0 to 1000000, not '-1'"},
        {"--keys 0+Left", 2, "inputprobe: --frames N is required"},
        {"--keys 0+Left --frames 2 extra", 2, "inputprobe: unexpected argument extra"},
    });
    for (const datadumprun::DumpRun& r : runs) EXPECT_EQ(r.out.find("frame=1"), std::string::npos) << r.out;
}

// SDL turns both signals into a quit event, which the probe used to drain and ignore. The
// signal goes once the first line is out, so SDL's handlers are in place; env restores the
// default SIGINT that a shell takes from commands it starts in the background. The probe writes
// into a pipe that is drained only after the signal: it cannot reach its last frame first, however
// late the signal comes.
TEST(Inputprobe, EndsOnInterruptAndTerminate) {
    testutil::TempDir dir;
    const char* tools = std::getenv("PLAYER_TOOLS_DIR");
    for (const char* sig : {"INT", "TERM"}) {
        testutil::WriteText("run.sh", std::string("rm -f lines && mkfifo lines || exit 9\nenv --default-signal=INT ") +
                                          (tools ? tools : "tools") +
                                          "/inputprobe --keys 0+Left --frames 1000000 >lines 2>err.txt & p=$!\n"
                                          "{ IFS= read -r first; echo \"$first\"; kill -" + sig + " $p; cat; } <lines >out.txt\n"
                                          "wait $p; echo rc=$?\n");
        const testutil::CommandResult r = testutil::RunCommand(testutil::HangGuard(120) + "sh run.sh");
        EXPECT_EQ(r.out, "rc=1\n") << sig;
        const std::string err = testutil::ReadText("err.txt");
        EXPECT_EQ(err.rfind("inputprobe: stopped by a quit request after ", 0), 0u) << sig << err;
        const std::vector<std::string> lines = Lines(testutil::ReadText("out.txt"));
        EXPECT_GT(lines.size(), 0u) << sig;
        EXPECT_LT(lines.size(), 1000000u) << sig;
        platform::RemoveFile("out.txt");
    }
}

}  // namespace

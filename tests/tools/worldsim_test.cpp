// worldsim: the same stage, seed and key script print the same bytes every time; its usage,
// script and load errors give their exit codes and messages.
#include <gtest/gtest.h>

#include <fstream>

#include "datadump_run.h"

namespace {

using datadumprun::DumpRun;
using datadumprun::RunTool;

// The sample project, with key scripts written beside it.
struct SimProject : datadumprun::SampleProject {
    std::string Script(const std::string& name, const std::string& text) const {
        const std::string path = root + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
};

SimProject& Project() {
    static SimProject p;
    return p;
}

// A stage of the sample, as a path inside the project.
const char* const STAGE = "data/stgm/c01-1.stgm_997";

TEST(Worldsim, TwoRunsPrintTheSameBytes) {
    const SimProject& p = Project();
    const std::string stage = STAGE;
    const std::string keys = p.Script("keys.txt", "20 Right\n\n10 Right+A\n5 -\n30 Left+A\n");
    const std::string args = "--project '" + p.dir + "' " + stage + " --frames 90 --seed 7 --input '" + keys + "'";
    const DumpRun a = RunTool("worldsim", args), b = RunTool("worldsim", args);
    EXPECT_EQ(a.rc, 0) << a.out;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("frame=1 hash="), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\noutcome="), std::string::npos) << a.out;
}

TEST(Worldsim, ErrorsAndExitCodes) {
    const SimProject& p = Project();
    const std::string stage = STAGE;
    struct Case {
        std::string args;
        int rc;
        std::string text;
    };
    const std::string bad1 = p.Script("bad1.txt", "10 Right\n5 Jump\n");
    const std::string bad2 = p.Script("bad2.txt", "0 Right\n");
    const std::string bad3 = p.Script("bad3.txt", "7\n");
    const std::string project = "--project '" + p.dir + "' ";
    const Case cases[] = {
        {project + stage, 2, "usage: worldsim"},
        {project + stage + " --frames x", 2, "usage: worldsim"},
        {project + stage + " --frames 3 --input '" + bad1 + "'", 2, bad1 + ":2: unknown key 'Jump'"},
        {project + stage + " --frames 3 --input '" + bad2 + "'", 2, bad2 + ":1: frame count '0'"},
        {project + stage + " --frames 3 --input '" + bad3 + "'", 2, bad3 + ":1: expected FRAMES KEYS"},
        {project + "data/stgm/none.stgm --frames 3", 1, "none.stgm"},
    };
    for (const Case& c : cases) {
        const DumpRun r = RunTool("worldsim", c.args);
        EXPECT_EQ(r.rc, c.rc) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << c.args << "\n" << r.out;
    }
}

}  // namespace

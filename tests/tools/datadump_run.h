// Runs the tools built beside the tests (datadump, mksample) and collects what they print.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "support/testutil.h"

namespace datadumprun {

// The tool prints UTF-8; the texts of the tests are compiled to CP932 like the program's.
inline std::string U(const char* cp932) { return platform::Cp932ToUtf8(cp932); }

struct DumpRun {
    int rc;
    std::string out;  // standard output and error
};

// The tool named, from the build's tools folder, with its arguments; prefix goes before it on the
// shell's command line (a limit, for one).
inline DumpRun RunTool(const char* tool, const std::string& args, const std::string& prefix = "") {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    testutil::CommandResult r =
        testutil::RunCommand(prefix + std::string(dir ? dir : "tools") + "/" + tool + " " + args + " 2>&1");
    return DumpRun{r.status, r.out};
}

inline DumpRun Datadump(const std::string& args) { return RunTool("datadump", args); }

// The last line of a tool's output, without its newline.
inline std::string LastLine(const std::string& out) {
    const size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t begin = out.rfind('\n', end);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return out.substr(from, end + 1 - from);
}

// A run of a tool that must exit with rc and print text (on standard output or error).
struct ToolCase {
    std::string args;
    int rc;
    std::string text;
};
// Runs each case with argsBefore put in front of its arguments; the runs, for further checks.
inline std::vector<DumpRun> ExpectCases(const char* tool, const std::vector<ToolCase>& cases,
                                        const std::string& argsBefore = "") {
    std::vector<DumpRun> runs;
    for (const ToolCase& c : cases) {
        runs.push_back(RunTool(tool, argsBefore + c.args));
        EXPECT_EQ(runs.back().rc, c.rc) << tool << " " << c.args << "\n" << runs.back().out;
        EXPECT_NE(runs.back().out.find(c.text), std::string::npos) << tool << " " << c.args << "\n" << runs.back().out;
    }
    return runs;
}

// The sample project written by mksample into a fresh folder, removed at the end.
struct SampleProject {
    std::string root, dir;
    DumpRun run{-1, ""};
    SampleProject() {
        char tmpl[] = "/tmp/sample_project_XXXXXX";
        root = ::mkdtemp(tmpl) ? tmpl : "/tmp/sample_project";
        dir = root + "/sample project";  // the tool takes any folder name
        run = RunTool("mksample", "'" + dir + "'");
    }
    ~SampleProject() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    SampleProject(const SampleProject&) = delete;
    SampleProject& operator=(const SampleProject&) = delete;
    // The path on disk of a file of the project named by its program path ("bmp\\Block.bmp").
    std::string Native(const std::string& programPath) const {
        std::string p = dir + "/";
        for (char c : programPath) p += c == '\\' ? '/' : c;
        return p;
    }
    // A key script written beside the project folder; its path.
    std::string Script(const std::string& name, const std::string& text) const {
        const std::string path = root + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    // Every file written, relative to the project folder, '/' separators, sorted.
    std::vector<std::string> Files() const {
        namespace fs = std::filesystem;
        std::vector<std::string> v;
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_regular_file()) v.push_back(fs::relative(e.path(), dir).generic_string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

// One sample project for all the tests of a program, written on first use.
inline SampleProject& SharedSampleProject() {
    static SampleProject p;
    return p;
}

}  // namespace datadumprun

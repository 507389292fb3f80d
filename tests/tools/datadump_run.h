// Runs the tools built beside the tests (datadump, mksample) and collects what they print.
#pragma once
#include <cstdlib>
#include <string>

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

}  // namespace datadumprun

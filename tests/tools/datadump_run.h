// Runs the datadump tool built beside the tests and collects what it prints.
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

inline DumpRun Datadump(const std::string& args) {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    testutil::CommandResult c = testutil::RunCommand(std::string(dir ? dir : "tools") + "/datadump " + args + " 2>&1");
    return DumpRun{c.status, c.out};
}

}  // namespace datadumprun

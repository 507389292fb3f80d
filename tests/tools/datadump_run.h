// Runs the datadump tool built beside the tests and collects what it prints.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "platform/encoding.h"

namespace datadumprun {

// The tool prints UTF-8; the texts of the tests are compiled to CP932 like the program's.
inline std::string U(const char* cp932) { return platform::Cp932ToUtf8(cp932); }

struct DumpRun {
    int rc;
    std::string out;  // standard output and error
};

inline DumpRun Datadump(const std::string& args) {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    std::string cmd = std::string(dir ? dir : "tools") + "/datadump " + args + " 2>&1";
    DumpRun r{-1, ""};
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int st = ::pclose(p);
    r.rc = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace datadumprun

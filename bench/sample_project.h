// A fresh sample project for the benchmarks that run the game: mksample of this build writes it
// into a new temporary folder.
#pragma once
#include <cstdio>
#include <string>

#include "core/fileutil.h"
#include "platform/childrun.h"
#include "platform/fs.h"

// The project's folder (dir + "/sample"), or "" after a message on stderr. dir is the temporary
// folder to delete afterwards ("" when none was made).
inline std::string MakeSampleProject(const char* bench, const std::string& buildDir, std::string& dir) {
    dir = platform::MakeTempDirectory(bench);
    if (dir.empty()) {
        std::fprintf(stderr, "%s: no temporary folder\n", bench);
        return "";
    }
    const std::string project = dir + "/sample";
    platform::cChildRun run;
    if (!platform::RunChild({buildDir + "/tools/mksample", project}, {}, run) || run.nStatus != 0) {
        std::fprintf(stderr, "%s: mksample could not write the sample into %s\n", bench, project.c_str());
        DeleteDirectory(dir);
        dir.clear();
        return "";
    }
    return project;
}

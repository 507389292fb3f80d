// Program entry: the command line and the start-up steps.
#pragma once
#include <string>

struct cCommandLine {
    std::string strProject;  // --project DIR: the game folder (UTF-8, as given)
    bool bReport = false;    // --report: print the report log after start-up and end
    int nFrames = 0;         // --frames N: show the title picture N frames and end
    std::string strDump;     // --dump OUT.ppm: the last frame shown (UTF-8 path, as given)
};

// false with the reason in err for an unknown option or an option without its value.
bool ParseCommandLine(int argc, char** argv, cCommandLine& cmd, std::string& err);

// The logs: the error log's path (switched off), the report log made absolute and created,
// the version line and the environment report. 0 when the report log cannot be created.
int StartLogs();

// The whole program; its exit code.
int PlayerMain(int argc, char** argv);

// Program entry: the command line, the logs, the window thread's loop and the game thread.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct cCommandLine {
    std::string strProject;     // --project DIR: the game folder (UTF-8, as given)
    bool bReport = false;       // --report: print the report log after start-up and end
    bool bTestPlay = false;     // --test-play STAGEFILE: a test play for the editor
    std::string strTestStage;   // its stage file (UTF-8; empty: a test play without a stage)
    int nFrames = 0;            // --frames N: close after frame N without asking
    std::string strDump;        // --dump OUT.ppm: the last frame shown (UTF-8 path, as given)
    std::map<int64_t, std::string> dumps;  // --dump-frame N:OUT.ppm
    std::string strScriptKeys;  // --script-keys FILE
    std::string strRecordKeys;  // --record-keys FILE
    int64_t nSeed = -1;         // --seed S: every attempt's seed (-1: the clock)
    std::string strLocalTime;   // --local-time YYYY-MM-DDTHH:MM:SS
    bool bFast = false;         // --fast: no pacing
    bool bSummary = false;      // --summary: at the end, the screens, the stage outcomes and the slots written
    int nEditorFd = -1;         // --editor-fd N: the editor's descriptor (test play only)
    std::vector<int> boxAnswers;  // --box-answers yes,no,...: the scripted boxes' answers in order
    std::string strAnswers;     // --answers FILE: the scripted dialogs' answers
    bool bHelp = false;         // --help
};

// In test play, the stage file given to --test-play (CP932).
extern std::string g_strCmdLineStage;

// false with the reason in err for an unknown option or an option without its value.
bool ParseCommandLine(int argc, char** argv, cCommandLine& cmd, std::string& err);

// The logs: the error log's path (switched off), the report log made absolute and created,
// the version line and the environment report. 0 when the report log cannot be created.
int StartLogs();

// The window thread's life after the logs: start-up, the game thread, the message loop and the
// shutdown. 0 after a normal close, 1 after a failed start or a run ended on the fatal path.
int WinMain(const cCommandLine& cmd);

// After a successful start-up, on the window thread: the game thread runs the scene manager's
// frames while this thread serves the window until it is gone; afterLoop runs once both have
// stopped, then the shutdown. The WM_QUIT code, or 1 when the run ended on the fatal path or a
// file of the test hooks could not be written. A game thread that would not stop keeps what it
// uses: only the settings and the test hooks' files are written, and the process ends here
// (quick_exit).
int RunGame(const std::function<void()>& afterLoop = nullptr);

// The whole program; its exit code.
int PlayerMain(int argc, char** argv);

// What the headless tools that run a stage share at start-up: the key script read where the
// tool was started, the project folder entered, message boxes recorded instead of shown and the
// data the loaders depend on.
#pragma once
#include <string>

#include <cstdint>

#include "common/args.h"
#include "media/input/keyscript.h"
#include "platform/msgbox.h"

namespace toolheadless {

// The options every headless run takes: --project DIR, --frames N, --seed S, --input SCRIPT.
struct cRunOptions {
    std::string project, input;
    int64_t nFrames = -1;  // -1 none given
    int64_t nSeed = 0;
    int64_t nSeedMax = UINT32_MAX;
};
// Takes the current argument when it is one of those options, with its value: 1 taken, 0 not one
// of them, -1 a usage error (printed; the tool exits with EXIT_USAGE).
int TakeRunOption(toolargs::cArgs& args, cRunOptions& o);

// Reads the key script named on the command line (nothing when path is empty). On failure it
// prints "PATH:LINE: why" (or "PATH: why" when the file cannot be read) and returns false; the
// tool then exits with the usage code.
bool LoadKeyScript(const std::string& path, cKeyScript& script);

// The project of a headless run; message boxes are recorded while it exists.
class cProject {
public:
    cProject();
    ~cProject();
    cProject(const cProject&) = delete;
    cProject& operator=(const cProject&) = delete;

    // Enters dir (UTF-8; none when empty) and loads the database, the system data and the
    // common palette, each note on stderr as "TOOL: note". False, after "TOOL: cannot enter
    // DIR", when the folder cannot be entered.
    bool Open(const char* tool, const std::string& dir);
    // The loader's message of a failed load (UTF-8): the first box shown, else fallback.
    std::string LoadError(const char* fallback) const;

    platform::cScriptedBoxes m_Boxes;
};

}  // namespace toolheadless

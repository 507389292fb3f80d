/*
 * Gives the headless tools their shared start-up. TakeRunOption claims the common run options, and
 * LoadKeyScript reads the input script. cProject records message boxes while it exists, enters the
 * project folder and loads its prerequisites, so a later failed load can be reported by LoadError
 * from the first recorded box.
 */
#include "common/headless.h"

#include <cstdio>

#include "gamedata/prereqs.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace toolheadless {

int TakeRunOption(toolargs::cArgs& args, cRunOptions& o) {
    bool ok = true;
    if (args.Is("--project")) ok = args.Value(o.project, "a folder");
    else if (args.Is("--frames")) ok = args.Int(0, INT32_MAX, o.nFrames, "a count");
    else if (args.Is("--seed")) ok = args.Int(0, o.nSeedMax, o.nSeed, "a seed");
    else if (args.Is("--input")) ok = args.Value(o.input, "a key script");
    else return 0;
    // A matched option whose Value or Int check fails yields -1, so the caller can tell a usage
    // error from an argument it must handle itself.
    return ok ? 1 : -1;
}

bool LoadKeyScript(const std::string& path, cKeyScript& script) {
    if (path.empty()) return true;
    int nLine = 0;
    std::string why;
    if (script.Load(platform::Utf8ToCp932(path), nLine, why)) return true;
    if (nLine) std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), nLine, why.c_str());
    else std::fprintf(stderr, "%s: %s\n", path.c_str(), why.c_str());
    return false;
}

cProject::cProject() { platform::SetMessageBoxService(&m_Boxes); }

cProject::~cProject() { platform::SetMessageBoxService(nullptr); }

bool cProject::Open(const char* tool, const std::string& dir) {
    if (!dir.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(dir))) {
        std::fprintf(stderr, "%s: cannot enter %s\n", tool, dir.c_str());
        return false;
    }
    for (const std::string& note : LoadProjectPrerequisites())
        std::fprintf(stderr, "%s: %s\n", tool, platform::Cp932ToUtf8(note).c_str());
    return true;
}

std::string cProject::LoadError(const char* fallback) const {
    return m_Boxes.shown.empty() ? std::string(fallback) : platform::Cp932ToUtf8(m_Boxes.shown.front().text);
}

}  // namespace toolheadless

// datadump [--project DIR] [--kind K] [--resave OUT] PATH
// A relative PATH that is not found from where the tool started is looked for in the project folder
// (a program path such as 'user_data\Window.dat').
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "common/args.h"
#include "core/record.h"
#include "datadump/datadump.h"
#include "platform/encoding.h"
#include "platform/fs.h"

namespace datadump {

std::vector<Kind>& Kinds() {
    static std::vector<Kind> v;
    return v;
}
std::vector<Prereq>& Prereqs() {
    static std::vector<Prereq> v;
    return v;
}
bool EndsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace datadump

namespace {

// The names of --kind, space-separated.
std::string KindNames() {
    std::string names;
    for (auto& k : datadump::Kinds()) names += std::string(names.empty() ? "" : " ") + k.name;
    return names;
}

std::string LowerFileName(const std::string& path) {
    std::vector<std::string> parts = platform::SplitPath(path);
    std::string s = parts.empty() ? std::string() : parts.back();
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    return s;
}

// A path from the command line (UTF-8, relative to where the tool was started) as a program path.
std::string ArgPath(const std::string& arg, const std::string& startDir) {
    std::string p = platform::Utf8ToCp932(arg);
    if (!p.empty() && p[0] != '/') p = startDir + "/" + p;
    return p;
}

// Memory kept back for the way out: when an allocation fails, this is given up and the failure
// thrown, so that what was built can be destroyed (the JSON library allocates while it frees a
// tree) and the error printed.
char* g_pReserve = nullptr;
constexpr size_t RESERVE_BYTES = size_t(32) << 20;

void OnOutOfMemory() {
    delete[] g_pReserve;
    g_pReserve = nullptr;
    throw std::bad_alloc();
}

// Loads what the loaders depend on, then the file, and prints it; 1 with the loader's message
// when it cannot be read.
int LoadAndPrint(const datadump::Kind& k, const std::string& file, const std::string& out) {
    auto& pre = datadump::Prereqs();
    std::stable_sort(pre.begin(), pre.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& p : pre) p.load();

    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;
    nlohmann::ordered_json j;
    std::string err = k.load(file, j, out);
    if (!err.empty()) {
        std::fprintf(stderr, "%s\n", platform::Cp932ToUtf8(err).c_str());
        return 1;
    }
    std::printf("%s\n", j.dump(2).c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string project, kind, resave, path;
    toolargs::cArgs args(argc, argv, "datadump",
                         "usage: datadump [--project DIR] [--kind K] [--resave OUT] PATH\nkinds: " + KindNames() + "\n");
    while (args.Next()) {
        if (args.Is("--project")) {
            if (!args.Value(project, "a folder")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--kind")) {
            if (!args.Value(kind, "a kind")) return toolargs::EXIT_USAGE;
        } else if (args.Is("--resave")) {
            if (!args.Value(resave, "an output file")) return toolargs::EXIT_USAGE;
        } else if (args.IsOption() || !path.empty()) {
            return args.Unexpected();
        } else {
            path = args.Arg();
        }
    }
    if (path.empty()) return args.Fail("no PATH given");
    const datadump::Kind* k = nullptr;
    for (auto& c : datadump::Kinds())
        if (!k && kind == c.name) k = &c;
    if (!kind.empty() && !k) return args.Fail("unknown kind '" + kind + "'");

    std::string startDir = platform::CurrentDirectory();
    std::string file = ArgPath(path, startDir);
    std::string out = resave.empty() ? std::string() : ArgPath(resave, startDir);
    if (!project.empty() && !platform::ChangeDirectory(platform::Utf8ToCp932(project))) {
        std::fprintf(stderr, "datadump: cannot enter %s\n", project.c_str());
        return 1;
    }
    const std::string asGiven = platform::Utf8ToCp932(path);
    if (!project.empty() && !asGiven.empty() && asGiven[0] != '/' && !platform::Exists(file)) file = asGiven;

    // Without --kind, the file's name tells its kind.
    const std::string lower = LowerFileName(file);
    for (auto& c : datadump::Kinds())
        if (!k && c.match(lower)) k = &c;
    if (!k) {
        std::fprintf(stderr, "datadump: cannot tell the kind of %s from its name; give --kind with one of: %s\n",
                     path.c_str(), KindNames().c_str());
        return 1;
    }

    // A file may ask for more memory than there is: that is an error of this file, not a crash.
    g_pReserve = new (std::nothrow) char[RESERVE_BYTES];
    std::set_new_handler(OnOutOfMemory);
    try {
        return LoadAndPrint(*k, file, out);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::fflush(stdout);
    std::fprintf(stderr, "datadump: out of memory while loading or printing %s\n", path.c_str());
    return 1;
}

// mksample DIR: writes the sample game project into DIR.
// mksample --summary DIR: loads the project in DIR with the program's loaders and prints what
// it holds.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/args.h"
#include "core/record.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "mksample/data.h"
#include "mksample/media.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

const char USAGE[] = "usage: mksample DIR\n       mksample --summary DIR\n";

bool Enter(const std::string& dir) {
    if (platform::ChangeDirectory(platform::Utf8ToCp932(dir))) return true;
    std::fprintf(stderr, "mksample: cannot enter %s\n", dir.c_str());
    return false;
}

// The data files in the order of their dependencies: the palette and the stages check their
// references against the database and the common palette in memory.
bool WriteData(mksample::Result& r) {
    using namespace mksample;
    if (!WriteSystemData(r) || !WriteSystemIni(r) || !WriteDatabase(r)) return false;
    if (!g_Database.Load()) {
        r.error = "the database just written does not load";
        return false;
    }
    return WriteCommonPalette(r) && WriteWorldMap(r) && WriteStages(r);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir;
    bool bSummary = false;
    toolargs::cArgs args(argc, argv, "mksample", USAGE);
    while (args.Next()) {
        if (args.Is("--summary") && !bSummary) bSummary = true;
        else if (args.IsOption() || !dir.empty() || args.Arg().empty()) return args.Unexpected();
        else dir = args.Arg();
    }
    if (dir.empty()) return args.Fail("no DIR given");

    // Loader reports go to standard error, never to a window.
    static platform::cScriptedBoxes boxes;
    boxes.bEcho = true;
    platform::SetMessageBoxService(&boxes);
    g_nDataVersion = DATA_VERSION;
    g_bStripCR = 1;

    if (bSummary) return Enter(dir) ? mksample::PrintSummary() : 1;

    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::string> written;
    std::string err;
    if (!mksample::WriteSampleMedia(dir, written, err)) {
        std::fprintf(stderr, "mksample: %s\n", err.c_str());
        return 1;
    }
    if (!Enter(dir)) return 1;
    CreateFolderTree();
    mksample::Result r;
    if (!WriteData(r)) {
        std::fprintf(stderr, "mksample: %s\n", platform::Cp932ToUtf8(r.error).c_str());
        return 1;
    }
    std::printf("mksample: %zu files written to %s\n", written.size() + r.written.size(), dir.c_str());
    return 0;
}

// mksample DIR: writes the sample game project into DIR.
// mksample --summary DIR: loads the project in DIR with the program's loaders and prints what
// it holds.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record.h"
#include "gamedata/database.h"
#include "gamedata/paths.h"
#include "mksample/data.h"
#include "mksample/media.h"
#include "platform/encoding.h"
#include "platform/fs.h"
#include "platform/msgbox.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: mksample DIR\n       mksample --summary DIR\n");
    return 2;
}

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
    std::vector<std::string> args(argv + 1, argv + argc);
    bool bSummary = !args.empty() && args[0] == "--summary";
    if (bSummary) args.erase(args.begin());
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') return Usage();
    const std::string& dir = args[0];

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

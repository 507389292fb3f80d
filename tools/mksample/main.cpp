// mksample DIR: writes the sample game project into DIR.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/record.h"
#include "gamedata/paths.h"
#include "mksample/data.h"
#include "mksample/media.h"
#include "platform/encoding.h"
#include "platform/fs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksample DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<std::string> written;
    std::string err;
    if (!mksample::WriteSampleMedia(dir, written, err)) {
        std::fprintf(stderr, "mksample: %s\n", err.c_str());
        return 1;
    }
    if (!platform::ChangeDirectory(platform::Utf8ToCp932(dir))) {
        std::fprintf(stderr, "mksample: cannot enter %s\n", dir.c_str());
        return 1;
    }
    g_nDataVersion = DATA_VERSION;
    CreateFolderTree();
    mksample::Result r;
    bool ok = mksample::WriteSystemData(r) && mksample::WriteDatabase(r);
    if (!ok) {
        std::fprintf(stderr, "mksample: %s\n", platform::Cp932ToUtf8(r.error).c_str());
        return 1;
    }
    std::printf("mksample: %zu files written to %s\n", written.size() + r.written.size(), dir.c_str());
    return 0;
}

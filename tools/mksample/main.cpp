// mksample DIR: writes the sample game project into DIR.
#include <cstdio>
#include <string>
#include <vector>

#include "mksample/media.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksample DIR\n");
        return 2;
    }
    std::string dir = argv[1];
    std::vector<std::string> written;
    std::string err;
    if (!mksample::WriteSampleMedia(dir, written, err)) {
        std::fprintf(stderr, "mksample: %s\n", err.c_str());
        return 1;
    }
    std::printf("mksample: %zu files written to %s\n", written.size(), dir.c_str());
    return 0;
}

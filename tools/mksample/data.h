// The data files of the sample game, written with the program's own records at the current
// data version. Each writer works in the current folder (the project folder).
#pragma once
#include <string>
#include <vector>

namespace mksample {

struct Result {
    std::vector<std::string> written;  // program paths
    std::string error;
    bool Fail(const std::string& what) {
        error = "cannot write " + what;
        return false;
    }
};

bool WriteDatabase(Result& r);
bool WriteSystemData(Result& r);

}  // namespace mksample

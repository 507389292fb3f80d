// Running another program and measuring it: for benchmarks that time a whole process.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct cChildRun {
    int nStatus = -1;        // exit status; -1 when it did not exit normally or could not start
    double dWallMs = 0;      // from start to end
    double dPeakRssMb = 0;   // its largest resident set
};

// Runs argv[0] (a path, no PATH search) with the rest of argv as its arguments, the given
// variables added to the environment and its output sent to /dev/null; waits for it. False when
// it could not be started.
bool RunChild(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
              cChildRun& out);

}  // namespace platform

// The player's run tests: the tools built beside them and one sample game per test suite.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/testutil.h"

namespace playersample {

inline std::string ToolsDir() {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    return dir ? dir : "tools";
}

// mksample's game in a temporary folder (s_tmp->Path() + "/sample") for the suite's tests.
class SampleSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_tmp = new testutil::TempDir;
        const auto r = testutil::RunCommand(ToolsDir() + "/mksample " + s_tmp->Path() + "/sample >/dev/null 2>&1");
        ASSERT_EQ(r.status, 0);
    }
    static void TearDownTestSuite() {
        delete s_tmp;
        s_tmp = nullptr;
    }
    static inline testutil::TempDir* s_tmp = nullptr;
};

}  // namespace playersample

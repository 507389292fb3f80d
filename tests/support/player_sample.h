// The player's run tests: the tools built beside them and one sample game per test suite.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/testutil.h"

namespace playersample {

inline std::string ToolsDir() {
    const char* dir = std::getenv("PLAYER_TOOLS_DIR");
    return dir ? dir : "tools";
}

// Starts the player without a display, its output dropped; its pid.
inline pid_t StartPlayer(const std::vector<std::string>& args) {
    const std::string exe = ToolsDir() + "/../src/app/player";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the child; its exit status, or 128 + the signal that ended it.
inline int WaitPlayer(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The prefix of a run in a window: a fresh Xvfb screen, the sound on the dummy driver.
inline std::string WindowDisplay() { return "SDL_AUDIODRIVER=dummy " + testutil::XvfbRun() + " env -u SDL_VIDEODRIVER"; }

// The displays a run is made under: the dummy driver, and a window under Xvfb where it is
// installed.
inline std::vector<std::string> Displays() {
    std::vector<std::string> d = {"SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"};
    if (testutil::HaveXvfbRun()) d.push_back(WindowDisplay());
    return d;
}

// The displays of case nCase of a test that runs each of its cases under every display. Under
// the sanitizers, where a run in a window costs several times one without, each case runs under
// one display, the displays taking turns: every case and every display is still checked there,
// every pair of them in the plain build.
inline std::vector<std::string> DisplaysOfCase(size_t nCase) {
    std::vector<std::string> d = Displays();
    if (!testutil::UnderAddressSanitizer() || d.size() < 2) return d;
    return {d[nCase % d.size()]};
}

// Whether the child has ended (it is left to be waited for).
inline bool HasEnded(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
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

    struct cFrames {
        int status = -1;
        std::string shas;  // per frame dumped, its SHA-256 and a line end
    };
    // The player on a fresh copy of the sample in the suite's folder NAME, under a display
    // prefix, with a key script for nFrames; the frames given are dumped into that folder.
    static cFrames RunOnCopy(const std::string& display, const std::string& name, const std::string& keys, int nFrames,
                             const std::vector<int>& frames, const std::string& extra = "") {
        const std::string dir = s_tmp->Path() + "/" + name;
        std::string dumps, sums = "true";
        for (int f : frames) {
            const std::string file = dir + "/f" + std::to_string(f) + ".ppm";
            dumps += " --dump-frame " + std::to_string(f) + ":" + file;
            sums += " && sha256sum " + file + " | cut -c1-64";
        }
        cFrames out;
        out.status = testutil::RunCommand("rm -rf " + dir + " && cp -r " + s_tmp->Path() + "/sample " + dir + " && " + display +
                                          " " + testutil::HangGuard(120) + ToolsDir() + "/../src/app/player --project " + dir +
                                          " --seed 1 --fast --script-keys " + keys + " --frames " + std::to_string(nFrames) +
                                          extra + dumps + " >/dev/null 2>&1")
                         .status;
        out.shas = testutil::RunCommand(sums).out;
        return out;
    }
    // A file of the copy NAME as datadump prints it.
    static std::string DumpOf(const std::string& name, const std::string& file) {
        return testutil::RunCommand(ToolsDir() + "/datadump --project " + s_tmp->Path() + "/" + name + " '" + file + "' 2>&1").out;
    }
};

}  // namespace playersample

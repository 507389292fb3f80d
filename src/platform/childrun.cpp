/*
 * Runs a program and measures it. The process forks; the child adds the requested variables,
 * points stdout and stderr at /dev/null and execs argv[0]. The parent waits with wait4, which
 * returns the exit status and the child's resource usage together, and times the whole span with
 * the steady clock. Exit code 127 means a failed start, because the child uses it in _exit when
 * execv returns.
 */
#include "platform/childrun.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace platform {

bool RunChild(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
              cChildRun& out) {
    out = cChildRun();
    if (argv.empty()) return false;
    std::vector<char*> args;
    // The pointers borrow argv's strings, which stay alive in the caller until the child has been
    // waited for.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (::wait4(pid, &status, 0, &ru) != pid) return false;
    out.dWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    out.dPeakRssMb = double(ru.ru_maxrss) / 1024.0;  // kilobytes on Linux
    out.nStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A program that itself exits with 127 is also reported as not started, though nStatus still
    // holds 127.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}

}  // namespace platform

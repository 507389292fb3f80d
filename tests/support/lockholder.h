// A child process that holds a lock file, for the tests of one running copy per game.
#pragma once
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/process.h"
#include "support/testutil.h"

namespace testutil {

// Forks a child that takes the lock on path and sleeps until a signal ends it; its pid, or -1 when
// it could not take the lock. bCloseOnTerm: SIGTERM ends it (a copy closing cleanly), else it is
// ignored (a copy that hangs). pidInFile, when not 0, replaces the child's pid in the file.
inline pid_t ForkLockHolder(const char* path, bool bCloseOnTerm = true, pid_t pidInFile = 0) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        signal(SIGTERM, bCloseOnTerm ? SIG_DFL : SIG_IGN);
        platform::cProcessLock lock;
        const char ok = lock.Acquire(path) == platform::cProcessLock::ACQUIRED ? 'y' : 'n';
        if (pidInFile) WriteText(path, std::to_string(pidInFile));
        if (write(ready[1], &ok, 1) != 1) _exit(3);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    const bool bOk = read(ready[0], &c, 1) == 1 && c == 'y';
    close(ready[0]);
    if (!bOk && pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
    return bOk ? pid : -1;
}

}  // namespace testutil

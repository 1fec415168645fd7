#pragma once
// startMenu(directory) run in a child process, as the installer's last act:
// the child's exit status and the report it would print. An alarm that
// outlives the exec ends whatever was started if it hangs.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "installer/hand_over.h"

namespace installer::testing {

struct Started {
    int status = -1;
    std::string report;
};

inline Started startMenuInChild(const std::string& directory, bool ignorePipe = false) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (ignorePipe) signal(SIGPIPE, SIG_IGN);
        alarm(60);
        FailureReport report = startMenu(directory);
        ssize_t ignored = write(fds[1], report.message.data(), report.message.size());
        (void)ignored;
        _exit(report.status);
    }
    close(fds[1]);
    Started started;
    char buffer[512];
    ssize_t got;
    while ((got = read(fds[0], buffer, sizeof buffer)) > 0) started.report.append(buffer, static_cast<size_t>(got));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    started.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return started;
}

}  // namespace installer::testing

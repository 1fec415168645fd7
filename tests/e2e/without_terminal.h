#pragma once
// Runs a program with no terminal anywhere: a session of its own (so no
// controlling terminal), standard input /dev/null, standard output and error
// each kept apart. What --help, --version and a usage error must work with.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"

extern char** environ;

namespace e2e {

struct Outcome {
    int status = -1;  // exit status, 128+N for signal N, -1 when not run
    std::string out;
    std::string err;
};

inline Outcome runWithoutTerminal(const std::string& program, const std::vector<std::string>& arguments) {
    Outcome outcome;
    char outName[] = "/tmp/gridfill-cli-out-XXXXXX";
    char errName[] = "/tmp/gridfill-cli-err-XXXXXX";
    int outFd = mkstemp(outName);
    int errFd = mkstemp(errName);
    if (outFd < 0 || errFd < 0) return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (std::string& argument : argv) args.push_back(argument.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    close(outFd);
    close(errFd);
    outcome.out = readWholeFile(outName);
    outcome.err = readWholeFile(errName);
    unlink(outName);
    unlink(errName);
    return outcome;
}

}  // namespace e2e

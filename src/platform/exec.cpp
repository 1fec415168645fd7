#include "platform/exec.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// An ignored signal stays ignored across exec, and the mask is inherited;
// the new program should not find SIGPIPE or SIGXFSZ ignored, nor
// termination signals held, because this program chose so.
void freshSignals() {
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

StartFailure startInPlace(const std::string& directory, const char* path, const char* name) {
    if (chdir(directory.c_str()) != 0) return StartFailure{errno, true};
    freshSignals();
    char* const argv[] = {const_cast<char*>(name), nullptr};
    execv(path, argv);
    return StartFailure{errno, false};
}

int execInPlace(const std::string& path, const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    freshSignals();
    execv(path.c_str(), argv.data());
    return errno;
}

}  // namespace platform

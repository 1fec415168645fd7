#include "platform/exec.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

StartFailure startInPlace(const std::string& directory, const char* path, const char* name) {
    if (chdir(directory.c_str()) != 0) return StartFailure{errno, true};
    // An ignored signal stays ignored across exec, and the mask is inherited;
    // the new program should not find SIGPIPE or SIGXFSZ ignored, nor
    // termination signals held, because this program chose so.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* const argv[] = {const_cast<char*>(name), nullptr};
    execv(path, argv);
    return StartFailure{errno, false};
}

}  // namespace platform

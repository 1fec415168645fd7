#pragma once
// Starting a program in place of this one, as DOS's program execution does
// for the installer's hand-over.
#include <string>
#include <vector>

namespace platform {

// Why a program could not be started: the errno, and whether it was the
// directory (not the program) that could not be entered.
struct StartFailure {
    int error = 0;
    bool directory = false;
};

// Enters `directory` and replaces this process with `path` (argv[0] `name`,
// no arguments, the environment as it is). The new program gets the signal
// dispositions and mask a freshly started program expects. Returns only when
// that could not be done.
StartFailure startInPlace(const std::string& directory, const char* path, const char* name);

// Replaces this process with `path` and the arguments (argv[0] first), with
// the signal dispositions and mask of a fresh start; returns the errno when
// that could not be done.
int execInPlace(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace platform

#pragma once
// The installer's command line: --help and --version, nothing else. Parsing
// needs no terminal, so these answers, and the one to a wrong command line,
// come before the screen is taken.
#include <string>
#include <vector>

#include "platform/option_scanner.h"

namespace installer {

struct CommandLine {
    enum class Action { install, help, version, usageError };
    Action action = Action::install;
    // For usageError: what is wrong, in one line.
    std::string problem;
};

// arguments: argv[1] onwards.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kInstallUsage;    // "Usage: install [OPTION]\n"
extern const char* const kInstallHelp;     // the whole --help text
extern const char* const kInstallVersion;  // the --version text

using platform::kExitUsage;

}  // namespace installer

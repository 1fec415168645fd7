#pragma once
// wordkeep's command line: --help, --version and an optional list number.
// Parsing needs no terminal, so the answers to --help, --version and a
// wrong command line come before the screen is taken.
#include <string>
#include <vector>

#include "platform/option_scanner.h"

namespace editor {

struct CommandLine {
    enum class Action { edit, help, version, usageError };
    Action action = Action::edit;
    // The list number as given (one or two digits, 2 to 30, so 5, 05 and 12
    // as at the list prompt); empty: the prompt asks.
    std::string listNumber;
    // For usageError: what is wrong, in one line.
    std::string problem;
};

// arguments: argv[1] onwards.
CommandLine parseCommandLine(const std::vector<std::string>& arguments);

extern const char* const kWordkeepUsage;    // "Usage: wordkeep ...\n"
extern const char* const kWordkeepHelp;     // the whole --help text
extern const char* const kWordkeepVersion;  // the --version text

using platform::kExitUsage;

}  // namespace editor

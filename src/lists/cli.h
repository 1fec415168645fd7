#pragma once
// gridfill-lists: the command line, apart from the process around it.
#include <ostream>
#include <string>
#include <vector>

#include "platform/option_scanner.h"

namespace lists {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
// A usage error ends every program of the suite with the same status.
using platform::kExitUsage;

// `arguments` without the program name; `standardInput` is the descriptor
// that FILE "-" reads.
int runCli(const std::vector<std::string>& arguments, int standardInput, std::ostream& out,
           std::ostream& err);

// Each command with the options it takes (full names), as the command and
// option tables hold them, in --help's order; tests hold --help, the manual
// page and the scanner to it.
struct CommandOptionNames {
    std::string command;
    std::vector<std::string> options;
};
std::vector<CommandOptionNames> commandOptionNames();

}  // namespace lists

#pragma once
// gridfill-lists: the command line, apart from the process around it.
#include <ostream>
#include <string>
#include <vector>

namespace lists {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// `arguments` without the program name; `standardInput` is the descriptor
// that FILE "-" reads.
int runCli(const std::vector<std::string>& arguments, int standardInput, std::ostream& out,
           std::ostream& err);

}  // namespace lists

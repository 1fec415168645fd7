#pragma once
// The command line of a program whose only options are --help and
// --version, scanned as GNU programs scan theirs: a long option may be
// shortened while it stays unambiguous, "--" ends the options, "-" is an
// operand. What the operands mean is the program's own business.
#include <string>
#include <vector>

namespace platform {

struct StandardOptions {
    enum class Asked { run, help, version };
    Asked asked = Asked::run;  // the first of --help and --version given wins
    std::vector<std::string> operands;
    // Not empty: the options are wrong, in one line ("unrecognized option '--x'").
    std::string problem;
};

// arguments: argv[1] onwards.
StandardOptions scanStandardOptions(const std::vector<std::string>& arguments);

// Exit status of a wrong command line, as with other GNU-style programs.
constexpr int kExitUsage = 2;

}  // namespace platform

#pragma once
// The one option scanner of the three programs. Command lines are read as
// GNU programs read theirs: a long option may be shortened to any prefix
// that names only it (an exact name always wins, so --scores is not taken
// for --scores-from), its value comes after '=' or as the next argument,
// "--" ends the options, "-" alone is an operand, and options and operands
// may be mixed. Each program says which options it has and what a problem
// is called in its messages; what the operands mean is its own business.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Exit status of a wrong command line, as with other GNU-style programs.
constexpr int kExitUsage = 2;

struct LongOption {
    const char* name;           // with its dashes: "--dir"
    bool takesValue = false;
    char shortName = '\0';      // '\0': none; otherwise -x names it too (no value)
};

struct GivenOption {
    const LongOption* option;  // the program's own entry
    std::string value;         // empty for an option without a value
};

// The first thing wrong with the options, in the order given.
struct OptionProblem {
    enum class Kind {
        none,
        unknown,        // no option has this name or begins so: `given`
        ambiguous,      // `given` begins several names: `candidates`
        unknownShort,   // -x names no option: `given` is "-x..." as given
        valueRefused,   // `option` takes no value, one came after '='
        valueMissing,   // `option` takes a value and the line ended
    };
    Kind kind = Kind::none;
    std::string given;                    // the argument as given
    std::string option;                   // the full name meant
    std::vector<std::string> candidates;  // for ambiguous, in the program's order
    explicit operator bool() const { return kind != Kind::none; }
};

struct ScannedLine {
    std::vector<GivenOption> options;  // in the order given
    std::vector<std::string> operands;
    OptionProblem problem;  // set: the scan stopped there

    // Whether the option named so (its full name) was given.
    bool has(const char* name) const;
};

// arguments: what follows the program name (or the command).
ScannedLine scanOptions(const std::vector<std::string>& arguments, const std::vector<LongOption>& options);

// The problem as GNU getopt words it ("unrecognized option '--x'"); every
// argument in it shown as shownArgument shows it.
std::string gnuWording(const OptionProblem& problem);

// An argument as a message shows it: whole when short, else its first 60
// bytes (never cut inside a UTF-8 character) and how long it was, so that a
// huge argument does not fill the terminal.
std::string shownArgument(std::string_view argument);

// The command line of a program whose only options are --help and
// --version: a wrong option anywhere is the answer; else the first of
// --help and --version given, whatever the operands; else the operands for
// the program to judge.
struct StandardOptions {
    enum class Asked { run, help, version };
    Asked asked = Asked::run;
    std::vector<std::string> operands;
    // Not empty: the options are wrong, in one line ("unrecognized option '--x'").
    std::string problem;
};

StandardOptions scanStandardOptions(const std::vector<std::string>& arguments);

// What wordkeep and install answer before they take the terminal. --help
// and --version: the text on standard output, status 0, and 1 when it
// cannot be written (wordkeep --help > /dev/full). A wrong command line:
// "PROGRAM: PROBLEM", the usage line and where help is, on standard error,
// status kExitUsage.
int printAnswer(const char* program, const char* text);
int printUsageError(const char* program, const std::string& problem, const char* usage);

}  // namespace platform

// The installer's command line: --help, --version, and everything else a
// usage error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/command_line.h"

namespace installer::testing {
namespace {

using Action = CommandLine::Action;

// Gives argument lists to parseCommandLine and checks the action and the problem text that come
// back, then checks the fixed help and version texts. One table drives the parser test, so a new
// rule needs only a new row. The rows also fix the precedence: the first of --help and --version
// wins, an unrecognized option wins over an earlier --help, and an operand is an error when
// neither option is given.
struct LineCase {
    std::vector<std::string> arguments;
    Action action;
    std::string problem;
};

// Quotes each argument, so an empty one or one with a space can be seen in a failure message. An
// empty list prints as the bare command.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "install";
    for (const std::string& argument : c.arguments) *out << " '" << argument << "'";
}

class InstallCommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(InstallCommandLine, GivesTheActionAndTheProblem) {
    const CommandLine line = parseCommandLine(GetParam().arguments);
    EXPECT_EQ(line.action, GetParam().action);
    EXPECT_EQ(line.problem, GetParam().problem);
}

// Shortened options count while they fit just one name, so --he and --v are accepted, but --helpme
// goes past the name and is not. After a bare -- the rest are operands, which makes --help an
// extra operand there.
INSTANTIATE_TEST_SUITE_P(
    Arguments, InstallCommandLine,
    ::testing::Values(LineCase{{}, Action::install, ""}, LineCase{{"--"}, Action::install, ""},
                      LineCase{{"--help"}, Action::help, ""}, LineCase{{"--he"}, Action::help, ""},
                      LineCase{{"--h"}, Action::help, ""}, LineCase{{"--version"}, Action::version, ""},
                      LineCase{{"--v"}, Action::version, ""},
                      LineCase{{"--version", "--help"}, Action::version, ""},
                      LineCase{{"--help", "--version"}, Action::help, ""},
                      LineCase{{"--bogus"}, Action::usageError, "unrecognized option '--bogus'"},
                      LineCase{{"--helpme"}, Action::usageError, "unrecognized option '--helpme'"},
                      LineCase{{"--help=yes"}, Action::usageError, "option '--help' doesn't allow an argument"},
                      LineCase{{"--vers=2"}, Action::usageError, "option '--version' doesn't allow an argument"},
                      LineCase{{"-h"}, Action::usageError, "invalid option -- 'h'"},
                      LineCase{{"-"}, Action::usageError, "extra operand '-'"},
                      LineCase{{"C"}, Action::usageError, "extra operand 'C'"},
                      LineCase{{"--", "--help"}, Action::usageError, "extra operand '--help'"},
                      // As with wordkeep and gridfill-lists: --help answers
                      // whatever the operands.
                      LineCase{{"--help", "A"}, Action::help, ""},
                      LineCase{{"A", "--help"}, Action::help, ""},
                      LineCase{{"A", "--version"}, Action::version, ""},
                      LineCase{{"A", "--bogus"}, Action::usageError, "unrecognized option '--bogus'"},
                      LineCase{{"--he", "--vers"}, Action::help, ""},
                      LineCase{{"--help", "--bogus"}, Action::usageError, "unrecognized option '--bogus'"}));

TEST(InstallHelp, NamesTheOptionsTheDrivesAndThePage) {
    const std::string help = kInstallHelp;
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the usage text without searching the rest.
    EXPECT_EQ(help.rfind(kInstallUsage, 0), 0u);
    for (const char* piece : {"--help", "--version", "GRIDFILL_DRIVE_A", "VURUZOZE", "MENU.EXE",
                              "libexec/gridfill/install", "Place disk # 2", "Exit status", "man gridfill-install"}) {
        EXPECT_NE(help.find(piece), std::string::npos) << piece;
    }
    // Every line fits an 80-column terminal.
    size_t start = 0;
    // The condition finds the next newline and the step moves just past it. The limit of 79 leaves
    // the last of the 80 columns free.
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    EXPECT_EQ(std::string(kInstallVersion).rfind("install (GRIDFILL word-list tools) ", 0), 0u);
}

}  // namespace
}  // namespace installer::testing

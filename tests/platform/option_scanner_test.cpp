// The option scanner of the three programs: GNU abbreviations, values,
// the end of the options, the first problem; and the one answer the three
// programs give to --help, --version and operands together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/command_line.h"
#include "installer/command_line.h"
#include "lists/cli.h"
#include "platform/option_scanner.h"

namespace platform::testing {
namespace {

using Kind = OptionProblem::Kind;

const std::vector<LongOption> kOptions = {
    {"--scores", true}, {"--scores-from", true}, {"--dir", true},
    {"--count"},        {"--help", false, 'h'},  {"--version"},
};

struct ScanCase {
    std::vector<std::string> arguments;
    std::string given;  // "name=value" for each option found, in order, joined by ' '
    std::vector<std::string> operands;
    Kind problem = Kind::none;
    std::string problemOption = {};  // the full name or short letter it concerns
};

void PrintTo(const ScanCase& c, std::ostream* out) {
    for (const std::string& argument : c.arguments) *out << " '" << argument << "'";
}

std::string givenText(const ScannedLine& line) {
    std::string text;
    for (const GivenOption& option : line.options) {
        if (!text.empty()) text += ' ';
        text += std::string(option.option->name) + "=" + option.value;
    }
    return text;
}

class Scanning : public ::testing::TestWithParam<ScanCase> {};

TEST_P(Scanning, FindsTheOptionsTheOperandsAndTheFirstProblem) {
    const ScanCase& c = GetParam();
    const ScannedLine line = scanOptions(c.arguments, kOptions);
    EXPECT_EQ(givenText(line), c.given);
    EXPECT_EQ(line.operands, c.operands);
    EXPECT_EQ(line.problem.kind, c.problem);
    EXPECT_EQ(line.problem.option, c.problemOption);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Scanning,
    ::testing::Values(
        // An exact name wins over the longer names it begins.
        ScanCase{{"--scores", "5"}, "--scores=5", {}},
        ScanCase{{"--scores-f=a.txt"}, "--scores-from=a.txt", {}},
        ScanCase{{"--c", "--he", "--v"}, "--count= --help= --version=", {}},
        ScanCase{{"--d=", "x"}, "--dir=", {"x"}},
        // A value is taken as it comes, dashes and all.
        ScanCase{{"--dir", "--count"}, "--dir=--count", {}},
        ScanCase{{"a", "--count", "-", "b"}, "--count=", {"a", "-", "b"}},
        ScanCase{{"--", "--count", "-h"}, "", {"--count", "-h"}},
        ScanCase{{"-h"}, "--help=", {}},
        ScanCase{{"-hh"}, "--help= --help=", {}},
        ScanCase{{""}, "", {""}},
        ScanCase{{"--score", "5"}, "", {}, Kind::ambiguous},
        ScanCase{{"--s"}, "", {}, Kind::ambiguous},
        ScanCase{{"--countx"}, "", {}, Kind::unknown},
        ScanCase{{"--=x"}, "", {}, Kind::unknown},
        ScanCase{{"-x"}, "", {}, Kind::unknownShort, "x"},
        ScanCase{{"-hx"}, "--help=", {}, Kind::unknownShort, "x"},
        ScanCase{{"--count=yes"}, "", {}, Kind::valueRefused, "--count"},
        ScanCase{{"--co=yes"}, "", {}, Kind::valueRefused, "--count"},
        ScanCase{{"--scores-from"}, "", {}, Kind::valueMissing, "--scores-from"},
        // The scan stops at the first problem.
        ScanCase{{"a", "--count", "--bogus", "--nonsense", "b"}, "--count=", {"a"}, Kind::unknown}));

TEST(OptionProblems, AreWordedAsGetoptWordsThem) {
    struct Case {
        std::vector<std::string> arguments;
        std::string wording;
    };
    for (const Case& c : {
             Case{{"--bogus=1"}, "unrecognized option '--bogus=1'"},
             Case{{"--sc"}, "option '--sc' is ambiguous; possibilities: '--scores' '--scores-from'"},
             Case{{"-q"}, "invalid option -- 'q'"},
             Case{{"--help=no"}, "option '--help' doesn't allow an argument"},
             Case{{"--di"}, "option '--dir' requires an argument"},
         }) {
        EXPECT_EQ(gnuWording(scanOptions(c.arguments, kOptions).problem), c.wording);
    }
    EXPECT_EQ(gnuWording(OptionProblem{}), "");
}

TEST(ShownArgument, CutsALongArgumentOnACharacterBoundary) {
    EXPECT_EQ(shownArgument(""), "");
    EXPECT_EQ(shownArgument(std::string(60, 'a')), std::string(60, 'a'));
    EXPECT_EQ(shownArgument(std::string(61, 'a')), std::string(60, 'a') + "... (61 bytes)");
    // "é" takes bytes 60 and 61: it is left out whole, not cut in two.
    EXPECT_EQ(shownArgument(std::string(59, 'a') + "\xC3\xA9" + "bc"), std::string(59, 'a') + "... (63 bytes)");
    const std::string huge(100000, 'x');
    EXPECT_EQ(gnuWording(scanOptions({"--" + huge}, kOptions).problem),
              "unrecognized option '--" + std::string(58, 'x') + "... (100002 bytes)'");
}

// The three programs answer a line of --help, --version, operands and wrong
// options alike: a wrong option anywhere is refused; otherwise the first of
// --help and --version answers, whatever the operands.
TEST(ThreePrograms, AnswerHelpVersionAndOperandsAlike) {
    enum class Answer { help, version, usage };
    struct Case {
        std::vector<std::string> arguments;
        Answer answer;
    };
    auto wordkeep = [](const std::vector<std::string>& arguments) {
        using Action = editor::CommandLine::Action;
        const Action action = editor::parseCommandLine(arguments).action;
        return action == Action::help ? Answer::help : action == Action::version ? Answer::version : Answer::usage;
    };
    auto install = [](const std::vector<std::string>& arguments) {
        using Action = installer::CommandLine::Action;
        const Action action = installer::parseCommandLine(arguments).action;
        return action == Action::help ? Answer::help : action == Action::version ? Answer::version : Answer::usage;
    };
    // gridfill-lists after a command, which is where its options stand.
    auto lists = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "stats");
        std::ostringstream out;
        std::ostringstream err;
        const int status = lists::runCli(arguments, -1, out, err);
        if (status != 0) return Answer::usage;
        return out.str().starts_with("Usage:") ? Answer::help : Answer::version;
    };
    for (const Case& c : {
             Case{{"--help", "7", "8"}, Answer::help},
             Case{{"7", "8", "--version"}, Answer::version},
             Case{{"--hel", "extra"}, Answer::help},
             Case{{"--vers", "--help"}, Answer::version},
             Case{{"--help", "--bogus"}, Answer::usage},
             Case{{"--bogus", "--help"}, Answer::usage},
             Case{{"--help=x"}, Answer::usage},
         }) {
        std::string line;
        for (const std::string& argument : c.arguments) line += " " + argument;
        EXPECT_EQ(wordkeep(c.arguments), c.answer) << "wordkeep" << line;
        EXPECT_EQ(install(c.arguments), c.answer) << "install" << line;
        EXPECT_EQ(lists(c.arguments), c.answer) << "gridfill-lists stats" << line;
    }
}

}  // namespace
}  // namespace platform::testing

// gridfill-lists' command and option tables against what a user reads and
// types: every option of every command in --help and the manual page, every
// option a synopsis names taken by its command, and the options read as GNU
// programs read theirs (shortened while unambiguous).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "lists/cli.h"
#include "lists_test_support.h"

namespace lists_test {
namespace {

namespace fs = std::filesystem;

// Holds the table from commandOptionNames() against the help text, the manual page and the parser
// itself. runTool calls runCli in the same process with empty input and string streams for both
// outputs, so the checks work on plain text and an exit status. The first three tests loop over
// the table, so an option added there is covered without a change here. The last two use
// written-out command lines for shortened option names and for very long arguments.
struct Ran {
    int status;
    std::string out;
    std::string err;
};

// The input file is a named local because runCli receives just its descriptor, which has to stay
// open until the call returns. A command told to read "-" meets the end of input at once.
Ran runTool(const std::vector<std::string>& arguments) {
    const InputFile in("");
    std::ostringstream out;
    std::ostringstream err;
    const int status = lists::runCli(arguments, in.fd(), out, err);
    return {status, out.str(), err.str()};
}

// A final newline adds no empty line: "a\nb\n" gives two lines, and so does "a\nb".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Climbs from this source file through tests/lists and tests to the top of the tree, so the path
// the compiler was given must still lead there when the test runs. A page that cannot be opened
// reads as empty, which the caller asserts against.
std::string manualPage() {
    const fs::path page = fs::path(__FILE__).parent_path().parent_path().parent_path() / "doc" / "gridfill-lists.1";
    std::ifstream in(page);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// "--min-score" as roff writes it: \-\-min\-score.
std::string inRoff(const std::string& name) { return std::regex_replace(name, std::regex("-"), "\\-"); }

TEST(CommandTable, EveryOptionOfEveryCommandIsInTheHelpAndTheManualPage) {
    const std::string help = runTool({"--help"}).out;
    const std::vector<std::string> helpLines = linesOf(help);
    const std::string page = manualPage();
    ASSERT_FALSE(page.empty()) << "doc/gridfill-lists.1 not found";
    const std::vector<lists::CommandOptionNames> table = lists::commandOptionNames();
    ASSERT_FALSE(table.empty());
    for (const lists::CommandOptionNames& command : table) {
        // A synopsis line of its own, and a section of the manual page.
        bool synopsis = false;
        // The blank after the name keeps a command from being satisfied by a longer one that
        // begins with the same letters.
        for (const std::string& line : helpLines) synopsis = synopsis || line.starts_with("  " + command.command + " ");
        EXPECT_TRUE(synopsis) << command.command << " has no synopsis in --help";
        EXPECT_NE(page.find(".SS " + command.command + "\n"), std::string::npos)
            << command.command << " has no section in the manual page";
        ASSERT_FALSE(command.options.empty());
        for (const std::string& option : command.options) {
            bool listed = false;
            for (const std::string& line : helpLines) {
                // The name must be followed by a blank or end the line, so a line for
                // --scores-from does not count as one for --scores.
                listed = listed || line.starts_with("  " + option + " ") || line == "  " + option;
            }
            EXPECT_TRUE(listed) << command.command << " " << option << " has no line in --help";
            // A line of bold type that names it: .B, .BI or .BR.
            const std::regex entry("\n\\.B[IR]? ([^\n]*[ \"])?" +
                                   std::regex_replace(inRoff(option), std::regex("\\\\"), "\\\\") + "([ \",]|\n)");
            // For --by the pattern looks for \-\-by on a bold line. inRoff puts a backslash before
            // each hyphen, and the second replacement doubles the backslashes so that the regex
            // takes them literally. The name must start the text or follow a blank or quote, and
            // must end at a blank, quote, comma or newline, so \-\-scores is not found inside
            // \-\-scores\-from.
            EXPECT_TRUE(std::regex_search(page, entry))
                << command.command << " " << option << " is not in the manual page";
        }
    }
}

TEST(CommandTable, EveryOptionASynopsisNamesIsTakenByItsCommand) {
    const std::vector<lists::CommandOptionNames> table = lists::commandOptionNames();
    const std::regex optionName("--[a-z][a-z-]*");
    int synopses = 0;
    for (const std::string& line : linesOf(runTool({"--help"}).out)) {
        for (const lists::CommandOptionNames& command : table) {
            if (!line.starts_with("  " + command.command + " ")) continue;
            ++synopses;
            const std::set<std::string> taken(command.options.begin(), command.options.end());
            // The match is greedy and takes hyphens, so --scores-from is looked up whole and not
            // as --scores.
            for (std::sregex_iterator it(line.begin(), line.end(), optionName), end; it != end; ++it) {
                EXPECT_TRUE(taken.count(it->str())) << line << ": " << command.command << " takes no " << it->str();
            }
        }
    }
    // A command may have several synopsis lines, hence at least. The count also keeps the test
    // from passing with nothing checked if the help layout changes.
    EXPECT_GE(synopses, static_cast<int>(table.size()));
}

// Each option on its commands' command lines: read, not refused (the line
// then fails only at the missing directory, the first thing a run checks).
TEST(CommandTable, EveryOptionIsReadOnTheCommandLinesOfItsCommands) {
    for (const lists::CommandOptionNames& command : lists::commandOptionNames()) {
        for (const std::string& option : command.options) {
            // --help and --version answer before any directory is looked at, and --dir is already
            // on the line.
            if (option == "--help" || option == "--version" || option == "--dir") continue;
            // The value is joined with = so that it cannot be taken for an operand. An option that
            // takes no value says so, and is tried again bare.
            Ran ran = runTool({command.command, "--dir", "/nonexistent/gridfill", option + "=1"});
            if (ran.err.find("takes no value") != std::string::npos) {
                ran = runTool({command.command, "--dir", "/nonexistent/gridfill", option});
            }
            EXPECT_NE(ran.err.find("no such directory"), std::string::npos)
                << command.command << " " << option << ": " << ran.err;
        }
    }
}

struct LineCase {
    std::vector<std::string> arguments;
    int status;
    std::string out;  // what standard output starts with
    std::string err;  // what standard error holds
};

// Arguments are cut to 20 bytes so that the huge ones do not fill the test log.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << "gridfill-lists";
    for (const std::string& argument : c.arguments) *out << " '" << argument.substr(0, 20) << "'";
}

class Abbreviations : public ::testing::TestWithParam<LineCase> {};

TEST_P(Abbreviations, AreTakenWhileTheyNameOneOption) {
    const LineCase& c = GetParam();
    const Ran ran = runTool(c.arguments);
    EXPECT_EQ(ran.status, c.status);
    EXPECT_TRUE(ran.out.starts_with(c.out)) << ran.out;
    EXPECT_NE(ran.err.find(c.err), std::string::npos) << ran.err;
    // An empty expected text matches any output, so the silence of standard output after a usage
    // error needs a check of its own.
    if (c.status == lists::kExitUsage) {
        EXPECT_EQ(ran.out, "");
    }
}

const std::string kHuge(100000, 'x');

// The complaint shows how a short form was read. --only is refused under the name --only-scored,
// so it was resolved first. --score begins both --scores and --scores-from, so it is ambiguous. Of
// --ver and --help on one line, the first decides the answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, Abbreviations,
    ::testing::Values(
        LineCase{{"--vers"}, 0, "gridfill-lists 2.2.0\n", ""},
        LineCase{{"--he", "extra"}, 0, "Usage: gridfill-lists COMMAND", ""},
        LineCase{{"stats", "--hel"}, 0, "Usage: gridfill-lists COMMAND", ""},
        LineCase{{"import", "--version", "-"}, 0, "gridfill-lists 2.2.0\n", ""},
        LineCase{{"export", "--ver", "--help"}, 0, "gridfill-lists 2.2.0\n", ""},
        LineCase{{"export", "--only"}, 2, "", "--only-scored goes with --scores-from"},
        LineCase{{"export", "--score", "5"}, 2, "", "ambiguous option '--score' for export: --scores, --scores-from"},
        LineCase{{"import", "--skip", "-"}, 2, "", "ambiguous option '--skip' for import: --skip-proper, --skip-possessive"},
        LineCase{{"sort", "--by=len"}, 2, "", "option --by takes alpha or score, not 'len'"},
        LineCase{{"find", "--pat", "C?T"}, 2, "", "find --pattern goes with --anagram"},
        LineCase{{"--help=x"}, 2, "", "option --help takes no value"},
        LineCase{{"--frob"}, 2, "", "unknown command '--frob'"},
        // A huge argument is shown cut, not whole.
        LineCase{{kHuge}, 2, "", "unknown command '" + kHuge.substr(0, 60) + "... (100000 bytes)'"},
        LineCase{{"stats", "--" + kHuge}, 2, "", "... (100002 bytes)' for stats"},
        LineCase{{"import", "--min-score", kHuge, "-"}, 2, "", "not '" + kHuge.substr(0, 60) + "... (100000 bytes)'"}));

TEST(Abbreviations, NoMessageEchoesAHugeArgumentWhole) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {kHuge}, {"stats", kHuge}, {"export", kHuge}, {"stats", "--" + kHuge}, {"export", "--scores", kHuge}}) {
        const Ran ran = runTool(arguments);
        EXPECT_EQ(ran.status, lists::kExitUsage);
        // A shown argument is cut to 60 bytes, which leaves ample room for the wording around it.
        EXPECT_LT(ran.err.size(), 300u) << ran.err.substr(0, 200);
    }
}

}  // namespace
}  // namespace lists_test

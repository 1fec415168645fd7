// The three programs' command lines end to end, side by side: --help
// answers whatever the operands, a wrong option is a usage error on
// standard error with status 2, and a huge argument is not echoed whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/without_terminal.h"

namespace {

// The name is also checked against the output: error messages must begin with it and point to its
// --help.
struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> before;  // what comes before the options
};

// The order matters: the last test takes the first two entries by index as the programs whose
// operands it checks. gridfill-lists gets a subcommand, so its options are tried after "stats".
std::vector<Program> programs() {
    const std::string bin = GRIDFILL_BIN_DIR;
    return {{"wordkeep", bin + "/wordkeep", {}},
            {"install", bin + "/install", {}},
            {"gridfill-lists", bin + "/gridfill-lists", {"stats"}}};
}

// Gives the arguments without the program path, for example {"stats", "--help", "extra"} for
// gridfill-lists.
std::vector<std::string> line(const Program& program, const std::vector<std::string>& options) {
    std::vector<std::string> arguments = program.before;
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

TEST(ThreeCommandLines, HelpAnswersWhateverTheOperands) {
    for (const Program& program : programs()) {
        // The operand stands once after and once before the option, and --he checks that a
        // shortened long option is accepted.
        for (const std::vector<std::string>& options :
             std::vector<std::vector<std::string>>{{"--help", "extra"}, {"extra", "--he"}}) {
            const e2e::Outcome outcome = e2e::runWithoutTerminal(program.path, line(program, options));
            EXPECT_EQ(outcome.status, 0) << program.name << " " << options[0] << ": " << outcome.err;
            EXPECT_TRUE(outcome.out.starts_with("Usage: ")) << program.name << ": " << outcome.out.substr(0, 80);
            EXPECT_EQ(outcome.err, "") << program.name;
        }
        const e2e::Outcome version = e2e::runWithoutTerminal(program.path, line(program, {"--vers"}));
        EXPECT_EQ(version.status, 0) << program.name;
        EXPECT_NE(version.out.find("2.2.0\n"), std::string::npos) << program.name << ": " << version.out;
    }
}

TEST(ThreeCommandLines, AWrongOptionIsAUsageErrorThatShowsAHugeArgumentCut) {
    const std::string huge(100000, 'q');
    for (const Program& program : programs()) {
        // A valid --help must not win over the wrong option after it. The other two put the huge
        // text into an option's name and into a value for --help, which takes none.
        for (const std::vector<std::string>& options :
             std::vector<std::vector<std::string>>{{"--help", "--bogus"}, {"--" + huge}, {"--help=" + huge}}) {
            const e2e::Outcome outcome = e2e::runWithoutTerminal(program.path, line(program, options));
            EXPECT_EQ(outcome.status, 2) << program.name;
            // Not even the help text may be printed, since a script reading standard output would
            // take it for a result.
            EXPECT_EQ(outcome.out, "") << program.name;
            EXPECT_TRUE(outcome.err.starts_with(program.name + ": ")) << outcome.err.substr(0, 200);
            // The limit leaves room for the message and the hint, yet is far below the 100000
            // characters passed in.
            EXPECT_LT(outcome.err.size(), 400u) << program.name << ": " << outcome.err.substr(0, 200);
            EXPECT_NE(outcome.err.find("Try '" + program.name + " --help'"), std::string::npos) << program.name;
        }
    }
    // wordkeep's and install's operands too.
    for (const Program& program : {programs()[0], programs()[1]}) {
        // The huge text is the sole argument here, so it is read as an operand and not as an
        // option.
        const e2e::Outcome outcome = e2e::runWithoutTerminal(program.path, {huge});
        EXPECT_EQ(outcome.status, 2) << program.name;
        // The message must show at least 60 characters of the argument, then its full length in
        // bytes, with the closing quote after that.
        EXPECT_NE(outcome.err.find(std::string(60, 'q') + "... (100000 bytes)'"), std::string::npos)
            << outcome.err.substr(0, 200);
        EXPECT_LT(outcome.err.size(), 400u) << program.name;
    }
}

}  // namespace

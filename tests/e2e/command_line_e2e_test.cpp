// wordkeep's command line end to end: --help, --version and usage errors
// answer without a terminal (the program runs in a session of its own, with
// no controlling terminal and standard input from /dev/null), and a list
// number opens that list in tmux.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"
#include "e2e/without_terminal.h"
#include "needed_tool.h"

// Each test runs the wordkeep binary as a child process and judges it by what its user would meet.
// Runs meant to end by themselves give an Outcome that keeps the exit status and the two output
// streams apart, so a message on the wrong stream fails. The parameterised fixture drives a live
// tmux session instead, waiting for text on the screen before it reads the list file that the
// editor leaves on disk.
extern char** environ;

namespace {

using namespace std::chrono_literals;

using e2e::Outcome;

Outcome runWithoutTerminal(const std::vector<std::string>& arguments) {
    return e2e::runWithoutTerminal(e2e::kWordkeep, arguments);
}

const std::string kUsage = "Usage: wordkeep [OPTION]... [LIST]\n";
const std::string kTryHelp = "Try 'wordkeep --help' for more information.\n";

TEST(WordkeepCommandLine, HelpAndVersionNeedNoTerminal) {
    Outcome help = runWithoutTerminal({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can match only at the very start, so this asks for a
    // prefix and leaves the rest of the help free to change.
    EXPECT_EQ(help.out.rfind(kUsage, 0), 0u);
    for (const char* text : {"Shift-F9", "Ctrl-N", "Alt-U", "Alt-E", "NO_COLOR", "ESCDELAY", "GRIDFILL_DRIVE_A"}) {
        EXPECT_NE(help.out.find(text), std::string::npos) << text;
    }
    Outcome version = runWithoutTerminal({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out.rfind("wordkeep (GRIDFILL word-list tools) 2.2.0\n", 0), 0u);
}

TEST(WordkeepCommandLine, UsageErrorsGoToStandardErrorWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string first;
    };
    // Each case gives only the first line of the message; the check appends the two common lines,
    // so standard error must match to the last byte. 31 lies just above the top of the range.
    for (const Case& c : {Case{{"--bogus"}, "wordkeep: unrecognized option '--bogus'\n"},
                          Case{{"-x"}, "wordkeep: invalid option -- 'x'\n"},
                          Case{{"5", "6"}, "wordkeep: extra operand '6'\n"},
                          Case{{"31"}, "wordkeep: '31' is not a list number (2 to 30, as at the list prompt)\n"}}) {
        Outcome outcome = runWithoutTerminal(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.first;
        EXPECT_EQ(outcome.out, "") << c.first;
        EXPECT_EQ(outcome.err, c.first + kUsage + kTryHelp);
    }
}

TEST(WordkeepCommandLine, WithoutOptionsItStillNeedsATerminal) {
    Outcome outcome = runWithoutTerminal({"5"});
    // 5 is a valid list number, so this is a failure at run time with status 1, not the 2 of a
    // usage error.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "wordkeep: needs a terminal to run in (no terminal is attached)\n");
}

TEST(WordkeepCommandLine, AHelpThatCannotBeWrittenFails) {
    // Opening /dev/full succeeds but writing to it fails as on a full disk, so only a program that
    // checks its output can notice.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    e2e::CommandResult result =
        e2e::runCommand({"sh", "-c", e2e::shellQuote(e2e::kWordkeep) + " --help > /dev/full 2>/dev/null"});
    EXPECT_EQ(result.status, 1);
}

class WordkeepListArgument : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        GRIDFILL_NEED_TOOL("tmux");
    }
};

TEST_P(WordkeepListArgument, OpensTheListAndClosingReturnsToThePrompt) {
    const std::string number = GetParam();
    // The digits are kept as typed: "5" must open 5LETTER.LST and "05" must open 05LETTER.LST.
    const std::string file = number + "LETTER.LST";
    e2e::EditorWorkspace work;
    e2e::TmuxSession tmux;
    ASSERT_TRUE(tmux.start(e2e::shellQuote(e2e::kWordkeep) + " " + number, work.dir.string(), work.env()));
    ASSERT_TRUE(tmux.waitFor("File name: " + file)) << tmux.screenText();
    EXPECT_EQ(work.read(file), "     ");
    tmux.sendText("house");
    tmux.sendKeys({"F3"});
    ASSERT_TRUE(tmux.waitFor("Type number of the word list")) << tmux.screenText();
    // Read only once the prompt is back, when the list has been closed. The five blanks are
    // replaced by five capitals, with no line end added.
    EXPECT_EQ(work.read(file), "HOUSE");
    tmux.sendText("0");
    tmux.sendKeys({"Enter"});
    EXPECT_EQ(tmux.waitForExit(), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(Numbers, WordkeepListArgument, ::testing::Values("5", "05"));

}  // namespace

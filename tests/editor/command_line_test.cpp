// wordkeep's command line: what it accepts, what it refuses, and a list
// number given there opening its list as if typed at the prompt.
#include "editor/command_line.h"

#include "editor_harness.h"

namespace editor::testing {
namespace {

using Action = CommandLine::Action;

// A field that does not apply to the action holds "" rather than null, and is compared all the
// same. A help case therefore also shows that no list number and no problem came along with it.
struct ParseCase {
    std::vector<std::string> arguments;
    Action action;
    const char* listNumber;  // for edit
    const char* problem;     // for usageError
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// All three fields are checked in every case, so {"--help", "5", "6"} must give help with neither
// the operand 5 nor a complaint about 6.
TEST_P(CommandLineParse, GivesActionListAndProblem) {
    const ParseCase& c = GetParam();
    CommandLine line = parseCommandLine(c.arguments);
    EXPECT_EQ(line.action, c.action);
    EXPECT_EQ(line.listNumber, c.listNumber);
    EXPECT_EQ(line.problem, c.problem);
}

// Both ends of the range are tried from each side: 2 and 30 pass, 1 and 31 do not. An accepted
// number keeps its digits as given, so "05" stays "05", which matters because the file name is
// made from it. Long options may be cut short ("--he", "--v"), and "--" is dropped before the
// operand. An unknown option is an error even after --help, so the whole line has to be parsed
// before help is chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{{}, Action::edit, "", ""}, ParseCase{{"5"}, Action::edit, "5", ""},
        ParseCase{{"05"}, Action::edit, "05", ""}, ParseCase{{"12"}, Action::edit, "12", ""},
        ParseCase{{"2"}, Action::edit, "2", ""}, ParseCase{{"30"}, Action::edit, "30", ""},
        ParseCase{{"--", "5"}, Action::edit, "5", ""}, ParseCase{{"--help"}, Action::help, "", ""},
        ParseCase{{"--he"}, Action::help, "", ""}, ParseCase{{"--version"}, Action::version, "", ""},
        ParseCase{{"--v"}, Action::version, "", ""},
        // The first of --help and --version wins; operands do not matter then.
        ParseCase{{"--version", "--help"}, Action::version, "", ""},
        ParseCase{{"--help", "5", "6"}, Action::help, "", ""},
        ParseCase{{"--bogus"}, Action::usageError, "", "unrecognized option '--bogus'"},
        ParseCase{{"--help", "--bogus"}, Action::usageError, "", "unrecognized option '--bogus'"},
        ParseCase{{"--help=x"}, Action::usageError, "", "option '--help' doesn't allow an argument"},
        ParseCase{{"-h"}, Action::usageError, "", "invalid option -- 'h'"},
        ParseCase{{"-5"}, Action::usageError, "", "invalid option -- '5'"},
        ParseCase{{"5", "6"}, Action::usageError, "", "extra operand '6'"},
        ParseCase{{"31"}, Action::usageError, "", "'31' is not a list number (2 to 30, as at the list prompt)"},
        ParseCase{{"1"}, Action::usageError, "", "'1' is not a list number (2 to 30, as at the list prompt)"},
        ParseCase{{"00"}, Action::usageError, "", "'00' is not a list number (2 to 30, as at the list prompt)"},
        ParseCase{{"0"}, Action::usageError, "", "'0' is not a list number (2 to 30, as at the list prompt)"},
        // At the prompt these would open 12LETTER.LST and 5LETTER.LST.
        ParseCase{{"123"}, Action::usageError, "", "'123' is not a list number (2 to 30, as at the list prompt)"},
        ParseCase{{"5x"}, Action::usageError, "", "'5x' is not a list number (2 to 30, as at the list prompt)"},
        ParseCase{{"-"}, Action::usageError, "", "'-' is not a list number (2 to 30, as at the list prompt)"},
        ParseCase{{""}, Action::usageError, "", "'' is not a list number (2 to 30, as at the list prompt)"}));

TEST(CommandLineTexts, HelpNamesTheNewKeysAndTheEnvironment) {
    const std::string help = kWordkeepHelp;
    // With position 0, rfind can match only at the very start, so this asks whether the help
    // begins with the usage text.
    EXPECT_EQ(help.rfind(kWordkeepUsage, 0), 0u);
    for (const char* text : {"--help", "--version", "Shift-F9", "Ctrl-N", "Ctrl-P", "Alt-U", "Alt-Backspace",
                             "Alt-E", "Shift-F10", "S-IC", "S-DC", "GRIDFILL_DRIVE_A", "XDG_DATA_HOME",
                             "XDG_STATE_HOME", "NO_COLOR", "ESCDELAY", "TERM"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
    // Fits an 80-column terminal.
    size_t start = 0;
    // Steps from line feed to line feed: "abc\n" at start 0 gives end 3, length 3 and next start
    // 4. The text has to end with a line feed, so that find has an end for the last line too.
    // Lengths are bytes without the line feed, and 79 keeps the last column of the 80 free.
    while (start < help.size()) {
        size_t end = help.find('\n', start);
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(std::string(kWordkeepVersion).rfind("wordkeep ", 0), 0u);
}

// The list from the command line is the first prompt's answer: the same
// file, length and screen as typing it, and closing it comes back to the
// prompt, which asks as usual.
struct OpenCase {
    // The digits go into the file name as typed while their value gives the word length: "05"
    // means 05LETTER.LST, not 5LETTER.LST, yet still 5 letters.
    const char* number;
    const char* file;
    int length;
};

class ListFromCommandLine : public ::testing::TestWithParam<OpenCase> {};

// Three runs: one types the number at the prompt, one gets it from the command line, and one gets
// it and then closes the list. The first is the yardstick for the second, so the expected screen
// is not spelled out here.
TEST_P(ListFromCommandLine, OpensAsIfTypedAndClosingReturnsToThePrompt) {
    const OpenCase& c = GetParam();
    std::array<uint8_t, console::kScreenBytes> typedScreen{};
    {
        // The block ends this harness before the next one is built; only a copy of its screen
        // bytes outlives it.
        EditorHarness typed;
        typed.type(std::string(c.number) + "\r");
        typed.run();
        ASSERT_TRUE(typed.scriptEnded);
        typedScreen = typed.io.screen.bytes;
    }
    EditorHarness given;
    given.ed.listFromCommandLine = c.number;
    given.run();
    ASSERT_TRUE(given.scriptEnded);
    EXPECT_EQ(given.ed.st.file.listFileName, c.file);
    EXPECT_EQ(given.ed.st.wordLength, c.length);
    // A new list is written as one blank word, so for length 5 the file holds five spaces.
    EXPECT_EQ(readFile(c.file), std::string(static_cast<size_t>(c.length), ' '));
    EXPECT_EQ(given.io.screen.bytes, typedScreen);
    EXPECT_NE(given.row(7, 57, 79).find(c.file), std::string::npos);

    EditorHarness closed;
    closed.ed.listFromCommandLine = c.number;
    // F3 saves and quits the list, which leads back to the number prompt. With no more keys in the
    // script, the run stops there and the prompt can be read.
    closed.press({keys::kF3});
    closed.run();
    ASSERT_TRUE(closed.scriptEnded);
    EXPECT_EQ(closed.row(11), padded("Type number of the word list to be edited and press the ENTER\x11\xD9 key.", 80));
    // Only the question mark and blanks: the number given earlier must not be filled in as an
    // answer.
    EXPECT_EQ(closed.row(13, 1, 3), "?  ");
    // The number has to be used up by the first prompt. If it stayed, the prompt reached after
    // closing would take it again and reopen the same list.
    EXPECT_TRUE(closed.ed.listFromCommandLine.empty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, ListFromCommandLine,
                         ::testing::Values(OpenCase{"5", "5LETTER.LST", 5}, OpenCase{"05", "05LETTER.LST", 5},
                                           OpenCase{"12", "12LETTER.LST", 12}));

// A plain TEST can share the fixture's name, since the parameterised tests are registered as
// Numbers/ListFromCommandLine.
TEST(ListFromCommandLine, ComesAfterTheFreeSpaceWarning) {
    EditorHarness yes;
    // A count of 2 free clusters brings up the warning, whose question must get the first key.
    // Answering y ends the program with status 0 before any list is opened, so no file may appear.
    yes.ed.freeClusters = [] { return uint16_t{2}; };
    yes.ed.listFromCommandLine = "5";
    yes.press({'y'});
    yes.run();
    EXPECT_FALSE(yes.scriptEnded);
    EXPECT_EQ(yes.result.exitStatus, 0);
    EXPECT_FALSE(fs::exists("5LETTER.LST"));

    EditorHarness no;
    no.ed.freeClusters = [] { return uint16_t{2}; };
    no.ed.listFromCommandLine = "5";
    // Answering n carries on to the waiting list number. The key is spent on the warning and does
    // not end up in the list's name.
    no.press({'n'});
    no.run();
    ASSERT_TRUE(no.scriptEnded);
    EXPECT_EQ(no.ed.st.file.listFileName, "5LETTER.LST");
    EXPECT_EQ(readFile("5LETTER.LST"), "     ");
}

}  // namespace
}  // namespace editor::testing

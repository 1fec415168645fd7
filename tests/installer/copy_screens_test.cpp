// The confirmation, the copying screen, the disk prompt and the final prompt.
#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "installer/copy_steps.h"
#include "installer_harness.h"

namespace installer::testing {
namespace {

namespace keys = console::keys;
using console::kAttrGreen;

// The questions end in a space because the answer letter follows on the same row: confirmationRows
// appends it, giving "drive: A".
const std::string kSourceQuestion = "                 Type the letter of the source floppy drive: ";
const std::string kDestinationQuestion = "               Type the letter of the destination hard drive: ";
const std::string kFirstPrompt = "             Press the ENTER" + kEnter + " key to continue, or ESC key to quit.";
const std::string kQuit = "                 Quit installing and return to DOS (Yes or No)?";
const std::string kDiskSecond = "                         Or press the ESC key to quit.";
const std::string kFinal = "          Press the ENTER" + kEnter + " key to start GRIDFILL, or ESC key to quit.";

// Rows count from 1 and are those of a run that asked both questions. One letter serves the
// destination question and the sentences alike, so this fits only answers shown in upper case; the
// lower-case test spells out its own rows.
std::map<int, std::string> confirmationRows(const std::string& source, const std::string& drive) {
    return {
        {9, kSourceQuestion + source},
        {11, kDestinationQuestion + drive},
        {13, "              GRIDFILL files are about to be installed on drive " + drive + ":"},
        {14, "                       in a directory called " + drive + ":\\VURUZOZE."},
        {16, "         Note: If " + drive + ":\\VURUZOZE already exists and has any GRIDFILL files,"},
        {17, "            then any files with identical names will be overwritten."},
        {19, kFirstPrompt},
    };
}

std::string diskPrompt(int disk, const std::string& drive) {
    return "       Place disk # " + std::to_string(disk) + " into drive " + drive + ": and press the ENTER" + kEnter +
           " key to continue.";
}

TEST(Confirmation, NamesTheDestinationAndItsDirectory) {
    InstallerRun run;
    // The Enters pass the first screen, the source question and the destination question, the last
    // two taking A and C. Waits count from 0, so atWait(3) is the screen reached after three keys.
    run.type({keys::kEnter, keys::kEnter, keys::kEnter}).run();
    const Shot& shot = run.atWait(3);
    expectBanner(shot);
    expectRows(shot, confirmationRows("A", "C"));
    // The range takes in the blank rows 12, 15 and 18: the colour must cover the full width, not
    // just the text.
    for (int r = 12; r <= 19; ++r) expectAttribute(shot, r, 1, 80, kAttrGreen);
    EXPECT_EQ(shot.cursor.row, 20);
    EXPECT_EQ(shot.cursor.column, 1);
    // No command may reach the runner before the confirmation has been answered.
    EXPECT_EQ(run.runner.lines.size(), 0u);
}

TEST(Confirmation, LowerCaseAnswerShowsTheUpperCaseDrive) {
    InstallerRun run(0);
    // Started from A: no source question, Caps Lock untouched, so d arrives as d.
    run.type({keys::kEnter, 'd'}).run();
    // Without the source question the confirmation comes one wait earlier and one row higher, so
    // the destination question is on row 10 instead of 11. The question keeps the typed d, while
    // the sentences use D.
    const Shot& shot = run.atWait(2);
    EXPECT_EQ(shot.row(10), fullRow(kDestinationQuestion + "d"));
    EXPECT_EQ(shot.row(12), fullRow("              GRIDFILL files are about to be installed on drive D:"));
    EXPECT_EQ(shot.row(13), fullRow("                       in a directory called D:\\VURUZOZE."));
}

TEST(Confirmation, EscapeAsksTheQuitQuestionUnderIt) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEsc}).run();
    std::map<int, std::string> rows = confirmationRows("A", "C");
    // The last prompt is on row 19 and the cursor waits on row 20; the quit question leaves that
    // row free and goes on 21.
    rows[21] = kQuit;
    expectRows(run.atWait(4), rows);
    EXPECT_TRUE(run.runner.lines.empty());
}

TEST(CopyStep, CopyingLineStandsAloneOnRow1WhileTheCopyRuns) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}).run();
    // This must stop the test when it fails, because shots[0] and shots[1] are read below.
    ASSERT_EQ(run.runner.shots.size(), 2u);
    const Shot& copying = run.runner.shots[1];
    expectRows(copying, {{1, "Copying the following files to C:\\VURUZOZE:"}}, 1);
    EXPECT_EQ(copying.cursor.row, 2);
    EXPECT_EQ(copying.cursor.column, 1);
    // The directory is made while the confirmation is still shown.
    EXPECT_EQ(run.runner.shots[0].row(13), fullRow(confirmationRows("A", "C")[13]));
}

TEST(DiskPrompt, AsksForDisk2InTheSourceDrive) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}).run();
    const Shot& shot = run.atWait(4);
    expectBanner(shot);
    expectRows(shot, {{9, diskPrompt(2, "A")}, {11, kDiskSecond}});
    EXPECT_EQ(shot.row(9).find_last_not_of(' '), 73u);  // 74 characters
    EXPECT_EQ(shot.cursor.row, 12);
    EXPECT_EQ(shot.cursor.column, 1);
    // The number is that of the disk being asked for, not of the last one copied; by the final
    // prompt it has gone on to 3.
    EXPECT_EQ(run.state.diskNumber, 2);
}

TEST(DiskPrompt, NamesSourceB) {
    InstallerRun run;
    // Each letter answers its question at once, with no Enter after it.
    run.type({keys::kEnter, 'b', 'd', keys::kEnter}).run();
    EXPECT_EQ(run.atWait(4).row(9), fullRow(diskPrompt(2, "B")));
    EXPECT_EQ(run.runner.shots[1].row(1), fullRow("Copying the following files to D:\\VURUZOZE:"));
}

TEST(DiskPrompt, EscapeAsksTheQuitQuestionOnRow13) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEsc}).run();
    expectRows(run.atWait(5), {{9, diskPrompt(2, "A")}, {11, kDiskSecond}, {13, kQuit}});
}

TEST(FinalPrompt, FollowsTheSecondDisk) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}).run();
    const Shot& shot = run.atWait(5);
    expectBanner(shot);
    expectRows(shot, {{10, kFinal}});
    EXPECT_EQ(shot.cursor.row, 11);
    EXPECT_EQ(shot.cursor.column, 1);
    EXPECT_EQ(run.state.diskNumber, 3);
}

TEST(FinalPrompt, NAsksTheQuitQuestionUnderIt) {
    InstallerRun run;
    // Caps Lock is on: a typed n arrives as N.
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, 'n'}).run();
    expectRows(run.atWait(6), {{10, kFinal}, {12, kQuit}});
    // The two disks took four commands, and asking whether to quit adds none.
    EXPECT_EQ(run.runner.lines.size(), 4u);
}

struct FinalKeyCase {
    const char* name;
    uint16_t key;
    Screen next;
};

// gtest finds this overload through the argument's namespace and prints the name in a failure
// message instead of the raw bytes.
void PrintTo(const FinalKeyCase& c, std::ostream* out) { *out << c.name; }

class FinalKeys : public ::testing::TestWithParam<FinalKeyCase> {};

TEST_P(FinalKeys, EscapeAndNQuitEveryOtherKeyHandsOver) {
    InstallerRun run;
    // promptFinal is called directly, without the screens that normally come before it, so the
    // test itself must queue the key, set the text mode and place the cursor.
    run.keys.add({GetParam().key});
    console::setUpTextMode(run.io);
    run.io.console.locate(9, 1);
    EXPECT_EQ(promptFinal(run.state, run.io), GetParam().next);
}

// Escape, N and n are the exceptions. Y gets no treatment of its own: it hands over just as Space,
// F1 or M does.
INSTANTIATE_TEST_SUITE_P(Keys, FinalKeys,
                         ::testing::Values(FinalKeyCase{"Escape", keys::kEsc, Screen::quitQuestion},
                                           FinalKeyCase{"UpperN", 'N', Screen::quitQuestion},
                                           FinalKeyCase{"LowerN", 'n', Screen::quitQuestion},
                                           FinalKeyCase{"Enter", keys::kEnter, Screen::handOver},
                                           FinalKeyCase{"UpperY", 'Y', Screen::handOver},
                                           FinalKeyCase{"Space", keys::kSpace, Screen::handOver},
                                           FinalKeyCase{"F1", keys::kF1, Screen::handOver},
                                           FinalKeyCase{"M", 'M', Screen::handOver}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(CopyStep, AnyKeyButEscapeOnTheConfirmationAndDiskPromptCopies) {
    // The braces give the letters the type of the key constants; a range-for over a braced list
    // needs one common type. N is included because it quits at the final prompt but must go on
    // here.
    for (uint16_t key : {keys::kEnter, uint16_t{'x'}, keys::kF9, keys::kSpace, uint16_t{'N'}}) {
        InstallerRun run;
        // The key is typed twice, once for the confirmation and once for the disk prompt, so a key
        // refused at either would leave fewer than four commands.
        run.type({keys::kEnter, keys::kEnter, keys::kEnter, key, key}).run();
        EXPECT_EQ(run.runner.lines.size(), 4u) << "key " << key;
        EXPECT_EQ(run.state.diskNumber, 3) << "key " << key;
    }
}

}  // namespace
}  // namespace installer::testing

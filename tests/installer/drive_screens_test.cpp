// The installer's first screen, drive questions, refusals and quit question,
// as the user sees them when each waits for a key.
#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "installer/drive_selection.h"
#include "installer_harness.h"

namespace installer::testing {
namespace {

using console::kAttrGreen;
using console::kAttrGrey;
using console::kAttrYellow;
namespace keys = console::keys;

const std::string kFirstPrompt = "             Press the ENTER" + kEnter + " key to continue, or ESC key to quit.";
// The text is 61 characters long, so the answer stands in column 62; the destination question
// below has 62 and puts its answer in column 63.
const std::string kSourceQuestion = "                 Type the letter of the source floppy drive: ";
const std::string kDestinationQuestion = "               Type the letter of the destination hard drive: ";
const std::string kQuit = "                 Quit installing and return to DOS (Yes or No)?";
const std::string kSuggestion = "        Suggest that the files be installed on drive C: or D: if present.";
const std::string kHint = "                 The files may be installed from drive A: or B:";
const std::string kFromPrompt = "                       Press the ENTER" + kEnter + " key to continue.";

// The key is the echo of what arrived, not a drive letter. It may be two characters starting with
// a zero, so callers build it with an explicit length; a plain C string would end at that zero.
std::string onDriveRefusal(const std::string& key) {
    return "                  Unable to install GRIDFILL files on drive " + key + ":";
}
std::string fromDriveRefusal(const std::string& key) {
    return "                 Unable to install GRIDFILL files from drive " + key + ":";
}

// Rows and columns count from 1. Tests copy this map and add the rows that their own situation
// brings, such as the quit question on row 15.
const std::map<int, std::string> kFirstScreenRows = {
    {9, std::string(27, ' ') + "INSTALL GRIDFILL Ver. 2.2"},
    {11, "This installs the GRIDFILL files on a hard drive in a directory called VURUZOZE."},
    {13, kFirstPrompt},
};

TEST(FirstScreen, ShowsBannerTitleExplanationPromptAndNotice) {
    InstallerRun run;
    // Waits are counted from 0, and atWait(n) is the screen while key n is awaited. The first
    // screen is therefore wait 0, and the screen that Enter leads to is wait 1.
    run.type({keys::kEnter}).run();
    const Shot& shot = run.atWait(0);
    expectBanner(shot);
    // The banner covers the adapter probe written at row 1, column 1.
    EXPECT_EQ(shot.screen.character(1, 1), ' ');
    std::map<int, std::string> rows = kFirstScreenRows;
    // Ten blanks on either side of the sixty-character notice fill the 80 columns of row 25.
    rows[25] = std::string(10, ' ') + "Have GRIDFILL disks 1 and 2 ready.  ESC quits at any prompt." + std::string(10, ' ');
    expectRows(shot, rows);
    for (int r = 8; r <= 25; ++r) expectAttribute(shot, r, 1, 80, kAttrGreen);
    // The explanation fills row 11, so the empty line after it is row 12.
    EXPECT_EQ(shot.cursor.row, 14);
    EXPECT_EQ(shot.cursor.column, 1);
}

TEST(FirstScreen, NoticeIsSixtyCharactersFromColumn11) {
    InstallerRun run;
    run.type({keys::kEnter}).run();
    const std::string row = run.atWait(0).row(25);
    // String positions count from 0, so 10 and 69 are columns 11 and 70, which makes 60
    // characters.
    EXPECT_EQ(row.find_first_not_of(' '), 10u);
    EXPECT_EQ(row.find_last_not_of(' '), 69u);
}

TEST(FirstScreen, EscapeAsksTheQuitQuestionBelowIt) {
    InstallerRun run;
    run.type({keys::kEsc}).run();
    const Shot& shot = run.lastShot();
    expectBanner(shot);
    std::map<int, std::string> rows = kFirstScreenRows;
    // The quit question goes on the row after the cursor's. The first screen leaves the cursor on
    // row 14, hence row 15 here; the refusals further down leave it on 18 or 16, which gives rows
    // 19 and 17.
    rows[15] = kQuit;
    // The notice is taken from the shot before ESC, so this checks that the quit question left it
    // untouched.
    rows[25] = run.atWait(0).row(25);
    expectRows(shot, rows);
    EXPECT_EQ(shot.cursor.row, 15);
    // The question is 63 characters long and the cursor waits right behind it.
    EXPECT_EQ(shot.cursor.column, 64);
}

TEST(SourceQuestion, OffersYellowAWithTheCursorOnIt) {
    InstallerRun run;
    run.keys.add(std::vector<uint16_t>{keys::kEnter});
    // Other bits are set beforehand so that the check at the end shows them being cleared, not
    // just Caps Lock being added.
    run.io.keyboard.shiftState = console::kNumLockBit | 0x10;
    run.run();
    const Shot& shot = run.atWait(1);
    expectBanner(shot);
    expectRows(shot, {{9, kSourceQuestion + "A"}});
    expectAttribute(shot, 9, 1, 61, kAttrGreen);
    expectAttribute(shot, 9, 62, 62, kAttrYellow);
    EXPECT_EQ(shot.cursor.row, 9);
    EXPECT_EQ(shot.cursor.column, 62);
    EXPECT_TRUE(shot.cursor.visible);
    // Caps Lock on and every other shift-state bit off.
    EXPECT_EQ(run.io.keyboard.shiftState, console::kCapsLockBit);
}

// With Caps Lock forced, letters arrive with their case inverted: the key
// column is what the user types, the echo what the question writes.
struct SourceCase {
    const char* name;
    uint16_t typed;
    std::string echo;
    // For a refused key this is the value held before the question. A refusal doesn't store
    // anything, so a fresh run still has A.
    std::string sourceDrive;
    bool refused;
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class SourceAnswers : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SourceAnswers, EchoInGreenAndChooseTheNextScreen) {
    const SourceCase& c = GetParam();
    InstallerRun run;
    run.type({keys::kEnter, c.typed}).run();
    // Key 0 leaves the first screen and key 1 answers the question, so wait 2 is the next screen
    // whether the answer was taken or refused.
    const Shot& shot = run.atWait(2);
    EXPECT_EQ(shot.row(9), fullRow(kSourceQuestion + c.echo));
    // The end column follows the length of the echo: one letter gives 62 to 62, an extended key 62
    // to 63.
    expectAttribute(shot, 9, 62, 61 + static_cast<int>(c.echo.size()), kAttrGreen);
    EXPECT_EQ(run.state.sourceDrive, c.sourceDrive);
    if (c.refused) {
        expectRows(shot, {{9, kSourceQuestion + c.echo}, {11, fromDriveRefusal(c.echo)}, {13, kHint}, {15, kFromPrompt}});
    } else {
        expectRows(shot, {{9, kSourceQuestion + c.echo}, {11, kDestinationQuestion + "C"}});
    }
}

// An accepted letter is echoed in upper case whichever way it arrives, while a refused one is
// shown as it arrived: X typed under Caps Lock comes in and is echoed as x. The right arrow
// arrives as a zero and the letter M, so its echo needs the length given.
INSTANTIATE_TEST_SUITE_P(
    Keys, SourceAnswers,
    ::testing::Values(SourceCase{"Enter", keys::kEnter, "A", "A", false},  //
                      SourceCase{"LowerA", 'a', "A", "A", false},          //
                      SourceCase{"UpperA", 'A', "A", "A", false},          //
                      SourceCase{"LowerB", 'b', "B", "B", false},          //
                      SourceCase{"UpperB", 'B', "B", "B", false},          //
                      SourceCase{"UpperXArrivesLower", 'X', "x", "A", true},
                      SourceCase{"LowerXArrivesUpper", 'x', "X", "A", true},
                      SourceCase{"Digit", '3', "3", "A", true},
                      SourceCase{"Space", ' ', " ", "A", true},
                      SourceCase{"RightArrow", keys::kRight, std::string("\0M", 2), "A", true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(SourceQuestion, ExtendedKeyEchoesBothCharactersBeforeTheColon) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kRight}).run();
    const Shot& shot = run.atWait(2);
    // The 61 characters of the question put the zero in column 62 and the M, 0x4D, in column 63.
    // The refusal text before the key is also 61 characters long, so on row 11 the colon moves to
    // column 64.
    EXPECT_EQ(shot.screen.character(9, 62), 0);
    EXPECT_EQ(shot.screen.character(9, 63), 0x4D);
    EXPECT_EQ(shot.screen.character(11, 62), 0);
    EXPECT_EQ(shot.screen.character(11, 63), 0x4D);
    EXPECT_EQ(shot.screen.character(11, 64), ':');
    // An extended key has no ASCII part, and the state keeps that zero.
    EXPECT_EQ(run.state.keyAscii, 0);
}

TEST(SourceQuestion, EscapeWritesNoEchoAndAsksTheQuitQuestionOnTheNextRow) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEsc}).run();
    const Shot& shot = run.atWait(2);
    // The cursor still stands on row 9 when ESC comes, so the quit question takes row 10, and the
    // offered A keeps its yellow because no echo overwrites it.
    expectRows(shot, {{9, kSourceQuestion + "A"}, {10, kQuit}});
    expectAttribute(shot, 9, 62, 62, kAttrYellow);
}

TEST(DestinationQuestion, StandsOnRow11UnderTheSourceAnswer) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter}).run();
    const Shot& shot = run.atWait(2);
    expectRows(shot, {{9, kSourceQuestion + "A"}, {11, kDestinationQuestion + "C"}});
    expectAttribute(shot, 11, 1, 62, kAttrGreen);
    // The yellow default starts after the 62 green columns of the question.
    expectAttribute(shot, 11, 63, 63, kAttrYellow);
    EXPECT_EQ(shot.cursor.row, 11);
    EXPECT_EQ(shot.cursor.column, 63);
    EXPECT_TRUE(shot.cursor.visible);
}

TEST(DestinationQuestion, StartedFromDriveANoSourceQuestionAndRow10) {
    // The constructor argument is the start drive, counted from 0 for A. Starting from a floppy
    // skips the source question and takes that drive as the source, so wait 1 is already the
    // destination question.
    InstallerRun run(0);
    run.type({keys::kEnter}).run();
    const Shot& shot = run.atWait(1);
    expectBanner(shot);
    expectRows(shot, {{10, kDestinationQuestion + "C"}});
    expectAttribute(shot, 10, 63, 63, kAttrYellow);
    EXPECT_EQ(shot.cursor.row, 10);
    EXPECT_EQ(shot.cursor.column, 63);
    EXPECT_EQ(run.state.sourceDrive, "A");
    // Caps Lock is forced only by the source question.
    EXPECT_EQ(run.io.keyboard.shiftState, 0);
}

// Destination answers, asked directly with Caps Lock off so the key is
// exactly what arrives.
struct DestinationCase {
    const char* name;
    int16_t startDrive;
    uint16_t key;
    std::string echo;
    // An empty string means that the key chose no drive; the test clears the field before asking,
    // so a leftover can't pass for an answer.
    std::string destination;
    Screen next;
};

void PrintTo(const DestinationCase& c, std::ostream* out) { *out << c.name; }

class DestinationAnswers : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(DestinationAnswers, EchoDriveAndNextScreen) {
    const DestinationCase& c = GetParam();
    InstallerRun run;
    run.keys.add({c.key});
    // These lines prepare by hand what the earlier screens would have set, since the question is
    // called without them. Marking the start drive as read keeps the value of the case in force.
    run.state.startDrive = c.startDrive;
    run.state.startDriveRead = true;
    run.state.destinationDrive = "";
    console::setUpTextMode(run.io);
    run.io.console.clear();
    // The question is written on the row after the cursor's, so starting from row 9 puts it on row
    // 10, as when the installer was started from a floppy.
    run.io.console.locate(9, 1);
    EXPECT_EQ(askDestinationDrive(run.state, run.io), c.next);
    EXPECT_EQ(run.row(10), fullRow(kDestinationQuestion + c.echo));
    EXPECT_EQ(run.state.destinationDrive, c.destination);
    // ESC leaves the yellow default letter standing; an echo is green.
    const uint8_t letter = c.next == Screen::quitQuestion ? kAttrYellow : kAttrGreen;
    expectAttribute(Shot{run.io.screen, {}}, 10, 63, 62 + static_cast<int>(c.echo.size()), letter);
    if (c.next != Screen::quitQuestion) {
        // After an answer the cursor must be at the start of the next row, because the screen that
        // follows writes on from there. ESC is excluded, as it writes no echo and no line end.
        EXPECT_EQ(run.io.console.row(), 11);
        EXPECT_EQ(run.io.console.nextColumn(), 1);
    }
}

// The echo differs by branch. C, and a floppy other than the start drive, are echoed in upper
// case; D to F are echoed as typed but stored in upper case. The floppy the installer was started
// from is refused at once, yet its letter is stored: a from drive A echoes a and leaves A. Letters
// such as G store nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, DestinationAnswers,
    ::testing::Values(
        DestinationCase{"Enter", 2, keys::kEnter, "C", "C", Screen::sameDriveTest},
        DestinationCase{"LowerC", 2, 'c', "C", "C", Screen::sameDriveTest},
        DestinationCase{"UpperC", 2, 'C', "C", "C", Screen::sameDriveTest},
        DestinationCase{"LowerDEchoedAsTyped", 2, 'd', "d", "D", Screen::sameDriveTest},
        DestinationCase{"UpperD", 2, 'D', "D", "D", Screen::sameDriveTest},
        DestinationCase{"LowerE", 2, 'e', "e", "E", Screen::sameDriveTest},
        DestinationCase{"UpperF", 2, 'F', "F", "F", Screen::sameDriveTest},
        DestinationCase{"LowerF", 2, 'f', "f", "F", Screen::sameDriveTest},
        DestinationCase{"AStartedFromA", 0, 'A', "A", "A", Screen::onDriveRefusal},
        DestinationCase{"LowerAStartedFromA", 0, 'a', "a", "A", Screen::onDriveRefusal},
        DestinationCase{"LowerAStartedFromC", 2, 'a', "A", "A", Screen::sameDriveTest},
        DestinationCase{"LowerAStartedFromB", 1, 'a', "A", "A", Screen::sameDriveTest},
        DestinationCase{"LowerBStartedFromB", 1, 'b', "b", "B", Screen::onDriveRefusal},
        DestinationCase{"UpperBStartedFromA", 0, 'B', "B", "B", Screen::sameDriveTest},
        DestinationCase{"LowerBStartedFromA", 0, 'b', "B", "B", Screen::sameDriveTest},
        DestinationCase{"LowerG", 2, 'g', "g", "", Screen::onDriveRefusal},
        DestinationCase{"UpperG", 2, 'G', "G", "", Screen::onDriveRefusal},
        DestinationCase{"UpArrow", 2, keys::kUp, std::string("\0H", 2), "", Screen::onDriveRefusal},
        DestinationCase{"Escape", 2, keys::kEsc, "C", "", Screen::quitQuestion}),
    [](const auto& param) { return std::string(param.param.name); });

struct SameDriveCase {
    std::string source;
    std::string destination;
    Screen next;
};

void PrintTo(const SameDriveCase& c, std::ostream* out) { *out << c.source << " to " << c.destination; }

class SameDrive : public ::testing::TestWithParam<SameDriveCase> {};

TEST_P(SameDrive, RefusesTheSourceFloppyOnly) {
    InstallerState state;
    state.sourceDrive = GetParam().source;
    state.destinationDrive = GetParam().destination;
    // The test looks at the state alone and needs no screen. Both letters are upper case by then,
    // so a plain comparison of the two is enough.
    EXPECT_EQ(testSameDrive(state), GetParam().next);
}

// Copying from one floppy drive to the other passes; it is the pair of equal letters that is
// refused.
INSTANTIATE_TEST_SUITE_P(Drives, SameDrive,
                         ::testing::Values(SameDriveCase{"A", "A", Screen::onDriveRefusal},
                                           SameDriveCase{"B", "B", Screen::onDriveRefusal},
                                           SameDriveCase{"A", "B", Screen::confirmation},
                                           SameDriveCase{"B", "A", Screen::confirmation},
                                           SameDriveCase{"A", "C", Screen::confirmation},
                                           SameDriveCase{"B", "F", Screen::confirmation}));

TEST(OnDriveRefusal, NamesTheLowerCaseKeyAsTyped) {
    InstallerRun run;
    // Caps Lock is on from the source question: a typed G arrives as g.
    run.type({keys::kEnter, keys::kEnter, 'G'}).run();
    const Shot& shot = run.atWait(3);
    expectBanner(shot);
    expectRows(shot, {{9, kSourceQuestion + "A"},
                      {11, kDestinationQuestion + "g"},
                      {13, onDriveRefusal("g")},
                      {15, kSuggestion},
                      {17, kFirstPrompt}});
    // The prompt is on row 17 and the cursor on the row after it, which is where a following quit
    // question takes its position from.
    EXPECT_EQ(shot.cursor.row, 18);
    // G names no drive the installer accepts, so the destination stays empty even though the
    // refusal shows the key.
    EXPECT_EQ(run.state.destinationDrive, "");
}

TEST(OnDriveRefusal, UpperCaseKeyKeepsItsCase) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, 'g'}).run();
    EXPECT_EQ(run.atWait(3).row(13), fullRow(onDriveRefusal("G")));
}

TEST(OnDriveRefusal, SameDriveShowsTheKeyAsTypedNotTheDriveLetter) {
    InstallerRun run;
    // Source B (typed b, arriving as B), destination b typed as B: arrives b.
    run.type({keys::kEnter, 'b', 'B'}).run();
    const Shot& shot = run.atWait(3);
    // The destination was accepted by the question and refused by the comparison with the source
    // afterwards. That is why the drive is stored, its echo is B, and the refusal shows the b that
    // arrived.
    EXPECT_EQ(run.state.sourceDrive, "B");
    EXPECT_EQ(run.state.destinationDrive, "B");
    expectRows(shot, {{9, kSourceQuestion + "B"},
                      {11, kDestinationQuestion + "B"},
                      {13, onDriveRefusal("b")},
                      {15, kSuggestion},
                      {17, kFirstPrompt}});
}

TEST(OnDriveRefusal, StartedFromDriveARefusesAWithTheKeyAsTyped) {
    InstallerRun run(0);
    // Without the source question Caps Lock isn't forced, so the typed a arrives unchanged. The
    // whole block stands one row higher than after a source answer, with the refusal on row 12
    // instead of 13.
    run.type({keys::kEnter, 'a'}).run();
    expectRows(run.atWait(2), {{10, kDestinationQuestion + "a"},
                               {12, onDriveRefusal("a")},
                               {14, kSuggestion},
                               {16, kFirstPrompt}});
}

TEST(OnDriveRefusal, ExtendedKeyShowsBothCharactersBeforeTheColon) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kUp}).run();
    const Shot& shot = run.atWait(3);
    EXPECT_EQ(shot.row(13), fullRow(onDriveRefusal(std::string("\0H", 2))));
    // The destination question is one character longer than the source question, so the zero and
    // the H are in columns 63 and 64.
    EXPECT_EQ(shot.screen.character(11, 63), 0);
    EXPECT_EQ(shot.screen.character(11, 64), 'H');
}

TEST(OnDriveRefusal, AnyKeyButEscapeAsksTheDrivesAgain) {
    InstallerRun run;
    // F1 stands for an arbitrary key. The waits are first screen, source, destination, refusal,
    // and then the source question again as wait 4.
    run.type({keys::kEnter, keys::kEnter, 'G', keys::kF1}).run();
    const Shot& shot = run.atWait(4);
    expectBanner(shot);
    expectRows(shot, {{9, kSourceQuestion + "A"}});
    expectAttribute(shot, 9, 62, 62, kAttrYellow);
}

TEST(FromDriveRefusal, RowsUnderTheSourceAnswer) {
    InstallerRun run;
    run.type({keys::kEnter, 'X'}).run();
    const Shot& shot = run.atWait(2);
    expectBanner(shot);
    expectRows(shot, {{9, kSourceQuestion + "x"}, {11, fromDriveRefusal("x")}, {13, kHint}, {15, kFromPrompt}});
    EXPECT_EQ(shot.cursor.row, 16);
}

TEST(FromDriveRefusal, EscapeAsksTheQuitQuestionAlthoughThePromptDoesNotSayIt) {
    InstallerRun run;
    run.type({keys::kEnter, 'X', keys::kEsc}).run();
    const Shot& shot = run.atWait(3);
    // The refusal leaves the cursor on row 16, so the quit question lands on row 17 with the
    // prompt still standing above it.
    EXPECT_EQ(shot.row(17), fullRow(kQuit));
    EXPECT_EQ(shot.row(15), fullRow(kFromPrompt));
}

TEST(DriveSelection, StartDriveIsReadOnceWhenFirstEntered) {
    InstallerRun run;
    run.state.startDrive = -1;
    int answer = 2;
    // The lambda holds answer by reference, so changing it below changes what a second query would
    // return.
    run.state.currentDrive = [&answer] { return answer; };
    EXPECT_EQ(enterDriveSelection(run.state, run.io), Screen::sourceQuestion);
    answer = 0;
    // Had the drive been read again, the answer 0 would mean a start from A, and the source
    // question would be skipped.
    EXPECT_EQ(enterDriveSelection(run.state, run.io), Screen::sourceQuestion);
    EXPECT_EQ(run.state.startDrive, 2);
}

TEST(DriveSelection, StartDriveIsNotReadBeforeTheDriveSelection) {
    InstallerRun run;
    run.type({keys::kEsc}).run();
    // The query count stays at zero because ESC on the first screen leads to the quit question
    // before the drive selection is entered.
    EXPECT_EQ(run.driveQueries, 0);
}

TEST(DriveSelection, RestartsReadTheStartDriveOnlyOnce) {
    InstallerRun run;
    // The keys reach the source question four times: after the first Enter, after n, after the
    // refused X is confirmed, and after N. The last ESC then asks the quit question on row 10, and
    // the drive must have been queried once in all.
    run.type({keys::kEnter, keys::kEsc, 'n', 'X', keys::kEnter, keys::kEsc, 'N', keys::kEsc}).run();
    EXPECT_EQ(run.driveQueries, 1);
    EXPECT_EQ(run.lastShot().row(10), fullRow(kQuit));
}

TEST(DriveSelection, StartedFromBTakesBAsTheSource) {
    InstallerRun run(1);
    // Start drive 1 skips the source question, so b answers the destination question. It arrives
    // in lower case, as Caps Lock was not forced, and is refused as the start floppy.
    run.type({keys::kEnter, 'b'}).run();
    EXPECT_EQ(run.state.sourceDrive, "B");
    EXPECT_EQ(run.atWait(2).row(12), fullRow(onDriveRefusal("b")));
}

TEST(QuitQuestion, EscapeThenNRestartsAndStillAsksTheSource) {
    InstallerRun run;
    run.type({keys::kEsc, 'N'}).run();
    // The single query comes from the restart after N, as the first pass ended before the drive
    // selection.
    EXPECT_EQ(run.driveQueries, 1);
    const Shot& shot = run.atWait(2);
    expectBanner(shot);
    expectRows(shot, {{9, kSourceQuestion + "A"}});
}

TEST(QuitQuestion, LowerNRestartsToo) {
    InstallerRun run;
    run.type({keys::kEsc, 'n'}).run();
    EXPECT_EQ(run.atWait(2).row(9), fullRow(kSourceQuestion + "A"));
}

TEST(QuitQuestion, NAfterARefusalReturnsToTheDriveSelectionNotTheRefusal) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, 'G', keys::kEsc, 'N'}).run();
    // Wait 4 is the quit question, drawn below the refusal that is still on the screen. N then
    // clears that away and begins with the source question at wait 5.
    const Shot& asked = run.atWait(4);
    EXPECT_EQ(asked.row(19), fullRow(kQuit));
    EXPECT_EQ(asked.row(17), fullRow(kFirstPrompt));
    expectRows(run.atWait(5), {{9, kSourceQuestion + "A"}});
}

// The letter is the source drive held at the end. Quitting from the first screen, before any
// answer, gives A.
const std::string kClosingA = "            Use DISKCOPY A: to make backup copies of GRIDFILL disks.";
const std::string kClosingB = "            Use DISKCOPY B: to make backup copies of GRIDFILL disks.";

class QuitKeys : public ::testing::TestWithParam<uint16_t> {};

// N is the one answer that restarts, as the tests above show; Enter, ESC, a function key and an
// unrelated letter all count as yes.
TEST_P(QuitKeys, EveryKeyButNEndsWithTheClosingMessage) {
    InstallerRun run;
    run.type({keys::kEsc, GetParam()}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::closed);
    EXPECT_EQ(run.end->closingMessage, kClosingA);
    // The closing screen doesn't wait for a key, so there is no recorded shot of it and one is put
    // together from the final screen and cursor.
    Shot shot{run.io.screen, run.io.console.cursorView()};
    expectRows(shot, {{11, kClosingA}}, 1);
    // The whole screen is back to grey, including the rows that were green during the questions.
    for (int r = 1; r <= 25; ++r) expectAttribute(shot, r, 1, 80, kAttrGrey);
    EXPECT_EQ(shot.cursor.row, 12);
    EXPECT_EQ(shot.cursor.column, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKeys,
                         ::testing::Values(uint16_t{'Y'}, uint16_t{'y'}, keys::kEsc, keys::kEnter, uint16_t{'M'},
                                           keys::kF1));

TEST(ClosingMessage, NamesSourceB) {
    InstallerRun run;
    // The b answers the source question and ESC is pressed at the destination question, so the
    // source is already B when the message is written.
    run.type({keys::kEnter, 'b', keys::kEsc, 'Y'}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.row(11), fullRow(kClosingB));
    EXPECT_EQ(run.end->closingMessage, kClosingB);
}

TEST(ClosingMessage, SourceKeepsTheEarlierAnswerAfterARefusal) {
    InstallerRun run;
    // Source B, destination B refused, then the drives asked again: the
    // question offers A again but the source is still B until answered.
    run.type({keys::kEnter, 'b', 'B', keys::kEnter, keys::kEsc, 'y'}).run();
    // The refused destination was wait 3, and the Enter that confirms it leads to wait 4, where
    // the source question offers its fixed default.
    const Shot& again = run.atWait(4);
    expectRows(again, {{9, kSourceQuestion + "A"}});
    expectAttribute(again, 9, 62, 62, kAttrYellow);
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.row(11), fullRow(kClosingB));
}

}  // namespace
}  // namespace installer::testing

// The installer's key wait, and which screens drop keys typed ahead.
#include <gtest/gtest.h>

#include "console/key_codes.h"
#include "installer/keys.h"
#include "installer_harness.h"

namespace installer::testing {
namespace {

namespace keys = console::keys;

// Feeds scripted key codes to waitKey and runScreen and checks the key text and ASCII value left
// in the state, the untouched screen, and the screen chosen next. The type-ahead cases queue an
// ESC before the real answer, so the screen that runScreen returns tells which of the two keys was
// acted on. Each test builds its own InstallerRun, so no keys or state pass from one to the next.
struct KeyCase {
    uint16_t code;
    std::string text;
    int16_t ascii;
};

// googletest finds this by its name and argument type, and a failing case then shows its code
// instead of a dump of raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << "code " << c.code; }

class KeyTexts : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTexts, WaitKeySetsKeyTextAndKeyAscii) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(keyTextOf(c.code), c.text);
    InstallerRun run;
    run.keys.add({c.code});
    waitKey(run.state, run.io);
    EXPECT_EQ(run.state.keyText, c.text);
    EXPECT_EQ(run.state.keyAscii, c.ascii);
}

// Extended keys give two bytes, a zero and the code's high byte, with an ASCII value of 0: 0x8500
// becomes 00 85. The explicit length 2 is needed, since a string built from the bare literal would
// stop at the leading zero and be empty.
INSTANTIATE_TEST_SUITE_P(Codes, KeyTexts,
                         ::testing::Values(KeyCase{'a', "a", 'a'}, KeyCase{'Z', "Z", 'Z'},
                                           KeyCase{keys::kEnter, "\r", 13}, KeyCase{keys::kEsc, "\x1B", 27},
                                           KeyCase{0x82, "\x82", 0x82},  // e acute, code page 437
                                           KeyCase{keys::kUp, std::string("\0H", 2), 0},
                                           KeyCase{keys::kF1, std::string("\0;", 2), 0},
                                           KeyCase{keys::kShiftF10, std::string("\0]", 2), 0},
                                           KeyCase{0x8500, std::string("\0\x85", 2), 0}));

TEST(KeyWait, DoesNotEchoOrTouchTheShiftState) {
    InstallerRun run;
    console::setUpTextMode(run.io);
    // A value other than the cleared state, so that a wait that reset the shift state would be
    // noticed.
    run.io.keyboard.shiftState = console::kNumLockBit;
    run.keys.add({'q'});
    const console::TextScreen before = run.io.screen;
    waitKey(run.state, run.io);
    EXPECT_EQ(run.io.screen.bytes, before.bytes);
    EXPECT_EQ(run.io.keyboard.shiftState, console::kNumLockBit);
}

// A key typed before a screen's prompt was written (ESC here) is dropped by
// the screens that flush, and answers the ones that do not.
struct FlushCase {
    const char* name;
    Screen screen;
    uint16_t answer;
    // The screen that answer leads to where the ESC is dropped, or the one that ESC leads to where
    // it is not.
    Screen next;
};

void PrintTo(const FlushCase& c, std::ostream* out) { *out << c.name; }

class TypeAhead : public ::testing::TestWithParam<FlushCase> {};

TEST_P(TypeAhead, IsDroppedOnlyWhereTheScreenFlushes) {
    const FlushCase& c = GetParam();
    InstallerRun run;
    console::setUpTextMode(run.io);
    run.io.console.locate(9, 1);
    // The screen is entered directly, so the drives, disk number and start drive that a full run
    // would have settled by then are filled in by hand.
    run.state.sourceDrive = "A";
    run.state.destinationDrive = "C";
    run.state.diskNumber = 2;
    run.state.startDriveRead = true;
    run.state.startDrive = 2;
    run.keys.typeAhead({keys::kEsc});
    run.keys.add({c.answer});
    EXPECT_EQ(runScreen(c.screen, run.state, run.io, run.runner), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, TypeAhead,
    ::testing::Values(FlushCase{"FirstScreen", Screen::firstScreen, keys::kEnter, Screen::driveSelection},
                      FlushCase{"SourceQuestion", Screen::sourceQuestion, keys::kEnter, Screen::quitQuestion},
                      FlushCase{"DestinationQuestion", Screen::destinationQuestion, keys::kEnter,
                                Screen::quitQuestion},
                      FlushCase{"OnDriveRefusal", Screen::onDriveRefusal, keys::kEnter, Screen::driveSelection},
                      FlushCase{"FromDriveRefusal", Screen::fromDriveRefusal, keys::kEnter, Screen::quitQuestion},
                      FlushCase{"QuitQuestion", Screen::quitQuestion, 'n', Screen::driveSelection},
                      FlushCase{"Confirmation", Screen::confirmation, keys::kEnter, Screen::copyStep},
                      FlushCase{"DiskPrompt", Screen::diskPrompt, keys::kEnter, Screen::copyStep},
                      FlushCase{"FinalPrompt", Screen::finalPrompt, keys::kEnter, Screen::handOver}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace installer::testing

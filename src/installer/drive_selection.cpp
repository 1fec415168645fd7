/*
 * Settles which floppy to copy from and which drive to copy to. Each function asks or tests one
 * thing, keeps the answer in the shared state and returns the next screen, so the questions are
 * chained by return values and not by calls. The path runs from enterDriveSelection, through
 * askSourceDrive unless the run was started from a floppy, to askDestinationDrive and then
 * testSameDrive, which lets the confirmation come up.
 */
#include "installer/drive_selection.h"

#include "console/banner.h"
#include "console/key_codes.h"
#include "installer/keys.h"
#include "installer/prompts.h"
#include "installer/texts.h"

namespace installer {
namespace {

// One accepted answer: both spellings of the key, and the drive number counted from 0 = A, as
// startDrive counts.
struct Letter {
    const char* upper;
    const char* lower;
    int16_t drive;
};

// Compares the whole key text, not just a character. F10 gives character 0 followed by 68, the
// code of "D", and so is not taken for that letter.
bool typed(const InstallerState& state, const char* upper, const char* lower) {
    return state.keyText == upper || state.keyText == lower;
}

}  // namespace

Screen enterDriveSelection(InstallerState& state, console::Io& io) {
    if (!state.startDriveRead) {
        state.startDrive = static_cast<int16_t>(state.currentDrive());
        state.startDriveRead = true;
    }
    if (state.startDrive == 0) state.sourceDrive = "A";
    if (state.startDrive == 1) state.sourceDrive = "B";
    io.console.clear();
    console::drawBanner(io.screen);
    io.console.locate(9, 1);
    // Started from a floppy: that floppy is the source, nothing to ask.
    return state.startDrive >= 2 ? Screen::sourceQuestion : Screen::destinationQuestion;
}

Screen askSourceDrive(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    io.keyboard.forceCapsLock();
    con.print(texts::kSourceQuestion);
    offerDefaultLetter(io, 'A');
    waitKey(state, io);
    // Ends the yellow that offerDefaultLetter left on, before the answer is written over the
    // default letter.
    con.setColour(2, 0);
    if (state.keyAscii == console::keys::kEsc) return Screen::quitQuestion;
    if (typed(state, "A", "a") || state.keyAscii == console::keys::kEnter) {
        con.printLine("A");
        state.sourceDrive = "A";
        return Screen::destinationQuestion;
    }
    if (typed(state, "B", "b")) {
        con.printLine("B");
        state.sourceDrive = "B";
        return Screen::destinationQuestion;
    }
    // The refusal screen prints keyText again, so no key may be read between here and there.
    con.printLine(state.keyText);
    return Screen::fromDriveRefusal;
}

Screen askDestinationDrive(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    con.printLine();
    con.print(texts::kDestinationQuestion);
    offerDefaultLetter(io, 'C');
    waitKey(state, io);
    con.setColour(2, 0);
    if (state.keyAscii == console::keys::kEsc) return Screen::quitQuestion;
    if (typed(state, "C", "c") || state.keyAscii == console::keys::kEnter) {
        con.printLine("C");
        state.destinationDrive = "C";
        return Screen::sameDriveTest;
    }
    for (const Letter& letter : {Letter{"D", "d", 3}, Letter{"E", "e", 4}, Letter{"F", "f", 5}}) {
        if (typed(state, letter.upper, letter.lower)) {
            con.printLine(state.keyText);
            state.destinationDrive = letter.upper;
            return Screen::sameDriveTest;
        }
    }
    // A floppy is refused only when the installer was started from it.
    for (const Letter& floppy : {Letter{"A", "a", 0}, Letter{"B", "b", 1}}) {
        if (!typed(state, floppy.upper, floppy.lower)) continue;
        // Started from A, the answer "A" is refused here, as 0 equals startDrive. Started from C
        // with source A, it passes here, as 2 is not 0, and testSameDrive refuses it.
        state.destinationDrive = floppy.upper;
        if (state.startDrive == floppy.drive) {
            con.printLine(state.keyText);
            return Screen::onDriveRefusal;
        }
        con.printLine(floppy.upper);
        return Screen::sameDriveTest;
    }
    con.printLine(state.keyText);
    return Screen::onDriveRefusal;
}

// Both letters are stored in upper case, whatever was typed, so a plain comparison is enough.
Screen testSameDrive(const InstallerState& state) {
    return state.destinationDrive == state.sourceDrive ? Screen::onDriveRefusal : Screen::confirmation;
}

}  // namespace installer

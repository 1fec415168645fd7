/*
 * Tells the user that a drive letter cannot be used, then waits for a key before the drive
 * selection starts again. Both screens take the same path: the refused key, a hint, a prompt and a
 * shared wait that picks the next screen.
 */
#include "installer/refusals.h"

#include "console/key_codes.h"
#include "installer/keys.h"
#include "installer/prompts.h"
#include "installer/texts.h"

namespace installer {
namespace {

Screen afterRefusal(InstallerState& state, console::Io& io) {
    waitKey(state, io);
    return state.keyAscii == console::keys::kEsc ? Screen::quitQuestion : Screen::driveSelection;
}

// Has to run before afterRefusal, whose waitKey replaces the refused key in keyText.
void writeRefusedKey(InstallerState& state, console::Io& io, std::string_view refusal) {
    console::Console& con = io.console;
    con.printLine();
    con.print(refusal);
    con.print(state.keyText);
    con.printLine(":");
}

}  // namespace

// Also follows testSameDrive, which reads no key, so keyText still holds the destination answer.
Screen refuseOnDrive(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    writeRefusedKey(state, io, texts::kOnDriveRefusal);
    con.printLine();
    con.printLine(texts::kOnDriveSuggestion);
    // Drops keys typed ahead, so the refusal stays up until a new key is pressed.
    io.keyboard.flushTypeAhead();
    con.printLine();
    writeEnterPrompt(io, texts::kFirstPromptStart, texts::kFirstPromptEnd);
    return afterRefusal(state, io);
}

Screen refuseFromDrive(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    writeRefusedKey(state, io, texts::kFromDriveRefusal);
    con.printLine();
    con.printLine(texts::kFromDriveHint);
    // No type-ahead flush on this screen: a key typed ahead answers it.
    con.printLine();
    writeEnterPrompt(io, texts::kFromDrivePromptStart, texts::kFromDrivePromptEnd);
    return afterRefusal(state, io);
}

}  // namespace installer

/*
 * Asks whether to give up, then either sends the run back to the drive selection or writes the
 * closing screen.
 */
#include "installer/quit_question.h"

#include "installer/keys.h"
#include "installer/texts.h"

namespace installer {

Screen askQuit(InstallerState& state, console::Io& io) {
    // Nearly every key ends the run here, so one typed ahead must not count as the answer.
    io.keyboard.flushTypeAhead();
    io.console.printLine();
    io.console.print(texts::kQuitQuestion);
    waitKey(state, io);
    if (state.keyText == "N" || state.keyText == "n") return Screen::driveSelection;
    writeClosingScreen(state, io);
    return Screen::closed;
}

std::string closingMessage(const InstallerState& state) {
    std::string text(texts::kClosingStart);
    text += state.sourceDrive;
    text += texts::kClosingEnd;
    return text;
}

void writeClosingScreen(const InstallerState& state, console::Io& io) {
    console::leaveToDos(io);
    io.console.locate(10, 1);
    // Ends the empty row 10, which puts the message on row 11.
    io.console.printLine();
    io.console.printLine(closingMessage(state));
    io.present();
}

}  // namespace installer

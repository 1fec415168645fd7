#include "installer/first_screen.h"

#include "console/banner.h"
#include "console/key_codes.h"
#include "installer/keys.h"
#include "installer/prompts.h"
#include "installer/texts.h"

namespace installer {

void startUp(InstallerState& state, console::Io& io) {
    console::setUpTextMode(io);
    console::writeAdapterProbe(io);
    state.diskNumber = 1;
    state.sourceDrive = "A";
}

Screen showFirstScreen(InstallerState& state, console::Io& io) {
    console::Console& con = io.console;
    con.clear();
    console::drawBanner(io.screen);
    // No line end on the bottom row, so the screen does not scroll.
    con.locate(25, 11);
    con.print(texts::kNotice);
    con.locate(9, 28);
    con.printLine(texts::kTitle);
    io.keyboard.flushTypeAhead();
    con.printLine();
    // 80 characters: the line end after them leaves no empty row.
    con.printLine(texts::kExplanation);
    con.printLine();
    writeEnterPrompt(io, texts::kFirstPromptStart, texts::kFirstPromptEnd);
    waitKey(state, io);
    return state.keyAscii == console::keys::kEsc ? Screen::quitQuestion : Screen::driveSelection;
}

}  // namespace installer

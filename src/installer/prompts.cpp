/*
 * Writes the prompt pieces that the screens share.
 */
#include "installer/prompts.h"

#include "installer/texts.h"

namespace installer {

void writeEnterPrompt(console::Io& io, std::string_view start, std::string_view end) {
    io.console.print(start);
    io.console.print(texts::kEnterSymbol);
    io.console.printLine(end);
}

void offerDefaultLetter(console::Io& io, char letter) {
    console::Console& con = io.console;
    // This colour is still set on return; the drive questions change it before they echo the
    // answer.
    con.setColour(14, 0);
    con.putChar(static_cast<uint8_t>(letter));
    con.locate(con.row(), con.nextColumn() - 1, true);
}

}  // namespace installer

// The help page, shown by exchanging the whole screen with a save area, so
// the editing screen comes back cell for cell without being redrawn.
#include <utility>

#include "editor/help.h"
#include "editor/edit_screen.h"
#include "editor/emergency_save.h"

namespace editor {
namespace {

// Codes such as 24 to 27, the page's arrows, have no plain spelling in a literal, so they are
// joined in as one-character strings.
std::string ch(int code) { return std::string(1, static_cast<char>(code)); }

// Takes a screen row from 2 to 24, not an index: row 2 reads rows[0] and row 24 reads rows[22],
// the last of 23. Nothing checks the range, so a line added to the array needs the rows in
// showHelp changed with it.
const std::string& helpRow(int row) {
    static const std::string rows[] = {
        "",  // row 2
        "F1 = help           F3 = save & quit       F4 = save & resume    ESC = quit",
        ch(24) + " = cursor up       " + ch(25) + " = cursor down        " + ch(26) + " = cursor right      " + ch(27) +
            " = cursor left",
        "SHIFT " + ch(24) + " = top                              SHIFT " + ch(25) + " = bottom",
        "SHIFT " + ch(26) + " = far right                        SHIFT " + ch(27) + " = far left",
        "HOME = upper left                          END = lower left",
        "CTRL-HOME = begining of word list          CTRL-END = end of word list",
        "PGUP = page up                             PGDN = page down",
        "TAB = 5 spaces right                       SHIFT-TAB = 5 spaces left",
        "DEL = delete letter                        " + ch(17) + ch(45) + " (BACKSPACE) = backspace and delete",
        "SHIFT-DEL = delete word                    SHIFT-INS = insert word",
        "   Pressing the F3 key will save the word list and return to the command line.",
        "   Pressing the F4 key will save the word list and continue editing the list.",
        "   Pressing SHIFT-F10 keys will search this word list deleting duplicate words.",
        "   Save word list (Yes or No)? asks if list should be saved before quitting.",
        "   A blank word will be deleted when the cursor leaves the line.",
        "   A duplicate word will be deleted when cursor leaves the line.",
        "   An incomplete word will be deleted when saving file.",
        "   Words are most easily added at the end of the list.",
        "   Length of file is limited to 64K (65,500 bytes).",
        "   Hold the ALT key down and type the ASCII number for extended characters.",
        "   Read the file MANUAL.DOC for more general information.",
        "Press the ENTER" + ch(17) + ch(217) + " key to return.",
    };
    return rows[row - 2];
}

}  // namespace

// Its own inverse: a second call puts both sides back. The save area must have at least as many
// cells as the screen, whose size bounds the loop.
void swapScreen(Editor& ed) {
    auto& screen = ed.io.screen.bytes;
    auto& area = ed.st.helpSaveArea;
    for (size_t i = 0; i < screen.size(); ++i) std::swap(screen[i], area[i]);
}

void showHelp(Editor& ed) {
    console::Console& con = ed.io.console;
    // Keys typed ahead of F1 would otherwise answer the wait below and end the page at once.
    ed.io.keyboard.flushTypeAhead();
    swapScreen(ed);
    con.setColour(2, 0);
    con.locate(1, 28);
    con.printLine("HELP FOR WORD LIST EDITOR");
    for (int row = 2; row <= 23; ++row) con.printLine(helpRow(row));
    // Printed without a line end, so the cursor does not move on past the last row.
    con.print(helpRow(24));
    {
        // Held just for the wait, while the edit screen's cells lie in the save area, and ended
        // before they are swapped back.
        HelpShownScope helpShown;
        ed.io.keyboard.waitKey();
    }
    swapScreen(ed);
}

}  // namespace editor

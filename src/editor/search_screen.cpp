// The search screen: a word typed, checked and folded, looked up from the
// end of the list, and shown on row 1 of the editing screen when found.
#include "console/symbols.h"
#include "editor/search_screen.h"
#include "editor/dialog_screen.h"
#include "editor/edit_screen.h"
#include "wordlist/find_word.h"
#include "wordlist/characters.h"

namespace editor {
namespace {


void drawSearchScreen(Editor& ed) { drawDialogScreen(ed, 35, "SEARCH FOR WORD"); }

// A negative `number` leaves the number out, so a refusal without one passes -1 and puts its whole
// text in `first`.
void refuse(console::Console& con, const std::string& first, long long number, const std::string& rest) {
    con.newLine();
    con.print(first);
    if (number >= 0) con.printNumber(number);
    con.printLine(rest);
    con.printLine();
}

}  // namespace

// Stops at the first byte that does not fold, leaving the letters before it in `folded`; use the
// result only on true. An empty line gives true and an empty word.
bool foldSearchLine(const std::string& line, std::string& folded) {
    folded.clear();
    for (char byte : line) {
        std::optional<uint8_t> letter = wordlist::foldTypedLetter(static_cast<uint8_t>(byte));
        if (!letter) return false;
        folded.push_back(static_cast<char>(*letter));
    }
    return true;
}

// The page offset and cursor change only once a word is found, so leaving by an empty line or
// after a miss keeps the place in the list.
void searchDialog(Editor& ed) {
    console::Console& con = ed.io.console;
    EditorState& st = ed.st;
    drawSearchScreen(ed);
    for (;;) {
        con.printLine("Type word and press ENTER" + console::kEnterSymbol + " key");
        std::string line = con.lineInput();
        if (line.empty()) {
            drawEditScreen(ed);
            return;
        }
        // Counted before folding, which gives one byte for each byte typed, so `word` holds
        // exactly wordLength bytes when the search compares it.
        if (line.size() != st.wordLength) {
            refuse(con, "Word must be", st.wordLength, " letters long.");
            continue;
        }
        std::string word;
        if (!foldSearchLine(line, word)) {
            refuse(con, "Word must be A to Z letters.", -1, "");
            continue;
        }
        uint32_t found = wordlist::findWord(st.store.block.data(), st.wordLength, reinterpret_cast<const uint8_t*>(word.data()),
                                  static_cast<uint32_t>(st.wordCount));
        if (found == 0) {
            con.newLine();
            con.printLine(word + " was not found.");
            // Keys typed ahead must not answer the question below.
            ed.io.keyboard.flushTypeAhead();
            con.printLine();
            con.printLine("Search for another word (Yes or No)?");
            uint16_t key = ed.io.keyboard.waitKey();
            if (key == 'Y' || key == 'y') {
                drawSearchScreen(ed);
                continue;
            }
            drawEditScreen(ed);
            return;
        }
        // Records count from 1 and the offset is in bytes: record 5 of a 7-letter list gives 4 * 7
        // = 28.
        st.topOffset = static_cast<int32_t>(found - 1) * st.wordLength;
        st.cursorRow = 1;
        st.cursorColumn = 1;
        // Clearing comes before the message, or it would wipe it.
        con.clear();
        con.locate(1, 32);
        con.print(std::string(1, '\x11') + "- Found " + word);
        drawEditScreen(ed, false);
        return;
    }
}

}  // namespace editor

// Typing over a row, deleting letters, and inserting or deleting whole words.
// A row's letters live on the screen until the row is left.
#include <algorithm>

#include "console/key_codes.h"
#include "editor/word_entry.h"
#include "editor/cursor_moves.h"
#include "editor/edit_screen.h"
#include "editor/word_store.h"
#include "wordlist/characters.h"

namespace editor {

const char* const kLimitReached = "File length = 64K limit.";

// Writes the folded letter to the screen only; the store is not touched. True means the cursor has
// passed the row's last letter. A key that folds to no letter draws nothing and gives false.
bool typeCharacter(Editor& ed) {
    EditorState& st = ed.st;
    std::optional<uint8_t> letter = wordlist::foldTypedLetter(st.keyCode);
    if (!letter) return false;
    ed.io.console.putChar(*letter);
    st.cursorColumn = ed.io.console.nextColumn();
    return st.cursorColumn > st.wordLength;
}

void deleteLetter(Editor& ed) {
    EditorState& st = ed.st;
    console::TextScreen& screen = ed.io.screen;
    // Left to right, so each cell takes its right neighbour before that one is overwritten; the
    // last takes whatever stands just past the word.
    for (int c = st.cursorColumn; c <= st.wordLength; ++c) {
        screen.setCharacter(st.cursorRow, c, screen.character(st.cursorRow, c + 1));
    }
}

void blankRow(Editor& ed) {
    drawOwed(ed);
    const int row = editRow(ed);
    placeCursor(ed, row, 1);
    ed.io.console.print(std::string(ed.st.wordLength, ' '));
    placeCursor(ed, row, 1);
}

void insertWord(Editor& ed) {
    EditorState& st = ed.st;
    const int row = editRow(ed);
    if ((st.wordCount + 1) * st.wordLength > kStoreLimit) {
        writeMessage(ed, kLimitReached);
        placeCursor(ed);
        return;
    }
    if (st.guards.wordInserted) return;
    st.guards.wordInserted = true;
    st.cursorColumn = 1;
    // openGap finds the list's end from wordCount, so the count may rise only afterwards. With
    // topOffset 40, four-letter words and row 3, the gap is at 48.
    openGap(ed, st.topOffset + (row - 1) * st.wordLength);
    st.wordCount += 1;
    drawPage(ed);
    blankRow(ed);
}

void deleteWord(Editor& ed) {
    EditorState& st = ed.st;
    if (st.guards.wordDeleted) return;
    st.guards.wordDeleted = true;
    const int row = editRow(ed);
    closeGap(ed, st.topOffset + (row - 1) * st.wordLength);
    st.wordCount = std::max(1, st.wordCount - 1);
    // As many records lie above the page as the list has left, so the page shows no word:
    // topOffset 50, five-letter words, 10 left.
    if (st.topOffset / st.wordLength == st.wordCount) {
        st.cursorRow = kPageRows;
        showEndOfListOnPage(ed);
    }
    if (liesPastLastWord(st, row) && (st.keyCode == console::keys::kF4 || st.keyCode == console::keys::kF9)) {
        st.cursorRow -= 1;
        // Row 0 is off the page, so the page goes back one word instead, stopping at offset 0.
        if (st.cursorRow == 0) {
            st.cursorRow = 1;
            st.topOffset = std::max(0, st.topOffset - st.wordLength);
        }
        drawPage(ed);
    }
    drawPage(ed);
}

Flow shiftDelHandler(Editor& ed) {
    EditorState& st = ed.st;
    deleteWord(ed);
    // deleteWord moves the row up itself only for F4 and F9; after other keys it is done here.
    if (liesPastLastWord(st, st.cursorRow)) st.cursorRow -= 1;
    placeCursor(ed);
    drawPage(ed);
    return Flow::status;
}

}  // namespace editor

// The duplicate sweep's usual step, taken without the dispatch. At nearly
// every step the row being left holds a complete word, the one its record
// holds, and no other record holds it: then the dispatch (its guards, the
// message wipe, the table, Up, the line-leave check, the duplicate rule)
// changes nothing but the cursor, and the page when the cursor leaves row 1.
// This does exactly that and no more, and the same for a row whose word
// another record holds as well (it is deleted); every other step, and every
// step while the drawing is not owed (the eager way the tests hold this one
// to), goes through the dispatch.
#include <algorithm>
#include <cstring>

#include "console/key_codes.h"
#include "editor/sweep_step.h"
#include "editor/edit_screen.h"
#include "editor/line_leave.h"
#include "editor/word_entry.h"
#include "editor/word_store.h"

namespace editor {

namespace {

// The step whose row holds a word that another record holds too and is
// not the last word: the dispatch's work for it (the message wipe, Up, the
// duplicate rule's message and deletion, the scroll at row 1) in the
// dispatch's order, without the table and the checks it has passed.
bool deleteDuplicate(Editor& ed, int row, const uint8_t* cells) {
    EditorState& st = ed.st;
    const int length = st.wordLength;
    st.guards.pendingAction = PendingAction::typeKey;
    st.guards.rowChecked = true;
    st.guards.wordDeleted = false;
    st.guards.wordInserted = false;
    st.guards.endDuplicateBlanked = false;
    blankMessageArea(ed);
    st.cursorRow = row - 1;
    st.guards.rowWord.assign(reinterpret_cast<const char*>(cells), static_cast<size_t>(length));
    writeMessage(ed, kDuplicateDeleted);
    placeCursor(ed, row, 1);
    deleteWord(ed);
    st.guards.rowAccepted = true;
    if (st.cursorRow == 0) {
        st.cursorRow = 1;
        st.topOffset = std::max(0, st.topOffset - length);
        drawPage(ed);
    }
    st.guards.pendingAction = PendingAction::moveOnly;
    placeCursor(ed);
    return true;
}

}  // namespace

bool quickSweepStep(Editor& ed) {
    EditorState& st = ed.st;
    if (!ed.owed.deferring || st.keyCode != console::keys::kSweep || !st.store.counts.enabled()) return false;
    const int length = st.wordLength;
    const int row = st.cursorRow;
    if (row < 1 || row > kPageRows || st.cursorColumn < 1 || st.cursorColumn > console::kColumns) return false;
    if (length < 1 || length > console::kColumns) return false;
    const int32_t record = recordOfRow(st, row);
    if (record < 1 || record > st.wordCount) return false;
    uint8_t cells[console::kColumns];
    shownRow(ed, row, cells, length);
    if (!allAcceptedCharacters(cells, length)) return false;
    const uint8_t* stored = st.store.block.data() + static_cast<size_t>(record - 1) * length;
    if (std::memcmp(stored, cells, static_cast<size_t>(length)) != 0) return false;
    const uint32_t holders = recordsHolding(st, cells);
    if (holders >= 2 && !holdsLastWord(st, row)) return deleteDuplicate(ed, row, cells);
    if (holders != 1) return false;

    // What the dispatch of the step leaves, in its order.
    st.guards.rowChecked = true;
    st.guards.rowAccepted = true;
    st.guards.wordDeleted = false;
    st.guards.wordInserted = false;
    st.guards.endDuplicateBlanked = false;
    st.guards.rowWord.assign(reinterpret_cast<const char*>(cells), static_cast<size_t>(length));
    blankMessageArea(ed);
    st.cursorRow = row - 1;
    if (st.cursorRow == 0) {
        st.cursorRow = 1;
        st.topOffset = std::max(0, st.topOffset - length);
        drawPage(ed);
    }
    st.guards.pendingAction = PendingAction::moveOnly;
    placeCursor(ed);
    return true;
}

}  // namespace editor

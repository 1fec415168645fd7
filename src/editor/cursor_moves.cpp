// Moving the cursor by column, row and page, and the finishing step that
// every moving key ends in. A handler changes cursorRow/cursorColumn first;
// the row being left is the one the cursor is still shown on.
#include <algorithm>

#include "console/key_codes.h"
#include "editor/cursor_moves.h"
#include "editor/edit_screen.h"
#include "editor/key_loop.h"
#include "editor/line_leave.h"
#include "editor/word_entry.h"

namespace editor {
namespace {

namespace k = console::keys;

// Paging changes topOffset but leaves cursorRow alone, so the cursor may end up below the last
// word. Called once topOffset has its final value.
void keepCursorWithinList(EditorState& st) {
    if (liesPastLastWord(st, st.cursorRow)) st.cursorRow = rowOfLastWord(st);
}

}  // namespace

// Carries a column that ran off the word to the neighbouring row: with words of 5 letters, column
// 6 of row 3 becomes column 1 of row 4, and column 0 of row 3 becomes column 5 of row 2.
Flow wrapColumn(Editor& ed) {
    EditorState& st = ed.st;
    if (st.cursorColumn < 1) {
        st.cursorColumn = st.wordLength;
        st.cursorRow -= 1;
        if (Flow f = moveRowUp(ed); f != Flow::next) return f;
    } else if (st.cursorColumn > st.wordLength) {
        st.cursorColumn = 1;
        st.cursorRow += 1;
        if (Flow f = moveRowDown(ed); f != Flow::next) return f;
        // Stepping down from the last word opens a new one. The cursor is placed first because
        // until then it is still shown on the row being left.
        if (liesPastLastWord(st, st.cursorRow)) {
            placeCursor(ed, st.cursorRow, 1);
            insertWord(ed);
        }
    }
    return finishKey(ed);
}

// Expects cursorRow already lowered by one. Row 0 means the step left the page, so the page
// scrolls back one word instead. topOffset counts letters, not words: with words of 5 letters it
// goes from 10 to 5, and it stops at 0.
Flow moveRowUp(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    if (st.cursorRow == 0) {
        st.cursorRow = 1;
        st.topOffset = std::max(0, st.topOffset - st.wordLength);
        drawPage(ed);
    }
    return Flow::next;
}

Flow moveRowDown(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    // The flag serves once: it is cleared and the caller's step down is taken back.
    if (st.guards.endDuplicateBlanked) {
        st.guards.endDuplicateBlanked = false;
        st.cursorRow -= 1;
    }
    const int leftRow = editRow(ed);
    // The left side is the letter count up to the end of the row below the one left: words of 5
    // letters, row 20 and topOffset 100 give 21 * 5 + 100 = 205. Reaching kStoreLimit exactly is
    // still allowed.
    if ((leftRow + 1) * st.wordLength + st.topOffset > kStoreLimit) {
        writeMessage(ed, kLimitReached);
        st.cursorRow = leftRow;
        return Flow::status;
    }
    if (st.cursorRow > kPageRows) {
        st.cursorRow = kPageRows;
        st.topOffset += st.wordLength;
        // topOffset has already moved on by one word, hence the -1. With 10 words above the old
        // page and row 20 left, 11 - 1 + 20 = 30 is the number of the word left; if wordCount is
        // also 30, it was the last.
        if (st.topOffset / st.wordLength - 1 + leftRow == st.wordCount && !st.guards.rowWord.empty()) {
            placeCursor(ed, kPageRows, st.cursorColumn);
            insertWord(ed);
        } else {
            drawPage(ed);
        }
    }
    return Flow::next;
}

Flow finishKey(Editor& ed) {
    EditorState& st = ed.st;
    placeCursor(ed);
    if (st.guards.pendingAction == PendingAction::deleteLetter) {
        deleteLetter(ed);
        return Flow::status;
    }
    if (st.guards.pendingAction == PendingAction::moveOnly) return Flow::status;
    if (typeCharacter(ed)) {
        // Set before wrapColumn, which ends in finishKey again: that second pass then only places
        // the cursor and does not type the character twice.
        st.guards.pendingAction = PendingAction::moveOnly;
        return wrapColumn(ed);
    }
    return Flow::status;
}

Flow downHandler(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    if (st.guards.endDuplicateBlanked) return Flow::status;
    const bool blank = st.guards.rowWord.empty();
    // Up and then down again: from row 4 the cursor goes to 3 and back to 4. From row 1 the page
    // scrolls back a word first, and the cursor ends on row 2.
    if (blank && !holdsLastWord(st, editRow(ed))) {
        st.cursorRow -= 1;
        if (Flow f = moveRowUp(ed); f != Flow::next) return f;
    }
    if (!blank && holdsLastWord(st, editRow(ed))) {
        st.cursorRow += 1;
        if (Flow f = moveRowDown(ed); f != Flow::next) return f;
        placeCursor(ed);
        insertWord(ed);
        return Flow::status;
    }
    st.cursorRow += 1;
    if (Flow f = moveRowDown(ed); f != Flow::next) return f;
    st.guards.pendingAction = PendingAction::moveOnly;
    return finishKey(ed);
}

Flow pageUpHandler(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    st.topOffset = std::max(0, st.topOffset - kPageRows * st.wordLength);
    drawPage(ed);
    keepCursorWithinList(st);
    return finishKey(ed);
}

// Keeps the last page full. If a page had 20 rows, 50 words of 5 letters would allow at most 30
// words above it, so a topOffset of 200 would become 150. It redraws in every case, so callers
// need not.
void clampLastPage(Editor& ed) {
    EditorState& st = ed.st;
    if (st.wordCount <= kPageRows) {
        st.topOffset = 0;
    } else if (st.topOffset / st.wordLength > st.wordCount - kPageRows) {
        st.topOffset = (st.wordCount - kPageRows) * st.wordLength;
    }
    drawPage(ed);
}

Flow pageDownHandler(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    if (st.guards.endDuplicateBlanked) {
        return retryFrom(ed, pageDownHandler);
    }
    st.topOffset += kPageRows * st.wordLength;
    clampLastPage(ed);
    keepCursorWithinList(st);
    return finishKey(ed);
}

// A list shorter than a page puts the cursor on its last word. A longer one is pulled back until
// its last word is on the bottom row; a page already full is left as it is.
void showEndOfListOnPage(Editor& ed) {
    EditorState& st = ed.st;
    if (st.wordCount < kPageRows) {
        st.cursorRow = st.wordCount;
        st.topOffset = 0;
        placeCursor(ed);
        drawPage(ed);
    }
    if (st.wordCount - st.topOffset / st.wordLength < kPageRows && st.wordCount > kPageRows - 1) {
        st.topOffset = (st.wordCount - kPageRows) * st.wordLength;
        placeCursor(ed);
        drawPage(ed);
    }
}

Flow bottomRowHandler(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    if (st.guards.endDuplicateBlanked) {
        if (st.keyCode == '2') return Flow::status;
        return retryFrom(ed, bottomRowHandler);
    }
    st.cursorRow = kPageRows;
    showEndOfListOnPage(ed);
    // Only '2' keeps the column; other keys go to column 1.
    if (st.keyCode != '2') st.cursorColumn = 1;
    return Flow::status;
}

Flow endOfListHandler(Editor& ed) {
    EditorState& st = ed.st;
    if (!leaveRow(ed)) return Flow::abandon;
    if (st.guards.endDuplicateBlanked) {
        return retryFrom(ed, endOfListHandler);
    }
    st.cursorRow = st.wordCount < kPageRows ? st.wordCount : kPageRows;
    st.cursorColumn = 1;
    st.topOffset = std::max(0, (st.wordCount - kPageRows) * st.wordLength);
    drawPage(ed);
    placeCursor(ed);
    if (st.keyCode == k::kSweep) return Flow::status;
    // Every key but kSweep goes round again as Down, and downHandler opens a new word when the
    // last one is not blank.
    st.keyCode = k::kDown;
    return Flow::again;
}

}  // namespace editor

// The key loop: status panel, one key, the first matching row of the
// dispatch table, and the ending that row's handler chooses.
#include <vector>

#include "console/key_codes.h"
#include "editor/key_loop.h"
#include "editor/cursor_moves.h"
#include "editor/edit_screen.h"
#include "editor/help.h"
#include "editor/line_leave.h"
#include "editor/pattern_screen.h"
#include "editor/save.h"
#include "editor/search_screen.h"
#include "editor/sweep_step.h"
#include "editor/undo_keys.h"
#include "editor/word_entry.h"
#include "editor/emergency_save.h"
#include "editor/list_cut.h"

namespace editor {
namespace {

namespace k = console::keys;

// Turns the key into kSweep and goes to the end of the list; from there editList repeats kSweep
// without reading a key, and the table gives it to upKey, one row at a time.
Flow sweepStart(Editor& ed) {
    ed.st.keyCode = k::kSweep;
    return endOfListHandler(ed);
}

Flow searchKey(Editor& ed) {
    if (!leaveRow(ed)) return Flow::abandon;
    // leaveRow also gives true when it has only blanked a duplicate last word. The retry has the
    // blanked row checked afresh before the search opens.
    if (ed.st.guards.endDuplicateBlanked) return retryFrom(ed, searchKey);
    return Flow::search;
}

// The sum may be out of range here: Left at column 1 gives 0, and Shift-Tab at column 3 gives -2.
// wrapColumn gets it as it stands, with the pending action already set.
Flow columnMove(Editor& ed, int delta, PendingAction action) {
    ed.st.cursorColumn += delta;
    ed.st.guards.pendingAction = action;
    return wrapColumn(ed);
}

Flow enterKey(Editor& ed) {
    ed.st.cursorColumn = 1;
    // The line-leave check goes by keyCode: when a blank row is dropped and the cursor is then on
    // the last word, Down keeps it there, which kEnter would not.
    ed.st.keyCode = k::kDown;
    return downHandler(ed);
}

Flow upKey(Editor& ed) {
    // Moved before moveRowUp is asked, so from the top row it sees row 0. A result other than next
    // ends the key there.
    ed.st.cursorRow -= 1;
    if (Flow f = moveRowUp(ed); f != Flow::next) return f;
    ed.st.guards.pendingAction = PendingAction::moveOnly;
    return finishKey(ed);
}

Flow helpKey(Editor& ed) {
    showHelp(ed);
    return finishKey(ed);
}

Flow escKey(Editor& ed) {
    askSaveQuestion(ed);
    return saveQuestion(ed);
}

Flow saveAndQuit(Editor& ed) {
    // The first hold that applies ends the key with nothing saved. Pressing F3 again passes the
    // cut warning, as that is given once.
    if (holdSaveOfChangedList(ed) || holdSaveThatCuts(ed)) return Flow::status;
    saveWordList(ed);
    // The retry runs this whole handler again, so the list is saved once more, without the blanked
    // duplicate, before it closes.
    if (ed.st.guards.endDuplicateBlanked) return retryFrom(ed, saveAndQuit);
    return Flow::closeList;
}

// Needs no retry: F4 is among the backward keys, for which the line-leave check deletes a
// duplicate last word outright instead of blanking it and raising endDuplicateBlanked.
Flow saveAndResume(Editor& ed) {
    if (holdSaveOfChangedList(ed) || holdSaveThatCuts(ed)) return Flow::status;
    saveWordList(ed);
    return Flow::status;
}

Flow insertKey(Editor& ed) {
    if (!leaveRow(ed)) return Flow::abandon;
    if (ed.st.guards.endDuplicateBlanked) return retryFrom(ed, insertKey);
    // When leaveRow deletes a duplicate above the last word, it does not step the cursor up for
    // '0', so the insert still happens at the same row.
    insertWord(ed);
    return Flow::status;
}

Flow farLeft(Editor& ed) {
    ed.st.cursorColumn = 1;
    ed.st.guards.pendingAction = PendingAction::moveOnly;
    return finishKey(ed);
}

Flow farRight(Editor& ed) {
    ed.st.cursorColumn = ed.st.wordLength;
    ed.st.guards.pendingAction = PendingAction::moveOnly;
    return finishKey(ed);
}

// Unlike homeKey, keeps the column. Neither looks at endDuplicateBlanked, since their keys are all
// backward keys, for which it is not raised.
Flow topRow(Editor& ed) {
    if (!leaveRow(ed)) return Flow::abandon;
    ed.st.cursorRow = 1;
    ed.st.guards.pendingAction = PendingAction::moveOnly;
    return finishKey(ed);
}

Flow deleteKey(Editor& ed) {
    placeCursor(ed);
    deleteLetter(ed);
    return Flow::status;
}

Flow homeKey(Editor& ed) {
    if (!leaveRow(ed)) return Flow::abandon;
    ed.st.cursorRow = 1;
    ed.st.cursorColumn = 1;
    return Flow::status;
}

Flow startOfList(Editor& ed) {
    // Has to come before topOffset changes and the page is drawn, because the check reads the row
    // being left back from the screen.
    if (!leaveRow(ed)) return Flow::abandon;
    ed.st.topOffset = 0;
    ed.st.cursorRow = 1;
    ed.st.cursorColumn = 1;
    drawPage(ed);
    return Flow::status;
}

Flow rightKey(Editor& ed) { return columnMove(ed, 1, PendingAction::moveOnly); }
Flow tabKey(Editor& ed) { return columnMove(ed, 5, PendingAction::moveOnly); }
Flow leftKey(Editor& ed) { return columnMove(ed, -1, PendingAction::moveOnly); }
Flow shiftTabKey(Editor& ed) { return columnMove(ed, -5, PendingAction::moveOnly); }
// The same step as Left, but with a deletion pending, so the column has already gone back by one
// when the letter is deleted.
Flow backspaceKey(Editor& ed) { return columnMove(ed, -1, PendingAction::deleteLetter); }

}  // namespace

// Order counts: a key goes to the first row that lists it. A key in no row, such as a letter, goes
// to finishKey with typeKey still pending.
const std::vector<DispatchRow>& dispatchTable() {
    // The keypad's digits and point are the PC's Shift commands: each row of
    // one names it by that command.
    static const std::vector<DispatchRow> table = {
        {{k::kShiftF10}, sweepStart, {"Shift-F10", "S-F10", "Shift+F10", "Shift-F10"}},
        {{k::kF9}, searchKey, {"F9", nullptr, "F9", "F9"}},
        {{k::kRight, k::kSpace}, rightKey, {"arrows", nullptr, "arrow keys", "Right"}},
        {{k::kTab}, tabKey, {"Tab", nullptr, "Tab", "Tab"}},
        {{k::kLeft}, leftKey, {"arrows", nullptr, "arrow keys", "Left"}},
        {{k::kShiftTab}, shiftTabKey, {"Shift-Tab", "BTab", "Shift+Tab", "Shift-Tab"}},
        {{k::kEnter}, enterKey, {"ENTER", nullptr, "Enter", "ENTER"}},
        {{k::kDown}, downHandler, {"arrows", nullptr, "arrow keys", "Down"}},
        {{k::kUp, k::kSweep}, upKey, {"arrows", nullptr, "arrow keys", "Up"}},
        {{k::kF1}, helpKey, {"F1", nullptr, "F1", "F1"}},
        {{k::kEsc}, escKey, {"ESC", "Escape", "Esc", "ESC"}},
        {{k::kF3}, saveAndQuit, {"F3", nullptr, "F3", "F3"}},
        {{k::kF4}, saveAndResume, {"F4", nullptr, "F4", "F4"}},
        {{'0'}, insertKey, {"Shift-Ins", "S-IC", "Shift+Insert", "Shift-Ins"}},
        {{'.'}, shiftDelHandler, {"Shift-Del", "S-DC", "Shift+Delete", "Shift-Del"}},
        {{k::kBackspace}, backspaceKey, {"Backspace", "BSpace", "Backspace", "Backspace"}},
        {{'4'}, farLeft, {"Shift-Left", "S-Left", "Shift+Left", "Shift-Left"}},
        {{'6'}, farRight, {"Shift-Right", "S-Right", "Shift+Right", "Shift-Right"}},
        {{'8'}, topRow, {"Shift-Up", "S-Up", "Shift+Up", "Shift-Up"}},
        {{k::kDel}, deleteKey, {"Del", "DC", "Delete", "Del"}},
        {{k::kHome, '7'}, homeKey, {"Home", nullptr, "Home", "Home"}},
        {{k::kCtrlHome}, startOfList, {"Ctrl-Home", "C-Home", "Ctrl+Home", "Ctrl-Home"}},
        {{k::kCtrlEnd}, endOfListHandler, {"Ctrl-End", "C-End", "Ctrl+End", "Ctrl-End"}},
        {{k::kPgUp, '9'}, pageUpHandler, {"PgUp", "PPage", "Page Up", "PgUp"}},
        // '2' is Shift-Down: the bottom row without going to column 1.
        {{k::kEnd, '1', '2'}, bottomRowHandler, {"End", nullptr, "End", "End"}},
        {{k::kPgDn, '3'}, pageDownHandler, {"PgDn", "NPage", "Page Down", "PgDn"}},
        {{k::kShiftF9}, patternKey, {"Shift-F9", "S-F9", "Shift+F9", "Shift-F9"}},
        {{k::kCtrlN}, nextFittingKey, {"Ctrl-N", "C-n", "Ctrl+N", "Ctrl-N"}},
        {{k::kCtrlP}, previousFittingKey, {"Ctrl-P", "C-p", "Ctrl+P", "Ctrl-P"}},
        {{k::kAltU, k::kAltBackspace}, undoKey, {"Alt-U", "M-u", "Alt+U", "Alt-U"}},
        {{k::kAltE}, redoKey, {"Alt-E", "M-e", "Alt+E", "Alt-E"}},
    };
    return table;
}

// Finds the row by comparing handler pointers: searchKey gives 1, insertKey 13. A handler missing
// from the table gives table.size(), from which no row matches and the key falls to finishKey.
Flow retryFrom(Editor& ed, Handler own) {
    const std::vector<DispatchRow>& table = dispatchTable();
    size_t row = 0;
    while (row < table.size() && table[row].handler != own) ++row;
    ed.st.guards.retryRow = static_cast<int>(row);
    return Flow::retry;
}

namespace {

// Every key of the table with its row, in table order, in one flat array:
// the search runs at every key and every step of the sweep.
struct KeyOfRow {
    uint16_t key;
    uint16_t row;  // index into the table
};

// Built once from the table, one entry per key: kRight and kSpace become entries 2 and 3, both
// with row 2. Table order is kept, so the first match here is also the first matching row.
const std::vector<KeyOfRow>& keysInTableOrder() {
    static const std::vector<KeyOfRow> keys = [] {
        std::vector<KeyOfRow> all;
        const auto& table = dispatchTable();
        for (size_t i = 0; i < table.size(); ++i) {
            for (uint16_t key : table[i].keys) all.push_back({key, static_cast<uint16_t>(i)});
        }
        return all;
    }();
    return keys;
}

// Runs the table from row `firstRow` on; a key no row takes goes to the
// finishing step.
Flow runTableFrom(Editor& ed, size_t firstRow) {
    for (const KeyOfRow& entry : keysInTableOrder()) {
        // keyCode is the current one, which a handler may have rewritten: after Enter has become
        // kDown, a retry matches row 7, not Enter's row 6.
        if (entry.key == ed.st.keyCode && entry.row >= firstRow) return dispatchTable()[entry.row].handler(ed);
    }
    return finishKey(ed);
}

// rowAccepted and retryRow need no reset: the first is read only once rowChecked is set, the
// second only after retryFrom has written it.
void resetKeyGuards(EditorState& st) {
    st.guards.pendingAction = PendingAction::typeKey;
    st.guards.rowChecked = false;
    st.guards.wordDeleted = false;
    st.guards.wordInserted = false;
    st.guards.endDuplicateBlanked = false;
}

}  // namespace

Flow dispatchKey(Editor& ed) {
    EditorState& st = ed.st;
    resetKeyGuards(st);
    blankMessageArea(ed);
    placeCursor(ed);
    // The position is read back from the console, so the handlers start from where the cursor
    // really is.
    st.cursorRow = ed.io.console.row();
    st.cursorColumn = ed.io.console.column();
    Flow flow = runTableFrom(ed, 0);
    while (flow == Flow::retry) {
        st.guards.endDuplicateBlanked = false;
        st.guards.wordDeleted = false;
        // Without this leaveRow would repeat its stored answer and never look at the blanked row.
        // pendingAction and wordInserted keep what the first run set.
        st.guards.rowChecked = false;
        flow = runTableFrom(ed, static_cast<size_t>(st.guards.retryRow));
    }
    return flow;
}

void editList(Editor& ed) {
    OpenListScope listOpen(ed);
    // A pattern belongs to the list it was given for.
    ed.st.pattern.compiled.reset();
    ed.st.pattern.text.clear();
    drawEditScreen(ed);
    undoListOpened(ed);
    EditorState& st = ed.st;
    if (!st.file.openNotice.empty()) {
        // Written after the screen is drawn, so the drawing can't cover it, and cleared so that it
        // shows once. The first dispatched key blanks it.
        writeMessage(ed, st.file.openNotice, false);
        st.file.openNotice.clear();
    }
    bool readNext = true;
    for (;;) {
        drawStatusPanel(ed);
        // At word 1 the sweep is over: a key is read below and replaces kSweep.
        if (st.keyCode == console::keys::kSweep && wordNumber(st) > 1) {
            // The next sweep step: no key is read, but the screen keeps up.
            presentSweepStep(ed);
            readNext = false;
        }
        for (;;) {
            if (readNext) {
                stopOwingDrawing(ed);
                undoBeforeKeyRead(ed);
                st.keyCode = ed.io.keyboard.readKey();
            }
            // Just one pass goes without a key. If a sweep step is abandoned, the next pass reads
            // one, which overwrites kSweep and ends the sweep.
            readNext = true;
            // True means the step is done without the table, and the loop goes on to the status
            // panel.
            if (quickSweepStep(ed)) break;
            Flow flow = dispatchKey(ed);
            while (flow == Flow::again) flow = dispatchKey(ed);
            // Back to reading a key without redrawing the status panel; the guards are reset when
            // that key is dispatched.
            if (flow == Flow::abandon) continue;
            if (flow != Flow::status) stopOwingDrawing(ed);
            if (flow == Flow::closeList) return;
            if (flow == Flow::search) {
                RowSettledScope settled;  // F9 has checked the row
                searchDialog(ed);
            }
            break;
        }
    }
}

}  // namespace editor

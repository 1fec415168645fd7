// The key loop: status panel, one key, the first matching row of the
// dispatch table, and the ending that row's handler chooses.
#include <initializer_list>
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
using Handler = Flow (*)(Editor&);

struct DispatchRow {
    std::vector<uint16_t> keys;
    Handler handler;
};

Flow sweepStart(Editor& ed) {
    ed.st.keyCode = k::kSweep;
    return endOfListHandler(ed);
}

// Ends a handler whose line-leave check blanked a duplicate last word by
// running the table again from the handler's own row.
Flow retryFrom(Editor& ed, int row) {
    ed.st.guards.retryRow = row;
    return Flow::retry;
}

Flow searchKey(Editor& ed) {
    if (!leaveRow(ed)) return Flow::abandon;
    if (ed.st.guards.endDuplicateBlanked) return retryFrom(ed, 2);
    return Flow::search;
}

Flow columnMove(Editor& ed, int delta, PendingAction action) {
    ed.st.cursorColumn += delta;
    ed.st.guards.pendingAction = action;
    return wrapColumn(ed);
}

Flow enterKey(Editor& ed) {
    ed.st.cursorColumn = 1;
    ed.st.keyCode = k::kDown;
    return downHandler(ed);
}

Flow upKey(Editor& ed) {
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
    if (holdSaveOfChangedList(ed) || holdSaveThatCuts(ed)) return Flow::status;
    saveWordList(ed);
    if (ed.st.guards.endDuplicateBlanked) return retryFrom(ed, 12);
    return Flow::closeList;
}

Flow saveAndResume(Editor& ed) {
    if (holdSaveOfChangedList(ed) || holdSaveThatCuts(ed)) return Flow::status;
    saveWordList(ed);
    return Flow::status;
}

Flow insertKey(Editor& ed) {
    if (!leaveRow(ed)) return Flow::abandon;
    if (ed.st.guards.endDuplicateBlanked) return retryFrom(ed, 14);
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
    if (!leaveRow(ed)) return Flow::abandon;
    ed.st.topOffset = 0;
    ed.st.cursorRow = 1;
    ed.st.cursorColumn = 1;
    drawPage(ed);
    return Flow::status;
}

const std::vector<DispatchRow>& dispatchTable() {
    static const std::vector<DispatchRow> table = {
        /* 1 */ {{k::kShiftF10}, sweepStart},
        /* 2 */ {{k::kF9}, searchKey},
        /* 3 */ {{k::kRight, k::kSpace}, [](Editor& ed) { return columnMove(ed, 1, PendingAction::moveOnly); }},
        /* 4 */ {{k::kTab}, [](Editor& ed) { return columnMove(ed, 5, PendingAction::moveOnly); }},
        /* 5 */ {{k::kLeft}, [](Editor& ed) { return columnMove(ed, -1, PendingAction::moveOnly); }},
        /* 6 */ {{k::kShiftTab}, [](Editor& ed) { return columnMove(ed, -5, PendingAction::moveOnly); }},
        /* 7 */ {{k::kEnter}, enterKey},
        /* 8 */ {{k::kDown}, downHandler},
        /* 9 */ {{k::kUp, k::kSweep}, upKey},
        /* 10 */ {{k::kF1}, helpKey},
        /* 11 */ {{k::kEsc}, escKey},
        /* 12 */ {{k::kF3}, saveAndQuit},
        /* 13 */ {{k::kF4}, saveAndResume},
        /* 14 */ {{'0'}, insertKey},
        /* 15 */ {{'.'}, shiftDelHandler},
        /* 16 */ {{k::kBackspace}, [](Editor& ed) { return columnMove(ed, -1, PendingAction::deleteLetter); }},
        /* 17 */ {{'4'}, farLeft},
        /* 18 */ {{'6'}, farRight},
        /* 19 */ {{'8'}, topRow},
        /* 20 */ {{k::kDel}, deleteKey},
        /* 21 */ {{k::kHome, '7'}, homeKey},
        /* 22 */ {{k::kCtrlHome}, startOfList},
        /* 23 */ {{k::kCtrlEnd}, endOfListHandler},
        /* 24 */ {{k::kPgUp, '9'}, pageUpHandler},
        /* 25 */ {{k::kEnd, '1', '2'}, bottomRowHandler},
        /* 26 */ {{k::kPgDn, '3'}, pageDownHandler},
        {{k::kShiftF9}, patternKey},
        {{k::kCtrlN}, nextFittingKey},
        {{k::kCtrlP}, previousFittingKey},
        {{k::kAltU, k::kAltBackspace}, undoKey},
        {{k::kAltE}, redoKey},
    };
    return table;
}

// Every key of the table with its row, in table order, in one flat array:
// the search runs at every key and every step of the sweep.
struct KeyOfRow {
    uint16_t key;
    uint16_t row;  // index into the table
};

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

// Runs the table from row `firstRow` (1-based); a key no row takes goes to
// the finishing step.
Flow runTableFrom(Editor& ed, size_t firstRow) {
    for (const KeyOfRow& entry : keysInTableOrder()) {
        if (entry.key == ed.st.keyCode && entry.row >= firstRow - 1) return dispatchTable()[entry.row].handler(ed);
    }
    return finishKey(ed);
}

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
    st.cursorRow = ed.io.console.row();
    st.cursorColumn = ed.io.console.column();
    Flow flow = runTableFrom(ed, 1);
    while (flow == Flow::retry) {
        st.guards.endDuplicateBlanked = false;
        st.guards.wordDeleted = false;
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
        writeMessage(ed, st.file.openNotice, false);
        st.file.openNotice.clear();
    }
    bool readNext = true;
    for (;;) {
        drawStatusPanel(ed);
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
            readNext = true;
            if (quickSweepStep(ed)) break;
            Flow flow = dispatchKey(ed);
            while (flow == Flow::again) flow = dispatchKey(ed);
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

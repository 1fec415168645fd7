// Undo and redo: the store's change functions record each change to the list
// in the undo log, the key loop closes a step before it reads a key (so the
// steps of the duplicate sweep make one), and the undo and redo keys take a
// step back or make it again and show where it was.
#include <algorithm>

#include "console/key_codes.h"
#include "editor/undo_keys.h"
#include "editor/edit_screen.h"
#include "editor/word_entry.h"
#include "editor/word_store.h"

namespace editor {
namespace {

constexpr size_t kMessageWidth = 39;

int32_t recordOf(const EditorState& st, int32_t offset) { return offset / st.wordLength + 1; }

std::string rowCells(const Editor& ed, int row) {
    std::string cells;
    for (int c = 1; c <= ed.st.wordLength; ++c) cells.push_back(static_cast<char>(ed.io.screen.character(row, c)));
    return cells;
}

// Letters typed into the cursor row that no line-leave check has stored yet:
// the row is put back as it stood when the cursor came to it.
bool takeBackTyping(Editor& ed) {
    EditorState& st = ed.st;
    UndoState& u = st.undo;
    const int row = editRow(ed);
    if (u.rowTopOffset != st.topOffset || u.row != row) return false;
    if (rowCells(ed, row) == u.rowCells) return false;
    for (int c = 1; c <= st.wordLength; ++c) {
        ed.io.screen.setCell(row, c, static_cast<uint8_t>(u.rowCells[static_cast<size_t>(c - 1)]), console::kAttrGrey);
    }
    return true;
}

std::string describe(const StepSummary& s, const std::string& done) {
    auto withWord = [&](const std::string& rest) {
        std::string text = done + s.word + rest;
        return text.size() <= kMessageWidth ? text : done + "word" + rest;
    };
    if (s.cut) return done + "cut at the 64K limit.";
    const uint32_t all = s.puts + s.inserts + s.removes;
    if (s.removes == 1 && all == 1) return withWord(" deleted.");
    if (s.puts == 1 && s.removes == 0) return withWord(" stored.");
    if (s.inserts == 1 && all == 1) return done + "word inserted.";
    if (s.removes == all) return done + std::to_string(all) + " words deleted.";
    if (s.inserts == all) return done + std::to_string(all) + " words inserted.";
    return done + std::to_string(all) + " changes.";
}

void showMessage(Editor& ed, const std::string& text) {
    writeMessage(ed, text, false);
    placeCursor(ed);
}

// After a step was taken back or made again: the counts follow the store,
// and the cursor goes to the first record the step touched, on the page
// shown when that record is on it, else on row 1 as a found word is. A step
// made again that ended by inserting a word ends as its key did: on that
// word's row, blank.
void showStep(Editor& ed, const StepSummary& s, const std::string& done, bool redone) {
    EditorState& st = ed.st;
    st.store.counts.rebuild(st.store.block.data(), st.wordLength, st.wordCount);
    const bool blankInserted = redone && s.insertedLast != 0;
    const int32_t record = std::clamp(blankInserted ? s.insertedLast : s.lowestRecord, 1, st.wordCount);
    const int32_t top = st.topOffset / st.wordLength;
    if (record > top && record <= top + kPageRows) {
        st.cursorRow = record - top;
    } else {
        st.topOffset = (record - 1) * st.wordLength;
        st.cursorRow = 1;
    }
    st.cursorColumn = 1;
    st.undo.listChanged = true;
    drawPage(ed);
    placeCursor(ed);
    if (blankInserted) blankRow(ed);
    showMessage(ed, describe(s, done));
}

}  // namespace

const char* const kNothingToUndo = "Nothing to undo.";
const char* const kNothingToRedo = "Nothing to redo.";
const char* const kOldestStepsDropped = "Undo memory full: older steps dropped.";
const char* const kTypingTakenBack = "Undone: typing in this row.";

void undoNotePut(Editor& ed, int32_t offset, const uint8_t* word) {
    EditorState& st = ed.st;
    const int32_t record = recordOf(st, offset);
    if (record > st.wordCount) return;  // past the list: not part of it
    st.undo.log.recordPut(st.wordLength, record, recordAt(st, offset), word);
    st.undo.listChanged = true;
}

void undoNoteInsert(Editor& ed, int32_t gapOffset) {
    EditorState& st = ed.st;
    st.undo.log.recordInsert(st.wordLength, recordOf(st, gapOffset), recordAt(st, gapOffset));
    st.undo.listChanged = true;
}

void undoNoteRemove(Editor& ed, int32_t gapOffset) {
    EditorState& st = ed.st;
    // The only word stays: wordCount does not fall below 1.
    if (st.wordCount <= 1) return;
    st.undo.log.recordRemove(st.wordLength, recordOf(st, gapOffset), recordAt(st, gapOffset));
    st.undo.listChanged = true;
}

void undoNoteRemoveRuns(Editor& ed, const RemovalRun* runs, size_t count) {
    EditorState& st = ed.st;
    if (count == 0) return;
    if (st.wordCount <= 1) return;
    st.undo.log.recordRemoveRuns(st.wordLength, runs, count);
    st.undo.listChanged = true;
}

void undoNoteCut(Editor& ed, int32_t newCount) {
    EditorState& st = ed.st;
    UndoLog& log = st.undo.log;
    // The cut is a step of its own, apart from the save's line-leave work.
    log.endStep();
    for (int32_t record = st.wordCount; record > newCount; --record) {
        log.recordRemove(st.wordLength, record, recordAt(st, (record - 1) * st.wordLength));
    }
    log.markCut();
    log.endStep();
    st.undo.listChanged = true;
}

void undoListOpened(Editor& ed) {
    UndoState& u = ed.st.undo;
    u.log.clear();
    u.rowTopOffset = -1;
    u.listChanged = false;
}

void undoBeforeKeyRead(Editor& ed) {
    EditorState& st = ed.st;
    UndoState& u = st.undo;
    u.log.endStep();
    const int row = editRow(ed);
    if (u.listChanged || u.rowTopOffset != st.topOffset || u.row != row) {
        u.rowTopOffset = st.topOffset;
        u.row = row;
        u.rowCells = rowCells(ed, row);
    }
    u.listChanged = false;
}

Flow undoKey(Editor& ed) {
    EditorState& st = ed.st;
    UndoLog& log = st.undo.log;
    if (takeBackTyping(ed)) {
        showMessage(ed, kTypingTakenBack);
        return Flow::status;
    }
    if (!log.canUndo()) {
        showMessage(ed, log.droppedOldest() ? kOldestStepsDropped : kNothingToUndo);
        return Flow::status;
    }
    const StepSummary s = log.undo(st.store.block.data(), st.wordCount);
    showStep(ed, s, "Undone: ", false);
    return Flow::status;
}

Flow redoKey(Editor& ed) {
    EditorState& st = ed.st;
    UndoLog& log = st.undo.log;
    if (!log.canRedo()) {
        showMessage(ed, kNothingToRedo);
        return Flow::status;
    }
    // Letters typed into the row and not stored would be lost under the
    // step made again: they are taken back first.
    takeBackTyping(ed);
    const StepSummary s = log.redo(st.store.block.data(), st.wordCount);
    showStep(ed, s, "Redone: ", true);
    return Flow::status;
}

}  // namespace editor

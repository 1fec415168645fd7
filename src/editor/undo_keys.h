#pragma once
// Undo and redo in the editor: the store's change functions and the save's
// cut record each change before (put, remove, cut) or after (insert) they
// make it; the key loop closes a step before each key; Alt-U and Alt-E take
// a step back and make it again.
#include <cstddef>
#include <cstdint>

#include "editor/editor.h"
#include "editor/undo_log.h"

namespace editor {

void undoNotePut(Editor& ed, int32_t offset, const uint8_t* word);
void undoNoteInsert(Editor& ed, int32_t gapOffset);
void undoNoteRemove(Editor& ed, int32_t gapOffset);
// Runs of records removed one after another, each run as calls of
// undoNoteRemove from its highest record down note them, read from the
// store as it is before any of them is made.
void undoNoteRemoveRuns(Editor& ed, const RemovalRun* runs, size_t count);
void undoNoteCut(Editor& ed, int32_t newCount);
void undoListOpened(Editor& ed);
void undoBeforeKeyRead(Editor& ed);
Flow undoKey(Editor& ed);
Flow redoKey(Editor& ed);
extern const char* const kNothingToUndo;
extern const char* const kNothingToRedo;
extern const char* const kOldestStepsDropped;
extern const char* const kTypingTakenBack;

}  // namespace editor

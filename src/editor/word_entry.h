#pragma once
// Typing over a row, deleting letters, and inserting or deleting whole
// words in the store.
#include "editor/editor.h"

namespace editor {

bool typeCharacter(Editor& ed);
void deleteLetter(Editor& ed);
void blankRow(Editor& ed);
void insertWord(Editor& ed);
void deleteWord(Editor& ed);
Flow shiftDelHandler(Editor& ed);
extern const char* const kLimitReached;

}  // namespace editor

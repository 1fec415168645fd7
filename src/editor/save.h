#pragma once
// Saving the list (F3, F4 and the ESC question's yes): the cursor row is
// settled first, an over-long list is cut to the limit, and a failed write
// asks for drive A.
#include "editor/editor.h"

namespace editor {

void saveWordList(Editor& ed);
void writeListFile(Editor& ed);
Flow saveQuestion(Editor& ed);
// At F3 and F4: when the list on disk is no longer the one loaded or last
// saved, and the user has not been told, says so and gives true: the key
// saves nothing; pressed again, it saves.
bool holdSaveOfChangedList(Editor& ed);
void askSaveQuestion(Editor& ed);

}  // namespace editor

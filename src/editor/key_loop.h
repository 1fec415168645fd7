#pragma once
// The key loop of an open list: the status panel, one key, the first row of
// the dispatch table that takes it, and the ending its handler chooses.
#include "editor/editor.h"

namespace editor {

void editList(Editor& ed);
Flow dispatchKey(Editor& ed);

}  // namespace editor

#pragma once
// The help page (F1), shown by exchanging the whole screen with the help
// save area.
#include "editor/editor.h"

namespace editor {

void showHelp(Editor& ed);
void swapScreen(Editor& ed);

}  // namespace editor

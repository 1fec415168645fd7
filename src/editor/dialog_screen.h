#pragma once
// The frame shared by the search and pattern screens.
#include <string>

#include "editor/editor.h"

namespace editor {

// Clears the screen for one typed line: banner, the title on row 9 from
// titleColumn, the escape line on row 25, the cursor at row 11.
void drawDialogScreen(Editor& ed, int titleColumn, const std::string& title);

}  // namespace editor

#pragma once
// The search screen (F9): a typed word, found in the list and shown on the
// page.
#include <string>

#include "editor/editor.h"

namespace editor {

void searchDialog(Editor& ed);
// A typed search line in the stored form, or false when it has a character
// that no word may hold.
bool foldSearchLine(const std::string& line, std::string& folded);

}  // namespace editor

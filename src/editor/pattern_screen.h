#pragma once
// The pattern screen (Shift-F9) and the steps to the next and previous word
// that fits its pattern (Ctrl-N, Ctrl-P).
#include "editor/editor.h"

namespace editor {

Flow patternKey(Editor& ed);
Flow nextFittingKey(Editor& ed);
Flow previousFittingKey(Editor& ed);

}  // namespace editor

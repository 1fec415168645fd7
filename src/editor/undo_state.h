#pragma once
// What the editor keeps for undo and redo while a list is open: the steps,
// and what the cursor row showed when the cursor came to it, so that letters
// typed there and not yet stored can be taken back without a step.
#include <cstdint>
#include <string>

#include "editor/undo_log.h"

namespace editor {

struct UndoState {
    UndoLog log;
    // The cursor row as it stood after the last key that moved the cursor to
    // another record or changed the list; topOffset -1 when not yet taken.
    int32_t rowTopOffset = -1;
    int row = 0;
    std::string rowCells;
    // The list changed during the key being handled.
    bool listChanged = false;
};

}  // namespace editor

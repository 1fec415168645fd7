#pragma once
// When the editor is ended from outside (the terminal closed, a kill, a
// crash) while a list is open, the words it holds are written beside the
// list as NAME.save, so closing a terminal never costs the user their words.
// The list file itself is never written on this path.
#include <cstddef>

#include "editor/editor.h"

namespace editor {

// While a scope lives, `ed`'s list is open and is what an emergency save
// writes. Paths are worked out here, so the save itself needs no memory.
class OpenListScope {
public:
    explicit OpenListScope(const Editor& ed);
    ~OpenListScope();
    OpenListScope(const OpenListScope&) = delete;
    OpenListScope& operator=(const OpenListScope&) = delete;
};

// Writes the open list's words (the store as it is, with the cursor row's
// word in its record when that row is complete) to a new NAME.save,
// NAME.save.1 ... beside the list, or in the user's state directory when the
// list's directory takes no new file. Gives false when no list is open or
// nothing could be written; `path` then holds "". Only async-signal-safe
// calls, so a fatal-signal handler may use it.
bool writeEmergencySave(char* path, size_t pathSize);

// The bytes an emergency save writes, for tests.
std::string emergencySaveBytes(const Editor& ed);

}  // namespace editor

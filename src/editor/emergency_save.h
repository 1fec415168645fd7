#pragma once
// When the editor is ended from outside (the terminal closed, a kill, a
// crash) while a list is open, the words it holds are written beside the
// list as NAME.save, so closing a terminal never costs the user their words.
// The list file itself is never written on this path.
//
// NAME.save holds exactly what F4 would write at that moment: the cursor
// row settled as a save settles it (a complete word stored unless another
// record holds it, anything else dropped), the list cut to the limit, and
// nothing past the last word.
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

// While one lives, the cursor row has already been through the save's check
// and the store holds every word (a save under way with its drive-A prompt,
// the search screen entered through F9's check): the store is written as is.
class RowSettledScope {
public:
    RowSettledScope();
    ~RowSettledScope();
    RowSettledScope(const RowSettledScope&) = delete;
    RowSettledScope& operator=(const RowSettledScope&) = delete;
};

// While one lives, the editing screen stands in the help save area, so the
// cursor row is read from there.
class HelpShownScope {
public:
    HelpShownScope();
    ~HelpShownScope();
    HelpShownScope(const HelpShownScope&) = delete;
    HelpShownScope& operator=(const HelpShownScope&) = delete;
};

// Writes the open list's words to a new NAME.save, NAME.save.1 ... beside the
// list, else in the user's state directory, else in the temporary directory.
// Gives false when no list is open or nothing could be written; `path` then
// holds "" and emergencySaveFailure() says why. Only async-signal-safe calls,
// so a fatal-signal handler may use it.
bool writeEmergencySave(char* path, size_t pathSize);

// Why the last writeEmergencySave wrote nothing, one line for standard
// error without its line end ("" when it wrote or no list was open).
const char* emergencySaveFailure();

// The bytes an emergency save writes, for tests.
std::string emergencySaveBytes(const Editor& ed);

}  // namespace editor

#pragma once
// A list over the 64K limit (loaded that way: editing never makes one) is
// cut when it is saved. Nothing is lost to the cut: the first save that
// would cut only says so, and the save that cuts first writes the words it
// cuts, with any bytes of the file that were never loaded, to a new file
// NAME.cut beside the list.
#include <string>

#include "editor/editor.h"

namespace editor {

// The open notice of such a list, and the save's own message when it cuts.
extern const char* const kExceedsLimit;

// Whether saving now would cut something: words past the limit, or bytes of
// the list file past what the load read (when the save writes that file).
bool saveWouldCut(const EditorState& st);

// At F3, F4 and the question's Y: when the save would cut and the user has
// not been told, says so and gives true; the key saves nothing, and pressed
// again, it cuts.
bool holdSaveThatCuts(Editor& ed);

// Writes the records past the limit and the never-loaded bytes of the file
// to a new NAME.cut, NAME.cut.1 ... beside the list (never through a link,
// never over a file, mode 0600). Gives the name written, or "" with
// `error` set when nothing could be written.
std::string writeCutFile(const EditorState& st, int& error);

}  // namespace editor

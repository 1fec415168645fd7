#pragma once
// A list over the 64K limit (loaded that way: editing never makes one) is
// cut when it is saved. Nothing is lost to the cut: the first save that
// would cut only says so, and the save that cuts first writes the words it
// cuts, with any bytes of the file that were never loaded, to a new file
// NAME.cut beside where the list goes.
#include <sys/types.h>

#include <string>

#include "editor/editor.h"

namespace editor {

// The open notice of such a list.
extern const char* const kExceedsLimit;

// Whether saving now would cut something: words past the limit, or bytes of
// the list file past what the load read (when the save writes that file).
bool saveWouldCut(const EditorState& st);

// At F3, F4 and the question's Y: when the save would cut and the user has
// not been told, says so and gives true; the key saves nothing, and pressed
// again, it cuts.
bool holdSaveThatCuts(Editor& ed);

// What a cut drops, taken before the cut.
struct CutWords {
    std::string words;         // the records past the limit
    std::string unloadedFile;  // the list file with bytes never loaded ("" for none)
    off_t unloadedFrom = 0;    // where they start: after the last record loaded
    bool kept = false;         // written to a side file already
};
CutWords takeCut(const EditorState& st);

// Writes the cut to a new listPath.cut, .cut.1 ... (never through a link,
// never over a file, mode 0600): the words, then the never-loaded bytes as
// that file holds them now, when listPath is that file (elsewhere it stays
// as it is). True when it is kept (or there was nothing to keep), with the
// name written in `written` ("" for none); false, with errno set, when no
// side file could be written.
bool keepCut(CutWords& cut, const std::string& listPath, std::string& written);

}  // namespace editor

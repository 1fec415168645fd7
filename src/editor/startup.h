#pragma once
// From program start to an open list and back: the title screen, the
// free-space warning and the list prompt that every closed list returns to.
#include <string>

#include "editor/editor.h"

namespace editor {

// What a run of the editor ends in.
struct RunResult {
    int exitStatus = 0;
    std::string errorReport;  // one line for standard error; empty when none
};

RunResult runWordkeep(Editor& ed);
void showTitleScreen(Editor& ed);
void returnToListSelection(Editor& ed);
extern const char* const kNoticeLine;
// Shown when the list opens while another program holds its lock.
extern const char* const kListInUse;

}  // namespace editor

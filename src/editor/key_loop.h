#pragma once
// The key loop of an open list: the status panel, one key, the first row of
// the dispatch table that takes it, and the ending its handler chooses. The
// dispatch table is the one list of the editor's keys: each row names its
// keys as --help, the README's key table and wordkeep(1) name them, and a
// test holds those three to the table.
#include <cstdint>
#include <vector>

#include "editor/editor.h"

namespace editor {

using Handler = Flow (*)(Editor&);

// How the documents name a row's keys (null: the row is in none of them,
// which the test of the table refuses).
struct KeyNames {
    const char* help;      // in wordkeep --help's key list ("Shift-F10", "arrows")
    const char* terminal;  // tmux's name, in brackets there, where it differs ("S-F10"); null when it does not
    const char* readme;    // in the README key table's "Modern keyboard" column ("Shift+F10")
    const char* manual;    // in wordkeep(1)'s KEYS, without roff's escapes ("Shift-F10")
};

struct DispatchRow {
    std::vector<uint16_t> keys;
    Handler handler;  // each handler in one row only: retryFrom finds the row by it
    KeyNames names;
};

// In the order the key loop tries the rows.
const std::vector<DispatchRow>& dispatchTable();

// Ends a handler whose line-leave check blanked a duplicate last word: the
// key is dispatched again from the row of `own`, the handler itself.
Flow retryFrom(Editor& ed, Handler own);

void editList(Editor& ed);
Flow dispatchKey(Editor& ed);

}  // namespace editor

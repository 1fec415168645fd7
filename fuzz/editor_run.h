#pragma once
// One headless WORDKEEP run in the scratch directory, driven by a key
// script; drive A is a directory inside it.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console/io.h"
#include "editor/startup.h"
#include "fuzz_support.h"

namespace fuzzing {

inline const char* const kDriveA = "drive_a";

// The scratch directory of the editor targets, with drive A inside it. Made
// at the first input and kept for the whole fuzzing run.
inline const ScratchDirectory& editorScratch(const char* name) {
    static const ScratchDirectory dir(name);
    static const bool ready = [] {
        std::error_code ec;
        fs::create_directories(dir.path() / kDriveA, ec);
        ::setenv("GRIDFILL_DRIVE_A", (dir.path() / kDriveA).c_str(), 1);
        return !ec;
    }();
    check(ready, "cannot make drive A");
    return dir;
}

struct EditorRun {
    console::HeadlessDisplay display;
    console::ScriptedKeys keys;
    console::CapturedOutput out{false};
    console::Io io{display, keys, out};
    editor::Editor ed{io};

    EditorRun() {
        // A full disk would ask its question first; no input is about that.
        ed.freeClusters = [] { return uint16_t{1000}; };
    }

    // True when the editor ended by itself, false when the script ran out.
    bool run() {
        try {
            editor::runWordkeep(ed);
            return true;
        } catch (const console::ScriptEnd&) {
            return false;
        }
    }
};

}  // namespace fuzzing

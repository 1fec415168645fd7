// Any bytes as a list file: the editor opens it, sweeps it for duplicates,
// saves it and goes to the end of the list without crashing, and what it
// saves is a whole number of records within the size limit.
//
// The first byte chooses the list (2 to 30 letters); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/key_codes.h"
#include "editor_run.h"

namespace {

namespace keys = console::keys;

void checkSaved(const fuzzing::fs::path& file, int wordLength) {
    const long long size = fuzzing::fileSize(file);
    if (size < 0) return;
    fuzzing::check(size % wordLength == 0, "the saved list ends in a partial record");
    fuzzing::check(size >= wordLength, "the saved list holds no word");
    fuzzing::check(size <= wordlist::kStoreLimit, "the saved list is larger than the limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzzing::ScratchDirectory& dir = fuzzing::editorScratch("fuzz_list_load");
    const int wordLength = 2 + data[0] % 29;
    const std::string name = std::to_string(wordLength) + "LETTER.LST";
    fuzzing::writeFile(dir.path() / name, data + 1, size - 1);
    {
        fuzzing::EditorRun run;
        run.keys.addText(std::to_string(wordLength) + "\r");
        // A list over the limit: the first F4 only says that it cuts.
        run.keys.add({keys::kShiftF10, keys::kF4, keys::kF4, keys::kCtrlEnd});
        fuzzing::check(!run.run(), "the editor ended by itself");
    }
    // F4 saves here, or after a failed write onto drive A; either way the
    // list on disk is now one the editor wrote.
    const long long onDriveA = fuzzing::fileSize(dir.path() / fuzzing::kDriveA / name);
    if (onDriveA >= 0) {
        checkSaved(dir.path() / fuzzing::kDriveA / name, wordLength);
    } else {
        fuzzing::check(fuzzing::fileSize(dir.path() / name) >= 0, "the list file is gone");
        checkSaved(dir.path() / name, wordLength);
    }
    dir.empty({fuzzing::kDriveA});
    return 0;
}

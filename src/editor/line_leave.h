#pragma once
// The line-leave check: what happens to the row the cursor leaves (stored,
// dropped, refused as incomplete, or deleted as a duplicate), and the sets
// of keys that decide between those.
#include <array>
#include <cstdint>

#include "editor/editor.h"
#include "wordlist/characters.h"

namespace editor {

bool leaveRow(Editor& ed);  // true: accepted
// Whether a record other than `ownRecord` holds `word` (wordLength bytes),
// searched as the duplicate rule searches without the word counts: from the
// end of the list, and again from the record before ownRecord when the
// first search meets it. Changes nothing and takes no memory.
bool searchOtherRecord(const Editor& ed, const uint8_t* word, int32_t ownRecord);
// Whether every cell holds an accepted character, by table and without a
// jump per cell: the letters of a word come from all over the accepted set,
// so a test per letter would keep guessing wrong. Inline: the sweep asks it
// at every step.
inline bool allAcceptedCharacters(const uint8_t* cells, int count) {
    static constexpr auto kAccepted = [] {
        std::array<uint8_t, 256> table{};
        for (int ch = 0; ch < 256; ++ch) table[ch] = wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch)) ? 1 : 0;
        return table;
    }();
    unsigned all = 1;
    for (int c = 0; c < count; ++c) all &= kAccepted[cells[c]];
    return all != 0;
}
bool inBlankDropKeys(uint16_t code);
bool inBackwardKeys(uint16_t code);
extern const char* const kIncompleteWord;
extern const char* const kDuplicateDeleted;

}  // namespace editor

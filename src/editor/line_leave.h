#pragma once
// The line-leave check: what happens to the row the cursor leaves (stored,
// dropped, refused as incomplete, or deleted as a duplicate), and the sets
// of keys that decide between those.
#include <cstdint>

#include "editor/editor.h"

namespace editor {

bool leaveRow(Editor& ed);  // true: accepted
// Whether a record other than `ownRecord` holds `word` (wordLength bytes),
// searched as the duplicate rule searches without the word counts: from the
// end of the list, and again from the record before ownRecord when the
// first search meets it. Changes nothing and takes no memory.
bool searchOtherRecord(const Editor& ed, const uint8_t* word, int32_t ownRecord);
bool allAcceptedCharacters(const uint8_t* cells, int count);
bool inBlankDropKeys(uint16_t code);
bool inBackwardKeys(uint16_t code);
extern const char* const kIncompleteWord;
extern const char* const kDuplicateDeleted;

}  // namespace editor

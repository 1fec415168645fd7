#pragma once
// The word store: the open list loaded whole, and the changes of one record
// at a time that keep the word counts and the undo log in step with it.
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/editor.h"

namespace editor {

bool loadWordList(Editor& ed);  // true when the list was read
// The notices of a load that found a save of the list cut off by a kill.
extern const char* const kSaveFinished;
extern const char* const kSaveNotFinished;
void putWord(Editor& ed, const std::string& word, int rowIndex);
void openGap(Editor& ed, int32_t gapOffset);
void closeGap(Editor& ed, int32_t gapOffset);
inline int32_t storeBytes(const EditorState& st) { return st.wordCount * st.wordLength; }
// The store's bytes from a byte offset (a record's start).
inline const uint8_t* recordAt(const EditorState& st, int32_t offset) { return st.store.block.data() + offset; }
// Brings the word counts to records 1..wordCount after wordCount alone has
// changed (the raise to 1 of an empty load, the cut of a save).
void keepCountsInStep(EditorState& st);
// How many records of the list hold `word` (wordLength bytes).
uint32_t recordsHolding(EditorState& st, const uint8_t* word);
// Whether the list's only record still holds the piece of a file shorter
// than one record: a save writes a blank record in its place. No memory is
// taken, so the emergency save may ask too.
inline bool isPiece(const EditorState& st, const uint8_t* record) {
    return st.wordCount == 1 && st.file.pieceRecord.size() == st.wordLength &&
           std::memcmp(record, st.file.pieceRecord.data(), st.wordLength) == 0;
}
inline bool onlyRecordIsPiece(const EditorState& st) { return isPiece(st, st.store.block.data()); }

}  // namespace editor

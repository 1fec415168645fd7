#pragma once
// Saving the list (F3, F4 and the ESC question's yes): the cursor row is
// settled first, an over-long list is cut to the limit, and a failed write
// asks for drive A.
#include <cstddef>
#include <cstdint>

#include "editor/editor.h"

namespace editor {

// The words F4 would write at this moment, worked out without changing
// anything and without taking memory, so that the emergency save may ask it
// from a signal handler: the store's records in order, the cursor row's
// record as the save's line-leave check leaves it (a complete word stored
// unless another record holds it; a duplicate, a blank or an incomplete row
// loses its record, unless it is the only one), cut to the limit.
struct WordsToSave {
    struct Piece {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
    };
    Piece pieces[3];  // written one after the other
    int pieceCount = 0;
    int32_t records = 0;                          // how many records the pieces make
    uint8_t word[wordlist::kMaxWordLength] = {};  // the row's word, when a piece stores it

    WordsToSave() = default;
    WordsToSave(const WordsToSave&) = delete;  // a piece may point into `word`
    WordsToSave& operator=(const WordsToSave&) = delete;
};

// `row`: the cursor row's first wordLength cells as they stand, or null
// when the row has been through the save's check already and the store
// holds every word.
void wordsF4WouldSave(const Editor& ed, const uint8_t* row, WordsToSave& words);

void saveWordList(Editor& ed);
void writeListFile(Editor& ed);
Flow saveQuestion(Editor& ed);
// At F3 and F4: when the list on disk is no longer the one loaded or last
// saved, and the user has not been told, says so and gives true: the key
// saves nothing; pressed again, it saves.
bool holdSaveOfChangedList(Editor& ed);
void askSaveQuestion(Editor& ed);

}  // namespace editor

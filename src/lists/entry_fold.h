#pragma once
// An entry's word as a list stores it: folded exactly as the editor folds
// typed letters, with the spaces, hyphens, apostrophes and periods of phrases
// and abbreviations left out (ICE CREAM is ICECREAM in a grid).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wordlist/limits.h"

namespace lists {

enum class FoldVerdict { accepted, badCharacter, noPlainForm, tooShort, tooLong };

enum class FoldMode {
    editor,  // as the editor folds typed letters (a to A, ü to Ü)
    exact,   // every character as its CP437 code, no case folding: export's text comes back byte for byte
    ascii,   // each Latin letter to its plain A to Z form (É to E, ß to SS, œ to OE, Ł to L)
};

struct FoldResult {
    FoldVerdict verdict = FoldVerdict::accepted;
    size_t length = 0;  // characters after folding, the ones a list cannot hold included
};

// Characters that join the parts of a phrase and are not part of the grid word.
bool isDroppedCharacter(char32_t character);

// The CP437 code a list stores for one character, if a list can hold it.
std::optional<uint8_t> foldCharacter(char32_t character, FoldMode mode = FoldMode::editor);

// Folds `characters` into `word` (CP437 bytes). A length outside 2..30 decides
// the verdict before a character a list cannot hold does, and that before a
// letter without a plain form (under FoldMode::ascii).
FoldResult foldEntryWord(std::u32string_view characters, std::string& word,
                         FoldMode mode = FoldMode::editor);

}  // namespace lists

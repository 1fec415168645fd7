#pragma once
// Alphabetical order of list words letter by letter: each accented letter
// comes right after its base letter (A, then Ä Å à á â ä å, then B), Æ after
// the A's and ß after the S's; the Greek letters and signs, which have no
// base letter, come after Z in code order. Sorting uses the dictionary order
// of wordlist/intl/dictionary_order.h; this is what it falls back on when ICU
// cannot give that.
#include <cstdint>
#include <string_view>

namespace wordlist {

// The place of one CP437 code in that order; a byte no list accepts comes
// after every accepted one.
uint16_t collationWeight(uint8_t code);

// Whether word a comes before word b: letter by letter by weight, a word
// before any longer word it begins.
bool collatesBefore(std::string_view a, std::string_view b);

}  // namespace wordlist

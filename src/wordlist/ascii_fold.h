#pragma once
// Plain A to Z forms of the letters a list may hold, for grids that take
// nothing else: each letter with a Latin base gives that base (É
// gives E, the ligatures and sharp s two letters); the Greek letters and the
// signs among the accepted characters have none.
#include <cstdint>
#include <string>
#include <string_view>

namespace wordlist {

// The plain form of one CP437 code: A to Z as they are, "" for a code with
// no plain form (a sign, a Greek letter, or a byte no list accepts).
std::string_view asciiFormOf(uint8_t code);

// The plain form of a whole word, false (and `plain` unspecified) when a
// letter has none.
bool foldToAscii(std::string_view word, std::string& plain);

}  // namespace wordlist

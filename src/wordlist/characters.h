#pragma once
// The characters a word may hold, and how typed letters are folded to them.
#include <cstdint>
#include <optional>

namespace wordlist {

// A to Z, 0x80 to 0xA7 and 0xE0 to 0xEF (code page 437).
constexpr bool isAcceptedCharacter(uint8_t ch) {
    return (ch >= 0x41 && ch <= 0x5A) || (ch >= 0x80 && ch <= 0xA7) || (ch >= 0xE0 && ch <= 0xEF);
}
// The same set as its ranges, for tests of many characters at once.
struct CharacterRange {
    uint8_t low;
    uint8_t high;
};
inline constexpr CharacterRange kAcceptedRanges[3] = {{0x41, 0x5A}, {0x80, 0xA7}, {0xE0, 0xEF}};
static_assert([] {
    for (int ch = 0; ch < 256; ++ch) {
        bool inRanges = false;
        for (const CharacterRange& r : kAcceptedRanges) inRanges = inRanges || (ch >= r.low && ch <= r.high);
        if (inRanges != isAcceptedCharacter(static_cast<uint8_t>(ch))) return false;
    }
    return true;
}());

// A typed letter as it is stored: a to z upper case, the CP437 lower-case
// letters that have an upper-case form replaced by it; nothing for a key that
// types no letter.
std::optional<uint8_t> foldTypedLetter(uint16_t keyCode);

}  // namespace wordlist

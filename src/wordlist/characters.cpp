/*
 * Folds a typed code to the form in which words store it, or to nothing when it is no accepted
 * character.
 */
#include "wordlist/characters.h"

namespace wordlist {

std::optional<uint8_t> foldTypedLetter(uint16_t code) {
    if (code >= 0x61 && code <= 0x7A) code = static_cast<uint16_t>(code - 0x20);
    if (code >= 0x41 && code <= 0x5A) return static_cast<uint8_t>(code);
    if (code >= 0x80 && code <= 0xA7) {
        switch (code) {
            case 0x81: return 0x9A;
            case 0x82: return 0x90;
            case 0x84: return 0x8E;
            case 0x86: return 0x8F;
            case 0x87: return 0x80;
            case 0x91: return 0x92;
            case 0x94: return 0x99;
            case 0xA4: return 0xA5;
            // Codes without a pair above, upper-case ones among them, stay as they are: 0x85 gives
            // 0x85.
            default: return static_cast<uint8_t>(code);
        }
    }
    if (code >= 0xE0 && code <= 0xEF) return static_cast<uint8_t>(code);
    return std::nullopt;
}

}  // namespace wordlist

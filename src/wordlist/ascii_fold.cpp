#include "wordlist/ascii_fold.h"

#include <array>

namespace wordlist {
namespace {

// 0x80 to 0xA7, in code order; "" where there is no Latin base.
constexpr std::array<std::string_view, 40> kHigh = {
    "C",  "U",  "E", "A", "A", "A", "A", "C",   // Ç ü é â ä à å ç
    "E",  "E",  "E", "I", "I", "I", "A", "A",   // ê ë è ï î ì Ä Å
    "E",  "AE", "AE", "O", "O", "O", "U", "U",  // É æ Æ ô ö ò û ù
    "Y",  "O",  "U", "",  "",  "",  "",  "F",   // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    "A",  "I",  "O", "U", "N", "N", "",  "",    // á í ó ú ñ Ñ ª º
};

}  // namespace

std::string_view asciiFormOf(uint8_t code) {
    static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (code >= 'A' && code <= 'Z') return kLetters.substr(code - 'A', 1);
    if (code >= 0x80 && code <= 0xA7) return kHigh[code - 0x80];
    if (code == 0xE1) return "SS";  // ß; the Greek letters and signs of 0xE0 to 0xEF have no plain form
    return "";
}

bool foldToAscii(std::string_view word, std::string& plain) {
    plain.clear();
    for (const char byte : word) {
        const std::string_view form = asciiFormOf(static_cast<uint8_t>(byte));
        if (form.empty()) return false;
        plain.append(form);
    }
    return true;
}

}  // namespace wordlist

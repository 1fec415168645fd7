/*
 * Orders words by a table of 256 weights, built on first use from the accepted set and the plain
 * forms, and compared byte by byte.
 */
#include "wordlist/collation.h"

#include <array>

#include "wordlist/ascii_fold.h"
#include "wordlist/characters.h"

namespace wordlist {
namespace {

std::array<uint16_t, 256> buildWeights() {
    // Per base letter, its plain form first, then its accented forms in code order.
    constexpr uint16_t kPerLetter = 16;
    // Letters take weights below 416, accepted codes without a plain form 416 plus the code (at
    // most 655), and the rest start at 672, so the groups cannot overlap.
    constexpr uint16_t kAfterLetters = 26 * kPerLetter;
    constexpr uint16_t kNotAccepted = kAfterLetters + 256;
    std::array<uint16_t, 256> weights{};
    std::array<uint16_t, 26> variants{};
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        if (!isAcceptedCharacter(byte)) {
            weights[byte] = static_cast<uint16_t>(kNotAccepted + byte);
            continue;
        }
        const std::string_view form = asciiFormOf(byte);
        if (form.empty()) {
            weights[byte] = static_cast<uint16_t>(kAfterLetters + byte);
            continue;
        }
        const int base = form.front() - 'A';
        const bool plain = form.size() == 1 && byte == static_cast<uint8_t>(form.front());
        // C weighs 32, and its accented forms 0x80 and 0x87 get 33 and 34. A has the most such
        // forms, nine, which fits within 16.
        weights[byte] = static_cast<uint16_t>(base * kPerLetter + (plain ? 0 : ++variants[base]));
    }
    return weights;
}

}  // namespace

uint16_t collationWeight(uint8_t code) {
    static const std::array<uint16_t, 256> weights = buildWeights();
    return weights[code];
}

bool collatesBefore(std::string_view a, std::string_view b) {
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const uint16_t left = collationWeight(static_cast<uint8_t>(a[i]));
        const uint16_t right = collationWeight(static_cast<uint8_t>(b[i]));
        if (left != right) return left < right;
    }
    // Equal words give false both ways, as a sort's comparison must.
    return a.size() < b.size();
}

}  // namespace wordlist

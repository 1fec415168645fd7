#pragma once
// The line-leave check: what happens to the row the cursor leaves (stored,
// dropped, refused as incomplete, or deleted as a duplicate), and the sets
// of keys that decide between those.
#include <emmintrin.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "editor/editor.h"
#include "wordlist/characters.h"

namespace editor {

bool leaveRow(Editor& ed);  // true: accepted
// Whether a record other than `ownRecord` holds `word` (wordLength bytes),
// searched as the duplicate rule searches without the word counts: from the
// end of the list, and again from the record before ownRecord when the
// first search meets it. Changes nothing and takes no memory.
bool searchOtherRecord(const Editor& ed, const uint8_t* word, int32_t ownRecord);
// Whether every cell holds an accepted character, without a jump per cell:
// the letters of a word come from all over the accepted set, so a test per
// letter would keep guessing wrong. Four cells or more are tested together,
// each against the set's three ranges, in two loads that overlap for the
// lengths between; fewer by table. Inline: the sweep asks it at every step.
inline bool allAcceptedCharacters(const uint8_t* cells, int count) {
    if (count >= 4) {
        const auto length = static_cast<size_t>(count);
        __m128i first;
        __m128i last;
        int lanes;
        if (count <= 8) {
            uint32_t a, b;
            std::memcpy(&a, cells, 4);
            std::memcpy(&b, cells + length - 4, 4);
            first = _mm_cvtsi32_si128(static_cast<int>(a));
            last = _mm_cvtsi32_si128(static_cast<int>(b));
            lanes = 0x0F;
        } else if (count <= 16) {
            uint64_t a, b;
            std::memcpy(&a, cells, 8);
            std::memcpy(&b, cells + length - 8, 8);
            first = _mm_cvtsi64_si128(static_cast<long long>(a));
            last = _mm_cvtsi64_si128(static_cast<long long>(b));
            lanes = 0xFF;
        } else {
            // Longer than the longest word: the middle cells by the table below.
            if (count > 32) {
                for (size_t c = 16; c + 16 < length; ++c) {
                    if (!wordlist::isAcceptedCharacter(cells[c])) return false;
                }
            }
            first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
            last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + length - 16));
            lanes = 0xFFFF;
        }
        // Unsigned x - low <= high - low, lane by lane, for each range.
        auto inRange = [](__m128i v, uint8_t low, uint8_t high) {
            const __m128i from = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
            return _mm_cmpeq_epi8(_mm_min_epu8(from, _mm_set1_epi8(static_cast<char>(high - low))), from);
        };
        auto accepted = [&](__m128i v) {
            const auto& r = wordlist::kAcceptedRanges;
            return _mm_or_si128(_mm_or_si128(inRange(v, r[0].low, r[0].high), inRange(v, r[1].low, r[1].high)),
                                inRange(v, r[2].low, r[2].high));
        };
        const int both = _mm_movemask_epi8(_mm_and_si128(accepted(first), accepted(last)));
        return (both & lanes) == lanes;
    }
    static constexpr auto kAccepted = [] {
        std::array<uint8_t, 256> table{};
        for (int ch = 0; ch < 256; ++ch) table[ch] = wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch)) ? 1 : 0;
        return table;
    }();
    unsigned all = 1;
    for (int c = 0; c < count; ++c) all &= kAccepted[cells[c]];
    return all != 0;
}
bool inBlankDropKeys(uint16_t code);
bool inBackwardKeys(uint16_t code);
extern const char* const kIncompleteWord;
extern const char* const kDuplicateDeleted;

}  // namespace editor

#pragma once
// Word patterns, as a crossword constructor writes them: a letter stands for
// itself (folded as a typed letter is), ? or . for any one letter, [ABC] for
// one letter of the set, [^ABC] or [!ABC] for one letter not in it, and * for
// any run of letters, none included. Shared by the editor's pattern screen and
// gridfill-lists find.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wordlist/scan.h"

namespace wordlist {

struct PatternElement {
    bool star = false;
    ByteSet letters;  // what one letter position allows (empty for a star)
};

struct Pattern {
    std::vector<PatternElement> elements;
    int letterCount = 0;  // elements that are one letter each
    int starCount = 0;

    // Whether a word of `length` letters could fit at all.
    bool canFit(int length) const;
    // The pattern as one set per position for words of `length` letters; only
    // for patterns with at most one star that canFit(length).
    std::optional<FixedPattern> fixedFor(int length) const;
    // Whether the `length` bytes at `word` fit, one by one.
    bool fits(const uint8_t* word, int length) const;
};

struct PatternParse {
    std::optional<Pattern> pattern;
    std::string error;  // what is wrong, when pattern is empty; code page 437 bytes
};

// `text` is code page 437 bytes.
PatternParse parsePattern(std::string_view text);

// The records 1..records of a store of `length`-byte records that fit, in
// record order.
std::vector<uint32_t> fittingRecords(const uint8_t* store, int length, uint32_t records, const Pattern& pattern);

}  // namespace wordlist

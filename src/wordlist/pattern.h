#pragma once
// Word patterns, as a crossword constructor writes them: a letter stands for
// itself (folded as a typed letter is), ? or . for any one letter, [ABC] for
// one letter of the set, [A-E] for a range of A to Z in it, [^ABC] or [!ABC]
// for one letter not in it, @ for any vowel and # for any consonant, a digit 1
// to 9 for a letter variable (the same digit the same letter, different digits
// different letters: 1221 fits ABBA, not AAAA), and * for any run of letters,
// none included. Shared by the editor's pattern screen and gridfill-lists.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wordlist/scan.h"

namespace wordlist {

struct PatternElement {
    bool star = false;
    ByteSet letters;       // what one letter position allows (empty for a star)
    uint8_t variable = 0;  // 1 to 9 for a letter variable, 0 otherwise
};

struct Pattern {
    std::vector<PatternElement> elements;
    int letterCount = 0;  // elements that are one letter each
    int starCount = 0;
    int variableCount = 0;  // letter positions that hold a variable

    bool hasVariables() const { return variableCount > 0; }
    // Whether a word of `length` letters could fit at all.
    bool canFit(int length) const;
    // The pattern as one set per position for words of `length` letters; only
    // for patterns with at most one star that canFit(length). The sets leave
    // the variables out: a record the sets keep fits only when
    // variablesHold() says so as well (fittingRecords does both).
    std::optional<FixedPattern> fixedFor(int length) const;
    // For a record of `length` letters that fixedFor(length) keeps: whether
    // the variables hold, the same digit on the same letter and different
    // digits on different letters.
    bool variablesHold(const uint8_t* word, int length) const;
    // Whether the `length` bytes at `word` fit, one by one.
    bool fits(const uint8_t* word, int length) const;
};

struct PatternParse {
    std::optional<Pattern> pattern;
    std::string error;  // what is wrong, when pattern is empty; code page 437 bytes
};

// `text` is code page 437 bytes.
PatternParse parsePattern(std::string_view text);

// The letters @ and # stand for: every accepted letter whose plain A to Z
// form (asciiFormOf) is all vowels (A E I O U), or all consonants (Y among
// them). Greek letters and signs are in neither.
const ByteSet& vowelLetters();
const ByteSet& consonantLetters();

// The records 1..records of a store of `length`-byte records that fit, in
// record order.
std::vector<uint32_t> fittingRecords(const uint8_t* store, int length, uint32_t records, const Pattern& pattern);

}  // namespace wordlist

#pragma once
// One line of a text word list, as import judges it: the entry's score, then
// its word folded into the form a list stores, or the reason it is left out.
// Pure and allocation-free once warm, so that a fuzzer can drive it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "lists/entry_fold.h"

namespace lists {

struct LineRules {
    std::optional<long long> minScore;  // entries below it, or without a score, are skipped
    FoldMode fold = FoldMode::editor;
    bool skipProper = false;      // a capital first letter, lower-case letters after it: a name
    bool skipPossessive = false;  // ending in 's or ’s
    size_t shortest = wordlist::kMinWordLength;  // the lengths taken, after folding
    size_t longest = wordlist::kMaxWordLength;
};

enum class LineVerdict {
    accepted,
    blank,
    withoutScore,  // under a minimum score: no score, or one that is no number
    belowScore,
    tooShort,
    tooLong,
    badCharacter,  // a character no list can hold
    noPlainForm,   // under FoldMode::ascii, a letter without an A to Z form
    properNoun,
    possessive,
    outsideLengths,
};

// Written as dictionaries write names: a capital first letter and only
// lower-case letters after it (Aaron, Aaron's, Éclair), not AMD or McCoy.
bool isProperNoun(std::u32string_view characters);
// Ends in 's or ’s (either case of the s), blanks after it aside.
bool isPossessive(std::string_view word);

struct ParsedLine {
    LineVerdict verdict = LineVerdict::blank;
    std::string_view word;          // CP437 bytes of an accepted entry; valid until the next parse
    size_t length = 0;              // letters after folding, for a bad character's list
    std::optional<long long> score;  // the entry's score when it has a usable one
};

class ImportLineParser {
public:
    explicit ImportLineParser(LineRules rules) : rules_(std::move(rules)) {}
    // `line` without its line feed.
    ParsedLine parse(std::string_view line);
    const LineRules& rules() const { return rules_; }

private:
    LineRules rules_;
    std::u32string characters_;
    std::string word_;
};

}  // namespace lists

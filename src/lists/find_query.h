#pragma once
// One search of gridfill-lists find: a word pattern or a regular expression,
// over the words as the lists hold them or, with --ascii, over their plain
// A to Z forms (ecrit then fits ÉCRIT).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "wordlist/intl/word_regex.h"
#include "wordlist/pattern.h"

namespace lists {

class FindQuery {
public:
    // `argument` as typed (UTF-8); nothing, and `problem` saying why, when it
    // is no pattern or no regular expression.
    static std::optional<FindQuery> pattern(const std::string& argument, bool ascii, std::string& problem);
    static std::optional<FindQuery> regex(const std::string& expression, bool ascii, std::string& problem);

    // Whether a word of the list of `length` could fit.
    bool canFit(size_t length) const;
    // The records 1..records of a list of `length`-letter words that fit, in
    // record order; `gaveUp` counts the words a regular expression could not
    // decide within its bounds.
    std::vector<uint32_t> fitting(const uint8_t* store, size_t length, uint32_t records, size_t& gaveUp) const;

private:
    FindQuery(wordlist::Pattern pattern, bool ascii) : matcher_(std::move(pattern)), ascii_(ascii) {}
    FindQuery(wordlist::WordRegex regex, bool ascii) : matcher_(std::move(regex)), ascii_(ascii) {}

    std::vector<uint32_t> patternOnPlainForms(const wordlist::Pattern& pattern, const uint8_t* store,
                                              size_t length, uint32_t records) const;

    std::variant<wordlist::Pattern, wordlist::WordRegex> matcher_;
    bool ascii_;
};

}  // namespace lists

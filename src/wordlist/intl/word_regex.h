#pragma once
// A regular expression over a whole word, as grep -x -i -P takes it: PCRE2
// syntax, anchored at both ends, case ignored (é fits É), over the word's
// Unicode letters.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wordlist {

class WordRegex {
public:
    // The expression is UTF-8; nothing and `problem` set when PCRE2 refuses it
    // ("missing closing parenthesis at offset 3").
    static std::optional<WordRegex> compile(std::string_view expression, std::string& problem);

    WordRegex(WordRegex&& other) noexcept;
    WordRegex& operator=(WordRegex&& other) noexcept;
    WordRegex(const WordRegex&) = delete;
    WordRegex& operator=(const WordRegex&) = delete;
    ~WordRegex();

    enum class Result { fits, fails, tooHard };
    // Whether the whole of `utf8` fits; tooHard when the match gave up at
    // PCRE2's backtracking bounds.
    Result match(std::string_view utf8) const;
    // The fewest characters a fitting word can have (0 when PCRE2 cannot say).
    size_t shortest() const { return shortest_; }

private:
    WordRegex() = default;
    void release();

    void* code_ = nullptr;     // pcre2_code
    void* data_ = nullptr;     // pcre2_match_data
    void* context_ = nullptr;  // pcre2_match_context, with the bounds
    size_t shortest_ = 0;
};

}  // namespace wordlist

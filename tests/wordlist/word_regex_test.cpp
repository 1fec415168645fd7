// Regular expressions over whole words, by PCRE2, as grep -x -i -P takes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordlist/intl/word_regex.h"

namespace wordlist {
namespace {

TEST(WordRegex, FitsTheWholeWordIgnoringCase) {
    struct Case {
        std::string expression;
        std::string word;  // UTF-8
        WordRegex::Result result;
    };
    using R = WordRegex::Result;
    const std::vector<Case> cases = {
        {"c.t", "CAT", R::fits},
        {"c.t", "CATS", R::fails},  // anchored at the end
        {"a.", "CAT", R::fails},    // and at the start
        {"c.t|dog", "DOG", R::fits},  // the anchors hold the whole alternation
        {"c.t|dog", "DOGS", R::fails},
        {"(.)(.)\\2\\1", "ABBA", R::fits},
        {"(.)(.)\\2\\1", "ABAB", R::fails},
        {"(?!.*(.).*\\1).{4}", "WORD", R::fits},  // no letter twice
        {"(?!.*(.).*\\1).{4}", "BOOK", R::fails},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", R::fits},  // été fits ÉTÉ
        {"\\p{Lu}{3}", "\xC3\x89T\xC3\x89", R::fits},           // É is one letter
        {"...", "\xC3\x89T\xC3\x89", R::fits},
        {"[[:alpha:]]+", "\xC3\x89T\xC3\x89", R::fits},
        {"ab*", "A", R::fits},
        {"(?:a|a)*[^a]", std::string(30, 'A'), R::tooHard},  // backtracks past the bound
    };
    for (const Case& c : cases) {
        std::string problem;
        std::optional<WordRegex> regex = WordRegex::compile(c.expression, problem);
        ASSERT_TRUE(regex) << c.expression << ": " << problem;
        EXPECT_EQ(regex->match(c.word), c.result) << c.expression << " on " << c.word;
    }
}

TEST(WordRegex, ARefusedExpressionSaysWhyAndWhere) {
    std::string problem;
    EXPECT_FALSE(WordRegex::compile("ca(t", problem));
    EXPECT_EQ(problem, "missing closing parenthesis at offset 4");
    EXPECT_FALSE(WordRegex::compile("[a", problem));
    EXPECT_EQ(problem, "missing terminating ] for character class at offset 2");
}

TEST(WordRegex, ShortestFitAndAMovedExpression) {
    std::string problem;
    std::optional<WordRegex> regex = WordRegex::compile("c.{3,}t", problem);
    ASSERT_TRUE(regex);
    EXPECT_EQ(regex->shortest(), 5u);
    WordRegex moved = std::move(*regex);
    EXPECT_EQ(moved.match("CARPET"), WordRegex::Result::fits);
    EXPECT_EQ(moved.shortest(), 5u);
    std::optional<WordRegex> empty = WordRegex::compile("", problem);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->match("A"), WordRegex::Result::fails);
}

}  // namespace
}  // namespace wordlist

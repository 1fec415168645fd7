#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wordlist/pattern.h"

namespace wordlist {
namespace {

struct Refusal {
    std::string pattern;
    std::string error;
};

TEST(PatternParse, RefusesWhatNoWordCanFitAndSaysWhy) {
    const std::vector<Refusal> cases = {
        {"", "The pattern is empty."},
        {"c4t", "'4' is not a letter a word may hold."},
        {"ca t", "' ' is not a letter a word may hold."},
        {"c[ao", "A [ has no closing ]."},
        {"c[ao]]", "A ] has no opening [."},
        {"c[]t", "A [] holds no letter."},
        {"c[a-e]t", "'-' is not a letter a word may hold."},
        {"c\tt", "The pattern holds a control character, which no word may hold."},
        {"a", "The pattern asks for 1 letter; words have 2 to 30."},
        {"[abc]", "The pattern asks for 1 letter; words have 2 to 30."},
        {std::string(31, '?'), "The pattern asks for more than 30 letters; words have 2 to 30."},
        {std::string(31, 'a') + "*", "The pattern asks for more than 30 letters; words have 2 to 30."},
    };
    for (const Refusal& c : cases) {
        PatternParse parsed = parsePattern(c.pattern);
        EXPECT_FALSE(parsed.pattern) << c.pattern;
        EXPECT_EQ(parsed.error, c.error) << c.pattern;
    }
}

struct Fit {
    std::string pattern;
    std::string word;  // stored form
    bool fits;
};

TEST(PatternParse, LettersFoldAsTypedLettersDoAndEachFormFits) {
    const std::vector<Fit> cases = {
        {"c?t", "CAT", true},        {"c.t", "COT", true},       {"C?T", "CAST", false},
        {"c?t", "C T", false},  // a blank is no letter, so ? does not take it
        {"[aeiou]?", "AX", true},    {"[aeiou]?", "XA", false},  {"[^aeiou]?", "XA", true},
        {"[!aeiou]?", "AX", false},  {"[^aeiou]?", " A", false}, {"c*t", "CT", true},
        {"c*t", "CARPET", true},     {"c*t", "CARPETS", false},  {"*s", "CATS", true},
        {"a**b", "AB", true},        {"*a*b*", "XXAYYBZZ", true}, {"*a*b*", "XXBYYAZZ", false},
        {"\x82t\x82", "\x90T\x90", true},  // e acute typed, stored as its capital
        {"[\x82\x81]x", "\x9AX", true},     {"*", "AB", true},   {"*", "A B", false},
        {"??", "\xE1\x80", true},  // Greek and CP437 letters are letters
    };
    for (const Fit& c : cases) {
        PatternParse parsed = parsePattern(c.pattern);
        ASSERT_TRUE(parsed.pattern) << c.pattern << ": " << parsed.error;
        const auto* word = reinterpret_cast<const uint8_t*>(c.word.data());
        const int length = static_cast<int>(c.word.size());
        EXPECT_EQ(parsed.pattern->fits(word, length), c.fits) << c.pattern << " on " << c.word;
        if (parsed.pattern->canFit(length) && parsed.pattern->starCount <= 1) {
            EXPECT_EQ(parsed.pattern->fixedFor(length)->fits(word), c.fits) << c.pattern << " on " << c.word;
        }
    }
}

TEST(PatternParse, LengthsAPatternCanFit) {
    const Pattern fixed = *parsePattern("c?t").pattern;
    EXPECT_TRUE(fixed.canFit(3));
    EXPECT_FALSE(fixed.canFit(4));
    const Pattern starred = *parsePattern("c*t").pattern;
    EXPECT_FALSE(starred.canFit(1));
    EXPECT_TRUE(starred.canFit(2));
    EXPECT_TRUE(starred.canFit(30));
    EXPECT_FALSE(starred.canFit(31));
    EXPECT_FALSE(starred.fixedFor(1));
    EXPECT_FALSE(parsePattern("a*b*c").pattern->fixedFor(5));  // two stars: matched record by record
}

TEST(PatternSearch, FittingRecordsInRecordOrder) {
    const std::string store = "CATDOGCOTCABCUTBAT";
    const auto* bytes = reinterpret_cast<const uint8_t*>(store.data());
    EXPECT_EQ(fittingRecords(bytes, 3, 6, *parsePattern("c?t").pattern), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(fittingRecords(bytes, 3, 6, *parsePattern("*a*").pattern), (std::vector<uint32_t>{1, 4, 6}));
    EXPECT_EQ(fittingRecords(bytes, 3, 6, *parsePattern("c*a*b").pattern), (std::vector<uint32_t>{4}));
    EXPECT_TRUE(fittingRecords(bytes, 3, 6, *parsePattern("c??t").pattern).empty());
}

}  // namespace
}  // namespace wordlist

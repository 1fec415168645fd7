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
        {"c0t", "'0' is not a letter a word may hold."},  // 1 to 9 are variables, 0 is none
        {"ca t", "' ' is not a letter a word may hold."},
        {"c[ao", "A [ has no closing ]."},
        {"c[ao]]", "A ] has no opening [."},
        {"c[]t", "A [] holds no letter."},
        {"c[e-a]t", "The range E-A runs backwards."},
        {"c[-a]t", "A - in [ ] needs a letter on each side."},
        {"c[a-]t", "A - in [ ] needs a letter on each side."},
        {"c[a-\x82]t", "A range in [ ] joins two letters of A to Z."},  // e acute
        {"c[a-4]t", "'4' is not a letter a word may hold."},
        {"c[1]t", "'1' is not a letter a word may hold."},  // a variable is no member of a set
        {"1", "The pattern asks for 1 letter; words have 2 to 30."},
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

namespace wordlist {
namespace {

// Which class each accepted code is in, written out letter by letter:
// V a vowel, C a consonant, - neither (a Greek letter or a sign).
struct ClassOf {
    uint8_t code;
    char kind;
};

TEST(PatternClasses, VowelsAndConsonantsOfEveryAcceptedCode) {
    std::vector<ClassOf> table;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const bool vowel = c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
        table.push_back({static_cast<uint8_t>(c), vowel ? 'V' : 'C'});
    }
    // 0x80 to 0xA7: Ç ü é â ä à å ç ê ë è ï î ì Ä Å É æ Æ ô ö ò û ù ÿ Ö Ü ¢ £ ¥ ₧ ƒ á í ó ú ñ Ñ ª º
    const std::string high = "CVVVVVVCVVVVVVVVVVVVVVVVCVV----CVVVVCC--";
    for (size_t i = 0; i < high.size(); ++i) table.push_back({static_cast<uint8_t>(0x80 + i), high[i]});
    // 0xE0 to 0xEF: α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩; only ß (SS) is Latin
    const std::string greek = "-C--------------";
    for (size_t i = 0; i < greek.size(); ++i) table.push_back({static_cast<uint8_t>(0xE0 + i), greek[i]});
    ASSERT_EQ(table.size(), 26u + 40u + 16u);

    const Pattern vowel = *parsePattern("@@").pattern;
    const Pattern consonant = *parsePattern("##").pattern;
    const Pattern notVowel = *parsePattern("[^@][^@]").pattern;
    for (const ClassOf& c : table) {
        const uint8_t word[2] = {c.code, c.code};
        EXPECT_EQ(vowel.fits(word, 2), c.kind == 'V') << std::hex << int{c.code};
        EXPECT_EQ(consonant.fits(word, 2), c.kind == 'C') << std::hex << int{c.code};
        EXPECT_EQ(notVowel.fits(word, 2), c.kind != 'V') << std::hex << int{c.code};
        EXPECT_EQ(vowelLetters().has(c.code), c.kind == 'V');
        EXPECT_EQ(consonantLetters().has(c.code), c.kind == 'C');
    }
    EXPECT_EQ(vowelLetters().size(), 5 + 28);
    EXPECT_EQ(consonantLetters().size(), 21 + 6 + 1);
}

TEST(PatternParse, RangesClassesAndVariablesFit) {
    const std::vector<Fit> cases = {
        // ranges, either case, with single letters beside them
        {"[a-e]?", "CX", true},         {"[a-e]?", "FX", false},       {"[A-Ce-g]?", "FX", true},
        {"[a-ex]?", "XY", true},        {"[^a-m]?", "NX", true},       {"[^a-m]?", "MX", false},
        {"[^a-m]?", "\x90X", true},     // É is no letter of A-M: a range holds only A to Z
        {"[a-a]?", "AB", true},         {"[!b-y]?", "ZZ", true},
        // classes, alone and in sets
        {"c@t", "CAT", true},           {"c@t", "CYT", false},         {"c#t", "CYT", true},
        {"c@t", "C\x90T", true},        {"#@#", "\xE1\xA0\x80", true},  // ß á Ç
        {"@@", "\xE0\xE0", false},      {"##", "\xE0\xE0", false},     {"??", "\xE0\xE0", true},  // α is neither
        {"[@y]?", "YX", true},          {"[@y]?", "BX", false},        {"[^#]?", "\x9B\x41", true},  // ¢ is no consonant
        // variables: the same digit the same letter, different digits different letters
        {"1221", "ABBA", true},         {"1221", "AAAA", false},       {"1221", "ABBC", false},
        {"11", "AA", true},             {"12", "AA", false},           {"1a1", "AAA", true},  // a literal may repeat it
        {"1?1", "ABA", true},           {"1?1", "ABC", false},         {"123", "ABC", true},
        {"123", "ABA", false},          {"9889", "\x90\x80\x80\x90", true},
        {"1@1", "BAB", true},           {"1@1", "BBB", false},  // B is no vowel
        // variables with stars
        {"1*1", "ABRACADABRA", true},   {"1*1", "ABRACADABRX", false}, {"1*1", "AA", true},
        {"1*2*1", "ABA", true},         {"1*2*1", "AAA", false},       {"*11*", "BALLOON", true},
        {"*11*22*", "BOOKKEEPER", true}, {"*11*11*", "BOOKKEEPER", false},  // 11 and 11: one letter
        {"*1*1*", "XAYAZ", true},       {"*1*1*", "ABCDE", false},     {"1*", "A B", false},
        // words shorter than the pattern: nothing is read past them
        {"1221", "ABB", false},         {"12*3", "AB", false},         {"1*2ab", "XAB", false},
    };
    for (const Fit& c : cases) {
        PatternParse parsed = parsePattern(c.pattern);
        ASSERT_TRUE(parsed.pattern) << c.pattern << ": " << parsed.error;
        const auto* word = reinterpret_cast<const uint8_t*>(c.word.data());
        const int length = static_cast<int>(c.word.size());
        EXPECT_EQ(parsed.pattern->fits(word, length), c.fits) << c.pattern << " on " << c.word;
        const std::vector<uint32_t> found = fittingRecords(word, length, 1, *parsed.pattern);
        EXPECT_EQ(found.size() == 1, c.fits) << c.pattern << " on " << c.word << " as a store";
        if (parsed.pattern->canFit(length) && parsed.pattern->starCount <= 1) {
            const bool setsKeep = parsed.pattern->fixedFor(length)->fits(word);
            EXPECT_EQ(setsKeep && parsed.pattern->variablesHold(word, length), c.fits) << c.pattern << " on " << c.word;
        }
    }
}

TEST(PatternParse, VariablesCountAsLetters) {
    const Pattern p = *parsePattern("1*2b").pattern;
    EXPECT_EQ(p.letterCount, 3);
    EXPECT_EQ(p.variableCount, 2);
    EXPECT_TRUE(p.hasVariables());
    EXPECT_FALSE(parsePattern("c[a-e]t").pattern->hasVariables());
    EXPECT_TRUE(parsePattern("12").pattern);  // two letters
}

}  // namespace
}  // namespace wordlist

/*
 * Checks how one line of a word list is read, in three steps: bytes to characters, characters to a
 * CP437 word, and line to word and score. Each step has its own case struct, parameterised fixture
 * and table, so a new case is usually one more row. The fold tests run on the output of
 * decodeLine, so a decoding error can show up as a fold failure too. The split tests work on the
 * raw line and pass the score text on to parseScore. The tests share no state, and their order
 * does not matter.
 */
#include "lists/entry_fold.h"

#include <gtest/gtest.h>

#include <string>

#include "lists/entry_line.h"
#include "lists/text_line.h"

namespace {

struct FoldCase {
    // Also printed when an expectation fails, which is how a failing row is recognised.
    const char* line;  // as read from a file
    lists::FoldVerdict verdict;
    // Left empty in rows that expect a rejection, where it is not compared.
    std::string word;  // CP437 bytes, for an accepted word
};

// Decodes and folds in one go, since foldEntryWord takes characters, not bytes. The verdict and
// length come back through result; the returned word is whatever the fold left there, so check the
// verdict before relying on it.
std::string foldLine(const std::string& line, lists::FoldResult& result) {
    std::u32string characters;
    lists::decodeLine(line, characters);
    std::string word;
    result = lists::foldEntryWord(characters, word);
    return word;
}

class FoldTable : public ::testing::TestWithParam<FoldCase> {};

TEST_P(FoldTable, FoldsAsTheEditorFoldsTypedLetters) {
    const FoldCase& c = GetParam();
    lists::FoldResult result;
    const std::string word = foldLine(c.line, result);
    EXPECT_EQ(result.verdict, c.verdict) << c.line;
    if (c.verdict == lists::FoldVerdict::accepted) {
        EXPECT_EQ(word, c.word) << c.line;
        // CP437 uses one byte per letter, so the length must equal the byte count of the word,
        // even where the UTF-8 input was longer.
        EXPECT_EQ(result.length, word.size());
    }
}

using lists::FoldVerdict;
INSTANTIATE_TEST_SUITE_P(
    Entries, FoldTable,
    ::testing::Values(
        FoldCase{"apple", FoldVerdict::accepted, "APPLE"},
        FoldCase{"ApPlE", FoldVerdict::accepted, "APPLE"},
        FoldCase{"ice cream", FoldVerdict::accepted, "ICECREAM"},
        FoldCase{"rock-and-roll", FoldVerdict::accepted, "ROCKANDROLL"},
        FoldCase{"St. John's", FoldVerdict::accepted, "STJOHNS"},
        FoldCase{"O\u2019Neill", FoldVerdict::accepted, "ONEILL"},  // typographic apostrophe
        FoldCase{"  padded  ", FoldVerdict::accepted, "PADDED"},
        // Lower-case CP437 letters with an upper-case form take it.
        FoldCase{"caf\u00e9", FoldVerdict::accepted, "CAF\x90"},
        FoldCase{"CAF\u00c9", FoldVerdict::accepted, "CAF\x90"},
        FoldCase{"\u00fcber", FoldVerdict::accepted, "\x9a" "BER"},
        FoldCase{"\u00e4\u00e5\u00e7\u00e6\u00f6\u00f1", FoldVerdict::accepted, "\x8e\x8f\x80\x92\x99\xa5"},
        // Those without one are kept as they are, as the editor keeps them.
        FoldCase{"na\u00efve", FoldVerdict::accepted, "NA\x8bVE"},
        FoldCase{"\u00e0la", FoldVerdict::accepted, "\x85LA"},
        FoldCase{"stra\u00dfe", FoldVerdict::accepted, "STRA\xe1" "E"},
        FoldCase{"\u03b1\u03b2", FoldVerdict::accepted, "\xe0\xe1"},  // beta stands for sharp s
        FoldCase{"\u00a3\u00a5", FoldVerdict::accepted, "\x9c\x9d"},  // in the range the editor accepts
        // Latin-1 bytes, not valid UTF-8: the line is read as Latin-1.
        FoldCase{"\xe9t\xe9", FoldVerdict::accepted, "\x90T\x90"},
        FoldCase{"ab", FoldVerdict::accepted, "AB"},
        FoldCase{"abcdefghijklmnopqrstuvwxyzabcd", FoldVerdict::accepted, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"},
        FoldCase{"a b c d e f g h i j k l m n o p q r s t u v w x y z a b c d",
                 FoldVerdict::accepted, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD"},
        FoldCase{"abcdefghijklmnopqrstuvwxyzabcde", FoldVerdict::tooLong, ""},
        FoldCase{"x", FoldVerdict::tooShort, ""},
        FoldCase{"x-", FoldVerdict::tooShort, ""},
        FoldCase{"", FoldVerdict::tooShort, ""},
        FoldCase{"hello!", FoldVerdict::badCharacter, ""},
        FoldCase{"r2d2", FoldVerdict::badCharacter, ""},
        FoldCase{"a_b", FoldVerdict::badCharacter, ""},
        FoldCase{"\u65e5\u672c", FoldVerdict::badCharacter, ""},  // no CP437 code
        FoldCase{"\u00bfqu\u00e9", FoldVerdict::badCharacter, ""},  // 0xA8 is past the letters
        FoldCase{"\u2591\u2591", FoldVerdict::badCharacter, ""},    // a box-drawing code
        FoldCase{"\u263a\u263a", FoldVerdict::badCharacter, ""},    // a CP437 picture below 32
        FoldCase{"cafe\u0301", FoldVerdict::badCharacter, ""}));    // a combining accent

TEST(FoldEntryWord, BadCharactersCountTowardsTheLength) {
    lists::FoldResult result;
    foldLine("hello!", result);
    // Five letters plus the exclamation mark; a dropped hyphen or space would not have counted.
    EXPECT_EQ(result.length, 6u);
    foldLine("#!", result);
    EXPECT_EQ(result.verdict, lists::FoldVerdict::badCharacter);
    EXPECT_EQ(result.length, 2u);
}

// The input is a plain C string, so a row cannot hold a zero byte.
struct DecodeCase {
    const char* bytes;
    std::u32string characters;
};

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

// The fallback covers the whole line: in "\xc3\xa9\xe9" the first two bytes are valid UTF-8 on
// their own, yet the stray third byte turns all three into separate Latin-1 characters.
TEST_P(DecodeTable, InvalidUtf8IsReadAsLatin1ForTheWholeLine) {
    std::u32string characters;
    lists::decodeLine(GetParam().bytes, characters);
    EXPECT_EQ(characters, GetParam().characters) << GetParam().bytes;
}

// A leading byte-order mark is dropped even when the rest falls back to Latin-1. Its literal is
// kept apart from the text after it, because a, b and c would extend the last hex escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, DecodeTable,
    ::testing::Values(DecodeCase{"abc", U"abc"},
                      DecodeCase{"caf\xc3\xa9", U"caf\u00e9"},
                      DecodeCase{"\xe2\x80\x99", U"\u2019"},
                      DecodeCase{"\xf0\x9f\x98\x80", U"\U0001F600"},
                      DecodeCase{"\xef\xbb\xbf" "abc", U"abc"},                     // byte-order mark
                      DecodeCase{"\xef\xbb\xbf" "caf\xe9", U"caf\u00e9"},            // a mark before Latin-1
                      DecodeCase{"\xef\xbb\xbf", U""},
                      DecodeCase{"a\xef\xbb\xbf", U"a\uFEFF"},                      // only a leading one
                      DecodeCase{"\xc3\xa9\xe9", U"\u00c3\u00a9\u00e9"},             // one bad byte: all Latin-1
                      DecodeCase{"\xc0\xaf", U"\u00c0\u00af"},                       // overlong
                      DecodeCase{"\xed\xa0\x80", U"\u00ed\u00a0\u0080"},             // surrogate
                      DecodeCase{"\xf4\x90\x80\x80", U"\u00f4\u0090\u0080\u0080"},   // past U+10FFFF
                      DecodeCase{"ab\xe2\x80", U"ab\u00e2\u0080"}));                 // cut short

struct SplitCase {
    const char* line;
    const char* word;
    bool hasScore;
    // Empty both when the line has no separator and when the text after it is not a number;
    // hasScore tells the two apart.
    std::optional<long long> score;
};

class SplitTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTable, ScoreFollowsTheFirstSeparator) {
    const SplitCase& c = GetParam();
    const lists::EntryLine entry = lists::splitEntryLine(c.line);
    EXPECT_EQ(entry.word, c.word) << c.line;
    EXPECT_EQ(entry.hasScore, c.hasScore) << c.line;
    // The score text is parsed only when a separator was found.
    EXPECT_EQ(entry.hasScore ? lists::parseScore(entry.score) : std::nullopt, c.score) << c.line;
}

// Semicolon, tab and comma all separate, and the earliest one wins: "A,B;50" splits at the comma,
// leaving "B;50", which is no number. Spaces and a carriage return around the score are ignored,
// but a space inside it is not. The twenty-digit score does not fit in long long and must give no
// value, not a clamped one.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTable,
    ::testing::Values(SplitCase{"WORD;50", "WORD", true, 50},
                      SplitCase{"WORD\t50", "WORD", true, 50},
                      SplitCase{"WORD,50", "WORD", true, 50},
                      SplitCase{"WORD; 50 \r", "WORD", true, 50},
                      SplitCase{"WORD;-5", "WORD", true, -5},
                      SplitCase{"WORD;+7", "WORD", true, 7},
                      SplitCase{"ICE CREAM;60\r", "ICE CREAM", true, 60},
                      SplitCase{"WORD", "WORD", false, std::nullopt},
                      SplitCase{"WORD\r", "WORD", false, std::nullopt},
                      SplitCase{"WORD;", "WORD", true, std::nullopt},
                      SplitCase{"WORD;abc", "WORD", true, std::nullopt},
                      SplitCase{"WORD;50;x", "WORD", true, std::nullopt},
                      SplitCase{"WORD;5 0", "WORD", true, std::nullopt},
                      SplitCase{"WORD;99999999999999999999", "WORD", true, std::nullopt},
                      SplitCase{"A,B;50", "A", true, std::nullopt}));

}  // namespace

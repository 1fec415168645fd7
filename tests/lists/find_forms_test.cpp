// gridfill-lists find with the richer pattern forms: ranges, the vowel and
// consonant classes and the letter variables, the anagram search included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lists/lists_test_support.h"

namespace {

class FindForms : public lists_test::ListDirectoryTest {
protected:
    void SetUp() override {
        ListDirectoryTest::SetUp();
        writeFile("4LETTER.LST", "ABBAAAAAOTTOEBBEDEED\x90T\x90S");  // the last one is ÉTÉS
        writeFile("6LETTER.LST", "BANANAABOUNDNABANAANANAS");
    }
    int find(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "find");
        return run(arguments);
    }
};

TEST_F(FindForms, RangesClassesAndVariables) {
    const std::vector<CommandCase> cases = {
        {{"1221"}, 0, "ABBA\nOTTO\nEBBE\nDEED\n"},
        {{"1122"}, 1, ""},
        {{"1111"}, 0, "AAAA\n"},
        {{"@##@"}, 0, "ABBA\nOTTO\nEBBE\n"},
        {{"@#@#"}, 0, "\xC3\x89T\xC3\x89S\n"},  // É is a vowel
        {{"#@#@#@"}, 0, "BANANA\nNABANA\n"},
        {{"[a-c]*"}, 0, "ABBA\nAAAA\nBANANA\nABOUND\nANANAS\n"},
        {{"[^a-m]???"}, 0, "OTTO\n\xC3\x89T\xC3\x89S\n"},  // É is no letter of the range A-M
        {{"1*1"}, 0, "ABBA\nAAAA\nOTTO\nEBBE\nDEED\n"},
        {{"?1?1??"}, 0, "BANANA\nNABANA\nANANAS\n"},
        {{"?1?1?#"}, 0, "ANANAS\n"},
        {{"--count", "1221", "@@@@"}, 0, "1221: 4\n@@@@: 1\n"},
        {{"--anagram", "nabana", "--pattern", "1?2?2?"}, 0, "BANANA\n"},  // NABANA: 1 is N, the last N no B
        {{"--anagram", "baab", "--pattern", "1221"}, 0, "ABBA\n"},
    };
    expectEach("find", cases);
}

TEST_F(FindForms, ABadRangeIsStatusTwoWithAMessage) {
    EXPECT_EQ(find({"c[z-a]t"}), 2);
    EXPECT_EQ(err_, "gridfill-lists: find: bad pattern 'c[z-a]t': The range Z-A runs backwards.\n");
    EXPECT_EQ(out_, "");
}

}  // namespace

namespace {

// Words with accents, a ligature and ß, for --regex and --ascii.
class FindRegexAscii : public lists_test::ListDirectoryTest {
protected:
    void SetUp() override {
        ListDirectoryTest::SetUp();
        writeFile("4LETTER.LST", "ABBAOTTOWORDBOOK\x90T\x90S");      // ÉTÉS
        writeFile("5LETTER.LST", "\x90" "CRITC\x92SARSTRA\xE1" "ABIME");  // ÉCRIT CÆSAR STRAß ABIME
        writeFile("6LETTER.LST", "STRA\xE1" "ECAESAR");                    // STRAßE CAESAR
    }
    int find(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "find");
        return run(arguments);
    }
};

TEST_F(FindRegexAscii, RegularExpressionsAndPlainForms) {
    const std::vector<CommandCase> cases = {
        {{"--regex", "(.)(.)\\2\\1"}, 0, "ABBA\nOTTO\n"},
        {{"--regex", "(?!.*(.).*\\1).{4}"}, 0, "WORD\n"},  // no letter twice
        {{"--regex", "b.*"}, 0, "BOOK\n"},                  // the whole word, case ignored
        {{"--regex", "\xC3\xA9t\xC3\xA9s"}, 0, "\xC3\x89T\xC3\x89S\n"},  // étés fits ÉTÉS
        {{"--regex", ".{5}", "--regex", "o.*"}, 0, "OTTO\n\xC3\x89" "CRIT\nC\xC3\x86SAR\nSTRA\xC3\x9F\nABIME\n"},
        {{"--regex", "w.*", "b??k"}, 0, "WORD\nBOOK\n"},  // a pattern beside an expression
        {{"--count", "--regex", "(.)(.)\\2\\1", "????"}, 0, "????: 5\n(.)(.)\\2\\1: 2\n"},  // patterns first
        {{"--regex", "zz.*"}, 1, ""},
        // --ascii: the plain forms fit, the words are shown as the lists hold them
        {{"--ascii", "ecrit"}, 0, "\xC3\x89" "CRIT\n"},
        {{"--ascii", "\xC3\xA9" "crit"}, 0, "\xC3\x89" "CRIT\n"},  // écrit asks what ecrit asks
        {{"--ascii", "etes"}, 0, "\xC3\x89T\xC3\x89S\n"},
        {{"ecrit"}, 1, ""},  // without it É is no E
        {{"--ascii", "caesar"}, 0, "C\xC3\x86SAR\nCAESAR\n"},  // CÆSAR is CAESAR, from the 5-letter list
        {{"--ascii", "stra??"}, 0, "STRA\xC3\x9F\n"},          // STRAß is STRASS
        {{"--ascii", "strasse"}, 0, "STRA\xC3\x9F" "E\n"},
        {{"--ascii", "*ss*"}, 0, "STRA\xC3\x9F\nSTRA\xC3\x9F" "E\n"},
        {{"--ascii", "--regex", "c.{5}"}, 0, "C\xC3\x86SAR\nCAESAR\n"},
        {{"--ascii", "--count", "[a-e]*"}, 0, "7\n"},  // ABBA BOOK ÉTÉS ÉCRIT CÆSAR ABIME CAESAR
    };
    expectEach("find", cases);
}

TEST_F(FindRegexAscii, BadExpressionsAndUsage) {
    EXPECT_EQ(find({"--regex", "ca(t"}), 2);
    EXPECT_EQ(err_, "gridfill-lists: find: bad regular expression 'ca(t': missing closing parenthesis at offset 4\n");
    EXPECT_EQ(out_, "");
    EXPECT_EQ(find({"--regex", "(?:a|a)*[^a]"}), 1);  // the short words are decided
    // A word of 30 A's is not, within the bounds: told, status 2, as grep -P does.
    writeFile("30LETTER.LST", std::string(30, 'A'));
    EXPECT_EQ(find({"--regex", "(?:a|a)*[^a]"}), 2);
    EXPECT_EQ(err_, "gridfill-lists: find: the regular expression gave up on 1 word (too much backtracking)\n");
    EXPECT_EQ(find({"--anagram", "abba", "--regex", "a.*"}), 2);
    EXPECT_NE(err_.find("find --anagram takes neither --regex nor --ascii"), std::string::npos) << err_;
    EXPECT_EQ(find({"--anagram", "abba", "--ascii"}), 2);
    EXPECT_EQ(find({"--ascii"}), 2);
    EXPECT_NE(err_.find("find needs a PATTERN or --regex EXPR"), std::string::npos) << err_;
}

}  // namespace

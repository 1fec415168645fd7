/*
 * Checks the find command from its arguments to its exit status, output and message. The fixture
 * fills a directory with small packed lists, and the tests run the command on it through the base
 * class, which leaves the captured text in out_ and err_. Good searches go through a table of
 * expected output, bad ones compare the message as well, and the last test breaks one list to see
 * that the search goes on.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lists/cli.h"
#include "lists/lists_test_support.h"

namespace fs = std::filesystem;

namespace {

// Lists of 2, 3, 4 and 6 letters; no 5-letter list at all.
class FindCommand : public lists_test::ListDirectoryTest {
protected:
    void SetUp() override {
        ListDirectoryTest::SetUp();
        // Words lie end to end with no separator, cut by the length in the file name: ATISOX is
        // AT, IS, OX.
        writeFile("2LETTER.LST", "ATISOX");
        writeFile("3LETTER.LST", "CATDOGCOTCUTACTTACCAB");
        writeFile("4LETTER.LST", "CATSOATSBEES\x90T\x90S");  // the last one is ETES with acute E's
        writeFile("6LETTER.LST", "BANANAABOUNDNABANAANANAS");
    }
    int find(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "find");
        return run(arguments);
    }
};

// Status is 0 when a word is found and 1 when none is. Output follows list order, then stored
// order within a list. For [aeiou]*s that gives IS, OATS and ANANAS, while ÉTÉS stays out because
// É is not in the set. In an anagram a ? stands for one free letter, so anana? reaches BANANA with
// B and ANANAS with S.
TEST_F(FindCommand, PrintsWhatFitsShorterListsFirstAndExitsAsGrep) {
    const std::vector<CommandCase> cases = {
        {{"c?t"}, 0, "CAT\nCOT\nCUT\n"},
        {{"C.T"}, 0, "CAT\nCOT\nCUT\n"},
        {{"[aeiou]*s"}, 0, "IS\nOATS\nANANAS\n"},
        {{"c?t", "*ts"}, 0, "CAT\nCOT\nCUT\nCATS\nOATS\n"},
        {{"c?t", "ca?"}, 0, "CAT\nCOT\nCUT\nCAB\n"},  // CAT fits both, shown once
        {{"[^c]??"}, 0, "DOG\nACT\nTAC\n"},
        {{"[!cdt]??"}, 0, "ACT\n"},
        {{"\xC3\xA9t\xC3\xA9s"}, 0, "\xC3\x89T\xC3\x89S\n"},  // typed é, stored and shown as É
        {{"*"}, 0, "AT\nIS\nOX\nCAT\nDOG\nCOT\nCUT\nACT\nTAC\nCAB\nCATS\nOATS\nBEES\n\xC3\x89T\xC3\x89S\n"
                   "BANANA\nABOUND\nNABANA\nANANAS\n"},
        {{"zz?"}, 1, ""},
        {{"?????"}, 1, ""},  // no 5-letter list: skipped
        {{"--count", "c?t", "*s"}, 0, "c?t: 3\n*s: 6\n"},
        {{"--count", "c?t"}, 0, "3\n"},
        {{"--count", "q?"}, 1, "0\n"},
        {{"--anagram", "nabana"}, 0, "BANANA\nNABANA\n"},
        {{"--anagram", "ab?und"}, 0, "ABOUND\n"},
        {{"--anagram", "anana?"}, 0, "BANANA\nNABANA\nANANAS\n"},
        {{"--anagram", "aaabnn", "--pattern", "n*"}, 0, "NABANA\n"},
        {{"--anagram", "tac"}, 0, "CAT\nACT\nTAC\n"},
        {{"--anagram", "tac", "--pattern", "?a?"}, 0, "CAT\nTAC\n"},
        {{"--anagram", "tac", "--pattern", "????"}, 1, ""},
        {{"--anagram", "nnbaaa", "--count"}, 0, "2\n"},
        {{"--anagram", "aabnnn"}, 1, ""},  // BANANA needs three A
    };
    expectEach("find", cases);
}

// One bad pattern refuses the whole run: c?t alone would print CAT, COT and CUT, yet beside c0t
// nothing comes out.
TEST_F(FindCommand, BadPatternsAndUsageAreStatusTwoWithAMessage) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"c[at"}, "gridfill-lists: find: bad pattern 'c[at': A [ has no closing ].\n"},
        {{"c?t", "c0t"}, "gridfill-lists: find: bad pattern 'c0t': '0' is not a letter a word may hold.\n"},
        {{"c\xE2\x82\xAC"}, "gridfill-lists: find: bad pattern 'c\xE2\x82\xAC': '\xE2\x82\xAC' is not a letter a word may hold.\n"},
        {{std::string(31, '?')},
         "gridfill-lists: find: bad pattern '" + std::string(31, '?') +
             "': The pattern asks for more than 30 letters; words have 2 to 30.\n"},
        {{"--anagram", "a"}, "gridfill-lists: find: bad letters 'a': an anagram needs 2 to 30 letters, not 1.\n"},
        {{"--anagram", "a1"}, "gridfill-lists: find: bad letters 'a1': 1 is not a letter a word may hold.\n"},
    };
    for (const auto& [arguments, message] : cases) {
        EXPECT_EQ(find(arguments), 2) << arguments.front();
        EXPECT_EQ(err_, message);
        EXPECT_EQ(out_, "");
    }
    EXPECT_EQ(find({}), 2);
    EXPECT_NE(err_.find("find needs a PATTERN"), std::string::npos);
    // With --anagram a pattern has to come through --pattern, and --pattern has no use without
    // --anagram.
    EXPECT_EQ(find({"--anagram", "tac", "c?t"}), 2);
    EXPECT_EQ(find({"--pattern", "c?t"}), 2);
}

TEST_F(FindCommand, AnUnreadableListIsNamedAndTheOthersStillSearched) {
    // A directory in the list's place: no list can be read from it, whoever runs the test.
    fs::remove(dir_ / "4LETTER.LST");
    fs::create_directory(dir_ / "4LETTER.LST");
    // The error outweighs the matches, so the status is 2 although words were found. IS and ANANAS
    // come from lists on either side of the broken one.
    EXPECT_EQ(find({"*s"}), 2);
    EXPECT_EQ(out_, "IS\nANANAS\n");
    EXPECT_NE(err_.find("4LETTER.LST"), std::string::npos) << err_;
}

}  // namespace

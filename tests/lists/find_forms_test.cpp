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

struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
};

TEST_F(FindForms, RangesClassesAndVariables) {
    const std::vector<Case> cases = {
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
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) shown += a + " ";
        EXPECT_EQ(find(c.arguments), c.status) << shown << err_;
        EXPECT_EQ(out_, c.out) << shown;
    }
}

TEST_F(FindForms, ABadRangeIsStatusTwoWithAMessage) {
    EXPECT_EQ(find({"c[z-a]t"}), 2);
    EXPECT_EQ(err_, "gridfill-lists: find: bad pattern 'c[z-a]t': The range Z-A runs backwards.\n");
    EXPECT_EQ(out_, "");
}

}  // namespace

// Past the limit an import keeps the words it meets only as codes; every
// count of its report and every line of --rejects must still be what a
// plain set of whole words gives. Random inputs of near neighbours into a
// list that fills up midway, from a list already holding words or none,
// appended to or replaced, against a reference written out here.
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cp437/cp437.h"
#include "lists_test_support.h"
#include "wordlist/list_file.h"

namespace {

struct Counts {
    size_t added = 0;
    size_t present = 0;
    size_t repeated = 0;
    size_t cut = 0;
    std::string list;     // the list's bytes afterwards
    std::string rejects;  // the --rejects lines for the words left out
};

// The import's rule with whole words: a word the list held is present, one
// met before in the input a repeat, a new one added while there is room and
// cut after.
Counts reference(const std::vector<std::string>& held, const std::vector<std::string>& input, size_t limit,
                 bool replace, const std::string& listName) {
    Counts counts;
    const std::set<std::string> before(held.begin(), held.end());
    std::set<std::string> met;
    size_t words = 0;
    if (!replace) {
        for (const std::string& word : held) counts.list += word;
        words = held.size();
    }
    for (size_t line = 0; line < input.size(); ++line) {
        const std::string& word = input[line];
        if (!replace && before.count(word) > 0) {
            ++counts.present;
            continue;
        }
        if (!met.insert(word).second) {
            ++counts.repeated;
            continue;
        }
        if (words >= limit) {
            ++counts.cut;
            counts.rejects += "standard input:" + std::to_string(line + 1) + ": left out, " + listName + " is full: " +
                              cp437::toUtf8(word) + "\n";
            continue;
        }
        counts.list += word;
        ++words;
        ++(replace && before.count(word) > 0 ? counts.present : counts.added);
    }
    return counts;
}

class ImportFullList : public lists_test::ListDirectoryTest {};

TEST_F(ImportFullList, CountsAndRejectsAgreeWithWholeWords) {
    constexpr size_t kLength = 30;
    const size_t limit = wordlist::wordLimitOf(kLength);
    const std::string listName = wordlist::listFileName(kLength);
    // Plain letters and two accented capitals (CP437 É and Ç), so that words of
    // both kinds of code, and near neighbours of each other, come up.
    const std::string letters = "ABZ\x90\x80";
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        const bool replace = seed % 3 == 0;
        const size_t heldCount = seed % 2 == 0 ? limit - 300 : 0;
        SCOPED_TRACE("seed " + std::to_string(seed) + (replace ? " --replace" : "") + ", list of " +
                     std::to_string(heldCount));
        std::mt19937 random(seed);
        const auto randomWord = [&] {
            std::string word(kLength, 'A');
            // Mostly A: words that differ in a letter or two.
            for (char& c : word) c = random() % 4 == 0 ? letters[random() % letters.size()] : 'A';
            return word;
        };
        std::vector<std::string> held;
        std::set<std::string> heldSet;
        while (held.size() < heldCount) {
            std::string word = randomWord();
            if (heldSet.insert(word).second) held.push_back(word);
        }
        std::vector<std::string> input;
        for (int n = 0; n < 8000; ++n) {
            const auto pick = random() % 10;
            if (pick < 2 && !held.empty()) {
                input.push_back(held[random() % held.size()]);
            } else if (pick < 5 && !input.empty()) {
                input.push_back(input[random() % input.size()]);
            } else {
                input.push_back(randomWord());
            }
        }
        std::string listBytes;
        for (const std::string& word : held) listBytes += word;
        writeFile(listName, listBytes);
        std::string text;
        for (const std::string& word : input) text += cp437::toUtf8(word) + "\n";
        const std::string rejects = path("rejects.txt");
        std::vector<std::string> arguments = {"import", "--rejects", rejects};
        if (replace) arguments.push_back("--replace");
        arguments.push_back("-");
        ASSERT_EQ(run(arguments, text), 0) << err_;

        const Counts expected = reference(held, input, limit, replace, listName);
        ASSERT_GT(expected.cut, 100u);  // the list did fill up
        std::ostringstream row;
        row << listName << ' ' << expected.added << ' ' << expected.present << ' ' << expected.repeated << " 0 "
            << expected.cut;
        std::string shown;
        std::istringstream lines(out_);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(listName, 0) != 0) continue;
            std::istringstream fields(line);
            std::string field;
            for (std::string next; fields >> next;) field += (field.empty() ? "" : " ") + next;
            shown = field;
        }
        EXPECT_EQ(shown, row.str()) << out_;
        EXPECT_EQ(readFile(listName), expected.list);
        EXPECT_EQ(readFile("rejects.txt"), expected.rejects);
    }
}

}  // namespace

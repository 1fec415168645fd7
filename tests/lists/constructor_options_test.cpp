// What constructors ask of the tool: the best words at the limit, scores
// through a round trip, plain A to Z, filters, and sorting.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "lists/cli.h"
#include "lists/import_line.h"
#include "lists/list_sort.h"
#include "lists/lists_test_support.h"
#include "wordlist/ascii_fold.h"
#include "wordlist/characters.h"
#include "wordlist/collation.h"
#include "cp437/cp437.h"
#include "wordlist/list_lock.h"

namespace fs = std::filesystem;

namespace {

// Runs the list tool on a directory of .LST files and compares the files, both outputs and the
// exit status with results worked out here. A list is a row of fixed-length records without
// separators, one code page 437 byte per letter, so expected contents are joined strings, while
// text going in and out is UTF-8. Plain forms, the alphabet and the reading of dictionary entries
// are written out separately from the library's tables, so that a mistake there is not repeated
// here. The folding, collation, line filter and record sorting tests call the library directly,
// without a command line.
class ConstructorOptions : public lists_test::ListDirectoryTest {};

// ---- import --best ----

// 30-letter words: T followed by 29 copies of a tag letter, so entries read plainly.
std::string thirty(char tag) { return "T" + std::string(29, tag); }

// A 30-letter list with room for exactly two more words (2,183 fit).
std::string almostFull() {
    std::string bytes;
    for (int i = 0; i < 2181; ++i) {
        std::string word(30, 'A');
        // Writes i in base 26 into the last four letters, lowest digit last: i = 27 ends in AABB.
        // Four digits allow 456,976 values, so the 2,181 words all differ. They begin with A, so
        // none equals a word from thirty(), which begins with T.
        for (int k = 0, n = i; k < 4; ++k, n /= 26) word[static_cast<size_t>(29 - k)] = static_cast<char>('A' + n % 26);
        bytes += word;
    }
    return bytes;
}

struct BestCase {
    // Becomes the end of the test's name, where googletest accepts letters, digits and underscores
    // but no blanks.
    const char* what;
    std::vector<std::string> options;
    std::string input;       // entries, with `x` for thirty('x')
    std::string kept;        // the tags of the words added, in the order they were added
    std::string reportLine;  // a line the report must hold
};

// A tag is a lower-case letter that is a whole entry: it starts a line and is followed by a
// semicolon, a newline or the end. "a;10" becomes T, 29 A's and ";10", while an entry of several
// letters is copied as it stands.
std::string expand(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool tag = text[i] >= 'a' && text[i] <= 'z' && (i == 0 || text[i - 1] == '\n') &&
                         (i + 1 == text.size() || text[i + 1] == ';' || text[i + 1] == '\n');
        out += tag ? thirty(static_cast<char>(text[i] - 'a' + 'A')) : std::string(1, text[i]);
    }
    return out;
}

class BestAtTheLimit : public ConstructorOptions, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestAtTheLimit, KeepsTheHighestScoredNewWords) {
    const std::string base = almostFull();
    writeFile("30LETTER.LST", base);
    std::vector<std::string> arguments = {"import", "--best"};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    arguments.push_back("-");
    ASSERT_EQ(run(arguments, expand(GetParam().input)), lists::kExitSuccess) << err_;
    // The words already in the list stay in front, unmoved, and the new ones follow in input order
    // whatever their scores.
    std::string expected = base;
    for (const char tag : GetParam().kept) expected += thirty(tag);
    // Compares the number of added words by itself first, because a mismatch in the next check
    // prints two lists of about 65,000 bytes.
    EXPECT_EQ(readFile("30LETTER.LST").substr(base.size()).size() / 30, GetParam().kept.size());
    EXPECT_EQ(readFile("30LETTER.LST"), expected);
    EXPECT_NE(out_.find(GetParam().reportLine), std::string::npos) << out_;
}

// With room for two, 50 and 30 stay and 10 goes. Equal scores favour the earlier entry. A score of
// -5 still ranks above no score at all. The word of 30 A's is already the first of the list, so
// its 99 uses up no room. In the repeat case the later a;9 raises A above b;2, yet A keeps its
// first place in the input and is written before C.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestAtTheLimit,
    ::testing::Values(
        BestCase{"Scores", {}, "a;10\nb;50\nc;30\n", "BC",
                 "best: 30LETTER.LST kept 2, left out 1 lower-scored; lowest score kept: 30\n"},
        BestCase{"TiesKeepInputOrder", {}, "a;50\nb;50\nc;50\nd;50\n", "AB",
                 "best: 30LETTER.LST kept 2, left out 2 lower-scored; lowest score kept: 50\n"},
        BestCase{"UnscoredCountLowest", {}, "a\nb;-5\nc\nd;1\n", "BD",
                 "best: 30LETTER.LST kept 2, left out 2 lower-scored; lowest score kept: -5\n"},
        BestCase{"UnscoredKeptWhenNothingBetter", {}, "a\nb;3\nc\n", "AB",
                 "lowest score kept: unscored\n"},
        BestCase{"WordsAlreadyPresentTakeNoRoom", {}, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAA;99\na;1\nb;2\nc;3\n", "BC",
                 "30LETTER.LST        2        1         0          0       1"},
        BestCase{"ARepeatCountsWithItsHighestScore", {}, "a;1\nb;2\nc;3\na;9\n", "AC",
                 "30LETTER.LST        2        0         1          0       1"},
        BestCase{"WithAMinimumScore", {"--min-score", "2"}, "a;1\nb;2\nc;3\nd;4\ne\n", "CD",
                 "skipped: 1 scored below 2, 1 without a score\n"},
        BestCase{"WithRoomEnoughAllComeInInputOrder", {}, "b;1\na;9\n", "BA",
                 "best: 0 lower-scored words left out in all\n"}),
    [](const ::testing::TestParamInfo<BestCase>& kind) { return std::string(kind.param.what); });

// The list holds its limit of 2,183 words, and even a score of 99 pushes none of them out: --best
// chooses among the new words, not between new and old.
TEST_F(ConstructorOptions, BestAddsNothingToAFullListAndSaysSo) {
    std::string full = almostFull() + thirty('Y') + thirty('Z');
    writeFile("30LETTER.LST", full);
    EXPECT_EQ(run({"import", "--best", "-"}, thirty('A') + ";99\n"), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("30LETTER.LST"), full);
    EXPECT_NE(out_.find("best: 30LETTER.LST kept 0, left out 1 lower-scored; lowest score kept: none kept"),
              std::string::npos)
        << out_;
}

// ---- export --scores-from ----

struct ScoresFromCase {
    const char* what;
    std::string list;    // 4LETTER.LST
    std::string scores;  // the scored list
    std::vector<std::string> options;
    std::string exported;
};

class ScoresFrom : public ConstructorOptions, public ::testing::WithParamInterface<ScoresFromCase> {};

// Words are written in list order with the spelling the list holds. The score file affects just
// the number after the semicolon and, with --only-scored, which words appear.
TEST_P(ScoresFrom, EachWordTakesTheHighestScoreOfWhatFoldsToIt) {
    writeFile("4LETTER.LST", GetParam().list);
    writeFile("scores.txt", GetParam().scores);
    std::vector<std::string> arguments = {"export", "--scores-from", path("scores.txt")};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    ASSERT_EQ(run(arguments), lists::kExitSuccess) << err_;
    EXPECT_EQ(out_, GetParam().exported);
}

// \x90 is a capital E acute in the list. It takes 70, the better of its two accented entries, and
// not the 99 of plain cafe. In the other direction plain CAFE does take the 60 of the accented
// entry. \x81 is a lower-case u umlaut: the capital form in the score file matches it, and the
// export still writes the lower-case letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScoresFrom,
    ::testing::Values(
        ScoresFromCase{"HighestWins", "CAFE", "cafe;10\nCafe;40\ncafe;20\n", {}, "CAFE;40\n"},
        ScoresFromCase{"AccentsFoldAsTheEditorFolds", "CAF\x90", "caf\u00e9;60\nCAF\u00c9;70\ncafe;99\n", {},
                       "CAF\u00c9;70\n"},
        ScoresFromCase{"APlainWordTakesThePlainFormsToo", "CAFE", "caf\u00e9;60\ncafe;10\n", {}, "CAFE;60\n"},
        ScoresFromCase{"ALowerCaseRecordFoldsToo", "\x81" "BER", "\u00dcBER;5\n", {}, "\u00fcBER;5\n"},
        ScoresFromCase{"PhrasesFold", "ICEA", "ice-a;3\nice a;8\n", {}, "ICEA;8\n"},
        ScoresFromCase{"UnscoredEntriesCountForNothing", "WORDLIST", "word\nlist;2\n", {}, "WORD\nLIST;2\n"},
        ScoresFromCase{"TheRestTakeScoresN", "WORDLIST", "list;2\n", {"--scores", "50"}, "WORD;50\nLIST;2\n"},
        ScoresFromCase{"OnlyScoredLeavesTheRestOut", "WORDLIST", "list;2\n", {"--only-scored"}, "LIST;2\n"}),
    [](const ::testing::TestParamInfo<ScoresFromCase>& kind) { return std::string(kind.param.what); });

TEST_F(ConstructorOptions, ScoresSurviveARoundTripThroughImportBest) {
    const std::string scored = "melon;40\napple;90\nlemon;10\ngrape;90\n";
    writeFile("scored.txt", scored);
    ASSERT_EQ(run({"import", path("scored.txt")}), lists::kExitSuccess) << err_;
    // Naming the same score file twice changes nothing, since a word takes its highest score.
    ASSERT_EQ(run({"export", "--scores-from", path("scored.txt"), "--scores-from", path("scored.txt")}),
              lists::kExitSuccess);
    EXPECT_EQ(out_, "MELON;40\nAPPLE;90\nLEMON;10\nGRAPE;90\n");
    EXPECT_EQ(readFile("5LETTER.LST"), "MELONAPPLELEMONGRAPE");
}

// ---- --ascii ----

// Every accepted code above 0x7F and its plain form, written out here
// independently of the folding table; "" where there is none.
const std::map<int, std::string>& plainForms() {
    // Built once and handed out by reference. The map runs through its 56 codes in rising order,
    // and the export test below relies on that when it decides which word is the first with a
    // given plain form.
    static const std::map<int, std::string> forms = {
        {0x80, "C"},  {0x81, "U"},  {0x82, "E"}, {0x83, "A"}, {0x84, "A"}, {0x85, "A"}, {0x86, "A"}, {0x87, "C"},
        {0x88, "E"},  {0x89, "E"},  {0x8A, "E"}, {0x8B, "I"}, {0x8C, "I"}, {0x8D, "I"}, {0x8E, "A"}, {0x8F, "A"},
        {0x90, "E"},  {0x91, "AE"}, {0x92, "AE"}, {0x93, "O"}, {0x94, "O"}, {0x95, "O"}, {0x96, "U"}, {0x97, "U"},
        {0x98, "Y"},  {0x99, "O"},  {0x9A, "U"}, {0x9B, ""},  {0x9C, ""},  {0x9D, ""},  {0x9E, ""},  {0x9F, "F"},
        {0xA0, "A"},  {0xA1, "I"},  {0xA2, "O"}, {0xA3, "U"}, {0xA4, "N"}, {0xA5, "N"}, {0xA6, ""},  {0xA7, ""},
        {0xE0, ""},   {0xE1, "SS"}, {0xE2, ""},  {0xE3, ""},  {0xE4, ""},  {0xE5, ""},  {0xE6, ""},  {0xE7, ""},
        {0xE8, ""},   {0xE9, ""},   {0xEA, ""},  {0xEB, ""},  {0xEC, ""},  {0xED, ""},  {0xEE, ""},  {0xEF, ""}};
    return forms;
}

std::string utf8Of(uint8_t code) {
    std::string text;
    cp437::appendUtf8(text, cp437::toUnicode(code));
    return text;
}

TEST(AsciiFold, EveryAcceptedLetterHasItsPlainForm) {
    size_t checked = 0;
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<uint8_t>(code);
        if (!wordlist::isAcceptedCharacter(byte)) {
            EXPECT_EQ(wordlist::asciiFormOf(byte), "") << code;
            continue;
        }
        // Accepted codes up to Z are their own plain form. For those above, at() throws if the
        // code is not in the table, so a newly accepted letter fails here until its form is
        // written down.
        const std::string expected = code <= 'Z' ? std::string(1, static_cast<char>(code)) : plainForms().at(code);
        EXPECT_EQ(wordlist::asciiFormOf(byte), expected) << std::hex << code;
        ++checked;
    }
    // 26 capitals and 56 codes above 0x7F make 82. The count catches a listed letter that is no
    // longer accepted, which the loop by itself would let pass as long as its form were empty.
    EXPECT_EQ(checked, 26u + plainForms().size());
}

TEST_F(ConstructorOptions, ImportAsciiFoldsEveryAcceptedLetterAndCountsTheRest) {
    std::string input;
    std::map<std::string, std::string> expectedLists;  // file name to bytes
    size_t withoutForm = 0;
    for (const auto& [code, plain] : plainForms()) {
        // The letter as a constructor's text has it, in the word Q?Q.
        input += "q" + utf8Of(static_cast<uint8_t>(code)) + "q\n";
        if (plain.empty()) {
            ++withoutForm;
            continue;
        }
        const std::string word = "Q" + plain + "Q";
        std::string& list = expectedLists[std::to_string(word.size()) + "LETTER.LST"];
        // Several letters fold to the same word, and import keeps the first copy. Searching the
        // joined records is enough: these words have a Q at both ends and none inside, so a match
        // cannot straddle two records.
        if (list.find(word) == std::string::npos) list += word;
    }
    ASSERT_EQ(run({"import", "--ascii", "-"}, input), lists::kExitSuccess) << err_;
    for (const auto& [name, bytes] : expectedLists) EXPECT_EQ(readFile(name), bytes) << name;
    EXPECT_NE(out_.find("left out: " + std::to_string(withoutForm) + " with a letter that has no A-Z form\n"),
              std::string::npos)
        << out_;
}

TEST_F(ConstructorOptions, ExportAsciiWritesPlainFormsAndLeavesOutTheRest) {
    std::string list;
    std::string expected;
    std::set<std::string> written;  // each plain form once, where it first comes
    size_t repeats = 0;
    for (const auto& [code, plain] : plainForms()) {
        list += std::string("Q") + static_cast<char>(code);
        if (plain.empty()) continue;
        // Of the 56 codes 21 have no plain form, and the other 35 share 11 forms, C, U, E, A, I,
        // AE, O, Y, F, N and SS. That leaves 24 repeats, the number the message has to give.
        if (written.insert(plain).second) {
            expected += "Q" + plain + "\n";
        } else {
            ++repeats;
        }
    }
    writeFile("2LETTER.LST", list);
    ASSERT_EQ(run({"export", "--ascii"}), lists::kExitSuccess) << err_;
    EXPECT_EQ(out_, expected);
    EXPECT_NE(err_.find("21 words with a letter that has no A-Z form left out"), std::string::npos) << err_;
    EXPECT_NE(err_.find(std::to_string(repeats) + " words left out as repeats of a plain A-Z form written once"),
              std::string::npos)
        << err_;
}

// ---- filters ----

struct FilterCase {
    const char* entry;
    lists::LineVerdict verdict;
};

class Filters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filters, LeaveOutNamesPossessivesAndUnwantedLengths) {
    lists::LineRules rules;
    rules.skipProper = true;
    rules.skipPossessive = true;
    // Both bounds are inclusive: the 15-letter entry below is accepted and the 16-letter one is
    // not.
    rules.shortest = 3;
    rules.longest = 15;
    lists::ImportLineParser parser(rules);
    EXPECT_EQ(parser.parse(GetParam().entry).verdict, GetParam().verdict) << GetParam().entry;
}

using lists::LineVerdict;
// The order of the checks shows where two verdicts could apply. "Aaron's" is counted as a
// possessive and not as a name, "r2" falls outside the lengths before its digit is complained of,
// and "x" is too short for a list whatever lengths are asked for. A capital after the first
// letter, as in McCoy, O'Neill, AMD or New York, keeps an entry from counting as a name. A bare
// apostrophe at the end does not make a possessive.
INSTANTIATE_TEST_SUITE_P(
    Entries, Filters,
    ::testing::Values(FilterCase{"Aaron", LineVerdict::properNoun}, FilterCase{"Aaron;50", LineVerdict::properNoun},
                      FilterCase{"\u00c9clair", LineVerdict::properNoun},
                      FilterCase{"Bogot\u00e1", LineVerdict::properNoun},
                      FilterCase{"Aaron's", LineVerdict::possessive}, FilterCase{"aaron's", LineVerdict::possessive},
                      FilterCase{"dog\u2019s", LineVerdict::possessive}, FilterCase{"DOG'S", LineVerdict::possessive},
                      FilterCase{"dog's ;5", LineVerdict::possessive},
                      FilterCase{"aaron", LineVerdict::accepted}, FilterCase{"\u00e9clair", LineVerdict::accepted},
                      FilterCase{"AMD", LineVerdict::accepted}, FilterCase{"McCoy", LineVerdict::accepted},
                      FilterCase{"O'Neill", LineVerdict::accepted}, FilterCase{"New York", LineVerdict::accepted},
                      FilterCase{"boss", LineVerdict::accepted}, FilterCase{"James'", LineVerdict::properNoun},
                      FilterCase{"bosses'", LineVerdict::accepted},
                      FilterCase{"ab", LineVerdict::outsideLengths}, FilterCase{"abc", LineVerdict::accepted},
                      FilterCase{"abcdefghijklmno", LineVerdict::accepted},
                      FilterCase{"abcdefghijklmnop", LineVerdict::outsideLengths},
                      FilterCase{"r2", LineVerdict::outsideLengths}, FilterCase{"r2d2", LineVerdict::badCharacter},
                      FilterCase{"x", LineVerdict::tooShort}));

TEST_F(ConstructorOptions, FiltersAreCountedInTheReport) {
    // Aaron is the proper noun, Aaron's and cat's are the possessives, and ab and abcdef fall
    // outside 3-5, which leaves aaron and cat. An entry is counted under one heading even where
    // two would fit.
    ASSERT_EQ(run({"import", "--skip-proper", "--skip-possessive", "--lengths", "3-5", "-"},
                  "Aaron\naaron\nAaron's\ncat's\ncat\nab\nabcdef\n"),
              lists::kExitSuccess)
        << err_;
    EXPECT_EQ(readFile("5LETTER.LST"), "AARON");
    EXPECT_EQ(readFile("3LETTER.LST"), "CAT");
    EXPECT_NE(out_.find("skipped: 1 proper nouns, 2 possessives, 2 outside lengths 3-5\n"), std::string::npos) << out_;
    // A single number stands for that length alone, so the six-letter word is skipped and no list
    // is created for it.
    ASSERT_EQ(run({"import", "--lengths=7", "-"}, "seventy\neighty\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("7LETTER.LST"), "SEVENTY");
    EXPECT_FALSE(fs::exists(path("6LETTER.LST")));
}

// ---- sort ----

// The order the letters are to come in, written out: each base letter, then
// its accented forms; the letters without a base after Z.
std::vector<uint8_t> referenceAlphabet() {
    // Within a base letter the codes rise numerically, which puts both ligatures, 0x91 and 0x92,
    // among the A's. The sharp s, 0xE1, belongs to S and is therefore passed over when the other
    // codes from 0xE0 to 0xEF are added after Z.
    const std::map<char, std::vector<uint8_t>> accented = {
        {'A', {0x83, 0x84, 0x85, 0x86, 0x8E, 0x8F, 0x91, 0x92, 0xA0}},
        {'C', {0x80, 0x87}},
        {'E', {0x82, 0x88, 0x89, 0x8A, 0x90}},
        {'F', {0x9F}},
        {'I', {0x8B, 0x8C, 0x8D, 0xA1}},
        {'N', {0xA4, 0xA5}},
        {'O', {0x93, 0x94, 0x95, 0x99, 0xA2}},
        {'S', {0xE1}},
        {'U', {0x81, 0x96, 0x97, 0x9A, 0xA3}},
        {'Y', {0x98}}};
    std::vector<uint8_t> alphabet;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        alphabet.push_back(static_cast<uint8_t>(letter));
        if (const auto it = accented.find(letter); it != accented.end()) {
            alphabet.insert(alphabet.end(), it->second.begin(), it->second.end());
        }
    }
    for (const int code : {0x9B, 0x9C, 0x9D, 0x9E, 0xA6, 0xA7}) alphabet.push_back(static_cast<uint8_t>(code));
    for (int code = 0xE0; code <= 0xEF; ++code) {
        if (code != 0xE1) alphabet.push_back(static_cast<uint8_t>(code));
    }
    return alphabet;
}

TEST(Collation, AgreesWithTheWrittenOutAlphabet) {
    const std::vector<uint8_t> alphabet = referenceAlphabet();
    size_t accepted = 0;
    for (int code = 0; code < 256; ++code) accepted += wordlist::isAcceptedCharacter(static_cast<uint8_t>(code));
    // Both sides are 82: 26 capitals, 35 letters placed after a base, and 21 without one. If the
    // sizes differed, some accepted code would have no rank.
    ASSERT_EQ(alphabet.size(), accepted);
    std::map<uint8_t, size_t> rank;
    for (size_t i = 0; i < alphabet.size(); ++i) rank[alphabet[i]] = i;
    // Comparing neighbours is enough, since rising weights from one to the next put the whole
    // alphabet in order.
    for (size_t i = 0; i + 1 < alphabet.size(); ++i) {
        EXPECT_LT(wordlist::collationWeight(alphabet[i]), wordlist::collationWeight(alphabet[i + 1]))
            << std::hex << int(alphabet[i]) << " " << int(alphabet[i + 1]);
    }
    std::mt19937 random(11);
    std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
    for (int round = 0; round < 5000; ++round) {
        std::string a(4, ' ');
        std::string b(4, ' ');
        for (size_t k = 0; k < 4; ++k) {
            // The first two letters come from the first six of the alphabet, A and five of its
            // accented forms. About one pair in 36 therefore agrees on both and is decided by a
            // later letter. With the full alphabet such pairs would be rare. The fixed seed makes
            // a failure repeatable.
            a[k] = static_cast<char>(alphabet[letter(random) % (k < 2 ? 6 : alphabet.size())]);
            b[k] = static_cast<char>(alphabet[letter(random) % (k < 2 ? 6 : alphabet.size())]);
        }
        // This order is settled at the first letter that differs, accents included. sortRecords
        // does otherwise in the cases below, where \x8eLAN goes before AZUR, so one cannot stand
        // in for the other. The casts matter because char may be signed and the ranks are kept
        // under 0 to 255.
        const bool expected = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
            return rank[static_cast<uint8_t>(x)] < rank[static_cast<uint8_t>(y)];
        });
        ASSERT_EQ(wordlist::collatesBefore(a, b), expected) << a << " " << b;
    }
}

struct SortCase {
    const char* what;
    std::string bytes;  // 4-letter records
    std::string sorted;
    // Counts records that end at another position, even if an identical word now stands in their
    // old place.
    size_t moved;
};

class SortOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortOrder, AccentedLettersFollowTheirBaseAndNonWordsGoLast) {
    const lists::SortOutcome outcome = lists::sortRecords(GetParam().bytes, 4, nullptr);
    EXPECT_EQ(outcome.bytes, GetParam().sorted);
    EXPECT_EQ(outcome.moved, GetParam().moved);
}

// Base letters are compared first and accents break ties: \x8eLAN sorts as ALAN, before AZUR, and
// ETRE, \x82TRE and \x90TRE stand together before EZRA. \xe1 sorts as SS, so \xe1TAG follows SSSS.
// For the duplicates the old positions 0 1 2 3 become 1 3 0 2, so the count is 4 although two
// places show the same word as before. Records with a blank or lower-case letter go last in their
// old order, and a tail shorter than a record is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortOrder,
    ::testing::Values(
        SortCase{"Plain", "PEARAPPLPLUMFIGS", "APPLFIGSPEARPLUM", 4},
        SortCase{"AccentedAfterTheirBase",
                 "\x90TREEZRA" "FACEETRE" "\x82TRE\x8eLANAZURBABA" "SSSS\xe1TAG\xe0" "BCDABCD",
                 "ABCD\x8eLANAZURBABAETRE\x82TRE\x90TREEZRAFACESSSS\xe1TAG\xe0" "BCD", 12},
        SortCase{"DuplicatesStayInTheirOrder", "CATSBATSCATSBATS", "BATSBATSCATSCATS", 4},
        SortCase{"AnIncompleteRecordGoesLast", "ZOOMAB DWORDcat ABLE", "ABLEWORDZOOMAB Dcat ", 5},
        SortCase{"APartialRecordIsLeftOut", "ZOOMABLEXY", "ABLEZOOM", 2},
        SortCase{"InOrderMovesNothing", "ABLEBOLDCALM", "ABLEBOLDCALM", 0}),
    [](const ::testing::TestParamInfo<SortCase>& kind) { return std::string(kind.param.what); });

TEST_F(ConstructorOptions, SortRewritesOnlyListsOutOfOrderAndReportsWhatMoved) {
    writeFile("4LETTER.LST", "PEARAPPLPLUMFIGSXY");
    writeFile("3LETTER.LST", "ANTBEECAT");
    ASSERT_EQ(run({"sort"}), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("4LETTER.LST"), "APPLFIGSPEARPLUM");
    EXPECT_EQ(readFile("3LETTER.LST"), "ANTBEECAT");
    // Lists are reported by length, not in the order the files were made. The two stray bytes XY
    // are no word, so the second list counts four.
    EXPECT_EQ(out_,
              "list            words    moved\n"
              "3LETTER.LST         3        0  (in order, left unchanged)\n"
              "4LETTER.LST         4        4\n");
    EXPECT_NE(err_.find("4LETTER.LST: trailing partial record of 2 bytes dropped"), std::string::npos) << err_;
}

TEST_F(ConstructorOptions, SortByScoreTakesTheBestFirstAndTheUnscoredLast) {
    writeFile("4LETTER.LST", "KIWIFIGSPLUMAPPLPEAR");
    writeFile("scores.txt", "plum;10\npear;80\nappl;10\nfigs;5\n");
    ASSERT_EQ(run({"sort", "--by", "score", "--scores-from", path("scores.txt"), "4"}), lists::kExitSuccess) << err_;
    // APPL and PLUM tie at 10, and APPL goes first although PLUM precedes it in both the list and
    // the score file. KIWI has no score and comes after the 5 of FIGS.
    EXPECT_EQ(readFile("4LETTER.LST"), "PEARAPPLPLUMFIGSKIWI");
    writeFile("scores.txt", "kiwi;90\nplum;10\npear;80\nappl;10\n");
    ASSERT_EQ(run({"sort", "--by=score", "--scores-from", path("scores.txt")}), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("4LETTER.LST"), "KIWIPEARAPPLPLUMFIGS");  // ties alphabetical, FIGS unscored
}

TEST_F(ConstructorOptions, SortRefusesAHeldListAnOversizeListAndWritesNone) {
    writeFile("4LETTER.LST", "PEARAPPL");
    writeFile("3LETTER.LST", "CATANT");
    wordlist::ListLock editor;
    ASSERT_EQ(editor.take(path("4LETTER.LST")), wordlist::ListLock::Result::taken);
    // The 3-letter list is free and out of order, yet it must stay as it is: one list that cannot
    // be taken stops the command before it writes any other.
    EXPECT_EQ(run({"sort"}), lists::kExitFailure);
    EXPECT_NE(err_.find("4LETTER.LST: in use by another program"), std::string::npos) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "CATANT");
    EXPECT_EQ(readFile("4LETTER.LST"), "PEARAPPL");
    editor.release();

    // 14,000 words and one more make 70,005 bytes. The last word belongs in front, so a sort that
    // went ahead would change the file. The 3-letter list is named after it and again has to stay
    // untouched.
    writeFile("5LETTER.LST", std::string(70000, 'B') + "AAAAA");
    EXPECT_EQ(run({"sort", "5", "3"}), lists::kExitFailure);
    EXPECT_NE(err_.find("5LETTER.LST: 70005 bytes, more than the editor loads; not sorted"), std::string::npos)
        << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "CATANT");
    EXPECT_EQ(readFile("5LETTER.LST"), std::string(70000, 'B') + "AAAAA");
}

// ---- bad options and unreadable inputs ----

struct RefusalCase {
    std::vector<std::string> arguments;
    int status;
    const char* complaint;
};

class Refusals : public ConstructorOptions, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, ComeWithAMessageAndTouchNothing) {
    writeFile("4LETTER.LST", "PEARAPPL");
    writeFile("scores.txt", "pear;1\n");
    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) {
        // A leading @ stands for the test directory: "@scores.txt" is the file written above, and
        // "@" by itself is the directory, which serves as a score file that cannot be read.
        arguments.push_back(argument.starts_with("@") ? path(argument.substr(1)) : argument);
    }
    // The fixtures are chosen so that a command that ran after all would leave a trace. The input
    // would create a 5-letter list, and PEAR before APPL is out of order, so a sort would rewrite
    // the 4-letter one.
    EXPECT_EQ(run(arguments, "apple\n"), GetParam().status);
    EXPECT_NE(err_.find(GetParam().complaint), std::string::npos) << err_;
    EXPECT_EQ(readFile("4LETTER.LST"), "PEARAPPL");
    EXPECT_FALSE(fs::exists(path("5LETTER.LST")));
}

// A command line that makes no sense ends with kExitUsage, and a sound one that meets a bad file
// with kExitFailure. /dev/zero has no end, so its case can finish only if the tool gives up at the
// NUL bytes instead of reading the whole file first.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(
        RefusalCase{{"import", "--exact", "--ascii", "-"}, lists::kExitUsage, "--exact and --ascii exclude each other"},
        RefusalCase{{"import", "--lengths", "5-3", "-"}, lists::kExitUsage, "option --lengths needs A-B or N"},
        RefusalCase{{"import", "--lengths", "1-5", "-"}, lists::kExitUsage, "not '1-5'"},
        RefusalCase{{"import", "--lengths", "3-", "-"}, lists::kExitUsage, "not '3-'"},
        RefusalCase{{"import", "--best=yes", "-"}, lists::kExitUsage, "option --best takes no value"},
        RefusalCase{{"import", "--scores-from", "@scores.txt", "-"}, lists::kExitUsage, "unknown option '--scores-from'"},
        RefusalCase{{"export", "--only-scored"}, lists::kExitUsage, "--only-scored goes with --scores-from"},
        RefusalCase{{"export", "--best"}, lists::kExitUsage, "unknown option '--best'"},
        RefusalCase{{"export", "--scores-from"}, lists::kExitUsage, "option --scores-from needs a value"},
        RefusalCase{{"export", "--scores-from", "@"}, lists::kExitFailure, "Is a directory"},
        RefusalCase{{"export", "--scores-from", "@missing.txt"}, lists::kExitFailure, "No such file or directory"},
        RefusalCase{{"sort", "--by", "length"}, lists::kExitUsage, "option --by takes alpha or score, not 'length'"},
        RefusalCase{{"sort", "--by", "score"}, lists::kExitUsage, "--by score needs --scores-from FILE"},
        // Either kind of score file serves, and find and sort say so alike.
        RefusalCase{{"sort", "--by", "score", "5"}, lists::kExitUsage,
                    "gridfill-lists: --by score needs --scores-from FILE or --overlay FILE\n"},
        RefusalCase{{"find", "--by", "score", "?????"}, lists::kExitUsage,
                    "gridfill-lists: --by score needs --scores-from FILE or --overlay FILE\n"},
        RefusalCase{{"sort", "--scores-from", "@scores.txt"}, lists::kExitUsage, "--scores-from goes with --by score"},
        RefusalCase{{"sort", "31"}, lists::kExitUsage, "not a list length: '31'"},
        RefusalCase{{"sort", "--by", "score", "--scores-from", "/dev/zero"}, lists::kExitFailure,
                    "/dev/zero: binary file (it holds NUL bytes), not a text word list"},
        RefusalCase{{"sort", "7"}, lists::kExitFailure, "7LETTER.LST: No such file or directory"}));

// ---- real words: a fixture cut from Debian's wamerican ----

fs::path fixture(const std::string& name) { return fs::path(__FILE__).parent_path() / "fixtures" / name; }

std::vector<std::string> readLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool isAsciiOnly(const std::string& text) {
    // Without the cast a byte such as 0xC3 would be negative where char is signed, and would pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The plain reading of an ASCII entry: a name is a capital and then lower
// case only, a possessive ends in 's; the word is the letters, upper-cased.
struct PlainEntry {
    bool name = false;
    bool possessive = false;
    std::string word;  // empty when the entry holds something other than letters and ' - . space
};

// Any other character, a digit for instance, ends the reading with an empty word, which callers
// drop by its length. The rule for names looks at the letters alone: "James'" is a name, while
// McCoy and New York have a second capital and are not. "Aaron's" is both a name and a possessive,
// with the word AARONS.
PlainEntry readPlainly(const std::string& entry) {
    PlainEntry plain;
    plain.possessive = entry.size() >= 2 && entry.substr(entry.size() - 2) == "'s";
    std::string letters;
    for (const char c : entry) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            letters += c;
        } else if (c != '\'' && c != '-' && c != '.' && c != ' ') {
            return plain;
        }
    }
    plain.name = letters.size() >= 2 && std::isupper(static_cast<unsigned char>(letters[0])) &&
                 std::all_of(letters.begin() + 1, letters.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    for (char& c : letters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    plain.word = letters;
    return plain;
}

// A length without a file adds nothing, since a stream that failed to open reads as empty. The
// bound i + length leaves out an incomplete record at the end.
std::set<std::string> wordsOfLists(const fs::path& dir) {
    std::set<std::string> words;
    for (size_t length = 2; length <= 30; ++length) {
        std::ifstream in(dir / (std::to_string(length) + "LETTER.LST"), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (size_t i = 0; i + length <= bytes.size(); i += length) words.insert(bytes.substr(i, length));
    }
    return words;
}

class RealWords : public ConstructorOptions {
protected:
    // Every ASCII entry that is neither a name nor a possessive is in the
    // lists, and no list word comes from names and possessives alone.
    void checkNoNamesOrPossessives(const fs::path& words) {
        ASSERT_TRUE(fs::exists(words)) << words;
        ASSERT_EQ(run({"import", "--skip-proper", "--skip-possessive", words.string()}), lists::kExitSuccess) << err_;
        const std::set<std::string> listed = wordsOfLists(dir_);
        std::set<std::string> kept;
        std::set<std::string> leftOut;
        size_t names = 0;
        size_t possessives = 0;
        for (const std::string& line : readLines(words)) {
            if (!isAsciiOnly(line)) continue;
            const PlainEntry plain = readPlainly(line);
            // Also drops entries that readPlainly could not read, whose word is empty.
            if (plain.word.size() < 2 || plain.word.size() > 30) continue;
            names += plain.name && !plain.possessive;
            possessives += plain.possessive;
            (plain.name || plain.possessive ? leftOut : kept).insert(plain.word);
        }
        // Guards against a word file with so few names or possessives that the checks below would
        // prove nothing.
        ASSERT_GT(names, 100u);
        ASSERT_GT(possessives, 100u);
        // A list that reached its limit lacks the words past it (in input order).
        std::map<size_t, size_t> perLength;
        for (const std::string& word : listed) ++perLength[word.size()];
        for (const std::string& word : kept) {
            // 65500 / length is the number of words a list can take, 13,100 for five letters. A
            // list below that had room for everything, so a missing word is an error. A list at
            // the limit is not checked this way.
            if (perLength[word.size()] < 65500 / word.size()) {
                EXPECT_TRUE(listed.count(word)) << word;
            }
        }
        for (const std::string& word : leftOut) {
            // The same letters can come from a name and from an ordinary entry, as Bill and bill
            // both give BILL. Only a word with no ordinary source has to be absent.
            if (!kept.count(word)) {
                EXPECT_FALSE(listed.count(word)) << word << " came from a name or a possessive";
            }
        }
    }
};

TEST_F(RealWords, TheFixtureImportsWithoutNamesOrPossessives) {
    checkNoNamesOrPossessives(fixture("american-english-sample.txt"));
}

TEST_F(RealWords, TheWholeAmericanDictionaryImportsWithoutNamesOrPossessives) {
    const fs::path words = "/usr/share/dict/american-english";
    // The whole dictionary is an optional package, so its absence skips the test. The fixture
    // above makes the same checks on machines without it.
    if (!fs::exists(words)) GTEST_SKIP() << "wamerican is not installed";
    checkNoNamesOrPossessives(words);
}

// The fixture scored, into a 5-letter list with room for 20 words: the 20
// kept are the best-scored of the new 5-letter words, ties in input order.
TEST_F(RealWords, BestKeepsTheBestScoredWordsOfTheFixture) {
    std::string existing;
    const size_t room = 20;
    // Fills the list to 13,080 of its 13,100 words. The three letters after QX count in base 26,
    // lowest digit first, and 26 cubed is 17,576, so no word comes twice. The QX start keeps them
    // apart from dictionary words.
    for (size_t i = 0; existing.size() / 5 < 13100 - room; ++i) {
        std::string word = "QX";
        for (size_t k = 0, n = i; k < 3; ++k, n /= 26) word += static_cast<char>('A' + n % 26);
        existing += word;
    }
    writeFile("5LETTER.LST", existing);
    std::string scored;
    std::vector<std::pair<long long, std::string>> candidates;  // (score, word) in input order, first copy
    std::map<std::string, size_t> seen;
    const std::vector<std::string> lines = readLines(fixture("american-english-sample.txt"));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isAsciiOnly(lines[i])) continue;
        const long long score = static_cast<long long>((i * 7919) % 101);
        // Names and possessives are scored and passed on too, because leaving them out is the
        // tool's part of the work.
        scored += lines[i] + ";" + std::to_string(score) + "\n";
        const PlainEntry plain = readPlainly(lines[i]);
        if (plain.name || plain.possessive || plain.word.size() != 5) continue;
        // A word seen before keeps its first place and takes the higher score, the rule the repeat
        // case of BestAtTheLimit checks on a small scale.
        if (const auto it = seen.find(plain.word); it != seen.end()) {
            candidates[it->second].first = std::max(candidates[it->second].first, score);
            continue;
        }
        seen[plain.word] = candidates.size();
        candidates.emplace_back(score, plain.word);
    }
    ASSERT_GT(candidates.size(), room * 3);
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // The indices are sorted, not the words. The stable sort keeps equal scores in input order, so
    // the cut at 20 favours earlier words. The second sort then puts the 20 indices back in input
    // order, which is how import appends them.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return candidates[a].first > candidates[b].first; });
    order.resize(room);
    std::sort(order.begin(), order.end());
    std::string expected = existing;
    for (const size_t i : order) expected += candidates[i].second;

    ASSERT_EQ(run({"import", "--best", "--skip-proper", "--skip-possessive", "--lengths", "5", "-"}, scored),
              lists::kExitSuccess)
        << err_;
    EXPECT_EQ(readFile("5LETTER.LST"), expected);
    EXPECT_NE(out_.find("best: 5LETTER.LST kept 20, left out " + std::to_string(candidates.size() - room)),
              std::string::npos)
        << out_;
}

}  // namespace

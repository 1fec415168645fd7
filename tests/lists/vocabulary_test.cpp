// A constructor's vocabulary: lists rebuilt from scored sources, a ban list
// and an overlay; scores in find and stats; remove; what each command answers
// when something is in the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lists/cli.h"
#include "lists/lists_test_support.h"
#include "lists/score_book.h"
#include "wordlist/list_lock.h"

namespace fs = std::filesystem;

namespace {

// Adds to the directory fixture a view of list files as separate words. A list file is words of
// one length set end to end with no separator, so the length in its name is what cuts it:
// 3LETTER.LST holding CATDOG is CAT and DOG.
class Vocabulary : public lists_test::ListDirectoryTest {
protected:
    // The words of a list file, in order.
    std::vector<std::string> words(size_t length) const {
        // readFile gives an empty string for a file it cannot open, so a list that does not exist
        // reads as a list without words. Tests comparing with an empty expectation rely on this
        // and do not tell the two apart.
        const std::string bytes = readFile(std::to_string(length) + "LETTER.LST");
        std::vector<std::string> out;
        // The bound stops before a trailing partial word, so CATDO at length 3 gives CAT alone.
        for (size_t i = 0; i + length <= bytes.size(); i += length) out.push_back(bytes.substr(i, length));
        return out;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(out_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
};

// ---- the plain references ----

// A pattern of ? . [set] [^set] * over upper-case ASCII, matched by recursion.
bool referenceFits(const std::string& pattern, const std::string& word) {
    // The end of the recursion: a pattern that is used up fits only if the word is used up too, so
    // "c" does not fit CAT.
    if (pattern.empty()) return word.empty();
    // A star tries every share of the word, from nothing to all of it, and asks whether the rest
    // of the pattern fits what is left. "*b" on CRAB fails after skipping 0, 1 and 2 letters and
    // fits after 3. The cost grows quickly with several stars, which is acceptable for words of a
    // few letters.
    if (pattern[0] == '*') {
        for (size_t skip = 0; skip <= word.size(); ++skip) {
            if (referenceFits(pattern.substr(1), word.substr(skip))) return true;
        }
        return false;
    }
    // This has to come after the star, which may still fit an empty word. Past this point word[0]
    // and word.substr(1) exist.
    if (word.empty()) return false;
    // How many pattern characters answer for the one letter under test: 1, or the whole bracket
    // expression.
    size_t used = 1;
    bool fits = false;
    if (pattern[0] == '?' || pattern[0] == '.') {
        fits = true;
    } else if (pattern[0] == '[') {
        // The pattern must have its closing bracket; the patterns the tests hand to this function
        // do. For "[^b]", close is 3, the set is the single character from position 2, and 4
        // pattern characters are used.
        const size_t close = pattern.find(']');
        const bool negated = pattern[1] == '^' || pattern[1] == '!';
        std::string set = pattern.substr(negated ? 2 : 1, close - (negated ? 2 : 1));
        std::transform(set.begin(), set.end(), set.begin(), [](unsigned char c) { return std::toupper(c); });
        // The comparison works as an exclusive or: a plain set wants the letter present, a negated
        // one wants it absent.
        fits = (set.find(word[0]) != std::string::npos) != negated;
        used = close + 1;
    } else {
        // Patterns are written in lower case and list words in upper case, so the pattern's side
        // is raised before comparing.
        fits = std::toupper(pattern[0]) == word[0];
    }
    return fits && referenceFits(pattern.substr(used), word.substr(1));
}

// What a word's score is, given plain files and overlays as (word, score) lines.
using Entries = std::vector<std::pair<std::string, std::optional<long long>>>;
// The rule the tool is held to: any scored overlay entry beats all plain files, even when it is
// lower. Among overlays the last scored entry wins, while among plain files the highest does. With
// plain scores 10 and 40 the answer is 40; with overlay entries 80 and then 30 added, it is 30. No
// scored entry at all gives nullopt, which is different from a score of 0.
std::optional<long long> referenceScore(const std::string& word, const std::vector<Entries>& plain,
                                        const std::vector<Entries>& overlays) {
    std::optional<long long> overlay;
    for (const Entries& file : overlays) {
        for (const auto& [w, s] : file) {
            // Each later match overwrites the earlier one, across files as well as within one, so
            // the order of the overlays matters. An entry without a score leaves the earlier value
            // standing.
            if (w == word && s) overlay = s;
        }
    }
    if (overlay) return overlay;
    std::optional<long long> best;
    for (const Entries& file : plain) {
        for (const auto& [w, s] : file) {
            // The test for an empty best comes first so that a first score is taken even when it
            // is zero or negative.
            if (w == word && s && (!best || *s > *best)) best = s;
        }
    }
    return best;
}

// Writes entries as a source file would hold them: the word in lower case, so that the tool has to
// fold case itself, then a semicolon and the score. An entry without a score gets no semicolon:
// CAT with 5 becomes "cat;5", without one "cat".
std::string textOf(const Entries& entries) {
    std::string text;
    for (const auto& [w, s] : entries) {
        std::string lower = w;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        text += lower + (s ? ";" + std::to_string(*s) : "") + "\n";
    }
    return text;
}

// ---- scores: overlay, scale, third field ----

struct ScoreCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* what;
    std::string plain;    // lines of --scores-from
    std::string overlay;  // lines of --overlay, "" for none
    // Further arguments for export. A leading @ stands for the test's directory, which is not
    // known when the table is built.
    std::vector<std::string> extra;
    std::string expected;  // export of the list CAT DOG EMU
};

// Takes WithParamInterface rather than TestWithParam because Vocabulary already derives from
// ::testing::Test, and a second Test base would make the fixture ambiguous.
class Scores : public Vocabulary, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(Scores, ExportShowsTheScoreThatCounts) {
    writeFile("3LETTER.LST", "CATDOGEMU");
    writeFile("plain.txt", GetParam().plain);
    std::vector<std::string> arguments = {"export", "--scores-from", path("plain.txt")};
    // An empty overlay text means that no --overlay is passed at all, not that an empty overlay
    // file is read.
    if (!GetParam().overlay.empty()) {
        writeFile("overlay.txt", GetParam().overlay);
        arguments.insert(arguments.end(), {"--overlay", path("overlay.txt")});
    }
    for (const std::string& extra : GetParam().extra) {
        // Only the @ is replaced, so "@plain.txt:50" becomes the full path followed by ":50". The
        // part before the colon is then spelled exactly as the path given to --scores-from.
        arguments.push_back(extra.starts_with("@") ? path(extra.substr(1)) : extra);
    }
    ASSERT_EQ(run(arguments), lists::kExitSuccess) << err_;
    EXPECT_EQ(out_, GetParam().expected);
}

// Scaling maps a score to a hundredth share of its file's maximum, to the nearest whole number:
// from 60, 1 gives 1.67 and so 2, and 59 gives 98.33 and so 98. A scale belongs to one file only:
// in the last case the overlay's 3 of 5 becomes 60 while the plain file keeps its own scale. The
// third-field case also runs through the three separators: semicolon, comma and tab.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scores,
    ::testing::Values(
        ScoreCase{"HighestOfThePlainFiles", "cat;10\ncat;40\ndog;5\n", "", {}, "CAT;40\nDOG;5\nEMU\n"},
        ScoreCase{"OverlayLowers", "cat;90\ndog;50\n", "cat;20\n", {}, "CAT;20\nDOG;50\nEMU\n"},
        ScoreCase{"OverlayRaises", "cat;10\n", "cat;80\nemu;3\n", {}, "CAT;80\nDOG\nEMU;3\n"},
        ScoreCase{"TheLaterOverlayEntryWins", "cat;10\n", "cat;80\ncat;30\n", {}, "CAT;30\nDOG\nEMU\n"},
        ScoreCase{"AnUnscoredOverlayEntryChangesNothing", "cat;10\n", "cat\n", {}, "CAT;10\nDOG\nEMU\n"},
        ScoreCase{"ANoteInAThirdFieldIsIgnored", "cat;50;a pet\ndog,20,note\nemu\t7\tbird\n", "", {},
                  "CAT;50\nDOG;20\nEMU;7\n"},
        ScoreCase{"ScaledFrom50", "cat;25\ndog;50\nemu;1\n", "", {"--scale", "@plain.txt:50"},
                  "CAT;50\nDOG;100\nEMU;2\n"},
        ScoreCase{"ScaledFrom60RoundsToNearest", "cat;1\ndog;59\nemu;30\n", "", {"--scale", "@plain.txt:60"},
                  "CAT;2\nDOG;98\nEMU;50\n"},
        ScoreCase{"OverlayOnItsOwnScale", "cat;40\n", "cat;3\n", {"--scale", "@overlay.txt:5"},
                  "CAT;60\nDOG\nEMU\n"}),
    [](const ::testing::TestParamInfo<ScoreCase>& c) { return std::string(c.param.what); });

// The book's size must depend on the lists and not on the score file: after 20000 lines for
// unlisted words it still counts the 2 wanted ones. The accented line scores ETE because the
// accented form itself is not wanted, so its entry falls to the plain spelling.
TEST(ScoreBook, KeepsOnlyTheListedWordsWhateverTheFileHolds) {
    lists::ScoreBook book;
    book.want("CAT");
    book.want("ETE");  // a plain word, as an --ascii list holds ÉTÉ
    for (int i = 0; i < 20000; ++i) book.addLine("w" + std::to_string(i) + "xyz;5");
    book.addLine("cat;7");
    book.addLine("\u00e9t\u00e9;9");
    EXPECT_EQ(book.wantedWords(), 2u);
    EXPECT_EQ(book.scoreOf("CAT"), 7);
    EXPECT_EQ(book.scoreOf("ETE"), 9);
    EXPECT_EQ(book.scoreOf("DOG"), std::nullopt);
}

// Where the lists hold the accented word beside its plain form, as a French
// import does (TISE and TISÉ), each is scored by its own entries only.
TEST(ScoreBook, AnAccentedEntryScoresItsOwnWordWhereAListHoldsIt) {
    // One set of score lines read with or without the accented word on a list; plain and accented
    // are the scores expected for TISE and for its accented form, nullopt where there is none.
    struct Case {
        const char* what;
        bool accentedListed;
        std::vector<std::string> lines;
        std::optional<long long> plain, accented;
    };
    // The first three cases show that a listed accented word keeps its entries to itself, so an
    // accented 100 leaves an unscored TISE unscored. In the last two the accented word is not
    // listed, and TISE takes the higher of both entries: 100 over 56, and 80 over 10.
    const Case cases[] = {
        {"BothListedEachItsOwn", true, {"tise;56", "tis\u00e9;100"}, 56, 100},
        {"BothListedAccentedFirst", true, {"tis\u00e9;100", "tise;56"}, 56, 100},
        {"BothListedPlainUnscored", true, {"tis\u00e9;100"}, std::nullopt, 100},
        {"OnlyPlainListedTakesTheBest", false, {"tise;56", "tis\u00e9;100"}, 100, std::nullopt},
        {"OnlyPlainListedOwnIsBetter", false, {"tise;80", "tis\u00e9;10"}, 80, std::nullopt},
    };
    for (const Case& c : cases) {
        lists::ScoreBook book;
        book.want("TISE");
        // In a list the accented letter is the single byte 0x90, while the score lines give it as
        // UTF-8 in lower case. The book has to bring both to one form to match them.
        if (c.accentedListed) book.want("TIS\x90");
        for (const std::string& line : c.lines) book.addLine(line);
        EXPECT_EQ(book.scoreOf("TISE"), c.plain) << c.what;
        EXPECT_EQ(book.scoreOf("TIS\x90"), c.accented) << c.what;
    }
}

// The halves decide the rule: 1 of 200 is 0.5 and goes to 1, -1 of 200 is -0.5 and goes to -1,
// while 1 of 201 falls just short of a half and goes to 0. A score above its maximum is not cut to
// 100: 90 of 60 gives 150.
TEST(ScoreBook, ScaleRoundsHalfAwayFromZero) {
    struct Case {
        long long score, max, scaled;
    };
    for (const Case c : {Case{0, 50, 0}, Case{25, 50, 50}, Case{1, 200, 1}, Case{1, 201, 0}, Case{-1, 200, -1},
                         Case{60, 60, 100}, Case{90, 60, 150}}) {
        EXPECT_EQ(lists::scaleScore(c.score, c.max), c.scaled) << c.score << "/" << c.max;
    }
}

// Random plain files and overlays against the reference's choice, word by word.
TEST_F(Vocabulary, OverlaysAgainstThePlainReference) {
    // The fixed seed makes every run draw the same rounds, so a failure reported by its round
    // number can be repeated.
    std::mt19937 random(19);
    const std::vector<std::string> pool = {"CAT", "DOG", "EMU", "FOX", "GNU", "HEN", "OWL", "YAK"};
    // The list holds the pool in pool order. Export answers in list order, which is why the
    // expected text below can be built by walking the pool.
    std::string list;
    for (const std::string& w : pool) list += w;
    writeFile("3LETTER.LST", list);
    for (int round = 0; round < 40; ++round) {
        // One or two plain files and none to two overlays, so rounds without any overlay are
        // covered as well.
        std::vector<Entries> plain(1 + random() % 2);
        std::vector<Entries> overlays(random() % 3);
        // Puts 0 to 5 entries in a file. Words are drawn with repetition, which is what brings the
        // rules for repeated entries into play, and about one entry in four has no score.
        const auto fill = [&](Entries& file) {
            for (int k = 0, n = static_cast<int>(random() % 6); k < n; ++k) {
                const std::string& w = pool[random() % pool.size()];
                file.emplace_back(w, random() % 4 == 0 ? std::nullopt : std::optional<long long>(random() % 100 - 10));
            }
        };
        std::vector<std::string> arguments = {"export"};
        for (size_t i = 0; i < plain.size(); ++i) {
            fill(plain[i]);
            // File names are reused from round to round and writeFile truncates. A file left from
            // an earlier round does no harm, because only the files named in the arguments are
            // read.
            writeFile("p" + std::to_string(i), textOf(plain[i]));
            arguments.insert(arguments.end(), {"--scores-from", path("p" + std::to_string(i))});
        }
        for (size_t i = 0; i < overlays.size(); ++i) {
            fill(overlays[i]);
            writeFile("o" + std::to_string(i), textOf(overlays[i]));
            // The overlays go on the command line in the order of the vector, the same order in
            // which referenceScore lets a later file win.
            arguments.insert(arguments.end(), {"--overlay", path("o" + std::to_string(i))});
        }
        if (plain.size() + overlays.size() == 0) continue;
        ASSERT_EQ(run(arguments), lists::kExitSuccess) << err_;
        std::string expected;
        for (const std::string& w : pool) {
            const std::optional<long long> s = referenceScore(w, plain, overlays);
            expected += w + (s ? ";" + std::to_string(*s) : "") + "\n";
        }
        ASSERT_EQ(out_, expected) << "round " << round;
    }
}

// ---- find with scores ----

TEST_F(Vocabulary, FindWithScoresAgainstTheReference) {
    std::mt19937 random(7);
    const std::vector<std::string> pool = {"CAT", "COT", "CUT", "DOG", "CART", "COAT", "CRAB", "CUBE", "CAMEL"};
    // Keyed by length because each length is its own list file. The map runs from short to long,
    // and the reference relies on find answering in that order, with the words of each list in
    // pool order.
    std::map<size_t, std::string> lists;
    for (const std::string& w : pool) lists[w.size()] += w;
    for (const auto& [length, bytes] : lists) writeFile(std::to_string(length) + "LETTER.LST", bytes);
    const std::vector<std::string> patterns = {"c*", "c?t", "*a*", "[cd]o?", "c??[^b]", "*"};
    for (int round = 0; round < 60; ++round) {
        Entries plain;
        for (const std::string& w : pool) {
            // About a third of the words get no line in the score file, so every rule has to cope
            // with unscored words too.
            if (random() % 3 != 0) plain.emplace_back(w, static_cast<long long>(random() % 60));
        }
        writeFile("s.txt", textOf(plain));
        const std::string pattern = patterns[random() % patterns.size()];
        const bool withMinimum = random() % 2;
        // Drawn even in rounds that use no minimum, so that the number of draws does not depend on
        // the options chosen.
        const long long minimum = static_cast<long long>(random() % 60);
        const bool byScore = random() % 2;
        const bool count = random() % 4 == 0;
        std::vector<std::string> arguments = {"find", "--scores-from", path("s.txt")};
        if (withMinimum) arguments.insert(arguments.end(), {"--min-score", std::to_string(minimum)});
        if (byScore) arguments.insert(arguments.end(), {"--by", "score"});
        if (count) arguments.push_back("--count");
        arguments.push_back(pattern);
        // The status is kept rather than asserted here, since finding nothing is a valid round
        // with a status of its own.
        const int status = run(arguments);

        // The reference: every word in list order, scored, filtered, sorted.
        std::vector<std::pair<std::string, std::optional<long long>>> kept;
        for (const auto& [length, bytes] : lists) {
            for (size_t i = 0; i < bytes.size(); i += length) {
                const std::string w = bytes.substr(i, length);
                const std::optional<long long> s = referenceScore(w, {plain}, {});
                if (!referenceFits(pattern, w)) continue;
                // A word without a score fails any minimum, even 0; it is not treated as scoring
                // 0.
                if (withMinimum && (!s || *s < minimum)) continue;
                kept.emplace_back(w, s);
            }
        }
        if (byScore) {
            // Highest score first, with all unscored words behind the scored ones. The sort must
            // be stable because words of equal score, and the unscored among themselves, stay in
            // list order. CAT 5, COT unscored, CUT 9 come out as CUT, CAT, COT. Two unscored words
            // compare as equal, which a strict ordering requires.
            std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
                if (a.second.has_value() != b.second.has_value()) return a.second.has_value();
                return a.second && *a.second > *b.second;
            });
        }
        std::string expected;
        for (const auto& [w, s] : kept) expected += w + (s ? ";" + std::to_string(*s) : "") + "\n";
        // With --count the number replaces the words, and it is printed as 0 when nothing fits.
        // The status below still depends on whether anything was found.
        if (count) expected = std::to_string(kept.size()) + "\n";
        ASSERT_EQ(out_, expected) << "round " << round << ": " << pattern;
        ASSERT_EQ(status, kept.empty() ? lists::kExitFailure : lists::kExitSuccess) << err_;
    }
}

// The scores sit on the edges of the bands: 29 is below 30, both 30 and 49 belong to the middle
// band, and 50 opens the top one. A negative score counts as below 30, and FOX, which has no line,
// as unscored. The heading and both rows are matched as one piece, so their order and widths are
// checked too.
TEST_F(Vocabulary, StatsCountsTheWordsOfEachScoreBand) {
    writeFile("3LETTER.LST", "CATDOGEMUFOX");
    writeFile("5LETTER.LST", "APPLELEMON");
    writeFile("s.txt", "cat;29\ndog;30\nemu;49\napple;50\nlemon;-4\n");
    ASSERT_EQ(run({"stats", "--scores-from", path("s.txt")}), lists::kExitSuccess) << err_;
    EXPECT_NE(out_.find("scores        unscored  below 30     30-49  50 and up\n"
                        "3LETTER.LST          1         1         2          0\n"
                        "5LETTER.LST          0         1         0          1\n"),
              std::string::npos)
        << out_;
}

// ---- import --exclude and remove, against the reference ----

TEST_F(Vocabulary, ExcludeAndRemoveAgainstTheReference) {
    std::mt19937 random(3);
    const std::vector<std::string> pool = {"CAT", "COT", "DOG", "EMU", "CART", "COAT", "CRAB", "DRAB", "CAMEL", "CABLE"};
    const std::vector<std::string> patterns = {"c*", "?o?", "*b", "[de]*", "c??[^b]", "*a*e*"};
    for (int round = 0; round < 30; ++round) {
        // Import adds to lists that are already there, so each round has to begin with an empty
        // directory.
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
        std::vector<std::string> bannedWords;
        std::vector<std::string> bannedPatterns;
        std::string ban;
        for (const std::string& w : pool) {
            if (random() % 4 == 0) {
                bannedWords.push_back(w);
                // Some banned words carry a score, as a line copied from a scored source would.
                // "DOG;0" must ban DOG just as "DOG" does.
                ban += w + (random() % 2 ? ";0\n" : "\n");
            }
        }
        // At most one pattern a round, so that about half of the rounds test bans by whole words
        // alone.
        if (random() % 2) {
            bannedPatterns.push_back(patterns[random() % patterns.size()]);
            ban += bannedPatterns.back() + "\n";
        }
        // The reference for a ban: the word is named outright, or some pattern fits all of it. A
        // word caught both ways still counts once in the totals below.
        const auto banned = [&](const std::string& w) {
            if (std::find(bannedWords.begin(), bannedWords.end(), w) != bannedWords.end()) return true;
            return std::any_of(bannedPatterns.begin(), bannedPatterns.end(),
                               [&](const std::string& p) { return referenceFits(p, w); });
        };
        writeFile("ban.txt", ban);
        std::string input;
        for (const std::string& w : pool) input += w + "\n";

        // Import with the ban list: the banned words never come in.
        ASSERT_EQ(run({"import", "--exclude", path("ban.txt"), "-"}, input), lists::kExitSuccess) << err_;
        // Counted once here and used for both commands, since import must exclude exactly as many
        // words as remove later takes out of the full lists.
        size_t excluded = 0;
        // These are all the lengths in the pool, so the loop meets every word and the total is
        // complete.
        for (size_t length : {3u, 4u, 5u}) {
            std::vector<std::string> expected;
            for (const std::string& w : pool) {
                if (w.size() != length) continue;
                if (banned(w)) {
                    ++excluded;
                } else {
                    expected.push_back(w);
                }
            }
            // The order is compared too: accepted words must stand in the order of the input. If
            // every word of a length is banned, the expectation is empty whether or not a file
            // exists.
            EXPECT_EQ(words(length), expected) << "round " << round << " length " << length;
        }
        // The wording follows the number: "1 word", but "0 words" and "2 words".
        EXPECT_NE(out_.find("excluded: " + std::to_string(excluded) + (excluded == 1 ? " word" : " words")),
                  std::string::npos)
            << out_;

        // Remove with the same file from the full lists: the same lists.
        const std::map<size_t, std::vector<std::string>> imported = {{3, words(3)}, {4, words(4)}, {5, words(5)}};
        // The filtered lists have been read into memory by now. Only the list files go; ban.txt
        // has to stay because remove reads it next.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.path().filename().string().ends_with(".LST")) fs::remove(entry.path());
        }
        // Without the ban list this import brings in the whole pool, so remove starts from every
        // word that the first import had to refuse.
        ASSERT_EQ(run({"import", "-"}, input), lists::kExitSuccess) << err_;
        ASSERT_EQ(run({"remove", "--from", path("ban.txt")}), lists::kExitSuccess) << err_;
        for (const auto& [length, expected] : imported) EXPECT_EQ(words(length), expected) << "round " << round;
        EXPECT_NE(out_.find("removed: " + std::to_string(excluded) + (excluded == 1 ? " word\n" : " words\n")),
                  std::string::npos)
            << out_;
    }
}

// CAT stands in the list twice and both copies go, so three words are removed and one is left. The
// removed words are shown in list order with the repeat included. COAT stays because ? stands for
// exactly one letter. The output is compared whole, so any change to the report's layout shows
// here.
TEST_F(Vocabulary, RemoveTakesPatternsFromTheCommandLineAndSaysWhatWent) {
    writeFile("3LETTER.LST", "CATDOGCOTCAT");
    writeFile("4LETTER.LST", "COATDRAB");
    ASSERT_EQ(run({"remove", "c?t", "drab"}), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "DOG");
    EXPECT_EQ(readFile("4LETTER.LST"), "COAT");
    EXPECT_EQ(out_,
              "list          removed    words\n"
              "3LETTER.LST         3        1\n"
              "  CAT COT CAT\n"
              "4LETTER.LST         1        1\n"
              "  DRAB\n"
              "removed: 4 words\n");
}

// ---- import --replace ----

TEST_F(Vocabulary, ReplaceRebuildsTheReachedListsOnly) {
    writeFile("3LETTER.LST", "CATDOGEMUFOX");
    writeFile("4LETTER.LST", "COATDRAB");
    writeFile("7LETTER.LST", "ANYWORD");
    writeFile("ban.txt", "fox\n");
    // Each line has its part: dog is already listed and stays, fox passes the score but is banned,
    // yak falls below 30, hen is new, and crab reaches the four-letter list. Nothing here has
    // seven letters.
    const std::string input = "dog;50\nfox;90\nyak;10\nhen;40\ncrab;60\n";
    ASSERT_EQ(run({"import", "--replace", "--min-score", "30", "--exclude", path("ban.txt"), "-"}, input),
              lists::kExitSuccess)
        << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "DOGHEN");   // shrank: CAT EMU FOX lost, YAK below the score
    EXPECT_EQ(readFile("4LETTER.LST"), "CRAB");     // reached, so rebuilt too
    EXPECT_EQ(readFile("7LETTER.LST"), "ANYWORD");  // not reached: untouched
    // Lost words are those the old list held and the new one does not. CAT, EMU and FOX make 3,
    // while DOG is in both and does not count. COAT and DRAB make 2, hence 5 in all.
    EXPECT_NE(out_.find("replaced: 3LETTER.LST holds 2 words and lost 3\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("replaced: 4LETTER.LST holds 1 word and lost 2\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("replaced: 5 words lost in all"), std::string::npos) << out_;
    EXPECT_NE(out_.find("3LETTER.LST         1        1"), std::string::npos) << out_;  // HEN added, DOG kept
}

// Replacing is all or nothing across the lists: trouble with the four-letter list must also keep
// the three-letter one, which could be written, as it was. The two halves stop it in different
// ways, first by a lock and then by file permissions.
TEST_F(Vocabulary, ReplaceWithAHeldOrUnwritableListLeavesEverythingAsItWas) {
    writeFile("3LETTER.LST", "CATDOG");
    writeFile("4LETTER.LST", "COAT");
    const std::string input = "emu\ncrab\n";
    {
        // Stands in for an open editor. The inner block limits its lifetime, so that the second
        // half meets the read-only file and not the lock.
        wordlist::ListLock editor;
        ASSERT_EQ(editor.take(path("4LETTER.LST")), wordlist::ListLock::Result::taken);
        EXPECT_EQ(run({"import", "--replace", "-"}, input), lists::kExitFailure);
        EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
        EXPECT_EQ(readFile("4LETTER.LST"), "COAT");
        EXPECT_NE(err_.find("4LETTER.LST: in use by another program"), std::string::npos) << err_;
        // Since nothing was written, the report must speak of what would have happened. EMU alone
        // would replace CAT and DOG: 1 word held, 2 lost.
        EXPECT_NE(out_.find("list        would add"), std::string::npos) << out_;
        EXPECT_NE(out_.find("replaced: 3LETTER.LST holds 1 word and would lose 2"), std::string::npos) << out_;
    }
    // A list that cannot be written stops the others before any is replaced.
    ASSERT_EQ(chmod(path("4LETTER.LST").c_str(), 0444), 0);
    EXPECT_EQ(run({"import", "--replace", "-"}, input), lists::kExitFailure);
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
    EXPECT_EQ(readFile("4LETTER.LST"), "COAT");
    EXPECT_NE(err_.find("4LETTER.LST: access denied; left unchanged"), std::string::npos) << err_;
    EXPECT_NE(err_.find("no list was written"), std::string::npos) << err_;
}

// Against the reference: a replaced list is exactly the accepted, unbanned
// input words in input order, whatever it held.
TEST_F(Vocabulary, ReplaceAgainstTheReference) {
    std::mt19937 random(11);
    const std::vector<std::string> pool = {"CAT", "COT", "DOG", "EMU", "FOX", "GNU", "HEN", "OWL"};
    for (int round = 0; round < 30; ++round) {
        std::string before;
        // Any subset of the pool, possibly none of it, in which case the old list is an empty
        // file.
        for (const std::string& w : pool) {
            if (random() % 2) before += w;
        }
        writeFile("3LETTER.LST", before);
        writeFile("6LETTER.LST", "UNSEEN");
        Entries input;
        // One to ten lines drawn with repetition, so the same word may come several times with
        // different scores.
        for (int k = 0, n = 1 + static_cast<int>(random() % 10); k < n; ++k) {
            input.emplace_back(pool[random() % pool.size()], static_cast<long long>(random() % 100));
        }
        // The range is that of the scores, so in some rounds no line passes. Those test that the
        // list is then left alone.
        const long long minimum = static_cast<long long>(random() % 100);
        ASSERT_EQ(run({"import", "--replace", "--min-score", std::to_string(minimum), "-"}, textOf(input)),
                  lists::kExitSuccess)
            << err_;
        std::string expected;
        std::set<std::string> seen;
        // Tells "no line was accepted" from "the accepted words make this list". In the first case
        // the old list must survive; without the flag the reference would expect an empty one.
        bool reached = false;
        for (const auto& [w, s] : input) {
            // Filtering comes before the check for repeats: a word whose first line scores too low
            // can still come in by a later line, and takes its place from that line.
            if (*s < minimum) continue;
            reached = true;
            if (seen.insert(w).second) expected += w;
        }
        EXPECT_EQ(readFile("3LETTER.LST"), reached ? expected : before) << "round " << round;
        EXPECT_EQ(readFile("6LETTER.LST"), "UNSEEN");
    }
}

// ---- import --overlay and --rejects ----

TEST_F(Vocabulary, ImportOverlayRescoresAndAddsItsOwnWords) {
    writeFile("public.txt", "cat;90\ndog;20\nemu;55\n");
    writeFile("mine.txt", "cat;10\ndog;80\nyak;70\n");
    ASSERT_EQ(run({"import", "--min-score", "50", "--overlay", path("mine.txt"), path("public.txt")}),
              lists::kExitSuccess)
        << err_;
    // CAT lowered below 50, DOG raised, YAK the overlay's own.
    EXPECT_EQ(readFile("3LETTER.LST"), "DOGEMUYAK");
    // CAT is counted by its overlay score of 10, not the public 90, and DOG's public 20 is not
    // counted as too low.
    EXPECT_NE(out_.find("skipped: 1 scored below 50, 0 without a score"), std::string::npos) << out_;
}

// Checks the order in which reasons are found. With a minimum in force, a missing score is
// reported before a bad length or character, so the same three lines give one reason in the first
// run and three different ones in the second. Each reject shows the source's name, its line number
// counted over accepted lines too, and the line as it was written, score included.
TEST_F(Vocabulary, RejectsNamesEachLineLeftOutAndWhy) {
    writeFile("ban.txt", "dog\n");
    // The long line has 31 letters, one more than the longest list takes. "cat;5" is the only line
    // accepted.
    const std::string input = "cat;5\nx\ndog;50\nna\xc3\xafve!\nabcdefghijklmnopqrstuvwxyzabcde\nemu\n";
    ASSERT_EQ(run({"import", "--min-score", "1", "--exclude", path("ban.txt"), "--rejects", path("rejects.txt"), "-"},
                  input),
              lists::kExitSuccess)
        << err_;
    EXPECT_EQ(readFile("rejects.txt"),
              "standard input:2: without a score: x\n"
              "standard input:3: excluded: dog;50\n"
              "standard input:4: without a score: na\xc3\xafve!\n"
              "standard input:5: without a score: abcdefghijklmnopqrstuvwxyzabcde\n"
              "standard input:6: without a score: emu\n");
    // No minimum this time, so the length and character checks are reached. It writes to the same
    // rejects file, which must hold only this run's lines afterwards.
    ASSERT_EQ(run({"import", "--rejects", path("rejects.txt"), "-"}, "x\nna\xc3\xafve!\nabcdefghijklmnopqrstuvwxyzabcde\n"),
              lists::kExitSuccess);
    EXPECT_EQ(readFile("rejects.txt"),
              "standard input:1: shorter than 2 letters: x\n"
              "standard input:2: a character no list can hold: na\xc3\xafve!\n"
              "standard input:3: longer than 30 letters: abcdefghijklmnopqrstuvwxyzabcde\n");
}

TEST_F(Vocabulary, AByteOrderMarkAndDosLineEndsAreNoPartOfALine) {
    struct Case {
        const char* what;
        std::string text;
        std::string list;     // 4LETTER.LST afterwards
        std::string rejects;  // what the rejects file holds
    };
    // The literals are split after the mark because a hex escape takes in every hex digit that
    // follows, and c, a and f are hex digits. The first case shows that the mark does not force
    // UTF-8: a lone 0xE9 is still read as Latin-1. In the second the accented letter is two bytes
    // but one letter, so the word goes to the four-letter list. In the third no carriage return
    // may reach the rejects file.
    const Case cases[] = {
        {"a mark before a Latin-1 line", "\xef\xbb\xbf" "caf\xe9\r\nzebra\r\n", "CAF\x90", ""},
        {"a mark before a UTF-8 line", "\xef\xbb\xbf" "caf\xc3\xa9\r\n", "CAF\x90", ""},
        {"a rejected DOS line", "\xef\xbb\xbf" "ca!e\r\nlong\r\nx\r\n", "LONG",
         "standard input:1: a character no list can hold: ca!e\n"
         "standard input:3: shorter than 2 letters: x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Import would add to the list left by the case before. The five-letter list that the
        // first case also fills is not looked at, so it may stay.
        fs::remove(path("4LETTER.LST"));
        ASSERT_EQ(run({"import", "--rejects", path("rejects.txt"), "-"}, c.text), lists::kExitSuccess) << err_;
        EXPECT_EQ(readFile("4LETTER.LST"), c.list);
        EXPECT_EQ(readFile("rejects.txt"), c.rejects);
    }
}

// ---- inputs that are streams ----

TEST_F(Vocabulary, AFifoAndAPipeAreReadByName) {
    const std::string fifo = path("words.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // The writer comes after the import has opened the FIFO, as in a shell pipeline.
    std::thread writer([&] {
        const int fd = open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "lemon\nmelon\n", 12), 12);
        // Closing the only writing end is what gives the import its end of input.
        close(fd);
    });
    const int status = run({"import", fifo});
    // Joined before anything is checked, because destroying a thread that is still joinable ends
    // the whole process.
    writer.join();
    EXPECT_EQ(status, lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("5LETTER.LST"), "LEMONMELON");

    // A pipe by its /dev/fd name, as bash's <(zcat words.gz) gives it.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // Nobody is reading yet, but nine bytes fit in the pipe's buffer, so the write does not wait.
    ASSERT_EQ(write(ends[1], "lemon;50\n", 9), 9);
    // Has to be closed before the run: while a writing end is open, the reader in this same
    // process would wait for more instead of seeing the end.
    close(ends[1]);
    EXPECT_EQ(run({"export", "--scores-from", "/dev/fd/" + std::to_string(ends[0])}), lists::kExitSuccess) << err_;
    // Closed only after the run, since the /dev/fd name refers to this very descriptor.
    close(ends[0]);
    EXPECT_EQ(out_, "LEMON;50\nMELON\n");
    // /dev/null is a character device: an empty input.
    EXPECT_EQ(run({"import", "/dev/null"}), lists::kExitSuccess) << err_;
}

// ---- exit statuses ----

struct StatusCase {
    const char* what;
    std::function<void(const fs::path&)> setUp;  // given the directory, 3LETTER.LST = CATDOG in it
    std::vector<std::string> arguments;     // @ the test's directory, @name a file in it
    // 0 for a match, 1 for none, and 2 for trouble such as a missing directory, no lists at all or
    // a bad pattern.
    int find;                               // find's status
    // 0 also when nothing fitted, 1 when a list or the directory could not be worked on, 2 for a
    // bad pattern.
    int remove;                             // remove's status
    // An empty string is found in any text, so such a row checks the status alone.
    const char* message;                    // what standard error says, when the command fails
};

class Statuses : public Vocabulary, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(Statuses, FindAndRemoveAnswerAsGrepWould) {
    writeFile("3LETTER.LST", "CATDOG");
    const std::string directory = dir_.string();
    // Runs after the list is written, so that a case may replace or lock it, and once for both
    // commands.
    GetParam().setUp(dir_);
    fs::create_directory(dir_ / "empty");
    // find goes first because it leaves the list as it is, while remove may take CAT out of it.
    for (const char* command : {"find", "remove"}) {
        std::vector<std::string> arguments = {command};
        for (const std::string& a : GetParam().arguments) {
            // A bare @ has to be tested before the prefix, which it would also satisfy.
            arguments.push_back(a == "@" ? directory : a.starts_with("@") ? path(a.substr(1)) : a);
        }
        const int expected = std::string(command) == "find" ? GetParam().find : GetParam().remove;
        // runRaw and not run, because the cases name their own --dir and run would put in a second
        // one.
        EXPECT_EQ(runRaw(arguments), expected) << command << ": " << err_;
        // A command that fails says why; one that succeeds may say nothing.
        if (expected != 0) {
            EXPECT_NE(err_.find(GetParam().message), std::string::npos) << command << ": " << err_;
        }
        // Holds for every case, but matters for the pattern of 100000 brackets: the message may
        // give its size and must not repeat it whole.
        EXPECT_LT(err_.size(), 1000u) << command;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Statuses,
    ::testing::Values(
        StatusCase{"MissingDirectory", [](const fs::path&) {}, {"--dir", "@nowhere", "c?t"}, 2, 1, "no such directory"},
        StatusCase{"ADirectoryThatIsAFile", [](const fs::path&) {}, {"--dir", "@3LETTER.LST", "c?t"}, 2, 1,
                   "not a directory"},
        StatusCase{"NoLists", [](const fs::path&) {}, {"--dir", "@empty", "c?t"}, 2, 0, ""},
        StatusCase{"NoMatch", [](const fs::path&) {}, {"--dir", "@", "x?z"}, 1, 0, ""},
        StatusCase{"Match", [](const fs::path&) {}, {"--dir", "@", "c?t"}, 0, 0, ""},
        StatusCase{"BadPattern", [](const fs::path&) {}, {"--dir", "@", "c[at"}, 2, 2, "bad pattern 'c[at'"},
        StatusCase{"AHugeBadPatternIsNotEchoedWhole", [](const fs::path&) {}, {"--dir", "@", std::string(100000, '[')},
                   2, 2, "(100000 bytes)"},
        StatusCase{"UnreadableList",
                   [](const fs::path& d) {
                       fs::remove(d / "3LETTER.LST");
                       // A directory in the list's place makes reading fail with a known system
                       // message, without depending on permission bits.
                       fs::create_directory(d / "3LETTER.LST");
                   },
                   {"--dir", "@", "c?t"}, 2, 1, "3LETTER.LST: Is a directory"},
        StatusCase{"HeldList",
                   [](const fs::path& d) {
                       // As the editor holds an open list, for the rest of the test.
                       static wordlist::ListLock editor;
                       // The lock is static because it must outlive this function and still be
                       // held while the commands run. Releasing first lets the test run again in
                       // one process, where the lock would still be held from the time before.
                       // find only reads and succeeds all the same; remove has to write and fails.
                       editor.release();
                       editor.take((d / "3LETTER.LST").string());
                   },
                   {"--dir", "@", "c?t"}, 0, 1, "in use by another program"}),
    [](const ::testing::TestParamInfo<StatusCase>& c) { return std::string(c.param.what); });

// ---- usage errors of the new options ----

struct UsageCase {
    std::vector<std::string> arguments;  // @name: a file in the test's directory
    // kExitUsage where the command line or a pattern is at fault, kExitFailure where a named file
    // cannot be opened.
    int status;
    const char* complaint;
};

class NewOptionUsage : public Vocabulary, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(NewOptionUsage, IsRefusedWithAMessageAndNothingChanges) {
    writeFile("3LETTER.LST", "CATDOG");
    writeFile("s.txt", "cat;5\n");
    // The bad pattern stands on the second line, after a valid word. The message must name that
    // line, and DOG must not be removed on the strength of the first.
    writeFile("bad.txt", "dog\nc[at\n");
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) arguments.push_back(a.starts_with("@") ? path(a.substr(1)) : a);
    // Standard input offers a good word, so an import that went ahead in spite of the error would
    // add EMU and fail the last check.
    EXPECT_EQ(run(arguments, "emu\n"), GetParam().status);
    EXPECT_NE(err_.find(GetParam().complaint), std::string::npos) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
}

// No name generator is given, so the cases are known by their position, and one put in the middle
// renumbers those after it. The last case spells the list file's name in lower case, which must be
// refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewOptionUsage,
    ::testing::Values(
        UsageCase{{"export", "--scores-from", "@s.txt", "--scale", "@s.txt"}, lists::kExitUsage, "needs FILE:MAX"},
        UsageCase{{"export", "--scores-from", "@s.txt", "--scale", "@s.txt:0"}, lists::kExitUsage, "above 0"},
        UsageCase{{"export", "--scores-from", "@s.txt", "--scale", "other.txt:50"}, lists::kExitUsage,
                  "'other.txt', which this command does not read"},
        UsageCase{{"import", "--scale", "-:x", "-"}, lists::kExitUsage, "not '-:x'"},
        UsageCase{{"find", "--min-score", "5", "c*"}, lists::kExitUsage, "--min-score needs --scores-from"},
        UsageCase{{"find", "--by", "score", "c*"}, lists::kExitUsage, "--by score needs --scores-from"},
        UsageCase{{"find", "--by", "alpha", "--scores-from", "@s.txt", "c*"}, lists::kExitUsage,
                  "option --by takes list or score, not 'alpha'"},
        UsageCase{{"remove"}, lists::kExitUsage, "remove needs a PATTERN or --from FILE"},
        UsageCase{{"remove", "--from", "@bad.txt"}, lists::kExitUsage, "bad.txt:2: bad pattern 'c[at'"},
        UsageCase{{"import", "--exclude", "@bad.txt", "-"}, lists::kExitUsage, "bad.txt:2: bad pattern 'c[at'"},
        UsageCase{{"import", "--exclude", "@missing.txt", "-"}, lists::kExitFailure, "No such file or directory"},
        UsageCase{{"import", "--rejects", "@nowhere/r.txt", "-"}, lists::kExitFailure, "No such file or directory"},
        UsageCase{{"stats", "--scores-from", "@missing.txt"}, lists::kExitFailure, "No such file or directory"},
        UsageCase{{"import", "--rejects", "@3letter.lst", "-"}, lists::kExitUsage, "names a list file"}));

TEST_F(Vocabulary, FindWarnsOfWordsPastWhatTheEditorLoads) {
    // 70000 bytes make 14000 five-letter words, of which only the first 13107, or 65535 bytes, are
    // searched. The words are all alike, so the count also shows that repeats are counted one by
    // one. The shortfall is a warning only, and the status stays a success.
    writeFile("5LETTER.LST", std::string(70000, 'B'));
    EXPECT_EQ(run({"find", "--count", "b*"}), lists::kExitSuccess);
    EXPECT_EQ(out_, "13107\n");
    EXPECT_NE(err_.find("5LETTER.LST: 70000 bytes; only the first 13107 words are searched"), std::string::npos)
        << err_;
}

TEST_F(Vocabulary, AFailedSortGivesItsReason) {
    // Out of order on purpose: the sort has a change to write, and the unchanged bytes at the end
    // show that it was not made.
    writeFile("3LETTER.LST", "DOGCAT");
    ASSERT_EQ(chmod(path("3LETTER.LST").c_str(), 0444), 0);
    EXPECT_EQ(run({"sort"}), lists::kExitFailure);
    EXPECT_NE(err_.find("3LETTER.LST: access denied; left unchanged"), std::string::npos) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "DOGCAT");
}

}  // namespace

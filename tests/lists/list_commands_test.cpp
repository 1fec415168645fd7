/*
 * Drives the word-list command line inside the test process and compares its exit status, its two
 * captured output streams and the exact bytes left in the list files. A test usually writes lists
 * into the fixture's directory, runs one command, then reads the lists back. A list is plain
 * records with no separators, and the number in its name is the record length, so one stray byte
 * would shift what follows it. The captured text holds the latest run only, so a test that runs
 * twice must check or copy it in between. The usage cases and the statistics case need no list
 * directory.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lists/cli.h"
#include "lists/lists_test_support.h"
#include "wordlist/list_file.h"
#include "lists/list_stats.h"

namespace fs = std::filesystem;

namespace {

using lists_test::InputFile;

class ListsTool : public lists_test::ListDirectoryTest {
protected:
    // Puts the command first and "-" last, so the given options stand between them and the text
    // arrives as standard input. The options are taken by value because they are edited here.
    int import(const std::string& input, std::vector<std::string> options = {}) {
        options.insert(options.begin(), "import");
        options.push_back("-");
        return run(options, input);
    }
};

// Scores are ignored without --min-score, case is folded before words are compared, and a carriage
// return before the newline is dropped.
TEST_F(ListsTool, ImportAppendsNewWordsInInputOrderAfterTheExistingOnes) {
    writeFile("5LETTER.LST", "APPLEGRAPELEMON");
    writeFile("3LETTER.LST", "CAT");
    const std::string input =
        "melon;50\n"
        "apple;40\n"     // the list has it
        "peach;30\n"
        "Melon;20\n"     // the input had it
        "dog\n"
        "cat\n"
        "berry\r\n";
    EXPECT_EQ(import(input), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLEGRAPELEMONMELONPEACHBERRY");
    EXPECT_EQ(readFile("3LETTER.LST"), "CATDOG");
    // The columns after the name count words added, already present, repeated in the input,
    // rejected and cut at the limit. Here melon, peach and berry are added, apple is present and
    // Melon is the repeat.
    EXPECT_NE(out_.find("5LETTER.LST         3        1         1          0       0"), std::string::npos)
        << out_;
    EXPECT_NE(out_.find("3LETTER.LST         1        1         0          0       0"), std::string::npos)
        << out_;
}

// Both four-letter words are already there, so that list keeps its bytes, while ab brings a new
// file into being. No three-letter word is met, so neither a list nor a lock appears for that
// length.
TEST_F(ListsTool, ImportLeavesUnchangedListsAloneAndCreatesNewOnes) {
    writeFile("4LETTER.LST", "WORDLIST");
    EXPECT_EQ(import("word\nlist\nab\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("4LETTER.LST"), "WORDLIST");
    EXPECT_EQ(readFile("2LETTER.LST"), "AB");
    EXPECT_FALSE(fs::exists(path("3LETTER.LST")));
    // Beside the two lists only the hidden lock files of the lists it took up.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // A directory is walked in no fixed order, so the names are sorted first. The dot sorts before
    // the digits, which puts the lock files ahead of the lists.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".2LETTER.LST.lock", ".4LETTER.LST.lock", "2LETTER.LST",
                                               "4LETTER.LST"}));
}

TEST_F(ListsTool, ImportStopsALengthAtTheByteLimit) {
    // 2,183 words of 30 letters fit in 65,500 bytes; the list starts 2 short of that.
    std::string existing;
    for (int i = 0; i < 2181; ++i) {
        std::string word(30, 'A');
        // Writes i in base 26 into the last four letters, lowest digit last, so the words stay
        // distinct: i = 27 ends in AABB.
        for (int k = 0, n = i; k < 4; ++k, n /= 26) word[static_cast<size_t>(29 - k)] = static_cast<char>('A' + n % 26);
        existing += word;
    }
    writeFile("30LETTER.LST", existing);
    const std::string first(30, 'X');
    const std::string second(30, 'Y');
    const std::string third(30, 'Z');
    // The first Z word is cut, since 65,490 + 30 bytes would pass 65,500. The second still counts
    // as a repeat, not as another cut. The limit holds per list, so "more" is added all the same.
    EXPECT_EQ(import(first + "\n" + second + "\n" + third + "\n" + third + "\nmore\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("30LETTER.LST"), existing + first + second);
    EXPECT_EQ(readFile("30LETTER.LST").size(), 65490u);
    EXPECT_EQ(readFile("4LETTER.LST"), "MORE");
    EXPECT_NE(out_.find("30LETTER.LST        2        0         1          0       1"), std::string::npos)
        << out_;
    EXPECT_NE(err_.find("30LETTER.LST: full at 2183 words"), std::string::npos) << err_;
}

// The limit for five letters is 13,100 words, so this list is 7 words over. The import neither
// adds to it nor trims it.
TEST_F(ListsTool, ImportAddsNothingToAListAlreadyOverTheLimit) {
    const std::string loaded(65535 - 65535 % 5, 'Q');  // as a list can be loaded, 13,107 words
    writeFile("5LETTER.LST", loaded);
    EXPECT_EQ(import("fresh\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), loaded);
    EXPECT_NE(err_.find("1 word not added"), std::string::npos) << err_;
}

// What the cut says of the list: the limit it reached, or, for a list made
// longer elsewhere, its own size; either way the list is left as it was.
TEST_F(ListsTool, ImportTellsTheTrueSizeOfAListAlreadyOverTheLimit) {
    struct Case {
        size_t bytes;  // of 4LETTER.LST, all Q
        std::vector<std::string> options;
        const char* told;
    };
    // Whole words decide between "over" and "full". 65,504 bytes are 16,376 words, one too many;
    // 65,503 bytes are 16,375 words and 3 stray bytes, so the list is merely full and the message
    // gives 65,500 bytes. For a list that is over, the message gives the file's real size, stray
    // bytes included.
    const Case cases[] = {
        {68002, {}, "4LETTER.LST: already over the limit at 17000 words (68002 bytes, more than 65500); 1 word not added\n"},
        {68002, {"--best"},
         "4LETTER.LST: already over the limit at 17000 words (68002 bytes, more than 65500); 1 word lower-scored left out\n"},
        {65504, {}, "4LETTER.LST: already over the limit at 16376 words (65504 bytes, more than 65500); 1 word not added\n"},
        {65503, {}, "4LETTER.LST: full at 16375 words (65500 bytes); 1 word not added\n"},
        {65500, {}, "4LETTER.LST: full at 16375 words (65500 bytes); 1 word not added\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::string list(c.bytes, 'Q');
        writeFile("4LETTER.LST", list);
        // The new word differs from the Q words in the list, so it cannot pass as present and has
        // to meet the limit.
        EXPECT_EQ(import("zzzz\n", c.options), lists::kExitSuccess) << err_;
        EXPECT_EQ(readFile("4LETTER.LST"), list);
        EXPECT_NE(err_.find(c.told), std::string::npos) << err_;
    }
}

// The first import finds apple present and writes nothing, so the 3 stray bytes stay. The second
// adds a word, which must start at a multiple of 5; left in place, GRA would run into LEMON and
// misalign the records.
TEST_F(ListsTool, ImportDropsATrailingPartialRecordOnlyWhenItRewritesTheList) {
    writeFile("5LETTER.LST", "APPLEGRA");
    EXPECT_EQ(import("apple\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLEGRA");
    EXPECT_EQ(import("lemon\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLELEMON");
    EXPECT_NE(err_.find("trailing partial record of 3 bytes dropped"), std::string::npos) << err_;
}

// Words with a bad character are counted in the row of their own length: r2d2 under 4, hello!
// under 6, though no file is made for 6. The single letter and the 31-letter word have no list and
// go to the closing line. The empty line and the one of three spaces are the 2 blanks among 7
// lines read.
TEST_F(ListsTool, ImportCountsRejectionsByReason) {
    EXPECT_EQ(import("x\nabcdefghijklmnopqrstuvwxyzabcde\nhello!\nr2d2\n\n   \nfine\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("4LETTER.LST"), "FINE");
    EXPECT_FALSE(fs::exists(path("6LETTER.LST")));
    EXPECT_NE(out_.find("4LETTER.LST         1        0         0          1       0"), std::string::npos)
        << out_;
    EXPECT_NE(out_.find("6LETTER.LST         0        0         0          1       0"), std::string::npos)
        << out_;
    EXPECT_NE(out_.find("lines read: 7 (2 blank)"), std::string::npos) << out_;
    EXPECT_NE(out_.find("rejected: 1 shorter than 2 letters, 1 longer than 30 letters"), std::string::npos)
        << out_;
}

// The bound is inclusive, so alpha at 50 gets in. Bravo and foxtrot are below it; charlie, whose
// score is no number, and echo count as unscored.
TEST_F(ListsTool, MinScoreSkipsLowAndUnscoredEntries) {
    const std::string input = "alpha;50\nbravo;49\ncharlie\tninety\ndelta,75\necho\nfoxtrot;-3\n";
    EXPECT_EQ(import(input, {"--min-score", "50"}), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "ALPHADELTA");
    EXPECT_FALSE(fs::exists(path("7LETTER.LST")));
    EXPECT_NE(out_.find("skipped: 2 scored below 50, 2 without a score"), std::string::npos) << out_;

    // A lower bound admits bravo and foxtrot too, while alpha and delta are now present and keep
    // their places. Charlie still has no usable score, so the seven-letter list holds FOXTROT
    // alone.
    EXPECT_EQ(import(input, {"--min-score=-5"}), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "ALPHADELTABRAVO");
    EXPECT_EQ(readFile("7LETTER.LST"), "FOXTROT");
}

// Repeats are tracked across the files, so the second river counts as repeated, not as present in
// the list.
TEST_F(ListsTool, ImportReadsSeveralFilesAsOneInput) {
    writeFile("a.txt", "stone\nriver\n");
    writeFile("b.txt", "river;10\ncloud\n");
    EXPECT_EQ(run({"import", path("a.txt"), path("b.txt")}), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "STONERIVERCLOUD");
    EXPECT_NE(out_.find("5LETTER.LST         3        0         1"), std::string::npos) << out_;
}

// The first file is readable and holds a new word, yet nothing of it may be saved once a later
// file fails to open.
TEST_F(ListsTool, AMissingInputFileChangesNothing) {
    writeFile("a.txt", "stone\n");
    EXPECT_EQ(run({"import", path("a.txt"), path("missing.txt")}), lists::kExitFailure);
    EXPECT_FALSE(fs::exists(path("5LETTER.LST")));
    EXPECT_NE(err_.find("missing.txt"), std::string::npos) << err_;
}

// One list that cannot be written does not hold back the others: AB is saved, and the exit status
// still reports the failure.
TEST_F(ListsTool, AReadOnlyListIsLeftUnchangedAndFails) {
    writeFile("5LETTER.LST", "APPLE");
    ASSERT_EQ(chmod(path("5LETTER.LST").c_str(), 0444), 0);
    EXPECT_EQ(import("lemon\nab\n"), lists::kExitFailure);
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLE");
    EXPECT_EQ(readFile("2LETTER.LST"), "AB");
    EXPECT_NE(err_.find("5LETTER.LST: access denied; left unchanged"), std::string::npos) << err_;
    EXPECT_NE(out_.find("(not saved, left unchanged)"), std::string::npos) << out_;
}

TEST_F(ListsTool, AFailedWriteGivesTheSystemsReason) {
    writeFile("5LETTER.LST", "APPLE");
    rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit low = original;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // without privileges. Passing the limit also raises SIGXFSZ, whose default action ends the
    // process, so this test can finish only where that signal is ignored, blocked or handled.
    low.rlim_cur = 8;  // the 6-byte input fits, the 10-byte list does not
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const int status = import("lemon\n");
    // The limit covers the whole process, so it is lifted before any check can fail and leave the
    // test early, or write a file of its own.
    setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_EQ(status, lists::kExitFailure);
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLE");
    EXPECT_NE(err_.find("5LETTER.LST: write failed: " + wordlist::describeError(EFBIG)), std::string::npos) << err_;
}

TEST_F(ListsTool, AnUnreadableListIsNeitherReadNorWritten) {
    // A directory under the list's name cannot be read as a file, whatever permissions the user
    // has.
    fs::create_directory(dir_ / "5LETTER.LST");
    EXPECT_EQ(import("lemon\n"), lists::kExitFailure);
    EXPECT_TRUE(fs::is_directory(dir_ / "5LETTER.LST"));
    EXPECT_NE(out_.find("(unreadable, left unchanged)"), std::string::npos) << out_;
}

// Length is counted in folded letters, not input bytes: spaces and the apostrophe drop out, ß
// stays one letter, and the line with bare \xe9 bytes, which is not valid UTF-8, is read as ÉTÉ.
// Export goes from the shortest list up and keeps the import order within a list.
TEST_F(ListsTool, ExportGivesTheFoldedWordsBack) {
    const std::string input =
        "caf\u00e9;50\n\u00fcber\nice cream\nO\u2019Neill\nstra\u00dfe\n\xe9t\xe9\nab\nzz;1\n";
    ASSERT_EQ(import(input), lists::kExitSuccess);
    EXPECT_EQ(run({"export"}), lists::kExitSuccess) << err_;
    EXPECT_EQ(out_, "AB\nZZ\n\u00c9T\u00c9\nCAF\u00c9\n\u00dcBER\nONEILL\nSTRA\u00dfE\nICECREAM\n");
    EXPECT_EQ(err_, "");

    // What export writes imports back to the very same bytes.
    const std::string exported = out_;
    // These two lists hold the accented words and the ß, where a lossy conversion between the
    // list's bytes and the exported UTF-8 would show.
    const std::string before = readFile("4LETTER.LST") + readFile("6LETTER.LST");
    EXPECT_EQ(import(exported), lists::kExitSuccess);
    EXPECT_EQ(readFile("4LETTER.LST") + readFile("6LETTER.LST"), before);
    EXPECT_NE(out_.find("4LETTER.LST         0        2         0"), std::string::npos) << out_;
}

// Lists come out in the order the lengths are given, 4 before 2, and the three-letter list that
// was not asked for is left out.
TEST_F(ListsTool, ExportOfChosenLengthsWithScores) {
    writeFile("2LETTER.LST", "ABCD");
    writeFile("3LETTER.LST", "CATDOG");
    writeFile("4LETTER.LST", "WORD");
    EXPECT_EQ(run({"export", "--scores", "50", "4", "2"}), lists::kExitSuccess);
    EXPECT_EQ(out_, "WORD;50\nAB;50\nCD;50\n");
}

TEST_F(ListsTool, ExportSkipsBadRecordsAndAPartialOneAndSaysSo) {
    // The 17 bytes are CAT, three blanks, D0G, EMU, three CP437 bytes for É, Ä and Ö, and the
    // stray XY. Records are numbered from 1, so the bad ones are 2 and 3. Skipping them is
    // reported but does not fail the command.
    writeFile("3LETTER.LST", std::string("CAT   D0GEMU\x90\x8e\x99XY", 17));
    EXPECT_EQ(run({"export", "3"}), lists::kExitSuccess);
    EXPECT_EQ(out_, "CAT\nEMU\n\u00c9\u00c4\u00d6\n");
    EXPECT_NE(err_.find("3LETTER.LST: record 2 holds characters a word cannot hold; skipped"),
              std::string::npos)
        << err_;
    EXPECT_NE(err_.find("record 3 holds"), std::string::npos) << err_;
    EXPECT_NE(err_.find("trailing partial record of 2 bytes ignored"), std::string::npos) << err_;
}

// The list that exists is still exported; the missing one only turns the exit status into a
// failure.
TEST_F(ListsTool, ExportOfAMissingListFails) {
    writeFile("3LETTER.LST", "CAT");
    EXPECT_EQ(run({"export", "3", "7"}), lists::kExitFailure);
    EXPECT_EQ(out_, "CAT\n");
    EXPECT_NE(err_.find("7LETTER.LST"), std::string::npos) << err_;
}

// 23 bytes make 7 records of 3 and 2 bytes over. Bad records count as words too, so the words
// figure is not the number of usable ones.
TEST(ListStats, CountsDuplicatesBadRecordsAndThePartialRecord) {
    const std::string bytes("CATDOGCAT   DOGCAtCATXY", 23);
    const lists::ListStats stats = lists::computeListStats(bytes, 3);
    EXPECT_EQ(stats.words, 7u);
    EXPECT_EQ(stats.bytes, 23u);
    EXPECT_EQ(stats.duplicates, 3u);  // CAT twice more, DOG once more
    EXPECT_EQ(stats.incomplete, 2u);  // the blanks and the lower-case t
    EXPECT_EQ(stats.partialBytes, 2u);
}

// Rows follow the length as a number; sorted by name, 12LETTER.LST would come first. Lengths
// without a file get no row.
TEST_F(ListsTool, StatsShowsEveryList) {
    writeFile("3LETTER.LST", "CATDOGCAT   XY");
    writeFile("12LETTER.LST", "CROSSWORDERS");
    EXPECT_EQ(run({"stats"}), lists::kExitSuccess);
    EXPECT_EQ(out_,
              "list            words    bytes  duplicates  incomplete  partial\n"
              "3LETTER.LST         4       14           1           1        2\n"
              "  3LETTER.LST ends in a partial record of 2 bytes: \"XY\"\n"
              "12LETTER.LST        1       12           0           0        0\n");
}

TEST_F(ListsTool, StatsNotesAListOverTheLimit) {
    // 65,505 bytes are 13,101 words, one past the limit. They are all alike, so every one but the
    // first is a duplicate.
    writeFile("5LETTER.LST", std::string(65505, 'A'));
    EXPECT_EQ(run({"stats"}), lists::kExitSuccess);
    EXPECT_NE(out_.find("5LETTER.LST     13101    65505       13100           0        0"), std::string::npos)
        << out_;
    EXPECT_NE(out_.find("cuts it to 13100 words"), std::string::npos) << out_;
}

// The complaint is a fragment looked for anywhere in the error text, not the whole message.
struct UsageCase {
    std::vector<std::string> arguments;
    const char* complaint;
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// Calls the command line directly, so the arguments arrive exactly as listed, even an empty list.
// Real input is supplied, so a command that wrongly went ahead would have a word to import.
TEST_P(UsageErrors, ExitTwoWithAMessageAndTouchNothing) {
    const InputFile in("apple\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(lists::runCli(GetParam().arguments, in.fd(), out, err), lists::kExitUsage);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(err.str().starts_with("gridfill-lists: ")) << err.str();
    EXPECT_NE(err.str().find(GetParam().complaint), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Try 'gridfill-lists --help'"), std::string::npos);
}

// The cases cover both ends of the valid lengths, 2 to 30, and a number with trailing characters.
// Options belong to their command: --scores is unknown to import and --min-score to export. A
// missing value and an empty one, as in --dir=, get different complaints.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrors,
    ::testing::Values(UsageCase{{}, "a command is needed"},
                      UsageCase{{"bogus"}, "unknown command 'bogus'"},
                      UsageCase{{"--frob"}, "unknown command '--frob'"},
                      UsageCase{{"import"}, "needs at least one FILE"},
                      UsageCase{{"import", "--min-score", "high", "-"}, "needs a whole number, not 'high'"},
                      UsageCase{{"import", "--min-score"}, "option --min-score needs a value"},
                      UsageCase{{"import", "--scores", "5", "-"}, "unknown option '--scores'"},
                      UsageCase{{"import", "--dir"}, "option --dir needs a value"},
                      UsageCase{{"import", "--dir="}, "option --dir needs a directory"},
                      UsageCase{{"export", "1"}, "not a list length: '1'"},
                      UsageCase{{"export", "31"}, "not a list length: '31'"},
                      UsageCase{{"export", "05x"}, "not a list length: '05x'"},
                      UsageCase{{"export", "--min-score", "5"}, "unknown option '--min-score'"},
                      UsageCase{{"export", "--scores", "5.5"}, "needs a whole number"},
                      UsageCase{{"stats", "extra"}, "stats takes no operands"},
                      UsageCase{{"stats", "-x"}, "unknown option '-x'"}));

// Help after a command wins over its operand check: import without a FILE is otherwise a usage
// error.
TEST_F(ListsTool, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(runRaw({"--help"}), lists::kExitSuccess);
    EXPECT_TRUE(out_.starts_with("Usage: gridfill-lists COMMAND")) << out_;
    EXPECT_EQ(err_, "");
    EXPECT_EQ(runRaw({"import", "--help"}), lists::kExitSuccess);
    EXPECT_TRUE(out_.starts_with("Usage: gridfill-lists")) << out_;
    EXPECT_EQ(runRaw({"--version"}), lists::kExitSuccess);
    EXPECT_EQ(out_, "gridfill-lists 2.2.0\n");
}

// An absent directory is a failure, not a usage error, and an import must not create it.
TEST_F(ListsTool, AMissingDirectoryFails) {
    EXPECT_EQ(runRaw({"stats", "--dir", path("nowhere")}), lists::kExitFailure);
    EXPECT_NE(err_.find("no such directory"), std::string::npos) << err_;
    EXPECT_EQ(runRaw({"import", "--dir", path("nowhere"), "-"}, "apple\n"), lists::kExitFailure);
    EXPECT_FALSE(fs::exists(path("nowhere")));
}

// The double dash ends the options, but a dash after it still means standard input, not a file of
// that name.
TEST_F(ListsTool, ADashOperandAfterDoubleDashIsStillStandardInput) {
    EXPECT_EQ(run({"import", "--", "-"}, "lemon\n"), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "LEMON");
}

}  // namespace

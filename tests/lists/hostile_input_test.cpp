// gridfill-lists on what is not a word list: special files, binary files,
// huge lines and huge lists are refused or read within bounded memory, every
// input is judged before a list is touched, and messages carry the real reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lists/cli.h"
#include "lists/lists_test_support.h"
#include "lists/text_input.h"
#include "wordlist/characters.h"

namespace fs = std::filesystem;

namespace {

using lists_test::InputFile;

// Gives each test a fresh scratch directory with an empty lists directory inside. Input files go
// beside lists, not in it, so that lists() reports just what the command wrote.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Not const, because mkdtemp writes the chosen name over the X's in place.
        std::string pattern = (fs::temp_directory_path() / "gridfill_hostile_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directory(dir_ / "lists");
        // A regression to a blocking open would hang here for ever; end the run instead.
        alarm(60);
    }
    void TearDown() override {
        // Cancels the pending alarm, which would otherwise go off during a later test and end the
        // whole run.
        alarm(0);
        std::error_code ignored;
        // The error_code overload keeps a failed clean-up from throwing out of TearDown.
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::string listPath(const std::string& name) const { return (dir_ / "lists" / name).string(); }
    void writeFile(const std::string& file, const std::string& bytes) const {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
    static std::string readFile(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The lists directory's plain files (lock files left out).
    std::vector<std::string> lists() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_ / "lists")) {
            const std::string name = entry.path().filename();
            if (!name.starts_with(".")) names.push_back(name);
        }
        // A directory is iterated in no defined order, so the names are sorted to compare with a
        // fixed vector.
        std::sort(names.begin(), names.end());
        return names;
    }

    int runWithInputFd(std::vector<std::string> arguments, int input) {
        // Options go right after the command name: import - becomes import --dir DIR -. The
        // arguments must therefore hold at least the command.
        arguments.insert(arguments.begin() + 1, {"--dir", (dir_ / "lists").string()});
        std::ostringstream out;
        std::ostringstream err;
        const int status = lists::runCli(arguments, input, out, err);
        out_ = out.str();
        err_ = err.str();
        return status;
    }
    int run(std::vector<std::string> arguments, const std::string& input = "") {
        // Owns the descriptor lent to the run, so it has to live until runWithInputFd returns.
        const InputFile in(input);
        return runWithInputFd(std::move(arguments), in.fd());
    }

    fs::path dir_;
    std::string out_;
    std::string err_;
};

// One kind of thing that can stand where a list is expected. make returns void because the ASSERT
// macros inside it can be used only in void functions; reason is the text expected after the path
// and a colon.
struct SpecialList {
    const char* what;
    void (*make)(const std::string& list);
    const char* reason;
};

// WithParamInterface rather than TestWithParam, since HostileInput already derives from Test and a
// second Test base would be ambiguous.
class SpecialListFiles : public HostileInput, public ::testing::WithParamInterface<SpecialList> {};

// Each command meets the list, refuses it by name with exit status 1 and
// leaves it as it was; import writes no other list either.
TEST_P(SpecialListFiles, EveryCommandRefusesItByName) {
    const std::string list = listPath("5LETTER.LST");
    GetParam().make(list);
    // A healthy list beside the bad one shows that stats and export still serve it, and that
    // import leaves it alone.
    writeFile(listPath("3LETTER.LST"), "CAT");
    const std::string expected = list + ": " + GetParam().reason;

    EXPECT_EQ(run({"stats"}), lists::kExitFailure);
    EXPECT_NE(err_.find(expected), std::string::npos) << err_;
    EXPECT_NE(out_.find("3LETTER.LST"), std::string::npos) << out_;

    EXPECT_EQ(run({"export", "5"}), lists::kExitFailure);
    EXPECT_NE(err_.find(expected), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
    // Every list present: a looping link is present to no one.
    struct stat followed {};
    // stat follows links and fails on the loop alone. A bare export then passes over that list and
    // succeeds, while export 5 above, which asks for it by length, fails.
    const bool present = stat(list.c_str(), &followed) == 0;
    EXPECT_EQ(run({"export"}), present ? lists::kExitFailure : lists::kExitSuccess);
    EXPECT_EQ(out_, "CAT\n");

    // dog could go into the healthy 3-letter list, but lemon needs the bad one, so neither is
    // saved and the file still reads CAT.
    EXPECT_EQ(run({"import", "-"}, "lemon\ndog\n"), lists::kExitFailure);
    EXPECT_NE(err_.find(expected + "; left unchanged"), std::string::npos) << err_;
    EXPECT_NE(err_.find("no list was written"), std::string::npos) << err_;
    EXPECT_EQ(readFile(listPath("3LETTER.LST")), "CAT");
    EXPECT_NE(out_.find("(unreadable, left unchanged)"), std::string::npos) << out_;
    EXPECT_NE(out_.find("(not saved, left unchanged)"), std::string::npos) << out_;
    struct stat st {};
    // lstat looks at the name itself, so the two links count as links. An import that had replaced
    // the entry with a new file would show up here as a regular file.
    ASSERT_EQ(lstat(list.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
}

// The last argument turns what into the test name's suffix, so those strings must be unique and
// hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialListFiles,
    ::testing::Values(
        SpecialList{"Fifo", [](const std::string& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); },
                    "not a regular file (a FIFO)"},
        SpecialList{"Directory", [](const std::string& list) { fs::create_directory(list); }, "Is a directory"},
        SpecialList{"DevZeroLink",
                    [](const std::string& list) { ASSERT_EQ(symlink("/dev/zero", list.c_str()), 0); },
                    "not a regular file (a character device)"},
        SpecialList{"SymlinkLoop", [](const std::string& list) { ASSERT_EQ(symlink(list.c_str(), list.c_str()), 0); },
                    strerror(ELOOP)}),
    [](const ::testing::TestParamInfo<SpecialList>& kind) { return std::string(kind.param.what); });

struct BadInput {
    const char* what;
    // Makes the input in `scratch`; returns the FILE operand ("-" for
    // standard input, and then *fd is set).
    std::string (*make)(const fs::path& scratch, int* fd);
    // Expected after the program name and the operand, as in "gridfill-lists: standard input: Is a
    // directory".
    const char* reason;
};

class BadInputs : public HostileInput, public ::testing::WithParamInterface<BadInput> {};

std::string makeFile(const fs::path& scratch, const std::string& name, const std::string& bytes) {
    const std::string file = (scratch / name).string();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return file;
}

// Good words stand before and after the binary part, so a reader that took lines as they came
// would have words to save.
std::string binaryBytes() {
    std::string bytes = "apple\nlemon\n";
    // The length is given because the bytes include NULs, at which a plain C string would end. The
    // literal is split after \x7f because the E would otherwise be read as another hex digit.
    bytes += std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10);
    bytes += "melon\n";
    return bytes;
}

// A good input comes first: a bad one after it still leaves every list
// untouched, since every input is judged before any line is taken.
TEST_P(BadInputs, AreRefusedByNameBeforeAnyListIsTouched) {
    writeFile(path("good.txt"), "apple\nab\n");
    // Stays -1 when the operand is a path; the run then gets no usable standard input and must not
    // need one.
    int fd = -1;
    const std::string operand = GetParam().make(dir_, &fd);
    const int status = runWithInputFd({"import", path("good.txt"), operand}, fd);
    // The descriptor was opened by make and is closed here, once the run is over.
    if (fd >= 0) close(fd);
    EXPECT_EQ(status, lists::kExitFailure);
    const std::string shown = operand == "-" ? "standard input" : operand;
    EXPECT_NE(err_.find("gridfill-lists: " + shown + ": " + GetParam().reason), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
    // good.txt alone would have made a 5-letter list with APPLE and a 2-letter list with AB.
    EXPECT_EQ(lists(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadInputs,
    ::testing::Values(
        BadInput{"DirectoryAsFile", [](const fs::path&, int*) { return fs::temp_directory_path().string(); },
                 "Is a directory"},
        BadInput{"DirectoryOnStandardInput",
                 [](const fs::path&, int* fd) {
                     *fd = open(fs::temp_directory_path().c_str(), O_RDONLY | O_DIRECTORY);
                     // Opening a directory for reading succeeds, so the refusal has to come from
                     // the command and not from open.
                     return std::string("-");
                 },
                 "Is a directory"},
        // A character device is read as a stream now, and /dev/zero is then binary.
        BadInput{"DevZeroAsFile", [](const fs::path&, int*) { return std::string("/dev/zero"); },
                 "binary file (it holds NUL bytes), not a text word list"},
        BadInput{"DevZeroOnStandardInput",
                 [](const fs::path&, int* fd) {
                     *fd = open("/dev/zero", O_RDONLY);
                     return std::string("-");
                 },
                 "binary file (it holds NUL bytes), not a text word list"},
        BadInput{"BinaryFile",
                 [](const fs::path& scratch, int*) { return makeFile(scratch, "ls.bin", binaryBytes()); },
                 "binary file (it holds NUL bytes), not a text word list"},
        BadInput{"BinaryOnStandardInput",
                 [](const fs::path& scratch, int* fd) {
                     *fd = open(makeFile(scratch, "ls.bin", binaryBytes()).c_str(), O_RDONLY);
                     return std::string("-");
                 },
                 "binary file (it holds NUL bytes), not a text word list"},
        BadInput{"MissingFile", [](const fs::path& scratch, int*) { return (scratch / "nowhere.txt").string(); },
                 strerror(ENOENT)},
        BadInput{"PathThroughAFile",
                 [](const fs::path& scratch, int*) {
                     // Uses a regular file as if it were a directory, which the system reports as
                     // ENOTDIR, not ENOENT.
                     return makeFile(scratch, "plain.txt", "apple\n") + "/words.txt";
                 },
                 strerror(ENOTDIR)}),
    [](const ::testing::TestParamInfo<BadInput>& kind) { return std::string(kind.param.what); });

// The binary check covers the first block; a NUL after it spoils its own entry and the import goes
// on.
TEST_F(HostileInput, ANulPastTheFirstBlockIsOnlyABadEntry) {
    std::string text;
    while (text.size() <= lists::kFirstBlock) text += "apple\n";
    // The explicit length 6 keeps the NUL and what follows. The entry is five bytes long, so it is
    // counted in the 5-letter row.
    text += std::string("nu\0ll\n", 6);
    text += "lemon\n";
    EXPECT_EQ(run({"import", "-"}, text), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile(listPath("5LETTER.LST")), "APPLELEMON");
    // The number of apple lines the loop wrote, six bytes each, until the text was longer than the
    // block. With a block of 12 bytes it would stop at 18, three lines, and (12 + 6) / 6 is 3.
    const size_t apples = (lists::kFirstBlock + 6) / 6;
    // Two words are new, APPLE and LEMON; each apple after the first is a duplicate, and the entry
    // with the NUL is the one rejected.
    EXPECT_NE(out_.find("5LETTER.LST         2        0      " + std::to_string(apples - 1) + "          1"),
              std::string::npos)
        << out_;
}

TEST_F(HostileInput, AnOverlongLineIsCountedAndSkipped) {
    const std::string longest(lists::kLongestLine, 'a');  // a line of exactly the limit is still read
    const std::string text = "apple\n" + std::string(lists::kLongestLine + 1, 'b') + "\nlemon\n" + longest +
                             "\n" + std::string(100000, 'c');  // the last line has no line feed
    EXPECT_EQ(run({"import", "-"}, text), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile(listPath("5LETTER.LST")), "APPLELEMON");
    // The five lines are apple, the b's, lemon, the a's and the c's. The a's just fit the line
    // limit, so they are read and then rejected for having more than 30 letters; the b's and c's
    // are the two overlong lines.
    EXPECT_NE(out_.find("lines read: 5 (0 blank)"), std::string::npos) << out_;
    EXPECT_NE(out_.find("rejected: 0 shorter than 2 letters, 1 longer than 30 letters\n"
                        "rejected: 2 lines longer than 4096 bytes\n"),
              std::string::npos)
        << out_;
}

// A single line of 100 MB: the child's peak memory grows by far less than the
// line, which can only be counted and dropped.
TEST_F(HostileInput, AHundredMegabyteLineCostsBoundedMemory) {
    // data carries the text to the child and result brings its report back. The import runs in a
    // child because ru_maxrss is a peak that never falls, so growth has to be measured in a
    // process that does nothing else.
    int data[2];
    int result[2];
    ASSERT_EQ(pipe(data), 0);
    ASSERT_EQ(pipe(result), 0);
    const std::string listsDir = (dir_ / "lists").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // If the child kept its own copy of the write end, its read would never see the end of the
        // input.
        close(data[1]);
        close(result[0]);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        std::ostringstream out;
        std::ostringstream err;
        const int status = lists::runCli({"import", "--dir", listsDir, "-"}, data[0], out, err);
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        // Status and growth come first, parted by a space, so that the parent can read them back
        // as numbers; the command's own text follows.
        const std::string report = std::to_string(status) + " " + std::to_string(after.ru_maxrss - before.ru_maxrss) +
                                   "\n" + out.str() + err.str();
        const ssize_t ignored = write(result[1], report.data(), report.size());
        (void)ignored;
        // Leaves without returning into the test runner, and without running exit handlers or
        // flushing buffers copied from the parent.
        _exit(0);
    }
    close(data[0]);
    // Without this the read loop below would wait for ever, as the parent itself would still hold
    // a write end.
    close(result[1]);
    // One MiB with no line feed; a hundred of them make a single line of 104,857,600 bytes.
    const std::string chunk(1 << 20, 'q');
    bool written = write(data[1], "apple\n", 6) == 6;
    for (int i = 0; i < 100 && written; ++i) {
        written = write(data[1], chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size());
    }
    // Ends the long line and adds a good word, to show that reading picks up again after the
    // dropped bytes.
    written = written && write(data[1], "\nlemon\n", 7) == 7;
    // Tells the child that the input is over. This must come before the read loop, since the child
    // reports only after its import has finished.
    close(data[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = read(result[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(got));
    close(result[0]);
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    // Checked only now, so that a failed write still leaves the pipes closed and the child waited
    // for.
    ASSERT_TRUE(written);
    std::istringstream fields(report);
    // Both start at -1 and keep it when the child died without a report, which then fails the
    // checks below.
    int status = -1;
    long grownKilobytes = -1;
    fields >> status >> grownKilobytes;
    EXPECT_EQ(status, lists::kExitSuccess) << report;
    EXPECT_GE(grownKilobytes, 0) << report;
    EXPECT_LT(grownKilobytes, 16 * 1024) << report;  // the line is 102,400 KB
    EXPECT_NE(report.find("rejected: 1 line longer than 4096 bytes"), std::string::npos) << report;
    EXPECT_EQ(readFile(listPath("5LETTER.LST")), "APPLELEMON");
}

// A sparse list of 1 GB: stats and export read no more than the editor loads,
// and the columns stay apart.
TEST_F(HostileInput, AHugeSparseListIsReadOnlyAsFarAsTheEditorLoads) {
    const std::string list = listPath("5LETTER.LST");
    writeFile(list, "APPLELEMON");
    // Lengthens the file from 10 bytes to 1 GiB; the added part reads as NULs and needs hardly any
    // disk space.
    ASSERT_EQ(truncate(list.c_str(), 1LL << 30), 0);
    EXPECT_EQ(run({"stats"}), lists::kExitSuccess) << err_;
    // Reading the row field by field also fails when two wide numbers run together without a
    // space.
    std::istringstream row(out_.substr(out_.find("5LETTER.LST")));
    std::string name;
    long long words = 0, bytes = 0, duplicates = 0, incomplete = 0, partial = 0;
    row >> name >> words >> bytes >> duplicates >> incomplete >> partial;
    EXPECT_EQ(name, "5LETTER.LST");
    // The word count comes from the file size, 214,748,364 whole records with 4 bytes left over,
    // and not from the part that is loaded.
    EXPECT_EQ(words, (1LL << 30) / 5);
    EXPECT_EQ(bytes, 1LL << 30);
    // The 13,107 records are APPLE, LEMON and 13,105 of NULs. The NUL records are all incomplete,
    // and all but one of them duplicates.
    EXPECT_EQ(duplicates, 13104);  // of the 13,107 records loaded, the NUL ones but the first
    EXPECT_EQ(incomplete, 13105);
    EXPECT_EQ(partial, (1LL << 30) % 5);
    EXPECT_NE(out_.find("counted in the first 13107 words"), std::string::npos) << out_;

    EXPECT_EQ(run({"export", "5"}), lists::kExitSuccess);
    // Records made of NULs are not written out, so two words remain of the 13,107.
    EXPECT_EQ(out_, "APPLE\nLEMON\n");
    EXPECT_NE(err_.find("only the first 13107 words are written"), std::string::npos) << err_;

    EXPECT_EQ(run({"import", "-"}, "melon\n"), lists::kExitSuccess);
    struct stat st {};
    ASSERT_EQ(stat(list.c_str(), &st), 0);
    // MELON is new, but the list already holds more than can be loaded. The import still succeeds,
    // and the unchanged size shows that nothing was appended.
    EXPECT_EQ(st.st_size, 1LL << 30);  // full already: nothing added, nothing written
}

// Every byte a list can hold, in every pair, goes out through export and
// comes back through import --exact as the very same bytes. A plain import
// folds the eight lower-case letters that have a capital in code page 437.
TEST_F(HostileInput, ExportThenImportExactGivesBackEveryAcceptedByte) {
    std::string accepted;
    // An int, because a uint8_t counter would wrap at 255 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        if (wordlist::isAcceptedCharacter(static_cast<uint8_t>(code))) accepted.push_back(static_cast<char>(code));
    }
    // Pins the size of the accepted set at 82, so a change to it is noticed here before the
    // comparisons below.
    ASSERT_EQ(accepted.size(), 26u + 40u + 16u);
    std::string pairs;
    // Each ordered pair occurs once, 82 times 82 or 6,724 words, so an exact import has no
    // duplicates to drop and must give back the same bytes in the same order.
    for (const char first : accepted) {
        for (const char second : accepted) {
            pairs += first;
            pairs += second;
        }
    }
    // Thirty different bytes from after the first 26 make one word of the greatest length.
    const std::string thirty = accepted.substr(26, 30);
    writeFile(listPath("2LETTER.LST"), pairs);
    writeFile(listPath("30LETTER.LST"), thirty);
    ASSERT_EQ(run({"export"}), lists::kExitSuccess) << err_;
    const std::string exported = out_;

    // Starts again from no lists. With the old ones in place the words would be there already, and
    // the comparison would pass even if import did nothing.
    fs::remove_all(dir_ / "lists");
    fs::create_directory(dir_ / "lists");
    EXPECT_EQ(run({"import", "--exact", "-"}, exported), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile(listPath("2LETTER.LST")), pairs);
    EXPECT_EQ(readFile(listPath("30LETTER.LST")), thirty);

    fs::remove_all(dir_ / "lists");
    fs::create_directory(dir_ / "lists");
    EXPECT_EQ(run({"import", "-"}, exported), lists::kExitSuccess) << err_;
    const std::string folded = readFile(listPath("2LETTER.LST"));
    EXPECT_LT(folded.size(), pairs.size());  // u-umlaut and U-umlaut fold to one word
    // 0x81 is the small u-umlaut in code page 437; after folding it may stand in neither half of a
    // pair.
    EXPECT_EQ(folded.find('\x81'), std::string::npos);
}

TEST_F(HostileInput, ExactKeepsCaseAndRejectsWhatNoListHolds) {
    EXPECT_EQ(run({"import", "--exact", "-"}, "\u00fcBER\nAPPLE\napple\nCAF\u00e9\n"), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile(listPath("4LETTER.LST")), "\x81" "BERCAF\x82");
    EXPECT_EQ(readFile(listPath("5LETTER.LST")), "APPLE");
    // One word is new, APPLE. The lower-case apple is rejected rather than counted as a duplicate,
    // because --exact does not raise it to capitals first.
    EXPECT_NE(out_.find("5LETTER.LST         1        0         0          1"), std::string::npos) << out_;
}

// Keeps what the splitter delivers, in order. Lines are copied into strings, so the record does
// not depend on the splitter's buffer, and the overlong mark cannot equal a real line here because
// those repeat a single letter.
class RecordingSink : public lists::LineSink {
public:
    void addLine(std::string_view line) override { lines.emplace_back(line); }
    void addOverlongLine() override { lines.emplace_back("<overlong>"); }
    std::vector<std::string> lines;
};

// The splitter, fed the same text cut into random pieces, gives the lines a
// plain split gives, with each line past the limit replaced by one mark.
TEST(LineSplitter, AgreesWithAPlainSplitWhereverTheBlocksEnd) {
    // A fixed seed, so that a failing round comes up again on the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int lineCount = std::uniform_int_distribution<int>(0, 12)(random);
        for (int i = 0; i < lineCount; ++i) {
            // About one line in four has a length from two below the limit to two above it, so
            // both sides of the limit are met; the others have 0 to 40 letters, empty lines
            // included.
            const size_t length = std::uniform_int_distribution<int>(0, 3)(random) == 0
                                      ? lists::kLongestLine - 2 + std::uniform_int_distribution<size_t>(0, 4)(random)
                                      : std::uniform_int_distribution<size_t>(0, 40)(random);
            text += std::string(length, static_cast<char>('a' + i));
            // The last line goes without its line feed about half the time, which leaves it for
            // finish() to deliver.
            if (i + 1 < lineCount || std::uniform_int_distribution<int>(0, 1)(random) == 0) text += '\n';
        }
        std::vector<std::string> expected;
        // A line feed ends a line and does not begin another: "a\n" is one line, and "a\n\nb" is
        // three with an empty one in the middle.
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            expected.push_back(line.size() > lists::kLongestLine ? "<overlong>" : line);
            start = end + 1;
        }
        RecordingSink sink;
        lists::LineSplitter splitter(sink);
        for (size_t at = 0; at < text.size();) {
            // Pieces of 1 to 5000 bytes can be longer than the line limit, so a line may be cut
            // several times or lie whole within one piece. substr shortens the last piece to what
            // is left.
            const size_t piece = std::uniform_int_distribution<size_t>(1, 5000)(random);
            splitter.add(std::string_view(text).substr(at, piece));
            at += piece;
        }
        // Must follow the last add, since until then the splitter cannot know that an unfinished
        // line is complete.
        splitter.finish();
        ASSERT_EQ(sink.lines, expected) << "round " << round;
    }
}

}  // namespace

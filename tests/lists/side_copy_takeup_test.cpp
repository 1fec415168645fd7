// Files under a list's side-copy name (.5LETTER.LST.gridfill-pending) met
// by every program that opens the list: only the copy a killed save left for
// this very list, still owed, is used; every other file is left where it is,
// the list untouched, and the user told once. The programs that only read
// (stats, export, find) use an owed copy's words without writing anything.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "as_other_user.h"
#include "editor/editor_harness.h"
#include "lists/cli.h"
#include "lists/lists_test_support.h"
#include "wordlist/safe_save.h"
#include "wordlist/side_copy.h"
#include "wordlist/side_copy_fixture.h"

namespace {

namespace fs = std::filesystem;
using editor::testing::EditorHarness;
using editor::testing::padded;
using editor::testing::readFile;
using editor::testing::writeFile;

constexpr const char* kList = "5LETTER.LST";
constexpr const char* kSideCopy = ".5LETTER.LST.gridfill-pending";
// The list as the killed save found it, and as it was saving it: MOUSE deleted.
const std::string kOld = "WORLDMOUSEHOUSE";
const std::string kNew = "WORLDHOUSE";

std::string genuineCopy() { return side_copy_fixture::leftByAKilledSave(kList, kOld, kNew); }

void setTime(const char* name, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name, times, AT_SYMLINK_NOFOLLOW), 0);
}

struct Fixture {
    const char* name;
    std::function<void()> plant;  // in the list's directory (the working directory), the list written
    const char* shortReason;      // the editor's; nullptr: the copy is taken
    const char* reason;           // gridfill-lists'
    bool needsRoot = false;
};

const std::vector<Fixture>& fixtures() {
    static const std::vector<Fixture> all = {
        {"Empty", [] { writeFile(kSideCopy, ""); }, "empty", "it is empty"},
        // What `printf WORLDHOUSE > .5LETTER.LST.gridfill-pending` leaves.
        {"SomeWords", [] { writeFile(kSideCopy, kNew); }, "wrong size", "its size is not that of a save of this list"},
        // A list file of thirty words, as a backup might put back.
        {"AListFile", [] { writeFile(kSideCopy, std::string(150, 'Q')); }, "not a save's",
         "it is not a side copy this program wrote, or it is damaged"},
        {"CutShort", [] { writeFile(kSideCopy, genuineCopy().substr(0, genuineCopy().size() - 1)); }, "wrong size",
         "its size is not that of a save of this list"},
        {"NotWholeRecords", [] { writeFile(kSideCopy, side_copy_fixture::leftByAKilledSave(kList, kOld, "WORLDHOUS")); },
         "wrong size", "its size is not that of a save of this list"},
        {"SparseHugeFile",
         [] {
             const int fd = ::open(kSideCopy, O_WRONLY | O_CREAT | O_TRUNC, 0600);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, 200 << 20), 0);
             ::close(fd);
         },
         "wrong size", "its size is not that of a save of this list"},
        {"AnotherOwner",
         [] {
             writeFile(kSideCopy, genuineCopy());
             ASSERT_EQ(::chown(kSideCopy, other_user::kUser, other_user::kGroup), 0);
         },
         "another owner's", "it belongs to another user", true},
        {"ListChangedSince",
         [] {
             writeFile(kSideCopy, genuineCopy());
             // Rewritten in place by some other program: same file, other words.
             const int fd = ::open(kList, O_WRONLY);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::pwrite(fd, "PLANT", 5, 10), 5);
             ::close(fd);
         },
         "older than the list", "the list has changed since it was written"},
        {"CopyOlderThanTheList",
         [] {
             writeFile(kSideCopy, genuineCopy());
             setTime(kSideCopy, 946684800);  // 2000-01-01: before the list's last change
         },
         "older than the list", "the list has changed since it was written"},
        // A copy left for a list of the same words in another directory, brought
        // over with its times and owner.
        {"AnotherListsCopiedWithCpA",
         [] {
             fs::create_directory("elsewhere");
             writeFile("elsewhere/5LETTER.LST", kOld);
             writeFile("elsewhere/.5LETTER.LST.gridfill-pending",
                       side_copy_fixture::leftByAKilledSave("elsewhere/5LETTER.LST", kOld, kNew));
             ASSERT_EQ(std::system("cp -a elsewhere/.5LETTER.LST.gridfill-pending ."), 0);
         },
         "another list's", "it was written for another list"},
        {"Symlink",
         [] {
             writeFile("kept-copy", genuineCopy());
             fs::create_symlink("kept-copy", kSideCopy);
         },
         "not a plain file", "it is not a regular file"},
        {"HardLinked",
         [] {
             writeFile(kSideCopy, genuineCopy());
             fs::create_hard_link(kSideCopy, "second-name");
         },
         "hard-linked", "it has other hard links"},
        {"Directory", [] { fs::create_directory(kSideCopy); }, "not a plain file", "it is not a regular file"},
        // The two the open must take: the save was killed before it touched
        // the list, and after it cut the list to its new length.
        {"OwedListUntouched", [] { writeFile(kSideCopy, genuineCopy()); }, nullptr, nullptr},
        {"OwedListCutShort",
         [] {
             writeFile(kSideCopy, genuineCopy());
             ASSERT_EQ(::truncate(kList, static_cast<off_t>(kNew.size())), 0);
         },
         nullptr, nullptr},
    };
    return all;
}

enum class Program { editor, stats, exportLists, find, import, sort };

const char* nameOf(Program program) {
    switch (program) {
        case Program::editor: return "editor";
        case Program::stats: return "stats";
        case Program::exportLists: return "export";
        case Program::find: return "find";
        case Program::import: return "import";
        case Program::sort: return "sort";
    }
    return "?";
}

bool writes(Program program) { return program == Program::editor || program == Program::import || program == Program::sort; }

// What is under the side copy's name, told apart well enough to see that
// nothing was changed.
std::string describeEntry(const char* name) {
    struct stat status {};
    if (::lstat(name, &status) != 0) return "nothing";
    std::ostringstream s;
    s << "mode " << std::oct << status.st_mode << std::dec << ", " << status.st_nlink << " links, owner "
      << status.st_uid << ", " << status.st_size << " bytes";
    if (S_ISREG(status.st_mode) && status.st_size < (1 << 20)) s << ", checksum " << std::hash<std::string>{}(readFile(name));
    return s.str();
}

std::string wordsOf(const std::string& bytes) {
    std::string lines;
    for (size_t i = 0; i + 5 <= bytes.size(); i += 5) lines += bytes.substr(i, 5) + "\n";
    return lines;
}

std::string sortedWords(std::string bytes) {
    std::vector<std::string> words;
    for (size_t i = 0; i + 5 <= bytes.size(); i += 5) words.push_back(bytes.substr(i, 5));
    std::sort(words.begin(), words.end());
    std::string all;
    for (const std::string& w : words) all += w;
    return all;
}

// The row stats gives a list of these bytes: words, then bytes.
std::string statsRow(const std::string& bytes) {
    std::ostringstream row;
    row << "5LETTER.LST  " << std::setw(8) << bytes.size() / 5 << ' ' << std::setw(8) << bytes.size() << ' ';
    return row.str();
}

// The editor opened on the list of `dir`: its message area.
std::string editorOpening(const std::string& dir) {
    EditorHarness h;
    fs::current_path(dir);
    h.open(5);
    h.run();
    return h.message();
}

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

Outcome runLists(const std::vector<std::string>& arguments, const std::string& input = "") {
    const lists_test::InputFile in(input);
    std::ostringstream out;
    std::ostringstream err;
    Outcome run;
    run.status = lists::runCli(arguments, in.fd(), out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

class SideCopyTakeUp : public ::testing::TestWithParam<std::tuple<size_t, Program>> {};

TEST_P(SideCopyTakeUp, OnlyAnOwedCopyIsUsedAndOnlyByAWriter) {
    const Fixture& fixture = fixtures()[std::get<0>(GetParam())];
    const Program program = std::get<1>(GetParam());
    if (fixture.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    EditorHarness h;
    const std::string dir = h.dir.path().string();
    writeFile(kList, kOld);
    fixture.plant();
    if (HasFatalFailure()) return;
    const std::string listBefore = readFile(kList);
    const std::string entryBefore = describeEntry(kSideCopy);
    const bool taken = fixture.shortReason == nullptr;
    const std::string sidePath = dir + "/" + kSideCopy;
    const std::string listPath = dir + "/" + kList;

    Outcome run;
    switch (program) {
        case Program::editor:
            h.open(5);
            h.run();
            break;
        case Program::stats: run = runLists({"stats", "--dir", dir}); break;
        case Program::exportLists: run = runLists({"export", "--dir", dir}); break;
        case Program::find: run = runLists({"find", "--dir", dir, "?????"}); break;
        case Program::import: run = runLists({"import", "--dir", dir, "-"}, "zebra\n"); break;
        case Program::sort: run = runLists({"sort", "--dir", dir}); break;
    }

    // What the list holds for the program: the owed save's words, or the file as it stood.
    const std::string seen = taken ? kNew : listBefore;
    if (taken && writes(program)) {
        EXPECT_EQ(describeEntry(kSideCopy), "nothing");
    } else {
        EXPECT_EQ(describeEntry(kSideCopy), entryBefore);
    }
    switch (program) {
        case Program::editor:
            EXPECT_EQ(h.store(), seen);
            EXPECT_EQ(readFile(kList), seen);
            EXPECT_EQ(h.message(), padded(taken ? editor::kSaveFinished
                                                : "Side copy not used: " + std::string(fixture.shortReason) + ".",
                                          39));
            return;
        case Program::stats:
            EXPECT_EQ(run.status, lists::kExitSuccess) << run.err;
            EXPECT_NE(run.out.find(statsRow(seen)), std::string::npos) << run.out;
            break;
        case Program::exportLists:
            EXPECT_EQ(run.status, lists::kExitSuccess) << run.err;
            EXPECT_EQ(run.out, wordsOf(seen));
            break;
        case Program::find:
            EXPECT_EQ(run.status, lists::kExitSuccess) << run.err;
            EXPECT_EQ(run.out, wordsOf(seen));
            break;
        case Program::import:
            EXPECT_EQ(run.status, lists::kExitSuccess) << run.err;
            break;
        case Program::sort:
            EXPECT_EQ(run.status, lists::kExitSuccess) << run.err;
            break;
    }
    if (program == Program::import) {
        EXPECT_EQ(readFile(kList), seen + "ZEBRA");
    } else if (program == Program::sort) {
        EXPECT_EQ(readFile(kList), sortedWords(seen));
    } else {
        EXPECT_EQ(readFile(kList), listBefore);  // a reader writes nothing
    }
    std::string notice;
    if (!taken) {
        notice = listPath + ": " + sidePath + " left unused and the list untouched: " + fixture.reason + "\n";
    } else if (writes(program)) {
        notice = listPath + ": an interrupted save was finished from its side copy\n";
    } else {
        notice = listPath + ": an interrupted save is owed; its words are read from " + sidePath +
                 ", and the next program that writes the list finishes it\n";
    }
    EXPECT_EQ(occurrences(run.err, "gridfill-lists: " + notice), 1u) << run.err;
    EXPECT_EQ(occurrences(run.err, kSideCopy), occurrences(notice, kSideCopy)) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    EveryProgram, SideCopyTakeUp,
    ::testing::Combine(::testing::Range<size_t>(0, fixtures().size()),
                       ::testing::Values(Program::editor, Program::stats, Program::exportLists, Program::find,
                                         Program::import, Program::sort)),
    [](const ::testing::TestParamInfo<std::tuple<size_t, Program>>& param) {
        return std::string(fixtures()[std::get<0>(param.param)].name) + "_" + nameOf(std::get<1>(param.param));
    });

// In a directory everyone may write to (mode 1777, as /tmp), another user
// plants a side copy: plain words, and one made out exactly as a save of
// this list would make it. Neither is used by the list's owner; the same
// forged copy of the owner's own is (so it is the owner that stops it).
TEST(SideCopyInASharedDirectory, AnotherUsersCopyIsNeverTaken) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    EditorHarness h;
    const std::string dir = h.dir.path().string();
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    writeFile(kList, "HOUSEMOUSEWORLD");
    ASSERT_EQ(::chmod(kList, 0644), 0);
    const std::string forged = side_copy_fixture::leftByAKilledSave(kList, "HOUSEMOUSEWORLD", "EVILSEVILS");
    for (const std::string& planted : {std::string("EVILSEVILS"), forged}) {
        SCOPED_TRACE(planted.size());
        const std::optional<std::string> done = other_user::run([&] {
            // The other user may make new files here, but cannot write the list.
            if (::open(kList, O_WRONLY) >= 0) return std::string("the list is writable by the other user");
            const int fd = ::open(kSideCopy, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (fd < 0) return std::string("cannot plant: ") + std::strerror(errno);
            const bool written = ::write(fd, planted.data(), planted.size()) == static_cast<ssize_t>(planted.size());
            ::close(fd);
            return std::string(written ? "planted" : "short write");
        });
        ASSERT_TRUE(done.has_value());
        ASSERT_EQ(*done, "planted");

        const Outcome stats = runLists({"stats", "--dir", dir});
        const std::string opening = editorOpening(dir);
        const Outcome import = runLists({"import", "--dir", dir, "-"}, "zebra\n");
        EXPECT_EQ(import.status, lists::kExitSuccess) << import.err;
        EXPECT_EQ(readFile(kList), "HOUSEMOUSEWORLDZEBRA");
        const std::string told = kSideCopy + std::string(" left unused and the list untouched: it belongs to another user");
        EXPECT_NE(stats.err.find(told), std::string::npos) << stats.err;
        EXPECT_NE(import.err.find(told), std::string::npos) << import.err;
        EXPECT_EQ(opening, padded("Side copy not used: another owner's.", 39));
        EXPECT_EQ(readFile(kSideCopy), planted);
        ASSERT_EQ(::unlink(kSideCopy), 0);
        writeFile(kList, "HOUSEMOUSEWORLD");
    }
    // The forged copy as the owner's own file is a save's like any other.
    writeFile(kList, "HOUSEMOUSEWORLD");
    writeFile(kSideCopy, side_copy_fixture::leftByAKilledSave(kList, "HOUSEMOUSEWORLD", "EVILSEVILS"));
    const Outcome owners = runLists({"sort", "--dir", dir});
    EXPECT_EQ(readFile(kList), "EVILSEVILS") << owners.err;
    EXPECT_FALSE(fs::exists(kSideCopy));
}

}  // namespace

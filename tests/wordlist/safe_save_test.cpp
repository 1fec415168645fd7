/*
 * Runs wordlist::replaceFile against real files and checks what is left on disk: the bytes, the
 * mode, the links and the names in the directory. A fixture gives each test a fresh temporary
 * directory, and comparing the set of names there shows any temporary file or side copy left
 * behind. The first tests save in this process under one changed condition, such as a symlink, a
 * limit or a full disk. The strace tests list the system calls of one whole save made by a helper
 * program, then repeat that save with one call broken at a time and let finishInterruptedSave
 * repair the list. The last tests plant the files of killed or running saves and check which are
 * used, removed or left alone.
 */
#include "needed_tool.h"
#include "traced_calls.h"
#include "wordlist/safe_save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/wait.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_error.h"
#include "wordlist/list_file.h"
#include "wordlist/side_copy_fixture.h"
#include "as_other_user.h"
#include "scoped_tmpfs.h"
#include "where_mode_bits_bind.h"

namespace fs = std::filesystem;

namespace {

// Owns the temporary directory and, when a test asks for it, a small file system mounted inside
// it. The file helpers and save() are static, so that a callback without captures, run as another
// user, can still call them.
class SafeSaveTest : public ::testing::Test {
protected:
    // mkdtemp writes the final name over the six X's in the string, so dir_ is taken from the
    // pattern only after the call. A failed ASSERT leaves dir_ empty, and gtest then skips the
    // test body.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "safe_save_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The mount has to go before its parent directory: a mount point in use cannot be removed.
        smallDisk_.reset();
        std::error_code ignored;
        // Deleting entries needs write and search permission on the directory, so these are put
        // back in case the test took them away. The error_code forms keep a failed clean-up from
        // throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static void writeBytes(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, just like an empty file. A test that
    // took the read permission away must give it back before it compares bytes.
    static std::string readBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Names beginning with a dot are listed too, which is what makes leftover temporary files and
    // side copies visible. Subdirectories appear as a name and are not entered.
    static std::set<std::string> namesIn(const fs::path& directory) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID
    // and sticky. If stat fails, the zeroed struct gives mode 0 beside the recorded failure.
    static mode_t modeOf(const std::string& file) {
        struct stat st {};
        EXPECT_EQ(stat(file.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    static wordlist::SaveOutcome save(const std::string& file, const std::string& bytes) {
        return wordlist::replaceFile(file, bytes.data(), bytes.size());
    }

    fs::path mountPoint() const { return dir_ / "small"; }
    // A file system of 64 KiB, so that a full disk can be met for real.
    bool mountSmallDisk() {
        // Mounting needs root. Callers skip their test on false, whether the user is not root or
        // the mount itself did not succeed.
        if (geteuid() != 0) return false;
        fs::create_directory(mountPoint());
        smallDisk_.emplace(mountPoint(), "size=64k");
        return smallDisk_->mounted();
    }

    fs::path dir_;
    std::optional<ScopedTmpfs> smallDisk_;
};

TEST_F(SafeSaveTest, WritesExactlyTheBytesOverAnOldFileAndLeavesNothingElse) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, std::string(500, 'Q'));
    // 15 bytes go over 500, so anything left of the old tail would show in the comparison.
    const std::string words = "APPLEBERRYCHIVE";
    EXPECT_TRUE(save(list, words).ok());
    EXPECT_EQ(readBytes(list), words);
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"5LETTER.LST"});

    // Saving no bytes must leave an empty file, not remove the list.
    EXPECT_TRUE(save(list, "").ok());
    EXPECT_TRUE(fs::exists(list));
    EXPECT_EQ(fs::file_size(list), 0u);
}

TEST_F(SafeSaveTest, RelativePathSavesInTheWorkingDirectory) {
    // A bare file name has no directory part, so the save must work out for itself where the list
    // lives. The working directory belongs to the whole process, so it is put back before any
    // check can fail.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const wordlist::SaveOutcome outcome = save("2LETTER.LST", "ABCD");
    fs::current_path(before);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(readBytes(path("2LETTER.LST")), "ABCD");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"2LETTER.LST"});
}

TEST_F(SafeSaveTest, NewFileGetsTheUsualModeUnderTheUmask) {
    // A new file starts from 0666, and 0666 without the bits of 027 is 0640. The umask is also
    // process-wide, hence the restore straight after the save.
    const mode_t previous = umask(027);
    const wordlist::SaveOutcome outcome = save(path("3LETTER.LST"), "CAT");
    umask(previous);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(modeOf(path("3LETTER.LST")), 0640u);
}

TEST_F(SafeSaveTest, KeepsTheModeOfTheOldFile) {
    const std::string list = path("4LETTER.LST");
    // 0604 and 0664 are modes that a new file would not get under the common umask 022, which
    // gives 0644, so the old mode must have been carried over. 0200 has a write bit but no read
    // bit: being unreadable is no reason to refuse a save.
    for (const mode_t mode : {0600u, 0604u, 0664u, 0200u}) {
        writeBytes(list, "WORD");
        ASSERT_EQ(chmod(list.c_str(), mode), 0);
        EXPECT_TRUE(save(list, "LIST").ok()) << std::oct << mode;
        EXPECT_EQ(modeOf(list), mode) << std::oct << mode;
        // An ordinary user cannot read the file back under 0200, so the mode is widened, but only
        // after it has been compared.
        chmod(list.c_str(), 0600);
        EXPECT_EQ(readBytes(list), "LIST");
    }
}

TEST_F(SafeSaveTest, SavesThroughASymlinkToItsTarget) {
    fs::create_directory(dir_ / "real");
    const std::string real = path("real/5LETTER.LST");
    writeBytes(real, "OLDIE");
    // The inner link is relative and counts from the directory that holds it; the outer one is
    // absolute. The save has to follow both, since replacing either name would turn the link into
    // a plain file and leave the real list old.
    fs::create_symlink("real/5LETTER.LST", path("5LETTER.LST"));
    fs::create_symlink(path("5LETTER.LST"), path("link-to-link"));

    EXPECT_TRUE(save(path("link-to-link"), "NEWERWORDS").ok());
    EXPECT_TRUE(fs::is_symlink(path("5LETTER.LST")));
    EXPECT_TRUE(fs::is_symlink(path("link-to-link")));
    EXPECT_EQ(readBytes(real), "NEWERWORDS");
    EXPECT_EQ(namesIn(dir_ / "real"), std::set<std::string>{"5LETTER.LST"});
}

TEST_F(SafeSaveTest, ADanglingSymlinkCreatesItsTarget) {
    // The target's name is relative to the link's directory, not to the working directory, so
    // made.lst has to appear beside the link.
    fs::create_symlink("made.lst", path("5LETTER.LST"));
    EXPECT_TRUE(save(path("5LETTER.LST"), "HELLO").ok());
    EXPECT_TRUE(fs::is_symlink(path("5LETTER.LST")));
    EXPECT_EQ(readBytes(path("made.lst")), "HELLO");
}

TEST_F(SafeSaveTest, ASymlinkLoopIsRefused) {
    // a leads to b and b back to a, so following the links must come to an end. The refusal counts
    // as a failure to create the file; which code it carries is left open.
    fs::create_symlink("b", path("a"));
    fs::create_symlink("a", path("b"));
    const wordlist::SaveOutcome outcome = save(path("a"), "XX");
    EXPECT_FALSE(outcome.ok());
    EXPECT_NE(outcome.createError, 0);
}

TEST_F(SafeSaveTest, HardLinkedFileIsRewrittenInPlace) {
    const std::string list = path("6LETTER.LST");
    writeBytes(list, "SHORTYLONGERTWELVE");
    fs::create_hard_link(list, path("other-name"));
    // Putting a new file under the list's name would give that name a new inode and leave
    // other-name with the old words. The inode and link count taken here show that the same file
    // was rewritten.
    struct stat before {};
    ASSERT_EQ(stat(list.c_str(), &before), 0);

    // From 18 bytes the list grows to 24, then shrinks to 6. The second step shows that the file
    // is cut to its new length and keeps no old tail.
    for (const std::string words : {"GROWTHGROWTHGROWTHGROWTH", "TINIER"}) {
        EXPECT_TRUE(save(list, words).ok());
        struct stat after {};
        ASSERT_EQ(stat(list.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_nlink, 2u);
        EXPECT_EQ(readBytes(list), words);
        EXPECT_EQ(readBytes(path("other-name")), words);
    }
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"6LETTER.LST", "other-name"}));
}

TEST_F(SafeSaveTest, FileWithoutAnyWriteBitIsAccessDeniedEvenForRoot) {
    const std::string list = path("7LETTER.LST");
    writeBytes(list, "READERS");
    // Root may write to a file whatever its mode, so for root the system would not refuse these:
    // the save has to look at the write bits itself. 0555 shows that execute bits do not count as
    // permission to write.
    for (const mode_t mode : {0444u, 0555u, 0000u}) {
        ASSERT_EQ(chmod(list.c_str(), mode), 0);
        const wordlist::SaveOutcome outcome = save(list, "WRITERS");
        EXPECT_EQ(outcome.createError, platform::kDosAccessDenied) << std::oct << mode;
        EXPECT_FALSE(outcome.writeFailed);
        EXPECT_EQ(modeOf(list), mode);
    }
    chmod(list.c_str(), 0600);
    EXPECT_EQ(readBytes(list), "READERS");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"7LETTER.LST"});
}

TEST_F(SafeSaveTest, MissingDirectoryIsNotFound) {
    const wordlist::SaveOutcome outcome = save(path("no-such-dir/5LETTER.LST"), "WORDS");
    EXPECT_EQ(outcome.createError, platform::kDosPathNotFound);
    // Here the parent exists but is a plain file. The system reports that differently from a
    // missing directory, yet both must end as the same DOS error.
    writeBytes(path("plain"), "x");
    EXPECT_EQ(save(path("plain/5LETTER.LST"), "WORDS").createError, platform::kDosPathNotFound);
    EXPECT_FALSE(fs::exists(path("no-such-dir")));
}

TEST_F(SafeSaveTest, DirectoryAsTargetIsAccessDenied) {
    fs::create_directory(dir_ / "5LETTER.LST");
    const wordlist::SaveOutcome outcome = save(path("5LETTER.LST"), "WORDS");
    EXPECT_EQ(outcome.createError, platform::kDosAccessDenied);
    EXPECT_TRUE(fs::is_directory(dir_ / "5LETTER.LST"));
    // Being refused is not enough: no temporary file may be left inside the directory either.
    EXPECT_TRUE(fs::is_empty(dir_ / "5LETTER.LST"));
}

TEST_F(SafeSaveTest, UnwritableDirectoryIsAccessDenied) {
    // The callback returns what it saw as strings and leaves the comparing to the code below,
    // since it may have to run as a user whom mode bits hold back. An empty result means that no
    // such user was to be had.
    const std::optional<other_user::Fields> seen = other_user::whereModeBitsBind(
        [this] {
            fs::create_directory(dir_ / "locked");
            writeBytes(path("locked/5LETTER.LST"), "FIRST");
            // With 0555 the directory can be entered but takes no new names. The existing list is
            // refused as well, although its own mode is untouched, because replacing it needs a
            // new file beside it.
            if (chmod(path("locked").c_str(), 0555) != 0) return other_user::Fields{"chmod failed"};
            const int rewritten = save(path("locked/5LETTER.LST"), "AGAIN").createError;
            const int created = save(path("locked/3LETTER.LST"), "NEW").createError;
            chmod(path("locked").c_str(), 0755);
            return other_user::Fields{std::to_string(rewritten), std::to_string(created),
                                      readBytes(path("locked/5LETTER.LST"))};
        },
        {dir_});
    if (!seen) GTEST_SKIP() << "root may write into any directory";
    // A failed chmod comes back as a single field, so the size is checked before the fields are
    // indexed, and the message shows what was returned.
    ASSERT_EQ(seen->size(), 3u) << other_user::pack(*seen);
    EXPECT_EQ((*seen)[0], std::to_string(platform::kDosAccessDenied));
    EXPECT_EQ((*seen)[1], std::to_string(platform::kDosAccessDenied));
    EXPECT_EQ((*seen)[2], "FIRST");
}

TEST_F(SafeSaveTest, ReadOnlyFileSystemIsAccessDenied) {
    if (!mountSmallDisk()) GTEST_SKIP() << "needs root and a tmpfs mount";
    const std::string list = (mountPoint() / "5LETTER.LST").string();
    writeBytes(list, "FIRST");
    // The list is written before the remount, as nothing can be written after it. Root passes the
    // mode bits, so the refusal comes from the file system alone.
    ASSERT_TRUE(smallDisk_->remountReadOnly());
    EXPECT_EQ(save(list, "AGAIN").createError, platform::kDosAccessDenied);
    EXPECT_EQ(save((mountPoint() / "3LETTER.LST").string(), "NEW").createError,
              platform::kDosAccessDenied);
    EXPECT_EQ(readBytes(list), "FIRST");
}

TEST_F(SafeSaveTest, NoFreeDescriptorIsTooManyOpenFiles) {
    rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit low = original;
    // Only the soft limit is lowered, so that it can be raised again without privilege. 64 keeps
    // the loop below short.
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
    // dup takes the lowest free descriptor each time and returns -1 once the limit is reached,
    // leaving none for the save. They are all closed before the checks, because listing the
    // directory needs a descriptor too.
    for (int fd = dup(0); fd >= 0; fd = dup(0)) held.push_back(fd);
    const wordlist::SaveOutcome outcome = save(path("5LETTER.LST"), "WORDS");
    for (const int fd : held) close(fd);
    setrlimit(RLIMIT_NOFILE, &original);

    EXPECT_EQ(outcome.createError, platform::kDosTooManyOpenFiles);
    EXPECT_TRUE(namesIn(dir_).empty());
}

TEST_F(SafeSaveTest, AFileSizeLimitIsAFailedWriteNotAKilledProgram) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "APPLE");
    rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit low = original;
    // The limit falls halfway through the 8192 bytes. Writing past it raises SIGXFSZ, which ends a
    // process by default, so the save must keep that signal from killing it and report EFBIG
    // instead. createError stays 0 because the file could be created.
    low.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const wordlist::SaveOutcome outcome = save(list, std::string(8192, 'Z'));
    setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_EQ(outcome.createError, 0);
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(outcome.error, EFBIG);
    EXPECT_EQ(readBytes(list), "APPLE");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"5LETTER.LST"});
}

TEST_F(SafeSaveTest, FullDiskKeepsTheOldFileIntact) {
    if (!mountSmallDisk()) GTEST_SKIP() << "needs root and a tmpfs mount";
    const std::string list = (mountPoint() / "5LETTER.LST").string();
    // Old and new together need 80 KiB of the 64 KiB disk, so the new bytes cannot be written
    // beside the old ones. A save that emptied the list first would find room but risk the old
    // words. The later save of 16 KiB fits, as 40 + 16 = 56 KiB, provided that the failed one gave
    // its space back.
    const std::string old(40 * 1024, 'A');
    writeBytes(list, old);
    // writeBytes reports no errors, so this makes sure that the old list really fitted on the
    // disk.
    ASSERT_EQ(readBytes(list), old);

    const wordlist::SaveOutcome outcome = save(list, std::string(40 * 1024, 'B'));
    EXPECT_EQ(outcome.createError, 0);
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(outcome.error, ENOSPC);
    EXPECT_EQ(readBytes(list), old);
    EXPECT_EQ(namesIn(mountPoint()), std::set<std::string>{"5LETTER.LST"});

    // Once the space is there, the same save goes through.
    EXPECT_TRUE(save(list, std::string(16 * 1024, 'C')).ok());
    EXPECT_EQ(readBytes(list), std::string(16 * 1024, 'C'));
}

TEST_F(SafeSaveTest, FullDiskKeepsAHardLinkedFileIntact) {
    if (!mountSmallDisk()) GTEST_SKIP() << "needs root and a tmpfs mount";
    const std::string list = (mountPoint() / "5LETTER.LST").string();
    const std::string old(20 * 1024, 'A');
    writeBytes(list, old);
    fs::create_hard_link(list, mountPoint() / "linked");

    // 100 KiB is more than the whole disk holds, with or without the old 20 KiB. A linked list
    // keeps its inode, so there is no untouched original to fall back on: the failure must leave
    // its bytes and length as they were.
    const wordlist::SaveOutcome outcome = save(list, std::string(100 * 1024, 'B'));
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(outcome.error, ENOSPC);
    EXPECT_EQ(readBytes(list), old);
    EXPECT_EQ(fs::file_size(list), old.size());
    EXPECT_EQ(namesIn(mountPoint()), (std::set<std::string>{"5LETTER.LST", "linked"}));
}

// --- Saves broken at every system call ---

const std::string kSaveOnce = std::string(GRIDFILL_TOOL_DIR) + "/save_once";

using traced_calls::Call;

// The system calls of the save alone: save_once marks it on standard error.
std::vector<Call> callsOfASave(const std::string& command, const std::string& log) {
    // Calls before BEGIN and after END belong to the program's start and end, and breaking those
    // would say nothing about the save. Sending standard error to /dev/null does not hide the
    // marks, since strace still records the write calls. Without a BEGIN the result is empty,
    // which the callers catch by asking for more than five calls.
    std::vector<Call> calls;
    bool inSave = false;
    for (Call& call : traced_calls::callsOf(command + " 2>/dev/null", log)) {
        if (call.line.find("write(2, \"BEGIN") != std::string::npos) {
            inSave = true;
            continue;
        }
        if (call.line.find("write(2, \"END") != std::string::npos) break;
        if (inSave) calls.push_back(std::move(call));
    }
    return calls;
}

struct BrokenSave {
    // Becomes the last part of the test's name, so it must be unique and made of characters that
    // gtest accepts there.
    const char* name;
    // Gives the list a second name, which makes the save rewrite the file in place instead of
    // replacing it.
    bool twoLinks;
    std::string oldBytes;
    std::string newBytes;
};

class BrokenSaveTest : public SafeSaveTest, public ::testing::WithParamInterface<BrokenSave> {};

// Whatever call is killed or fails, the next open finds the old list or the
// new one, byte for byte, both names still one file, and nothing left over;
// a save that reports failure leaves the old list, one that reports success
// the new.
TEST_P(BrokenSaveTest, TheListIsOldOrNewAtEveryCall) {
    GRIDFILL_NEED_TOOL("strace");
    const BrokenSave& c = GetParam();
    const std::string list = path("5LETTER.LST");
    const std::string linked = path("linked");
    // The new words lie beside the test directory, not in it: setUpList wipes that directory
    // before each run, and its names are compared afterwards. TearDown does not reach this file,
    // so it is removed at the end of the test.
    const std::string newFile = (dir_.parent_path() / (dir_.filename().string() + ".new")).string();
    writeBytes(newFile, c.newBytes);
    const std::string command = kSaveOnce + " " + list + " " + newFile;
    // A broken run may leave the directory in any state, so each run starts from a rebuilt one.
    const auto setUpList = [&] {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        writeBytes(list, c.oldBytes);
        if (c.twoLinks) fs::create_hard_link(list, linked);
    };
    setUpList();
    // This first run is left whole. It supplies the calls to break, and the check below shows that
    // it did save the new words.
    const std::vector<Call> calls = callsOfASave(command, newFile + ".log");
    fs::remove(newFile + ".log");
    ASSERT_GT(calls.size(), 5u);
    ASSERT_EQ(readBytes(list), c.newBytes);
    const std::set<std::string> names =
        c.twoLinks ? std::set<std::string>{"5LETTER.LST", "linked"} : std::set<std::string>{"5LETTER.LST"};
    int killed = 0;
    int failed = 0;
    for (const Call& call : calls) {
        // The first form kills the program at the call, as a crash would; the second makes the
        // call fail with EIO, so that the save's own error handling runs.
        for (const std::string how : {"signal=SIGKILL", "error=EIO"}) {
            SCOPED_TRACE(call.name + " #" + std::to_string(call.nth) + " " + how);
            setUpList();
            const int status = traced_calls::runBrokenAt(command + " 2>/dev/null", call, how);
            // Stands for the next open and must come before the list is read, since a killed
            // in-place save may have left it torn. Finding nothing is fine; finding a side copy
            // and not finishing it is not.
            const wordlist::InterruptedSave interrupted = wordlist::finishInterruptedSave(list);
            EXPECT_TRUE(!interrupted.found || interrupted.finished);
            const std::string bytes = readBytes(list);
            EXPECT_TRUE(bytes == c.oldBytes || bytes == c.newBytes) << bytes.size() << " bytes: " << bytes;
            // Exit status 0 promises the new words and 3 promises the old ones. A kill promises
            // neither, so there only the old-or-new check above applies.
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                EXPECT_EQ(bytes, c.newBytes);
            }
            if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {  // the save said it failed
                EXPECT_EQ(bytes, c.oldBytes);
                ++failed;
            }
            // (the shell between reports the kill as 128 + 9)
            if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL)) ++killed;
            if (c.twoLinks) {
                // Equal bytes alone could come from two separate files. The link count of 2 shows
                // that both names still share one.
                EXPECT_EQ(readBytes(linked), bytes);
                struct stat st {};
                ASSERT_EQ(stat(list.c_str(), &st), 0);
                EXPECT_EQ(st.st_nlink, 2u);
            }
            EXPECT_EQ(namesIn(dir_), names);
        }
    }
    // The kills and the errors did happen.
    EXPECT_GT(killed, 5);
    EXPECT_GT(failed, 3);
    fs::remove(newFile);
}

// The records are five letters long, and each case shifts the records that stay, so a half-done
// rewrite matches neither list. Growing BBBBBZZLUX to QQQQQBBBBBZZLUX, for example, would pass
// through QQQQQZZLUX if only the first record had been written.
INSTANTIATE_TEST_SUITE_P(
    Lists, BrokenSaveTest,
    ::testing::Values(BrokenSave{"OneLinkShrinks", false, "AAAAABBBBBCCCCCZWNVRZZLUX", "BBBBBCCCCCZWNVR"},
                      BrokenSave{"OneLinkGrows", false, "BBBBBZZLUX", "QQQQQBBBBBZZLUX"},
                      BrokenSave{"TwoLinksShrink", true, "AAAAABBBBBCCCCCZWNVRZZLUX", "CCCCCZWNVRZZLUX"},
                      BrokenSave{"TwoLinksGrow", true, "BBBBBZZLUX", "QQQQQBBBBBZZLUX"}),
    [](const ::testing::TestParamInfo<BrokenSave>& param) { return std::string(param.param.name); });

// A killed in-place save: the side copy is taken up at the next open, by
// readListFile and by whatever else reads lists through it.
TEST_F(SafeSaveTest, AnInterruptedSaveIsFinishedFromItsSideCopy) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "AAAAABBBBBZZLUXZZLUX");  // torn: new bytes, then the old tail
    fs::create_hard_link(list, path("linked"));
    // The fixture builds the side copy of a save from four records, 20 bytes, to two, 10 bytes.
    // The list above has the first 10 bytes new and the last 10 old, so finishing has to cut it as
    // well as write it.
    writeBytes(wordlist::sideCopyPath(list), side_copy_fixture::leftByAKilledSave(list, "ZZLUXZZLUXZZLUXZZLUX", "AAAAABBBBB"));
    // Finishing clears away a killed save's temporary file too, with no new save needed; the names
    // compared below show it.
    writeBytes(path(".gridfill-save-AbC123"), "left by a killed save");
    const wordlist::InterruptedSave interrupted = wordlist::finishInterruptedSave(list);
    EXPECT_TRUE(interrupted.found);
    EXPECT_TRUE(interrupted.finished);
    EXPECT_EQ(readBytes(list), "AAAAABBBBB");
    EXPECT_EQ(readBytes(path("linked")), "AAAAABBBBB");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"5LETTER.LST", "linked"}));
    // Nothing to do the next time.
    EXPECT_FALSE(wordlist::finishInterruptedSave(list).found);
}

TEST_F(SafeSaveTest, ASaveStillRunningIsLeftAlone) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "AAAAA");
    const std::string sideCopy = wordlist::sideCopyPath(list);
    writeBytes(sideCopy, "BBBBB");
    writeBytes(path(".gridfill-save-XyZ789"), "being written");
    // The running save holds its files locked.
    const int copyFd = open(sideCopy.c_str(), O_RDONLY);
    const int tempFd = open(path(".gridfill-save-XyZ789").c_str(), O_RDONLY);
    // A flock belongs to the open file, not to the process. When the code under test opens the
    // same files again, it meets these locks as if another program held them, so one process can
    // play both sides.
    ASSERT_EQ(flock(copyFd, LOCK_EX), 0);
    ASSERT_EQ(flock(tempFd, LOCK_EX), 0);
    EXPECT_FALSE(wordlist::finishInterruptedSave(list).found);
    // The list has one name, so this save needs no side copy and the occupied place does not stop
    // it. The locks are still held here, which is why both files survive.
    EXPECT_TRUE(save(list, "CCCCC").ok());
    close(copyFd);
    close(tempFd);
    EXPECT_EQ(readBytes(list), "CCCCC");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"5LETTER.LST", ".5LETTER.LST.gridfill-pending", ".gridfill-save-XyZ789"}));
}

TEST_F(SafeSaveTest, ASaveRemovesKilledSavesTemporaryFiles) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "AAAAA");
    // Nobody holds these two locked, so they count as left over. The third file stays because its
    // name does not begin with .gridfill-save-.
    writeBytes(path(".gridfill-save-Old001"), "left by a killed save");
    writeBytes(path(".gridfill-save-Old002"), "and another");
    writeBytes(path(".install-keep"), "not ours");
    EXPECT_TRUE(save(list, "BBBBB").ok());
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"5LETTER.LST", ".install-keep"}));
}

TEST_F(SafeSaveTest, ReadingAListFinishesAnInterruptedSaveAndSaysSo) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "AAAAABBBBBZZLUX");
    fs::create_hard_link(list, path("linked"));
    writeBytes(wordlist::sideCopyPath(list), side_copy_fixture::leftByAKilledSave(list, "ZZLUXBBBBBZZLUX", "AAAAA"));
    ::testing::internal::CaptureStderr();
    // The read has to repair the list before returning its bytes: the torn 15 bytes become the 5
    // that the save owed. The second read below must be silent, because the side copy is gone by
    // then.
    const wordlist::ListFile file = wordlist::readListFile(list);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(file.bytes, "AAAAA");
    EXPECT_NE(said.find(list + ": an interrupted save was finished from its side copy\n"), std::string::npos) << said;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(wordlist::readListFile(list).bytes, "AAAAA");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A save that shrinks a linked list, killed at each of its calls, and the
// list read as any other program (a backup, GRIDFILL itself) reads it,
// before anything opens it again: the old list or the new one, except in
// the one moment between cutting it to its new length and writing the new
// words, where it holds the first records of the old list (never the new
// ones followed by the old tail, never a partial record). That moment
// cannot be closed while the file keeps its inode; its side copy is there
// and owed, and the next writer makes the list new.
TEST_F(SafeSaveTest, AShrinkingLinkedSaveKilledAtEachCallLeavesWholeRecords) {
    GRIDFILL_NEED_TOOL("strace");
    // 15 bytes shrink to 10. Cut but not yet rewritten, the list is HOUSEMOUSE; rewritten without
    // the cut it would be HOUSEWORLDWORLD. Both differ from the old and the new list, so each
    // state can be told apart.
    const std::string oldBytes = "HOUSEMOUSEWORLD";
    const std::string newBytes = "HOUSEWORLD";
    const std::string list = path("5LETTER.LST");
    const std::string linked = path("linked");
    const std::string newFile = (dir_.parent_path() / (dir_.filename().string() + ".new")).string();
    writeBytes(newFile, newBytes);
    const std::string command = kSaveOnce + " " + list + " " + newFile;
    const auto setUpList = [&] {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        writeBytes(list, oldBytes);
        fs::create_hard_link(list, linked);
    };
    setUpList();
    const std::vector<Call> calls = callsOfASave(command, newFile + ".log");
    fs::remove(newFile + ".log");
    ASSERT_GT(calls.size(), 5u);
    std::set<std::string> seen;
    int cutShort = 0;
    for (const Call& call : calls) {
        SCOPED_TRACE(call.name + " #" + std::to_string(call.nth));
        setUpList();
        traced_calls::runBrokenAt(command + " 2>/dev/null", call, "signal=SIGKILL");
        // Read before anything is finished, unlike in the test above, to see what another program
        // would find right after the kill.
        const std::string bytes = readBytes(list);
        seen.insert(bytes);
        EXPECT_EQ(readBytes(linked), bytes);
        EXPECT_NE(bytes, newBytes + oldBytes.substr(newBytes.size()));
        if (bytes != oldBytes && bytes != newBytes) {
            ++cutShort;
            EXPECT_EQ(bytes, oldBytes.substr(0, newBytes.size()));
            // The complete new words must already be in the side copy once the list has been cut,
            // or nothing could make it whole again.
            const wordlist::InterruptedSave owed = wordlist::inspectInterruptedSave(list);
            EXPECT_TRUE(owed.found);
            EXPECT_EQ(owed.owedBytes, newBytes);
            EXPECT_EQ(readBytes(list), bytes);  // looking wrote nothing
        }
        const wordlist::InterruptedSave interrupted = wordlist::finishInterruptedSave(list);
        EXPECT_TRUE(!interrupted.found || interrupted.finished);
        const std::string taken = readBytes(list);
        EXPECT_TRUE(taken == oldBytes || taken == newBytes) << taken;
        EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"5LETTER.LST", "linked"}));
    }
    // One kill has to land between the cut and the write. More than one would mean that other
    // calls had come between them and widened that moment; none would mean that the case was not
    // tested.
    EXPECT_EQ(cutShort, 1);
    EXPECT_TRUE(seen.count(oldBytes) && seen.count(newBytes));
    fs::remove(newFile);
}

// A linked list in a directory that takes no new file: no side copy can be
// made, so nothing is written (a kill in the rewrite would leave the list
// torn for good); the save says so and the list keeps its bytes. Run as
// another user, since root may write into any directory.
TEST_F(SafeSaveTest, ALinkedListWithoutRoomForASideCopyIsNotWritten) {
    // The callback makes its own directory because mkdtemp creates the fixture's for its owner
    // alone, and another user could not enter it. It returns one string, which is compared as a
    // whole afterwards.
    const std::optional<std::string> seen = other_user::run([] {
        std::string pattern = (fs::temp_directory_path() / "safe_save_ro_XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return std::string("no directory");
        const fs::path dir = pattern;
        writeBytes((dir / "5LETTER.LST").string(), "HOUSEMOUSEWORLD");
        fs::create_hard_link(dir / "5LETTER.LST", dir / "linked");
        // The list and its link must exist before this, as no name can be added to the directory
        // afterwards.
        chmod(dir.c_str(), 0555);
        std::ostringstream s;
        const std::string list = (dir / "5LETTER.LST").string();
        s << "blocked " << wordlist::sideCopyBlocked(list) << "; ";
        // One save shrinks the 15 bytes to 10 and the other grows them to 20; both need the side
        // copy, so both must be refused.
        for (const std::string bytes : {"HOUSEWORLD", "HOUSEMOUSEWORLDZEBRA"}) {
            const wordlist::SaveOutcome outcome = save(list, bytes);
            s << "ok " << outcome.ok() << " noSideCopy " << outcome.noSideCopy << " createError " << outcome.createError
              << " error " << outcome.error << "; ";
        }
        s << readBytes(list) << " " << readBytes((dir / "linked").string()) << " " << namesIn(dir).size();
        chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
        return s.str();
    });
    if (!seen) GTEST_SKIP() << "cannot switch to another user";
    const std::string refused = "ok 0 noSideCopy 1 createError " + std::to_string(platform::kDosAccessDenied) +
                                " error " + std::to_string(EACCES) + "; ";
    EXPECT_EQ(*seen, "blocked " + std::to_string(EACCES) + "; " + refused + refused + "HOUSEMOUSEWORLD HOUSEMOUSEWORLD 2");
}

// A file already under the side copy's name is never replaced by a save:
// it may be another program's, or a copy left for the user to look at.
TEST_F(SafeSaveTest, ALinkedSaveNeverReplacesAFileInTheSideCopysPlace) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "HOUSEMOUSEWORLD");
    fs::create_hard_link(list, path("linked"));
    // The list has two names, so the save needs this very place for its side copy. sideCopyBlocked
    // gives the same EEXIST beforehand that the save then reports, and 0 once the file is gone.
    writeBytes(wordlist::sideCopyPath(list), "someone's notes");
    EXPECT_EQ(wordlist::sideCopyBlocked(list), EEXIST);
    const wordlist::SaveOutcome outcome = save(list, "HOUSEWORLD");
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.noSideCopy);
    EXPECT_EQ(outcome.error, EEXIST);
    EXPECT_EQ(readBytes(list), "HOUSEMOUSEWORLD");
    EXPECT_EQ(readBytes(wordlist::sideCopyPath(list)), "someone's notes");
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"5LETTER.LST", "linked", ".5LETTER.LST.gridfill-pending"}));
    fs::remove(wordlist::sideCopyPath(list));
    EXPECT_EQ(wordlist::sideCopyBlocked(list), 0);
    EXPECT_TRUE(save(list, "HOUSEWORLD").ok());
    EXPECT_EQ(readBytes(path("linked")), "HOUSEWORLD");
}

// In a directory shared with others, a file named like a killed save's
// temporary file may be anybody's: a save removes only the runner's own.
TEST_F(SafeSaveTest, AnotherUsersTemporaryLookalikeIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    const std::string list = path("5LETTER.LST");
    writeBytes(list, "AAAAA");
    writeBytes(path(".gridfill-save-Thei12"), "another user's");
    ASSERT_EQ(chown(path(".gridfill-save-Thei12").c_str(), other_user::kUser, other_user::kGroup), 0);
    // Neither file is locked and both names have the prefix that a save clears away, so the owner
    // is all that tells them apart.
    writeBytes(path(".gridfill-save-Mine12"), "left by my killed save");
    EXPECT_TRUE(save(list, "BBBBB").ok());
    EXPECT_EQ(namesIn(dir_), (std::set<std::string>{"5LETTER.LST", ".gridfill-save-Thei12"}));
}

}  // namespace

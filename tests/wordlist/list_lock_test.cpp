/*
 * Checks that a ListLock shuts out a second process, and that it lets go on release or
 * destruction. The parent takes the lock in a fresh temporary directory, then forks a child that
 * tries the same list and hands its answer back as an exit status. Other cases cover the lock
 * file's path and directories where no lock can be made.
 */
#include "wordlist/list_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "where_mode_bits_bind.h"

namespace fs = std::filesystem;

namespace {

struct TempDir {
    fs::path path;
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "list_lock_XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer.
        path = mkdtemp(templ.data());
    }
    ~TempDir() {
        std::error_code ignored;
        // A test may have taken away write permission, without which the entries inside could not
        // be removed.
        fs::permissions(path, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
};

// The answer a child process gets for the list while this process holds what it holds.
wordlist::ListLock::Result resultInChild(const std::string& list) {
    const pid_t child = fork();
    if (child == 0) {
        wordlist::ListLock lock;
        // _exit skips destructors and the parent's exit handlers copied by fork. The status keeps
        // only 8 bits, so Result values must lie within 0 to 255.
        _exit(static_cast<int>(lock.take(list)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<wordlist::ListLock::Result>(WEXITSTATUS(status));
}

TEST(ListLock, LockPathIsAHiddenFileBesideTheList) {
    EXPECT_EQ(wordlist::ListLock::lockPathOf("5LETTER.LST"), ".5LETTER.LST.lock");
    EXPECT_EQ(wordlist::ListLock::lockPathOf("/a/b/12LETTER.LST"), "/a/b/.12LETTER.LST.lock");
}

TEST(ListLock, SecondProcessIsRefusedUntilReleased) {
    // Declared before the lock, so it is destroyed after it and the directory outlives the lock.
    TempDir dir;
    const std::string list = (dir.path / "5LETTER.LST").string();
    wordlist::ListLock lock;
    ASSERT_EQ(lock.take(list), wordlist::ListLock::Result::taken);
    EXPECT_TRUE(lock.holds());
    EXPECT_EQ(resultInChild(list), wordlist::ListLock::Result::held);
    // Another list of the same directory is free.
    EXPECT_EQ(resultInChild((dir.path / "6LETTER.LST").string()), wordlist::ListLock::Result::taken);
    lock.release();
    EXPECT_FALSE(lock.holds());
    EXPECT_EQ(resultInChild(list), wordlist::ListLock::Result::taken);
}

TEST(ListLock, MovedLockKeepsHoldingAndDestructorReleases) {
    TempDir dir;
    const std::string list = (dir.path / "5LETTER.LST").string();
    {
        wordlist::ListLock first;
        ASSERT_EQ(first.take(list), wordlist::ListLock::Result::taken);
        wordlist::ListLock second = std::move(first);
        EXPECT_FALSE(first.holds());
        EXPECT_TRUE(second.holds());
        EXPECT_EQ(resultInChild(list), wordlist::ListLock::Result::held);
    }
    EXPECT_EQ(resultInChild(list), wordlist::ListLock::Result::taken);
}

TEST(ListLock, ReadOnlyDirectoryIsUnlockable) {
    const std::optional<other_user::Fields> seen = other_user::whereModeBitsBind([] {
        TempDir dir;
        // Read and execute without write lets the path be reached but no file be created in it.
        fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
        wordlist::ListLock lock;
        return other_user::Fields{std::to_string(static_cast<int>(lock.take((dir.path / "5LETTER.LST").string())))};
    });
    if (!seen) GTEST_SKIP() << "root writes into a read-only directory";
    // Stops the test here on a wrong count, since front() on an empty result would be undefined.
    ASSERT_EQ(seen->size(), 1u) << other_user::pack(*seen);
    EXPECT_EQ(seen->front(), std::to_string(static_cast<int>(wordlist::ListLock::Result::unlockable)));
}

TEST(ListLock, MissingDirectoryIsUnlockable) {
    wordlist::ListLock lock;
    EXPECT_EQ(lock.take("/nonexistent-dir-for-lock-test/5LETTER.LST"), wordlist::ListLock::Result::unlockable);
}

}  // namespace

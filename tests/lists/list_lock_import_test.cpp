// Two writers on one list: an import refuses, by name and before it writes
// any list, a list that the editor or another import holds.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "lists/cli.h"
#include "lists/lists_test_support.h"
#include "wordlist/list_lock.h"

namespace fs = std::filesystem;

namespace {

// Whether some process holds an flock on the file.
bool isFlocked(const std::string& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) return false;
    std::ifstream locks("/proc/locks");
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    for (std::string line; std::getline(locks, line);) {
        if (line.find("FLOCK") != std::string::npos && (line + " ").find(inode) != std::string::npos) return true;
    }
    return false;
}

class TwoWriters : public lists_test::ListDirectoryTest {
protected:
    int import(const std::string& input) { return run({"import", "-"}, input); }
};

TEST_F(TwoWriters, AListTheEditorHoldsIsRefusedAndNoListIsWritten) {
    writeFile("5LETTER.LST", "APPLE");
    wordlist::ListLock editor;  // as the editor holds an open list
    ASSERT_EQ(editor.take(path("5LETTER.LST")), wordlist::ListLock::Result::taken);

    EXPECT_EQ(import("lemon\ncat\n"), lists::kExitFailure);
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLE");
    EXPECT_FALSE(fs::exists(path("3LETTER.LST")));
    EXPECT_NE(err_.find(path("5LETTER.LST") + ": in use by another program"), std::string::npos) << err_;
    EXPECT_NE(err_.find("no list was written"), std::string::npos) << err_;
    EXPECT_NE(out_.find("5LETTER.LST         1        0         0          0       0  (in use, left unchanged)"),
              std::string::npos)
        << out_;
    EXPECT_NE(out_.find("3LETTER.LST         1        0         0          0       0  (not saved, left unchanged)"),
              std::string::npos)
        << out_;

    // A held list that gains nothing is no reason to refuse.
    EXPECT_EQ(import("apple\ncat\n"), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("3LETTER.LST"), "CAT");

    editor.release();
    EXPECT_EQ(import("lemon\n"), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLELEMON");
}

// Another import, in its own process, has taken up 5LETTER.LST and is still
// reading its input: a second import is refused and writes nothing; the first
// then writes its words as if the second had never run.
TEST_F(TwoWriters, ASecondImportIsRefusedWhileTheFirstHoldsTheList) {
    writeFile("5LETTER.LST", "APPLE");
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        close(input[1]);
        std::ostringstream out;
        std::ostringstream err;
        _exit(lists::runCli({"import", "--dir", dir_.string(), "-"}, input[0], out, err));
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], "melon\n", 6), 6);
    // The first import holds the list once it has taken up the word. Watched
    // in /proc/locks: a probe that took the lock itself could make the first
    // import find the list busy.
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        held = isFlocked(wordlist::ListLock::lockPathOf(path("5LETTER.LST")));
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held);

    EXPECT_EQ(import("lemon\nab\n"), lists::kExitFailure);
    EXPECT_NE(err_.find("5LETTER.LST: in use by another program"), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(path("2LETTER.LST")));
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLE");

    ASSERT_EQ(write(input[1], "peach\n", 6), 6);
    close(input[1]);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), lists::kExitSuccess);
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLEMELONPEACH");

    EXPECT_EQ(import("lemon\nab\n"), lists::kExitSuccess) << err_;
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLEMELONPEACHLEMON");
}

// The list is replaced by a symlink to another file while an import holds
// it: the import writes the list in the link's place, never the other file.
TEST_F(TwoWriters, AListReplacedByALinkMeanwhileNeverWritesTheLinksTarget) {
    writeFile("5LETTER.LST", "APPLE");
    writeFile("victim.txt", "keep me");
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    const pid_t importer = fork();
    ASSERT_GE(importer, 0);
    if (importer == 0) {
        close(input[1]);
        std::ostringstream out;
        std::ostringstream err;
        _exit(lists::runCli({"import", "--dir", dir_.string(), "-"}, input[0], out, err));
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], "melon\n", 6), 6);
    bool held = false;
    for (int i = 0; i < 500 && !held; ++i) {
        held = isFlocked(wordlist::ListLock::lockPathOf(path("5LETTER.LST")));
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(held);
    fs::remove(path("5LETTER.LST"));
    fs::create_symlink("victim.txt", path("5LETTER.LST"));
    close(input[1]);
    int status = 0;
    ASSERT_EQ(waitpid(importer, &status, 0), importer);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(readFile("victim.txt"), "keep me");
    EXPECT_FALSE(fs::is_symlink(path("5LETTER.LST")));
    EXPECT_EQ(readFile("5LETTER.LST"), "APPLEMELON");
}

}  // namespace

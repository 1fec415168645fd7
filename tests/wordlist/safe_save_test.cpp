#include "wordlist/safe_save.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/dos_error.h"

namespace fs = std::filesystem;

namespace {

class SafeSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "safe_save_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        if (mounted_) umount(mountPoint().c_str());
        std::error_code ignored;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir_, ignored);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static void writeBytes(const std::string& file, const std::string& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    static std::string readBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::set<std::string> namesIn(const fs::path& directory) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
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
        if (geteuid() != 0) return false;
        fs::create_directory(mountPoint());
        mounted_ = mount("tmpfs", mountPoint().c_str(), "tmpfs", 0, "size=64k") == 0;
        return mounted_;
    }

    fs::path dir_;
    bool mounted_ = false;
};

TEST_F(SafeSaveTest, WritesExactlyTheBytesOverAnOldFileAndLeavesNothingElse) {
    const std::string list = path("5LETTER.LST");
    writeBytes(list, std::string(500, 'Q'));
    const std::string words = "APPLEBERRYCHIVE";
    EXPECT_TRUE(save(list, words).ok());
    EXPECT_EQ(readBytes(list), words);
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"5LETTER.LST"});

    EXPECT_TRUE(save(list, "").ok());
    EXPECT_TRUE(fs::exists(list));
    EXPECT_EQ(fs::file_size(list), 0u);
}

TEST_F(SafeSaveTest, RelativePathSavesInTheWorkingDirectory) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    const wordlist::SaveOutcome outcome = save("2LETTER.LST", "ABCD");
    fs::current_path(before);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(readBytes(path("2LETTER.LST")), "ABCD");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"2LETTER.LST"});
}

TEST_F(SafeSaveTest, NewFileGetsTheUsualModeUnderTheUmask) {
    const mode_t previous = umask(027);
    const wordlist::SaveOutcome outcome = save(path("3LETTER.LST"), "CAT");
    umask(previous);
    EXPECT_TRUE(outcome.ok());
    EXPECT_EQ(modeOf(path("3LETTER.LST")), 0640u);
}

TEST_F(SafeSaveTest, KeepsTheModeOfTheOldFile) {
    const std::string list = path("4LETTER.LST");
    for (const mode_t mode : {0600u, 0604u, 0664u, 0200u}) {
        writeBytes(list, "WORD");
        ASSERT_EQ(chmod(list.c_str(), mode), 0);
        EXPECT_TRUE(save(list, "LIST").ok()) << std::oct << mode;
        EXPECT_EQ(modeOf(list), mode) << std::oct << mode;
        chmod(list.c_str(), 0600);
        EXPECT_EQ(readBytes(list), "LIST");
    }
}

TEST_F(SafeSaveTest, SavesThroughASymlinkToItsTarget) {
    fs::create_directory(dir_ / "real");
    const std::string real = path("real/5LETTER.LST");
    writeBytes(real, "OLDIE");
    fs::create_symlink("real/5LETTER.LST", path("5LETTER.LST"));
    fs::create_symlink(path("5LETTER.LST"), path("link-to-link"));

    EXPECT_TRUE(save(path("link-to-link"), "NEWERWORDS").ok());
    EXPECT_TRUE(fs::is_symlink(path("5LETTER.LST")));
    EXPECT_TRUE(fs::is_symlink(path("link-to-link")));
    EXPECT_EQ(readBytes(real), "NEWERWORDS");
    EXPECT_EQ(namesIn(dir_ / "real"), std::set<std::string>{"5LETTER.LST"});
}

TEST_F(SafeSaveTest, ADanglingSymlinkCreatesItsTarget) {
    fs::create_symlink("made.lst", path("5LETTER.LST"));
    EXPECT_TRUE(save(path("5LETTER.LST"), "HELLO").ok());
    EXPECT_TRUE(fs::is_symlink(path("5LETTER.LST")));
    EXPECT_EQ(readBytes(path("made.lst")), "HELLO");
}

TEST_F(SafeSaveTest, ASymlinkLoopIsRefused) {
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
    struct stat before {};
    ASSERT_EQ(stat(list.c_str(), &before), 0);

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
    writeBytes(path("plain"), "x");
    EXPECT_EQ(save(path("plain/5LETTER.LST"), "WORDS").createError, platform::kDosPathNotFound);
    EXPECT_FALSE(fs::exists(path("no-such-dir")));
}

TEST_F(SafeSaveTest, DirectoryAsTargetIsAccessDenied) {
    fs::create_directory(dir_ / "5LETTER.LST");
    const wordlist::SaveOutcome outcome = save(path("5LETTER.LST"), "WORDS");
    EXPECT_EQ(outcome.createError, platform::kDosAccessDenied);
    EXPECT_TRUE(fs::is_directory(dir_ / "5LETTER.LST"));
    EXPECT_TRUE(fs::is_empty(dir_ / "5LETTER.LST"));
}

TEST_F(SafeSaveTest, UnwritableDirectoryIsAccessDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into any directory";
    fs::create_directory(dir_ / "locked");
    writeBytes(path("locked/5LETTER.LST"), "FIRST");
    ASSERT_EQ(chmod(path("locked").c_str(), 0555), 0);
    EXPECT_EQ(save(path("locked/5LETTER.LST"), "AGAIN").createError, platform::kDosAccessDenied);
    EXPECT_EQ(save(path("locked/3LETTER.LST"), "NEW").createError, platform::kDosAccessDenied);
    chmod(path("locked").c_str(), 0755);
    EXPECT_EQ(readBytes(path("locked/5LETTER.LST")), "FIRST");
}

TEST_F(SafeSaveTest, ReadOnlyFileSystemIsAccessDenied) {
    if (!mountSmallDisk()) GTEST_SKIP() << "needs root and a tmpfs mount";
    const std::string list = (mountPoint() / "5LETTER.LST").string();
    writeBytes(list, "FIRST");
    ASSERT_EQ(mount(nullptr, mountPoint().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    EXPECT_EQ(save(list, "AGAIN").createError, platform::kDosAccessDenied);
    EXPECT_EQ(save((mountPoint() / "3LETTER.LST").string(), "NEW").createError,
              platform::kDosAccessDenied);
    EXPECT_EQ(readBytes(list), "FIRST");
}

TEST_F(SafeSaveTest, NoFreeDescriptorIsTooManyOpenFiles) {
    rlimit original {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &original), 0);
    rlimit low = original;
    low.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> held;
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
    low.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    const wordlist::SaveOutcome outcome = save(list, std::string(8192, 'Z'));
    setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_EQ(outcome.createError, 0);
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(readBytes(list), "APPLE");
    EXPECT_EQ(namesIn(dir_), std::set<std::string>{"5LETTER.LST"});
}

TEST_F(SafeSaveTest, FullDiskKeepsTheOldFileIntact) {
    if (!mountSmallDisk()) GTEST_SKIP() << "needs root and a tmpfs mount";
    const std::string list = (mountPoint() / "5LETTER.LST").string();
    const std::string old(40 * 1024, 'A');
    writeBytes(list, old);
    ASSERT_EQ(readBytes(list), old);

    const wordlist::SaveOutcome outcome = save(list, std::string(40 * 1024, 'B'));
    EXPECT_EQ(outcome.createError, 0);
    EXPECT_TRUE(outcome.writeFailed);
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

    const wordlist::SaveOutcome outcome = save(list, std::string(100 * 1024, 'B'));
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(readBytes(list), old);
    EXPECT_EQ(fs::file_size(list), old.size());
    EXPECT_EQ(namesIn(mountPoint()), (std::set<std::string>{"5LETTER.LST", "linked"}));
}

}  // namespace

// Starting MENU.EXE in place of the installer, and what is reported when
// that cannot be done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "installer/hand_over.h"
#include "menu_in_child.h"

namespace installer::testing {
namespace {

namespace fs = std::filesystem;

// Puts a small shell script named MENU.EXE in a fresh temporary directory, has startMenu start it
// from a forked child, and checks the child's exit status, the report sent back through a pipe and
// the file the script wrote. The failure cases leave out the script, its execute bit or the
// directory. The last two tests build a FailureReport directly, with no process. Reading a missing
// file gives an empty string, so a script that did not run shows as a failed comparison.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct HandOverFixture : ::testing::Test {
    fs::path directory;
    void SetUp() override {
        char pattern[] = "/tmp/installer-menu-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // mkdtemp has replaced the X's in pattern by now. The path is resolved because the test
        // compares it with what pwd prints, which would differ if /tmp were a symbolic link.
        directory = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(directory); }
    void writeMenu(const std::string& body, fs::perms perms = fs::perms::owner_all) {
        // The temporary stream closes at the end of this statement. A script still open for
        // writing could not be executed (ETXTBSY).
        std::ofstream(directory / "MENU.EXE") << "#!/bin/sh\n" << body;
        fs::permissions(directory / "MENU.EXE", perms);
    }
};

TEST_F(HandOverFixture, MenuRunsInTheChosenDirectoryInPlaceOfTheInstaller) {
    writeMenu("pwd > started.txt\nexit 7\n");
    Started started = startMenuInChild(directory.string());
    // MENU.EXE's own exit status: the installer's process became MENU.EXE.
    EXPECT_EQ(started.status, 7);
    // Empty because a successful exec replaces the child before it reaches the write to the pipe.
    EXPECT_EQ(started.report, "");
    EXPECT_EQ(readFile(directory / "started.txt"), directory.string() + "\n");
}

TEST_F(HandOverFixture, MenuDoesNotInheritAnIgnoredSigpipe) {
    // Bit 13 of the ignored-signal mask is SIGPIPE.
    writeMenu("grep SigIgn /proc/$$/status > ignored.txt\n");
    // An ignored signal stays ignored across exec, so the mask is clear only if startMenu restores
    // SIGPIPE first.
    Started started = startMenuInChild(directory.string(), true);
    EXPECT_EQ(started.status, 0);
    const std::string line = readFile(directory / "ignored.txt");
    ASSERT_GT(line.size(), 8u);
    unsigned long long mask = std::stoull(line.substr(line.find_first_of("0123456789abcdef", 7)), nullptr, 16);
    // Signal n is bit n - 1 counted from zero: SIGPIPE is 13 on Linux, so the mask tested is 1 <<
    // 12 = 0x1000.
    EXPECT_EQ(mask & (1ULL << (SIGPIPE - 1)), 0u) << line;
}

TEST_F(HandOverFixture, MissingMenuIsAFileNotFoundReport) {
    Started started = startMenuInChild(directory.string());
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.report, "install: MENU.EXE: file not found (No such file or directory)");
}

TEST_F(HandOverFixture, MenuThatCannotBeExecutedIsAFileNotFoundReport) {
    // With no execute bit for anyone, exec fails with EACCES even when the tests run as root.
    writeMenu("exit 0\n", fs::perms::owner_read | fs::perms::owner_write);
    Started started = startMenuInChild(directory.string());
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.report, "install: MENU.EXE: file not found (Permission denied)");
}

TEST_F(HandOverFixture, MissingDirectoryNamesIt) {
    Started started = startMenuInChild((directory / "VURUZOZE").string());
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.report,
              "install: MENU.EXE: file not found (" + (directory / "VURUZOZE").string() + ": No such file or directory)");
}

TEST(FailureReports, TooLittleMemoryEndsWithStatus8AndNoMessage) {
    FailureReport report = menuFailureReport(platform::StartFailure{ENOMEM, false}, "/x");
    EXPECT_EQ(report.status, 8);
    EXPECT_EQ(report.message, "");
}

TEST(FailureReports, InterpreterFailureIsAnIllegalFunctionCall) {
    FailureReport report = interpreterFailureReport();
    EXPECT_EQ(report.status, 1);
    EXPECT_NE(report.message.find("illegal function call"), std::string::npos);
    EXPECT_EQ(report.message.rfind("install: ", 0), 0u);
}

}  // namespace
}  // namespace installer::testing

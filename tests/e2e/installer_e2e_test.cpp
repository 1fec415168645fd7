// The real install program in tmux, over temporary drive directories.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "e2e/tmux_session.h"
#include "e2e/without_terminal.h"
#include "scoped_tmpfs.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kInstall = std::string(GRIDFILL_BIN_DIR) + "/install";

// The temporary stream is closed at the end of the statement, so the bytes are written out before
// the next step runs. An existing file is replaced. The directory must exist already, and a failed
// write is not reported.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A stand-in for the product's main program: notes where it was started and
// which disk it came from.
void writeMenu(const fs::path& path, const std::string& disk) {
    // The variables are expanded when the script runs, not when it is written. Run from disk 2 in
    // /x, it leaves the line "disk2 /x" in the marker file. The owner's execute bit is what lets a
    // shell script named MENU.EXE be started as a program.
    writeFile(path, "#!/bin/sh\necho \"" + disk + " $(pwd)\" > \"$MENU_MARKER\"\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// Gives each test its own two drives, a marker path and a tmux session. The marker file is not
// created here, so its existence proves that the menu was started.
struct InstallerE2e : ::testing::Test {
    fs::path root;
    fs::path floppy;
    fs::path hard;
    fs::path marker;
    e2e::TmuxSession tmux;

    void SetUp() override {
        char pattern[] = "/tmp/installer-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The menu reports its directory with pwd, and the tests compare that with paths built
        // from root. Resolving symbolic links first makes the two spellings agree.
        root = fs::canonical(pattern);
        floppy = root / "floppy";
        hard = root / "hard";
        marker = root / "menu-started";
        fs::create_directories(floppy);
        fs::create_directories(hard);
        // A working directory outside drive A, for the runs in which the installer has to ask for
        // the source drive.
        fs::create_directories(root / "elsewhere");
    }
    void TearDown() override {
        // The session is ended before the tree is removed, so that the installer is not still
        // writing into it. The error code form keeps a failed removal from throwing.
        tmux.kill();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Returns false instead of asserting, because GoogleTest's fatal assertions need a void
    // function; callers wrap it in ASSERT_TRUE.
    bool start(const fs::path& workingDir) {
        if (!fs::exists(kInstall)) {
            ADD_FAILURE() << kInstall << " has not been built";
            return false;
        }
        // Both drive letters are mapped into the temporary tree, and the data directory is moved
        // there too. MENU_MARKER is not for the installer: it passes through the environment to
        // the menu script.
        return tmux.start(e2e::shellQuote(kInstall), workingDir.string(),
                          {{"GRIDFILL_DRIVE_A", floppy.string()},
                           {"GRIDFILL_DRIVE_C", hard.string()},
                           {"XDG_DATA_HOME", (root / "data").string()},
                           {"MENU_MARKER", marker.string()}});
    }
    // Streamed into assertions, this is evaluated when one fails, so it shows the screen at that
    // moment.
    std::string failureText() const { return "screen:\n" + tmux.screenText(); }
};

// Walks the whole path with two disks. Each Enter is sent after its prompt has appeared, since a
// key sent early could be taken by the screen before.
TEST_F(InstallerE2e, CopiesBothDisksAndStartsMenuInTheNewDirectory) {
    writeMenu(floppy / "MENU.EXE", "disk1");
    writeFile(floppy / "ONE.DAT", "first disk");
    ASSERT_TRUE(start(root / "elsewhere"));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << failureText();
    tmux.sendKeys({"Enter"});
    // Started outside the floppy: the source drive is asked for.
    ASSERT_TRUE(tmux.waitFor("Type the letter of the source floppy drive: A")) << failureText();
    // The pair is row, then column.
    EXPECT_EQ(tmux.cursor(), std::make_pair(9, 62));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Type the letter of the destination hard drive: C")) << failureText();
    // With the source question on row 9, the destination question comes on row 11; when no source
    // is asked for it stands on row 10 instead.
    EXPECT_NE(tmux.row(11).find("destination hard drive: C"), std::string::npos) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("in a directory called C:\\VURUZOZE.")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Place disk # 2 into drive A: and press the ENTER")) << failureText();
    EXPECT_NE(tmux.row(9).find("Place disk # 2 into drive A: and press the ENTER\u25C4\u2518 key to continue."),
              std::string::npos)
        << failureText();

    const fs::path installed = hard / "VURUZOZE";
    // Disk 1 has been copied by the time the prompt for disk 2 shows, so its files can be taken
    // off the drive without being missed.
    EXPECT_EQ(e2e::readWholeFile(installed / "ONE.DAT"), "first disk");
    // Disk 2 goes into the drive.
    fs::remove(floppy / "ONE.DAT");
    fs::remove(floppy / "MENU.EXE");
    // Both disks carry a MENU.EXE with different text, so the marker can tell later whether the
    // second copy replaced the first.
    writeMenu(floppy / "MENU.EXE", "disk2");
    writeFile(floppy / "TWO.DAT", "second disk");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("key to start GRIDFILL, or ESC key to quit.")) << failureText();
    EXPECT_EQ(e2e::readWholeFile(installed / "TWO.DAT"), "second disk");
    // The second disk is added to what is there: the file from disk 1 survives although it is no
    // longer on the drive.
    EXPECT_EQ(e2e::readWholeFile(installed / "ONE.DAT"), "first disk");

    tmux.sendKeys({"Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << failureText();
    EXPECT_EQ(*status, 0);
    // One line proves two things: the menu from disk 2 is the one that ran, and it ran inside the
    // new directory. The newline comes from echo.
    EXPECT_EQ(e2e::readWholeFile(marker), "disk2 " + installed.string() + "\n");
    EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
    EXPECT_FALSE(tmux.alternateScreen());
}

TEST_F(InstallerE2e, StartedFromTheFloppyAsksOnlyForTheDestinationAndQuitsWithTheClosingMessage) {
    ASSERT_TRUE(start(floppy));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Type the letter of the destination hard drive: C")) << failureText();
    // A full row of 80 blanks where the source question would be, so not even a part of it was
    // drawn.
    EXPECT_EQ(tmux.row(9), std::string(80, ' ')) << failureText();
    EXPECT_NE(tmux.row(10).find("Type the letter of the destination hard drive: C"), std::string::npos)
        << failureText();
    EXPECT_EQ(tmux.cursor(), std::make_pair(10, 63));
    EXPECT_EQ(tmux.screenText().find("source floppy drive"), std::string::npos);
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Quit installing and return to DOS (Yes or No)?")) << failureText();
    // The single letter is enough; no Enter follows.
    tmux.sendText("y");
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << failureText();
    EXPECT_EQ(*status, 0);
    // Written again on the normal screen, so it is still there.
    EXPECT_TRUE(tmux.waitFor("            Use DISKCOPY A: to make backup copies of GRIDFILL disks.")) << failureText();
    EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
    // Quitting at the destination question comes before anything is created on the hard drive.
    EXPECT_FALSE(fs::exists(hard / "VURUZOZE"));
}

// Copying does not depend on MENU.EXE, so the run passes through both disks and fails at the last
// step, when the menu is to be started.
TEST_F(InstallerE2e, MissingMenuIsReportedAfterTheTerminalIsRestored) {
    writeFile(floppy / "ONE.DAT", "no program on this disk");
    ASSERT_TRUE(start(root / "elsewhere"));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("source floppy drive")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("destination hard drive")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("about to be installed")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Place disk # 2")) << failureText();
    // The same disk is still in the drive; the installer copies it again and goes on.
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("start GRIDFILL")) << failureText();
    tmux.sendKeys({"Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << failureText();
    EXPECT_EQ(*status, 1);
    EXPECT_TRUE(tmux.waitFor("install: MENU.EXE: file not found (No such file or directory)")) << failureText();
    EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
    // A failed start does not undo the installation: the copied files stay.
    EXPECT_EQ(e2e::readWholeFile(hard / "VURUZOZE" / "ONE.DAT"), "no program on this disk");
}

// A copy that falls short, as a new user meets it: the copy's own lines and
// the not-complete line stay until a key, GRIDFILL is not started, and the
// errors are said again on the normal screen with exit status 1.
class FailedCopies;

// One way for the copy to fail, with what the user should then see. The fixture is declared ahead
// of this struct because prepare takes a reference to it, while the fixture itself needs the
// struct as its parameter type.
struct FailedCopy {
    const char* name;
    // Prepares drive C (and the floppy); false when it cannot be done here.
    std::function<bool(FailedCopies&)> prepare;
    std::vector<std::string> shown;  // lines of the kept output
    std::string error;               // the first line on standard error
};

// GoogleTest finds this by argument type and prints the case's name; otherwise it would show the
// struct as raw bytes.
void PrintTo(const FailedCopy& c, std::ostream* out) { *out << c.name; }

// InstallerE2e already derives from Test, so the parameter comes from WithParamInterface alone;
// TestWithParam would bring in a second Test base.
class FailedCopies : public InstallerE2e, public ::testing::WithParamInterface<FailedCopy> {
public:
    void TearDown() override {
        // A tmpfs of the case is taken away before the directory it covers.
        tmpfs.reset();
        InstallerE2e::TearDown();
    }
    // Empty unless a case mounts one over drive C. It is public because the prepare functions fill
    // it from outside the class.
    std::optional<ScopedTmpfs> tmpfs;
};

TEST_P(FailedCopies, KeepTheOutputAndEndWithStatus1WithoutStartingMenu) {
    writeMenu(floppy / "MENU.EXE", "disk1");
    // Runs before the installer starts, so the drive is already in its failing state. A machine
    // that does not allow the mount skips the case rather than failing it.
    if (!GetParam().prepare(*this)) GTEST_SKIP() << "cannot set this drive up here";
    ASSERT_TRUE(start(root / "elsewhere"));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("source floppy drive")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("destination hard drive")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("about to be installed")) << failureText();
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("The installation is not complete.  Press any key to return to DOS.")) << failureText();
    // Taken once, so that all the lines are looked for on the same screen, the one that is waiting
    // for a key.
    const std::string screen = tmux.screenText();
    for (const std::string& line : GetParam().shown) EXPECT_NE(screen.find(line), std::string::npos) << line;
    // A failure on the first disk ends the copying; the second disk is not asked for.
    EXPECT_EQ(screen.find("Place disk # 2"), std::string::npos) << screen;
    // It waits: nothing ends until a key.
    EXPECT_FALSE(tmux.waitForExit(300ms).has_value());
    tmux.sendKeys({"Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status.has_value()) << failureText();
    EXPECT_EQ(*status, 1);
    EXPECT_TRUE(tmux.waitFor(GetParam().error)) << failureText();
    EXPECT_TRUE(tmux.waitFor("install: the installation in C:\\VURUZOZE is not complete")) << failureText();
    // No marker means that the menu was not started, although MENU.EXE was on the floppy.
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_EQ(tmux.sttyBefore(), tmux.sttyAfter());
    EXPECT_FALSE(tmux.alternateScreen());
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, FailedCopies,
    ::testing::Values(
        FailedCopy{"FullDisk",
                   [](FailedCopies& f) {
                       // The mount covers the empty hard directory with 64 KiB of space. The
                       // object stays in the fixture, so the mount lasts until TearDown resets it.
                       f.tmpfs.emplace(f.hard, "size=64k");
                       // 100 * 1024 is 102400 bytes against a limit of 65536, so this file cannot
                       // fit. The small ones can, and four of the five files are reported as
                       // copied: the installer goes on after the failure.
                       writeFile(f.floppy / "BIG.DAT", std::string(100 * 1024, 'B'));
                       for (const char* name : {"FILE1.DAT", "FILE2.DAT", "FILE3.DAT"}) writeFile(f.floppy / name, name);
                       return f.tmpfs->mounted();
                   },
                   {"Copying the following files to C:\\VURUZOZE:", "A:BIG.DAT: No space left on device",
                    "A:FILE3.DAT", "A:MENU.EXE", "4 file(s) copied"},
                   "install: A:BIG.DAT: No space left on device"},
        FailedCopy{"VuruzozeAFile",
                   [](FailedCopies& f) {
                       // An ordinary file holds the name that the directory needs, so creating it
                       // fails with "File exists". This needs no special rights, hence the plain
                       // true.
                       writeFile(f.hard / "VURUZOZE", "in the way");
                       return true;
                   },
                   {"in a directory called C:\\VURUZOZE.",
                    "Unable to create directory - C:\\VURUZOZE: File exists"},
                   "install: Unable to create directory - C:\\VURUZOZE: File exists"}),
    [](const ::testing::TestParamInfo<FailedCopy>& param) { return std::string(param.param.name); });

// Disk 2 "goes into the drive" by pointing the link that drive A names at
// another directory while the disk prompt waits.
TEST_F(InstallerE2e, SecondDiskThroughARepointedDriveLink) {
    const fs::path disk1 = root / "disk1";
    const fs::path disk2 = root / "disk2";
    fs::create_directories(disk1);
    fs::create_directories(disk2);
    writeFile(disk1 / "ONE.DAT", "first disk");
    writeMenu(disk2 / "MENU.EXE", "disk2");
    // The directory has to go before a link can take its name; it is still empty, so a plain
    // remove is enough. Drive A keeps the same path throughout, and what the path leads to is what
    // changes.
    fs::remove(floppy);
    fs::create_directory_symlink(disk1, floppy);
    ASSERT_TRUE(start(root / "elsewhere"));
    ASSERT_TRUE(tmux.waitFor("INSTALL GRIDFILL Ver. 2.2")) << failureText();
    // Each Enter answers the screen that is showing, and the text waited for belongs to the next
    // one.
    for (const char* next : {"source floppy drive", "destination hard drive", "about to be installed", "Place disk # 2"}) {
        tmux.sendKeys({"Enter"});
        ASSERT_TRUE(tmux.waitFor(next)) << failureText();
    }
    // -n treats the existing link as the thing to replace. Without it ln would follow the link and
    // put the new one inside disk1, leaving drive A on the first disk.
    ASSERT_EQ(e2e::runCommand({"ln", "-sfn", disk2.string(), floppy.string()}).status, 0);
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("key to start GRIDFILL")) << failureText();
    EXPECT_EQ(e2e::readWholeFile(hard / "VURUZOZE" / "ONE.DAT"), "first disk");
    tmux.sendKeys({"Enter"});
    EXPECT_EQ(tmux.waitForExit(), std::optional<int>(0)) << failureText();
    // Disk 1 has no MENU.EXE here, so a started menu proves that the second copy read through the
    // new link.
    EXPECT_EQ(e2e::readWholeFile(marker), "disk2 " + (hard / "VURUZOZE").string() + "\n");
}

// The command line answers without a terminal.
const std::string kUsage = "Usage: install [OPTION]\n";
// Together with the usage line this follows the first line of every usage error tested below.
const std::string kTryHelp = "Try 'install --help' for more information.\n";

// Both options must succeed with an empty standard error. The text is checked by its start, so the
// rest of the help can change freely, apart from the mention of the drive variable.
TEST(InstallCommandLineE2e, HelpAndVersionNeedNoTerminal) {
    e2e::Outcome help = e2e::runWithoutTerminal(kInstall, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind(kUsage, 0), 0u) << help.out;
    EXPECT_NE(help.out.find("GRIDFILL_DRIVE_A"), std::string::npos);
    e2e::Outcome version = e2e::runWithoutTerminal(kInstall, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.out.rfind("install (GRIDFILL word-list tools) 2.2.0\n", 0), 0u) << version.out;
}

// Standard error is compared whole: the specific line, the usage line and the hint, with nothing
// on standard output. In the last case the operand "now" comes first, yet the bad option is what
// gets reported, so options are looked at before operands are refused.
TEST(InstallCommandLineE2e, UsageErrorsGoToStandardErrorWithStatus2) {
    struct Case {
        std::vector<std::string> arguments;
        std::string first;
    };
    for (const Case& c : {Case{{"--bogus"}, "install: unrecognized option '--bogus'\n"},
                          Case{{"-x"}, "install: invalid option -- 'x'\n"},
                          Case{{"C:"}, "install: extra operand 'C:'\n"},
                          Case{{"now", "--bogus"}, "install: unrecognized option '--bogus'\n"}}) {
        e2e::Outcome outcome = e2e::runWithoutTerminal(kInstall, c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.first;
        EXPECT_EQ(outcome.out, "") << c.first;
        EXPECT_EQ(outcome.err, c.first + kUsage + kTryHelp);
    }
}

// A missing terminal ends with status 1, apart from the 2 that a wrong command line gives.
TEST(InstallCommandLineE2e, WithoutOptionsItStillNeedsATerminal) {
    e2e::Outcome outcome = e2e::runWithoutTerminal(kInstall, {});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "install: needs a terminal to run in (no terminal is attached)\n");
}

// Writes to /dev/full fail as if the disk were full, so a help text that was lost must show in the
// exit status.
TEST(InstallCommandLineE2e, AHelpThatCannotBeWrittenFails) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The shell is there for the redirections and passes on the program's status. Messages are
    // thrown away because the status is all that is checked.
    e2e::CommandResult result =
        e2e::runCommand({"sh", "-c", e2e::shellQuote(kInstall) + " --help > /dev/full 2>/dev/null"});
    EXPECT_EQ(result.status, 1);
}

}  // namespace

// A copy that falls short: the command's output stays, the installer says
// the installation is not complete, waits for a key and ends without
// starting GRIDFILL.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "console/key_codes.h"
#include "installer/command_output.h"
#include "installer/hand_over.h"
#include "installer_harness.h"
#include "platform/commands.h"
#include "scoped_tmpfs.h"
#include "scoped_variable.h"

namespace installer::testing {
namespace {

namespace fs = std::filesystem;
namespace keys = console::keys;

// Checks what stays on the screen and how the run ends when a command falls short. One group
// injects a failure at each of the four MD and COPY commands of a recording runner and compares
// the screen row by row. Another puts the built-in runner on real directories, with a drive C that
// is missing, blocked, read-only or full, so that real system errors reach the screen. In the
// failing runs the installer has to stop after the failed command, show the not-complete line,
// take one key and end as incomplete.
const std::string kIncomplete = "          The installation is not complete.  Press any key to return to DOS.";
const std::string kCopying = "Copying the following files to C:\\VURUZOZE:";
const std::string kFirstPrompt = "             Press the ENTER" + kEnter + " key to continue, or ESC key to quit.";
const std::string kDiskPrompt =
    "       Place disk # 2 into drive A: and press the ENTER" + kEnter + " key to continue.";
const std::string kDiskSecond = "                         Or press the ESC key to quit.";

// The confirmation screen for source A and destination C.
std::map<int, std::string> confirmationRows() {
    // The keys are screen rows counted from 1. Row 20, directly below the prompt, is left out
    // because that is where the error of the first MD will stand.
    return {
        {9, "                 Type the letter of the source floppy drive: A"},
        {11, "               Type the letter of the destination hard drive: C"},
        {13, "              GRIDFILL files are about to be installed on drive C:"},
        {14, "                       in a directory called C:\\VURUZOZE."},
        {16, "         Note: If C:\\VURUZOZE already exists and has any GRIDFILL files,"},
        {17, "            then any files with identical names will be overwritten."},
        {19, kFirstPrompt},
    };
}

// One command of a normal run falls short. The screen it leaves is shown
// from `first` down: what stood there, the command's line, an empty row and
// the not-complete line.
struct InjectedCase {
    const char* name;
    size_t command;  // 0 MD and 1 COPY of disk 1, 2 MD and 3 COPY of disk 2
    // An 8 means that the banner still stands above and is checked on its own. A 1 means that the
    // copy list begins at the top of the screen.
    int first;
    std::map<int, std::string> rows;
    // One row below the not-complete line, so 22 gives 23 and 4 gives 5.
    int cursorRow;
};

void PrintTo(const InjectedCase& c, std::ostream* out) { *out << c.name; }

std::vector<InjectedCase> injectedCases() {
    const std::string error = "Unable to create directory - C:\\VURUZOZE: No space left on device";
    const std::string full = "A:BIG.DAT: No space left on device";
    // MD does not clear the screen, so the confirmation stays. The error goes in row 20, row 21 is
    // empty and the not-complete line follows in row 22.
    std::map<int, std::string> afterConfirmation = confirmationRows();
    afterConfirmation[20] = error;
    afterConfirmation[22] = kIncomplete;
    return {
        {"DirectoryOfDisk1", 0, 8, afterConfirmation, 23},
        {"CopyOfDisk1", 1, 1, {{1, kCopying}, {2, full}, {4, kIncomplete}}, 5},
        {"DirectoryOfDisk2", 2, 8, {{9, kDiskPrompt}, {11, kDiskSecond}, {12, error}, {14, kIncomplete}}, 15},
        {"CopyOfDisk2", 3, 1, {{1, kCopying}, {2, full}, {4, kIncomplete}}, 5},
    };
}

class InjectedFailure : public ::testing::TestWithParam<InjectedCase> {};

TEST_P(InjectedFailure, KeepsTheOutputWaitsForAKeyAndEndsIncomplete) {
    const InjectedCase& c = GetParam();
    InstallerRun run;
    // The key is the command's position in the run, counted from 0. Even positions are MD and odd
    // ones COPY, so 2 fails the MD of disk 2 and gets the directory message.
    run.runner.failures[c.command] =
        c.command % 2 == 0 ? "Unable to create directory - C:\\VURUZOZE: No space left on device"
                           : "A:BIG.DAT: No space left on device";
    // First screen, source, destination, confirmation, and the disk prompt
    // when disk 2 is reached; then the key that answers the not-complete line.
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
    if (c.command >= 2) run.type({keys::kEnter});
    run.type({'x'}).run();

    ASSERT_TRUE(run.end.has_value()) << "the run waited for more keys";
    EXPECT_EQ(run.end->screen, Screen::incomplete);
    // Nothing after the failed command: no further copy, no hand-over.
    EXPECT_EQ(run.runner.lines.size(), c.command + 1);
    // Four keys lead to the first command, the disk prompt takes one more when disk 2 is reached,
    // and x answers the last line. Another total would mean that a wait was added or lost.
    EXPECT_EQ(run.keys.keysRead, c.command >= 2 ? 6 : 5);
    const Shot& shot = run.lastShot();
    if (c.first == 8) expectBanner(shot);
    expectRows(shot, c.rows, c.first);
    EXPECT_EQ(shot.cursor.row, c.cursorRow);
    EXPECT_EQ(shot.cursor.column, 1);
    // The map is ordered by row, so its last entry is the not-complete line in each of the four
    // cases.
    expectAttribute(shot, c.rows.rbegin()->first, 1, 80, console::kAttrGreen);
}

INSTANTIATE_TEST_SUITE_P(Commands, InjectedFailure, ::testing::ValuesIn(injectedCases()),
                         [](const ::testing::TestParamInfo<InjectedCase>& param) { return param.param.name; });

TEST(InjectedFailure, AKeyTypedDuringTheCopyDoesNotAnswerIt) {
    InstallerRun run;
    run.runner.failures[1] = "A:BIG.DAT: No space left on device";
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
    // This ENTER stands for a key pressed while the copy is still working, which must be dropped
    // and not taken as the answer.
    run.keys.addAhead({keys::kEnter});
    run.type({'z'}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::incomplete);
    // The stored key is the z typed later, which proves that the early ENTER did not end the wait.
    EXPECT_EQ(run.state.keyText, "Z");  // Caps Lock is on since the source question
    EXPECT_EQ(run.lastShot().row(4), fullRow(kIncomplete));
}

TEST(InjectedFailure, ASuccessfulCopyGoesOnAsBefore) {
    InstallerRun run;
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter}).run();
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::startedMenu);
    // MD and COPY for each of two disks make four lines, and the change of drive and directory
    // adds two.
    EXPECT_EQ(run.runner.lines.size(), 6u);
    for (const Shot& shot : run.waits) {
        for (int r = 1; r <= 25; ++r) EXPECT_EQ(shot.row(r).find("not complete"), std::string::npos) << r;
    }
}

TEST(IncompleteReport, RepeatsTheErrorsAndNamesTheDirectory) {
    InstallerState state;
    state.destinationDrive = "D";
    // Each error line gets its own install: prefix in the order given. The closing line takes its
    // drive letter from the state, so D here, and ends without a newline.
    const FailureReport report = incompleteReport(state, {"A:BIG.DAT: No space left on device", "A:X.DAT: Bad"});
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.message,
              "install: A:BIG.DAT: No space left on device\n"
              "install: A:X.DAT: Bad\n"
              "install: the installation in D:\\VURUZOZE is not complete");
}

// The stream is a temporary object, so the file is flushed and closed at the end of the statement,
// before a runner can read it.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The installer with its own command runner over real drive directories:
// drive A a floppy holding a disk, drive C whatever a case makes of it.
struct RealDrives : ::testing::Test {
    fs::path root;
    fs::path floppy;
    fs::path hard;
    std::optional<ScopedVariable> a, c, dataHome;
    // Filled only by the cases that need a mount. Being an optional, it lets TearDown end the
    // mount at a chosen moment and not when the fixture is destroyed.
    std::optional<ScopedTmpfs> tmpfs;

    void SetUp() override {
        char pattern[] = "/tmp/installer-failure-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        floppy = root / "floppy";
        // Only named here and not created. The case of a missing drive C relies on that, and the
        // others make the path themselves.
        hard = root / "hard";
        fs::create_directories(floppy);
        a.emplace("GRIDFILL_DRIVE_A", floppy.string());
        c.emplace("GRIDFILL_DRIVE_C", hard.string());
        dataHome.emplace("XDG_DATA_HOME", (root / "data").string());
        writeFile(floppy / "MENU.EXE", "#!/bin/sh\n");
        writeFile(floppy / "FILE1.DAT", "one");
    }
    void TearDown() override {
        // The mount has to end before root is removed, because its mount point lies inside root
        // and cannot be deleted while something is mounted on it.
        tmpfs.reset();
        std::error_code ec;
        // Gives back the write permission that the read-only case takes away. The error code
        // absorbs the failure when drive C was never made.
        fs::permissions(hard, fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }

    // Through the first screen, the two drive questions and the
    // confirmation, then one key at whatever comes next.
    void install(InstallerRun& run, platform::BuiltinCommandRunner& runner) {
        run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, 'x'}).run(runner);
    }
};

// Each way drive C cannot take the directory; `make` prepares it and says
// whether the case can be set up here.
struct BadDestination {
    const char* name;
    std::function<bool(RealDrives&)> make;
    const char* reason;  // the end of the MD line; empty: depends on how it was made
};

void PrintTo(const BadDestination& c, std::ostream* out) { *out << c.name; }

class BadDestinations : public RealDrives, public ::testing::WithParamInterface<BadDestination> {};

TEST_P(BadDestinations, StopAtTheDirectoryWithItsReasonOnTheScreen) {
    // A false result means that the condition could not be set up on this machine, so the test is
    // skipped and not failed.
    if (!GetParam().make(*this)) GTEST_SKIP() << "cannot make a read-only drive here";
    InstallerRun run;
    // Prints through the same io that the installer draws on, so error lines land on the screen
    // that the shots record. The 2 starts the runner on drive C.
    platform::BuiltinCommandRunner runner(screenPrinter(run.io), 2);
    install(run, runner);
    ASSERT_TRUE(run.end.has_value()) << "the run waited for more keys";
    EXPECT_EQ(run.end->screen, Screen::incomplete);
    const Shot& shot = run.lastShot();
    const std::string prefix = "Unable to create directory - C:\\VURUZOZE: ";
    const std::string reason = GetParam().reason;
    // An empty reason marks the read-only case, where a denied permission and a read-only file
    // system give different texts. The test then asks only that some reason follows the prefix.
    if (reason.empty()) {
        EXPECT_EQ(shot.row(20).substr(0, prefix.size()), prefix);
        EXPECT_NE(shot.row(20), fullRow(prefix));
    } else {
        EXPECT_EQ(shot.row(20), fullRow(prefix + reason));
    }
    EXPECT_EQ(shot.row(19), fullRow(kFirstPrompt));
    EXPECT_EQ(shot.row(22), fullRow(kIncomplete));
    ASSERT_EQ(runner.lastErrors().size(), 1u);
    // Ties the stored error to the row on the screen, so what is reported later is the text the
    // user saw.
    EXPECT_EQ(fullRow(runner.lastErrors()[0]), shot.row(20));
    // Still where it started: the hand-over never ran.
    EXPECT_EQ(runner.currentDrive(), 2);
    // A hand-over would send C: and then CD\VURUZOZE. The run starts on C anyway, so the unchanged
    // directory is what shows that it did not happen.
    EXPECT_EQ(runner.hostCurrentDirectory(), hard.string());
}

INSTANTIATE_TEST_SUITE_P(
    Drives, BadDestinations,
    ::testing::Values(BadDestination{"DriveCMissing", [](RealDrives&) { return true; }, "No such file or directory"},
                      BadDestination{"DriveCAFile",
                                     [](RealDrives& f) {
                                         // A regular file at the drive's path makes MD fail on the
                                         // way to the new name, hence the reason Not a directory
                                         // and not File exists.
                                         writeFile(f.hard, "a file, not a drive");
                                         return true;
                                     },
                                     "Not a directory"},
                      BadDestination{"DriveCReadOnly",
                                     [](RealDrives& f) {
                                         // Needed on both branches: as the directory whose
                                         // permissions change, or as the point to mount on.
                                         fs::create_directories(f.hard);
                                         if (geteuid() != 0) {
                                             // Reading and searching stay allowed, so the failure
                                             // comes from creating an entry and not from reaching
                                             // the drive.
                                             fs::permissions(f.hard, fs::perms::owner_read | fs::perms::owner_exec);
                                             return true;
                                         }
                                         // Root writes through permissions; only a
                                         // read-only file system stops it.
                                         f.tmpfs.emplace(f.hard, "size=64k", MS_RDONLY);
                                         return f.tmpfs->mounted();
                                     },
                                     ""},
                      BadDestination{"VuruzozeAFile",
                                     [](RealDrives& f) {
                                         fs::create_directories(f.hard);
                                         // Here the drive itself is sound and only the directory's
                                         // name is taken by a file.
                                         writeFile(f.hard / "VURUZOZE", "in the way");
                                         return true;
                                     },
                                     "File exists"}),
    [](const ::testing::TestParamInfo<BadDestination>& param) { return std::string(param.param.name); });

TEST_F(RealDrives, AFullDiskKeepsTheCopyListAndLeavesNoPartFile) {
    fs::create_directories(hard);
    tmpfs.emplace(hard, "size=64k");
    if (!tmpfs->mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    // 100 KiB cannot fit into a file system of 64 KiB. BIG.DAT also sorts first, so the four small
    // files after it can be copied only if the space its unfinished copy took was given back.
    writeFile(floppy / "BIG.DAT", std::string(100 * 1024, 'B'));
    writeFile(floppy / "FILE2.DAT", "two");
    writeFile(floppy / "FILE3.DAT", "three");
    InstallerRun run;
    platform::BuiltinCommandRunner runner(screenPrinter(run.io), 2);
    install(run, runner);
    ASSERT_TRUE(run.end.has_value()) << "the run waited for more keys";
    EXPECT_EQ(run.end->screen, Screen::incomplete);
    // The copy goes on after the error, so the failed file keeps its place in the list and the
    // count says 4 of the 5 files. Row 8 stays empty before the not-complete line.
    expectRows(run.lastShot(),
               {{1, kCopying},
                {2, "A:BIG.DAT: No space left on device"},
                {3, "A:FILE1.DAT"},
                {4, "A:FILE2.DAT"},
                {5, "A:FILE3.DAT"},
                {6, "A:MENU.EXE"},
                {7, "        4 file(s) copied"},
                {9, kIncomplete}},
               1);
    std::set<std::string> installed;
    // Reads the directory itself, so a leftover file under whatever name would show as an extra
    // entry.
    for (const auto& entry : fs::directory_iterator(hard / "VURUZOZE")) installed.insert(entry.path().filename());
    EXPECT_EQ(installed, (std::set<std::string>{"FILE1.DAT", "FILE2.DAT", "FILE3.DAT", "MENU.EXE"}));
    // The copied names and the count are not errors, so one line is expected here although the
    // screen shows more.
    EXPECT_EQ(runner.lastErrors(), std::vector<std::string>{"A:BIG.DAT: No space left on device"});
    EXPECT_EQ(runner.currentDrive(), 2);
}

TEST_F(RealDrives, AnEmptySecondDiskIsNotAFinishedInstallation) {
    fs::create_directories(hard);
    InstallerRun run;
    platform::BuiltinCommandRunner runner(screenPrinter(run.io), 2);
    // Disk 1 is copied; the drive is empty when ENTER is pressed for disk 2.
    run.keys.add({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter});
    // Shows and records the screen before each wait, then empties the drive at the fifth. The
    // first four waits are the first screen, source, destination and confirmation, so the fifth is
    // the disk prompt: disk 1 is already copied and ENTER has not been read yet.
    run.io.keyboard.setBeforeWait([&] {
        run.io.present();
        run.waits.push_back(Shot{run.io.screen, run.io.console.cursorView()});
        if (run.waits.size() == 5) {
            fs::remove(floppy / "MENU.EXE");
            fs::remove(floppy / "FILE1.DAT");
        }
    });
    run.type({keys::kEnter, 'x'}).run(runner);
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::incomplete);
    // A COPY that finds nothing counts as a failure, so an empty drive ends the run in the same
    // way as a system error.
    expectRows(run.lastShot(),
               {{1, kCopying}, {2, "File not found - A:*.*"}, {3, "        0 file(s) copied"}, {5, kIncomplete}}, 1);
    // What disk 1 brought stays in place, since a failure on disk 2 does not undo earlier copies.
    EXPECT_TRUE(fs::exists(hard / "VURUZOZE" / "MENU.EXE"));
}

}  // namespace
}  // namespace installer::testing

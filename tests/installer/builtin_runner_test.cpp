// The built-in command runner on temporary drive directories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

#include "console/headless.h"
#include "console/io.h"
#include "installer/command_output.h"
#include "platform/commands.h"
#include "scoped_variable.h"
#include "where_mode_bits_bind.h"

namespace installer::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Runs the built-in command runner against temporary directories that stand in for DOS drives,
// then compares the lines it prints and the files it leaves. The fixture points the drive
// variables at those directories before it builds the runner. The runner's output callback appends
// to one shared list, so a test reads that list after its commands and clears it between phases.
// Parameter tables reuse the fixture for path resolution and for failure reporting, and the last
// test replaces the list with a text screen on a headless display.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A missing file and an empty one both give an empty string here, so an expected text has to
    // be non-empty to prove that the file is there.
    text << in.rdbuf();
    return text.str();
}

// The parent directory has to exist beforehand, since an output stream creates a file but no
// directories.
void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Every path under root (links not followed) with its kind and contents.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        // Keys are relative to root, so root/hard/ONE.DAT is stored as hard/ONE.DAT and the
        // expected names need no temporary path.
        std::string key = fs::relative(path, root).string();
        // The link test has to come first. is_directory follows links, so a link to a directory
        // would otherwise be recorded as a directory, and a link to a file as that file's
        // contents.
        if (fs::is_symlink(fs::symlink_status(path))) {
            tree[key] = "link to " + fs::read_symlink(path).string();
        } else if (fs::is_directory(path)) {
            tree[key] = "directory";
        } else {
            tree[key] = readFile(path);
        }
    }
    return tree;
}

// Gives each test its own root, with floppy as drive A and hard as drive C. The variables and the
// runner are optionals because their values depend on the directory that SetUp makes. The runner
// is declared last and so destroyed first, before the list its callback writes to and before the
// variables.
struct RunnerFixture : ::testing::Test {
    fs::path root;
    fs::path driveA;
    fs::path driveC;
    std::optional<ScopedVariable> a, c, b, dataHome;
    Lines printed;
    std::optional<platform::BuiltinCommandRunner> runner;

    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/installer-runner-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        driveA = root / "floppy";
        driveC = root / "hard";
        fs::create_directories(driveA);
        fs::create_directories(driveC);
        a.emplace("GRIDFILL_DRIVE_A", driveA.string());
        c.emplace("GRIDFILL_DRIVE_C", driveC.string());
        // Drive B is named but not there: a drive that is not ready.
        b.emplace("GRIDFILL_DRIVE_B", (root / "no-such-drive").string());
        // Moves the user data directory into the temporary tree too, so that code which honours
        // this variable stays away from the real one.
        dataHome.emplace("XDG_DATA_HOME", (root / "data").string());
        // Comes after the variables, so the drives already point at the temporary directories when
        // the runner is built. The callback gets a view and stores its own string, which stays
        // valid after the call. The 2 is the starting drive, counted from A as 0, so it means C.
        runner.emplace([this](std::string_view line) { printed.emplace_back(line); }, 2);
    }
    void TearDown() override {
        std::error_code ec;
        // One test takes every permission from SECRET.DAT. The error code keeps both calls from
        // throwing, so tests without that file end the same way.
        fs::permissions(driveA / "SECRET.DAT", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
    }
    // Expects true even for commands that fail at their work. The result tells that the line was
    // run, while a failed MD or COPY shows in the printed lines and in lastCommandFailed.
    void run(const std::string& line) { EXPECT_TRUE(runner->runCommand(line)) << line; }
};

TEST_F(RunnerFixture, MakeDirectoryMakesItAndAnExistingOneIsFine) {
    run("MD C:\\VURUZOZE");
    EXPECT_TRUE(fs::is_directory(driveC / "VURUZOZE"));
    // The file makes the second MD run on a directory in use, which proves that an existing
    // directory is neither emptied nor reported.
    writeFile(driveC / "VURUZOZE" / "KEEP.ME", "kept");
    run("MD C:\\VURUZOZE");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "KEEP.ME"), "kept");
    // The message is evaluated only when the expectation fails, which means there is at least one
    // line, so front() is not called on an empty list.
    EXPECT_TRUE(printed.empty()) << printed.front();
}

TEST_F(RunnerFixture, MakeDirectoryOnADriveThatIsNotReadySaysSoAndMakesNothing) {
    run("MD B:\\VURUZOZE");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "Unable to create directory - B:\\VURUZOZE: No such file or directory");
    // Looks at the drive directory itself, so a runner that made missing parents on the way would
    // fail here.
    EXPECT_FALSE(fs::exists(root / "no-such-drive"));
}

// The counterpart of MD on an existing directory: the name is taken in both cases, but a regular
// file gives an error and keeps its contents.
TEST_F(RunnerFixture, MakeDirectoryWhereAFileHasTheNameSaysSo) {
    writeFile(driveC / "VURUZOZE", "a file");
    run("MD C:\\VURUZOZE");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "Unable to create directory - C:\\VURUZOZE: File exists");
    EXPECT_EQ(readFile(driveC / "VURUZOZE"), "a file");
}

TEST_F(RunnerFixture, CopyCopiesEveryRegularFileShowingEachNameAndTheCount) {
    writeFile(driveA / "MENU.EXE", "menu");
    writeFile(driveA / "WORDS.LST", "words");
    // A name without a dot shows that *.* matches files with no extension as well, as it does in
    // DOS.
    writeFile(driveA / "README", "no extension");
    fs::create_directories(driveA / "SUBDIR");
    writeFile(driveA / "SUBDIR" / "INNER.DAT", "inner");
    run("MD C:\\VURUZOZE");
    run("COPY A:*.* C:\\VURUZOZE");
    // The files were written as MENU, WORDS, README but are expected in name order, so the listing
    // must not depend on the order in which the host directory returns them.
    EXPECT_EQ(printed, (Lines{"A:MENU.EXE", "A:README", "A:WORDS.LST", "        3 file(s) copied"}));
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "MENU.EXE"), "menu");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "WORDS.LST"), "words");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "README"), "no extension");
    EXPECT_FALSE(fs::exists(driveC / "VURUZOZE" / "SUBDIR"));
    // Checked apart from SUBDIR, because a copy that flattened the tree would put INNER.DAT
    // straight into the destination without making the directory.
    EXPECT_FALSE(fs::exists(driveC / "VURUZOZE" / "INNER.DAT"));
}

TEST_F(RunnerFixture, CopyOverwritesAndKeepsOtherFiles) {
    fs::create_directories(driveC / "VURUZOZE");
    // The old text is longer than the new one, so a copy that overwrote the start of the file
    // without shortening it would leave a tail and fail the comparison.
    writeFile(driveC / "VURUZOZE" / "MENU.EXE", "old menu, longer than the new one");
    writeFile(driveC / "VURUZOZE" / "OTHER.DAT", "other");
    writeFile(driveA / "MENU.EXE", "new");
    run("COPY A:*.* C:\\VURUZOZE");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "MENU.EXE"), "new");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "OTHER.DAT"), "other");
    // No temporary file is left beside the copies.
    EXPECT_EQ(snapshot(driveC / "VURUZOZE").size(), 2u);
}

TEST_F(RunnerFixture, CopyKeepsAProgramExecutable) {
    writeFile(driveA / "MENU.EXE", "#!/bin/sh\n");
    fs::permissions(driveA / "MENU.EXE", fs::perms::owner_all);
    fs::create_directories(driveC / "VURUZOZE");
    run("COPY A:*.* C:\\VURUZOZE");
    // Holds under root as well, because even root may execute a regular file only if at least one
    // execute bit is set.
    EXPECT_EQ(access((driveC / "VURUZOZE" / "MENU.EXE").c_str(), X_OK), 0);
}

// Tries both kinds of link. Opening either name for writing would change outside.txt, so the copy
// has to put a new file in place of the name.
TEST_F(RunnerFixture, CopyReplacesALinkInTheDestinationWithoutWritingThroughIt) {
    const fs::path outside = root / "outside.txt";
    writeFile(outside, "must stay");
    fs::create_directories(driveC / "VURUZOZE");
    fs::create_symlink(outside, driveC / "VURUZOZE" / "MENU.EXE");
    // A hard link has to stay within one file system, which holds here because both paths lie
    // under root.
    fs::create_hard_link(outside, driveC / "VURUZOZE" / "HARD.LNK");
    writeFile(driveA / "MENU.EXE", "new menu");
    writeFile(driveA / "HARD.LNK", "new hard");
    run("COPY A:*.* C:\\VURUZOZE");
    EXPECT_EQ(readFile(outside), "must stay");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(driveC / "VURUZOZE" / "MENU.EXE")));
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "MENU.EXE"), "new menu");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "HARD.LNK"), "new hard");
}

TEST_F(RunnerFixture, NothingOutsideTheDestinationIsTouched) {
    writeFile(driveA / "ONE.DAT", "one");
    writeFile(driveA / "TWO.DAT", "two");
    // Files of the same name are placed in a neighbouring directory, at the drive's root and
    // outside the drives, so a copy sent to the wrong place would change a text that is known.
    fs::create_directories(driveC / "OTHER");
    writeFile(driveC / "OTHER" / "ONE.DAT", "other one");
    writeFile(driveC / "ONE.DAT", "root one");
    writeFile(root / "ONE.DAT", "beside the drives");
    // Taken after all the preparations and over the whole root, so a change to the source disk
    // would be noticed too.
    const auto before = snapshot(root);
    run("MD C:\\VURUZOZE");
    run("COPY A:*.* C:\\VURUZOZE");
    run("C:");
    run("CD\\VURUZOZE");
    auto after = snapshot(root);
    // Takes the three expected new entries out and demands equality for the rest, so an extra,
    // lost or altered path fails. The count comes before the erase, since erasing a key that is
    // not there does nothing and would hide a missing entry.
    for (const char* made : {"hard/VURUZOZE", "hard/VURUZOZE/ONE.DAT", "hard/VURUZOZE/TWO.DAT"}) {
        EXPECT_EQ(after.count(made), 1u) << made;
        after.erase(made);
    }
    EXPECT_EQ(after, before);
}

TEST_F(RunnerFixture, AFileThatCannotBeCopiedShowsItsReasonAndTheRestAreCopied) {
    writeFile(driveA / "A.DAT", "a");
    writeFile(driveA / "B.DAT", "b");
    writeFile(driveA / "C.DAT", "c");
    fs::create_directories(driveC / "VURUZOZE" / "B.DAT");  // a directory in the way
    run("COPY A:*.* C:\\VURUZOZE");
    ASSERT_EQ(printed.size(), 4u);
    EXPECT_EQ(printed[0], "A:A.DAT");
    // Nine characters cover the name, the colon and the space. The reason itself is only required
    // to be non-empty.
    EXPECT_EQ(printed[1].substr(0, 9), "A:B.DAT: ");
    EXPECT_GT(printed[1].size(), 9u);  // the system's reason
    EXPECT_EQ(printed[2], "A:C.DAT");
    EXPECT_EQ(printed[3], "        2 file(s) copied");
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "C.DAT"), "c");
    EXPECT_TRUE(fs::is_directory(driveC / "VURUZOZE" / "B.DAT"));
}

TEST_F(RunnerFixture, AnUnreadableSourceFileShowsPermissionDenied) {
    const std::optional<other_user::Fields> seen = other_user::whereModeBitsBind(
        [this] {
            writeFile(driveA / "SECRET.DAT", "secret");
            writeFile(driveA / "OPEN.DAT", "open");
            // The permissions go after the text is written, since the owner could not open the
            // file for writing afterwards.
            fs::permissions(driveA / "SECRET.DAT", fs::perms::none);
            fs::create_directories(driveC / "VURUZOZE");
            const bool ran = runner->runCommand("COPY A:*.* C:\\VURUZOZE");
            // The findings travel as strings in a fixed layout: field 0 tells whether the command
            // ran, field 1 whether SECRET.DAT reached drive C, and the printed lines follow.
            // to_string turns a bool into 1 or 0.
            other_user::Fields fields{std::to_string(ran),
                                      std::to_string(fs::exists(driveC / "VURUZOZE" / "SECRET.DAT"))};
            fields.insert(fields.end(), printed.begin(), printed.end());
            return fields;
        },
        {root});
    if (!seen) GTEST_SKIP() << "root reads every file";
    // Has to be a fatal check, because the lines below index two fields and start a range at
    // begin() + 2.
    ASSERT_GE(seen->size(), 2u) << other_user::pack(*seen);
    EXPECT_EQ((*seen)[0], "1");  // the command ran
    EXPECT_EQ(Lines(seen->begin() + 2, seen->end()),
              (Lines{"A:OPEN.DAT", "A:SECRET.DAT: Permission denied", "        1 file(s) copied"}));
    EXPECT_EQ((*seen)[1], "0");  // no SECRET.DAT on drive C
}

TEST_F(RunnerFixture, AReadErrorLeavesNoPartFileAndTheRestAreCopied) {
    // Reading this process's memory file from offset 0 fails, even for root.
    if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
    // The open succeeds and the read fails, so the error arrives later than in the test of an
    // unreadable file.
    fs::create_symlink("/proc/self/mem", driveA / "BAD.DAT");
    // GOOD.DAT sorts after BAD.DAT, so its copy shows that the command went on after the error.
    writeFile(driveA / "GOOD.DAT", "good");
    fs::create_directories(driveC / "VURUZOZE");
    writeFile(driveC / "VURUZOZE" / "BAD.DAT", "earlier copy");
    run("COPY A:*.* C:\\VURUZOZE");
    EXPECT_EQ(printed, (Lines{"A:BAD.DAT: Input/output error", "A:GOOD.DAT", "        1 file(s) copied"}));
    // The earlier copy is left as it was, and no temporary file stays.
    EXPECT_EQ(readFile(driveC / "VURUZOZE" / "BAD.DAT"), "earlier copy");
    EXPECT_EQ(snapshot(driveC / "VURUZOZE").size(), 2u);
}

TEST_F(RunnerFixture, AMissingSourceDriveShowsTheReasonAndTheRunGoesOn) {
    fs::create_directories(driveC / "VURUZOZE");
    run("COPY B:*.* C:\\VURUZOZE");
    EXPECT_EQ(printed, (Lines{"B:*.*: No such file or directory", "        0 file(s) copied"}));
    // Cleared so that the next comparison sees the second COPY alone. The same runner is used
    // again, which shows that a failed copy does not spoil the one after it.
    printed.clear();
    writeFile(driveA / "ONE.DAT", "one");
    run("COPY A:*.* C:\\VURUZOZE");
    EXPECT_EQ(printed, (Lines{"A:ONE.DAT", "        1 file(s) copied"}));
}

// An empty drive differs from a missing one: the directory can be read but nothing matches, so the
// line names the pattern and gives no system reason.
TEST_F(RunnerFixture, AnEmptySourceFindsNoFile) {
    fs::create_directories(driveC / "VURUZOZE");
    run("COPY A:*.* C:\\VURUZOZE");
    EXPECT_EQ(printed, (Lines{"File not found - A:*.*", "        0 file(s) copied"}));
}

TEST_F(RunnerFixture, AMissingDestinationDirectoryCopiesNothing) {
    writeFile(driveA / "ONE.DAT", "one");
    run("COPY A:*.* C:\\VURUZOZE");
    // No file name is listed, so a missing destination is reported once for the whole command and
    // not once for each source file. COPY does not make the directory either.
    EXPECT_EQ(printed, (Lines{"C:\\VURUZOZE: No such file or directory", "        0 file(s) copied"}));
    EXPECT_FALSE(fs::exists(driveC / "VURUZOZE"));
}

TEST_F(RunnerFixture, DriveAndDirectoryLinesChooseWhereTheProgramIsLookedFor) {
    EXPECT_EQ(runner->currentDrive(), 2);
    run("MD C:\\VURUZOZE");
    run("A:");
    EXPECT_EQ(runner->currentDrive(), 0);
    EXPECT_EQ(runner->hostCurrentDirectory(), driveA.string());
    run("C:");
    // CD takes the path without a space and starts from the root of the current drive, so the
    // change to C: has to come first.
    run("CD\\VURUZOZE");
    EXPECT_EQ(runner->currentDrive(), 2);
    EXPECT_EQ(runner->hostCurrentDirectory(), (driveC / "VURUZOZE").string());
    EXPECT_TRUE(printed.empty());
    // Drive A keeps its own current directory.
    EXPECT_EQ(runner->currentDirectory(0).dosText(), "A:\\");
}

TEST_F(RunnerFixture, ChangingToAMissingDirectoryOrDriveKeepsThePlace) {
    run("C:");
    // VURUZOZE was not made in this test, so the change fails and the place stays the root of
    // drive C. The failed change to B: must not move it either.
    run("CD\\VURUZOZE");
    run("B:");
    EXPECT_EQ(printed, (Lines{"Invalid directory", "Invalid drive name"}));
    EXPECT_EQ(runner->hostCurrentDirectory(), driveC.string());
}

TEST_F(RunnerFixture, UnknownCommandIsABadCommand) {
    run("FORMAT C:");
    EXPECT_EQ(printed, Lines{"Bad command or file name"});
}

// A path as typed and the absolute DOS path it should give, with C:\VURUZOZE as the current
// directory.
struct ResolveCase {
    const char* text;
    const char* dos;
};

// googletest finds this overload through the argument's namespace and shows the path in messages
// instead of the raw bytes of the struct.
void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.text; }

class Resolve : public RunnerFixture, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(Resolve, NeverClimbsAboveTheDriveRoot) {
    fs::create_directories(driveC / "VURUZOZE");
    run("CD\\VURUZOZE");
    EXPECT_EQ(runner->resolve(GetParam().text).dosText(), GetParam().dos);
}

INSTANTIATE_TEST_SUITE_P(Paths, Resolve,
                         ::testing::Values(ResolveCase{"C:\\VURUZOZE", "C:\\VURUZOZE"},
                                           ResolveCase{"\\VURUZOZE", "C:\\VURUZOZE"},
                                           ResolveCase{"SUB", "C:\\VURUZOZE\\SUB"},
                                           ResolveCase{"A:", "A:\\"},
                                           ResolveCase{"a:*.*", "A:\\*.*"},
                                           ResolveCase{"..\\..\\..", "C:\\"},
                                           ResolveCase{"C:\\..\\OUTSIDE", "C:\\OUTSIDE"},
                                           ResolveCase{".\\X\\.\\Y\\..", "C:\\VURUZOZE\\X"}));

TEST_F(RunnerFixture, MakeDirectoryWithDotsStaysOnTheDrive) {
    // Each step up stops at the drive's root before the name is added, so ESCAPED lands in the
    // host directory of drive C and not in its parent.
    run("MD C:\\..\\..\\ESCAPED");
    EXPECT_TRUE(fs::is_directory(driveC / "ESCAPED"));
    EXPECT_FALSE(fs::exists(root / "ESCAPED"));
}

// Whether a command fell short, and the lines that said so: what the
// installer looks at to tell a finished copy from one that is not.
struct FailureCase {
    const char* name;
    // The table is built before a fixture exists, so a case carries a function that receives the
    // fixture once its drives are ready.
    std::function<void(RunnerFixture&)> prepare;
    const char* line;
    Lines errors;  // empty: the command did all it was asked
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CommandFailure : public RunnerFixture, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CommandFailure, IsReportedWithTheLinesThatSaidSo) {
    GetParam().prepare(*this);
    run(GetParam().line);
    // The expected flag is derived from the error list, which fixes the rule that a command counts
    // as failed exactly when it left error lines.
    EXPECT_EQ(runner->lastCommandFailed(), !GetParam().errors.empty());
    EXPECT_EQ(runner->lastErrors(), GetParam().errors);
    // Every error line was also shown.
    for (const std::string& error : GetParam().errors)
        EXPECT_NE(std::find(printed.begin(), printed.end(), error), printed.end()) << error;
}

// For cases that need nothing beyond the two empty drives from SetUp.
const auto kNothing = [](RunnerFixture&) {};
const auto kVuruzoze = [](RunnerFixture& f) { fs::create_directories(f.driveC / "VURUZOZE"); };
const auto kDisk = [](RunnerFixture& f) {
    fs::create_directories(f.driveC / "VURUZOZE");
    writeFile(f.driveA / "A.DAT", "a");
    writeFile(f.driveA / "B.DAT", "b");
};

// The generator at the end turns each name into part of a test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandFailure,
    ::testing::Values(
        FailureCase{"MakeDirectory", kNothing, "MD C:\\VURUZOZE", {}},
        FailureCase{"MakeExistingDirectory", kVuruzoze, "MD C:\\VURUZOZE", {}},
        FailureCase{"MakeDirectoryOnDriveNotReady", kNothing, "MD B:\\VURUZOZE",
                    {"Unable to create directory - B:\\VURUZOZE: No such file or directory"}},
        FailureCase{"MakeDirectoryOverAFile", [](RunnerFixture& f) { writeFile(f.driveC / "VURUZOZE", "x"); },
                    "MD C:\\VURUZOZE", {"Unable to create directory - C:\\VURUZOZE: File exists"}},
        FailureCase{"CopyEveryFile", kDisk, "COPY A:*.* C:\\VURUZOZE", {}},
        FailureCase{"CopyWithOneFileInTheWay",
                    [](RunnerFixture& f) {
                        // Of the output, only the B.DAT line belongs to the errors. The names of
                        // copied files and the count are ordinary output, even when the count
                        // falls short.
                        kDisk(f);
                        fs::create_directories(f.driveC / "VURUZOZE" / "B.DAT" / "INNER");
                    },
                    "COPY A:*.* C:\\VURUZOZE", {"A:B.DAT: " + std::string(std::strerror(EISDIR))}},
        FailureCase{"CopyFromAnEmptyDisk", kVuruzoze, "COPY A:*.* C:\\VURUZOZE", {"File not found - A:*.*"}},
        FailureCase{"CopyFromADriveNotReady", kVuruzoze, "COPY B:*.* C:\\VURUZOZE",
                    {"B:*.*: No such file or directory"}},
        FailureCase{"CopyIntoAMissingDirectory", kDisk, "COPY A:*.* C:\\VURUZOZE\\NONE",
                    {"C:\\VURUZOZE\\NONE: No such file or directory"}},
        FailureCase{"ChangeDrive", kNothing, "A:", {}},
        FailureCase{"ChangeToDriveNotReady", kNothing, "B:", {"Invalid drive name"}},
        FailureCase{"ChangeDirectory", kVuruzoze, "CD\\VURUZOZE", {}},
        FailureCase{"ChangeToMissingDirectory", kNothing, "CD\\VURUZOZE", {"Invalid directory"}},
        FailureCase{"UnknownCommand", kNothing, "FORMAT C:", {"Bad command or file name"}}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return std::string(param.param.name); });

TEST_F(RunnerFixture, AFailureIsForgottenByTheNextCommand) {
    run("MD B:\\VURUZOZE");
    EXPECT_TRUE(runner->lastCommandFailed());
    // A command that succeeds has to clear both the flag and the error lines, since the state
    // describes the latest command alone.
    run("MD C:\\VURUZOZE");
    EXPECT_FALSE(runner->lastCommandFailed());
    EXPECT_TRUE(runner->lastErrors().empty());
}

TEST_F(RunnerFixture, NamesShowOnTheScreenUnderTheCopyingLine) {
    console::HeadlessDisplay display;
    console::ScriptedKeys keys;
    console::CapturedOutput out;
    console::Io io(display, keys, out);
    console::setUpTextMode(io);
    // A second runner, because the fixture's own one writes to the list. It is declared after the
    // objects it prints through and so is destroyed before them.
    platform::BuiltinCommandRunner onScreen(screenPrinter(io), 2);
    writeFile(driveA / "MENU.EXE", "menu");
    writeFile(driveA / "WORDS.LST", "words");
    fs::create_directories(driveC / "VURUZOZE");
    // Clearing and then printing the heading fixes the rows: the heading stands in row 1 and the
    // copied names start in row 2.
    io.console.clear();
    io.console.printLine("Copying the following files to C:\\VURUZOZE:");
    // Read after the heading, so the difference covers the COPY alone: two names and the count
    // make three presents.
    const int before = display.presents;
    EXPECT_TRUE(onScreen.runCommand("COPY A:*.* C:\\VURUZOZE"));
    EXPECT_EQ(io.screen.rowText(2, 1, 10), "A:MENU.EXE");
    EXPECT_EQ(io.screen.rowText(3, 1, 11), "A:WORDS.LST");
    EXPECT_EQ(io.screen.rowText(4, 1, 24), "        2 file(s) copied");
    EXPECT_EQ(io.screen.attribute(2, 1), console::kAttrGreen);
    // Each line is shown as it is written, not only at the next key wait.
    EXPECT_EQ(display.presents - before, 3);
}

}  // namespace
}  // namespace installer::testing

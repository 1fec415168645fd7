// A DOS MENU.EXE is started under DOSBox, with the drives mounted as their
// letters; without an emulator the installation stands and the run says so.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "dos_tools.h"
#include "installer/hand_over.h"
#include "menu_in_child.h"
#include "platform/disk_image.h"
#include "platform/dos_emulator.h"
#include "scoped_variable.h"

namespace installer::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using dostools::readBytes;
using dostools::writeBytes;

// Gives a test its own temporary tree: hard stands for drive C, installed lies one level below it,
// and home starts empty. The variables are optionals because their values depend on the path that
// mkdtemp yields, so they can't be built before SetUp runs. SetUp leaves d and a unset for a test
// to fill when it needs those drives.
struct DosFixture : ::testing::Test {
    fs::path root;
    fs::path hard;
    fs::path installed;
    std::optional<ScopedVariable> c, d, a, dataHome, home, video, audio;

    void SetUp() override {
        char pattern[] = "/tmp/installer-dos-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Links in the temporary path are resolved here, because tests compare paths below root as
        // plain strings.
        root = fs::canonical(pattern);
        hard = root / "hard";
        installed = hard / "VURUZOZE";
        fs::create_directories(installed);
        fs::create_directories(root / "home");
        c.emplace("GRIDFILL_DRIVE_C", hard.string());
        dataHome.emplace("XDG_DATA_HOME", (root / "data").string());
        // DOSBox without a window or sound, its settings in a home of its own.
        home.emplace("HOME", (root / "home").string());
        video.emplace("SDL_VIDEODRIVER", "dummy");
        audio.emplace("SDL_AUDIODRIVER", "dummy");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // TearDown.
        fs::remove_all(root, ec);
    }
    // A PATH that holds only the named tools.
    std::string pathWith(const Lines& tools) {
        const fs::path bin = root / "bin";
        fs::create_directories(bin);
        for (const std::string& tool : tools) {
            // The lookup has to happen while the full PATH is still in force. Callers pass the
            // result straight to a ScopedVariable for PATH, and the argument is evaluated before
            // that variable is set.
            const std::string found = platform::findOnPath(tool);
            // A tool that isn't found is left out silently, and an empty list yields an empty
            // directory. Linking the same name twice would throw, as the link already exists.
            if (!found.empty()) fs::create_symlink(found, bin / tool);
        }
        return bin.string();
    }
};

struct KindCase {
    const char* name;
    std::string bytes;
    platform::ProgramKind kind;
};

TEST_F(DosFixture, AProgramIsKnownByItsFirstBytes) {
    using platform::ProgramKind;
    // The ELF literal is split because a hex escape takes in any hex digits that follow, so \x7FE
    // would be read as one character. The bytes come from C strings, which end at the first zero:
    // the MZ case writes three bytes, not four.
    for (const KindCase& k : {KindCase{"MZ", "MZ\x90\x00", ProgramKind::dosExe},
                              KindCase{"ZM", "ZM\x90\x00", ProgramKind::dosExe},
                              KindCase{"ELF", "\x7F" "ELF\x02\x01", ProgramKind::native},
                              KindCase{"script", "#!/bin/sh\nexit 0\n", ProgramKind::native},
                              KindCase{"COM", "\xB4\x3C\x31\xC9", ProgramKind::other},
                              KindCase{"empty", "", ProgramKind::other},
                              KindCase{"M", "M", ProgramKind::other}}) {
        writeBytes(root / "PROGRAM", k.bytes);
        EXPECT_EQ(platform::programKind((root / "PROGRAM").string()), k.kind) << k.name;
    }
    // A file that can't be found counts as other, the same answer as for an empty one.
    EXPECT_EQ(platform::programKind((root / "MISSING").string()), ProgramKind::other);
}

TEST(DosNames, OnlyPlainEightDotThreeNamesGoToCd) {
    for (const char* plain : {"VURUZOZE", "GRIDFILL", "A", "MENU.EXE", "X-1_2~3", "ABC.D"})
        EXPECT_TRUE(platform::plainDosName(plain)) << plain;
    for (const char* odd : {"", "NINELONGX", "A.BCDE", "A.", ".A", "A B", "A\"B", "A;B", "A.B.C", "A\\B", "A/B"})
        EXPECT_FALSE(platform::plainDosName(odd)) << odd;
}

TEST(EmulatorArguments, OneArgumentEachTheProgramThenExit) {
    const Lines arguments = platform::emulatorArguments(
        "/usr/bin/dosbox", "/proc/self/fd/9",
        {platform::DosMount{'A', "/proc/self/fd/5"}, platform::DosMount{'C', "/proc/self/fd/6"}}, 'C', {"VURUZOZE"},
        "MENU.EXE");
    // The order matters: drives are mounted before C: selects one, CD follows the drive change,
    // and EXIT comes last so that DOSBox ends when the program does.
    EXPECT_EQ(arguments, (Lines{"/usr/bin/dosbox", "-conf", "/proc/self/fd/9", "-noautoexec",  //
                                "-c", "MOUNT A /proc/self/fd/5", "-c", "MOUNT C /proc/self/fd/6",  //
                                "-c", "C:", "-c", "CD \\VURUZOZE", "-c", "MENU.EXE", "-c", "EXIT"}));
    // With no mounts the first -c is at index 4 with D: after it, so the CD command is at index 7.
    // An empty parts list gives the root directory.
    EXPECT_EQ(platform::emulatorArguments("dosbox", "conf", {}, 'D', {}, "MENU.EXE")[7], "CD \\");
}

TEST_F(DosFixture, EveryDirectoryDriveIsMountedAndImageDrivesAreNot) {
    fs::create_directories(root / "d");
    writeBytes(root / "disk1.img", "image");
    d.emplace("GRIDFILL_DRIVE_D", (root / "d").string());
    a.emplace("GRIDFILL_DRIVE_A", (root / "disk1.img").string());
    // B holds two paths joined by a colon and E a directory that was never created; neither may
    // appear among the mounts.
    ScopedVariable b("GRIDFILL_DRIVE_B", (root / "one") .string() + ":" + (root / "two").string());
    ScopedVariable e("GRIDFILL_DRIVE_E", (root / "no-such-drive").string());
    const DosStart start = dosStartFor(installed.string());
    EXPECT_EQ(start.letter, 'C');
    EXPECT_EQ(start.parts, Lines{"VURUZOZE"});
    std::map<char, std::string> mounts;
    // Collecting into a map makes the comparison independent of the order in which the drives were
    // found.
    for (const platform::DosMount& mount : start.mounts) mounts[mount.letter] = mount.directory;
    EXPECT_EQ(mounts, (std::map<char, std::string>{{'C', hard.string()}, {'D', (root / "d").string()}}));
}

TEST_F(DosFixture, ADirectoryOnNoDriveIsTheRootOfItsLetter) {
    fs::create_directories(root / "elsewhere" / "with blank");
    // The directory lies outside hard, and its name has a blank that CD couldn't take. It is
    // therefore mounted itself as C, in place of the directory that GRIDFILL_DRIVE_C names, and no
    // path parts remain.
    const DosStart start = dosStartFor((root / "elsewhere" / "with blank").string());
    EXPECT_EQ(start.letter, 'C');
    EXPECT_TRUE(start.parts.empty());
    ASSERT_FALSE(start.mounts.empty());
    EXPECT_EQ(start.mounts.front().letter, 'C');
    EXPECT_EQ(start.mounts.front().directory, (root / "elsewhere" / "with blank").string());
}

TEST_F(DosFixture, WithoutAnEmulatorTheInstallationStandsAndTheReportSaysWhatToDo) {
    GRIDFILL_NEED_TOOL("nasm");
    ASSERT_TRUE(dostools::buildWriter(installed / "MENU.EXE", true));
    // PATH is narrowed after the build, since the empty directory offers no nasm either.
    ScopedVariable path("PATH", pathWith({}));
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 3);
    EXPECT_EQ(started.report,
              "install: MENU.EXE is a DOS program, and there is no DOS emulator to start it (dosbox is not on the "
              "PATH).\n"
              "install: GRIDFILL is installed in C:\\VURUZOZE (" + installed.string() + ").\n"
              "install: Install DOSBox (sudo apt-get install dosbox), or name a DOS emulator in "
              "GRIDFILL_DOS_EMULATOR, then start MENU.EXE there under it.");
    // The missing output file shows that the DOS program was not run in some other way.
    EXPECT_FALSE(fs::exists(installed / "WROTE.TXT"));
}

TEST_F(DosFixture, AnEmulatorNamedButMissingIsSaid) {
    GRIDFILL_NEED_TOOL("nasm");
    ASSERT_TRUE(dostools::buildWriter(installed / "MENU.EXE", true));
    // PATH stays as it was, so a dosbox may well be on it. The report must still complain about
    // the named emulator: there is no falling back to the one on PATH.
    ScopedVariable emulator("GRIDFILL_DOS_EMULATOR", (root / "no-dosbox").string());
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 3);
    // The first line is enough here; the advice after it is compared in full by the test without
    // an emulator.
    EXPECT_EQ(started.report.substr(0, started.report.find('\n')),
              "install: MENU.EXE is a DOS program, and there is no DOS emulator to start it (GRIDFILL_DOS_EMULATOR "
              "names " + (root / "no-dosbox").string() + ", which is not there).");
}

// The DOS program writes WROTE.TXT in its current directory; it is an .EXE
// with its header, or a .COM that Linux cannot run (marked executable or not,
// as a copy from a DOS disk may be either).
struct Program {
    const char* name;
    bool exe;
    fs::perms perms;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }

// DosFixture already derives from Test, so the parameter interface is added alone; TestWithParam
// would bring in a second Test base.
class UnderDosBox : public DosFixture, public ::testing::WithParamInterface<Program> {};

TEST_P(UnderDosBox, RunsMenuInTheInstalledDirectoryAndEndsWithIt) {
    GRIDFILL_NEED_TOOL("nasm");
    GRIDFILL_NEED_TOOL("dosbox");
    ASSERT_TRUE(dostools::buildWriter(installed / "MENU.EXE", GetParam().exe));
    // Permissions are set after the build, so the file carries exactly the bits of the case.
    fs::permissions(installed / "MENU.EXE", GetParam().perms);
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 0) << started.report;
    EXPECT_EQ(readBytes(installed / "WROTE.TXT"), dostools::kWriterText);
    // DOSBox kept to the configuration it was given: nothing in its home.
    EXPECT_TRUE(fs::is_empty(root / "home"));
}

// The Exe case lacks the execute bit, so reaching DOSBox can't depend on it. ExecutableCom has the
// bit but no header, so it covers a file that Linux may try to run and cannot. The names become
// part of the test names, which must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Programs, UnderDosBox,
    ::testing::Values(Program{"Exe", true, fs::perms::owner_read | fs::perms::owner_write},
                      Program{"ExecutableCom", false, fs::perms::owner_all},
                      Program{"Com", false, fs::perms::owner_read | fs::perms::owner_write}),
    [](const ::testing::TestParamInfo<Program>& param) { return std::string(param.param.name); });

// A dosbox.conf that came with the disks (in the directory DOSBox starts in)
// and the user's own configuration run nothing of theirs: the autoexec of
// either would write SURPRISE.TXT.
TEST_F(DosFixture, NoAutoexecRunsButTheInstallers) {
    GRIDFILL_NEED_TOOL("nasm");
    GRIDFILL_NEED_TOOL("dosbox");
    ASSERT_TRUE(dostools::buildWriter(installed / "MENU.EXE", true));
    // The script mounts hard as C itself, so it could write its file without help from the
    // installer's own commands.
    const std::string autoexec = "[autoexec]\r\nmount c " + hard.string() + "\r\nc:\r\necho x > SURPRISE.TXT\r\n";
    writeBytes(installed / "dosbox.conf", autoexec);
    fs::create_directories(root / "home" / ".dosbox");
    // DOSBox puts its version in the name of the user's configuration file, so two spellings are
    // planted.
    writeBytes(root / "home" / ".dosbox" / "dosbox-0.74-3.conf", autoexec);
    writeBytes(root / "home" / ".dosbox" / "dosbox-0.74.conf", autoexec);
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 0) << started.report;
    EXPECT_EQ(readBytes(installed / "WROTE.TXT"), dostools::kWriterText);
    // Both places are checked, because the file would land in whichever directory was current on C
    // when the autoexec ran.
    EXPECT_FALSE(fs::exists(hard / "SURPRISE.TXT"));
    EXPECT_FALSE(fs::exists(installed / "SURPRISE.TXT"));
}

TEST_F(DosFixture, TheEmulatorNamedInTheVariableIsTheOneStarted) {
    GRIDFILL_NEED_TOOL("nasm");
    GRIDFILL_NEED_TOOL("dosbox");
    ASSERT_TRUE(dostools::buildWriter(installed / "MENU.EXE", true));
    // The real dosbox is located before PATH is replaced below; afterwards the lookup would find
    // nothing.
    const std::string dosbox = platform::findOnPath("dosbox");
    fs::create_directories(root / "emulators");
    fs::create_symlink(dosbox, root / "emulators" / "my-dos");
    // dosbox itself is not on this PATH.
    ScopedVariable path("PATH", pathWith({}));
    // With no dosbox on PATH, a successful run can only have come through this variable.
    ScopedVariable emulator("GRIDFILL_DOS_EMULATOR", (root / "emulators" / "my-dos").string());
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 0) << started.report;
    EXPECT_EQ(readBytes(installed / "WROTE.TXT"), dostools::kWriterText);
}

TEST_F(DosFixture, ALinuxProgramStillRunsDirectlyWithAnEmulatorAround) {
    writeBytes(installed / "MENU.EXE", "#!/bin/sh\necho linux > WROTE.TXT\n");
    fs::permissions(installed / "MENU.EXE", fs::perms::owner_all);
    // The variable names an emulator that doesn't exist, so a detour through it would end with
    // status 3 as in the test above. Status 0 shows that the script was executed directly.
    ScopedVariable emulator("GRIDFILL_DOS_EMULATOR", (root / "no-dosbox").string());
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 0) << started.report;
    EXPECT_EQ(readBytes(installed / "WROTE.TXT"), "linux\n");
}

TEST_F(DosFixture, AFileTooBigForACOMThatLinuxCannotRunIsNotFound) {
    // A .COM has to fit in one 64 KB segment, 65536 bytes, and 70000 exceeds that. The x bytes
    // match no known header, and the execute bit set below lets Linux try the file and refuse it,
    // which is where the error text comes from.
    writeBytes(installed / "MENU.EXE", std::string(70000, 'x'));
    fs::permissions(installed / "MENU.EXE", fs::perms::owner_all);
    Started started = startMenuInChild(installed.string());
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.report, "install: MENU.EXE: file not found (Exec format error)");
}

}  // namespace
}  // namespace installer::testing

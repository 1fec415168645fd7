// Drives that hold floppy disk images, read through mtools: the same copy as
// from a directory, disk 1 and disk 2 from one variable, and the images that
// are no usable disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "console/key_codes.h"
#include "dos_tools.h"
#include "installer/command_output.h"
#include "installer/hand_over.h"
#include "installer_harness.h"
#include "platform/commands.h"
#include "platform/disk_image.h"
#include "platform/drives.h"
#include "scoped_variable.h"

namespace installer::testing {
namespace {

namespace fs = std::filesystem;
namespace keys = console::keys;
using Lines = std::vector<std::string>;
using Files = std::map<std::string, std::string>;
using dostools::readBytes;
using dostools::writeBytes;

// The files of the installer's other tests: a program, a list, a file
// without an extension, and a subdirectory that COPY leaves alone.
const Files kDisk1 = {{"MENU.EXE", "menu of disk 1"},
                      {"WORDS.LST", "HOUSEMOUSE"},
                      {"README", "no extension"},
                      {"SUBDIR/INNER.DAT", "inner"}};
// MENU.EXE is on both disks with different text, which shows whose copy came last. TWO.DAT has
// 3003 bytes, more than five 512-byte sectors, so its copy must join several sectors in the right
// order and stop at the right byte.
const Files kDisk2 = {{"MENU.EXE", "menu of disk 2"}, {"TWO.DAT", std::string(3000, '\x02') + "end"}};

// Every file under root (links not followed) with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Keys are paths relative to the root, so trees in different places compare equal. A root that
    // does not exist makes the iterator throw, so the directory must be there before this is
    // called.
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string key = fs::relative(it->path(), root).string();
        // A directory gets the word "directory" as its value, so an empty one still shows up in a
        // comparison.
        tree[key] = it->is_directory() ? "directory" : readBytes(it->path());
    }
    return tree;
}

void writeTree(const fs::path& directory, const Files& files) {
    for (const auto& [name, bytes] : files) {
        // A name may hold a slash, as SUBDIR/INNER.DAT does, so the parent is made for each file.
        fs::create_directories((directory / name).parent_path());
        writeBytes(directory / name, bytes);
    }
}

// Each test gets a temporary root with a hard drive C in it, and a runner whose output lines
// collect in printed. The variables are optionals because their values depend on the root, which
// is known only in SetUp.
struct ImageFixture : ::testing::Test {
    fs::path root;
    fs::path driveC;
    std::optional<ScopedVariable> a, c, dataHome;
    Lines printed;
    std::optional<platform::BuiltinCommandRunner> runner;

    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/installer-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        driveC = root / "hard";
        // The target directory is made here because these tests send COPY alone, without the
        // command that would create it.
        fs::create_directories(driveC / "VURUZOZE");
        c.emplace("GRIDFILL_DRIVE_C", driveC.string());
        // This keeps anything looked up under the user's data directory inside the temporary root.
        dataHome.emplace("XDG_DATA_HOME", (root / "data").string());
        // The callback holds a pointer to the fixture and adds to printed, so lines from several
        // copies pile up until a test clears it. The runner is built before drive A has a value,
        // so the tests rely on the variable being read later.
        runner.emplace([this](std::string_view line) { printed.emplace_back(line); }, 2);
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed removal does
        // not fail the test.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A second call replaces the variable: emplace destroys the old ScopedVariable before it makes
    // the new one.
    void driveA(const std::string& value) { a.emplace("GRIDFILL_DRIVE_A", value); }
    fs::path image(const std::string& name, const Files& files, int kilobytes = 1440,
                   dostools::Maker maker = dostools::Maker::mformat) {
        const fs::path path = root / name;
        // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand
        // in a function that returns a path.
        EXPECT_TRUE(dostools::makeFloppy(path, files, kilobytes, maker)) << path;
        return path;
    }
    // runCommand is expected to return true even for a COPY that falls short; the tests learn of
    // failure from lastCommandFailed instead.
    void copy() { EXPECT_TRUE(runner->runCommand("COPY A:*.* C:\\VURUZOZE")); }
    std::map<std::string, std::string> installed() const { return snapshot(driveC / "VURUZOZE"); }
};

struct Format {
    const char* name;
    int kilobytes;
    dostools::Maker maker;
};

void PrintTo(const Format& f, std::ostream* out) { *out << f.name; }

// ImageFixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class SameAsADirectory : public ImageFixture, public ::testing::WithParamInterface<Format> {};

TEST_P(SameAsADirectory, ListsAndCopiesTheSameFilesByteForByteAndLeavesTheImageAsItWas) {
    GRIDFILL_NEED_TOOL("mformat");
    GRIDFILL_NEED_TOOL("mkfs.fat");
    // The directory's copy first, into a drive C of its own.
    const fs::path folder = root / "floppy";
    writeTree(folder, kDisk1);
    driveA(folder.string());
    copy();
    // The directory's lines and files are kept as the yardstick, because printed and drive C are
    // emptied before the image is copied.
    const Lines fromDirectory = printed;
    const auto directoryCopy = installed();
    // Without this, files left by the directory's copy would let an image copy that wrote nothing
    // pass.
    fs::remove_all(driveC / "VURUZOZE");
    fs::create_directories(driveC / "VURUZOZE");
    printed.clear();

    const fs::path disk = image("disk1.img", kDisk1, GetParam().kilobytes, GetParam().maker);
    const std::string before = readBytes(disk);
    driveA(disk.string());
    copy();
    EXPECT_EQ(printed, fromDirectory);
    // The literal list guards against both copies going wrong in the same way. SUBDIR is neither
    // listed nor counted, so the four entries of kDisk1 give three files.
    EXPECT_EQ(printed, (Lines{"A:MENU.EXE", "A:README", "A:WORDS.LST", "        3 file(s) copied"}));
    EXPECT_FALSE(runner->lastCommandFailed());
    EXPECT_EQ(installed(), directoryCopy);
    EXPECT_EQ(readBytes(disk), before);
    // A program from a DOS disk can be run, as from a mounted FAT disk.
    EXPECT_EQ(access((driveC / "VURUZOZE" / "MENU.EXE").c_str(), X_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Images, SameAsADirectory,
                         ::testing::Values(Format{"Mformat1440K", 1440, dostools::Maker::mformat},
                                           Format{"Mformat720K", 720, dostools::Maker::mformat},
                                           Format{"MkfsFat1440K", 1440, dostools::Maker::mkfsFat},
                                           Format{"MkfsFat360K", 360, dostools::Maker::mkfsFat}),
                         [](const ::testing::TestParamInfo<Format>& param) { return std::string(param.param.name); });

TEST_F(ImageFixture, TwoImagesNamedOnceAreDisk1ThenDisk2AndTheLastStaysInTheDrive) {
    GRIDFILL_NEED_TOOL("mformat");
    // A single colon separates the disks, and before any wantDisk call the first one is in the
    // drive.
    driveA(image("disk1.img", kDisk1).string() + ":" + image("disk2.img", kDisk2).string());
    copy();
    EXPECT_EQ(installed().at("MENU.EXE"), "menu of disk 1");
    // The drive is given as an index, 0 for A, while disks count from 1.
    runner->wantDisk(0, 2);
    printed.clear();
    copy();
    EXPECT_EQ(printed, (Lines{"A:MENU.EXE", "A:TWO.DAT", "        2 file(s) copied"}));
    EXPECT_EQ(installed().at("MENU.EXE"), "menu of disk 2");
    EXPECT_EQ(installed().at("TWO.DAT"), kDisk2.at("TWO.DAT"));
    // WORDS.LST is not on disk 2; it must survive from the first copy, as the second overwrites
    // only files of the same name.
    EXPECT_EQ(installed().at("WORDS.LST"), "HOUSEMOUSE");
    // Asked for a third disk, the drive still holds the second.
    runner->wantDisk(0, 3);
    printed.clear();
    copy();
    EXPECT_EQ(printed.back(), "        2 file(s) copied");
    // Asked for disk 1 again, it has disk 1.
    runner->wantDisk(0, 1);
    copy();
    EXPECT_EQ(installed().at("MENU.EXE"), "menu of disk 1");
}

TEST_F(ImageFixture, ADirectoryListSwapsDisksTheSameWay) {
    writeTree(root / "one", {{"ONE.DAT", "one"}});
    writeTree(root / "two", {{"TWO.DAT", "two"}});
    driveA((root / "one").string() + ":" + (root / "two").string());
    copy();
    runner->wantDisk(0, 2);
    copy();
    // Neither disk holds the other's file, so finding both proves that each was read once its turn
    // came.
    EXPECT_EQ(installed(), (std::map<std::string, std::string>{{"ONE.DAT", "one"}, {"TWO.DAT", "two"}}));
}

TEST_F(ImageFixture, SwappingTheImageFileBehindOneNameStillWorks) {
    GRIDFILL_NEED_TOOL("mformat");
    const fs::path disk = image("floppy.img", kDisk1);
    driveA(disk.string());
    copy();
    // The new image is built under another name and then renamed over the old one. With a single
    // name in the list, disk 2 falls back to that same path, so the copy must read the file
    // afresh.
    fs::rename(image("other.img", kDisk2), disk);
    runner->wantDisk(0, 2);
    copy();
    EXPECT_EQ(installed().at("MENU.EXE"), "menu of disk 2");
}

// An image that is no usable disk: the COPY says so, copies nothing and
// falls short.
struct Unusable {
    const char* name;
    // Makes the image (or not) and gives the value of GRIDFILL_DRIVE_A.
    std::function<std::string(ImageFixture&)> prepare;
    // The error line, with <IMAGE> for the image's path.
    std::string error;
};

void PrintTo(const Unusable& u, std::ostream* out) { *out << u.name; }

class UnusableImage : public ImageFixture, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableImage, SaysWhyCopiesNothingAndFallsShort) {
    GRIDFILL_NEED_TOOL("mformat");
    GRIDFILL_NEED_TOOL("mdir");
    // The image is prepared in the test body because the parameters are built before any fixture
    // exists, when the temporary root has no name yet.
    const std::string value = GetParam().prepare(*this);
    const fs::path disk = root / "disk1.img";
    // One case leaves disk1.img missing; the empty string only stands in then, and the comparison
    // at the end is skipped.
    const std::string before = fs::exists(disk) ? readBytes(disk) : "";
    driveA(value);
    copy();
    std::string error = GetParam().error;
    // The 7 is the length of "<IMAGE>". An error without the placeholder, such as "File not found
    // - A:*.*", is compared as it stands.
    if (size_t at = error.find("<IMAGE>"); at != std::string::npos) error.replace(at, 7, disk.string());
    EXPECT_EQ(printed, (Lines{error, "        0 file(s) copied"}));
    EXPECT_TRUE(runner->lastCommandFailed());
    // The count line is printed but is not among the errors.
    EXPECT_EQ(runner->lastErrors(), Lines{error});
    EXPECT_TRUE(installed().empty());
    if (fs::exists(disk)) {
        EXPECT_EQ(readBytes(disk), before);
    }
}

const char* const kNotFat = "A:*.*: <IMAGE>: not a FAT12/FAT16 floppy image; no usable disk in drive A:";

INSTANTIATE_TEST_SUITE_P(
    Images, UnusableImage,
    ::testing::Values(
        Unusable{"AllZeros",
                 [](ImageFixture& f) {
                     // 1474560 bytes is exactly 1440 times 1024, so the size fits a floppy and
                     // only the contents can give the image away.
                     writeBytes(f.root / "disk1.img", std::string(1474560, '\0'));
                     return (f.root / "disk1.img").string();
                 },
                 kNotFat},
        Unusable{"CorruptBootSector",
                 [](ImageFixture& f) {
                     const fs::path disk = f.image("disk1.img", kDisk1);
                     std::string bytes = readBytes(disk);
                     // Only the first sector is overwritten; the FATs and files behind it stay
                     // whole. The pattern puts 0xC1 and 0xE6 at bytes 510 and 511, where a boot
                     // sector ends in 0x55 and 0xAA.
                     for (size_t i = 0; i < 512; ++i) bytes[i] = static_cast<char>((i * 37 + 11) & 0xFF);
                     writeBytes(disk, bytes);
                     return disk.string();
                 },
                 kNotFat},
        Unusable{"ATextFile",
                 [](ImageFixture& f) {
                     // These 11 bytes do not even fill one sector, so the check must cope with a
                     // file shorter than a boot sector.
                     writeBytes(f.root / "disk1.img", "HOUSEMOUSE\n");
                     return (f.root / "disk1.img").string();
                 },
                 kNotFat},
        Unusable{"CutShort",
                 [](ImageFixture& f) {
                     const fs::path disk = f.image("disk1.img", kDisk1);
                     // The boot sector survives the cut and still describes 1474560 bytes, which
                     // is how the shortfall can be told.
                     fs::resize_file(disk, 700000);
                     return disk.string();
                 },
                 "A:*.*: <IMAGE>: shorter than its file system (700000 of 1474560 bytes); no usable disk in drive A:"},
        Unusable{"CorruptDirectory",
                 [](ImageFixture& f) {
                     // A good boot sector whose FAT and root directory are
                     // overwritten: no file is found on it, as DOS would find none.
                     const fs::path disk = f.image("disk1.img", kDisk1);
                     std::string bytes = readBytes(disk);
                     // These are sectors 1 to 32. On a 1440K disk they hold two FATs of nine
                     // sectors each and a root directory of 14, right behind the boot sector. The
                     // length stays the same, so the size check still passes.
                     for (size_t i = 512; i < 512 * 33; ++i) bytes[i] = '\xFF';
                     writeBytes(disk, bytes);
                     return disk.string();
                 },
                 "File not found - A:*.*"},
        Unusable{"MissingSecondOfTwo",
                 [](ImageFixture& f) {
                     // Asked for disk 1 of a list whose first image is missing.
                     return (f.root / "disk1.img").string() + ":" + f.image("disk2.img", kDisk2).string();
                 },
                 "A:*.*: <IMAGE>: No such file or directory"}),
    [](const ::testing::TestParamInfo<Unusable>& param) { return std::string(param.param.name); });

TEST_F(ImageFixture, AMissingImageAloneIsADriveThatIsNotReady) {
    driveA((root / "disk1.img").string());
    copy();
    // For a single name the message leaves out the image's path; in a list of two, as in the last
    // case above, it names the image that is missing.
    EXPECT_EQ(printed, (Lines{"A:*.*: No such file or directory", "        0 file(s) copied"}));
    EXPECT_TRUE(runner->lastCommandFailed());
}

TEST_F(ImageFixture, WithoutMtoolsItSaysWhatToInstallAndCopiesNothing) {
    GRIDFILL_NEED_TOOL("mformat");
    driveA(image("disk1.img", kDisk1).string());
    const fs::path empty = root / "bin";
    fs::create_directories(empty);
    // PATH now leads to an empty directory, so no mtools program can be found. The image has to be
    // made before this, because making it needs mformat.
    ScopedVariable path("PATH", empty.string());
    copy();
    // The adjacent literals join into one printed line; the runner hands it over whole, without
    // breaking it at the screen width.
    EXPECT_EQ(printed, (Lines{"A: holds a disk image; reading it needs mtools (mdir and mcopy not found): sudo "
                              "apt-get install mtools",
                              "        0 file(s) copied"}));
    EXPECT_TRUE(runner->lastCommandFailed());
    EXPECT_TRUE(installed().empty());
}

// The whole installer over image drives: the same screens, key for key, as
// over directories holding the same disks.
std::vector<Shot> installScreens(const std::string& driveAValue) {
    // The variable is local, so each call has its own drive A, and it stays in force until the run
    // below is over.
    ScopedVariable a("GRIDFILL_DRIVE_A", driveAValue);
    InstallerRun run;
    // This runner prints onto the emulated screen instead of into a list, so its output becomes
    // part of the rows being compared.
    platform::BuiltinCommandRunner runner(screenPrinter(run.io), 2);
    // Six keys give seven waits: the screen before the first key, then one after each. The last
    // key, n, brings up the quit question.
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, 'n'}).run(runner);
    return run.waits;
}

TEST_F(ImageFixture, TheInstallerShowsTheSameScreensAsFromDirectories) {
    GRIDFILL_NEED_TOOL("mformat");
    writeTree(root / "one", kDisk1);
    writeTree(root / "two", kDisk2);
    const std::vector<Shot> fromDirectories = installScreens((root / "one").string() + ":" + (root / "two").string());
    const auto directoryCopy = installed();
    // The whole directory goes, so the second installation has to create it again; the snapshot
    // below would throw if it did not.
    fs::remove_all(driveC / "VURUZOZE");
    const std::vector<Shot> fromImages =
        installScreens(image("disk1.img", kDisk1).string() + ":" + image("disk2.img", kDisk2).string());
    // Equal sizes are asserted first because the loop indexes both lists with one counter.
    ASSERT_EQ(fromImages.size(), fromDirectories.size());
    // First screen, source, destination, confirmation, disk prompt, final prompt, quit question.
    ASSERT_EQ(fromImages.size(), 7u);
    for (size_t n = 0; n < fromImages.size(); ++n) {
        for (int r = 1; r <= 25; ++r)
            EXPECT_EQ(fromImages[n].row(r), fromDirectories[n].row(r)) << "screen " << n << " row " << r;
        EXPECT_EQ(fromImages[n].cursor.row, fromDirectories[n].cursor.row) << "screen " << n;
    }
    EXPECT_EQ(installed(), directoryCopy);
    // Disk 2 is copied after disk 1 and replaces its MENU.EXE, while WORDS.LST remains from disk
    // 1.
    EXPECT_EQ(installed().at("MENU.EXE"), "menu of disk 2");
    EXPECT_EQ(installed().at("WORDS.LST"), "HOUSEMOUSE");
}

TEST_F(ImageFixture, AnUnusableImageEndsTheInstallationIncompleteWithItsReason) {
    // 737280 bytes is the size of a 720K floppy, here filled with zeros.
    writeBytes(root / "disk1.img", std::string(737280, '\0'));
    driveA((root / "disk1.img").string());
    InstallerRun run;
    platform::BuiltinCommandRunner onScreen(screenPrinter(run.io), 2);
    run.type({keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, 'x'}).run(onScreen);
    // The next line reads through the optional, so the test must stop here if the run recorded no
    // end.
    ASSERT_TRUE(run.end.has_value());
    EXPECT_EQ(run.end->screen, Screen::incomplete);
    // With its temporary path this message has 105 characters: 80 fill row 2 and the other 25
    // stand on row 3, which is why it is split at 80 below.
    const std::string error =
        "A:*.*: " + (root / "disk1.img").string() + ": not a FAT12/FAT16 floppy image; no usable disk in drive A:";
    // The line is long: it runs on over the next row.
    EXPECT_EQ(run.lastShot().row(2) + run.lastShot().row(3), fullRow(error.substr(0, 80)) + fullRow(error.substr(80)));
    // The report puts "install: " before the runner's error and closes with a line that names the
    // target directory.
    const FailureReport report = incompleteReport(run.state, onScreen.lastErrors());
    EXPECT_EQ(report.status, 1);
    EXPECT_EQ(report.message, "install: " + error + "\ninstall: the installation in C:\\VURUZOZE is not complete");
}

struct SplitCase {
    const char* value;
    Lines disks;
};

// A doubled colon stands for one literal colon, and empty parts are dropped: ":a.img::b.img:"
// splits into nothing, "a.img:b.img" and nothing, leaving one disk. If no part is left, as for
// ":", the value itself is returned.
TEST(DiskList, SplitsAtColonsUnlessTheWholeValueExists) {
    const std::set<std::string> existing = {"/media/c:/floppy", "/x/a.img"};
    // The existence check is passed in, so the cases need no real files. "/media/c:/floppy" stays
    // whole because it is in the set; otherwise its colon would split it.
    auto exists = [&](const std::string& path) { return existing.count(path) > 0; };
    for (const SplitCase& c : {
             SplitCase{"/x/a.img", {"/x/a.img"}},
             SplitCase{"/x/a.img:/x/b.img", {"/x/a.img", "/x/b.img"}},
             SplitCase{"/media/c:/floppy", {"/media/c:/floppy"}},
             SplitCase{"/x/disk::1.img:/x/disk::2.img", {"/x/disk:1.img", "/x/disk:2.img"}},
             SplitCase{"a.img::", {"a.img:"}},
             SplitCase{":a.img::b.img:", {"a.img:b.img"}},
             SplitCase{"/missing/dir", {"/missing/dir"}},
             SplitCase{":", {":"}},
         })
        EXPECT_EQ(platform::splitDiskList(c.value, exists), c.disks) << c.value;
}

TEST(ImageListing, TakesOnlyNamesMcopyReadsLiterally) {
    // A name must follow the "::/" prefix. A trailing slash marks a subdirectory, which is passed
    // over like an empty line and appears in neither list.
    const platform::ImageListing listing = platform::parseListing(
        "::/MENU.EXE\n::/SUBDIR/\n::/Long Name.txt\n::/A*B.DAT\n::/WHAT?.DAT\n::/[X].DAT\n::/TAB\tNAME\n"
        "::/BACK\\SLASH\n::/SUB/INNER.DAT\nstray line\n\n::/-n\n::/..\n",
        "::/");
    EXPECT_EQ(listing.files, (Lines{"MENU.EXE", "Long Name.txt", "-n"}));
    // Wildcards, control characters, backslashes, inner slashes and ".." are refused, as is a line
    // without the prefix. They come back in their own list instead of vanishing; "-n" is accepted
    // despite its dash.
    EXPECT_EQ(listing.refused, (Lines{"A*B.DAT", "WHAT?.DAT", "[X].DAT", "TAB\tNAME", "BACK\\SLASH", "SUB/INNER.DAT",
                                      "stray line", ".."}));
    EXPECT_TRUE(listing.error.empty());
}

// Entries of a directory disk that are neither files nor subdirectories are
// said, not passed over, so the copy is not taken for whole.
TEST_F(ImageFixture, ADiskEntryThatIsNotAFileIsReportedAndTheRestAreCopied) {
    const fs::path folder = root / "floppy";
    writeTree(folder, {{"GOOD.DAT", "good"}, {"SUB/INNER.DAT", "inner"}});
    // Opening a FIFO for reading blocks while it has no writer, so a copy that did not look at the
    // file type first would hang here.
    ASSERT_EQ(mkfifo((folder / "PIPE.DAT").c_str(), 0644), 0);
    // The link's target does not exist, so looking up the entry fails, which gives a different
    // error from the FIFO and the socket.
    fs::create_symlink(root / "nowhere", folder / "GONE.DAT");
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "SOCK.DAT").string();
    // The length must be strictly less than the array, because copy adds no terminating zero; the
    // one after the path comes from the zeroed struct.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the directory, and the entry stays there after
    // the descriptor is closed.
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    driveA(folder.string());
    copy();
    close(sock);
    const Lines errors = {"A:GONE.DAT: No such file or directory", "A:PIPE.DAT: not a regular file, not copied",
                          "A:SOCK.DAT: not a regular file, not copied"};
    // Errors and copied files appear together in name order, so one bad entry does not stop those
    // after it. SUB is left out without a message.
    EXPECT_EQ(printed, (Lines{errors[0], "A:GOOD.DAT", errors[1], errors[2], "        1 file(s) copied"}));
    EXPECT_EQ(runner->lastErrors(), errors);
    EXPECT_EQ(installed(), (std::map<std::string, std::string>{{"GOOD.DAT", "good"}}));
}

// A copy killed half way leaves its temporary file; the next copy into the
// directory takes it away. The kill here is real: the file-size limit stops
// the copying process with SIGXFSZ in the middle of a write.
TEST_F(ImageFixture, ACopyKilledHalfWayLeavesNothingAfterTheNextCopy) {
    const fs::path folder = root / "floppy";
    writeTree(folder, {{"BIG.DAT", std::string(200000, 'B')}});
    driveA(folder.string());
    // Drive A is set before the fork, so the child inherits it through its environment.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // An ignored signal stays ignored across a fork, and the oversized write would then just
        // return an error; the default action makes it kill the child.
        signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        // The limit of 65536 bytes lies well inside the 200000 of BIG.DAT, so the write is cut off
        // part way.
        limit.rlim_cur = limit.rlim_max = 65536;
        setrlimit(RLIMIT_FSIZE, &limit);
        platform::BuiltinCommandRunner child([](std::string_view) {}, 2);
        child.runCommand("COPY A:*.* C:\\VURUZOZE");
        // Reached only if the limit did not kill the child. _exit skips destructors and gtest's
        // own ending, so the child cannot remove the files the parent is about to check.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const auto left = installed();
    ASSERT_EQ(left.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means the name begins
    // with ".install-".
    EXPECT_EQ(left.begin()->first.rfind(".install-", 0), 0u) << left.begin()->first;
    EXPECT_EQ(left.begin()->second.size(), 65536u);
    // Another file of that shape that is not a copy's stays: a directory.
    fs::create_directories(driveC / "VURUZOZE" / ".install-KEEPME");

    copy();
    EXPECT_EQ(printed, (Lines{"A:BIG.DAT", "        1 file(s) copied"}));
    // The full 200000 bytes show that the copy started over instead of building on the partial
    // file, and the leftover is gone while the directory stays.
    EXPECT_EQ(installed(), (std::map<std::string, std::string>{{"BIG.DAT", std::string(200000, 'B')},
                                                               {".install-KEEPME", "directory"}}));
}

TEST_F(ImageFixture, ADiskFileWithTheTemporaryNameIsNotCopied) {
    const fs::path folder = root / "floppy";
    writeTree(folder, {{".install-abc123", "would be taken for a leftover"}, {"ONE.DAT", "one"}});
    driveA(folder.string());
    copy();
    // A file copied under such a name would be removed as a leftover by the next copy, so it is
    // refused and reported, and the command counts as failed although ONE.DAT was copied.
    EXPECT_EQ(printed, (Lines{"A:.install-abc123: not copied: the name of the installer's own temporary files",
                              "A:ONE.DAT", "        1 file(s) copied"}));
    EXPECT_TRUE(runner->lastCommandFailed());
}

}  // namespace
}  // namespace installer::testing

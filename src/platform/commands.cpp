/*
 * Runs the DOS commands MD, COPY and CD and the change of drive on host directories and disk
 * images. runCommand splits a line and passes the arguments to one method, and resolve turns DOS
 * text into a DosPath with the help of drive_ and directories_. COPY locks the destination, asks
 * diskIn what the source drive holds, and copies from a directory or through copyFromImageDisk;
 * both ways end in writeFileInto. printError prints a message and also keeps it in errors_, which
 * runCommand clears at its start.
 */
#include "platform/commands.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#include "platform/disk_image.h"
#include "platform/drives.h"
#include "platform/fd_io.h"

namespace platform {
namespace fs = std::filesystem;

namespace {

constexpr int kDriveCount = 26;

char driveLetter(int drive) { return static_cast<char>('A' + drive); }

bool isDriveLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Expects a letter that isDriveLetter accepts. Lower case lies above upper case in ASCII, so one
// comparison tells them apart, and 'c' and 'C' both give 2.
int driveOf(char letter) { return (letter >= 'a' ? letter - 'a' : letter - 'A'); }

bool hasDrivePrefix(std::string_view text) { return text.size() >= 2 && isDriveLetter(text[0]) && text[1] == ':'; }

bool isSeparator(char ch) { return ch == '\\' || ch == '/'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

std::string upper(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    }
    return result;
}

bool hasWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// DOS matches "*.*" against every name, with or without an extension; names
// are compared without regard to case, as DOS file names have none.
bool matchesPattern(const std::string& pattern, const std::string& name) {
    const std::string glob = pattern == "*.*" ? std::string("*") : pattern;
    return fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

std::string reasonOf(int error) { return std::strerror(error); }

// EINTR counts as success: on Linux the descriptor is already released by then, and closing it
// again could hit one opened since.
int closeChecked(int fd) {
    if (close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

int copyContents(int in, int out) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = retryInterrupted([&] { return read(in, buffer, sizeof buffer); });
        if (got < 0) return errno;
        if (got == 0) return 0;
        if (!writeAll(out, buffer, static_cast<size_t>(got))) return errno;
    }
}

// No umask call only reads the value, so it is set to 0 and put back at once. The umask belongs to
// the whole process, so no other thread should be creating files meanwhile.
mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// The temporary name a copy is written under before it is renamed into
// place: ".install-" and the six characters mkstemp fills in.
constexpr char kTemporaryPrefix[] = ".install-";

bool isTemporaryName(const std::string& name) {
    // sizeof counts the closing NUL, hence the 1 taken off: the prefix has 9 characters and a full
    // temporary name 15, as in ".install-a1B2c3".
    const size_t prefix = sizeof kTemporaryPrefix - 1;
    if (name.size() != prefix + 6 || name.compare(0, prefix, kTemporaryPrefix) != 0) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix), name.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
    });
}

// A copy killed half way leaves its temporary file behind. While this
// installer holds the directory's lock no other one is writing there, so
// such a file of this user's is left over and goes.
void removeLeftoverCopies(int directoryFd) {
    // A second descriptor is opened because fdopendir takes it over and closedir closes it, while
    // directoryFd carries the lock and has to stay open.
    int scan = openat(directoryFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0) return;
    DIR* dir = fdopendir(scan);
    if (!dir) {
        close(scan);
        return;
    }
    // Names are gathered first and unlinked after the scan, since removing entries while readdir
    // is running can affect what it still returns.
    std::vector<std::string> leftovers;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW looks at a link itself, so a symbolic link with such a name is not a
        // regular file and stays.
        if (!isTemporaryName(name) || fstatat(directoryFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == geteuid()) leftovers.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : leftovers) unlinkat(directoryFd, name.c_str(), 0);
}

// Fills a new file from an open descriptor; returns 0 or the errno.
using Fill = std::function<int(int out)>;

// Writes one file into `directory` under `name`, its bytes from `fill`. The
// copy is written to a new file beside the target and renamed over it, so an
// existing target is replaced as a directory entry: a symbolic or hard link
// there is not followed, and nothing outside the directory is written. A
// failed copy leaves the old target as it was. Returns 0 or the errno.
int writeFileInto(const fs::path& directory, const std::string& name, mode_t mode, const Fill& fill) {
    // The temporary file has to lie in the target's own directory, because rename works only
    // within one file system. mkostemp writes the chosen name back into this string, which the
    // rename and unlink below rely on.
    std::string temporary = (directory / (std::string(kTemporaryPrefix) + "XXXXXX")).string();
    int out = mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) return errno;
    int error = fill(out);
    // The copy gets `mode` less what the user's umask takes away, as cp does.
    if (!error && fchmod(out, mode & 0777 & ~currentUmask()) != 0) error = errno;
    // Closed whether or not the fill worked, but its error counts only when nothing failed
    // earlier. Some file systems report a failed write no sooner than at close, so the rename must
    // come after it.
    int closeError = closeChecked(out);
    if (!error) error = closeError;
    if (!error && rename(temporary.c_str(), (directory / name).c_str()) != 0) error = errno;
    if (error) unlink(temporary.c_str());
    return error;
}

// Copies one regular file into `directory` under `name`, keeping its
// permissions (a program stays executable).
int copyFileInto(const fs::path& source, const fs::path& directory, const std::string& name) {
    // The type is known only after fstat, so the open itself must do no harm: O_NONBLOCK keeps it
    // from waiting on a FIFO without a writer, and O_NOCTTY keeps a terminal from becoming the
    // controlling one.
    int in = open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) return errno;
    struct stat info {};
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        close(in);
        return error;
    }
    int error = writeFileInto(directory, name, info.st_mode, [in](int out) { return copyContents(in, out); });
    close(in);
    return error;
}

// A lock on the destination directory for the length of one COPY.
class DirectoryLock {
public:
    explicit DirectoryLock(const fs::path& directory)
        : fd_(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // A directory that cannot be opened for reading gets no lock and no clean-up, and the COPY
        // still goes on.
        if (fd_ < 0) return;
        retryInterrupted([this] { return flock(fd_, LOCK_EX); });
        removeLeftoverCopies(fd_);
    }
    // Closing the descriptor also releases the lock, so a waiting installer can go on from here.
    ~DirectoryLock() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy of the object would close the same descriptor a second time.
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd_;
};

}  // namespace

std::string DosPath::dosText() const {
    std::string text(1, driveLetter(drive));
    text += ":";
    // The root is the one case that ends in a backslash: drive 2 without parts gives "C:\", and
    // with the part GAMES it gives "C:\GAMES".
    if (parts.empty()) return text + "\\";
    for (const std::string& part : parts) text += "\\" + part;
    return text;
}

std::string DosPath::hostPath() const {
    std::string path = driveDirectory(driveLetter(drive)).path;
    // Parts are appended as they were typed, without a change of case, so on a case-sensitive file
    // system the spelling has to match the host's.
    for (const std::string& part : parts) path += "/" + part;
    return path;
}

// A start drive outside 0 to 25 falls back to 2, which is drive C.
BuiltinCommandRunner::BuiltinCommandRunner(Printer print, int startDrive)
    : print_(std::move(print)), drive_(startDrive >= 0 && startDrive < kDriveCount ? startDrive : 2) {}

DosPath BuiltinCommandRunner::currentDirectory(int drive) const {
    DosPath path;
    path.drive = drive;
    path.parts = directories_[static_cast<size_t>(drive)];
    return path;
}

std::string BuiltinCommandRunner::hostCurrentDirectory() const { return currentDirectory(drive_).hostPath(); }

// Works on the text alone, so the result need not exist. A drive without a separator after it
// starts from that drive's own current directory: with D: in \WORK, "D:A\..\B" gives D:\WORK\B,
// while "D:\B" gives D:\B.
DosPath BuiltinCommandRunner::resolve(std::string_view text) const {
    DosPath path;
    path.drive = drive_;
    if (hasDrivePrefix(text)) {
        path.drive = driveOf(text[0]);
        text.remove_prefix(2);
    }
    if (text.empty() || !isSeparator(text.front())) path.parts = directories_[static_cast<size_t>(path.drive)];
    while (!text.empty()) {
        size_t end = 0;
        while (end < text.size() && !isSeparator(text[end])) ++end;
        std::string part(text.substr(0, end));
        // Steps over the separator too, except after the last part, where end + 1 would lie past
        // the end of the text. Doubled separators give empty parts, which are skipped below.
        text.remove_prefix(end < text.size() ? end + 1 : end);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // At the root ".." has nothing to remove and is dropped, so "\..\A" gives \A and parts
            // never holds a "..".
            if (!path.parts.empty()) path.parts.pop_back();
            continue;
        }
        path.parts.push_back(part);
    }
    return path;
}

// The result is true for failed and unknown commands as well; a failure shows only in errors_ and
// in the printed text.
bool BuiltinCommandRunner::runCommand(const std::string& line) {
    errors_.clear();
    std::string_view text = trimmed(line);
    // Only a bare "A:" changes the drive. "A:X" goes on as the name "A" with the arguments ":X"
    // and ends as a bad command.
    if (text.size() == 2 && hasDrivePrefix(text)) {
        changeDrive(driveOf(text[0]));
        return true;
    }
    // The name ends at the first character that is no letter, not at a blank, so "CD\GAMES" and
    // "CD.." are understood without a space.
    size_t nameEnd = 0;
    while (nameEnd < text.size() && isDriveLetter(text[nameEnd])) ++nameEnd;
    const std::string name = upper(text.substr(0, nameEnd));
    const std::string_view arguments = trimmed(text.substr(nameEnd));
    if (name.empty() && arguments.empty()) return true;
    if (name == "MD" || name == "MKDIR") {
        makeDirectory(arguments);
    } else if (name == "COPY") {
        copyFiles(arguments);
    } else if (name == "CD" || name == "CHDIR") {
        changeDirectory(arguments);
    } else {
        printError("Bad command or file name");
    }
    return true;
}

void BuiltinCommandRunner::printError(const std::string& line) {
    errors_.push_back(line);
    print_(line);
}

void BuiltinCommandRunner::makeDirectory(std::string_view argument) {
    if (argument.empty()) {
        printError("Required parameter missing");
        return;
    }
    DosPath path = resolve(argument);
    if (path.parts.empty()) {
        printError("Unable to create directory");
        return;
    }
    prepareDrive(driveLetter(path.drive));
    // One directory, as DOS's MD makes: its parent has to be there already.
    const std::string host = path.hostPath();
    if (mkdir(host.c_str(), 0777) == 0) return;
    // Saved at once, because the calls that follow may change errno.
    int error = errno;
    std::error_code ec;
    // A directory that is already there counts as made and prints nothing, so the same MD can be
    // run again. A file of that name is still an error.
    if (error == EEXIST && fs::is_directory(host, ec)) return;
    printError("Unable to create directory - " + path.dosText() + ": " + reasonOf(error));
}

void BuiltinCommandRunner::copyFiles(std::string_view arguments) {
    // The first blank ends the source, so a source name cannot hold one, while the destination is
    // all the rest. Without a blank, `split` is npos, substr takes the whole text, and the
    // destination becomes the current directory.
    size_t split = arguments.find_first_of(" \t");
    std::string_view sourceText = arguments.substr(0, split);
    std::string_view destinationText = split == std::string_view::npos ? std::string_view{} : trimmed(arguments.substr(split));
    if (sourceText.empty()) {
        printError("Required parameter missing");
        return;
    }
    auto printCount = [this](int count) { print_("        " + std::to_string(count) + " file(s) copied"); };

    // The source is a directory and a name pattern: "A:*.*" is every file of
    // drive A's current directory. Names are shown as DOS shows them, with
    // the source's drive and directory part in front.
    size_t lastSeparator = sourceText.find_last_of("\\/:");
    // The prefix keeps its last separator or colon, so "A:\DATA\*.TXT" splits into "A:\DATA\" and
    // "*.TXT".
    std::string_view prefix = lastSeparator == std::string_view::npos ? std::string_view{} : sourceText.substr(0, lastSeparator + 1);
    std::string pattern(lastSeparator == std::string_view::npos ? sourceText : sourceText.substr(lastSeparator + 1));
    DosPath sourceDirectory = resolve(prefix.empty() ? std::string_view(".") : prefix);
    std::string shownPrefix(prefix);
    std::error_code ec;
    // Two ways to name a whole directory end up with the pattern "*": a source that stops at a
    // separator or colon, such as "A:", and one without wildcards that is itself a directory, such
    // as "A:\DATA". The second also needs a backslash added for the names shown.
    if (pattern.empty()) {
        pattern = "*";
    } else if (!hasWildcard(pattern) && fs::is_directory(resolve(sourceText).hostPath(), ec)) {
        sourceDirectory = resolve(sourceText);
        shownPrefix = std::string(sourceText) + (isSeparator(sourceText.back()) ? "" : "\\");
        pattern = "*";
    }

    DosPath destination = destinationText.empty() ? currentDirectory(drive_) : resolve(destinationText);
    const fs::path destinationHost = destination.hostPath();
    struct stat destinationInfo {};
    int destinationError = 0;
    // stat follows symbolic links, so a link to a directory will do as a destination.
    if (stat(destinationHost.c_str(), &destinationInfo) != 0) {
        destinationError = errno;
    } else if (!S_ISDIR(destinationInfo.st_mode)) {
        destinationError = ENOTDIR;
    }
    if (destinationError) {
        printError(destination.dosText() + ": " + reasonOf(destinationError));
        printCount(0);
        return;
    }

    // Held until this method returns, through copyFromImageDisk too. It is taken before the source
    // is listed, so when source and destination are the same directory, removed leftovers no
    // longer appear in the listing.
    DirectoryLock lock(destinationHost);
    const Disk disk = diskIn(sourceDirectory.drive);
    if (disk.kind.kind == DiskKind::image) {
        copyFromImageDisk(sourceText, shownPrefix, pattern, sourceDirectory, disk.path, destinationHost);
        return;
    }
    // Applies only to a drive with several disks. A single disk that is not a directory is left to
    // the directory_iterator below, whose message does not name the host path.
    if (disk.kind.kind != DiskKind::directory && disk.oneOfSeveral) {
        // Name the image of the list that is not there.
        const int error = disk.kind.kind == DiskKind::missing ? disk.kind.error : ENODEV;
        printError(std::string(sourceText) + ": " + disk.path + ": " + reasonOf(error));
        printCount(0);
        return;
    }

    // Name -> why it is not copied (empty: it is copied).
    std::vector<std::pair<std::string, std::string>> names;
    fs::path sourceHost = disk.path;
    for (const std::string& part : sourceDirectory.parts) sourceHost /= part;
    fs::directory_iterator entries(sourceHost, ec);
    if (ec) {
        printError(std::string(sourceText) + ": " + reasonOf(ec.value()));
        printCount(0);
        return;
    }
    for (const fs::directory_entry& entry : entries) {
        std::string name = entry.path().filename().string();
        if (!matchesPattern(pattern, name)) continue;
        // Each entry has an error code of its own, so one that cannot be examined is reported by
        // name and the others are still copied.
        std::error_code entryError;
        const fs::file_status status = entry.status(entryError);
        // Subdirectories are not copied, as DOS's COPY leaves them; anything
        // else that is not a file is said, so the copy is not taken for whole.
        if (fs::is_directory(status)) continue;
        if (fs::is_regular_file(status)) {
            names.emplace_back(name, isTemporaryName(name) ? "not copied: the name of the installer's own temporary files" : "");
        } else if (entryError) {
            names.emplace_back(name, reasonOf(entryError.value()));
        } else {
            names.emplace_back(name, "not a regular file, not copied");
        }
    }
    // Directory order is arbitrary; sorting gives the messages and copies the same order on every
    // run.
    std::sort(names.begin(), names.end());
    // Refused names are in the list as well, so this message means that nothing matched, not that
    // nothing could be copied.
    if (names.empty()) {
        printError("File not found - " + std::string(sourceText));
        printCount(0);
        return;
    }

    int copied = 0;
    for (const auto& [name, refusal] : names) {
        // A failure concerns this one file: the loop goes on, and the final count covers only the
        // files copied.
        int error = refusal.empty() ? copyFileInto(sourceHost / name, destinationHost, name) : 0;
        if (!refusal.empty()) {
            printError(shownPrefix + name + ": " + refusal);
        } else if (error) {
            printError(shownPrefix + name + ": " + reasonOf(error));
        } else {
            print_(shownPrefix + name);
            ++copied;
        }
    }
    printCount(copied);
}

void BuiltinCommandRunner::copyFromImageDisk(std::string_view sourceText, const std::string& shownPrefix,
                                             const std::string& pattern, const DosPath& sourceDirectory,
                                             const std::string& image, const fs::path& destinationHost) {
    auto printCount = [this](int count) { print_("        " + std::to_string(count) + " file(s) copied"); };
    const std::string source(sourceText);
    const std::string drive(1, driveLetter(sourceDirectory.drive));
    // Missing tools are reported before anything is asked of the image, so the user is told what
    // to install and not that the disk is bad.
    const std::vector<std::string> missing = missingImageTools();
    if (!missing.empty()) {
        std::string tools;
        for (const std::string& tool : missing) tools += (tools.empty() ? "" : " and ") + tool;
        printError(drive + ": holds a disk image; reading it needs mtools (" + tools +
                   " not found): sudo apt-get install mtools");
        printCount(0);
        return;
    }
    if (const std::string problem = checkDiskImage(image); !problem.empty()) {
        printError(source + ": " + image + ": " + problem + "; no usable disk in drive " + drive + ":");
        printCount(0);
        return;
    }
    // The path inside the image is joined with "/" and has no leading one: the parts GAMES and
    // DATA give "GAMES/DATA", and the root stays empty, which is why inImage below treats an empty
    // directory apart.
    std::string directory;
    for (const std::string& part : sourceDirectory.parts) directory += (directory.empty() ? "" : "/") + part;
    const ImageListing listing = listImage(image, directory);
    if (!listing.error.empty()) {
        printError(source + ": " + image + ": " + listing.error + "; no usable disk in drive " + drive + ":");
        printCount(0);
        return;
    }
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string& name : listing.files)
        if (matchesPattern(pattern, name))
            names.emplace_back(name, isTemporaryName(name) ? "not copied: the name of the installer's own temporary files" : "");
    // These names are added without the pattern test, so they are reported for any pattern and
    // also keep "File not found" from appearing.
    for (const std::string& name : listing.refused) names.emplace_back(name, "a name that cannot be copied as it is");
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        printError("File not found - " + source);
        printCount(0);
        return;
    }
    int copied = 0;
    for (const auto& [name, refusal] : names) {
        std::string failure = refusal;
        int error = 0;
        if (failure.empty()) {
            const std::string inImage = directory.empty() ? name : directory + "/" + name;
            // A FAT disk keeps no permissions; its files are given all that
            // the umask allows, as a mounted FAT disk shows them, so that a
            // program on it can be run.
            error = writeFileInto(destinationHost, name, 0777, [&](int out) {
                // The reason is text, but a Fill can return only an errno, so the text goes out
                // through `failure` and EIO merely makes writeFileInto give up and remove its
                // temporary file.
                failure = copyFromImage(image, inImage, out);
                return failure.empty() ? 0 : EIO;
            });
            // An error without a text came from writeFileInto itself, from creating, changing the
            // mode, closing or renaming.
            if (error && failure.empty()) failure = reasonOf(error);
        }
        if (!failure.empty()) {
            printError(shownPrefix + name + ": " + failure);
        } else {
            print_(shownPrefix + name);
            ++copied;
        }
    }
    printCount(copied);
}

// Disk numbers count from 1. Anything below is raised to 1, and a number past the end takes the
// last disk: with two disks, 0 and 1 give index 0, while 2 and 3 give index 1. driveDisks has to
// return at least one path, since the subtraction would wrap on an empty list.
BuiltinCommandRunner::Disk BuiltinCommandRunner::diskIn(int drive) const {
    const std::vector<std::string> disks = driveDisks(driveLetter(drive));
    const size_t wanted = static_cast<size_t>(std::max(disks_[static_cast<size_t>(drive)], 1));
    Disk disk;
    disk.path = disks[std::min(wanted, disks.size()) - 1];
    disk.oneOfSeveral = disks.size() > 1;
    disk.kind = examineDisk(disk.path);
    return disk;
}

// A drive outside 0 to 25 is ignored. The number is stored as given, because diskIn fits it to the
// disks found when it is asked.
void BuiltinCommandRunner::wantDisk(int drive, int number) {
    if (drive >= 0 && drive < kDriveCount) disks_[static_cast<size_t>(drive)] = number;
}

// drive_ changes only after prepareDrive succeeds, so a failed change leaves the current drive as
// it was. directories_ is not touched, so each drive keeps its directory while another is current.
void BuiltinCommandRunner::changeDrive(int drive) {
    if (!prepareDrive(driveLetter(drive))) {
        printError("Invalid drive name");
        return;
    }
    drive_ = drive;
}

void BuiltinCommandRunner::changeDirectory(std::string_view argument) {
    if (argument.empty()) {
        print_(currentDirectory(drive_).dosText());
        return;
    }
    DosPath path = resolve(argument);
    std::error_code ec;
    if (!fs::is_directory(path.hostPath(), ec)) {
        printError("Invalid directory");
        return;
    }
    // Stored for the drive named in the path, which need not be the current one: "CD D:\WORK"
    // typed on C: leaves drive_ at C, and the new directory is used once D: is current or a path
    // starts with "D:".
    directories_[static_cast<size_t>(path.drive)] = path.parts;
}

}  // namespace platform

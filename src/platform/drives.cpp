/*
 * Maps drive letters to host paths and finds which drive a host directory lies in. The lookups
 * start from driveDirectory, which reads the environment on each call, so a changed variable takes
 * effect at once and nothing is cached. A path from the environment may also be a colon-separated
 * list of disks, which driveDisks splits; hostPath and prepareDrive use the value unsplit.
 * examineDisk then tells a directory from an image.
 */
#include "platform/drives.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace fs = std::filesystem;

namespace {

std::string dataHome() {
    // A relative XDG_DATA_HOME is ignored, because it would make the drives depend on the working
    // directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share";
}

// Resolves symbolic links in the part of the path that exists, so that two spellings of one
// directory compare equal as text. If that fails, only "." and ".." are tidied away.
std::string normalised(const std::string& path) {
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return fs::path(path).lexically_normal().string();
    return canonical.lexically_normal().string();
}

bool isWithin(const std::string& dir, const std::string& root) {
    if (dir.size() < root.size() || dir.compare(0, root.size(), root) != 0) return false;
    // The match must end at a path separator: "/d/cc" starts with "/d/c" but is not inside it. A
    // root ending in a slash, such as "/", already supplies that separator.
    return dir.size() == root.size() || root.back() == '/' || dir[root.size()] == '/';
}

}  // namespace

DriveDirectory driveDirectory(char letter) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    std::string variable = std::string("GRIDFILL_DRIVE_") + upper;
    if (const char* named = std::getenv(variable.c_str()); named && *named) return {named, true};
    char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    return {dataHome() + "/gridfill/drive_" + lower, false};
}

bool prepareDrive(char letter) {
    DriveDirectory drive = driveDirectory(letter);
    std::error_code ec;
    // Only the default directory is created; one named in the environment must already exist. A
    // failed creation shows up in the check below.
    if (!drive.fromEnvironment) fs::create_directories(drive.path, ec);
    return fs::is_directory(drive.path, ec);
}

// The longest matching root wins, so nested drives resolve to the inner one: with A at "/d" and D
// at "/d/games", "/d/games/x" gives 3. On equal roots the earlier letter stays, and with no match
// the result is 2, drive C.
int currentDriveOf(const std::string& directory) {
    std::string here = normalised(directory);
    int best = 2;
    size_t bestLength = 0;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        DriveDirectory drive = driveDirectory(letter);
        std::error_code ec;
        if (!fs::is_directory(drive.path, ec)) continue;
        std::string root = normalised(drive.path);
        if (isWithin(here, root) && root.size() > bestLength) {
            best = letter - 'A';
            bestLength = root.size();
        }
    }
    return best;
}

int currentDrive() {
    std::error_code ec;
    fs::path here = fs::current_path(ec);
    return currentDriveOf(ec ? std::string(".") : here.string());
}

std::string hostPath(const std::string& dosName) {
    if (dosName.size() >= 2 && std::isalpha(static_cast<unsigned char>(dosName[0])) && dosName[1] == ':') {
        // Leading separators are dropped, so "C:F.TXT" and "C:\F.TXT" both mean the drive's root;
        // no current directory is applied. A name without a drive letter is returned untouched,
        // backslashes included.
        std::string rest = dosName.substr(2);
        while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(rest.begin());
        for (char& ch : rest) {
            if (ch == '\\') ch = '/';
        }
        return driveDirectory(dosName[0]).path + "/" + rest;
    }
    return dosName;
}

std::vector<std::string> splitDiskList(const std::string& value,
                                       const std::function<bool(const std::string&)>& exists) {
    // A value that exists as a whole is one disk, even with colons in its name.
    if (value.empty() || exists(value)) return {value};
    std::vector<std::string> disks;
    std::string piece;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != ':') {
            piece += value[i];
        } else if (i + 1 < value.size() && value[i + 1] == ':') {
            // A doubled colon stands for a literal one, and pairs are taken from the left: "a:::b"
            // gives "a:" and "b".
            piece += ':';
            ++i;
        } else {
            if (!piece.empty()) disks.push_back(piece);
            piece.clear();
        }
    }
    if (!piece.empty()) disks.push_back(piece);
    // A value of one colon yields no pieces, so it is returned itself and the list is never empty.
    if (disks.empty()) disks.push_back(value);
    return disks;
}

std::vector<std::string> driveDisks(char letter) {
    DriveDirectory drive = driveDirectory(letter);
    if (!drive.fromEnvironment) return {drive.path};
    return splitDiskList(drive.path, [](const std::string& path) {
        struct stat info {};
        // lstat makes a dangling symbolic link count as existing, so its name is not split at a
        // colon.
        return lstat(path.c_str(), &info) == 0;
    });
}

DiskKind examineDisk(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return DiskKind{DiskKind::missing, errno};
    if (S_ISDIR(info.st_mode)) return DiskKind{DiskKind::directory, 0};
    // Only the file type is judged here; whether the contents are a FAT disk is for checkDiskImage
    // to tell.
    if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode)) return DiskKind{DiskKind::image, 0};
    return DiskKind{DiskKind::unusable, 0};
}

}  // namespace platform

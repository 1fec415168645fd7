#include "wordlist/safe_save.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/dos_error.h"

namespace wordlist {
namespace {

// As many hops as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

struct Target {
    std::string path;       // the file itself, symlinks followed
    std::string directory;  // where the temporary file goes, so rename stays in one file system
    bool exists = false;
    struct stat status {};
};

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A list behind a symlink is saved through the link: renaming over the link
// itself would turn it into a plain file and leave the real list unchanged.
std::optional<std::string> followLinks(std::string path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buffer(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) return path;  // vanished meanwhile: let the checks below decide
        std::string link(buffer.data(), static_cast<size_t>(length));
        path = link.starts_with('/') ? link : directoryOf(path) + "/" + link;
    }
    return std::nullopt;
}

bool hasAnyWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// The DOS code a plain create of this file would have met, decided before
// anything is touched so that the messages stay those of a create.
int checkTarget(Target& target) {
    struct stat dir {};
    if (stat(target.directory.c_str(), &dir) != 0) {
        return errno == EACCES ? platform::kDosAccessDenied : platform::kDosPathNotFound;
    }
    if (!S_ISDIR(dir.st_mode)) return platform::kDosPathNotFound;

    if (lstat(target.path.c_str(), &target.status) == 0) {
        target.exists = true;
        // Root may write anything, so the mode bits are what make a list read-only.
        if (!S_ISREG(target.status.st_mode) || !hasAnyWriteBit(target.status.st_mode)) {
            return platform::kDosAccessDenied;
        }
        if (access(target.path.c_str(), W_OK) != 0) return platform::dosErrorFromErrno(errno);
    } else if (errno != ENOENT) {
        return errno == ENOTDIR ? platform::kDosPathNotFound : platform::dosErrorFromErrno(errno);
    }
    const bool inPlace = target.exists && target.status.st_nlink > 1;
    if (!inPlace && access(target.directory.c_str(), W_OK | X_OK) != 0) {
        return platform::dosErrorFromErrno(errno);
    }
    return platform::kDosOk;
}

bool isCreateErrorOfDos(int error) {
    return error != ENOSPC && error != EDQUOT && error != EFBIG && error != EIO;
}

SaveOutcome createRefused(int error) {
    SaveOutcome outcome;
    if (isCreateErrorOfDos(error)) {
        outcome.createError = platform::dosErrorFromErrno(error);
    } else {
        // DOS creates an empty file even on a full disk; it is the write that fails.
        outcome.writeFailed = true;
    }
    return outcome;
}

SaveOutcome writeFailure() {
    SaveOutcome outcome;
    outcome.writeFailed = true;
    return outcome;
}

// Closes the descriptor and, unless released, removes the file it was made for.
class TemporaryFile {
public:
    TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }
    void keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

// A file-size limit must give a failed write, not a killed program.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &previous_);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;
    ~FileSizeSignalIgnored() { sigaction(SIGXFSZ, &previous_, nullptr); }

private:
    struct sigaction previous_ {};
};

bool isUnsupported(int error) { return error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS; }

// Claims the blocks first, so that a full disk is found before a byte is written.
bool reserveSpace(int fd, size_t size) {
    if (size == 0) return true;
    int error;
    do {
        error = posix_fallocate(fd, 0, static_cast<off_t>(size));
    } while (error == EINTR);
    return error == 0 || isUnsupported(error);
}

bool writeAll(int fd, const char* bytes, size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t written = pwrite(fd, bytes, count, offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;  // a short write that makes no progress: a full disk
        bytes += written;
        count -= static_cast<size_t>(written);
        offset += written;
    }
    return true;
}

mode_t modeOfNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Best effort: a failure here costs an attribute of the file, never its bytes.
void bestEffort(int /*result*/) {}

// The new file takes over the old one's owner and mode; chown comes first
// because it may clear the set-id bits that chmod then restores.
void copyOwnerAndMode(int fd, const Target& target) {
    if (!target.exists) {
        bestEffort(fchmod(fd, modeOfNewFile()));
        return;
    }
    if (fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {
        // Not root: keeping at least the group is often allowed.
        bestEffort(fchown(fd, static_cast<uid_t>(-1), target.status.st_gid));
    }
    bestEffort(fchmod(fd, target.status.st_mode & 07777));
}

void syncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename is done; a file system that cannot sync a directory changes nothing.
    bestEffort(fsync(fd));
    close(fd);
}

SaveOutcome replaceThroughTemporary(const Target& target, const char* bytes, size_t size) {
    std::string pattern = target.directory + "/.gridfill-save-XXXXXX";
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return createRefused(errno);
    TemporaryFile temporary(fd, pattern);

    if (!reserveSpace(fd, size) || !writeAll(fd, bytes, size, 0)) return writeFailure();
    copyOwnerAndMode(fd, target);
    if (fsync(fd) != 0 || !temporary.close()) return writeFailure();
    if (rename(temporary.path().c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        return isCreateErrorOfDos(error) ? createRefused(error) : writeFailure();
    }
    temporary.keep();
    syncDirectory(target.directory);
    return {};
}

// Other names share this file, so it must keep its inode: the bytes are
// written into it, with the space claimed first and the part past the old
// end written before the old bytes are touched, so a full disk leaves the
// old list as it was.
SaveOutcome rewriteInPlace(const Target& target, const char* bytes, size_t size) {
    const int fd = open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return createRefused(errno);
    TemporaryFile file(fd, "");
    const off_t oldSize = target.status.st_size;
    const auto restoreOldSize = [&] {
        bestEffort(ftruncate(fd, oldSize));
        return writeFailure();
    };

    if (!reserveSpace(fd, size)) return restoreOldSize();
    const size_t kept = std::min(size, static_cast<size_t>(oldSize));
    if (size > kept) {
        if (!writeAll(fd, bytes + kept, size - kept, static_cast<off_t>(kept)) || fsync(fd) != 0) {
            return restoreOldSize();
        }
    }
    if (!writeAll(fd, bytes, kept, 0)) return writeFailure();
    if (size < static_cast<size_t>(oldSize) && ftruncate(fd, static_cast<off_t>(size)) != 0) {
        return writeFailure();
    }
    if (fsync(fd) != 0 || !file.close()) return writeFailure();
    return {};
}

}  // namespace

SaveOutcome replaceFile(const std::string& hostPath, const void* data, size_t size) {
    FileSizeSignalIgnored fileSizeSignalIgnored;
    Target target;
    const std::optional<std::string> resolved = followLinks(hostPath);
    if (!resolved) return createRefused(ELOOP);
    target.path = *resolved;
    target.directory = directoryOf(target.path);

    if (const int refused = checkTarget(target); refused != platform::kDosOk) {
        SaveOutcome outcome;
        outcome.createError = refused;
        return outcome;
    }
    const char* bytes = static_cast<const char*>(data);
    if (target.exists && target.status.st_nlink > 1) return rewriteInPlace(target, bytes, size);
    return replaceThroughTemporary(target, bytes, size);
}

}  // namespace wordlist

#include "wordlist/safe_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/fd_io.h"
#include "wordlist/side_copy.h"

namespace wordlist {
namespace {

// As many hops as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;
constexpr std::string_view kTemporaryPrefix = ".gridfill-save-";

struct Target {
    std::string path;       // the file itself, symlinks followed
    std::string directory;  // where the temporary file goes, so rename stays in one file system
    bool replaceLink = false;  // path is a name whose link, if any, is replaced rather than followed
    bool exists = false;
    struct stat status {};
};

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string sideCopyOf(const std::string& resolvedPath) {
    return directoryOf(resolvedPath) + "/." + baseNameOf(resolvedPath) + ".gridfill-pending";
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
// anything is touched so that the messages stay those of a create; `cause`
// gets the errno behind it, when there is one, for messages that name it.
int checkTarget(Target& target, int& cause) {
    cause = 0;
    struct stat dir {};
    if (stat(target.directory.c_str(), &dir) != 0) {
        cause = errno;
        return errno == EACCES ? platform::kDosAccessDenied : platform::kDosPathNotFound;
    }
    if (!S_ISDIR(dir.st_mode)) {
        cause = ENOTDIR;
        return platform::kDosPathNotFound;
    }

    const bool found = lstat(target.path.c_str(), &target.status) == 0;
    const int lookupError = errno;
    if (found && target.replaceLink && S_ISLNK(target.status.st_mode)) {
        // A link where the list was: replaced like a missing file, never followed.
        target.status = {};
    } else if (found) {
        target.exists = true;
        // Root may write anything, so the mode bits are what make a list read-only.
        if (!S_ISREG(target.status.st_mode) || !hasAnyWriteBit(target.status.st_mode)) {
            return platform::kDosAccessDenied;
        }
        if (access(target.path.c_str(), W_OK) != 0) {
            cause = errno;
            return platform::dosErrorFromErrno(errno);
        }
    } else if (lookupError != ENOENT) {
        cause = lookupError;
        return lookupError == ENOTDIR ? platform::kDosPathNotFound : platform::dosErrorFromErrno(lookupError);
    }
    const bool inPlace = target.exists && target.status.st_nlink > 1;
    if (!inPlace && access(target.directory.c_str(), W_OK | X_OK) != 0) {
        cause = errno;
        return platform::dosErrorFromErrno(errno);
    }
    return platform::kDosOk;
}

bool isCreateErrorOfDos(int error) {
    return error != ENOSPC && error != EDQUOT && error != EFBIG && error != EIO;
}

SaveOutcome createRefused(int error) {
    SaveOutcome outcome;
    outcome.error = error;
    if (isCreateErrorOfDos(error)) {
        outcome.createError = platform::dosErrorFromErrno(error);
    } else {
        // DOS creates an empty file even on a full disk; it is the write that fails.
        outcome.writeFailed = true;
    }
    return outcome;
}

// A short write sets no errno; it is the full disk that stopped it.
SaveOutcome writeFailure(int error) {
    SaveOutcome outcome;
    outcome.writeFailed = true;
    outcome.error = error != 0 ? error : ENOSPC;
    return outcome;
}

// Closes the descriptor and, unless released, removes the file it was made for.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    // A new file in `directory`, locked for as long as this save holds it
    // open, so that no one takes it for a killed save's leftover. False
    // with errno set when no file could be made.
    bool create(const std::string& directory) {
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::string pattern = directory + "/" + std::string(kTemporaryPrefix) + "XXXXXX";
            const int fd = mkostemp(pattern.data(), O_CLOEXEC);
            if (fd < 0) return false;
            // Nobody else knows the new name yet, so the lock is granted at once.
            platform::retryInterrupted([fd] { return flock(fd, LOCK_EX); });
            struct stat status {};
            // Removed as a leftover in the moment before the lock: another name.
            if (fstat(fd, &status) == 0 && status.st_nlink == 0) {
                ::close(fd);
                continue;
            }
            fd_ = fd;
            path_ = pattern;
            return true;
        }
        errno = EEXIST;
        return false;
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // The file now goes by another name, which is removed in its place.
    void renamed(std::string path) { path_ = std::move(path); }
    void keep() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

// A temporary file whose lock is free was left by a save that was killed.
// Only the runner's own: in a directory shared with others, a file of that
// name may be anybody's.
void removeStaleTemporaries(const std::string& directory) {
    DIR* dir = opendir(directory.c_str());
    if (dir == nullptr) return;
    const int dirFd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (std::string_view(entry->d_name).substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix) continue;
        const int fd = openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named)) {
            unlinkat(dirFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    closedir(dir);
}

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
    if (error == 0 || isUnsupported(error)) return true;
    errno = error;  // posix_fallocate reports its error instead of setting errno
    return false;
}

mode_t modeOfNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// Best effort: a failure here costs an attribute of the file, never its bytes.
void bestEffort(int /*result*/) {}

// The new file takes over the old one's owner and mode; chown comes first
// because it may clear the set-id bits that chmod then restores. Gives the
// errno of a failed chmod (the file then stays at 0600), else 0.
int copyOwnerAndMode(int fd, const Target& target) {
    if (!target.exists) return fchmod(fd, modeOfNewFile()) == 0 ? 0 : errno;
    if (fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {
        // Not root: keeping at least the group is often allowed.
        bestEffort(fchown(fd, static_cast<uid_t>(-1), target.status.st_gid));
    }
    return fchmod(fd, target.status.st_mode & 07777) == 0 ? 0 : errno;
}

bool syncDirectory(const std::string& directory) {
    const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// The new bytes into a locked temporary file beside the target, on disk.
SaveOutcome writeTemporary(TemporaryFile& temporary, const std::string& directory, const char* bytes, size_t size) {
    if (!temporary.create(directory)) return createRefused(errno);
    if (!reserveSpace(temporary.fd(), size) || !platform::writeAllAt(temporary.fd(), bytes, size, 0)) return writeFailure(errno);
    return {};
}

SaveOutcome replaceThroughTemporary(const Target& target, const char* bytes, size_t size) {
    removeStaleTemporaries(target.directory);
    TemporaryFile temporary;
    if (SaveOutcome written = writeTemporary(temporary, target.directory, bytes, size); !written.ok()) return written;
    const int modeError = copyOwnerAndMode(temporary.fd(), target);
    if (fsync(temporary.fd()) != 0) return writeFailure(errno);
    if (rename(temporary.path().c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        return isCreateErrorOfDos(error) ? createRefused(error) : writeFailure(error);
    }
    temporary.keep();
    // The rename is done; a file system that cannot sync a directory changes nothing.
    bestEffort(syncDirectory(target.directory));
    SaveOutcome outcome;
    outcome.modeError = modeError;
    return outcome;
}

// The file's bytes from its start, at most `size` of them.
bool readInto(std::string& into, int fd, size_t size) {
    into.resize(size);
    const ssize_t got = platform::readAllAt(fd, into.data(), size, 0);
    if (got < 0) return false;
    into.resize(static_cast<size_t>(got));
    return true;
}

// Claims the blocks of a file that is read meanwhile, without growing it:
// a grown file would show the old list followed by NUL records until the
// write comes.
bool reserveSpaceInPlace(int fd, size_t size) {
    if (size == 0) return true;
    const int result =
        platform::retryInterrupted([fd, size] { return fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)); });
    return result == 0 || isUnsupported(errno);
}

// Makes the open file exactly these bytes and syncs it, such that each
// call leaves whole records: a file that shrinks is cut first, so that in
// the moment before the write a reader finds records of the old list, never
// the new ones followed by the old tail (a word twice, in the place of one
// deleted); a file that grows does so in the one write.
bool writeWhole(int fd, const char* bytes, size_t size) {
    struct stat status {};
    if (!reserveSpaceInPlace(fd, size) || fstat(fd, &status) != 0) return false;
    if (status.st_size > static_cast<off_t>(size) && ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
    if (!platform::writeAllAt(fd, bytes, size, 0)) return false;
    return fsync(fd) == 0;
}

// Puts the side copy under its name, never over a file already there: that
// one may be another save's, or a file this program has no business removing.
int placeSideCopy(const std::string& temporary, const std::string& sideCopy) {
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, sideCopy.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a link fails just as well on a name in use.
    if (link(temporary.c_str(), sideCopy.c_str()) != 0) return errno;
    bestEffort(unlink(temporary.c_str()));
    return 0;
}

SaveOutcome noSideCopy(int error) {
    SaveOutcome outcome;
    outcome.noSideCopy = true;
    outcome.error = error;
    outcome.createError = platform::dosErrorFromErrno(error);
    if (outcome.createError == platform::kDosOk) outcome.createError = platform::kDosAccessDenied;
    return outcome;
}

// Other names share this file, so it must keep its inode: the bytes are
// written into it. They are first put whole in the side copy, so that a
// kill in the middle leaves something to finish from; an error puts the
// old bytes and length back and removes the side copy. Without a side copy
// (a directory that takes no new file) nothing is written: a kill would
// leave the list torn for good.
SaveOutcome rewriteInPlace(const Target& target, const char* bytes, size_t size) {
    const int fd = open(target.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return createRefused(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    std::string old;
    if (fstat(fd, &status) != 0 || !readInto(old, fd, static_cast<size_t>(status.st_size))) return writeFailure(errno);

    removeStaleTemporaries(target.directory);
    const std::string sideCopy = sideCopyOf(target.path);
    const std::string copy = makeSideCopy(status, old, std::string_view(bytes, size));
    TemporaryFile temporary;
    if (SaveOutcome written = writeTemporary(temporary, target.directory, copy.data(), copy.size()); !written.ok()) {
        if (written.createError != 0) return noSideCopy(written.error);
        return written;
    }
    if (fsync(temporary.fd()) != 0) return writeFailure(errno);
    if (const int error = placeSideCopy(temporary.path(), sideCopy); error != 0) {
        return error == EEXIST || isCreateErrorOfDos(error) ? noSideCopy(error) : writeFailure(error);
    }
    temporary.renamed(sideCopy);
    if (!syncDirectory(target.directory)) return writeFailure(errno);
    if (!writeWhole(fd, bytes, size)) {
        const int error = errno;
        // The side copy goes only once the old list is back; were it to stay,
        // the next open would finish this save from it.
        if (!writeWhole(fd, old.data(), old.size())) temporary.keep();
        return writeFailure(error);
    }
    // Whole now: the side copy has done its work. Should its removal
    // fail, the next open finds the list already new and only removes it.
    temporary.keep();
    if (unlink(sideCopy.c_str()) == 0) bestEffort(syncDirectory(target.directory));
    return {};
}

std::optional<Target> resolve(const std::string& hostPath) {
    const std::optional<std::string> resolved = followLinks(hostPath);
    if (!resolved) return std::nullopt;
    Target target;
    target.path = *resolved;
    target.directory = directoryOf(target.path);
    return target;
}

}  // namespace

namespace {

// The file a save writes, and whether a plain create of it would be refused.
std::optional<Target> saveTarget(const std::string& hostPath, const SaveOptions& options, SaveOutcome& refusal) {
    std::optional<Target> resolved = resolve(hostPath);
    if (!options.linksLedTo.empty() && (!resolved || resolved->path != options.linksLedTo)) {
        Target name;
        name.path = hostPath;
        name.directory = directoryOf(hostPath);
        name.replaceLink = true;
        resolved = name;
    }
    if (!resolved) {
        refusal = createRefused(ELOOP);
        return std::nullopt;
    }
    int cause = 0;
    if (const int refused = checkTarget(*resolved, cause); refused != platform::kDosOk) {
        refusal.createError = refused;
        refusal.error = cause;
        return std::nullopt;
    }
    return resolved;
}

}  // namespace

SaveOutcome replaceFile(const std::string& hostPath, const void* data, size_t size, const SaveOptions& options) {
    FileSizeSignalIgnored fileSizeSignalIgnored;
    SaveOutcome refusal;
    std::optional<Target> resolved = saveTarget(hostPath, options, refusal);
    if (!resolved) return refusal;
    Target& target = *resolved;
    const char* bytes = static_cast<const char*>(data);
    if (target.exists && target.status.st_nlink > 1) return rewriteInPlace(target, bytes, size);
    return replaceThroughTemporary(target, bytes, size);
}

struct SaveBatch::Guard {
    FileSizeSignalIgnored fileSizeSignalIgnored;
};

struct SaveBatch::Entry {
    Target target;
    SaveOutcome outcome;
    bool pending = false;  // written under its temporary name, not yet renamed
    bool inPlace = false;  // linked: rewritten in place at commit
    const char* bytes = nullptr;
    size_t size = 0;
    TemporaryFile temporary;
    int modeError = 0;
};

SaveBatch::SaveBatch() : guard_(std::make_unique<Guard>()) {}

// Temporary files not renamed go with their entries.
SaveBatch::~SaveBatch() = default;

size_t SaveBatch::add(const std::string& hostPath, const void* data, size_t size, const SaveOptions& options) {
    auto entry = std::make_unique<Entry>();
    const size_t index = entries_.size();
    std::optional<Target> resolved = saveTarget(hostPath, options, entry->outcome);
    if (resolved) {
        entry->target = std::move(*resolved);
        entry->bytes = static_cast<const char*>(data);
        entry->size = size;
        if (entry->target.exists && entry->target.status.st_nlink > 1) {
            entry->inPlace = true;
        } else {
            const std::string& directory = entry->target.directory;
            if (std::find(cleanedDirectories_.begin(), cleanedDirectories_.end(), directory) == cleanedDirectories_.end()) {
                // The batch's own temporary files are locked, so they stay.
                removeStaleTemporaries(directory);
                cleanedDirectories_.push_back(directory);
            }
            entry->outcome = writeTemporary(entry->temporary, directory, entry->bytes, size);
            if (entry->outcome.ok()) {
                entry->modeError = copyOwnerAndMode(entry->temporary.fd(), entry->target);
                entry->pending = true;
            }
        }
    }
    entries_.push_back(std::move(entry));
    return index;
}

void SaveBatch::commit() {
    if (committed_) return;
    committed_ = true;
    // All the new bytes on disk before any file is replaced: one flush of
    // the file system's journal may then carry them all.
    for (const std::unique_ptr<Entry>& entry : entries_) {
        if (entry->pending && fsync(entry->temporary.fd()) != 0) {
            entry->outcome = writeFailure(errno);
            entry->pending = false;
        }
    }
    std::vector<std::string> renamedIn;
    for (const std::unique_ptr<Entry>& entry : entries_) {
        if (!entry->pending) continue;
        entry->pending = false;
        if (rename(entry->temporary.path().c_str(), entry->target.path.c_str()) != 0) {
            const int error = errno;
            entry->outcome = isCreateErrorOfDos(error) ? createRefused(error) : writeFailure(error);
            continue;
        }
        entry->temporary.keep();
        entry->outcome.modeError = entry->modeError;
        if (std::find(renamedIn.begin(), renamedIn.end(), entry->target.directory) == renamedIn.end()) {
            renamedIn.push_back(entry->target.directory);
        }
    }
    // The renames are done; a file system that cannot sync a directory changes nothing.
    for (const std::string& directory : renamedIn) bestEffort(syncDirectory(directory));
    for (const std::unique_ptr<Entry>& entry : entries_) {
        if (entry->inPlace) entry->outcome = rewriteInPlace(entry->target, entry->bytes, entry->size);
    }
}

const SaveOutcome& SaveBatch::outcome(size_t index) const { return entries_.at(index)->outcome; }

SaveOutcome checkSave(const std::string& hostPath, const SaveOptions& options) {
    SaveOutcome refusal;
    saveTarget(hostPath, options, refusal);
    return refusal;
}

std::string linkedPath(const std::string& hostPath) {
    const std::optional<Target> target = resolve(hostPath);
    return target ? target->path : hostPath;
}

std::string sideCopyPath(const std::string& hostPath) {
    const std::optional<Target> target = resolve(hostPath);
    return sideCopyOf(target ? target->path : hostPath);
}

namespace {

// Past this a list cannot be checked against a side copy in memory, and the
// copy is left where it is.
constexpr size_t kLargestCheckedList = 64u << 20;

struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int opened) : fd(opened) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

size_t recordLengthFor(const std::string& hostPath, const std::string& resolved) {
    const size_t length = recordLengthOfName(hostPath);
    return length != 0 ? length : recordLengthOfName(resolved);
}

// The take-up, or (finish false) only its judgement: then nothing on disk
// is changed, and the owed bytes are handed back instead.
InterruptedSave takeUpSideCopy(const std::string& hostPath, bool finish) {
    InterruptedSave result;
    const std::optional<Target> target = resolve(hostPath);
    if (!target) return result;
    if (finish) removeStaleTemporaries(target->directory);
    const std::string sideCopy = sideCopyOf(target->path);
    result.sideCopy = sideCopy;
    const Descriptor copy(open(sideCopy.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (copy.fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return result;
        result.error = errno;
        result.refused = errno == ELOOP ? SideCopyFault::notRegular : SideCopyFault::unreadable;
        return result;
    }
    struct stat opened {};
    struct stat named {};
    // Locked: its save is still running and finishes the file itself.
    // Unlinked meanwhile: that save has just finished.
    if (flock(copy.fd, (finish ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 || fstat(copy.fd, &opened) != 0 ||
        lstat(sideCopy.c_str(), &named) != 0 || !sameFile(opened, named)) {
        return result;
    }

    // The list, opened once for both the judgement and the write.
    int writeError = 0;
    Descriptor list(finish ? open(target->path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) : -1);
    if (list.fd < 0) {
        writeError = finish ? errno : 0;
        list.fd = open(target->path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    struct stat listStatus {};
    if (list.fd < 0 || fstat(list.fd, &listStatus) != 0) {
        result.refused = errno == ENOENT || errno == ELOOP ? SideCopyFault::listMissing : SideCopyFault::unreadable;
        result.error = errno;
        return result;
    }
    if (const SideCopyFault fault = checkSideCopyFile(opened, listStatus, geteuid()); fault != SideCopyFault::none) {
        result.refused = fault;
        return result;
    }
    std::string copyBytes;
    if (!readInto(copyBytes, copy.fd, static_cast<size_t>(opened.st_size))) {
        result.error = errno;
        result.refused = SideCopyFault::unreadable;
        return result;
    }
    const SideCopyContents contents = readSideCopy(copyBytes, recordLengthFor(hostPath, target->path));
    std::string listBytes;
    const size_t listSize = static_cast<size_t>(std::max<off_t>(listStatus.st_size, 0));
    if (contents.fault == SideCopyFault::none && S_ISREG(listStatus.st_mode) &&
        listSize <= std::min(largestStateOf(contents.header), kLargestCheckedList) &&
        !readInto(listBytes, list.fd, listSize)) {
        result.error = errno;
        result.refused = SideCopyFault::unreadable;
        return result;
    }
    const SideCopyJudgement judgement = judgeSideCopy(contents, opened, ListState{&listStatus, listBytes});
    if (judgement.fault != SideCopyFault::none) {
        result.refused = judgement.fault;
        return result;
    }
    result.found = true;
    if (!finish) {
        result.owedBytes.assign(contents.newBytes);
        return result;
    }
    if (judgement.progress != ListProgress::whole) {
        FileSizeSignalIgnored fileSizeSignalIgnored;
        if (writeError != 0) {
            result.error = writeError;
            return result;
        }
        if (!writeWhole(list.fd, contents.newBytes.data(), contents.newBytes.size())) {
            result.error = errno;
            return result;
        }
    }
    result.finished = true;
    if (unlink(sideCopy.c_str()) == 0) bestEffort(syncDirectory(target->directory));
    return result;
}

}  // namespace

InterruptedSave finishInterruptedSave(const std::string& hostPath) { return takeUpSideCopy(hostPath, true); }

InterruptedSave inspectInterruptedSave(const std::string& hostPath) { return takeUpSideCopy(hostPath, false); }

int sideCopyBlocked(const std::string& hostPath) {
    const std::optional<Target> target = resolve(hostPath);
    if (!target) return 0;
    struct stat status {};
    if (lstat(target->path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink <= 1) return 0;
    struct stat inTheWay {};
    if (lstat(sideCopyOf(target->path).c_str(), &inTheWay) == 0) return EEXIST;
    if (access(target->directory.c_str(), W_OK | X_OK) != 0) return errno;
    return 0;
}

}  // namespace wordlist

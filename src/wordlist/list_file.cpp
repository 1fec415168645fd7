/*
 * Names, opens and reads the list files. readList first looks into what an interrupted save left
 * behind, then either returns the bytes that save owes or opens the list through openForReading,
 * checks its type and reads at most kLoadLimit bytes. Failures travel in the ListFile, which
 * describeListProblem turns into words; an OpenedFile closes its descriptor when destroyed unless
 * release has handed it over.
 */
#include "wordlist/list_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/fd_io.h"
#include "wordlist/characters.h"
#include "wordlist/safe_save.h"

namespace wordlist {

std::string listFileName(size_t length) { return std::to_string(length) + "LETTER.LST"; }

std::string listPath(const std::string& directory, size_t length) {
    if (directory.empty()) return listFileName(length);
    if (directory.back() == '/') return directory + listFileName(length);
    return directory + "/" + listFileName(length);
}

std::string displayPath(const std::string& directory, size_t length) {
    return directory == "." ? listFileName(length) : listPath(directory, length);
}

// The source keeps its error, type and size but loses the descriptor, so a single owner closes it.
OpenedFile::OpenedFile(OpenedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), type_(other.type_), size_(other.size_) {}

OpenedFile& OpenedFile::operator=(OpenedFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        type_ = other.type_;
        size_ = other.size_;
    }
    return *this;
}

OpenedFile::~OpenedFile() { close(); }

// type_ outlives close and release, hence the test for an open descriptor.
bool OpenedFile::isRegular() const { return isOpen() && S_ISREG(type_); }

void OpenedFile::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

int OpenedFile::release() { return std::exchange(fd_, -1); }

OpenedFile openForReading(const std::string& path) {
    OpenedFile file;
    file.fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file.fd_ < 0) {
        file.error_ = errno;
        return file;
    }
    struct stat st {};
    if (::fstat(file.fd_, &st) != 0) {
        // Saved before close, which may overwrite errno.
        file.error_ = errno;
        file.close();
        return file;
    }
    file.type_ = st.st_mode & S_IFMT;
    file.size_ = st.st_size;
    return file;
}

std::string describeFileType(mode_t type) {
    if (S_ISDIR(type)) return std::strerror(EISDIR);
    if (S_ISFIFO(type)) return "not a regular file (a FIFO)";
    if (S_ISCHR(type)) return "not a regular file (a character device)";
    if (S_ISBLK(type)) return "not a regular file (a block device)";
    if (S_ISSOCK(type)) return "not a regular file (a socket)";
    return "not a regular file";
}

namespace {

std::string noticeOf(const std::string& path, const InterruptedSave& interrupted, TakeUp takeUp) {
    // A refused side copy is told first, whatever found says; after that, takeUp decides before
    // finished is looked at, since a reader finishes nothing.
    if (interrupted.refused != SideCopyFault::none) {
        std::string reason = describeSideCopyFault(interrupted.refused);
        if (interrupted.refused == SideCopyFault::unreadable && interrupted.error != 0) {
            reason += " (" + describeError(interrupted.error) + ")";
        }
        return path + ": " + interrupted.sideCopy + " left unused and the list untouched: " + reason;
    }
    if (!interrupted.found) return {};
    if (takeUp == TakeUp::leave) {
        return path + ": an interrupted save is owed; its words are read from " + interrupted.sideCopy +
               ", and the next program that writes the list finishes it";
    }
    if (interrupted.finished) return path + ": an interrupted save was finished from its side copy";
    return path + ": an interrupted save could not be finished (" + describeError(interrupted.error) +
           "); its words are in " + interrupted.sideCopy;
}

}  // namespace

ListFile readListFile(const std::string& path) {
    ListFile list = readList(path, TakeUp::finish);
    if (!list.notice.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, list.notice.c_str());
    return list;
}

ListFile readList(const std::string& path, TakeUp takeUp) {
    ListFile list;
    // Comes before the open below, so that a writer reads the list as it stands once the save is
    // finished.
    const InterruptedSave interrupted =
        takeUp == TakeUp::finish ? finishInterruptedSave(path) : inspectInterruptedSave(path);
    list.notice = noticeOf(path, interrupted, takeUp);
    // The owed bytes stand in for the list, which is not opened at all here; size and bytes both
    // describe them.
    if (takeUp == TakeUp::leave && interrupted.found) {
        list.exists = true;
        list.type = S_IFREG;
        list.size = interrupted.owedBytes.size();
        list.bytes = interrupted.owedBytes;
        return list;
    }
    OpenedFile file = openForReading(path);
    if (!file.isOpen()) {
        // A missing file is no error: exists is false and error 0. Any other failure, such as
        // EACCES, counts as a file that exists but cannot be read.
        list.exists = file.error() != ENOENT;
        list.error = list.exists ? file.error() : 0;
        return list;
    }
    list.exists = true;
    list.type = file.type();
    if (!file.isRegular()) {
        list.notRegular = true;
        return list;
    }
    list.size = static_cast<size_t>(file.size());
    // A 70,000-byte file keeps size 70000 while bytes gets its first 65,535.
    const size_t wanted = std::min(list.size, static_cast<size_t>(kLoadLimit));
    list.bytes.resize(wanted);
    // Shorter than fstat said: it shrank meanwhile.
    const ssize_t got = platform::readAll(file.fd(), list.bytes.data(), wanted);
    if (got < 0) list.error = errno;
    const size_t done = got < 0 ? 0 : static_cast<size_t>(got);
    list.bytes.resize(done);
    // If fstat said 500 and 480 bytes came, size becomes 480. After a read error bytes is empty
    // and size keeps the fstat value.
    if (list.error == 0 && done < wanted) list.size = done;
    return list;
}

std::string describeListProblem(const ListFile& file) {
    // The order matters: for a missing or non-regular file error is 0, so its text would give no
    // reason.
    if (!file.exists) return describeError(ENOENT);
    if (file.notRegular) return describeFileType(file.type);
    return describeError(file.error);
}

bool isAcceptedRecord(std::string_view record) {
    for (const char byte : record) {
        // Where char is signed, a byte from 0x80 up would be negative without the cast. An empty
        // record passes.
        if (!wordlist::isAcceptedCharacter(static_cast<uint8_t>(byte))) return false;
    }
    return true;
}

std::string describeError(int error) { return std::strerror(error); }

}  // namespace wordlist

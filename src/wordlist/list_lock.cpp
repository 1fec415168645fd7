#include "wordlist/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/fd_io.h"
#include "wordlist/safe_save.h"

namespace wordlist {

ListLock::ListLock(ListLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(other.error_), path_(std::move(other.path_)) {}

ListLock& ListLock::operator=(ListLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        error_ = other.error_;
        path_ = std::move(other.path_);
    }
    return *this;
}

ListLock::~ListLock() { release(); }

std::string ListLock::lockPathOf(const std::string& listPath) {
    const size_t slash = listPath.rfind('/');
    if (slash == std::string::npos) return "." + listPath + ".lock";
    return listPath.substr(0, slash + 1) + "." + listPath.substr(slash + 1) + ".lock";
}

ListLock::Result ListLock::take(const std::string& listPath) {
    release();
    error_ = 0;
    path_ = lockPathOf(linkedPath(listPath));
    // The lock file is never removed: removing it would let a second process
    // lock a fresh file while the first still holds the old one.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        // O_NOFOLLOW meets a symlink in the lock's place as ELOOP.
        error_ = errno;
        return Result::unlockable;
    }
    // Only a plain file is a lock of ours; a FIFO or device in its place was
    // put there by someone else.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error_ = S_ISREG(status.st_mode) || status.st_mode == 0 ? errno : EBADFD;
        ::close(fd);
        return Result::unlockable;
    }
    if (platform::retryInterrupted([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
        fd_ = fd;
        return Result::taken;
    }
    const bool busy = errno == EWOULDBLOCK;
    if (!busy) error_ = errno;
    ::close(fd);
    return busy ? Result::held : Result::unlockable;
}

std::string ListLock::describeError() const {
    if (error_ == EBADFD) return path_ + " is not a regular file";
    return path_ + ": " + std::strerror(error_);
}

void ListLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace wordlist

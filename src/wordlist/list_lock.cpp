#include "wordlist/list_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fd_io.h"

namespace wordlist {

ListLock::ListLock(ListLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ListLock& ListLock::operator=(ListLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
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
    // The lock file is never removed: removing it would let a second process
    // lock a fresh file while the first still holds the old one.
    const int fd = ::open(lockPathOf(listPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return Result::unlockable;
    if (platform::retryInterrupted([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0) {
        fd_ = fd;
        return Result::taken;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::held : Result::unlockable;
}

void ListLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace wordlist

#pragma once
// Whole reads and writes on a file descriptor, and the retry of a call that a
// signal cut short (EINTR). The programs catch signals (a hangup, a window
// size change), so any blocking call may return early; each of these goes on
// where it stopped. All are async-signal-safe: they call only read, write,
// pread and pwrite, so the emergency save may use them from a signal handler.
#include <cerrno>
#include <cstddef>
#include <sys/types.h>

namespace platform {

// Calls `call` again for as long as it fails with -1 and EINTR; gives its
// result. For system calls that report failure as -1 with errno.
template <typename Call>
auto retryInterrupted(Call call) -> decltype(call()) {
    for (;;) {
        auto result = call();
        if (!(result == -1 && errno == EINTR)) return result;
    }
}

// Writes all `size` bytes. False with errno set when it cannot; a write that
// makes no progress (a full disk) is ENOSPC.
bool writeAll(int fd, const void* bytes, size_t size) noexcept;
// The same at `offset` (pwrite), leaving the file offset alone.
bool writeAllAt(int fd, const void* bytes, size_t size, off_t offset) noexcept;

// Reads until `size` bytes are in or the file ends. The count read (less
// than `size` only at the end of the file), or -1 with errno set.
ssize_t readAll(int fd, void* into, size_t size) noexcept;
// The same from `offset` (pread), leaving the file offset alone.
ssize_t readAllAt(int fd, void* into, size_t size, off_t offset) noexcept;

}  // namespace platform

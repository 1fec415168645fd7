/*
 * Moves whole buffers through system calls that may each transfer less than asked. The four public
 * functions hand their call to one loop; the writers turn its count into success or failure, while
 * the readers return it as it is.
 */
#include "platform/fd_io.h"

#include <unistd.h>

namespace platform {

namespace {

// One loop for the four: `transfer(pointer, count, done)` moves at most
// `count` bytes at `done` from the start.
template <typename Byte, typename Transfer>
ssize_t whole(Byte* bytes, size_t size, Transfer transfer) noexcept {
    size_t done = 0;
    while (done < size) {
        // Each round asks only for the rest: with 10 bytes wanted and 4 moved, the next call
        // starts 4 bytes on and asks for 6.
        const ssize_t moved = transfer(bytes + done, size - done, done);
        if (moved < 0) {
            if (errno == EINTR) continue;
            // An error after some bytes have moved also gives -1, so the partial count is lost.
            return -1;
        }
        if (moved == 0) break;
        done += static_cast<size_t>(moved);
    }
    return static_cast<ssize_t>(done);
}

// A write that stopped short without an error found no room.
bool allWritten(ssize_t done, size_t size) noexcept {
    if (done < 0) return false;
    if (static_cast<size_t>(done) < size) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

}  // namespace

bool writeAll(int fd, const void* bytes, size_t size) noexcept {
    const ssize_t done = whole(static_cast<const char*>(bytes), size,
                               [fd](const char* from, size_t count, size_t) { return ::write(fd, from, count); });
    return allWritten(done, size);
}

bool writeAllAt(int fd, const void* bytes, size_t size, off_t offset) noexcept {
    const ssize_t done = whole(static_cast<const char*>(bytes), size, [fd, offset](const char* from, size_t count, size_t at) {
        // pwrite does not advance the file offset, so each round works out its own position from
        // the bytes already done.
        return ::pwrite(fd, from, count, offset + static_cast<off_t>(at));
    });
    return allWritten(done, size);
}

ssize_t readAll(int fd, void* into, size_t size) noexcept {
    return whole(static_cast<char*>(into), size, [fd](char* to, size_t count, size_t) { return ::read(fd, to, count); });
}

ssize_t readAllAt(int fd, void* into, size_t size, off_t offset) noexcept {
    return whole(static_cast<char*>(into), size, [fd, offset](char* to, size_t count, size_t at) {
        return ::pread(fd, to, count, offset + static_cast<off_t>(at));
    });
}

}  // namespace platform

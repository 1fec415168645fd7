#pragma once
// Saving a whole file so that a failed save never damages the one on disk:
// a plain create-and-write truncates the old file before the new bytes are
// safely down, and a full disk then loses the list.
#include <cstddef>
#include <string>

namespace wordlist {

struct SaveOutcome {
    int createError = 0;     // 0: the file could be created; else the DOS error code (2, 3, 4, 5 ...) of a refused create
    bool writeFailed = false; // created, but the write failed or was short (disk full ...)
    bool ok() const { return createError == 0 && !writeFailed; }
};

// Replaces the file at hostPath with exactly `size` bytes, such that the file on disk is
// always either the old one or the new one, never damaged.
SaveOutcome replaceFile(const std::string& hostPath, const void* data, size_t size);

}  // namespace wordlist

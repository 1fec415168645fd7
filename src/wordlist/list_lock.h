#pragma once
// One writer to a list at a time: the editor holds a list's lock while the
// list is open, gridfill-lists while it rewrites one. The lock is an flock on
// a hidden file beside the list (.NLETTER.LST.lock), not on the list itself,
// because a safe save renames a new file over the list and a lock on the old
// inode would silently stop guarding it. It lies beside the file a save
// writes, links followed as the save follows them, so that every name of
// one list shares one lock.
#include <string>

namespace wordlist {

class ListLock {
public:
    ListLock() = default;
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    ListLock(ListLock&& other) noexcept;
    ListLock& operator=(ListLock&& other) noexcept;
    ~ListLock();

    enum class Result {
        taken,      // this process holds the lock
        held,       // another process holds it
        unlockable  // no lock could be taken (read-only directory, a directory in the way ...), see error()
    };
    // Tries once, without waiting. listPath names the list file. A lock that
    // cannot be taken guards nothing, so callers treat it as held by someone
    // else, telling why.
    Result take(const std::string& listPath);
    void release();
    bool holds() const { return fd_ >= 0; }
    // Why the last take() found the list unlockable (errno), else 0.
    int error() const { return error_; }
    // The lock file the last take() tried.
    const std::string& path() const { return path_; }
    // Why it was unlockable, for messages: "DIR/.5LETTER.LST.lock: Is a directory".
    std::string describeError() const;

    // The lock file's path for a list.
    static std::string lockPathOf(const std::string& listPath);

private:
    int fd_ = -1;
    int error_ = 0;
    std::string path_;
};

}  // namespace wordlist

#pragma once
// One writer to a list at a time: the editor holds a list's lock while the
// list is open, gridfill-lists while it rewrites one. The lock is an flock on
// a hidden file beside the list (.NLETTER.LST.lock), not on the list itself,
// because a safe save renames a new file over the list and a lock on the old
// inode would silently stop guarding it.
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
        unlockable  // no lock file could be made (read-only directory ...): go on unguarded
    };
    // Tries once, without waiting. listPath names the list file.
    Result take(const std::string& listPath);
    void release();
    bool holds() const { return fd_ >= 0; }

    // The lock file's path for a list.
    static std::string lockPathOf(const std::string& listPath);

private:
    int fd_ = -1;
};

}  // namespace wordlist

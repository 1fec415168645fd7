#pragma once
// Which file a list is on disk, to tell whether another program has
// written or replaced it since it was read: its device and inode, size and
// modification time.
#include <sys/stat.h>

#include <ctime>
#include <string>

namespace wordlist {

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool sameFileAs(const FileIdentity& other) const {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileIdentity& other) const {
        return sameFileAs(other) && size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

FileIdentity identityOf(const struct stat& status);
// The file at path, links followed; `exists` false when there is none.
FileIdentity identifyFile(const std::string& path);

}  // namespace wordlist

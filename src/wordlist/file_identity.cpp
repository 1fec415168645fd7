/*
 * Takes from a stat result the fields that tell one state of a file from another.
 */
#include "wordlist/file_identity.h"

namespace wordlist {

FileIdentity identityOf(const struct stat& status) {
    FileIdentity identity;
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    return identity;
}

FileIdentity identifyFile(const std::string& path) {
    struct stat status {};
    // Any failure of stat, not just a missing file, gives the default identity with exists false.
    if (::stat(path.c_str(), &status) != 0) return {};
    return identityOf(status);
}

}  // namespace wordlist

#include "platform/free_space.h"

#include <sys/statvfs.h>

namespace platform {

uint16_t freeClustersOfCurrentDrive() {
    struct statvfs info {};
    // A file system that cannot be asked is not reported as full.
    if (statvfs(".", &info) != 0) return 0xFFFF;
    unsigned long long blocks = info.f_bavail;
    return blocks > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(blocks);
}

}  // namespace platform

#pragma once
// The free space of the default drive, counted as DOS counts it, for the
// editor's warning on its title screen.
#include <cstdint>

namespace platform {

// Free clusters of the default drive: the free blocks of the working
// directory's file system, as DOS would count them (at most 65,535).
uint16_t freeClustersOfCurrentDrive();

}  // namespace platform

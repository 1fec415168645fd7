#pragma once
// The answers to a drive letter that cannot be used, as source or destination.
#include "console/io.h"
#include "installer/state.h"

namespace installer {

// Both refusals name the key as it was typed, then wait: ESC leads to the
// quit question, any other key to the drive selection again.
Screen refuseOnDrive(InstallerState& state, console::Io& io);
Screen refuseFromDrive(InstallerState& state, console::Io& io);

}  // namespace installer

#pragma once
// The quit question that ESC brings up on any screen, and the closing screen
// of a run that ends there.
#include <string>

#include "console/io.h"
#include "installer/state.h"

namespace installer {

// Asked under whatever the screen shows. "N" or "n" restarts the drive
// selection; every other key ends the run with the closing message.
Screen askQuit(InstallerState& state, console::Io& io);

// The closing message's row: the DISKCOPY advice for the source drive.
std::string closingMessage(const InstallerState& state);

// DOS's colours, a cleared screen, and the closing message on row 11.
void writeClosingScreen(const InstallerState& state, console::Io& io);

}  // namespace installer

#pragma once
// The drive questions of a run: the source floppy and the destination drive,
// and the refusal of installing onto the source itself.
#include "console/io.h"
#include "installer/state.h"

namespace installer {

// The point every restart comes back to: reads the start drive the first
// time, takes a start from floppy A or B as the source, and clears the screen
// for the questions.
Screen enterDriveSelection(InstallerState& state, console::Io& io);

// "A" (the default, also ENTER) or "B"; ESC quits; anything else is refused.
Screen askSourceDrive(InstallerState& state, console::Io& io);

// "C" (the default, also ENTER), "D", "E", "F", or a floppy that is not the
// one the installer was started from; ESC quits; anything else is refused.
Screen askDestinationDrive(InstallerState& state, console::Io& io);

// Installing onto the source floppy is refused.
Screen testSameDrive(const InstallerState& state);

}  // namespace installer

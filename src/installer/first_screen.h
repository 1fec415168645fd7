#pragma once
// The start of a run: the screen set up and the first screen with its prompt.
#include "console/io.h"
#include "installer/state.h"

namespace installer {

// Text mode, the adapter probe, and the values a run starts from.
void startUp(InstallerState& state, console::Io& io);

// Banner, notice line, title, explanation and the first prompt; ESC leads to
// the quit question, every other key to the drive selection.
Screen showFirstScreen(InstallerState& state, console::Io& io);

}  // namespace installer

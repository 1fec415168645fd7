#pragma once
// One run of the installer: a sequence of screens, each waiting for a key.
#include <string>

#include "console/io.h"
#include "installer/state.h"
#include "platform/commands.h"

namespace installer {

// Runs one screen or step and gives the one that follows.
Screen runScreen(Screen screen, InstallerState& state, console::Io& io, platform::CommandRunner& runner);

// How a run ended: closed (by the quit question), startedMenu (the hand-over
// is due), interpreterFailed or incomplete (a command fell short); for
// closed, the closing message as written.
struct RunEnd {
    Screen screen = Screen::closed;
    std::string closingMessage;
};

// From start-up to the end of the run.
RunEnd runInstaller(InstallerState& state, console::Io& io, platform::CommandRunner& runner);

}  // namespace installer

#pragma once
// Where the output of the installer's DOS commands goes: onto its screen.
#include "console/io.h"
#include "platform/commands.h"

namespace installer {

// What the commands print goes onto the screen at the cursor, line by line,
// and is shown at once, as the interpreter's output would be while it works.
platform::BuiltinCommandRunner::Printer screenPrinter(console::Io& io);

}  // namespace installer

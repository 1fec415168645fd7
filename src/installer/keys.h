#pragma once
// Keys as the installer reads them: one at a time, not echoed, as DOS key
// codes.
#include <cstdint>
#include <string>

#include "console/io.h"
#include "installer/state.h"

namespace installer {

// A DOS key code as the keyboard gives it: the character, or, for a key
// without one (code scan x 256), character 0 followed by the scan code.
std::string keyTextOf(uint16_t code);

// Waits for one key, not echoed; sets keyText and keyAscii (27 ESC, 13
// ENTER, 0 for a key without a character).
void waitKey(InstallerState& state, console::Io& io);

}  // namespace installer

#pragma once
// The terminfo side of the terminal backend, kept apart because term.h
// defines macros (bell, lines, columns ...) that clash with ordinary names.
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/terminal_frame.h"

namespace console::terminfo {

// Whether the terminfo database describes termType; otherwise a reason.
bool describes(const char* termType, std::string& reason);
// The key sequences the terminfo entry of termType gives for the key
// capabilities, read without disturbing the terminal curses has open.
std::vector<KeySequence> keySequences(const char* termType);
// The same for the terminal curses has open now.
std::vector<KeySequence> currentKeySequences();
// Bytes that leave full screen on the open terminal: keypad and attributes
// off, alternate screen left, cursor shown. Padding is removed.
std::string currentLeaveBytes();
// The open terminal's cursor-normal string (cnorm), without padding.
std::string currentCursorNormal();
// What the frame writer needs of the open terminal, for `colours` colours.
TerminalCapabilities currentFrameCapabilities(int colours);
// The same for the terminfo entry of termType (for tests and tools).
TerminalCapabilities frameCapabilities(const char* termType, int colours);

}  // namespace console::terminfo

#pragma once
// Pieces that several installer screens write the same way.
#include <string_view>

#include "console/io.h"

namespace installer {

// "Press the ENTER", the ENTER symbol, and the rest of the prompt, on one
// line with a line end.
void writeEnterPrompt(console::Io& io, std::string_view start, std::string_view end);

// The default answer of a drive question: the letter in yellow, with the
// cursor back on it and shown, so the answer is typed over it.
void offerDefaultLetter(console::Io& io, char letter);

}  // namespace installer

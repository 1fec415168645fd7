#pragma once
// CP437 pictures that both programs print in their texts.
#include <string>

namespace console {

// The ENTER key's symbol: a left-pointing triangle and a corner.
inline const std::string kEnterSymbol = "\x11\xD9";

}  // namespace console

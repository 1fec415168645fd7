#pragma once
// The characters of one line of a text word list.
#include <string>
#include <string_view>

namespace lists {

bool isValidUtf8(std::string_view bytes);

// The line without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view bytes);

// UTF-8 when the line is valid UTF-8; otherwise the line is taken byte by byte
// as Latin-1, as older lists were saved. A leading byte-order mark is dropped.
void decodeLine(std::string_view bytes, std::u32string& characters);

}  // namespace lists

#pragma once
// Code page 437 and Unicode: every code drawn as its PC glyph, and typed
// Unicode characters brought back to their CP437 codes.
#include <cstdint>
#include <optional>
#include <string>

namespace cp437 {

// The Unicode code point drawn for a CP437 code (0 is drawn as a blank).
char32_t toUnicode(uint8_t code);
// The CP437 code of a Unicode character, if CP437 has it.
std::optional<uint8_t> fromUnicode(char32_t codePoint);
// UTF-8 text of CP437 bytes, for tests, tools and reports.
std::string toUtf8(const std::string& cp437Bytes);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace cp437

/*
 * Turns UTF-8 arguments into code page 437 bytes and those into patterns, handing any error back
 * as UTF-8 text for the user.
 */
#include "lists/pattern_argument.h"

#include "lists/text_line.h"
#include "cp437/cp437.h"

namespace lists {

bool argumentToCp437(const std::string& argument, std::string& bytes, std::string& problem) {
    std::u32string characters;
    decodeLine(argument, characters);
    bytes.clear();
    for (char32_t c : characters) {
        // ASCII passes through with its own code, which keeps pattern characters such as ? and [
        // intact for parsePattern.
        std::optional<uint8_t> code = c < 0x80 ? std::optional<uint8_t>(static_cast<uint8_t>(c))
                                               : cp437::fromUnicode(c);
        if (!code) {
            // On failure `bytes` still holds the characters converted so far, so callers should
            // use it only after true.
            std::string shown;
            cp437::appendUtf8(shown, c);
            problem = "'" + shown + "' is not a letter a word may hold.";
            return false;
        }
        bytes.push_back(static_cast<char>(*code));
    }
    return true;
}

std::optional<wordlist::Pattern> parsePatternArgument(const std::string& argument, std::string& problem) {
    std::string bytes;
    if (!argumentToCp437(argument, bytes, problem)) return std::nullopt;
    wordlist::PatternParse parsed = wordlist::parsePattern(bytes);
    if (!parsed.pattern) {
        problem = cp437::toUtf8(parsed.error);
        return std::nullopt;
    }
    return std::move(parsed.pattern);
}

// Works on raw UTF-8 without decoding, since bytes of multi-byte characters never equal an ASCII
// one. The digits 1 to 9 count, but 0 does not.
bool looksLikePattern(std::string_view line) {
    for (const char c : line) {
        switch (c) {
            case '?':
            case '*':
            case '[':
            case '@':
            case '#':
                return true;
            default:
                if (c >= '1' && c <= '9') return true;
        }
    }
    return false;
}

}  // namespace lists

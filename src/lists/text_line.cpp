#include "lists/text_line.h"

#include <cstdint>

namespace lists {
namespace {

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
int sequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Decodes the sequence at bytes[i]; 0 on an invalid one (overlong, surrogate,
// past U+10FFFF, cut short).
size_t decodeOne(std::string_view bytes, size_t i, char32_t& codePoint) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    const int length = sequenceLength(lead);
    if (length == 0 || i + static_cast<size_t>(length) > bytes.size()) return 0;
    if (length == 1) {
        codePoint = lead;
        return 1;
    }
    char32_t value = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(bytes[i + static_cast<size_t>(k)]);
        if (!isContinuation(next)) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    codePoint = value;
    return static_cast<size_t>(length);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    char32_t ignored = 0;
    for (size_t i = 0; i < bytes.size();) {
        const size_t length = decodeOne(bytes, i, ignored);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string_view withoutByteOrderMark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

void decodeLine(std::string_view bytes, std::u32string& characters) {
    characters.clear();
    // The mark is dropped first: a Latin-1 line saved behind one is still Latin-1.
    bytes = withoutByteOrderMark(bytes);
    bool valid = true;
    for (size_t i = 0; i < bytes.size();) {
        char32_t codePoint = 0;
        const size_t length = decodeOne(bytes, i, codePoint);
        if (length == 0) {
            valid = false;
            break;
        }
        characters.push_back(codePoint);
        i += length;
    }
    if (!valid) {
        characters.clear();
        for (const char byte : bytes) characters.push_back(static_cast<uint8_t>(byte));
    }
}

}  // namespace lists

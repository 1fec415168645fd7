/*
 * Copies part of a row out as raw bytes, empty when last is below first, and fills every cell with
 * one character and attribute.
 */
#include "console/text_screen.h"

namespace console {

std::string TextScreen::rowText(int row, int first, int last) const {
    std::string text;
    for (int c = first; c <= last; ++c) text.push_back(static_cast<char>(character(row, c)));
    return text;
}

void TextScreen::fill(uint8_t ch, uint8_t attr) {
    for (int i = 0; i < kScreenBytes; i += 2) {
        bytes[i] = ch;
        bytes[i + 1] = attr;
    }
}

}  // namespace console

// The BASIC-style console over the text screen: text at the cursor in the
// current colour, the deferred wrap after column 80, the scroll at the
// bottom, numbers printed as BASIC prints them, and line input.
#include "console/console.h"

#include "console/key_codes.h"

#include <algorithm>

namespace console {

// Every output path shares row_, column_ and attribute_ and writes straight into screen_. After a
// full row column_ rests at 81, and the next character calls newLine first, so filling the last
// cell does not scroll by itself. Only newLine calls scrollUp. lineInput echoes keys through the
// same state, and nothing here presents the screen.
std::string_view numberText(long long value, char (&digits)[24]) {
    char* end = digits + sizeof digits;
    // Filled backwards from the end, so the view begins at the sign, not at digits[0]. At most 21
    // of the 24 bytes are used: sign, 19 digits, blank.
    char* p = end;
    *--p = ' ';
    // Negated as unsigned because the smallest long long has no positive counterpart.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    // The body runs once even for 0, which gives " 0 ".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    *--p = value < 0 ? '-' : ' ';
    return std::string_view(p, static_cast<size_t>(end - p));
}

std::string formatNumber(long long value) {
    char digits[24];
    return std::string(numberText(value, digits));
}

void Console::clear() {
    screen_.fill(' ', attribute_);
    row_ = 1;
    column_ = 1;
}

void Console::locate(int row, int column) {
    // Each coordinate is checked alone: locate(0, 5) moves only the column.
    if (row >= 1 && row <= kRows) row_ = row;
    if (column >= 1 && column <= kColumns) column_ = column;
}

void Console::scrollUp() {
    auto& b = screen_.bytes;
    // A row is 160 bytes, 80 cells of character and attribute; the forward copy suits a
    // destination that lies before its source.
    std::copy(b.begin() + 160, b.end(), b.begin());
    for (int c = 1; c <= kColumns; ++c) screen_.setCell(kRows, c, ' ', attribute_);
}

void Console::newLine() {
    column_ = 1;
    if (row_ == kRows) {
        scrollUp();
    } else {
        ++row_;
    }
}

void Console::putChar(uint8_t ch) {
    if (column_ > kColumns) newLine();
    screen_.setCell(row_, column_, ch, attribute_);
    ++column_;
}

void Console::print(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        // Wrapping first keeps run at 1 or more. Five characters from column 79: two fit, column_
        // becomes 81, and three go on the next row.
        if (column_ > kColumns) newLine();
        // The part that fits on this row goes in one run of cells.
        size_t run = std::min(text.size() - i, static_cast<size_t>(kColumns - column_ + 1));
        uint8_t* cell = screen_.bytes.data() + TextScreen::offset(row_, column_);
        for (size_t k = 0; k < run; ++k) {
            cell[2 * k] = static_cast<uint8_t>(text[i + k]);
            cell[2 * k + 1] = attribute_;
        }
        column_ += static_cast<int>(run);
        i += run;
    }
}

void Console::printNumber(long long value) {
    char digits[24];
    print(numberText(value, digits));
}

std::string Console::lineInput() {
    print("? ");
    std::string line;
    for (;;) {
        uint16_t key = keyboard_.waitKey();
        if (key == keys::kEnter) return line;
        if (key == keys::kBackspace) {
            if (!line.empty()) {
                line.pop_back();
                // Typed text never wraps, so the last character is always just left of the cursor.
                --column_;
                screen_.setCell(row_, column_, ' ', attribute_);
            }
            continue;
        }
        // Characters only, and no further than the end of the row.
        if (key >= 32 && key < 256 && key != 127 && column_ <= kColumns) {
            line.push_back(static_cast<char>(key));
            screen_.setCell(row_, column_, static_cast<uint8_t>(key), attribute_);
            ++column_;
        }
    }
}

void Console::writeStandardOutput(std::string_view bytes) {
    if (!out_.isTerminal()) {
        out_.write(bytes.data(), bytes.size());
        return;
    }
    writeConsoleBytes(bytes);
}

void Console::writeConsoleBytes(std::string_view bytes) {
    for (char byte : bytes) {
        auto ch = static_cast<uint8_t>(byte);
        if (ch == '\n') {
            // newLine resets the column, but LF only moves down: from column 5 it stays 5.
            int column = column_;
            newLine();
            column_ = column;
        } else if (ch == '\r') {
            column_ = 1;
        } else if (ch == 7) {
            bell();
        } else {
            putChar(ch);
        }
    }
}

}  // namespace console

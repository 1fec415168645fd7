#pragma once
// The 80x25 text screen: 2,000 cells of (CP437 character, attribute), laid out
// as the PC display memory is, so every screen writes into it and the editor
// reads its rows back from it. Display backends only show it.
#include <array>
#include <cstdint>
#include <string>

namespace console {

constexpr int kRows = 25;
constexpr int kColumns = 80;
constexpr int kScreenBytes = kRows * kColumns * 2;

// Attributes: foreground + 16 x background.
constexpr uint8_t kAttrGreen = 0x02;
constexpr uint8_t kAttrGrey = 0x07;
constexpr uint8_t kAttrBlue = 0x09;
constexpr uint8_t kAttrLightGreen = 0x0A;
constexpr uint8_t kAttrYellow = 0x0E;

struct TextScreen {
    std::array<uint8_t, kScreenBytes> bytes{};

    static constexpr int offset(int row, int column) { return 160 * (row - 1) + 2 * (column - 1); }
    uint8_t character(int row, int column) const { return bytes[offset(row, column)]; }
    uint8_t attribute(int row, int column) const { return bytes[offset(row, column) + 1]; }
    void setCell(int row, int column, uint8_t ch, uint8_t attr) {
        bytes[offset(row, column)] = ch;
        bytes[offset(row, column) + 1] = attr;
    }
    void setCharacter(int row, int column, uint8_t ch) { bytes[offset(row, column)] = ch; }

    // Characters of columns first..last of a row, as raw CP437 bytes.
    std::string rowText(int row, int first = 1, int last = kColumns) const;
    void fill(uint8_t ch, uint8_t attr);
};

}  // namespace console

#include "console/banner.h"

#include <array>
#include <string>

namespace console {
namespace {

// Each letter is 6 columns wide with 2 blank columns between letters, so the
// eight letters span columns 9 to 70.
constexpr std::array<const char*, 7> kLetterRows[] = {
    // G
    {" #### ", "##  ##", "##    ", "## ###", "##  ##", "##  ##", " #### "},
    // R
    {"##### ", "##  ##", "##  ##", "##### ", "## ## ", "##  ##", "##  ##"},
    // I
    {"######", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "######"},
    // D
    {"##### ", "##  ##", "##  ##", "##  ##", "##  ##", "##  ##", "##### "},
    // F
    {"######", "##    ", "##    ", "##### ", "##    ", "##    ", "##    "},
    // I
    {"######", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "  ##  ", "######"},
    // L
    {"##    ", "##    ", "##    ", "##    ", "##    ", "##    ", "######"},
    // L
    {"##    ", "##    ", "##    ", "##    ", "##    ", "##    ", "######"},
};

std::string buildBanner() {
    std::string banner(560, ' ');
    for (int row = 0; row < 7; ++row) {
        int column = 8;  // 0-based column 8 is screen column 9
        for (const auto& letter : kLetterRows) {
            for (int i = 0; i < 6; ++i) {
                if (letter[row][i] == '#') banner[row * 80 + column + i] = static_cast<char>(219);
            }
            column += 8;
        }
    }
    return banner;
}

}  // namespace

const char* bannerCharacters() {
    static const std::string banner = buildBanner();
    return banner.c_str();
}

void drawBanner(TextScreen& screen) {
    const char* banner = bannerCharacters();
    for (int i = 0; i < 560; ++i) {
        screen.setCell(i / 80 + 1, i % 80 + 1, static_cast<uint8_t>(banner[i]), kAttrBlue);
    }
}

}  // namespace console

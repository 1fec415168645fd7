// The frame writer against a small model of an ANSI terminal: whatever it
// sends must leave the model showing the screen it was given, in the PC
// colours as the terminal gets them, and a typed letter, a cursor move and a
// clear must stay as cheap as the entry allows.
#include "console/terminal_frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "console/terminal_terminfo.h"
#include "cp437/cp437.h"

namespace console {
namespace {

// What a cell of the model shows.
struct Look {
    char32_t glyph = U' ';
    int foreground = -1;  // -1: the terminal's own
    int background = -1;
    bool bold = false;
    bool reverse = false;
};

// An 80x25 terminal that understands what xterm, tmux, screen, linux and
// vt100 entries send: cursor addressing and moves, erase to end of line,
// clear, SGR, reverse index, and UTF-8 text with a late wrap.
class ModelTerminal {
public:
    ModelTerminal() : cells_(kRows * kColumns) {}

    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            const unsigned char ch = static_cast<unsigned char>(bytes[i]);
            if (ch == 0x1b) {
                i = escape(bytes, i + 1);
            } else if (ch == '\r') {
                column_ = 1;
                ++i;
            } else if (ch == '\b') {
                if (column_ > 1) --column_;
                ++i;
            } else if (ch == '\n') {
                if (row_ < kRows) ++row_;
                ++i;
            } else if (ch < 0x20) {
                ++i;  // SI and the like
            } else {
                size_t length = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
                char32_t code = length == 1 ? ch : ch & (0x7F >> length);
                for (size_t k = 1; k < length; ++k) code = (code << 6) | (bytes[i + k] & 0x3F);
                put(code);
                i += length;
            }
        }
    }
    const Look& at(int row, int column) const { return cells_[(row - 1) * kColumns + column - 1]; }
    int row() const { return row_; }
    int column() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }
    int scrolled() const { return scrolled_; }

private:
    void put(char32_t code) {
        if (column_ > kColumns) {  // the late wrap
            column_ = 1;
            if (row_ == kRows) ++scrolled_;
            else ++row_;
        }
        Look& cell = cells_[(row_ - 1) * kColumns + column_ - 1];
        cell = pen_;
        cell.glyph = code;
        ++column_;
    }
    std::vector<int> numbers(const std::string& text) const {
        std::vector<int> out;
        int value = 0;
        bool any = false;
        for (char ch : text + ";") {
            if (ch == ';') {
                out.push_back(any ? value : -1);
                value = 0;
                any = false;
            } else if (ch >= '0' && ch <= '9') {
                value = value * 10 + (ch - '0');
                any = true;
            }
        }
        return out;
    }
    size_t escape(const std::string& bytes, size_t i) {
        if (i >= bytes.size()) return i;
        if (bytes[i] == 'M') {
            if (row_ > 1) --row_;
            return i + 1;
        }
        if (bytes[i] == '(' || bytes[i] == ')') return i + 2;
        if (bytes[i] == '=' || bytes[i] == '>') return i + 1;
        if (bytes[i] != '[') return i + 1;
        size_t end = i + 1;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        const std::string parameters = bytes.substr(i + 1, end - i - 1);
        const char final = bytes[end];
        if (!parameters.empty() && parameters[0] == '?') {
            if (parameters == "?25" && final == 'h') cursorVisible_ = true;
            if (parameters == "?25" && final == 'l') cursorVisible_ = false;
            return end + 1;
        }
        std::vector<int> n = numbers(parameters);
        auto arg = [&](size_t k, int fallback) { return k < n.size() && n[k] >= 0 ? n[k] : fallback; };
        switch (final) {
            case 'H': row_ = arg(0, 1); column_ = arg(1, 1); break;
            case 'G': column_ = arg(0, 1); break;
            case 'd': row_ = arg(0, 1); break;
            case 'A': row_ = std::max(1, row_ - arg(0, 1)); break;
            case 'B': row_ = std::min(kRows, row_ + arg(0, 1)); break;
            case 'C': column_ = std::min(kColumns, column_ + arg(0, 1)); break;
            case 'D': column_ = std::max(1, std::min(column_, kColumns) - arg(0, 1)); break;
            case 'K':
                for (int c = std::min(column_, kColumns); c <= kColumns; ++c) erase(row_, c);
                break;
            case 'J':
                if (arg(0, 0) == 2) {
                    for (int r = 1; r <= kRows; ++r) {
                        for (int c = 1; c <= kColumns; ++c) erase(r, c);
                    }
                }
                break;
            case 'm': sgr(n); break;
            default: break;  // modes and the like
        }
        return end + 1;
    }
    // Erased cells take no background colour: none of the entries the
    // writer relies on here erases in the pen's colour (it never asks to).
    void erase(int row, int column) {
        Look& cell = cells_[(row - 1) * kColumns + column - 1];
        cell = Look{};
        cell.background = pen_.background;
    }
    void sgr(const std::vector<int>& codes) {
        for (size_t k = 0; k < codes.size(); ++k) {
            const int code = codes[k] < 0 ? 0 : codes[k];
            if (code == 0) pen_ = Look{};
            else if (code == 1) pen_.bold = true;
            else if (code == 7) pen_.reverse = true;
            else if (code >= 30 && code <= 37) pen_.foreground = code - 30;
            else if (code >= 90 && code <= 97) pen_.foreground = code - 90 + 8;
            else if (code >= 40 && code <= 47) pen_.background = code - 40;
            else if (code >= 100 && code <= 107) pen_.background = code - 100 + 8;
            else if (code == 39) pen_.foreground = -1;
            else if (code == 49) pen_.background = -1;
            else if ((code == 38 || code == 48) && k + 2 < codes.size()) {
                (code == 38 ? pen_.foreground : pen_.background) = codes[k + 2];
                k += 2;
            }
        }
    }

    std::vector<Look> cells_;
    Look pen_;
    int row_ = 1;
    int column_ = 1;
    bool cursorVisible_ = true;
    int scrolled_ = 0;
};

// How a PC attribute should look on a terminal of `colours` colours,
// written out on its own: the ANSI palette order, bold for the bright half
// without 16 colours, PC black as a background the terminal's own, and PC
// grey on black (plain text) in the terminal's own colours.
Look expectedLook(uint8_t character, uint8_t attribute, int colours) {
    static const int kPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int foreground = attribute & 0x0F;
    const int background = attribute >> 4;
    Look look;
    look.glyph = cp437::toUnicode(character);
    const bool plainText = colours == 16 ? foreground == 7 && background == 0
                                         : (foreground & 7) == 7 && (background & 7) == 0;
    if (colours == 16) {
        look.foreground = plainText ? -1 : kPalette[foreground & 7] + (foreground & 8);
        look.background = background == 0 ? -1 : kPalette[background & 7] + (background & 8);
    } else if (colours == 8) {
        look.foreground = plainText ? -1 : kPalette[foreground & 7];
        look.bold = foreground >= 8;
        look.background = (background & 7) == 0 ? -1 : kPalette[background & 7];
    } else {
        look.bold = foreground >= 8;
        look.reverse = (background & 7) != 0 && (foreground & 7) == 0;
    }
    return look;
}

bool sameLook(const Look& shown, const Look& wanted) {
    if (shown.glyph != wanted.glyph || shown.background != wanted.background || shown.reverse != wanted.reverse) {
        return false;
    }
    // The foreground and bold of a blank cannot be seen.
    if (wanted.glyph == U' ') return true;
    return shown.foreground == wanted.foreground && shown.bold == wanted.bold;
}

struct TermCase {
    const char* term;
    int colours;
};

void PrintTo(const TermCase& c, std::ostream* out) { *out << c.term; }

class FrameTest : public ::testing::TestWithParam<TermCase> {
protected:
    void SetUp() override {
        caps_ = terminfo::frameCapabilities(GetParam().term, GetParam().colours);
        if (caps_.cursorAddress.empty()) GTEST_SKIP() << "no terminfo entry for " << GetParam().term;
    }
    // Sends the frame for screen to the model and checks what it shows.
    size_t show(TerminalFrame& frame, ModelTerminal& model, const TextScreen& screen, CursorView cursor) {
        const std::string bytes = frame.update(screen, cursor);
        model.feed(bytes);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 1; c <= kColumns; ++c) {
                const uint8_t ch = screen.character(r, c);
                const Look wanted = expectedLook(ch, screen.attribute(r, c), GetParam().colours);
                const Look& shown = model.at(r, c);
                if (!sameLook(shown, wanted)) {
                    ADD_FAILURE() << "cell " << r << "," << c << ": shows U+" << std::hex << unsigned(shown.glyph)
                                  << " fg " << std::dec << shown.foreground << " bg " << shown.background
                                  << ", wanted U+" << std::hex << unsigned(wanted.glyph) << " fg " << std::dec
                                  << wanted.foreground << " bg " << wanted.background;
                    return bytes.size();
                }
            }
        }
        EXPECT_EQ(model.row(), cursor.row);
        EXPECT_EQ(model.column(), cursor.column);
        // vt100 cannot hide its cursor.
        if (!caps_.cursorHidden.empty()) {
            EXPECT_EQ(model.cursorVisible(), cursor.visible);
        }
        EXPECT_EQ(model.scrolled(), 0);
        return bytes.size();
    }
    TerminalCapabilities caps_;
};

TextScreen editorLikeScreen() {
    TextScreen screen;
    screen.fill(' ', 0x07);
    const std::string words = "HOUSEMOUSE";
    for (int i = 0; i < 5; ++i) {
        screen.setCell(1, i + 1, static_cast<uint8_t>(words[i]), 0x02);
        screen.setCell(2, i + 1, static_cast<uint8_t>(words[5 + i]), 0x02);
    }
    const std::string panel = "File name: 5LETTER.LST";
    for (size_t i = 0; i < panel.size(); ++i) screen.setCell(7, 57 + static_cast<int>(i), panel[i], 0x0A);
    screen.setCell(3, 56, 201, 0x0E);
    screen.setCell(25, 80, '#', 0x07);
    return screen;
}

// Random screens, each a few changes from the last, as the editor makes
// them: every frame must leave the terminal showing exactly the screen.
TEST_P(FrameTest, EveryFrameLeavesTheTerminalShowingTheScreen) {
    std::mt19937 random(20261223);
    const uint8_t attributes[] = {0x07, 0x02, 0x0A, 0x09, 0x0E, 0x70, 0x1F, 0x00, 0x4E, 0x8F};
    const uint8_t characters[] = {' ', 'A', 'Z', 0x82, 201, 205, 219, 17, 217, 224, 0, 255};
    TerminalFrame frame(caps_);
    ModelTerminal model;
    TextScreen screen = editorLikeScreen();
    show(frame, model, screen, CursorView{1, 1, true});
    for (int step = 0; step < 300 && !HasFailure(); ++step) {
        const int changes = step % 25 == 0 ? 1500 : static_cast<int>(random() % 12);
        for (int k = 0; k < changes; ++k) {
            const int r = 1 + static_cast<int>(random() % kRows);
            const int c = 1 + static_cast<int>(random() % kColumns);
            screen.setCell(r, c, characters[random() % std::size(characters)],
                           attributes[random() % std::size(attributes)]);
        }
        if (step % 40 == 7) frame.forget();  // someone else drew
        if (step % 40 == 7) model.feed(caps_.clearScreen);
        const CursorView cursor{1 + static_cast<int>(random() % kRows), 1 + static_cast<int>(random() % kColumns),
                                random() % 4 != 0};
        SCOPED_TRACE("step " + std::to_string(step));
        show(frame, model, screen, cursor);
    }
}

TEST_P(FrameTest, AnUnchangedScreenSendsNothing) {
    TerminalFrame frame(caps_);
    ModelTerminal model;
    TextScreen screen = editorLikeScreen();
    show(frame, model, screen, CursorView{2, 3, true});
    EXPECT_EQ(frame.update(screen, CursorView{2, 3, true}), "");
}

// A letter typed over a word, the cursor going on to the next column: the
// letter itself and nothing else, since the style stays set.
TEST_P(FrameTest, ATypedLetterIsOneByte) {
    TerminalFrame frame(caps_);
    ModelTerminal model;
    TextScreen screen = editorLikeScreen();
    show(frame, model, screen, CursorView{1, 5, true});
    screen.setCell(1, 5, 'Y', 0x02);
    show(frame, model, screen, CursorView{1, 6, true});  // the style is now set to the words'
    screen.setCell(2, 1, 'H', 0x02);
    show(frame, model, screen, CursorView{2, 2, true});
    screen.setCell(2, 2, 'O', 0x02);
    EXPECT_EQ(show(frame, model, screen, CursorView{2, 3, true}), 1u);
}

// The editor's moves: one cell each way, the start and the end of the
// word's row, the top and the bottom of the page.
TEST_P(FrameTest, ACursorMoveIsOneToSixBytes) {
    struct Move {
        int fromRow, fromColumn, toRow, toColumn;
    };
    for (const Move& move : {Move{5, 3, 5, 4}, Move{5, 3, 5, 2}, Move{5, 3, 4, 3}, Move{5, 3, 6, 3}, Move{5, 3, 5, 1},
                             Move{5, 3, 5, 30}, Move{5, 3, 1, 1}, Move{5, 3, 25, 1}, Move{1, 1, 25, 1},
                             Move{25, 1, 1, 1}, Move{12, 30, 13, 1}}) {
        TerminalFrame frame(caps_);
        ModelTerminal model;
        TextScreen screen = editorLikeScreen();
        show(frame, model, screen, CursorView{move.fromRow, move.fromColumn, true});
        const size_t bytes = show(frame, model, screen, CursorView{move.toRow, move.toColumn, true});
        EXPECT_GE(bytes, 1u);
        EXPECT_LE(bytes, 6u) << move.fromRow << "," << move.fromColumn << " to " << move.toRow << "," << move.toColumn;
    }
}

INSTANTIATE_TEST_SUITE_P(Terms, FrameTest,
                         ::testing::Values(TermCase{"xterm-256color", 16}, TermCase{"tmux-256color", 16},
                                           TermCase{"screen", 8}, TermCase{"linux", 8}, TermCase{"vt100", 0},
                                           TermCase{"xterm-256color", 0}),
                         [](const ::testing::TestParamInfo<TermCase>& param) {
                             std::string name = std::string(param.param.term) + "_" +
                                                std::to_string(param.param.colours);
                             for (char& ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// A screen drawn from a clear costs no more on tmux-256color, which cannot
// erase in a background colour, than on xterm-256color, which can.
TEST(FrameClear, CostsNoMoreWithoutBackgroundColourErase) {
    TerminalCapabilities xterm = terminfo::frameCapabilities("xterm-256color", 16);
    TerminalCapabilities tmux = terminfo::frameCapabilities("tmux-256color", 16);
    if (xterm.cursorAddress.empty() || tmux.cursorAddress.empty()) GTEST_SKIP() << "terminfo entries missing";
    TextScreen screen;
    screen.fill(' ', 0x02);  // the title screen: green on black
    for (int c = 9; c <= 70; c += 3) screen.setCell(3, c, 219, 0x09);
    const std::string title = "WORD LIST EDITOR  Ver. 2.2";
    for (size_t i = 0; i < title.size(); ++i) screen.setCell(9, 24 + static_cast<int>(i), title[i], 0x02);
    TerminalFrame onXterm(xterm);
    TerminalFrame onTmux(tmux);
    const size_t xtermBytes = onXterm.update(screen, CursorView{13, 3, true}).size();
    const size_t tmuxBytes = onTmux.update(screen, CursorView{13, 3, true}).size();
    EXPECT_LE(tmuxBytes, xtermBytes);
    // Blank rows cost nothing after the clear: far below one byte a cell.
    EXPECT_LT(tmuxBytes, 400u);
}

}  // namespace
}  // namespace console

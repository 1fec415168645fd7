#pragma once
// Console output and input in the manner of the PC's BASIC console: text at
// the cursor in the current colour, a wrap after column 80 that waits for the
// next character, scrolling of the whole screen at the bottom, and numbers
// printed with a sign character and a trailing blank.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/display.h"
#include "console/keyboard.h"
#include "console/text_screen.h"

namespace console {

// Where DOS handle 1 goes: the console itself, or a redirected stream.
class StandardOutput {
public:
    virtual ~StandardOutput() = default;
    virtual bool isTerminal() const = 0;
    virtual void write(const char* bytes, size_t size) = 0;
};

class Console {
public:
    Console(TextScreen& screen, Display& display, Keyboard& keyboard, StandardOutput& out)
        : screen_(screen), display_(display), keyboard_(keyboard), out_(out) {}

    void clear();
    void setColour(int foreground, int background) {
        attribute_ = static_cast<uint8_t>((foreground & 0x0F) | ((background & 0x0F) << 4));
    }
    void setAttribute(uint8_t attr) { attribute_ = attr; }
    uint8_t attribute() const { return attribute_; }

    void locate(int row, int column);
    void locate(int row, int column, bool visible) {
        locate(row, column);
        cursorVisible_ = visible;
    }
    void setCursorVisible(bool visible) { cursorVisible_ = visible; }
    int row() const { return row_; }
    // The cursor's column; a cursor waiting after column 80 reports 80.
    int column() const { return column_ > kColumns ? kColumns : column_; }
    // The column where the next character goes (81 while the wrap waits).
    int nextColumn() const { return column_; }
    bool cursorVisible() const { return cursorVisible_; }

    void print(std::string_view text);
    void printLine(std::string_view text = {}) {
        print(text);
        newLine();
    }
    void putChar(uint8_t ch);
    void newLine();
    // Sign character (blank or "-"), digits, one blank.
    void printNumber(long long value);
    // "? ", then the typed line up to ENTER; the cursor stays after it.
    std::string lineInput();
    void bell() { display_.bell(); }

    // DOS handle 1: bytes at the cursor with LF moving down and CR to column
    // 1 when standard output is the terminal, else the bytes unchanged.
    void writeStandardOutput(std::string_view bytes);
    // Bytes written at the cursor the way DOS writes them to the console.
    void writeConsoleBytes(std::string_view bytes);
    bool standardOutputIsTerminal() const { return out_.isTerminal(); }

    CursorView cursorView() const { return CursorView{row_, column(), cursorVisible_}; }
    TextScreen& screen() { return screen_; }

private:
    void scrollUp();

    TextScreen& screen_;
    Display& display_;
    Keyboard& keyboard_;
    StandardOutput& out_;
    int row_ = 1;
    int column_ = 1;
    bool cursorVisible_ = true;
    uint8_t attribute_ = kAttrGreen;
};

std::string formatNumber(long long value);
// The same text (sign character, digits, one blank) without an allocation,
// written into `digits`, which must outlive the view.
std::string_view numberText(long long value, char (&digits)[24]);

}  // namespace console

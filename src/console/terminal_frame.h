#pragma once
// Brings a terminal from the screen it shows to the next one with as few
// bytes as it can: only changed cells, the shortest cursor move the entry
// offers, and the attributes kept from one frame to the next (curses resets
// them after every refresh, which cost a typed letter some 34 bytes).
//
// Pure: it knows the terminal only by its capability strings, and gives
// bytes back; the caller writes them. PC black as a background is the
// terminal's own background, so erasing needs no background colour and
// costs the same whether or not the entry can erase in a colour.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/display.h"
#include "console/text_screen.h"

namespace console {

struct TerminalCapabilities {
    // Capability strings without padding; empty where the entry has none.
    std::string cursorAddress, columnAddress, rowAddress;                  // cup, hpa, vpa
    std::string left1, right1, up1, down1, left, right, up, down, carriageReturn;  // cub1 ... cr
    std::string clearScreen, clearToEnd;                                   // clear, el
    std::string attributesOff, boldOn, reverseOn;                          // sgr0, bold, rev
    std::string foreground, background;                                    // setaf, setab
    std::string foregroundPc, backgroundPc;                                // setf, setb (BGR order)
    std::string cursorHidden, cursorNormal;                                // civis, cnorm
    std::string wrapOff, wrapOn;                                           // rmam, smam
    bool autoWrap = false;          // am
    bool lateWrap = false;          // xenl: the last column does not wrap at once
    bool moveInAttributes = false;  // msgr
    int colours = 0;                // 16, 8 or 0, as the backend chose
    // Evaluates a parameterized string with up to two parameters.
    std::string (*format)(const std::string& capability, int first, int second) = nullptr;
};

class TerminalFrame {
public:
    explicit TerminalFrame(TerminalCapabilities capabilities);

    // The bytes that make the terminal show `screen` with `cursor`.
    std::string update(const TextScreen& screen, const CursorView& cursor);
    // The terminal shows something unknown now (someone else drew, it was
    // cleared, resized or resumed): the next update starts from a clear.
    void forget();
    // Attributes off and the cursor home, so that curses may draw or leave
    // from a state it knows; what is shown stays known. Nothing when
    // nothing was drawn since forget().
    std::string handOver();

private:
    struct Style {
        bool bold = false;
        bool reverse = false;
        int foreground = -1;  // -1: the terminal's own
        int background = -1;
        bool operator==(const Style&) const = default;
    };

    std::string draw(const TextScreen& screen, const CursorView& cursor);
    static Style styleFor(const TerminalCapabilities& caps, uint8_t attribute);
    Style styleOf(uint8_t attribute) const;
    bool blank(uint8_t character, uint8_t attribute) const;
    std::string styleBytes(const Style& target);
    std::string moveBytes(int row, int column) const;
    void moveTo(std::string& out, int row, int column);
    void writeCell(std::string& out, int row, int column, uint8_t character, uint8_t attribute);
    const std::string& glyph(uint8_t character) const;

    // What depends on the capabilities alone, worked out once: a cell's
    // style and glyph by its bytes, and the cursor moves as they are asked
    // for. Shared by the copies update() makes.
    struct Tables;

    TerminalCapabilities caps_;
    std::shared_ptr<Tables> tables_;
    bool valid_ = false;
    TextScreen shown_;
    bool styleKnown_ = false;
    Style style_;
    int row_ = 0;  // 0: not known
    int column_ = 0;
    int cursorVisible_ = -1;  // -1: not known
};

}  // namespace console

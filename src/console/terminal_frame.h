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
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    ~TerminalFrame();
    TerminalFrame(const TerminalFrame&) = delete;
    TerminalFrame& operator=(const TerminalFrame&) = delete;

    // The bytes that make the terminal show `screen` with `cursor`; kept
    // until the next update.
    const std::string& update(const TextScreen& screen, const CursorView& cursor);
    // The terminal shows something unknown now (someone else drew, it was
    // cleared, resized or resumed): the next update starts from a clear.
    void forget();
    // Attributes off and the cursor home, so that curses may draw or leave
    // from a state it knows; what is shown stays known. Nothing when
    // nothing was drawn since forget().
    std::string handOver();

private:
    // Four bytes, so that a cell's style is checked against the current
    // one in a single comparison.
    struct Style {
        int8_t foreground = -1;  // -1: the terminal's own
        int8_t background = -1;
        bool bold = false;
        bool reverse = false;
        bool operator==(const Style& other) const { return std::memcmp(this, &other, sizeof(Style)) == 0; }
    };
    static_assert(sizeof(Style) == 4);

    // Where a frame is put together: the room stays from one frame to the
    // next, so that a present allocates nothing.
    class Bytes {
    public:
        // A page of words takes a few kilobytes: room for them from the start.
        Bytes() : room_(4096) {}
        void clear() { size_ = 0; }
        size_t size() const { return size_; }
        const char* data() const { return room_.data(); }
        void append(const char* bytes, size_t count) {
            if (room_.size() - size_ < count) grow(count);
            std::memcpy(room_.data() + size_, bytes, count);
            size_ += count;
        }
        void append(const std::string& text) { append(text.data(), text.size()); }
        // Room for `count` bytes more, to be written from the pointer given
        // and then taken with commit().
        char* room(size_t count) {
            if (room_.size() - size_ < count) grow(count);
            return room_.data() + size_;
        }
        void commit(const char* end) { size_ = static_cast<size_t>(end - room_.data()); }
        // The four bytes of a glyph's slot, of which `count` count.
        void appendGlyph(const char (&slot)[4], size_t count) {
            if (room_.size() - size_ < 4) grow(4);
            std::memcpy(room_.data() + size_, slot, 4);
            size_ += count;
        }

    private:
        void grow(size_t count);
        std::vector<char> room_;
        size_t size_ = 0;
    };

    // What depends on the capabilities alone, worked out once: a cell's
    // style and glyph by its bytes, the colours, and the cursor moves as
    // they are asked for.
    struct Tables;
    struct Move;

    void draw(Bytes& out, const TextScreen& screen, const CursorView& cursor);
    void drawRow(Bytes& out, const TextScreen& screen, int row);
    int glyphRun(Bytes& out, const TextScreen& screen, int row, int column, const uint64_t (&differing)[2]);
    void clearTo(Bytes& out, const TextScreen& screen, int row, int column);
    static Style styleFor(const TerminalCapabilities& caps, uint8_t attribute);
    Style styleOf(uint8_t attribute) const;
    bool blank(uint8_t character, uint8_t attribute) const;
    size_t solidBytes(uint8_t character, uint8_t attribute) const;
    void show(int row, int column, uint8_t character, uint8_t attribute);
    void styleBytes(Bytes& out, const Style& target);
    const std::string& colour(bool foreground, int value);
    void moveBytes(Bytes& out, int row, int column);
    void moveTo(Bytes& out, int row, int column);
    void writeCell(Bytes& out, int row, int column, uint8_t character, uint8_t attribute);
    void appendGlyph(Bytes& out, uint8_t character) const;

    TerminalCapabilities caps_;
    std::unique_ptr<Tables> tables_;
    Bytes changes_;
    Bytes fromClear_;
    std::string out_;
    bool valid_ = false;
    TextScreen shown_;
    // The glyph bytes of the solid cells shown, the corner's left out: what
    // a draw from a clear must send at least, once shown_ is the screen.
    size_t shownSolid_ = 0;
    bool styleKnown_ = false;
    Style style_;
    int row_ = 0;  // 0: not known
    int column_ = 0;
    int cursorVisible_ = -1;  // -1: not known
};

}  // namespace console

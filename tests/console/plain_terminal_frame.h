/*
 * Turns a text screen and a cursor into the bytes that bring a terminal up to date, working from a
 * model of what that terminal already shows. Drawing appends bytes and alters a State in step, so
 * the model stays true only if the caller sends what it gets, in order. An update may draw on
 * copies of the State and keep the one that matches the bytes it returns. Within a draw a cell
 * takes a move, then a style change, then its glyph, because the move may itself change the style.
 */
#pragma once
// The frame writer's rules written the plain way, for tests that hold the
// real one to them byte for byte: every cell of every row looked at, every
// move and colour formatted when it is asked for, and both ways of bringing
// the terminal up to date (the changes, and a draw from a clear, or from
// nothing known without one) made in full at every update, the shorter
// sent, the changes on a tie.
#include <optional>
#include <string>
#include <utility>

#include "console/display.h"
#include "console/terminal_frame.h"
#include "console/text_screen.h"
#include "cp437/cp437.h"

namespace console::testing {

class PlainTerminalFrame {
public:
    explicit PlainTerminalFrame(TerminalCapabilities caps) : caps_(std::move(caps)) {}

    std::string update(const TextScreen& screen, const CursorView& cursor) {
        if (!state_.valid) return draw(state_, screen, cursor);
        State changed = state_;
        const std::string changes = draw(changed, screen, cursor);
        // Without a clear, drawn as if nothing shown were known.
        State cleared = state_;
        // Style, position and cursor visibility carry over into this copy, so the draw from a
        // clear pays only for what differs from them.
        cleared.valid = false;
        const std::string fromClear = draw(cleared, screen, cursor);
        if (fromClear.size() < changes.size()) {
            state_ = cleared;
            return fromClear;
        }
        state_ = changed;
        return changes;
    }

    // The old style and cells may stay as they are: styleKnown makes the next style change start
    // with a reset, and valid makes the next draw refill the cells.
    void forget() {
        state_.valid = false;
        state_.styleKnown = false;
        state_.row = state_.column = 0;
        state_.cursorVisible = -1;
    }

    // Leaves plain attributes and, where the cursor can be addressed, the cursor at the top left.
    // The State stays valid, so a later update can still send changes alone. Before the first draw
    // there is nothing to undo and nothing is sent.
    std::string handOver() {
        if (!state_.valid) return {};
        std::string out = caps_.attributesOff;
        state_.style = Style{};
        state_.styleKnown = true;
        if (!caps_.cursorAddress.empty()) out += caps_.format(caps_.cursorAddress, 0, 0);
        state_.row = state_.column = caps_.cursorAddress.empty() ? 0 : 1;
        return out;
    }

private:
    // Colours are in ANSI order, 0 to 15, and -1 is the terminal's own colour, which is reached by
    // turning the attributes off and not by a colour sequence.
    struct Style {
        bool bold = false;
        bool reverse = false;
        int foreground = -1;
        int background = -1;
        bool operator==(const Style&) const = default;
    };
    struct State {
        bool valid = false;
        TextScreen shown;
        bool styleKnown = false;
        Style style;
        // Row and column are set to 0 together when the position is not known; relative moves are
        // then ruled out.
        int row = 0;
        int column = 0;
        // -1 not known, 0 hidden, 1 shown. Not known makes the next draw send whichever sequence
        // it needs.
        int cursorVisible = -1;
    };

    // PC colours have blue in bit 0 and red in bit 2, ANSI the other way round; the bright bit
    // stays. PC 12 gives kOrder[4] + 8 = 9.
    static int ansi(int pc) {
        static constexpr int kOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        return kOrder[pc & 7] + (pc >= 8 ? 8 : 0);
    }

    Style styleOf(uint8_t attribute) const {
        const int foreground = attribute & 0x0F;
        const int background = attribute >> 4;
        Style style;
        // Grey on black keeps the terminal's own foreground. With 8 colours bright white does too,
        // told apart by bold, and the background's high bit is dropped: 0x8F becomes bold with
        // both colours at -1.
        const bool plainText = (foreground == 7 || (caps_.colours == 8 && foreground == 15)) &&
                               (background & 7) == 0 && (caps_.colours == 8 || background == 0);
        if (caps_.colours == 16) {
            style.foreground = plainText ? -1 : ansi(foreground);
            style.background = background == 0 ? -1 : ansi(background);
        } else if (caps_.colours == 8) {
            style.bold = foreground >= 8;
            style.foreground = plainText ? -1 : ansi(foreground & 7);
            style.background = (background & 7) == 0 ? -1 : ansi(background & 7);
        } else {
            style.bold = foreground >= 8;
            // Without colours, only black text on a background that isn't black is reversed: 0x70
            // is, while 0x1F is just bold.
            style.reverse = (background & 7) != 0 && (foreground & 7) == 0;
        }
        return style;
    }

    // The foreground is left out since a space doesn't show it: spaces in 0x07 and 0x0E are both
    // blank. A background or reverse does show.
    bool blank(uint8_t character, uint8_t attribute) const {
        const Style style = styleOf(attribute);
        return cp437::toUnicode(character) == U' ' && style.background == -1 && !style.reverse;
    }

    static std::string glyph(uint8_t character) {
        std::string text;
        cp437::appendUtf8(text, cp437::toUnicode(character));
        return text;
    }

    std::string colour(int value, const std::string& ansiOrder, const std::string& pcOrder) const {
        if (!ansiOrder.empty()) return caps_.format(ansiOrder, value, 0);
        // setf and setb swap red and blue.
        static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        // Values arrive in ANSI order, and the table is its own inverse, so it leads back to PC
        // order: 9 gives kSwap[1] + 8 = 12.
        if (!pcOrder.empty()) return caps_.format(pcOrder, kSwap[value & 7] + (value & 8), 0);
        return {};
    }

    std::string styleBytes(State& st, const Style& target) const {
        if (st.styleKnown && st.style == target) return {};
        std::string out;
        // Bold, reverse and a set colour are dropped only by turning everything off. Going from
        // one colour to another needs no reset.
        const bool reset = !st.styleKnown || (st.style.bold && !target.bold) || (st.style.reverse && !target.reverse) ||
                           (target.foreground == -1 && st.style.foreground != -1) ||
                           (target.background == -1 && st.style.background != -1);
        if (reset) {
            out += caps_.attributesOff;
            // The reset also took away what the target still wants, so the comparisons below must
            // start from the plain style to send it again.
            st.style = Style{};
            st.styleKnown = true;
        }
        if (target.bold && !st.style.bold) out += caps_.boldOn;
        if (target.reverse && !st.style.reverse) out += caps_.reverseOn;
        if (target.foreground != -1 && target.foreground != st.style.foreground) {
            out += colour(target.foreground, caps_.foreground, caps_.foregroundPc);
        }
        if (target.background != -1 && target.background != st.style.background) {
            out += colour(target.background, caps_.background, caps_.backgroundPc);
        }
        st.style = target;
        return out;
    }

    // Only a strictly shorter candidate replaces the best, so on a tie the one tried first stays.
    // The order of the calls therefore decides which bytes are sent.
    static void keepShorter(std::optional<std::string>& best, const std::optional<std::string>& candidate) {
        if (candidate && (!best || candidate->size() < best->size())) best = candidate;
    }

    static std::string repeated(const std::string& text, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += text;
        return out;
    }

    // An empty string means no move is needed; no value means the entry has no way to make it.
    // Columns count from 1, while the address parameter counts from 0.
    std::optional<std::string> horizontal(int from, int to) const {
        if (from == to) return std::string();
        std::optional<std::string> best;
        if (to < from) {
            if (!caps_.left1.empty()) keepShorter(best, repeated(caps_.left1, from - to));
            if (!caps_.left.empty()) keepShorter(best, caps_.format(caps_.left, from - to, 0));
        } else {
            if (!caps_.right1.empty()) keepShorter(best, repeated(caps_.right1, to - from));
            if (!caps_.right.empty()) keepShorter(best, caps_.format(caps_.right, to - from, 0));
        }
        if (!caps_.columnAddress.empty()) keepShorter(best, caps_.format(caps_.columnAddress, to - 1, 0));
        // From column 1 a carriage return gains nothing. From 40 to 3 it is followed by a move
        // right of 2, in place of a move left of 37.
        if (!caps_.carriageReturn.empty() && from != 1) {
            if (to == 1) keepShorter(best, caps_.carriageReturn);
            else if (!caps_.right.empty()) keepShorter(best, caps_.carriageReturn + caps_.format(caps_.right, to - 1, 0));
        }
        return best;
    }

    std::optional<std::string> vertical(int from, int to) const {
        if (from == to) return std::string();
        std::optional<std::string> best;
        if (to < from) {
            if (!caps_.up1.empty()) keepShorter(best, repeated(caps_.up1, from - to));
            if (!caps_.up.empty()) keepShorter(best, caps_.format(caps_.up, from - to, 0));
        } else {
            // A line feed may return the carriage too, and scrolls at the bottom.
            if (!caps_.down1.empty() && caps_.down1 != "\n") keepShorter(best, repeated(caps_.down1, to - from));
            if (!caps_.down.empty()) keepShorter(best, caps_.format(caps_.down, to - from, 0));
        }
        if (!caps_.rowAddress.empty()) keepShorter(best, caps_.format(caps_.rowAddress, to - 1, 0));
        return best;
    }

    std::string moveBytes(const State& st, int row, int column) const {
        std::optional<std::string> best;
        // The address goes first, so it wins ties, and it is the one candidate that works from an
        // unknown position.
        if (!caps_.cursorAddress.empty()) best = caps_.format(caps_.cursorAddress, row - 1, column - 1);
        if (st.row != 0) {
            const std::optional<std::string> down = vertical(st.row, row);
            const std::optional<std::string> across = horizontal(st.column, column);
            if (down && across) keepShorter(best, *down + *across);
            // The cells in between written again, when they show in the current style.
            if (st.row == row && st.column < column && column - st.column <= 4 && st.styleKnown) {
                std::string text;
                bool same = true;
                for (int c = st.column; c < column; ++c) {
                    const uint8_t ch = st.shown.character(row, c);
                    const uint8_t attr = st.shown.attribute(row, c);
                    if (blank(ch, attr)) same = same && st.style.background == -1 && !st.style.reverse;
                    else same = same && styleOf(attr) == st.style;
                    text += glyph(ch);
                }
                if (same) keepShorter(best, text);
            }
        }
        return best ? *best : std::string();
    }

    void moveTo(State& st, std::string& out, int row, int column) const {
        if (st.row == row && st.column == column) return;
        // The reset comes before the move is worked out, because the rewriting of cells in
        // moveBytes depends on the style then in force.
        if (!caps_.moveInAttributes && st.styleKnown && !(st.style == Style{})) out += styleBytes(st, Style{});
        out += moveBytes(st, row, column);
        st.row = row;
        st.column = column;
    }

    void writeCell(State& st, std::string& out, int row, int column, uint8_t character, uint8_t attribute) const {
        const bool corner = row == kRows && column == kColumns;
        const bool wrapsAtOnce = caps_.autoWrap && !caps_.lateWrap;
        // The shown cell is left as it was, so a differing corner is found again, and skipped
        // again, at the next draw.
        if (corner && wrapsAtOnce && caps_.wrapOff.empty()) return;
        moveTo(st, out, row, column);
        out += styleBytes(st, styleOf(attribute));
        if (corner && wrapsAtOnce) out += caps_.wrapOff;
        out += glyph(character);
        if (corner && wrapsAtOnce) out += caps_.wrapOn;
        st.shown.setCell(row, column, character, attribute);
        // After the last column the cursor may be waiting to wrap or may have wrapped, so its
        // position counts as not known and the next move must be by address.
        if (column == kColumns) st.row = st.column = 0;
        else ++st.column;
    }

    bool same(const State& st, const TextScreen& screen, int row, int column) const {
        const uint8_t ch = screen.character(row, column), attr = screen.attribute(row, column);
        const uint8_t shownCh = st.shown.character(row, column), shownAttr = st.shown.attribute(row, column);
        // Two blanks that differ only in unseen attributes count as the same, and the model then
        // keeps the older attribute.
        return (ch == shownCh && attr == shownAttr) || (blank(ch, attr) && blank(shownCh, shownAttr));
    }

    std::string draw(State& st, const TextScreen& screen, const CursorView& cursor) const {
        std::string out;
        if (!cursor.visible && st.cursorVisible != 0) {
            out += caps_.cursorHidden;
            st.cursorVisible = 0;
        }
        if (!st.valid) {
            // The style goes plain before the clear, since some terminals erase in the current
            // background colour.
            out += styleBytes(st, Style{});
            out += caps_.clearScreen;
            if (caps_.clearScreen.empty()) st.shown.fill(0, 0xFF);  // not known: every cell drawn
            else st.shown.fill(' ', 0x07);
            st.row = st.column = caps_.clearScreen.empty() ? 0 : 1;
            st.valid = true;
        }
        for (int row = 1; row <= kRows; ++row) {
            // Ends as the last column that isn't blank in the new screen, or 0 for a blank row;
            // past it, the rest of the row may be erased.
            int lastSolid = kColumns;
            while (lastSolid > 0 && blank(screen.character(row, lastSolid), screen.attribute(row, lastSolid))) {
                --lastSolid;
            }
            for (int column = 1; column <= kColumns; ++column) {
                if (same(st, screen, row, column)) continue;
                if (column > lastSolid && !caps_.clearToEnd.empty()) {
                    int differing = 0;
                    for (int c = column; c <= kColumns; ++c) differing += same(st, screen, row, c) ? 0 : 1;
                    // If a five-letter word replaces a row filled to column 30, column 6 finds 25
                    // differing cells and erases them at once. With one or two, spaces are written
                    // instead.
                    if (differing >= 3) {
                        moveTo(st, out, row, column);
                        // Checked after the move, which may have reset the style. Bold or a
                        // foreground may stay on, as erased cells don't show them.
                        if (!st.styleKnown || st.style.background != -1 || st.style.reverse) {
                            out += styleBytes(st, Style{});
                        }
                        out += caps_.clearToEnd;
                        for (int c = column; c <= kColumns; ++c) {
                            st.shown.setCell(row, c, screen.character(row, c), screen.attribute(row, c));
                        }
                        break;
                    }
                }
                writeCell(st, out, row, column, screen.character(row, column), screen.attribute(row, column));
            }
        }
        // Moved last, since painting leaves the cursor after the last cell written. If that is
        // already the right place, nothing is sent.
        moveTo(st, out, cursor.row, cursor.column);
        if (cursor.visible && st.cursorVisible != 1) {
            out += caps_.cursorNormal;
            st.cursorVisible = 1;
        }
        return out;
    }

    TerminalCapabilities caps_;
    State state_;
};

}  // namespace console::testing

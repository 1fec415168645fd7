#include "console/terminal_frame.h"

#include <cstring>
#include <utility>

#include "cp437/cp437.h"

namespace console {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) as
// ANSI colour numbers.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int ansiColour(int pc) { return kAnsiColour[pc & 7] + (pc >= 8 ? 8 : 0); }

// setf and setb number the colours with red and blue swapped.
int pcOrderColour(int ansi) {
    static constexpr int kSwap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kSwap[ansi & 7] + (ansi & 8);
}

std::string repeated(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

void keepShorter(std::optional<std::string>& best, const std::optional<std::string>& candidate) {
    if (candidate && (!best || candidate->size() < best->size())) best = candidate;
}

}  // namespace

struct TerminalFrame::Tables {
    std::array<Style, 256> styles;
    std::array<bool, 256> plainBackground;  // the terminal's own background, not reversed
    std::array<bool, 256> space;
    std::array<std::string, 256> glyphs;
    std::array<uint8_t, 256> glyphBytes;  // the sizes of the glyphs
    // Moves by where the cursor is and where it goes; computed when first
    // asked (rows and columns from 1; 0 is "not known").
    std::array<std::optional<std::string>, kRows * kColumns> address;
    std::array<std::optional<std::optional<std::string>>, (kRows + 1) * (kRows + 1)> vertical;
    std::array<std::optional<std::optional<std::string>>, (kColumns + 1) * (kColumns + 1)> horizontal;
};

TerminalFrame::TerminalFrame(TerminalCapabilities capabilities)
    : caps_(std::move(capabilities)), tables_(std::make_shared<Tables>()) {
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<uint8_t>(value);
        const Style style = styleFor(caps_, byte);
        tables_->styles[byte] = style;
        tables_->plainBackground[byte] = style.background == -1 && !style.reverse;
        tables_->space[byte] = cp437::toUnicode(byte) == U' ';
        cp437::appendUtf8(tables_->glyphs[byte], cp437::toUnicode(byte));
        tables_->glyphBytes[byte] = static_cast<uint8_t>(tables_->glyphs[byte].size());
    }
}

TerminalFrame::Style TerminalFrame::styleFor(const TerminalCapabilities& caps, uint8_t attribute) {
    const int foreground = attribute & 0x0F;
    const int background = (attribute >> 4) & 0x0F;
    Style style;
    // PC grey on black is the PC's plain text; shown in the terminal's own
    // colours it stays readable on a light background too, where grey on the
    // terminal's own background would all but vanish.
    const bool plainText = (foreground == 7 || (caps.colours == 8 && foreground == 15)) && (background & 7) == 0 &&
                           (caps.colours == 8 || background == 0);
    if (caps.colours == 16) {
        style.foreground = plainText ? -1 : ansiColour(foreground);
        style.background = background == 0 ? -1 : ansiColour(background);
    } else if (caps.colours == 8) {
        style.bold = foreground >= 8;
        style.foreground = plainText ? -1 : ansiColour(foreground & 7);
        style.background = (background & 7) == 0 ? -1 : ansiColour(background & 7);
    } else {
        style.bold = foreground >= 8;
        style.reverse = (background & 7) != 0 && (foreground & 7) == 0;
    }
    return style;
}

TerminalFrame::Style TerminalFrame::styleOf(uint8_t attribute) const { return tables_->styles[attribute]; }

// Without branches: a page of words is blanks and letters in no order a
// branch could guess, and every cell of it is asked about.
bool TerminalFrame::blank(uint8_t character, uint8_t attribute) const {
    return (static_cast<int>(tables_->space[character]) & static_cast<int>(tables_->plainBackground[attribute])) != 0;
}

const std::string& TerminalFrame::glyph(uint8_t character) const { return tables_->glyphs[character]; }

std::string TerminalFrame::styleBytes(const Style& target) {
    if (styleKnown_ && style_ == target) return {};
    std::string out;
    const bool reset = !styleKnown_ || (style_.bold && !target.bold) || (style_.reverse && !target.reverse) ||
                       (target.foreground == -1 && style_.foreground != -1) ||
                       (target.background == -1 && style_.background != -1);
    if (reset) {
        out += caps_.attributesOff;
        style_ = Style{};
        styleKnown_ = true;
    }
    if (target.bold && !style_.bold) out += caps_.boldOn;
    if (target.reverse && !style_.reverse) out += caps_.reverseOn;
    auto colour = [&](int value, const std::string& ansi, const std::string& pcOrder) {
        if (!ansi.empty()) return caps_.format(ansi, value, 0);
        if (!pcOrder.empty()) return caps_.format(pcOrder, pcOrderColour(value), 0);
        return std::string();
    };
    if (target.foreground != -1 && target.foreground != style_.foreground) {
        out += colour(target.foreground, caps_.foreground, caps_.foregroundPc);
    }
    if (target.background != -1 && target.background != style_.background) {
        out += colour(target.background, caps_.background, caps_.backgroundPc);
    }
    style_ = target;
    return out;
}

static std::optional<std::string> horizontalMove(const TerminalCapabilities& caps, int from, int to) {
    if (from == to) return std::string();
    std::optional<std::string> best;
    if (to < from) {
        if (!caps.left1.empty()) keepShorter(best, repeated(caps.left1, from - to));
        if (!caps.left.empty()) keepShorter(best, caps.format(caps.left, from - to, 0));
    } else {
        if (!caps.right1.empty()) keepShorter(best, repeated(caps.right1, to - from));
        if (!caps.right.empty()) keepShorter(best, caps.format(caps.right, to - from, 0));
    }
    if (!caps.columnAddress.empty()) keepShorter(best, caps.format(caps.columnAddress, to - 1, 0));
    if (!caps.carriageReturn.empty() && from != 1) {
        if (to == 1) keepShorter(best, caps.carriageReturn);
        else if (!caps.right.empty()) keepShorter(best, caps.carriageReturn + caps.format(caps.right, to - 1, 0));
    }
    return best;
}

static std::optional<std::string> verticalMove(const TerminalCapabilities& caps, int from, int to) {
    if (from == to) return std::string();
    std::optional<std::string> best;
    if (to < from) {
        if (!caps.up1.empty()) keepShorter(best, repeated(caps.up1, from - to));
        if (!caps.up.empty()) keepShorter(best, caps.format(caps.up, from - to, 0));
    } else {
        // A line feed as cursor-down may also return the carriage, and at
        // the bottom it scrolls: only a real cursor-down is used.
        if (!caps.down1.empty() && caps.down1 != "\n") keepShorter(best, repeated(caps.down1, to - from));
        if (!caps.down.empty()) keepShorter(best, caps.format(caps.down, to - from, 0));
    }
    if (!caps.rowAddress.empty()) keepShorter(best, caps.format(caps.rowAddress, to - 1, 0));
    return best;
}

namespace {

// A move from the table, worked out the first time it is asked; one off the
// screen is worked out every time.
template <typename Slot, size_t N, typename Compute>
const Slot& remembered(std::array<std::optional<Slot>, N>& table, int index, bool onScreen, Slot& scratch,
                       Compute compute) {
    if (!onScreen || index < 0 || static_cast<size_t>(index) >= N) {
        scratch = compute();
        return scratch;
    }
    std::optional<Slot>& slot = table[static_cast<size_t>(index)];
    if (!slot) slot = compute();
    return *slot;
}

bool onRows(int row) { return row >= 1 && row <= kRows; }
bool onColumns(int column) { return column >= 1 && column <= kColumns; }

}  // namespace

std::string TerminalFrame::moveBytes(int row, int column) const {
    Tables& tables = *tables_;
    std::optional<std::string> best;
    if (!caps_.cursorAddress.empty()) {
        std::string scratch;
        best = remembered(tables.address, (row - 1) * kColumns + (column - 1), onRows(row) && onColumns(column),
                          scratch, [&] { return caps_.format(caps_.cursorAddress, row - 1, column - 1); });
    }
    if (row_ != 0) {
        std::optional<std::string> downScratch;
        const std::optional<std::string>& down =
            remembered(tables.vertical, row_ * (kRows + 1) + row, onRows(row_) && onRows(row), downScratch,
                       [&] { return verticalMove(caps_, row_, row); });
        if (down) {
            std::optional<std::string> acrossScratch;
            const std::optional<std::string>& across =
                remembered(tables.horizontal, column_ * (kColumns + 1) + column, onColumns(column_) && onColumns(column),
                           acrossScratch, [&] { return horizontalMove(caps_, column_, column); });
            if (across) keepShorter(best, *down + *across);
        }
        // Rewriting the cells in between, when they are drawn in the
        // current style, is often shorter than a move.
        if (row_ == row && column_ < column && column - column_ <= 4 && styleKnown_) {
            std::string text;
            bool same = true;
            for (int c = column_; c < column && same; ++c) {
                const int at = TextScreen::offset(row, c);
                // A blank shows the same in any style with the terminal's
                // own background.
                same = blank(shown_.bytes[at], shown_.bytes[at + 1])
                           ? style_.background == -1 && !style_.reverse
                           : styleOf(shown_.bytes[at + 1]) == style_;
                text += glyph(shown_.bytes[at]);
            }
            if (same) keepShorter(best, text);
        }
    }
    return best ? *best : std::string();
}

void TerminalFrame::moveTo(std::string& out, int row, int column) {
    if (row_ == row && column_ == column) return;
    // Some terminals cannot move the cursor safely in standout.
    if (!caps_.moveInAttributes && styleKnown_ && !(style_ == Style{})) out += styleBytes(Style{});
    out += moveBytes(row, column);
    row_ = row;
    column_ = column;
}

void TerminalFrame::writeCell(std::string& out, int row, int column, uint8_t character, uint8_t attribute) {
    const int at = TextScreen::offset(row, column);
    const bool corner = row == kRows && column == kColumns;
    // The bottom-right cell scrolls a terminal that wraps at once, unless
    // wrapping can be turned off for it.
    if (corner && caps_.autoWrap && !caps_.lateWrap && caps_.wrapOff.empty()) return;
    moveTo(out, row, column);
    out += styleBytes(styleOf(attribute));
    if (corner && caps_.autoWrap && !caps_.lateWrap) out += caps_.wrapOff;
    out += glyph(character);
    if (corner && caps_.autoWrap && !caps_.lateWrap) out += caps_.wrapOn;
    shown_.bytes[at] = character;
    shown_.bytes[at + 1] = attribute;
    if (column == kColumns) row_ = column_ = 0;  // where the cursor is now differs by terminal
    else ++column_;
}

std::string TerminalFrame::update(const TextScreen& screen, const CursorView& cursor) {
    if (!valid_) return draw(screen, cursor);
    // A screen that changes nearly everywhere is cheaper from a clear. A
    // draw from a clear starts from these alone (the rest it resets), so
    // they are kept to draw it again on this frame, instead of a copy of
    // the frame made at every update.
    const bool styleKnownBefore = styleKnown_;
    const Style styleBefore = style_;
    const int cursorVisibleBefore = cursorVisible_;
    std::string changes = draw(screen, cursor);
    // Drawn after a clear, every solid cell but the corner takes its glyph
    // at least: changes no longer than that are the shorter without trying.
    if (!caps_.clearScreen.empty()) {
        size_t fromClearAtLeast = caps_.clearScreen.size();
        const Tables& tables = *tables_;
        for (int row = 1; row <= kRows && fromClearAtLeast < changes.size(); ++row) {
            for (int column = 1; column <= kColumns; ++column) {
                const int at = TextScreen::offset(row, column);
                const bool corner = row == kRows && column == kColumns;
                const bool solid =
                    (static_cast<int>(!corner) & static_cast<int>(!blank(screen.bytes[at], screen.bytes[at + 1]))) != 0;
                fromClearAtLeast += solid ? tables.glyphBytes[screen.bytes[at]] : 0;
            }
        }
        if (changes.size() <= fromClearAtLeast) return changes;
    }
    const TextScreen shownAfter = shown_;
    const bool styleKnownAfter = styleKnown_;
    const Style styleAfter = style_;
    const int rowAfter = row_;
    const int columnAfter = column_;
    const int cursorVisibleAfter = cursorVisible_;
    styleKnown_ = styleKnownBefore;
    style_ = styleBefore;
    cursorVisible_ = cursorVisibleBefore;
    valid_ = false;
    std::string fromClear = draw(screen, cursor);
    if (fromClear.size() < changes.size()) return fromClear;
    // The changes are sent: the frame is as they leave it.
    shown_ = shownAfter;
    styleKnown_ = styleKnownAfter;
    style_ = styleAfter;
    row_ = rowAfter;
    column_ = columnAfter;
    cursorVisible_ = cursorVisibleAfter;
    valid_ = true;
    return changes;
}

std::string TerminalFrame::draw(const TextScreen& screen, const CursorView& cursor) {
    std::string out;
    // A page of words takes a few kilobytes: room for them at once, not by
    // doubling from a few bytes.
    out.reserve(4096);
    // The cursor is hidden before drawing and shown after it.
    if (!cursor.visible && cursorVisible_ != 0) {
        out += caps_.cursorHidden;
        cursorVisible_ = 0;
    }
    if (!valid_) {
        out += styleBytes(Style{});
        out += caps_.clearScreen;
        shown_.fill(' ', 0x07);
        row_ = column_ = caps_.clearScreen.empty() ? 0 : 1;
        if (caps_.clearScreen.empty()) shown_.fill(0, 0xFF);  // unknown: everything is drawn
        valid_ = true;
    }
    for (int row = 1; row <= kRows; ++row) {
        // A row that shows what it should, byte for byte, has nothing to send.
        const int rowAt = TextScreen::offset(row, 1);
        if (std::memcmp(screen.bytes.data() + rowAt, shown_.bytes.data() + rowAt, 2 * kColumns) == 0) continue;
        // From the right: the blanks after a row's words end the search soon.
        int lastSolid = kColumns;
        while (lastSolid > 0) {
            const int at = TextScreen::offset(row, lastSolid);
            if (!blank(screen.bytes[at], screen.bytes[at + 1])) break;
            --lastSolid;
        }
        auto same = [&](int column) {
            const int at = TextScreen::offset(row, column);
            const uint8_t ch = screen.bytes[at], attr = screen.bytes[at + 1];
            const uint8_t shownCh = shown_.bytes[at], shownAttr = shown_.bytes[at + 1];
            const int equal = static_cast<int>(ch == shownCh) & static_cast<int>(attr == shownAttr);
            const int bothBlank = static_cast<int>(blank(ch, attr)) & static_cast<int>(blank(shownCh, shownAttr));
            return (equal | bothBlank) != 0;
        };
        for (int column = 1; column <= kColumns; ++column) {
            if (same(column)) continue;
            if (column > lastSolid && !caps_.clearToEnd.empty()) {
                int differing = 0;
                for (int c = column; c <= kColumns; ++c) differing += same(c) ? 0 : 1;
                if (differing >= 3) {
                    moveTo(out, row, column);
                    // Erased cells take the current background: the terminal's own.
                    if (!styleKnown_ || style_.background != -1 || style_.reverse) out += styleBytes(Style{});
                    out += caps_.clearToEnd;
                    for (int c = column; c <= kColumns; ++c) {
                        const int at = TextScreen::offset(row, c);
                        shown_.bytes[at] = screen.bytes[at];
                        shown_.bytes[at + 1] = screen.bytes[at + 1];
                    }
                    break;
                }
            }
            const int at = TextScreen::offset(row, column);
            const uint8_t character = screen.bytes[at];
            const uint8_t attribute = screen.bytes[at + 1];
            // The cell after the last one written, in its style: the glyph
            // alone, as writeCell would send it, without asking for a move
            // or a style that are not needed. Not the last column, after
            // which the cursor is not known.
            if (row_ == row && column_ == column && column < kColumns && styleKnown_ &&
                tables_->styles[attribute] == style_) {
                out += glyph(character);
                shown_.bytes[at] = character;
                shown_.bytes[at + 1] = attribute;
                ++column_;
                continue;
            }
            writeCell(out, row, column, character, attribute);
        }
    }
    moveTo(out, cursor.row, cursor.column);
    if (cursor.visible && cursorVisible_ != 1) {
        out += caps_.cursorNormal;
        cursorVisible_ = 1;
    }
    return out;
}

void TerminalFrame::forget() {
    valid_ = false;
    styleKnown_ = false;
    row_ = column_ = 0;
    cursorVisible_ = -1;
}

std::string TerminalFrame::handOver() {
    // Nothing drawn since the terminal was last someone else's.
    if (!valid_) return {};
    std::string out = caps_.attributesOff;
    style_ = Style{};
    styleKnown_ = true;
    if (!caps_.cursorAddress.empty()) out += caps_.format(caps_.cursorAddress, 0, 0);
    row_ = column_ = caps_.cursorAddress.empty() ? 0 : 1;
    return out;
}

}  // namespace console

#include "console/terminal_frame.h"

#include <algorithm>
#include <bit>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cp437/cp437.h"

namespace console {
namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) as
// ANSI colour numbers.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int8_t ansiColour(int pc) { return static_cast<int8_t>(kAnsiColour[pc & 7] + (pc >= 8 ? 8 : 0)); }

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

std::optional<std::string> horizontalMove(const TerminalCapabilities& caps, int from, int to) {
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

std::optional<std::string> verticalMove(const TerminalCapabilities& caps, int from, int to) {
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

bool onRows(int row) { return row >= 1 && row <= kRows; }
bool onColumns(int column) { return column >= 1 && column <= kColumns; }

// The cells of a row (80 cells of two bytes at `now` and `was`) that differ
// in any byte: cell c (from 0) is bit c % 64 of word c / 64.
void differingCells(const uint8_t* now, const uint8_t* was, uint64_t (&cells)[2]) {
    static_assert(kColumns == 80, "five runs of sixteen cells");
    uint64_t equal[2] = {0, 0};
#if defined(__SSE2__)
    for (int run = 0; run < 5; ++run) {
        const auto* a = reinterpret_cast<const __m128i*>(now + 32 * run);
        const auto* b = reinterpret_cast<const __m128i*>(was + 32 * run);
        const __m128i first = _mm_cmpeq_epi16(_mm_loadu_si128(a), _mm_loadu_si128(b));
        const __m128i second = _mm_cmpeq_epi16(_mm_loadu_si128(a + 1), _mm_loadu_si128(b + 1));
        // Each cell's all-ones or zero, narrowed to a byte: one bit a cell.
        const auto bits = static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(first, second))));
        equal[run / 4] |= bits << (16 * (run % 4));
    }
#else
    for (int c = 0; c < kColumns; ++c) {
        const bool same = now[2 * c] == was[2 * c] && now[2 * c + 1] == was[2 * c + 1];
        equal[c / 64] |= static_cast<uint64_t>(same) << (c % 64);
    }
#endif
    cells[0] = ~equal[0];
    cells[1] = ~equal[1] & ((uint64_t{1} << (kColumns - 64)) - 1);
}

}  // namespace

// A move's bytes in the store of the tables, once worked out.
struct TerminalFrame::Move {
    uint32_t offset = 0;
    uint16_t size = 0;
    bool known = false;  // worked out
    bool some = false;   // the entry has a way to make it
};

struct TerminalFrame::Tables {
    struct Glyph {
        char bytes[4] = {};
    };
    std::array<Style, 256> styles;
    std::array<bool, 256> plainBackground;  // the terminal's own background, not reversed
    std::array<bool, 256> space;
    std::array<Glyph, 256> glyphs;        // UTF-8, at most three bytes for a CP437 glyph
    std::array<uint8_t, 256> glyphBytes;  // the sizes of the glyphs
    // Colours by ANSI number, formatted when first asked for.
    std::array<std::optional<std::string>, 16> foregrounds, backgrounds;
    // Moves by where the cursor is and where it goes, worked out when first
    // asked (rows and columns from 1; 0 is "not known"); their bytes in
    // `store`, one off the screen in a scratch string of its own.
    std::array<Move, kRows * kColumns> address;
    std::array<Move, (kRows + 1) * (kRows + 1)> vertical;
    std::array<Move, (kColumns + 1) * (kColumns + 1)> horizontal;
    std::string store;
    std::string scratch[3];

    // A move's bytes, looked up before they are copied: the store may move
    // while the other candidates are worked out.
    struct Piece {
        const std::string* text = nullptr;
        uint32_t offset = 0;
        uint32_t size = 0;
        bool some = false;
        const char* data() const { return text->data() + offset; }
    };

    template <size_t N, typename Compute>
    Piece remembered(std::array<Move, N>& table, int index, bool onScreen, std::string& spare, Compute compute) {
        if (!onScreen || index < 0 || static_cast<size_t>(index) >= N) {
            const std::optional<std::string> made = compute();
            spare = made ? *made : std::string();
            return {&spare, 0, static_cast<uint32_t>(spare.size()), made.has_value()};
        }
        Move& move = table[static_cast<size_t>(index)];
        if (!move.known) {
            const std::optional<std::string> made = compute();
            move.known = true;
            move.some = made.has_value();
            if (made) {
                move.offset = static_cast<uint32_t>(store.size());
                move.size = static_cast<uint16_t>(made->size());
                store += *made;
            }
        }
        return {&store, move.offset, move.size, move.some};
    }
};

void TerminalFrame::Bytes::grow(size_t count) {
    room_.resize(std::max({room_.size() * 2, size_ + count, size_t{4096}}));
}

TerminalFrame::TerminalFrame(TerminalCapabilities capabilities)
    : caps_(std::move(capabilities)), tables_(std::make_unique<Tables>()) {
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<uint8_t>(value);
        const Style style = styleFor(caps_, byte);
        tables_->styles[byte] = style;
        tables_->plainBackground[byte] = style.background == -1 && !style.reverse;
        tables_->space[byte] = cp437::toUnicode(byte) == U' ';
        std::string glyph;
        cp437::appendUtf8(glyph, cp437::toUnicode(byte));
        glyph.resize(std::min(glyph.size(), sizeof(Tables::Glyph::bytes)));
        std::memcpy(tables_->glyphs[byte].bytes, glyph.data(), glyph.size());
        tables_->glyphBytes[byte] = static_cast<uint8_t>(glyph.size());
    }
}

TerminalFrame::~TerminalFrame() = default;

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
        style.foreground = plainText ? int8_t{-1} : ansiColour(foreground);
        style.background = background == 0 ? int8_t{-1} : ansiColour(background);
    } else if (caps.colours == 8) {
        style.bold = foreground >= 8;
        style.foreground = plainText ? int8_t{-1} : ansiColour(foreground & 7);
        style.background = (background & 7) == 0 ? int8_t{-1} : ansiColour(background & 7);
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

size_t TerminalFrame::solidBytes(uint8_t character, uint8_t attribute) const {
    return blank(character, attribute) ? 0 : tables_->glyphBytes[character];
}

void TerminalFrame::appendGlyph(Bytes& out, uint8_t character) const {
    out.appendGlyph(tables_->glyphs[character].bytes, tables_->glyphBytes[character]);
}

// The terminal shows the cell now.
void TerminalFrame::show(int row, int column, uint8_t character, uint8_t attribute) {
    const int at = TextScreen::offset(row, column);
    if (row != kRows || column != kColumns) {
        shownSolid_ += solidBytes(character, attribute);
        shownSolid_ -= solidBytes(shown_.bytes[at], shown_.bytes[at + 1]);
    }
    shown_.bytes[at] = character;
    shown_.bytes[at + 1] = attribute;
}

const std::string& TerminalFrame::colour(bool foreground, int value) {
    std::optional<std::string>& slot = (foreground ? tables_->foregrounds : tables_->backgrounds)[value & 15];
    if (!slot) {
        const std::string& ansi = foreground ? caps_.foreground : caps_.background;
        const std::string& pcOrder = foreground ? caps_.foregroundPc : caps_.backgroundPc;
        if (!ansi.empty()) slot = caps_.format(ansi, value, 0);
        else if (!pcOrder.empty()) slot = caps_.format(pcOrder, pcOrderColour(value), 0);
        else slot = std::string();
    }
    return *slot;
}

void TerminalFrame::styleBytes(Bytes& out, const Style& target) {
    if (styleKnown_ && style_ == target) return;
    const bool reset = !styleKnown_ || (style_.bold && !target.bold) || (style_.reverse && !target.reverse) ||
                       (target.foreground == -1 && style_.foreground != -1) ||
                       (target.background == -1 && style_.background != -1);
    if (reset) {
        out.append(caps_.attributesOff);
        style_ = Style{};
        styleKnown_ = true;
    }
    if (target.bold && !style_.bold) out.append(caps_.boldOn);
    if (target.reverse && !style_.reverse) out.append(caps_.reverseOn);
    if (target.foreground != -1 && target.foreground != style_.foreground) {
        out.append(colour(true, target.foreground));
    }
    if (target.background != -1 && target.background != style_.background) {
        out.append(colour(false, target.background));
    }
    style_ = target;
}

// The shortest of the moves the entry offers, the first of equals: the
// address, then steps down and across, then the cells in between again.
void TerminalFrame::moveBytes(Bytes& out, int row, int column) {
    Tables& tables = *tables_;
    enum class Way { none, address, steps, text } way = Way::none;
    size_t best = 0;
    Tables::Piece address, down, across;
    if (!caps_.cursorAddress.empty()) {
        address = tables.remembered(tables.address, (row - 1) * kColumns + (column - 1),
                                    onRows(row) && onColumns(column), tables.scratch[0], [&] {
                                        return std::optional<std::string>(
                                            caps_.format(caps_.cursorAddress, row - 1, column - 1));
                                    });
        way = Way::address;
        best = address.size;
    }
    if (row_ != 0) {
        down = tables.remembered(tables.vertical, row_ * (kRows + 1) + row, onRows(row_) && onRows(row),
                                 tables.scratch[1], [&] { return verticalMove(caps_, row_, row); });
        if (down.some) {
            across = tables.remembered(tables.horizontal, column_ * (kColumns + 1) + column,
                                       onColumns(column_) && onColumns(column), tables.scratch[2],
                                       [&] { return horizontalMove(caps_, column_, column); });
            if (across.some && (way == Way::none || down.size + across.size < best)) {
                way = Way::steps;
                best = down.size + across.size;
            }
        }
        // Rewriting the cells in between, when they are drawn in the
        // current style, is often shorter than a move.
        if (row_ == row && column_ < column && column - column_ <= 4 && styleKnown_) {
            size_t text = 0;
            bool same = true;
            for (int c = column_; c < column && same; ++c) {
                const int at = TextScreen::offset(row, c);
                // A blank shows the same in any style with the terminal's
                // own background.
                same = blank(shown_.bytes[at], shown_.bytes[at + 1]) ? style_.background == -1 && !style_.reverse
                                                                     : styleOf(shown_.bytes[at + 1]) == style_;
                text += tables.glyphBytes[shown_.bytes[at]];
            }
            if (same && (way == Way::none || text < best)) way = Way::text;
        }
    }
    switch (way) {
        case Way::none: break;
        case Way::address: out.append(address.data(), address.size); break;
        case Way::steps:
            out.append(down.data(), down.size);
            out.append(across.data(), across.size);
            break;
        case Way::text:
            for (int c = column_; c < column; ++c) appendGlyph(out, shown_.bytes[TextScreen::offset(row, c)]);
            break;
    }
}

void TerminalFrame::moveTo(Bytes& out, int row, int column) {
    if (row_ == row && column_ == column) return;
    // Some terminals cannot move the cursor safely in standout.
    if (!caps_.moveInAttributes && styleKnown_ && !(style_ == Style{})) styleBytes(out, Style{});
    moveBytes(out, row, column);
    row_ = row;
    column_ = column;
}

void TerminalFrame::writeCell(Bytes& out, int row, int column, uint8_t character, uint8_t attribute) {
    const bool corner = row == kRows && column == kColumns;
    // The bottom-right cell scrolls a terminal that wraps at once, unless
    // wrapping can be turned off for it.
    if (corner && caps_.autoWrap && !caps_.lateWrap && caps_.wrapOff.empty()) return;
    moveTo(out, row, column);
    styleBytes(out, styleOf(attribute));
    if (corner && caps_.autoWrap && !caps_.lateWrap) out.append(caps_.wrapOff);
    appendGlyph(out, character);
    if (corner && caps_.autoWrap && !caps_.lateWrap) out.append(caps_.wrapOn);
    show(row, column, character, attribute);
    if (column == kColumns) row_ = column_ = 0;  // where the cursor is now differs by terminal
    else ++column_;
}

const std::string& TerminalFrame::update(const TextScreen& screen, const CursorView& cursor) {
    if (!valid_) {
        draw(changes_, screen, cursor);
        out_.assign(changes_.data(), changes_.size());
        return out_;
    }
    // A screen that changes nearly everywhere is cheaper from a clear. A
    // draw from a clear starts from these alone (the rest it resets), so
    // they are kept to draw it again on this frame, instead of a copy of
    // the frame made at every update.
    const bool styleKnownBefore = styleKnown_;
    const Style styleBefore = style_;
    const int cursorVisibleBefore = cursorVisible_;
    draw(changes_, screen, cursor);
    // Drawn after a clear, every solid cell but the corner takes its glyph
    // at least: changes no longer than that are the shorter without trying.
    // The screen's solid cells are the ones shown now.
    if (!caps_.clearScreen.empty() && changes_.size() <= caps_.clearScreen.size() + shownSolid_) {
        out_.assign(changes_.data(), changes_.size());
        return out_;
    }
    const TextScreen shownAfter = shown_;
    const size_t shownSolidAfter = shownSolid_;
    const bool styleKnownAfter = styleKnown_;
    const Style styleAfter = style_;
    const int rowAfter = row_;
    const int columnAfter = column_;
    const int cursorVisibleAfter = cursorVisible_;
    styleKnown_ = styleKnownBefore;
    style_ = styleBefore;
    cursorVisible_ = cursorVisibleBefore;
    valid_ = false;
    draw(fromClear_, screen, cursor);
    if (fromClear_.size() < changes_.size()) {
        out_.assign(fromClear_.data(), fromClear_.size());
        return out_;
    }
    // The changes are sent: the frame is as they leave it.
    shown_ = shownAfter;
    shownSolid_ = shownSolidAfter;
    styleKnown_ = styleKnownAfter;
    style_ = styleAfter;
    row_ = rowAfter;
    column_ = columnAfter;
    cursorVisible_ = cursorVisibleAfter;
    valid_ = true;
    out_.assign(changes_.data(), changes_.size());
    return out_;
}

void TerminalFrame::draw(Bytes& out, const TextScreen& screen, const CursorView& cursor) {
    out.clear();
    // The cursor is hidden before drawing and shown after it.
    if (!cursor.visible && cursorVisible_ != 0) {
        out.append(caps_.cursorHidden);
        cursorVisible_ = 0;
    }
    if (!valid_) {
        styleBytes(out, Style{});
        out.append(caps_.clearScreen);
        // Without a clear nothing shown is known: every cell is drawn.
        const bool cleared = !caps_.clearScreen.empty();
        const uint8_t character = cleared ? ' ' : 0;
        const uint8_t attribute = cleared ? 0x07 : 0xFF;
        shown_.fill(character, attribute);
        shownSolid_ = (kRows * kColumns - 1) * solidBytes(character, attribute);
        row_ = column_ = cleared ? 1 : 0;
        valid_ = true;
    }
    for (int row = 1; row <= kRows; ++row) {
        // A row that shows what it should, byte for byte, has nothing to send.
        const int rowAt = TextScreen::offset(row, 1);
        if (std::memcmp(screen.bytes.data() + rowAt, shown_.bytes.data() + rowAt, 2 * kColumns) == 0) continue;
        drawRow(out, screen, row);
    }
    moveTo(out, cursor.row, cursor.column);
    if (cursor.visible && cursorVisible_ != 1) {
        out.append(caps_.cursorNormal);
        cursorVisible_ = 1;
    }
}

namespace {

// The first cell from `from` (from 0) whose bit is set, or kColumns.
int nextCell(const uint64_t (&cells)[2], int from) {
    if (from < 64) {
        const uint64_t left = cells[0] & (~uint64_t{0} << from);
        if (left != 0) return std::countr_zero(left);
        from = 64;
    }
    if (from < kColumns) {
        const uint64_t left = cells[1] & (~uint64_t{0} << (from - 64));
        if (left != 0) return 64 + std::countr_zero(left);
    }
    return kColumns;
}

// How many cells from `from` (from 0) on have their bits set, one after another.
int differingRun(const uint64_t (&cells)[2], int from) {
    if (from >= 64) return std::countr_one(cells[1] >> (from - 64));
    const int run = std::countr_one(cells[0] >> from);
    return from + run < 64 ? run : run + std::countr_one(cells[1]);
}

}  // namespace

void TerminalFrame::drawRow(Bytes& out, const TextScreen& screen, int row) {
    // Looked for only when a cell to draw is blank, since a solid one is
    // at or before it; from the right, where the blanks after a row's
    // words end the search soon.
    int lastSolid = -1;
    auto lastSolidColumn = [&] {
        if (lastSolid >= 0) return lastSolid;
        lastSolid = kColumns;
        while (lastSolid > 0) {
            const int at = TextScreen::offset(row, lastSolid);
            if (!blank(screen.bytes[at], screen.bytes[at + 1])) break;
            --lastSolid;
        }
        return lastSolid;
    };
    auto same = [&](int column) {
        const int at = TextScreen::offset(row, column);
        const uint8_t ch = screen.bytes[at], attr = screen.bytes[at + 1];
        const uint8_t shownCh = shown_.bytes[at], shownAttr = shown_.bytes[at + 1];
        const int equal = static_cast<int>(ch == shownCh) & static_cast<int>(attr == shownAttr);
        const int bothBlank = static_cast<int>(blank(ch, attr)) & static_cast<int>(blank(shownCh, shownAttr));
        return (equal | bothBlank) != 0;
    };
    // Only the cells whose bytes differ are looked at, left to right; a
    // cell changes nothing shown but its own, so the ones after it still
    // differ as they did.
    const int rowAt = TextScreen::offset(row, 1);
    uint64_t differing[2];
    differingCells(screen.bytes.data() + rowAt, shown_.bytes.data() + rowAt, differing);
    for (int cell = nextCell(differing, 0); cell < kColumns; cell = nextCell(differing, cell + 1)) {
        const int column = cell + 1;
        const int at = TextScreen::offset(row, column);
        const uint8_t character = screen.bytes[at];
        const uint8_t attribute = screen.bytes[at + 1];
        // Blank on both, in attributes that show the same: nothing to
        // send, and taken as shown, so that the cell is not looked at
        // again while it stays so. All blanks are the same to the rest.
        const bool blankNow = blank(character, attribute);
        if (blankNow && blank(shown_.bytes[at], shown_.bytes[at + 1])) {
            shown_.bytes[at] = character;
            shown_.bytes[at + 1] = attribute;
            continue;
        }
        if (blankNow && !caps_.clearToEnd.empty() && column > lastSolidColumn()) {
            int changed = 0;
            for (int c = column; c <= kColumns; ++c) changed += same(c) ? 0 : 1;
            if (changed >= 3) {
                clearTo(out, screen, row, column);
                return;
            }
        }
        // The cell after the last one written, in its style: the glyph
        // alone, as writeCell would send it, without asking for a move
        // or a style that are not needed. Not the last column, after
        // which the cursor is not known.
        if (row_ == row && column_ == column && column < kColumns && styleKnown_ &&
            tables_->styles[attribute] == style_) {
            cell = glyphRun(out, screen, row, column, differing) - 1;
            continue;
        }
        writeCell(out, row, column, character, attribute);
    }
}

// From `column`, the cell after the last one written and in its style, the
// glyphs of the cells that follow it as long as each would be the same:
// a changed cell in that style, and not a blank where an erase to the end
// of the row might be asked for. Gives the last column written.
int TerminalFrame::glyphRun(Bytes& out, const TextScreen& screen, int row, int column,
                            const uint64_t (&differing)[2]) {
    // All in locals: the compiler must take the bytes written for any of
    // the frame's own fields, and would load those again at every cell.
    const Tables& tables = *tables_;
    const Style* const styles = tables.styles.data();
    const bool* const space = tables.space.data();
    const bool* const plainBackground = tables.plainBackground.data();
    const Tables::Glyph* const glyphs = tables.glyphs.data();
    const uint8_t* const glyphBytes = tables.glyphBytes.data();
    const Style style = style_;
    const bool mayErase = !caps_.clearToEnd.empty();
    const uint8_t* const now = screen.bytes.data() + TextScreen::offset(row, 1);
    uint8_t* const shown = shown_.bytes.data() + TextScreen::offset(row, 1);
    // The cells it may take: those that differ, one after another, and
    // never the last column.
    const int first = column - 1;
    const int last = std::min(first + differingRun(differing, first), kColumns - 1) - 1;
    char* to = out.room(4 * static_cast<size_t>(last - first + 1));
    size_t solid = shownSolid_;
    uint8_t runAttribute = now[2 * first + 1];
    int cell = first;
    for (;;) {
        const uint8_t character = now[2 * cell];
        const uint8_t attribute = now[2 * cell + 1];
        std::memcpy(to, glyphs[character].bytes, 4);
        to += glyphBytes[character];
        // Never the corner: the last column is not in a run.
        const uint8_t shownCharacter = shown[2 * cell];
        const uint8_t shownAttribute = shown[2 * cell + 1];
        solid += (space[character] && plainBackground[attribute]) ? 0 : glyphBytes[character];
        solid -= (space[shownCharacter] && plainBackground[shownAttribute]) ? 0 : glyphBytes[shownCharacter];
        shown[2 * cell] = character;
        shown[2 * cell + 1] = attribute;
        if (cell == last) break;
        const uint8_t nextCharacter = now[2 * cell + 2];
        const uint8_t nextAttribute = now[2 * cell + 3];
        if (nextAttribute != runAttribute) {
            if (!(styles[nextAttribute] == style)) break;
            runAttribute = nextAttribute;
        }
        if (space[nextCharacter] && plainBackground[nextAttribute] &&
            (mayErase || (space[shown[2 * cell + 2]] && plainBackground[shown[2 * cell + 3]]))) {
            break;
        }
        ++cell;
    }
    out.commit(to);
    shownSolid_ = solid;
    row_ = row;
    column_ = cell + 2;
    return cell + 1;
}

// Erases the row from `column` on, all of it blank on the screen.
void TerminalFrame::clearTo(Bytes& out, const TextScreen& screen, int row, int column) {
    moveTo(out, row, column);
    // Erased cells take the current background: the terminal's own.
    if (!styleKnown_ || style_.background != -1 || style_.reverse) styleBytes(out, Style{});
    out.append(caps_.clearToEnd);
    for (int c = column; c <= kColumns; ++c) {
        const int at = TextScreen::offset(row, c);
        show(row, c, screen.bytes[at], screen.bytes[at + 1]);
    }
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

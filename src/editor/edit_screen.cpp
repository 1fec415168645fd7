// The editing screen: title box, legend, the page of words written straight
// into the screen's cells, and the status panel that ends every key.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "editor/edit_screen.h"
#include "editor/word_store.h"
#include "gridfill_version.h"

namespace editor {

void placeCursor(Editor& ed, int row, int column) { ed.io.console.locate(row, column); }

namespace {
void drawOwedMessageBlank(Editor& ed);
}

void writeMessage(Editor& ed, std::string_view text, bool lineEnd) {
    // A message that stays on row 1 right of the page touches no cell of
    // the owed page or panel: only an owed wipe of the area must go first.
    if (ed.owed.deferring && text.size() <= static_cast<size_t>(console::kColumns - 32 + 1)) {
        drawOwedMessageBlank(ed);
    } else {
        drawOwed(ed);
    }
    ed.io.console.locate(1, 32);
    ed.io.console.print(text);
    if (lineEnd) ed.io.console.newLine();
}

namespace {

void drawBoxRule(console::Console& con) { con.print(std::string(23, static_cast<char>(205))); }

constexpr struct {
    int row;
    const char* text;
} kLegend[] = {
    {9, "F1 = Help."},
    {11, "F3 = Save & quit."},
    {13, "F4 = Save & resume. "},
    {15, "F9 = Search."},
    {17, "Ctrl-End = End of list."},
    {19, "Press ESC key to quit."},
};

}  // namespace

void drawTitleBox(Editor& ed) {
    console::Console& con = ed.io.console;
    const std::string side(1, static_cast<char>(186));
    con.locate(3, 56);
    con.putChar(201);
    drawBoxRule(con);
    con.putChar(187);
    con.newLine();
    con.locate(4, 56);
    constexpr std::string_view kVersionLine = "  GRIDFILL  Ver. " GRIDFILL_VERSION_SHORT "   ";
    static_assert(kVersionLine.size() == 23, "the title box is 23 columns inside");
    con.print(side + std::string(kVersionLine) + side);
    con.locate(5, 56);
    con.print(side + "  Word  List  Editor   " + side);
    con.locate(6, 56);
    con.putChar(200);
    drawBoxRule(con);
    con.putChar(188);
}

void drawEditScreen(Editor& ed, bool clearFirst) {
    console::Console& con = ed.io.console;
    if (clearFirst) con.clear();
    if (ed.st.wordCount < 1) ed.st.wordCount = 1;
    drawTitleBox(ed);
    con.locate(7, 57);
    con.print("File name: " + ed.st.file.listFileName);
    for (const auto& line : kLegend) {
        con.locate(line.row, 57);
        con.print(line.text);
    }
    drawPage(ed);
    con.locate(1, 1, true);
}

namespace {

// The page from the store, as drawPage describes it.
void drawPageNow(Editor& ed) {
    const EditorState& st = ed.st;
    const int length = st.wordLength;
    // The store never passes 65,535 bytes, so the low 16 bits are the values.
    const int total = static_cast<uint16_t>(st.wordCount) * length;
    const int top = static_cast<uint16_t>(st.topOffset);
    int blankRows = top + kPageRows * length > total ? (top + kPageRows * length - total) / length : 0;
    int wordRows = kPageRows - blankRows;
    static const uint8_t blanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Whole cells, a row at a time.
    uint8_t* cells = ed.io.screen.bytes.data();
    for (int r = 0; r < kPageRows; ++r, cells += 2 * console::kColumns) {
        const uint8_t* from = r < wordRows ? st.store.block.data() + top + r * length : blanks;
        for (int c = 0; c < length; ++c) {
            cells[2 * c] = from[c];
            cells[2 * c + 1] = console::kAttrGrey;
        }
    }
}

constexpr int kPanelColumn = 57;
constexpr int kMessageColumn = 32;
constexpr int kMessageCells = 39;
// The status panel's layout, for its eager and its owed drawing alike:
// each line a label and a number from kPanelColumn, then kPanelTrail blanks.
constexpr const char* kPanelLabels[3] = {"Word # =", "Total words=", "Total bytes="};
constexpr int kPanelLabelCells[3] = {static_cast<int>(std::char_traits<char>::length(kPanelLabels[0])),
                                      static_cast<int>(std::char_traits<char>::length(kPanelLabels[1])),
                                      static_cast<int>(std::char_traits<char>::length(kPanelLabels[2]))};
constexpr int kPanelRows[3] = {21, 23, 25};
constexpr int kPanelTrail = 4;
constexpr const char* kPanelTrailBlanks = "    ";
static_assert(std::char_traits<char>::length(kPanelTrailBlanks) == kPanelTrail);

std::array<long long, 3> panelNumbers(const EditorState& st) {
    return {wordNumber(st), st.wordCount, static_cast<long long>(st.wordCount) * st.wordLength};
}

unsigned long long magnitude(long long value) {
    return value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
}

// Cells printNumber writes: sign, digits, a blank.
int numberCells(long long value) {
    unsigned long long rest = magnitude(value);
    int digits = 1;
    while (rest >= 10) {
        rest /= 10;
        ++digits;
    }
    return digits + 2;
}

// Text into the cells of one row from `column`, within the row.
void putCells(console::TextScreen& screen, int row, int column, std::string_view text, uint8_t attribute) {
    uint8_t* cell = screen.bytes.data() + console::TextScreen::offset(row, column);
    const size_t room = static_cast<size_t>(console::kColumns - column + 1);
    for (size_t k = 0; k < text.size() && k < room; ++k) {
        cell[2 * k] = static_cast<uint8_t>(text[k]);
        cell[2 * k + 1] = attribute;
    }
}

void drawOwedPanel(Editor& ed) {
    OwedDrawing& owed = ed.owed;
    const std::array<long long, 3> numbers = panelNumbers(ed.st);
    for (size_t i = 0; i < 3; ++i) {
        char line[console::kColumns + 32];
        const size_t label = static_cast<size_t>(kPanelLabelCells[i]);
        std::memcpy(line, kPanelLabels[i], label);
        char digits[24];
        const std::string_view number = console::numberText(numbers[i], digits);
        const size_t numberSize = number.size();
        std::memcpy(line + label, number.data(), numberSize);
        // The blanks of this print, and those a longer number left behind
        // (its cells past this one's number were its trailing blanks).
        const size_t widest = static_cast<size_t>(kPanelLabelCells[i] + kPanelTrail) +
                              static_cast<size_t>(numberCells(static_cast<long long>(owed.widestNumber[i])));
        const size_t size = std::min(std::max(label + numberSize + kPanelTrail, widest), sizeof line);
        if (size > label + numberSize) std::memset(line + label + numberSize, ' ', size - label - numberSize);
        putCells(ed.io.screen, kPanelRows[i], kPanelColumn, std::string_view(line, size), owed.panelAttribute);
    }
    owed.widestNumber = {};
}

void drawOwedMessageBlank(Editor& ed) {
    OwedDrawing& owed = ed.owed;
    if (!owed.messageBlank) return;
    static constexpr char kBlanks[kMessageCells + 1] = "                                       ";
    static_assert(std::char_traits<char>::length(kBlanks) == kMessageCells);
    putCells(ed.io.screen, 1, kMessageColumn, std::string_view(kBlanks, kMessageCells), owed.messageAttribute);
    owed.messageBlank = false;
}

// The status panel owed: the console's cursor ends where the prints and the
// placing of the cursor would have left it.
void owePanel(Editor& ed) {
    OwedDrawing& owed = ed.owed;
    console::Console& con = ed.io.console;
    if (owed.panel && owed.panelAttribute != con.attribute()) drawOwed(ed);
    owed.panel = true;
    owed.panelAttribute = con.attribute();
    // A number's cells grow with its magnitude: the largest one stands for
    // the widest print.
    const std::array<long long, 3> numbers = panelNumbers(ed.st);
    for (size_t i = 0; i < 3; ++i) owed.widestNumber[i] = std::max(owed.widestNumber[i], magnitude(numbers[i]));
    const EditorState& st = ed.st;
    if (st.cursorRow < 1 || st.cursorRow > console::kRows || st.cursorColumn < 1 ||
        st.cursorColumn > console::kColumns) {
        // Placing the cursor keeps what is out of range from the last print.
        con.locate(kPanelRows[2], kPanelColumn + kPanelLabelCells[2] + numberCells(numbers[2]) + kPanelTrail);
    }
    placeCursor(ed);
}

}  // namespace

void drawPage(Editor& ed) {
    // During the sweep the page is drawn only when it is looked at.
    if (ed.owed.deferring) {
        ed.owed.page = true;
        return;
    }
    drawPageNow(ed);
}

void drawStatusPanel(Editor& ed) {
    if (ed.owed.deferring) {
        owePanel(ed);
        return;
    }
    console::Console& con = ed.io.console;
    const std::array<long long, 3> numbers = panelNumbers(ed.st);
    for (size_t i = 0; i < 3; ++i) {
        con.locate(kPanelRows[i], kPanelColumn);
        con.print(kPanelLabels[i]);
        con.printNumber(numbers[i]);
        con.print(kPanelTrailBlanks);
    }
    placeCursor(ed);
}

void blankMessageArea(Editor& ed) {
    console::Console& con = ed.io.console;
    if (ed.owed.deferring) {
        // Each wipe covers the whole area, so only the last one counts.
        ed.owed.messageBlank = true;
        ed.owed.messageAttribute = con.attribute();
        con.locate(1, kMessageColumn + kMessageCells);
        return;
    }
    static const std::string kBlankMessage(kMessageCells, ' ');
    writeMessage(ed, kBlankMessage, false);
}

uint8_t shownCharacter(const Editor& ed, int row, int column) {
    const EditorState& st = ed.st;
    if (!ed.owed.page || column > st.wordLength || row < 1 || row > kPageRows) {
        return ed.io.screen.character(row, column);
    }
    const int total = static_cast<uint16_t>(st.wordCount) * st.wordLength;
    const int at = static_cast<uint16_t>(st.topOffset) + (row - 1) * st.wordLength;
    return at + st.wordLength <= total ? st.store.block[static_cast<size_t>(at + column - 1)] : uint8_t{' '};
}

void shownRow(const Editor& ed, int row, uint8_t* cells, int count) {
    const EditorState& st = ed.st;
    int c = 0;
    if (ed.owed.page && row >= 1 && row <= kPageRows) {
        const int total = static_cast<uint16_t>(st.wordCount) * st.wordLength;
        const int at = static_cast<uint16_t>(st.topOffset) + (row - 1) * st.wordLength;
        const int fromPage = std::min<int>(count, st.wordLength);
        if (at + st.wordLength <= total) {
            std::memcpy(cells, st.store.block.data() + at, static_cast<size_t>(fromPage));
        } else {
            std::memset(cells, ' ', static_cast<size_t>(fromPage));
        }
        c = fromPage;
    }
    const uint8_t* screenCells = ed.io.screen.bytes.data() + console::TextScreen::offset(row, 1);
    for (; c < count; ++c) cells[c] = screenCells[2 * c];
}

void drawOwed(Editor& ed) {
    OwedDrawing& owed = ed.owed;
    if (owed.page) drawPageNow(ed);
    drawOwedMessageBlank(ed);
    if (owed.panel) drawOwedPanel(ed);
    owed.page = false;
    owed.panel = false;
}

void stopOwingDrawing(Editor& ed) {
    drawOwed(ed);
    ed.owed.deferring = false;
    ed.owed.clockSaidDue = false;
}

void presentSweepStep(Editor& ed) {
    if (!ed.eagerSweepDrawing) ed.owed.deferring = true;
    if (!ed.presentWhileWorking) return;
    const bool told = std::exchange(ed.owed.clockSaidDue, false);
    if (!told && ed.presentDue && !ed.presentDue()) return;
    drawOwed(ed);
    ed.presentWhileWorking();
}

}  // namespace editor

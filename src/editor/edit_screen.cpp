// The editing screen: title box, legend, the page of words written straight
// into the screen's cells, and the status panel that ends every key.
#include "editor/editor.h"

namespace editor {

int32_t recordOfRow(const EditorState& st, int row) { return st.topOffset / st.wordLength + row; }
bool holdsLastWord(const EditorState& st, int row) { return recordOfRow(st, row) == st.wordCount; }
bool liesPastLastWord(const EditorState& st, int row) { return recordOfRow(st, row) > st.wordCount; }
int rowOfLastWord(const EditorState& st) { return static_cast<int>(st.wordCount - st.topOffset / st.wordLength); }
int32_t wordNumber(const EditorState& st) { return st.topOffset / st.wordLength + st.cursorRow; }

void placeCursor(Editor& ed, int row, int column) { ed.io.console.locate(row, column); }

void writeMessage(Editor& ed, const std::string& text, bool lineEnd) {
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
    con.print(side + "  GRIDFILL  Ver. 2.2   " + side);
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
    con.print("File name: " + ed.st.listFileName);
    for (const auto& line : kLegend) {
        con.locate(line.row, 57);
        con.print(line.text);
    }
    drawPage(ed);
    con.locate(1, 1, true);
}

void drawPage(Editor& ed) {
    const EditorState& st = ed.st;
    const int length = st.wordLength;
    // The store never passes 65,535 bytes, so the low 16 bits are the values.
    const int total = static_cast<uint16_t>(st.wordCount) * length;
    const int top = static_cast<uint16_t>(st.topOffset);
    int blankRows = top + kPageRows * length > total ? (top + kPageRows * length - total) / length : 0;
    int wordRows = kPageRows - blankRows;
    static const uint8_t blanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                       ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    // Whole cells, a row at a time: this runs at every step of the sweep.
    uint8_t* cells = ed.io.screen.bytes.data();
    for (int r = 0; r < kPageRows; ++r, cells += 2 * console::kColumns) {
        const uint8_t* from = r < wordRows ? st.storeBlock.data() + top + r * length : blanks;
        for (int c = 0; c < length; ++c) {
            cells[2 * c] = from[c];
            cells[2 * c + 1] = console::kAttrGrey;
        }
    }
}

void drawStatusPanel(Editor& ed) {
    console::Console& con = ed.io.console;
    const EditorState& st = ed.st;
    con.locate(21, 57);
    con.print("Word # =");
    con.printNumber(wordNumber(st));
    con.print("    ");
    con.locate(23, 57);
    con.print("Total words=");
    con.printNumber(st.wordCount);
    con.print("    ");
    con.locate(25, 57);
    con.print("Total bytes=");
    con.printNumber(static_cast<long long>(st.wordCount) * st.wordLength);
    con.print("    ");
    placeCursor(ed);
}

}  // namespace editor

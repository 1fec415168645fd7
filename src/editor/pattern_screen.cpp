// The pattern screen (Shift-F9): a word pattern typed, checked against the
// list's length, and the first fitting word after the cursor's brought onto
// row 1; Ctrl-N and Ctrl-P step to the next and previous fitting word.
#include <algorithm>

#include "console/key_codes.h"
#include "console/symbols.h"
#include "editor/pattern_screen.h"
#include "editor/dialog_screen.h"
#include "editor/edit_screen.h"
#include "editor/line_leave.h"
#include "editor/emergency_save.h"
#include "wordlist/pattern.h"

namespace editor {
namespace {

namespace k = console::keys;

constexpr size_t kMessageCells = 39;

void drawPatternScreen(Editor& ed) { drawDialogScreen(ed, 32, "SEARCH FOR PATTERN"); }

void refuse(console::Console& con, const std::string& text) {
    con.newLine();
    con.printLine(text);
    con.printLine();
}

// Why a pattern cannot fit a word of this list, or nothing when it can.
std::string lengthProblem(const wordlist::Pattern& pattern, int length) {
    if (pattern.canFit(length)) return {};
    const std::string letters = std::to_string(length);
    if (pattern.starCount == 0) {
        return "The words here have " + letters + " letters; the pattern asks for " +
               std::to_string(pattern.letterCount) + ".";
    }
    return "The words here have " + letters + " letters; the pattern asks for at least " +
           std::to_string(pattern.letterCount) + ".";
}

// The line-leave check as F9 runs it, its repeat after a blanked duplicate
// last row included, so that the store holds what the screen shows.
bool settleRowAsF9Does(Editor& ed) {
    EditorState& st = ed.st;
    const uint16_t key = st.keyCode;
    st.keyCode = k::kF9;
    bool accepted = leaveRow(ed);
    if (accepted && st.guards.endDuplicateBlanked) {
        st.guards.endDuplicateBlanked = false;
        st.guards.wordDeleted = false;
        st.guards.rowChecked = false;
        accepted = leaveRow(ed);
    }
    st.keyCode = key;
    return accepted;
}

// The record the cursor stands on.
int32_t currentRecord(const EditorState& st) {
    return std::min(recordOfRow(st, st.cursorRow), st.wordCount);
}

enum class Direction { next, previous };

// The fitting record after (or before) the current one, wrapping round;
// writes how many fit and which one it is to `index`.
uint32_t stepTo(const std::vector<uint32_t>& fitting, uint32_t current, Direction direction, size_t& index) {
    if (direction == Direction::next) {
        auto it = std::upper_bound(fitting.begin(), fitting.end(), current);
        index = it == fitting.end() ? 0 : static_cast<size_t>(it - fitting.begin());
    } else {
        auto it = std::lower_bound(fitting.begin(), fitting.end(), current);
        index = it == fitting.begin() ? fitting.size() - 1 : static_cast<size_t>(it - fitting.begin()) - 1;
    }
    return fitting[index];
}

std::string fitMessage(const EditorState& st, uint32_t record, size_t index, size_t count) {
    const std::string counter = std::to_string(index + 1) + " of " + std::to_string(count);
    const std::string word(reinterpret_cast<const char*>(st.store.block.data()) + (record - 1) * st.wordLength,
                           st.wordLength);
    std::string message = "\x11- " + word + "  " + counter;
    // A long word is on row 1 anyway; the count is what must show.
    if (message.size() > kMessageCells) message = "\x11- " + counter;
    return message;
}

std::string noFitMessage(const std::string& text) {
    std::string message = "No word fits " + text + ".";
    if (message.size() > kMessageCells) message = "No word fits the pattern.";
    return message;
}

std::vector<uint32_t> fittingRecords(const EditorState& st) {
    return wordlist::fittingRecords(st.store.block.data(), st.wordLength, static_cast<uint32_t>(st.wordCount),
                                    *st.pattern.compiled);
}

// Brings the fitting word onto row 1 as a found word comes, with its message.
void showFitting(Editor& ed, uint32_t record, const std::string& message, bool redrawWholeScreen) {
    EditorState& st = ed.st;
    st.topOffset = static_cast<int32_t>(record - 1) * st.wordLength;
    st.cursorRow = 1;
    st.cursorColumn = 1;
    if (redrawWholeScreen) {
        console::Console& con = ed.io.console;
        con.clear();
        con.locate(1, 32);
        con.print(message);
        drawEditScreen(ed, false);
        return;
    }
    drawPage(ed);
    writeMessage(ed, message, false);
    placeCursor(ed);
}

void patternDialog(Editor& ed) {
    console::Console& con = ed.io.console;
    EditorState& st = ed.st;
    drawPatternScreen(ed);
    for (;;) {
        con.printLine("Type pattern (C?T, [AEIOU], [^AEIOU], C*T) and press ENTER" + console::kEnterSymbol + " key");
        const std::string line = con.lineInput();
        if (line.empty()) {
            drawEditScreen(ed);
            return;
        }
        wordlist::PatternParse parsed = wordlist::parsePattern(line);
        if (!parsed.pattern) {
            refuse(con, parsed.error);
            continue;
        }
        if (std::string problem = lengthProblem(*parsed.pattern, st.wordLength); !problem.empty()) {
            refuse(con, problem);
            continue;
        }
        st.pattern.compiled = std::move(parsed.pattern);
        st.pattern.text = line;
        const std::vector<uint32_t> fitting = fittingRecords(st);
        if (fitting.empty()) {
            drawEditScreen(ed);
            writeMessage(ed, noFitMessage(line), false);
            placeCursor(ed);
            return;
        }
        size_t index = 0;
        const uint32_t record = stepTo(fitting, static_cast<uint32_t>(currentRecord(st)), Direction::next, index);
        showFitting(ed, record, fitMessage(st, record, index, fitting.size()), true);
        return;
    }
}

Flow stepKey(Editor& ed, Direction direction) {
    EditorState& st = ed.st;
    if (!st.pattern.compiled) return Flow::status;
    if (!settleRowAsF9Does(ed)) return Flow::abandon;
    const std::vector<uint32_t> fitting = fittingRecords(st);
    if (fitting.empty()) {
        writeMessage(ed, noFitMessage(st.pattern.text), false);
        placeCursor(ed);
        return Flow::status;
    }
    size_t index = 0;
    const uint32_t record = stepTo(fitting, static_cast<uint32_t>(currentRecord(st)), direction, index);
    showFitting(ed, record, fitMessage(st, record, index, fitting.size()), false);
    return Flow::status;
}

}  // namespace

Flow patternKey(Editor& ed) {
    if (!settleRowAsF9Does(ed)) return Flow::abandon;
    RowSettledScope settled;  // checked as F9 checks it
    patternDialog(ed);
    return Flow::status;
}

Flow nextFittingKey(Editor& ed) { return stepKey(ed, Direction::next); }
Flow previousFittingKey(Editor& ed) { return stepKey(ed, Direction::previous); }

}  // namespace editor

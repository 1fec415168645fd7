#pragma once
// The editing screen: the title box and legend, the page of words, the
// status panel and the message area; the arithmetic between screen rows and
// records; and the drawing the duplicate sweep owes the screen until it is
// looked at.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace editor {

void drawEditScreen(Editor& ed, bool clearFirst = true);
void drawTitleBox(Editor& ed);
void drawPage(Editor& ed);
void drawStatusPanel(Editor& ed);
inline int32_t wordNumber(const EditorState& st) { return st.topOffset / st.wordLength + st.cursorRow; }
// The dispatch's wipe of the message area.
void blankMessageArea(Editor& ed);
// A character of the screen as it stands once the owed drawing is done.
uint8_t shownCharacter(const Editor& ed, int row, int column);
// Columns 1..count of a row as shownCharacter gives them (count <= 80).
void shownRow(const Editor& ed, int row, uint8_t* cells, int count);

// the sweep's steps
// Each step, before it is dispatched: from here on its drawing is owed, and
// the screen is drawn and presented if a present is due.
void presentSweepStep(Editor& ed);
// Does the owed drawing: before anything else writes to the screen.
void drawOwed(Editor& ed);
// Does it and owes no more: the sweep is over, a key is waited for.
void stopOwingDrawing(Editor& ed);

// row arithmetic
// Asked at every step of the sweep, so inline.
inline int32_t recordOfRow(const EditorState& st, int row) { return st.topOffset / st.wordLength + row; }
inline bool holdsLastWord(const EditorState& st, int row) { return recordOfRow(st, row) == st.wordCount; }
inline bool liesPastLastWord(const EditorState& st, int row) { return recordOfRow(st, row) > st.wordCount; }
inline int rowOfLastWord(const EditorState& st) { return static_cast<int>(st.wordCount - st.topOffset / st.wordLength); }
void placeCursor(Editor& ed, int row, int column);
inline void placeCursor(Editor& ed) { placeCursor(ed, ed.st.cursorRow, ed.st.cursorColumn); }
inline int editRow(const Editor& ed) { return ed.io.console.row(); }
void writeMessage(Editor& ed, std::string_view text, bool lineEnd = true);

}  // namespace editor

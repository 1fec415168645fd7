#pragma once
// Moving the cursor by column, row and page, and the finishing step that
// every moving key ends in; the handlers of the dispatch table's moving keys.
#include "editor/editor.h"

namespace editor {

Flow wrapColumn(Editor& ed);
Flow moveRowUp(Editor& ed);
Flow moveRowDown(Editor& ed);
Flow finishKey(Editor& ed);
Flow downHandler(Editor& ed);
Flow pageUpHandler(Editor& ed);
Flow pageDownHandler(Editor& ed);
Flow bottomRowHandler(Editor& ed);
Flow endOfListHandler(Editor& ed);
void clampLastPage(Editor& ed);
// Moves a page that reaches past the end of the list so the last word is on
// row 25, or to the start when the whole list fits.
void showEndOfListOnPage(Editor& ed);

}  // namespace editor

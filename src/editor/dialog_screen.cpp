// The frame of a screen that stands in for the editing screen while one
// line is typed (the search and pattern screens): the banner, the title, the
// escape line, and the cursor where the prompt goes.
#include "console/banner.h"
#include "console/symbols.h"
#include "editor/dialog_screen.h"

namespace editor {

void drawDialogScreen(Editor& ed, int titleColumn, const std::string& title) {
    console::Console& con = ed.io.console;
    con.clear();
    console::drawBanner(ed.io.screen);
    con.locate(9, titleColumn);
    con.printLine(title);
    con.locate(25, 1);
    con.print("Press just the ENTER" + console::kEnterSymbol + " key to escape.");
    con.locate(11, 1);
}

}  // namespace editor

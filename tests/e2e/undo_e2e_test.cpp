// Undo and redo in WORDKEEP as a new user meets them in tmux: a list with
// duplicates swept with Shift-F10 and every word brought back with Alt-U;
// Shift-Del, Alt-Backspace, Alt-E; and the file as ESC, N leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::kWordkeep;
using e2e::TmuxSession;
using Workspace = e2e::EditorWorkspace;

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// The words on the page, rows 1 to `rows`, columns 1 to 3.
std::vector<std::string> page(TmuxSession& tmux, int rows) {
    std::vector<std::string> words;
    for (int r = 1; r <= rows; ++r) words.push_back(tmux.row(r).substr(0, 3));
    return words;
}

TEST(UndoEndToEnd, TheSweepIsTakenBackWholeAndShiftDelIsUndoneAndRedone) {
    if (e2e::runCommand({"tmux", "-V"}).status != 0) GTEST_SKIP() << "tmux is not installed";
    Workspace ws;
    const std::vector<std::string> words = {"CAT", "DOG", "CAT", "EMU", "DOG", "FOX", "CAT", "EMU", "GNU", "CAT"};
    std::string list;
    for (const std::string& w : words) list += w;
    ws.write("3LETTER.LST", list);
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 10"));

    // The sweep, from CAT on row 1.
    tmux.sendKeys({"S-F10"});
    ASSERT_TRUE(tmux.waitFor("Total words= 5")) << tmux.screenText();
    EXPECT_EQ(page(tmux, 5), (std::vector<std::string>{"DOG", "EMU", "FOX", "GNU", "CAT"}));
    // Alt-U: every word back on the page, in its place.
    tmux.sendKeys({"M-u"});
    ASSERT_TRUE(tmux.waitFor("Undone: 5 words deleted.")) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("Total words= 10"));
    EXPECT_EQ(page(tmux, 10), words) << tmux.screenText();
    EXPECT_EQ(trimmed(tmux.row(11).substr(0, 3)), "");

    // The cursor is on the first word the sweep deleted (row 1); the message
    // goes with the next key, as every message does.
    EXPECT_EQ(tmux.cursor(), std::make_pair(1, 1));
    tmux.sendKeys({"Right"});
    ASSERT_TRUE(tmux.waitUntil([&] { return tmux.row(1).find("Undone") == std::string::npos; }));

    // Shift-Del on row 1 (CAT), undone with Alt-Backspace, made again with
    // Alt-E. (Moving off a row would delete it here: the list is full of
    // duplicates again.)
    tmux.sendKeys({"S-DC"});
    ASSERT_TRUE(tmux.waitFor("Total words= 9"));
    EXPECT_EQ(tmux.row(1).substr(0, 3), "DOG");
    tmux.sendKeys({"M-BSpace"});
    ASSERT_TRUE(tmux.waitFor("Undone: CAT deleted.")) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("Total words= 10"));
    EXPECT_EQ(page(tmux, 10), words) << tmux.screenText();
    EXPECT_EQ(tmux.cursor(), std::make_pair(1, 1));
    tmux.sendKeys({"M-e"});
    ASSERT_TRUE(tmux.waitFor("Redone: CAT deleted.")) << tmux.screenText();
    EXPECT_TRUE(tmux.waitFor("Total words= 9"));
    EXPECT_EQ(tmux.row(1).substr(0, 3), "DOG");
    tmux.sendKeys({"M-e"});
    ASSERT_TRUE(tmux.waitFor("Nothing to redo.")) << tmux.screenText();
    tmux.sendKeys({"M-u"});
    ASSERT_TRUE(tmux.waitFor("Undone: CAT deleted.")) << tmux.screenText();

    // Nothing was saved: ESC, N leaves the file as it was.
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Save changes (Yes / No)?"));
    tmux.sendKeys({"n"});
    ASSERT_TRUE(tmux.waitFor("Type number"));
    EXPECT_EQ(ws.read("3LETTER.LST"), list);
    tmux.sendKeys({"0", "Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
}

}  // namespace

// While the window is too small only the size notice is seen, so nothing
// typed then may act: not a question answered unseen, not a letter stored.
#include <gtest/gtest.h>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;
using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;
using namespace std::chrono_literals;

TEST(SizeNotice, AKeyScriptTypedUnderTheNoticeChangesNothing) {
    Workspace ws;
    ws.write("3LETTER.LST", "CATDOGEMU");
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep + " 2>err.txt", ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 3"));
    tmux.sendKeys({"Down"});
    ASSERT_TRUE(tmux.waitFor("Word # = 2 "));
    const std::vector<std::string> before = tmux.capture();

    tmux.resize(70, 20);
    ASSERT_TRUE(tmux.waitFor("Please make the terminal at least 80 x 25 (it is 70 x 20).")) << tmux.screenText();
    // ESC n closes the list unsaved, 0 ENTER leaves; letters are stored,
    // Shift-Del deletes a word, F4 saves.
    tmux.sendKeys({"Escape", "n", "0", "Enter"});
    tmux.sendKeys({"f", "o", "x", "S-DC", "Down", "g", "n", "u", "F4"});
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(tmux.exited());
    tmux.resize(80, 25);
    ASSERT_TRUE(tmux.waitFor("Word # = 2 ")) << tmux.screenText();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(tmux.capture(), before);
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATDOGEMU");

    // Keys typed once the screen is back act as ever.
    tmux.sendKeys({"S-DC", "F4"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved.")) << tmux.screenText();
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATEMU");
    tmux.sendKeys({"Escape", "n", "0", "Enter"});
    EXPECT_EQ(tmux.waitForExit(), 0);
    EXPECT_EQ(ws.read("err.txt"), "");
}

}  // namespace

// WORDKEEP itself in tmux: real key sequences, real drawing, terminal restore.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::TmuxSession;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using e2e::kWordkeep;
using Workspace = e2e::EditorWorkspace;

// Strips blanks from the right end and keeps those on the left, so a comparison still pins the
// column where the text starts. A row of nothing but blanks comes back empty. The argument is a
// copy, so the caller's row keeps its padding.
std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Each waitFor is the sync point for the checks below it: the rows are read once, without retry,
// so they must follow text that shows the new screen has been drawn.
TEST(EditorEndToEnd, NewListInAnEmptyDirectoryAndTerminalRestored) {
    Workspace ws;
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("WORD LIST EDITOR  Ver. 2.2"));
    EXPECT_EQ(trimmed(tmux.row(11)), "Type number of the word list to be edited and press the ENTER◄┘ key.");
    tmux.sendKeys({"5", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 1"));
    EXPECT_NE(tmux.row(3).find("╔═══════════════════════╗"), std::string::npos);
    EXPECT_NE(tmux.row(7).find("File name: 5LETTER.LST"), std::string::npos);
    EXPECT_NE(tmux.row(21).find("Word # = 1"), std::string::npos);
    EXPECT_NE(tmux.row(25).find("Total bytes= 5"), std::string::npos);
    // The new list is on disk before any save: one blank word of five letters, which is the same 5
    // that the byte total on the screen shows.
    EXPECT_EQ(ws.read("5LETTER.LST"), "     ");
    // Answering n leads back to the number prompt rather than out of the program, so 0 is still
    // needed to end it.
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Save changes (Yes / No)?"));
    tmux.sendKeys({"n"});
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"0", "Enter"});
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

// Traces one insertion. CAT fills word 1 and opens word 2, DOG fills word 2, Up goes back to DOG,
// and Shift-Insert opens a row there for EMU. The order on screen and on disk is then CAT, EMU,
// DOG.
TEST(EditorEndToEnd, TypeInsertAndSaveAsANewUserWould) {
    Workspace ws;
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 1"));
    tmux.sendKeys({"c", "a", "t"});
    ASSERT_TRUE(tmux.waitFor("Total words= 2"));
    EXPECT_NE(tmux.row(21).find("Word # = 2"), std::string::npos);
    tmux.sendKeys({"d", "o", "g", "Up", "S-IC", "e", "m", "u", "F4"});
    ASSERT_TRUE(tmux.waitFor("3LETTER.LST saved."));
    // Nine bytes are three words of three letters: the typed lower case is stored as capitals, and
    // nothing stands between or after the words.
    EXPECT_EQ(ws.read("3LETTER.LST"), "CATEMUDOG");
    EXPECT_EQ(tmux.row(1).substr(0, 3), "CAT");
    // The 18 characters of the message are followed by 18 blanks, so leftovers of earlier text in
    // that field would fail. The offset 31 counts bytes, which equals the column here because the
    // text before it is ASCII.
    EXPECT_EQ(tmux.row(1).substr(31, 36), "3LETTER.LST saved.                  ");
    EXPECT_EQ(tmux.row(2).substr(0, 3), "EMU");
    EXPECT_EQ(tmux.row(3).substr(0, 3), "DOG");
}

// Builds 200 bytes with no separators. The first letter runs through the alphabet and the second
// counts the rounds: word 1 is AAXYZ, word 26 is ZAXYZ, word 27 is ABXYZ and word 40 is NBXYZ. No
// two words are equal.
std::string fortyWords() {
    std::string all;
    for (int i = 0; i < 40; ++i) all += std::string{char('A' + i % 26), char('A' + i / 26), 'X', 'Y', 'Z'};
    return all;
}

// Every key reaches the editor as its code, under each terminal type.
class EditorKeys : public ::testing::TestWithParam<const char*> {};

TEST_P(EditorKeys, HelpPageKeysMoveAsDescribed) {
    Workspace ws;
    ws.write("5LETTER.LST", fortyWords());
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env(GetParam())));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"5", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 40"));
    struct Step {
        const char* key;
        const char* wordNumber;
        const char* totalWords;
    };
    // The steps form one chain, each starting where the one before it ended, so adding or moving a
    // step changes the numbers after it. Shift-Down from 17 would reach 41 by a stride of 24 but
    // stops at the last word, 40. Ctrl-End opens a blank word 41, which is gone again once
    // Shift-Up leaves it. Shift-Delete takes a word out, hence 39 from there on. The blank after
    // each number keeps "Word # = 1 " from matching 16.
    for (Step step : {Step{"NPage", "Word # = 16 ", "40"}, Step{"Down", "Word # = 17 ", "40"},
                      Step{"S-Down", "Word # = 40 ", "40"}, Step{"PPage", "Word # = 25 ", "40"},
                      Step{"C-Home", "Word # = 1 ", "40"}, Step{"End", "Word # = 25 ", "40"},
                      Step{"S-Up", "Word # = 1 ", "40"}, Step{"C-End", "Word # = 41 ", "41"},
                      Step{"S-Up", "Word # = 17 ", "40"}, Step{"Home", "Word # = 17 ", "40"},
                      Step{"Tab", "Word # = 18 ", "40"}, Step{"BTab", "Word # = 17 ", "40"},
                      Step{"BSpace", "Word # = 17 ", "40"}, Step{"S-DC", "Word # = 17 ", "39"},
                      Step{"S-PPage", "Word # = 1 ", "39"}, Step{"S-NPage", "Word # = 15 ", "39"},
                      Step{"S-Home", "Word # = 15 ", "39"}, Step{"S-End", "Word # = 39 ", "39"}}) {
        SCOPED_TRACE(step.key);
        tmux.sendKeys({step.key});
        // The key is handled in another process, so both rows are polled until they agree with the
        // step, for up to three seconds.
        EXPECT_TRUE(tmux.waitUntil([&] {
            return tmux.row(21).find(step.wordNumber) != std::string::npos &&
                   tmux.row(23).find(std::string("Total words= ") + step.totalWords + " ") != std::string::npos;
        }, 3000ms)) << tmux.row(21) << " / " << tmux.row(23);
    }
    // The last word, NBXYZ, stands on row 25. Two steps right reach the X; deleting it pulls YZ
    // left and leaves a blank at the end, so the word becomes "NBYZ " and counts as incomplete.
    tmux.sendKeys({"Right", "Right", "DC", "S-Right"});
    EXPECT_TRUE(tmux.waitUntil([&] { return tmux.row(25).substr(2, 3) == "YZ "; }, 3000ms)) << tmux.row(25);
    tmux.sendKeys({"S-Left", "F1"});
    ASSERT_TRUE(tmux.waitFor("HELP FOR WORD LIST EDITOR"));
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 39"));
    tmux.sendKeys({"F3"});  // the incomplete row is deleted by the save
    ASSERT_TRUE(tmux.waitFor("Type number"));
    // Of the 39 words the shortened one is dropped, which leaves 38 words or 190 bytes.
    EXPECT_EQ(ws.read("5LETTER.LST").size(), 38u * 5);
    tmux.sendKeys({"0", "Enter"});
    ASSERT_TRUE(tmux.waitForExit());
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

INSTANTIATE_TEST_SUITE_P(Terminals, EditorKeys,
                         ::testing::Values("tmux-256color", "screen", "xterm-256color", "linux"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             // GoogleTest accepts letters, digits and underscores in a parameter's
                             // name, so "tmux-256color" becomes "tmux_256color".
                             std::string name = param.param;
                             for (char& c : name) if (c == '-') c = '_';
                             return name;
                         });

// CAT and DOG each occur twice among the six words. The sweep leaves EMU, CAT, FOX, DOG: DOG comes
// after FOX, which shows that the later copy is the one kept.
TEST(EditorEndToEnd, SweepAndSearch) {
    Workspace ws;
    ws.write("3LETTER.LST", "EMUCATDOGCATFOXDOG");
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 6"));
    tmux.sendKeys({"S-F10"});
    ASSERT_TRUE(tmux.waitFor("Total words= 4"));
    tmux.sendKeys({"F4"});
    ASSERT_TRUE(tmux.waitFor("saved."));
    EXPECT_EQ(ws.read("3LETTER.LST"), "EMUCATFOXDOG");
    tmux.sendKeys({"F9"});
    ASSERT_TRUE(tmux.waitFor("SEARCH FOR WORD"));
    tmux.sendText("fox");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("◄- Found FOX"));
    // The match is the third word of the swept list, yet it is drawn on the top row: the search
    // scrolls the list to it.
    EXPECT_EQ(tmux.row(1).substr(0, 3), "FOX");
}

TEST(EditorEndToEnd, TerminationSignalRestoresTheTerminal) {
    Workspace ws;
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"4", "Enter"});
    // The signal must arrive while the editing screen is up, when there are changed terminal
    // settings to put back.
    ASSERT_TRUE(tmux.waitFor("Total words= 1"));
    // The pane's process is the shell, so its number serves as the parent in pkill -P. That limits
    // the signal to this session's editor and spares others running at the same time.
    std::string pid = tmux.format("#{pane_pid}");
    // The program is the shell's child.
    std::system(("pkill -TERM -P " + pid + " wordkeep").c_str());
    std::optional<int> status = tmux.waitForExit();
    ASSERT_TRUE(status);
    // Shells report a program ended by a signal as 128 plus the signal's number, here 128 + 15 =
    // 143.
    EXPECT_EQ(*status, 128 + SIGTERM);
    EXPECT_EQ(tmux.sttyAfter(), tmux.sttyBefore());
}

}  // namespace

// Finding words by pattern as a new user would: the pattern screen and
// Ctrl-N in the editor, and gridfill-lists find in a shell, in tmux.
#include <gtest/gtest.h>

#include <string>

#include "e2e/editor_workspace.h"
#include "e2e/tmux_session.h"

namespace {

using e2e::EditorWorkspace;
using e2e::TmuxSession;

// Drives the real programs inside tmux against word lists written to a workspace. One test steps
// through the pattern matches in the editor and leaves without saving, so the list must come back
// byte for byte. The other runs three finds in one shell command and compares all the text left on
// the screen.
const std::string kBin = GRIDFILL_BIN_DIR;

// 200 three-letter words, consonant, vowel, consonant: B.. first, so the
// five that fit C?T (CAT, CET, CIT, COT, CUT) are records 31, 37, 43, 49, 55.
std::string twoHundredWords() {
    std::string all;
    for (char first : std::string("BCDFGHJKLMNPRSTVWYZ")) {
        for (char vowel : std::string("AEIOU")) {
            for (char last : std::string("TNDGPS")) {
                // The size test stops the adding, not the loops. Each first letter gives 5 x 6 =
                // 30 words, so B to H fill 180 records and J supplies the last 20, ending at JON.
                if (all.size() < 600) all += std::string{first, vowel, last};
            }
        }
    }
    return all;
}

TEST(PatternEndToEnd, ShiftF9FindsTheFirstFitAndCtrlNWalksOn) {
    EditorWorkspace ws;
    ws.write("3LETTER.LST", twoHundredWords());
    TmuxSession tmux;
    ASSERT_TRUE(tmux.start(e2e::kWordkeep, ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"3", "Enter"});
    ASSERT_TRUE(tmux.waitFor("Total words= 200"));
    tmux.sendKeys({"S-F9"});
    ASSERT_TRUE(tmux.waitFor("SEARCH FOR PATTERN"));
    EXPECT_NE(tmux.row(11).find("Type pattern (C?T, [AEIOU], [^AEIOU], C*T) and press ENTER◄┘ key"),
              std::string::npos);
    EXPECT_NE(tmux.row(25).find("Press just the ENTER◄┘ key to escape."), std::string::npos);
    // Typed in lower case on purpose: the pattern must still fit the upper-case words in the list.
    tmux.sendText("c?t");
    tmux.sendKeys({"Enter"});
    ASSERT_TRUE(tmux.waitFor("◄- CAT  1 of 5"));
    // The match is brought to the top row, although it is record 31.
    EXPECT_EQ(tmux.row(1).substr(0, 3), "CAT");
    EXPECT_NE(tmux.row(21).find("Word # = 31"), std::string::npos);
    tmux.sendKeys({"C-n"});
    ASSERT_TRUE(tmux.waitFor("◄- CET  2 of 5"));
    EXPECT_EQ(tmux.row(1).substr(0, 3), "CET");
    tmux.sendKeys({"C-n"});
    ASSERT_TRUE(tmux.waitFor("◄- CIT  3 of 5"));
    EXPECT_EQ(tmux.row(1).substr(0, 3), "CIT");
    EXPECT_NE(tmux.row(21).find("Word # = 43"), std::string::npos);
    tmux.sendKeys({"C-p"});
    ASSERT_TRUE(tmux.waitFor("◄- CET  2 of 5"));
    tmux.sendKeys({"Escape"});
    ASSERT_TRUE(tmux.waitFor("Save changes (Yes / No)?"));
    tmux.sendKeys({"n"});
    ASSERT_TRUE(tmux.waitFor("Type number"));
    tmux.sendKeys({"0", "Enter"});
    ASSERT_TRUE(tmux.waitForExit());
    // Searching and answering n must leave the file as it was written.
    EXPECT_EQ(ws.read("3LETTER.LST"), twoHundredWords());
}

TEST(PatternEndToEnd, FindPrintsWhatFitsInAShell) {
    EditorWorkspace ws;
    ws.write("3LETTER.LST", twoHundredWords());
    ws.write("4LETTER.LST", "OATSBEESEELSANTS");
    const std::string lists = e2e::shellQuote(kBin + "/gridfill-lists");
    TmuxSession tmux;
    // The single quotes keep the shell from expanding ?, * and [] as file names. BEES is the one
    // four-letter word that fits neither pattern.
    ASSERT_TRUE(tmux.start(lists + " find 'c?t' '[aeiou]*s'; echo \"status $?\"; " + lists +
                               " find --anagram stna; " + lists + " find --count 'c?t'",
                           ws.dir.string(), ws.env()));
    ASSERT_TRUE(tmux.waitForExit());
    const std::string expected =
        "CAT\nCET\nCIT\nCOT\nCUT\nOATS\nEELS\nANTS\nstatus 0\nANTS\n5\n";
    std::string shown;
    for (const std::string& row : tmux.capture()) {
        // Trailing blanks and empty rows are dropped, so the screen's size does not affect the
        // comparison.
        const size_t end = row.find_last_not_of(' ');
        if (end != std::string::npos) shown += row.substr(0, end + 1) + "\n";
    }
    EXPECT_EQ(shown, expected);
}

}  // namespace

// The pattern screen (Shift-F9) and the steps to the next and previous
// fitting word (Ctrl-N, Ctrl-P), headless.
#include <gtest/gtest.h>

#include "editor/editor_harness.h"
#include "editor/line_leave.h"

namespace editor::testing {
namespace {

const std::string kList = "DOGCATEMUCOTCUT";  // CAT, COT and CUT fit C?T

TEST(PatternScreen, TextsAndRefusals) {
    Session s(3, kList);
    s.press({keys::kShiftF9});
    s.type("c0t\r").type("c??t\r").type("c[at\r");
    s.run();
    EXPECT_EQ(s.row(9, 32, 49), "SEARCH FOR PATTERN");
    EXPECT_EQ(s.row(25, 1, 37), "Press just the ENTER\x11\xD9 key to escape.");
    EXPECT_EQ(s.row(11, 1, 64), "Type pattern (C?T, [AEIOU], [^AEIOU], C*T) and press ENTER\x11\xD9 key");
    EXPECT_EQ(s.row(12, 1, 7), "? c0t  ");
    EXPECT_EQ(s.row(13, 1, 36), "'0' is not a letter a word may hold.");
    EXPECT_EQ(s.row(15, 1, 12), "Type pattern");
    EXPECT_EQ(s.row(17, 1, 54), "The words here have 3 letters; the pattern asks for 4.");
    EXPECT_EQ(s.row(21, 1, 21), "A [ has no closing ].");
    EXPECT_FALSE(s.ed.st.pattern.compiled);

    Session star(3, kList);
    star.press({keys::kShiftF9}).type("c*ttt\r");
    star.run();
    EXPECT_EQ(star.row(13, 1, 63), "The words here have 3 letters; the pattern asks for at least 4.");
}

TEST(PatternScreen, EnterGoesToTheFirstFitAfterTheCursorAndCounts) {
    Session s(3, kList);
    s.press({keys::kShiftF9});
    s.type("c?t\r");
    s.run();
    EXPECT_EQ(s.ed.st.topOffset, 3);  // CAT, record 2, after DOG
    EXPECT_EQ(s.word(1), "CAT");
    EXPECT_EQ(s.message(), padded("\x11- CAT  1 of 3", 39));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.row(4, 57, 64), "  GRIDFI");  // the editing screen's title box is back
}

TEST(PatternScreen, NextAndPreviousWrapRound) {
    struct Case {
        const char* name;
        std::vector<uint16_t> steps;
        int topRecord;  // counted from 0
        std::string message;
    };
    const std::vector<Case> cases = {
        {"next", {keys::kCtrlN}, 3, "\x11- COT  2 of 3"},
        {"next twice", {keys::kCtrlN, keys::kCtrlN}, 4, "\x11- CUT  3 of 3"},
        {"next wraps to the start", {keys::kCtrlN, keys::kCtrlN, keys::kCtrlN}, 1, "\x11- CAT  1 of 3"},
        {"previous wraps to the end", {keys::kCtrlP}, 4, "\x11- CUT  3 of 3"},
        {"previous after next", {keys::kCtrlN, keys::kCtrlN, keys::kCtrlP}, 3, "\x11- COT  2 of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3, kList);
        s.press({keys::kShiftF9});
        s.type("c?t\r");
        for (uint16_t key : c.steps) s.press({key});
        s.run();
        EXPECT_EQ(s.ed.st.topOffset, c.topRecord * 3);
        EXPECT_EQ(s.message(), padded(c.message, 39));
        EXPECT_EQ(s.cursorRow(), 1);
    }
    // The next key clears the message as usual.
    Session s(3, kList);
    s.press({keys::kShiftF9});
    s.type("c?t\r").press({keys::kRight});
    s.run();
    EXPECT_EQ(s.message(), std::string(39, ' '));
}

TEST(PatternScreen, StarsSetsAndFoldedLetters) {
    Session s(3, "DOG\x90T\x41" "CATEMU");
    s.press({keys::kShiftF9});
    s.type("[\x82x]*\r");  // e acute typed, stored as its capital
    s.run();
    EXPECT_EQ(s.ed.st.topOffset, 3);
    EXPECT_EQ(s.message(), padded("\x11- \x90T\x41  1 of 1", 39));
}

TEST(PatternScreen, NoFitLeavesTheViewAndSaysSo) {
    Session s(3, kList);
    s.press({keys::kDown, keys::kShiftF9});
    s.type("zz?\r");
    s.run();
    EXPECT_EQ(s.ed.st.topOffset, 0);
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.message(), padded("No word fits zz?.", 39));
    EXPECT_EQ(s.word(1), "DOG");
}

TEST(PatternScreen, EmptyLineReturnsAsBefore) {
    Session s(3, kList);
    s.press({keys::kDown, keys::kShiftF9});
    s.type("\r");
    s.run();
    EXPECT_EQ(s.ed.st.topOffset, 0);
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.message(), std::string(39, ' '));
    EXPECT_EQ(s.row(4, 57, 64), "  GRIDFI");
}

TEST(PatternScreen, TheCursorRowIsCheckedFirst) {
    // COG typed over DOG is stored before the search, and found.
    Session s(3, kList);
    s.type("co").press({keys::kShiftF9});
    s.type("c?g\r");
    s.run();
    EXPECT_EQ(s.store().substr(0, 3), "COG");
    EXPECT_EQ(s.message(), padded("\x11- COG  1 of 1", 39));

    // An incomplete row refuses the key: no screen, the row's message.
    Session incomplete(3, kList);
    incomplete.press({keys::kDel, keys::kShiftF9});
    incomplete.run();
    EXPECT_EQ(incomplete.message(), padded(kIncompleteWord, 39));
    EXPECT_NE(incomplete.row(9, 32, 49), "SEARCH FOR PATTERN");

    // A duplicate typed on a new last row is blanked there; the check then
    // drops the blank last row, as under F9.
    Session duplicate(3, kList);
    duplicate.press({keys::kCtrlEnd}).type("dog").press({keys::kShiftF9}).type("?o?\r");
    duplicate.run();
    EXPECT_EQ(duplicate.store(), kList);
    EXPECT_EQ(duplicate.message(), padded("\x11- DOG  1 of 2", 39));
}

TEST(PatternScreen, StepsDoNothingWithoutAPatternAndRunTheCheckWithOne) {
    Session none(3, kList);
    none.press({keys::kDel, keys::kCtrlN, keys::kCtrlP});
    none.run();
    EXPECT_EQ(none.ed.st.topOffset, 0);
    EXPECT_EQ(none.message(), std::string(39, ' '));  // no check ran: no "Incomplete word."

    Session some(3, kList);
    some.press({keys::kShiftF9}).type("c?t\r").press({keys::kDel, keys::kCtrlN});
    some.run();
    EXPECT_EQ(some.ed.st.topOffset, 3);  // refused: still on CAT's row
    EXPECT_EQ(some.message(), padded(kIncompleteWord, 39));
}

TEST(PatternScreen, AnotherListForgetsThePattern) {
    Session s(3, kList);
    writeFile("4LETTER.LST", "CATSCOTS");
    s.press({keys::kShiftF9}).type("c?t\r").press({keys::kF3});
    s.open(4).press({keys::kCtrlN});
    s.run();
    EXPECT_EQ(s.ed.st.wordLength, 4);
    EXPECT_FALSE(s.ed.st.pattern.compiled);
    EXPECT_EQ(s.ed.st.topOffset, 0);
    EXPECT_EQ(s.message(), std::string(39, ' '));
}

TEST(PatternScreen, LongWordsKeepTheCountInTheMessageArea) {
    std::string list;
    for (char c : std::string("ABC")) list += std::string(29, c) + "Z";
    Session s(30, list);
    s.press({keys::kShiftF9}).type("*z\r");
    s.run();
    EXPECT_EQ(s.ed.st.topOffset, 30);
    EXPECT_EQ(s.message(), padded("\x11- 2 of 3", 39));  // record 2: record 1 is the current one
}

}  // namespace
}  // namespace editor::testing

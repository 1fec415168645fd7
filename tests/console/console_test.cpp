/*
 * Runs the console layer without a terminal: a headless display, scripted keys and captured output
 * stand in for the real devices, and the tests read back screen cells, cursor position and key
 * codes. Keys have to be queued before the call that reads them, because a read past the end of
 * the script throws ScriptEnd unless the script was told to close. The screen tests share a
 * fixture that sets up text mode first, while the keyboard tests build a Keyboard directly on a
 * script.
 */
#include <gtest/gtest.h>

#include "console/banner.h"
#include "console/headless.h"
#include "console/io.h"
#include "console/key_codes.h"

namespace console {
namespace {

// Members are initialised in the order they are declared, so the three devices must stay above io,
// and io above con, which refers into it.
struct ConsoleFixture : ::testing::Test {
    HeadlessDisplay display;
    ScriptedKeys keys;
    CapturedOutput out;
    Io io{display, keys, out};
    Console& con = io.console;
    ConsoleFixture() { setUpTextMode(io); }
};

// The 80 characters fill row 4 and leave the wrap pending. The line end of printLine uses it up,
// so the cursor lands on row 5 and not on row 6.
TEST_F(ConsoleFixture, PrintWaitsAfterColumn80SoALineEndLeavesNoEmptyRow) {
    con.locate(4, 1);
    con.printLine(std::string(80, 'x'));
    EXPECT_EQ(con.row(), 5);
    EXPECT_EQ(con.nextColumn(), 1);
    con.print("y");
    EXPECT_EQ(io.screen.character(5, 1), 'y');
    EXPECT_EQ(io.screen.character(4, 80), 'x');
}

TEST_F(ConsoleFixture, CharacterAfterColumn80GoesToNextRow) {
    con.locate(3, 79);
    con.print("abc");
    EXPECT_EQ(io.screen.character(3, 79), 'a');
    EXPECT_EQ(io.screen.character(3, 80), 'b');
    EXPECT_EQ(io.screen.character(4, 1), 'c');
    EXPECT_EQ(con.row(), 4);
    EXPECT_EQ(con.nextColumn(), 2);
}

// A wrap done at once after column 80 would scroll the screen here and push "top" off row 1.
TEST_F(ConsoleFixture, PrintingRow25Column80DoesNotScroll) {
    con.locate(1, 1);
    con.print("top");
    con.locate(25, 78);
    con.print("end");
    EXPECT_EQ(io.screen.rowText(1, 1, 3), "top");
    EXPECT_EQ(io.screen.rowText(25, 78, 80), "end");
}

// Each row moves up by one: "first" is lost, "second" goes from row 2 to 1 and "last" from 25 to
// 24. The new bottom row is blank in the current colour, green on black.
TEST_F(ConsoleFixture, LineEndOnBottomRowScrollsWholeScreen) {
    con.setColour(2, 0);
    con.locate(1, 1);
    con.print("first");
    con.locate(2, 1);
    con.print("second");
    con.locate(25, 1);
    con.printLine("last");
    EXPECT_EQ(io.screen.rowText(1, 1, 6), "second");
    EXPECT_EQ(io.screen.rowText(24, 1, 4), "last");
    EXPECT_EQ(io.screen.rowText(25), std::string(80, ' '));
    EXPECT_EQ(io.screen.attribute(25, 1), kAttrGreen);
    EXPECT_EQ(con.row(), 25);
}

// Zero and positive numbers get a blank where the minus sign would stand. The last value, 2^32 -
// 1, does not fit a signed 32-bit integer.
TEST(FormatNumber, SignDigitsAndTrailingBlank) {
    struct Case { long long value; const char* text; };
    for (const Case& c : {Case{0, " 0 "}, Case{5, " 5 "}, Case{65500, " 65500 "}, Case{-3, "-3 "},
                          Case{4294967295LL, " 4294967295 "}}) {
        EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    }
}

TEST_F(ConsoleFixture, ClearFillsWithCurrentColourAndHomesCursor) {
    con.setColour(7, 1);
    con.locate(10, 10);
    con.clear();
    // The background is the high half of the attribute and the foreground the low half: 1 * 16 + 7
    // = 0x17.
    EXPECT_EQ(io.screen.attribute(13, 40), 0x17);
    EXPECT_EQ(io.screen.character(13, 40), ' ');
    EXPECT_EQ(con.row(), 1);
    EXPECT_EQ(con.column(), 1);
}

TEST_F(ConsoleFixture, LocateKeepsOmittedCoordinate) {
    con.locate(5, 9);
    // Zero stands for an omitted coordinate, so row 5 stays.
    con.locate(0, 20);
    EXPECT_EQ(con.row(), 5);
    EXPECT_EQ(con.column(), 20);
}

// Backspace removes the 2, F1 adds nothing, and "3x" follows the 1. With the prompt "? " in
// columns 1 and 2 the text ends in column 5, so the next column is 6.
TEST_F(ConsoleFixture, LineInputEchoesEditsAndStaysOnRow) {
    con.locate(11, 1);
    keys.addText("12");
    keys.add({keys::kBackspace, keys::kF1});
    keys.addText("3x");
    keys.add({keys::kEnter});
    std::string line = con.lineInput();
    EXPECT_EQ(line, "13x");
    EXPECT_EQ(io.screen.rowText(11, 1, 6), "? 13x ");
    EXPECT_EQ(con.row(), 11);
    EXPECT_EQ(con.nextColumn(), 6);
}

// The prompt takes columns 70 and 71, which leaves 72 to 80, nine places. The other eleven letters
// are dropped instead of wrapping to row 3.
TEST_F(ConsoleFixture, LineInputStopsAtEndOfRow) {
    con.locate(2, 70);
    keys.addText(std::string(20, 'a'));
    keys.add({keys::kEnter});
    EXPECT_EQ(con.lineInput(), std::string(9, 'a'));
    EXPECT_EQ(io.screen.character(3, 1), ' ');
}

TEST_F(ConsoleFixture, StandardOutputOnTerminalMovesLikeDos) {
    CapturedOutput terminalOut(true);
    Io tio{display, keys, terminalOut};
    tio.console.locate(3, 5);
    tio.console.writeStandardOutput(std::string("AB\n\rCD", 6));
    EXPECT_EQ(tio.screen.rowText(3, 5, 6), "AB");
    EXPECT_EQ(tio.screen.rowText(4, 1, 2), "CD");
    EXPECT_TRUE(terminalOut.data.empty());
}

TEST_F(ConsoleFixture, RedirectedStandardOutputGetsBytesUnchanged) {
    con.locate(3, 5);
    // The length is given because the text holds a NUL, where a string made from the bare literal
    // would end.
    con.writeStandardOutput(std::string("5LETTER.LST\0 loaded\n\r", 21));
    EXPECT_EQ(out.data, std::string("5LETTER.LST\0 loaded\n\r", 21));
    EXPECT_EQ(io.screen.character(3, 5), ' ');  // nothing drawn
}

TEST(Banner, BlocksOnlyWithinColumns9To70AndRows1To7) {
    HeadlessDisplay display;
    ScriptedKeys keys;
    CapturedOutput out;
    Io io{display, keys, out};
    setUpTextMode(io);
    // Row 12 is checked again below: drawing the banner must not move the cursor.
    io.console.locate(12, 3);
    drawBanner(io.screen);
    int blocks = 0;
    for (int r = 1; r <= 7; ++r) {
        for (int c = 1; c <= 80; ++c) {
            uint8_t ch = io.screen.character(r, c);
            ASSERT_TRUE(ch == 219 || ch == 32);
            EXPECT_EQ(io.screen.attribute(r, c), kAttrBlue);
            if (ch == 219) {
                ++blocks;
                EXPECT_GE(c, 9);
                EXPECT_LE(c, 70);
            }
        }
    }
    EXPECT_GT(blocks, 100);
    EXPECT_EQ(io.screen.character(8, 1), ' ');
    EXPECT_EQ(io.screen.attribute(8, 1), kAttrGrey);
    EXPECT_EQ(io.console.row(), 12);
    // Letters start at column 9 and the last one ends at column 70.
    bool col9 = false, col70 = false;
    for (int r = 1; r <= 7; ++r) {
        col9 |= io.screen.character(r, 9) == 219;
        col70 |= io.screen.character(r, 70) == 219;
    }
    EXPECT_TRUE(col9);
    EXPECT_TRUE(col70);
}

// The same raw key is read twice. The first read still sees Num Lock on and gives kUp, then
// readKey clears that bit, so the second read gives '8'.
TEST(Keyboard, NumLockStepAfterEveryReadKey) {
    ScriptedKeys keys;
    keys.addRaw(RawKey{'8', keys::kUp});
    keys.addRaw(RawKey{'8', keys::kUp});
    Keyboard kb(keys);
    kb.shiftState = kNumLockBit | 0x03;
    EXPECT_EQ(kb.readKey(), keys::kUp);  // first key: the user's Num Lock state
    EXPECT_EQ(kb.shiftState, 0x03);      // only Num Lock cleared
    EXPECT_EQ(kb.readKey(), '8');
}

TEST(Keyboard, WaitKeyLeavesShiftStateAlone) {
    ScriptedKeys keys({'x'});
    Keyboard kb(keys);
    kb.shiftState = kNumLockBit;
    kb.waitKey();
    EXPECT_EQ(kb.shiftState, kNumLockBit);
}

// Forcing replaces the whole shift state, 0xFF becoming the Caps Lock bit alone. Letters then swap
// case both ways, while digits and extended keys pass unchanged.
TEST(Keyboard, CapsLockForcingInvertsLetterCase) {
    ScriptedKeys keys({'a', 'B', '1', keys::kF1});
    Keyboard kb(keys);
    kb.shiftState = 0xFF;
    kb.forceCapsLock();
    EXPECT_EQ(kb.shiftState, kCapsLockBit);
    EXPECT_EQ(kb.waitKey(), 'A');
    EXPECT_EQ(kb.waitKey(), 'b');
    EXPECT_EQ(kb.waitKey(), '1');
    EXPECT_EQ(kb.waitKey(), keys::kF1);
}

TEST(Keyboard, FlushDropsTypedAheadKeysOnly) {
    ScriptedKeys keys({'n'});
    keys.typeAhead({'y', 'y'});
    Keyboard kb(keys);
    kb.flushTypeAhead();
    EXPECT_EQ(kb.waitKey(), 'n');
    kb.flushTypeAhead();  // already empty: nothing changes
    EXPECT_THROW(kb.waitKey(), ScriptEnd);
}

TEST(Keyboard, ClosedInputCallsHook) {
    ScriptedKeys keys;
    keys.closeAtEnd();
    Keyboard kb(keys);
    bool called = false;
    kb.setOnClosed([&] {
        // The hook leaves waitKey by throwing the same type that an exhausted script throws, so
        // only this flag proves that the hook ran.
        called = true;
        throw ScriptEnd();
    });
    EXPECT_THROW(kb.waitKey(), ScriptEnd);
    EXPECT_TRUE(called);
}

}  // namespace
}  // namespace console

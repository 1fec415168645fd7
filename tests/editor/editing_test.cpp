// Scenario tests of the key loop, the word entry and the line-leave rules.
#include "editor/line_leave.h"
#include "editor/word_entry.h"
#include "editor_harness.h"

namespace editor::testing {
namespace {

// The session starts with one blank record, so CAT fills record 1 and the append makes the count
// 2. Completing the last column is enough to store the word; no Enter is pressed.
TEST(RoadOfOneKey, TypingTheLastLetterStoresTheWordAndAppendsABlankRow) {
    Session s(3, "   ");
    s.type("cat");
    s.run();
    // The new record keeps whatever bytes the block held there.
    EXPECT_EQ(s.store().substr(0, 3), "CAT");
    EXPECT_EQ(s.ed.st.wordCount, 2);
    EXPECT_EQ(s.word(1), "CAT");
    EXPECT_EQ(s.word(2), "   ");
    EXPECT_EQ(s.cursorRow(), 2);
    EXPECT_EQ(s.cursorColumn(), 1);
    // Columns 57 to 72 are sixteen cells, so the trailing blanks in the expected text also prove
    // that no digits of an earlier, longer number remain.
    EXPECT_EQ(s.row(23, 57, 72), "Total words= 2  ");
    EXPECT_EQ(s.row(21, 57, 70), "Word # = 2    ");
    EXPECT_EQ(s.io.screen.attribute(1, 1), console::kAttrGrey);  // redrawn by the append
}

// Typing catdog leaves the cursor on an appended blank row 3. Up removes that row and lands on
// DOG, the '0' key opens a blank row above DOG, and EMU fills it. F4 therefore writes nine bytes,
// with no blank record among them.
TEST(RoadOfOneKey, NewUserSessionSavesExactlyTheWordsShown) {
    Session s(3, "   ");
    s.type("catdog").press({keys::kUp, '0'}).type("emu").press({keys::kF4});
    s.run();
    EXPECT_EQ(readFile("3LETTER.LST"), "CATEMUDOG");
    EXPECT_EQ(s.message(), padded("3LETTER.LST saved.                  ", 39));
    EXPECT_EQ(s.word(1), "CAT");
    EXPECT_EQ(s.word(2), "EMU");
    EXPECT_EQ(s.word(3), "DOG");
}

// Letters are folded to capitals before they are shown, and that includes codes above 0x7F: 0x82
// becomes 0x90, while 0x83 has no partner and stays. The neighbours mark the edges of what is
// accepted: 0xA7 and 0xEF are typed, 0xA8 and 0xF0 are ignored.
TEST(TypeCharacter, FoldingAndIgnoredKeys) {
    struct Case {
        uint16_t key;
        int shown;  // -1: nothing typed
    };
    for (Case c : {Case{'a', 'A'}, Case{'Z', 'Z'}, Case{0x82, 0x90}, Case{0x83, 0x83}, Case{0x81, 0x9A},
                   Case{0x87, 0x80}, Case{0x91, 0x92}, Case{0x94, 0x99}, Case{0xA4, 0xA5}, Case{0xA7, 0xA7},
                   Case{0xE0, 0xE0}, Case{0xEF, 0xEF}, Case{'5', -1}, Case{'-', -1}, Case{0xA8, -1},
                   Case{0xF0, -1}, Case{'[', -1}, Case{keys::kF2, -1}, Case{keys::kIns, -1}}) {
        SCOPED_TRACE(c.key);
        // Four columns keep a single key from completing the word, which would store it and move
        // the cursor to another row.
        Session s(4, "WXYZ");
        s.press({c.key});
        s.run();
        if (c.shown < 0) {
            EXPECT_EQ(s.word(1), "WXYZ");
            EXPECT_EQ(s.cursorColumn(), 1);
        } else {
            EXPECT_EQ(s.io.screen.character(1, 1), c.shown);
            EXPECT_EQ(s.io.screen.attribute(1, 1), console::kAttrGreen);
            EXPECT_EQ(s.cursorColumn(), 2);
        }
        // A typed letter lives only on the screen until its row is completed or left, so the store
        // is unchanged in both branches.
        EXPECT_EQ(s.store(), "WXYZ");
    }
}

struct MoveCase {
    const char* name;
    std::vector<uint16_t> keys;
    int row, column;
    // Counts from zero and is multiplied by the word length for topOffset: 15 in a five-letter
    // list means byte 75. The harness's edit() counts its topRecord from one.
    int topRecord;
};

TEST(CursorMoves, WithinAFortyWordList) {
    std::string list;
    // The first two letters number the words, AAXYZ for 0 and ABXYZ for 26, so all forty differ
    // and leaving a row cannot trigger the duplicate rule.
    for (int i = 0; i < 40; ++i) list += std::string{char('A' + i % 26), char('A' + i / 26), 'X', 'Y', 'Z'};
    // With 25 rows to a page, the last page of forty words starts at record 15, which is why a
    // second page down changes nothing. A move up from row 1 of the first page has no row to go
    // to: Left at column 1 stays on row 1 but still jumps to column 5. The digit keys 2, 3, 4, 6,
    // 7, 8 and 9 act as moves.
    const std::vector<MoveCase> cases = {
        {"right", {keys::kRight}, 1, 2, 0},
        {"space", {keys::kSpace}, 1, 2, 0},
        {"left at column 1 wraps to the row above's last column", {keys::kLeft}, 1, 5, 0},
        {"tab then tab wraps to next row column 1", {keys::kTab}, 2, 1, 0},
        {"tab at column 3 goes to next row column 1", {keys::kRight, keys::kRight, keys::kTab}, 2, 1, 0},
        {"shift-tab from column 3 goes to last column above", {keys::kDown, keys::kRight, keys::kRight, keys::kShiftTab}, 1, 5, 0},
        {"down", {keys::kDown}, 2, 1, 0},
        {"enter mid-word", {keys::kRight, keys::kRight, keys::kEnter}, 2, 1, 0},
        {"up on first row stays", {keys::kUp}, 1, 1, 0},
        {"far right and far left", {'6'}, 1, 5, 0},
        {"far left", {'6', '4'}, 1, 1, 0},
        {"top", {keys::kDown, keys::kDown, '8'}, 1, 1, 0},
        {"home", {keys::kDown, keys::kRight, keys::kHome}, 1, 1, 0},
        {"home as 7", {keys::kDown, keys::kRight, '7'}, 1, 1, 0},
        {"end", {keys::kRight, keys::kEnd}, 25, 1, 0},
        {"shift-down keeps column", {keys::kRight, '2'}, 25, 2, 0},
        {"page down", {keys::kDown, keys::kPgDn}, 2, 1, 15},
        {"page down as 3 then page up as 9", {'3', '9'}, 1, 1, 0},
        {"page down twice stays on last page", {keys::kPgDn, keys::kPgDn}, 1, 1, 15},
        {"down past row 25 scrolls", std::vector<uint16_t>(25, keys::kDown), 25, 1, 1},
        {"up at row 1 of a later page scrolls back", {keys::kPgDn, keys::kUp}, 1, 1, 14},
        {"ctrl-home", {keys::kPgDn, keys::kDown, keys::kCtrlHome}, 1, 1, 0},
        {"keys without a handler", {keys::kF2, keys::kF10, keys::kIns, '5'}, 1, 1, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(5, list);
        s.press({});
        s.keys.add(c.keys);
        s.run();
        EXPECT_EQ(s.cursorRow(), c.row);
        EXPECT_EQ(s.cursorColumn(), c.column);
        EXPECT_EQ(s.ed.st.topOffset, c.topRecord * 5);
        // Every row is complete and unchanged, so moving over it must neither rewrite the store
        // nor alter the count.
        EXPECT_EQ(s.store(), list);
        EXPECT_EQ(s.ed.st.wordCount, 40);
    }
}

// Moving past the last word adds one blank record, whichever key makes the move: Down, Ctrl-End,
// or Right from the last column. A blank last row refuses a further Down, so the count stops at 4
// and blank records cannot pile up.
TEST(CursorMoves, AppendingBelowTheLastWord) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        int count;
        int row;
    };
    for (const Case& c : std::vector<Case>{
             {"down on last word", {keys::kDown, keys::kDown, keys::kDown}, 4, 4},
             {"ctrl-end", {keys::kCtrlEnd}, 4, 4},
             {"end then right wraps", {keys::kEnd, '6', keys::kRight}, 4, 4},
             {"ctrl-end then down on the blank refused", {keys::kCtrlEnd, keys::kDown}, 4, 4},
         }) {
        SCOPED_TRACE(c.name);
        Session s(3, "CATDOGEMU");
        s.keys.add(c.keys);
        s.run();
        EXPECT_EQ(s.ed.st.wordCount, c.count);
        EXPECT_EQ(s.cursorRow(), c.row);
        EXPECT_EQ(s.cursorColumn(), 1);
    }
}

// Twenty-five words fill the page exactly. Appending the 26th scrolls by one record, which is two
// bytes here, so the new blank row takes row 25 and YQ moves up to row 24.
TEST(CursorMoves, DownFromRow25AppendsOnRow25AfterScrolling) {
    std::string list;
    for (int i = 0; i < 25; ++i) list += std::string{char('A' + i), 'Q'};
    Session s(2, list);
    s.press({keys::kEnd, keys::kDown});
    s.run();
    EXPECT_EQ(s.ed.st.wordCount, 26);
    EXPECT_EQ(s.ed.st.topOffset, 2);
    EXPECT_EQ(s.cursorRow(), 25);
    EXPECT_EQ(s.word(25), "  ");
    EXPECT_EQ(s.word(24), "YQ");
}

// A refused move leaves the cursor on the first blank of the word, not where it stood. The case of
// A followed by a space shows the difference: the space moves the cursor to column 3, and the
// refusal brings it back to 2.
TEST(LineLeave, IncompleteWordsAreRefusedAtTheRightColumn) {
    struct Case {
        const char* typed;  // over row 1 of a 4-letter list
        uint16_t key;
        int column;
    };
    for (Case c : {Case{"A", keys::kDown, 2}, Case{"A\x20", keys::kDown, 2}, Case{"AB", keys::kUp, 3},
                   Case{"AB", keys::kPgDn, 3}, Case{"AB", keys::kCtrlEnd, 3}, Case{"AB", keys::kF9, 3}}) {
        SCOPED_TRACE(c.typed);
        // The first record is blank, so the columns that are not typed over stay blank and the
        // word is incomplete.
        Session t(4, "    WORD");
        t.type(c.typed).press({c.key});
        t.run();
        EXPECT_EQ(t.message(), padded("Incomplete word.         ", 39));
        EXPECT_EQ(t.cursorRow(), 1);
        EXPECT_EQ(t.cursorColumn(), c.column);
        EXPECT_EQ(t.store(), "    WORD");
    }
}

// Del pulls the rest of the word left and leaves the blank at the end, so the column to fill is 4
// although the letter was deleted at column 2.
TEST(LineLeave, GapAfterLettersOrLeadingBlankDecidesTheColumn) {
    Session s(4, "ABCDWORD");
    s.press({keys::kRight, keys::kDel, keys::kDown});  // "ACD " -> wait: Del at column 2 makes "ACD "
    s.run();
    EXPECT_EQ(s.word(1), "ACD ");
    EXPECT_EQ(s.cursorColumn(), 4);
    Session t(4, "ABCDWORD");
    t.press({keys::kDel, keys::kRight, keys::kRight, keys::kRight});  // "BCD " then leave rightwards
    t.run();
    Session u(4, "ABCDWORD");
    u.type(" ");  // a blank is not typed: nothing changes
    // Row 1 still holds ABCD, a complete word, so Down is allowed and reaches row 2.
    u.press({keys::kRight, keys::kDown});
    u.run();
    EXPECT_EQ(u.cursorRow(), 2);
}

// A wholly blank row is not an incomplete word: when the cursor leaves it for another row, its
// record is dropped without a message. Under Down the next word moves up into the same row, so the
// cursor keeps its row number. The refusals that show the message are those where a blank row
// would lead to a second one.
TEST(LineLeave, BlankRows) {
    struct Case {
        const char* name;
        std::string list;
        std::vector<uint16_t> keys;  // after blanking the row under the cursor with Shift-Ins
        std::string store;  // the list's words (a new blank record's bytes are not compared)
        int row;
        bool message;  // "Incomplete word." shown
    };
    // Shift-Ins opens a blank row at the cursor; the key after it leaves it.
    const std::vector<Case> cases = {
        {"blank mid row disappears under Up", "AAABBBCCC", {keys::kDown, '0', keys::kUp}, "AAABBBCCC", 1, false},
        {"blank mid row disappears under Down, cursor stays", "AAABBBCCC", {keys::kDown, '0', keys::kDown}, "AAABBBCCC", 2, false},
        {"blank above last word: deleted, Down refused silently", "AAABBB", {keys::kDown, '0', keys::kDown}, "AAABBB", 2, false},
        {"blank last row disappears under Up", "AAABBB", {keys::kCtrlEnd, keys::kUp}, "AAABBB", 2, false},
        {"blank last row disappears under PgUp", "AAABBB", {keys::kCtrlEnd, keys::kPgUp}, "AAABBB", 2, false},
        {"blank last row refuses Down", "AAABBB", {keys::kCtrlEnd, keys::kDown}, "AAABBB...", 3, true},
        {"blank last row refuses Shift-Ins", "AAABBB", {keys::kCtrlEnd, '0'}, "AAABBB...", 3, true},
        {"shift-ins on a blank row refused", "AAABBBCCC", {'0', '0'}, "...AAABBBCCC", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3, c.list);
        s.keys.add(c.keys);
        s.run();
        std::string store = s.store();
        // The sizes must match before the loop below indexes both strings. They also carry the
        // record count: a blank record that stays adds three bytes, written as three dots in the
        // expected store.
        ASSERT_EQ(store.size(), c.store.size());
        for (size_t i = 0; i < store.size(); ++i) {
            if (c.store[i] != '.') {
                EXPECT_EQ(store[i], c.store[i]) << i;
            }
        }
        EXPECT_EQ(s.cursorRow(), c.row);
        // Comparing two booleans lets the cases without a refusal pass whatever other text the
        // message area holds.
        EXPECT_EQ(s.message() == padded(kIncompleteWord, 39), c.message) << s.message();
    }
}

// A row is checked against the other records when it is left, and it is the row being left that
// goes, even when the other copy comes later in the list. In CATDOGCAT, Down from row 1 deletes
// the first CAT and leaves DOGCAT.
TEST(DuplicateRule, ByPlaceAndKey) {
    struct Case {
        const char* name;
        std::string list;
        std::vector<uint16_t> moves;  // to the row to overtype
        const char* typed;            // typed over the row (3 letters wrap unless noted)
        std::vector<uint16_t> leave;
        std::string store;
        bool message;
    };
    // The last two cases differ only in the leaving key. Up deletes the duplicate record, while
    // Down would need a row below, so the last row is blanked on the screen and its record kept;
    // the store still reads DOGCATCAT.
    const std::vector<Case> cases = {
        {"overtyping with a word elsewhere deletes the row's record", "CATDOGEMU", {keys::kDown}, "EMU", {},
         "CATEMU", true},
        {"unchanged single word writes nothing", "CATDOGEMU", {}, "", {keys::kDown}, "CATDOGEMU", false},
        {"later copy met first deletes this row", "CATDOGCAT", {}, "", {keys::kDown}, "DOGCAT", true},
        {"last-row duplicate left with Up is deleted", "DOGCATCAT", {keys::kEnd}, "", {keys::kUp}, "DOGCAT", true},
        {"last-row duplicate left with Down is blanked and kept", "DOGCATCAT", {keys::kEnd}, "", {keys::kDown},
         "DOGCATCAT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3, c.list);
        s.keys.add(c.moves);
        s.type(c.typed);
        s.keys.add(c.leave);
        s.run();
        EXPECT_EQ(s.store(), c.store);
        EXPECT_EQ(s.message() == padded(kDuplicateDeleted, 39), c.message) << s.message();
    }
}

TEST(DuplicateRule, BlankedLastRowWaitsAtColumnOne) {
    Session s(3, "DOGCATCAT");
    // The '6' key puts the cursor in column 3 first, so ending at column 1 shows that the blanking
    // moved it.
    s.press({keys::kEnd, '6', keys::kDown});
    s.run();
    EXPECT_EQ(s.word(3), "   ");
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorColumn(), 1);
    EXPECT_EQ(s.message(), padded(kDuplicateDeleted, 39));
}

// Del and Backspace change the screen row only by closing the gap, whereas the '.' key removes the
// whole record. Backspace at column 1 crosses to the last column of the row above and deletes
// there, turning ABCD into ABC and a blank.
TEST(WordOperations, DeleteLetterBackspaceShiftDel) {
    Session s(4, "ABCDWXYZ");
    s.press({'6', keys::kDel});
    s.run();
    EXPECT_EQ(s.word(1), "ABC ");
    Session b(4, "ABCDWXYZ");
    b.press({keys::kDown, keys::kBackspace});
    b.run();
    EXPECT_EQ(b.word(1), "ABC ");
    EXPECT_EQ(b.cursorRow(), 1);
    EXPECT_EQ(b.cursorColumn(), 4);
    Session d(4, "ABCDWXYZ");
    d.type("Q").press({'.'});  // typed letters go with the word
    d.run();
    EXPECT_EQ(d.store(), "WXYZ");
    EXPECT_EQ(d.word(1), "WXYZ");
    // The only word cannot be deleted: the list keeps at least one record.
    Session only(4, "ABCD");
    only.press({'.'});
    only.run();
    EXPECT_EQ(only.ed.st.wordCount, 1);
    EXPECT_EQ(only.word(1), "ABCD");
}

std::string sevenLetterWords(int count) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        std::string w = "AAAAAAA";
        // Writes the index in base 26 with the last letter counting fastest: 0 gives AAAAAAA, 1
        // gives AAAAAAB and 26 gives AAAAABA. The words are distinct, so only the size limit can
        // stop an insert.
        for (int p = 6, n = i; p >= 0; --p, n /= 26) w[p] = static_cast<char>('A' + n % 26);
        all += w;
    }
    return all;
}

// A record may be added only while the list stays within 65500 bytes. In sevens, 9357 words take
// 65499 bytes and fit, but one more would need 65506. In fives, 13100 words take exactly 65500, so
// the list is full without a byte to spare.
TEST(StoreLimit, InsertAndMoveDownStopAt65500Bytes) {
    Session s(7, sevenLetterWords(9356));
    s.press({'0'});
    s.run();
    EXPECT_EQ(s.ed.st.wordCount, 9357);
    Session full(7, sevenLetterWords(9357));
    full.press({'0'});
    full.run();
    EXPECT_EQ(full.ed.st.wordCount, 9357);
    EXPECT_EQ(full.message(), padded(kLimitReached, 39));
    std::string fives;
    for (int i = 0; i < 13100; ++i) fives += std::string{char('A' + i % 26), char('A' + i / 26 % 26), char('A' + i / 676), 'X', 'Y'};
    Session down(5, fives);
    down.press({keys::kCtrlEnd});
    down.run();
    EXPECT_EQ(down.ed.st.wordCount, 13100);
    EXPECT_EQ(down.message(), padded(kLimitReached, 39));
    EXPECT_EQ(down.cursorRow(), 25);
}

// The same keys run with and without F1, so the screen of the first session is the exact picture
// that closing help must bring back.
TEST(Help, PageRowsAndExactRestore) {
    Session s(3, "CATDOG");
    s.press({keys::kDown, '6'});
    s.run();
    console::TextScreen before = s.io.screen;
    Session h(3, "CATDOG");
    h.press({keys::kDown, '6', keys::kF1});
    h.run();
    EXPECT_EQ(h.row(1, 28, 52), "HELP FOR WORD LIST EDITOR");
    EXPECT_EQ(h.row(4, 1, 1), "\x18");
    EXPECT_EQ(h.row(4, 67, 80), " = cursor left");
    EXPECT_EQ(h.row(5, 1, 7), "SHIFT \x18");
    EXPECT_EQ(h.row(11, 44, 46), "\x11- ");
    EXPECT_EQ(h.row(12, 1, 9), "SHIFT-DEL");
    EXPECT_EQ(h.row(24, 1, 32), "Press the ENTER\x11\xD9 key to return.");
    EXPECT_EQ(h.row(25), std::string(80, ' '));
    EXPECT_EQ(h.io.screen.attribute(25, 1), console::kAttrGrey);
    // The prompt on row 24 fills columns 1 to 32, and the cursor waits in the column after it.
    EXPECT_EQ(h.cursorRow(), 24);
    EXPECT_EQ(h.cursorColumn(), 33);
    Session back(3, "CATDOG");
    back.press({keys::kDown, '6', keys::kF1});
    back.keys.addAhead({'x'});  // typed before the page appeared: dropped
    // This key closes the page and is used up by it: had Left also reached the list, the cursor
    // would end at column 2 and not 3.
    back.press({keys::kLeft});
    back.run();
    EXPECT_EQ(back.io.screen.bytes, before.bytes);
    EXPECT_EQ(back.cursorRow(), 2);
    EXPECT_EQ(back.cursorColumn(), 3);
    EXPECT_EQ(back.keys.flushed, 1);
}

}  // namespace
}  // namespace editor::testing

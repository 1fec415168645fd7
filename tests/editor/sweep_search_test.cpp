// The duplicate sweep and the search screen, driven through the key loop.
#include "editor/line_leave.h"
#include "editor_harness.h"

namespace editor::testing {
namespace {

// The word on the starting row goes first if the list holds another copy; then records are checked
// from the last up, and a copy goes while another remains. In CAT DOG CAT EMU FOX, starting on DOG
// removes record 3, while starting on record 1 removes record 1 instead. The last record is the
// exception: a duplicate there stays in the store, so CAT DOG CAT started from DOG is unchanged.
// Blank records go even at the end.
TEST(Sweep, WhichCopySurvives) {
    struct Case {
        const char* name;
        std::string list;
        int startRow;
        std::string after;
        int cursorRow;
    };
    const std::vector<Case> cases = {
        {"one word", "CAT", 1, "CAT", 1},
        {"from DOG", "CATDOGCATEMUFOX", 2, "CATDOGEMUFOX", 1},
        {"from the first CAT", "CATDOGCATEMUFOX", 1, "DOGCATEMUFOX", 1},
        {"last copy kept with record 1", "CATDOGCAT", 2, "CATDOGCAT", 1},
        {"DOG CAT EMU CAT from DOG", "DOGCATEMUCAT", 1, "DOGEMUCAT", 1},
        {"DOG CAT EMU CAT from the last CAT", "DOGCATEMUCAT", 4, "DOGCATEMU", 1},
        {"blank in the middle", "CAT   DOGEMU", 1, "CATDOGEMU", 1},
        {"blank at the end", "CATDOGEMU   ", 1, "CATDOGEMU", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorHarness s;
        s.press({keys::kShiftF10});
        // The keys must be queued before this call, since it runs the key loop until they are used
        // up.
        s.edit(3, c.list, c.startRow);
        EXPECT_EQ(s.store(), c.after);
        EXPECT_EQ(s.ed.st.topOffset, 0);
        EXPECT_EQ(s.cursorRow(), c.cursorRow);
        EXPECT_EQ(s.keys.remaining(), 0u);
    }
}

// The kept last copy is blanked on the screen only: row 3 shows blanks while the store still holds
// CAT as record 3.
TEST(Sweep, BlankedLastRowShowsBlanksUntilRedrawn) {
    EditorHarness s;
    s.press({keys::kShiftF10});
    s.edit(3, "CATDOGCAT", 2);
    EXPECT_EQ(s.word(3), "   ");
    EXPECT_EQ(s.store(), "CATDOGCAT");
}

TEST(Sweep, StopsAtAnIncompleteRecord) {
    std::string list;
    for (int i = 0; i < 20; ++i) list += std::string{char('A' + i), 'B', 'C'};
    // Byte 19 is the second letter of record 7; the lower-case letter makes that record
    // incomplete. The words all differ, so nothing is deleted before the sweep stops there.
    list[6 * 3 + 1] = 'b';  // record 7
    Session s(3, list);
    s.press({keys::kShiftF10});
    s.run();
    EXPECT_EQ(s.message(), padded(kIncompleteWord, 39));
    EXPECT_EQ(s.ed.st.cursorRow, 7);
    EXPECT_EQ(s.store(), list);
}

TEST(Sweep, DoesNotStartOnAnIncompleteRow) {
    Session s(3, "CATDOG");
    // X and two blanks stand on row 1 without being stored, so the refusal leaves CAT in the list.
    s.type("X").press({keys::kDel, keys::kDel, keys::kShiftF10});
    s.run();
    EXPECT_EQ(s.message(), padded(kIncompleteWord, 39));
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.store(), "CATDOG");
}

TEST(Sweep, FortyWordsScrollBackToTheFirstPage) {
    std::string list;
    // The words run AA, BA to ZA, then AB, so all 40 differ and the sweep has nothing to delete.
    // They overrun the 25 rows of a page, which makes it scroll.
    for (int i = 0; i < 40; ++i) list += std::string{char('A' + i % 26), char('A' + i / 26)};
    Session s(2, list);
    s.press({keys::kShiftF10});
    s.keys.addAhead({'z'});  // typed during the sweep: read afterwards
    s.run();
    EXPECT_EQ(s.store(), list);
    EXPECT_EQ(s.ed.st.topOffset, 0);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.word(1), "ZA");  // the waiting key was typed over word 1 afterwards
    EXPECT_EQ(s.row(21, 57, 70), "Word # = 1    ");
}

TEST(Search, FoundAndNotFound) {
    struct Case {
        const char* name;
        std::string list;
        std::string typed;
        // Counted from 0, so 1 means the second record and a top offset of 3 bytes.
        int topRecord;  // -1: view unchanged
    };
    const std::vector<Case> cases = {
        {"lower case finds", "DOGCATEMU", "cat", 1},
        {"later of two copies", "EMUCATDOGCAT", "cat", 3},
        {"accent folded", "DOG\x90T\x41", "\x82t\x61", 1},
        {"not found", "DOGCATEMU", "fox", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3, c.list);
        s.press({keys::kF9});
        // The carriage return enters the word. Typed letters are folded to upper case before the
        // comparison, so 0x82 matches the stored 0x90.
        s.type(c.typed + "\r");
        s.run();
        if (c.topRecord >= 0) {
            EXPECT_EQ(s.ed.st.topOffset, c.topRecord * 3);
            EXPECT_EQ(s.row(1, 32, 43), "\x11- Found " + std::string(reinterpret_cast<const char*>(s.ed.st.store.block.data()) + c.topRecord * 3, 3));
            EXPECT_EQ(s.cursorRow(), 1);
            EXPECT_EQ(s.cursorColumn(), 1);
            // The frame text shows that the editing screen has replaced the search screen.
            EXPECT_EQ(s.row(4, 57, 64), "  GRIDFI");
        } else {
            EXPECT_EQ(s.row(13, 1, 18), "FOX was not found.");
            EXPECT_EQ(s.row(15, 1, 36), "Search for another word (Yes or No)?");
        }
    }
}

TEST(Search, RefusalsAndEscapes) {
    Session s(3, "DOGCATEMU");
    s.press({keys::kDown, keys::kF9});
    // Both entries are refused, one for its length and one for the digit, and the search screen
    // stays up with both messages on it.
    s.type("ca\r").type("c4t\r");
    s.run();
    EXPECT_EQ(s.row(9, 35, 49), "SEARCH FOR WORD");
    EXPECT_EQ(s.row(25, 1, 37), "Press just the ENTER\x11\xD9 key to escape.");
    EXPECT_EQ(s.row(11, 1, 31), "Type word and press ENTER\x11\xD9 key");
    EXPECT_EQ(s.row(13, 1, 30), "Word must be 3  letters long. ");
    EXPECT_EQ(s.row(15, 1, 4), "Type");
    EXPECT_EQ(s.row(17, 1, 28), "Word must be A to Z letters.");

    // Each of these keys declines another search and returns to the page as it was left, with the
    // cursor still on row 2.
    for (uint16_t key : {uint16_t{'N'}, uint16_t{keys::kEsc}, uint16_t{keys::kEnter}}) {
        Session n(3, "DOGCATEMU");
        n.press({keys::kDown, keys::kF9});
        n.type("fox\r").press({key});
        n.run();
        EXPECT_EQ(n.ed.st.topOffset, 0);
        EXPECT_EQ(n.cursorRow(), 2);
        EXPECT_EQ(n.row(4, 57, 64), "  GRIDFI");
    }
    Session y(3, "DOGCATEMU");
    y.press({keys::kF9});
    // Yes clears the not-found message and the old word, leaving an empty prompt.
    y.type("fox\r").press({'y'});
    y.run();
    EXPECT_EQ(y.row(13, 1, 10), std::string(10, ' '));
    EXPECT_EQ(y.row(12, 1, 3), "?  ");
    Session e(3, "DOGCATEMU");
    // Enter with no word typed leaves the search at once.
    e.press({keys::kDown, keys::kF9, keys::kEnter});
    e.run();
    EXPECT_EQ(e.cursorRow(), 2);
    EXPECT_EQ(e.row(4, 57, 64), "  GRIDFI");
}

TEST(Search, FoundNearTheEndShowsBlankRowsBelow) {
    std::string list;
    // Index 26 gives ABQ, so its record starts at byte 78. Records 27 to 30 fill rows 1 to 4, and
    // row 5 lies past the end of the list.
    for (int i = 0; i < 30; ++i) list += std::string{char('A' + i % 26), char('A' + i / 26), 'Q'};
    Session s(3, list);
    s.press({keys::kF9});
    s.type("ABQ\r");  // record 27 of 30
    s.run();
    EXPECT_EQ(s.ed.st.topOffset, 26 * 3);
    EXPECT_EQ(s.word(1), "ABQ") << s.row(1) << "|" << s.row(2);
    EXPECT_EQ(s.word(4), "DBQ");
    EXPECT_EQ(s.word(5), "   ");
}

}  // namespace
}  // namespace editor::testing

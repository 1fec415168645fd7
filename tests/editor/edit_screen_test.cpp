/*
 * Checks what the editor paints on its 80 by 25 screen: the page of words at the left and the
 * panel from column 56 on. Each test opens a list through the harness, runs it, and reads rows
 * back as raw character bytes. The page and panel tests then change the editor's state by hand and
 * call one drawing function directly, so the result depends on that function alone. List files are
 * written before open and run, and state is changed only after run.
 */
#include "editor_harness.h"

namespace editor::testing {
namespace {

// Counts in base 26 with A as zero and the last letter changing fastest: 0 is AAAA, 27 is AABB, 39
// is AABN. Words differ as long as count is at most 26 to the power of length, so a row showing
// the wrong record is noticed.
std::string numberedWords(int count, int length) {
    std::string all;
    for (int i = 0; i < count; ++i) {
        std::string w(length, 'A');
        int n = i;
        for (int p = length - 1; p >= 0 && n > 0; --p, n /= 26) w[p] = static_cast<char>('A' + n % 26);
        all += w;
    }
    return all;
}

TEST(EditScreen, LayoutOfANewList) {
    EditorHarness h;
    h.open(5);
    h.run();
    EXPECT_EQ(h.row(3, 56, 80), "\xC9" + std::string(23, '\xCD') + "\xBB");
    EXPECT_EQ(h.row(4, 56, 80), "\xBA  GRIDFILL  Ver. 2.2   \xBA");
    EXPECT_EQ(h.row(5, 56, 80), "\xBA  Word  List  Editor   \xBA");
    EXPECT_EQ(h.row(6, 56, 80), "\xC8" + std::string(23, '\xCD') + "\xBC");
    EXPECT_EQ(h.row(7, 57, 80), padded("File name: 5LETTER.LST", 24));
    EXPECT_EQ(h.row(9, 57, 80), padded("F1 = Help.", 24));
    EXPECT_EQ(h.row(11, 57, 80), padded("F3 = Save & quit.", 24));
    EXPECT_EQ(h.row(13, 57, 80), padded("F4 = Save & resume. ", 24));
    EXPECT_EQ(h.row(15, 57, 80), padded("F9 = Search.", 24));
    EXPECT_EQ(h.row(17, 57, 80), padded("Ctrl-End = End of list.", 24));
    EXPECT_EQ(h.row(19, 57, 80), padded("Press ESC key to quit.", 24));
    EXPECT_EQ(h.row(21, 57, 80), padded("Word # = 1     ", 24));
    EXPECT_EQ(h.row(23, 57, 80), padded("Total words= 1     ", 24));
    EXPECT_EQ(h.row(25, 57, 80), padded("Total bytes= 5     ", 24));
    EXPECT_EQ(h.word(1), "     ");
    EXPECT_EQ(h.io.screen.attribute(1, 1), console::kAttrGrey);
    EXPECT_EQ(h.io.screen.attribute(4, 60), console::kAttrGreen);
    EXPECT_EQ(h.cursorRow(), 1);
    EXPECT_EQ(h.cursorColumn(), 1);
}

// wordRows is the smaller of 25 and count - topRecord: 40 words from record 39 leave one row, from
// record 20 twenty.
struct PageCase {
    int count;
    int topRecord;  // 0-based record on row 1
    int wordRows;
};

TEST(DrawPage, RowsPastTheEndAreBlankAndNothingRightOfWordsIsTouched) {
    for (PageCase c : {PageCase{10, 0, 10}, PageCase{25, 0, 25}, PageCase{40, 0, 25}, PageCase{40, 39, 1},
                       PageCase{40, 20, 20}}) {
        SCOPED_TRACE(c.count);
        EditorHarness h;
        writeFile("4LETTER.LST", numberedWords(c.count, 4));
        h.open(4);
        h.run();
        // topOffset counts bytes, not records: record 39 of 4-letter words starts at 156.
        h.ed.st.topOffset = c.topRecord * 4;
        // A marker in the column just right of the 4-letter words, set after run so that only
        // drawPage could wipe it.
        h.io.screen.setCell(2, 5, 'M', 0x02);
        drawPage(h.ed);
        std::string all = numberedWords(c.count, 4);
        for (int r = 1; r <= 25; ++r) {
            // The row test comes first because substr throws when its start lies past the end of
            // the text, as it would for row 12 of a 10-word list.
            std::string expected = r <= c.wordRows ? all.substr((c.topRecord + r - 1) * 4, 4) : "    ";
            EXPECT_EQ(h.word(r), expected) << "row " << r;
            EXPECT_EQ(h.io.screen.attribute(r, 4), console::kAttrGrey);
        }
        EXPECT_EQ(h.io.screen.character(2, 5), 'M');
    }
}

TEST(StatusPanel, NumbersAndTrailingBlanksWipeLongerOnes) {
    EditorHarness h;
    writeFile("5LETTER.LST", std::string(65500, 'Q'));
    h.open(5);
    h.run();
    EXPECT_EQ(h.row(25, 57, 80), padded("Total bytes= 65500     ", 24));
    EXPECT_EQ(h.row(23, 57, 80), padded("Total words= 13100     ", 24));
    // 125 bytes of 5-letter words put 25 words above the page, so row 3 holds word 25 + 3 = 28.
    h.ed.st.topOffset = 25 * 5;
    h.ed.st.cursorRow = 3;
    // Much shorter than the 13100 on screen: without the trailing blanks the panel would read
    // 73100.
    h.ed.st.wordCount = 7;
    drawStatusPanel(h.ed);
    EXPECT_EQ(h.row(21, 57, 80), padded("Word # = 28     ", 24));
    EXPECT_EQ(h.row(23, 57, 80), padded("Total words= 7         ", 24));
    EXPECT_EQ(h.cursorRow(), 3);
}

}  // namespace
}  // namespace editor::testing

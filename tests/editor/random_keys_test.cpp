// Random key scripts over random lists: after every key the editor's
// invariants hold, and every save leaves a whole number of records.
#include <random>

#include "editor_harness.h"

namespace editor::testing {
namespace {

// A key listed here is drawn about once in 43 picks. 0x82, 0x94, 0xE1 and 0xA8 lie outside ASCII,
// so typing beyond plain letters is tried too.
const std::vector<uint16_t> kKeys = {
    keys::kShiftF10, keys::kRight, keys::kSpace, keys::kTab, keys::kLeft, keys::kShiftTab, keys::kEnter,
    keys::kDown,     keys::kUp,    keys::kF1,    keys::kF4,  '0',         '.',            keys::kBackspace,
    '4',             '6',          '8',          keys::kDel, keys::kHome, '7',            keys::kCtrlHome,
    keys::kCtrlEnd,  keys::kPgUp,  '9',          keys::kEnd, '1',         '2',            keys::kPgDn,
    '3',             keys::kF2,    '5',          0x82,       0x94,        0xE1,           0xA8};

// Builds count * length characters, so the list is whole records. With just four capitals, short
// words often recur: length 2 allows only 16 all-capital words for up to 60 records.
std::string randomList(std::mt19937& rng, int length, int count) {
    std::uniform_int_distribution<int> letter(0, 3);
    std::uniform_int_distribution<int> odd(0, 30);
    std::string all;
    for (int i = 0; i < count * length; ++i) {
        int pick = odd(rng);
        // About one character in 31 is a blank and one in 31 a lower-case q, giving rows with
        // content other than capitals.
        all.push_back(pick == 0 ? ' ' : pick == 1 ? 'q' : static_cast<char>('A' + letter(rng)));
    }
    return all;
}

TEST(RandomKeys, InvariantsHoldAfterEveryKey) {
    // Lengths, lists and keys all draw from this one fixed-seed generator, so an added draw
    // changes every later run.
    std::mt19937 rng(20261222);
    for (int run = 0; run < 60; ++run) {
        SCOPED_TRACE(run);
        int length = std::uniform_int_distribution<int>(2, 6)(rng);
        int count = std::uniform_int_distribution<int>(1, 60)(rng);
        EditorHarness h;
        writeFile(std::to_string(length) + "LETTER.LST", randomList(rng, length, count));
        h.open(length);
        std::uniform_int_distribution<size_t> pick(0, kKeys.size() + 7);
        for (int i = 0; i < 300; ++i) {
            size_t k = pick(rng);
            // The eight picks past the table fold onto a to d: with 35 entries, 35 and 39 both
            // give 'a', making each letter twice as likely as a listed key.
            uint16_t key = k < kKeys.size() ? kKeys[k] : static_cast<uint16_t>('a' + (k - kKeys.size()) % 4);
            h.press({key});
            if (key == keys::kF9) h.press({keys::kEnter});
        }
        int checks = 0;
        const std::string file = std::to_string(length) + "LETTER.LST";
        h.io.keyboard.setBeforeWait([&] {
            const EditorState& st = h.ed.st;
            bool editing = h.io.screen.character(4, 56) == 186;
            // The checks apply only while the editing screen shows, told by the cell left of its
            // title.
            if (!editing) return;
            ++checks;
            // A failed ASSERT leaves only this lambda; the script plays on.
            ASSERT_GE(st.wordCount, 1);
            ASSERT_LE(st.wordCount * st.wordLength, kStoreLimit);
            ASSERT_EQ(st.topOffset % st.wordLength, 0);
            ASSERT_GE(st.cursorRow, 1);
            ASSERT_LE(st.cursorRow, 25);
            ASSERT_GE(st.cursorColumn, 1);
            ASSERT_LE(st.cursorColumn, st.wordLength);
            ASSERT_LE(recordOfRow(st, st.cursorRow), st.wordCount) << "cursor row past the last word";
            // Read from disk at each checked wait, so a bad save shows up before a later one can
            // overwrite it.
            ASSERT_EQ(readFile(file).size() % st.wordLength, 0u);
        });
        h.run();
        EXPECT_TRUE(h.scriptEnded);
        // Keeps the early return above from letting a run pass with hardly any checks made.
        EXPECT_GT(checks, 100);
    }
}

}  // namespace
}  // namespace editor::testing

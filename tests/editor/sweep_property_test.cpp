// The duplicate rule on the word counts against the same rule on the literal
// column scan: random lists full of repeated, blank and incomplete words,
// swept with Shift-F10 from random places and edited by random keys, must
// give the same screen, store and cursor at every sweep step and every key.
#include <algorithm>
#include <random>

#include "wordlist/find_word.h"
#include "editor_harness.h"
#include "random_lists.h"

namespace editor::testing {
namespace {

struct Snapshot {
    std::string screen;  // all 4,000 bytes
    std::string store;   // records 1..wordCount and the one after them
    int32_t wordCount = 0;
    int32_t topOffset = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    int shownRow = 0;  // where the console's cursor stands
    int shownColumn = 0;
    uint16_t keyCode = 0;
    bool atKeyWait = false;

    bool operator==(const Snapshot&) const = default;
};

std::string describe(const Snapshot& s) {
    return "wordCount " + std::to_string(s.wordCount) + ", topOffset " + std::to_string(s.topOffset) + ", cursor " +
           std::to_string(s.cursorRow) + "/" + std::to_string(s.cursorColumn) + ", shown at " +
           std::to_string(s.shownRow) + "/" + std::to_string(s.shownColumn) + ", key " + std::to_string(s.keyCode) +
           (s.atKeyWait ? " (key wait)" : " (sweep step)") + "\nstore: " + s.store;
}

struct Start {
    int length = 0;
    std::string list;
    int32_t topRecord = 1;  // the record on screen row 1
    int row = 1;            // the cursor's row
    std::vector<uint16_t> script;
};

struct Outcome {
    std::vector<Snapshot> snapshots;
    std::string block;  // the whole store block at the end
    std::string file;   // the list file at the end
};

Outcome runEditor(const Start& start, bool literalScan) {
    EditorHarness h;
    EditorState& st = h.ed.st;
    if (literalScan) {
        h.ed.findWordFn = wordlist::findWordColumnScan;
        st.store.counts.setEnabled(false);
    }
    Outcome out;
    auto snap = [&](bool atKeyWait) {
        Snapshot s;
        s.screen.assign(reinterpret_cast<const char*>(h.io.screen.bytes.data()), h.io.screen.bytes.size());
        const auto used = static_cast<size_t>(st.wordCount + 1) * st.wordLength;
        s.store.assign(reinterpret_cast<const char*>(st.store.block.data()), std::min(used, st.store.block.size()));
        s.wordCount = st.wordCount;
        s.topOffset = st.topOffset;
        s.cursorRow = st.cursorRow;
        s.cursorColumn = st.cursorColumn;
        s.shownRow = h.io.console.row();
        s.shownColumn = h.io.console.column();
        s.keyCode = st.keyCode;
        s.atKeyWait = atKeyWait;
        out.snapshots.push_back(std::move(s));
    };
    h.io.keyboard.setBeforeWait([&] { snap(true); });
    h.ed.presentWhileWorking = [&] { snap(false); };
    h.keys.add(start.script);

    const std::string name = std::to_string(start.length) + "LETTER.LST";
    writeFile(name, start.list);
    st.wordLength = static_cast<uint16_t>(start.length);
    st.file.listFileName = name;
    st.file.saveTarget = name;
    console::setUpTextMode(h.io);
    loadWordList(h.ed);
    st.topOffset = (start.topRecord - 1) * start.length;
    st.cursorRow = start.row;
    try {
        editList(h.ed);
    } catch (const console::ScriptEnd&) {
    }
    out.block.assign(reinterpret_cast<const char*>(st.store.block.data()), st.store.block.size());
    out.file = readFile(name);
    return out;
}

Start randomStart(std::mt19937& rng) {
    Start s;
    // Short words most of the time: there the rows wrap and duplicates abound.
    s.length = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? std::uniform_int_distribution<int>(7, 30)(rng)
                                                                   : std::uniform_int_distribution<int>(2, 6)(rng);
    const int count = std::uniform_int_distribution<int>(1, 200)(rng);
    s.list = randomDuplicateHeavyList(rng, s.length, count);
    s.topRecord = std::uniform_int_distribution<int32_t>(1, count)(rng);
    s.row = std::uniform_int_distribution<int>(1, std::min(25, count - s.topRecord + 1))(rng);
    return s;
}

const std::vector<uint16_t> kKeys = {
    keys::kShiftF10, keys::kShiftF10, keys::kShiftF10, keys::kRight, keys::kSpace, keys::kTab, keys::kLeft,
    keys::kShiftTab, keys::kEnter,    keys::kDown,     keys::kUp,    keys::kF1,    keys::kF4,  keys::kF9,
    '0',             '.',             keys::kBackspace,
    '4',             '6',             '8',             keys::kDel,   keys::kHome,  '7',        keys::kCtrlHome,
    keys::kCtrlEnd,  keys::kPgUp,     '9',             keys::kEnd,   '1',          '2',        keys::kPgDn,
    '3',             'a',             'b',             'e',          0x82,         0xE1,       'q'};

std::vector<uint16_t> randomKeys(std::mt19937& rng, int keys) {
    std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
    std::vector<uint16_t> script;
    for (int i = 0; i < keys; ++i) {
        uint16_t key = kKeys[pick(rng)];
        script.push_back(key);
        // An empty search line goes back to the list.
        if (key == keys::kF9) script.push_back(keys::kEnter);
    }
    return script;
}

// The first place where the two runs part, if any.
::testing::AssertionResult alike(const Outcome& fast, const Outcome& literal) {
    const size_t common = std::min(fast.snapshots.size(), literal.snapshots.size());
    for (size_t i = 0; i < common; ++i) {
        if (fast.snapshots[i] == literal.snapshots[i]) continue;
        const Snapshot& a = fast.snapshots[i];
        const Snapshot& b = literal.snapshots[i];
        std::string rows;
        for (int r = 1; r <= 25; ++r) {
            const size_t at = static_cast<size_t>(r - 1) * 160;
            if (a.screen.compare(at, 160, b.screen, at, 160) != 0) rows += " " + std::to_string(r);
        }
        return ::testing::AssertionFailure() << "they part at snapshot " << i << "\nwith counts:  " << describe(a)
                                             << "\ncolumn scan: " << describe(b) << "\nscreen rows that differ:"
                                             << rows;
    }
    if (fast.snapshots.size() != literal.snapshots.size()) {
        return ::testing::AssertionFailure() << fast.snapshots.size() << " snapshots with counts, "
                                             << literal.snapshots.size() << " with the column scan";
    }
    if (fast.block != literal.block) return ::testing::AssertionFailure() << "the store blocks differ at the end";
    if (fast.file != literal.file) return ::testing::AssertionFailure() << "the list files differ at the end";
    return ::testing::AssertionSuccess();
}

std::string show(const Start& s) {
    std::string keysText;
    for (uint16_t k : s.script) keysText += " " + std::to_string(k);
    return "length " + std::to_string(s.length) + ", top record " + std::to_string(s.topRecord) + ", row " +
           std::to_string(s.row) + ", list \"" + s.list + "\", keys" + keysText;
}

TEST(SweepProperty, CountsAndColumnScanSweepAlike) {
    std::mt19937 rng(1122);
    int swept = 0;
    int withDeletions = 0;
    for (int run = 0; run < 400; ++run) {
        Start start = randomStart(rng);
        start.script = {keys::kShiftF10};
        // Now and then a second sweep after the first has stopped.
        if (run % 4 == 0) start.script.push_back(keys::kShiftF10);
        const Outcome fast = runEditor(start, false);
        ASSERT_TRUE(alike(fast, runEditor(start, true))) << show(start);
        ++swept;
        if (fast.snapshots.back().wordCount < static_cast<int32_t>(start.list.size()) / start.length) ++withDeletions;
    }
    // The lists are made to hold repeated words: most sweeps delete some.
    EXPECT_GT(withDeletions, swept / 2);
}

TEST(SweepProperty, CountsAndColumnScanEditAlike) {
    std::mt19937 rng(2212);
    for (int run = 0; run < 150; ++run) {
        Start start = randomStart(rng);
        start.script = randomKeys(rng, 60);
        ASSERT_TRUE(alike(runEditor(start, false), runEditor(start, true))) << show(start);
    }
}

}  // namespace
}  // namespace editor::testing

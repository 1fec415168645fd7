// The sweep owes its drawing to the next present: it must show at every
// present, and leave at its end, exactly the screen that drawing every step
// as it happens gives. Both ways run side by side on the same lists and
// keys, with presents due at the same steps, and every present, key wait and
// final state is compared byte for byte.
#include <algorithm>
#include <random>
#include <unordered_set>

#include "editor/emergency_save.h"
#include "wordlist/characters.h"
#include "editor_harness.h"
#include "random_lists.h"

namespace editor::testing {
namespace {

struct Shown {
    std::string screen;  // all 4,000 bytes
    int row = 0;         // the console's cursor, as a present shows it
    int column = 0;
    bool visible = false;
    int32_t wordCount = 0;
    int32_t topOffset = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    uint16_t keyCode = 0;
    char when = ' ';  // 'p' a present during the sweep, 'k' a key wait

    bool operator==(const Shown&) const = default;
};

struct Case {
    int length = 0;
    std::string list;
    int32_t topRecord = 1;
    int row = 1;
    std::vector<uint16_t> script;
    // Steps at which a present is due: every `every`-th, or, with 0, none
    // but the ones a random draw picks; with `askDue` false the editor is
    // given no presentDue, and presents at every step.
    bool askDue = true;
    int every = 0;
    uint32_t dueSeed = 1;
    bool checkSaves = false;  // compare the emergency save's bytes at steps
};

struct Outcome {
    std::vector<Shown> shown;
    std::vector<std::string> saves;  // emergency save bytes at checked steps
    std::vector<std::string> notDueScreens;
    std::string block;
    std::string file;
    int presents = 0;
};

Outcome runEditor(const Case& c, bool eager) {
    EditorHarness h;
    EditorState& st = h.ed.st;
    h.ed.eagerSweepDrawing = eager;
    Outcome run;
    auto take = [&](char when) {
        Shown s;
        s.screen.assign(reinterpret_cast<const char*>(h.io.screen.bytes.data()), h.io.screen.bytes.size());
        const console::CursorView cursor = h.io.console.cursorView();
        s.row = cursor.row;
        s.column = cursor.column;
        s.visible = cursor.visible;
        s.wordCount = st.wordCount;
        s.topOffset = st.topOffset;
        s.cursorRow = st.cursorRow;
        s.cursorColumn = st.cursorColumn;
        s.keyCode = st.keyCode;
        s.when = when;
        run.shown.push_back(std::move(s));
    };
    h.io.keyboard.setBeforeWait([&] { take('k'); });
    h.ed.presentWhileWorking = [&] {
        ++run.presents;
        take('p');
    };
    std::mt19937 due(c.dueSeed);
    int step = 0;
    if (c.askDue) {
        h.ed.presentDue = [&] {
            ++step;
            const bool isDue = c.every > 0 ? step % c.every == 0 : due() % 9 == 0;
            if (!isDue) {
                if (step % 13 == 0) {
                    run.notDueScreens.emplace_back(reinterpret_cast<const char*>(h.io.screen.bytes.data()),
                                                   h.io.screen.bytes.size());
                }
                if (c.checkSaves && step % 5 == 0) run.saves.push_back(emergencySaveBytes(h.ed));
            }
            return isDue;
        };
    }
    h.keys.add(c.script);
    const std::string name = std::to_string(c.length) + "LETTER.LST";
    h.edit(c.length, c.list, c.row, c.topRecord);
    take('e');
    run.block.assign(reinterpret_cast<const char*>(st.store.block.data()), st.store.block.size());
    run.file = readFile(name);
    return run;
}

std::string rowsThatDiffer(const std::string& a, const std::string& b) {
    std::string rows;
    for (int r = 1; r <= 25; ++r) {
        const size_t at = static_cast<size_t>(r - 1) * 160;
        if (a.compare(at, 160, b, at, 160) != 0) rows += " " + std::to_string(r);
    }
    return rows;
}

::testing::AssertionResult sameShown(const Outcome& owed, const Outcome& eager) {
    const size_t common = std::min(owed.shown.size(), eager.shown.size());
    for (size_t i = 0; i < common; ++i) {
        const Shown& a = owed.shown[i];
        const Shown& b = eager.shown[i];
        if (a == b) continue;
        return ::testing::AssertionFailure()
               << "they part at showing " << i << " ('" << a.when << "' against '" << b.when << "'); cursor "
               << a.row << "/" << a.column << " against " << b.row << "/" << b.column << ", words " << a.wordCount
               << " against " << b.wordCount << ", top " << a.topOffset << " against " << b.topOffset
               << "; screen rows that differ:" << rowsThatDiffer(a.screen, b.screen);
    }
    if (owed.shown.size() != eager.shown.size()) {
        return ::testing::AssertionFailure() << owed.shown.size() << " showings owed, " << eager.shown.size()
                                             << " drawn at every step";
    }
    if (owed.presents != eager.presents) return ::testing::AssertionFailure() << "different numbers of presents";
    if (owed.saves != eager.saves) return ::testing::AssertionFailure() << "an emergency save mid-sweep differs";
    if (owed.block != eager.block) return ::testing::AssertionFailure() << "the store blocks differ at the end";
    if (owed.file != eager.file) return ::testing::AssertionFailure() << "the list files differ at the end";
    return ::testing::AssertionSuccess();
}

// Whether some screen between presents differed from the one drawn at every
// step: that the drawing was owed at all.
bool owedSomething(const Outcome& owed, const Outcome& eager) {
    const size_t common = std::min(owed.notDueScreens.size(), eager.notDueScreens.size());
    for (size_t i = 0; i < common; ++i) {
        if (owed.notDueScreens[i] != eager.notDueScreens[i]) return true;
    }
    return false;
}

// Distinct words of accepted characters, as many as `count`: every row is
// left, none deleted, the page scrolls at nearly every step.
std::string distinctList(std::mt19937& rng, int length, int count) {
    std::vector<uint8_t> letters;
    for (int ch = 0; ch < 256; ++ch) {
        if (wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch))) letters.push_back(static_cast<uint8_t>(ch));
    }
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::unordered_set<std::string> seen;
    std::string list;
    while (static_cast<int>(seen.size()) < count) {
        std::string word;
        for (int k = 0; k < length; ++k) word.push_back(static_cast<char>(letters[pick(rng)]));
        if (seen.insert(word).second) list += word;
    }
    return list;
}

Case randomCase(std::mt19937& rng) {
    Case c;
    c.length = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? std::uniform_int_distribution<int>(7, 30)(rng)
                                                                   : std::uniform_int_distribution<int>(2, 6)(rng);
    const int count = std::uniform_int_distribution<int>(1, 200)(rng);
    c.list = randomDuplicateHeavyList(rng, c.length, count);
    c.topRecord = std::uniform_int_distribution<int32_t>(1, count)(rng);
    c.row = std::uniform_int_distribution<int>(1, std::min(25, count - c.topRecord + 1))(rng);
    c.dueSeed = static_cast<uint32_t>(rng());
    const int pacing = std::uniform_int_distribution<int>(0, 3)(rng);
    c.askDue = pacing != 0;
    c.every = pacing == 1 ? std::uniform_int_distribution<int>(1, 40)(rng) : 0;
    c.checkSaves = true;
    return c;
}

TEST(SweepPresent, RandomListsShowAlikeAtEveryPresent) {
    std::mt19937 rng(3141);
    int owed = 0;
    for (int run = 0; run < 300; ++run) {
        Case c = randomCase(rng);
        c.script = {keys::kShiftF10};
        // Now and then a sweep again after the first has stopped, or after a
        // few edits that leave a changed or blank row under the cursor.
        if (run % 3 == 0) c.script.push_back(keys::kShiftF10);
        if (run % 5 == 1) c.script.insert(c.script.end(), {keys::kUp, 'a', keys::kDel, keys::kShiftF10});
        if (run % 7 == 2) c.script.insert(c.script.end(), {'0', keys::kShiftF10, keys::kPgUp, keys::kShiftF10});
        const Outcome eager = runEditor(c, true);
        const Outcome fast = runEditor(c, false);
        ASSERT_TRUE(sameShown(fast, eager)) << "length " << c.length << ", top record " << c.topRecord << ", row "
                                            << c.row << ", every " << c.every << ", list \"" << c.list << "\"";
        if (owedSomething(fast, eager)) ++owed;
    }
    // Most sweeps have steps between presents whose drawing was owed.
    EXPECT_GT(owed, 50);
}

TEST(SweepPresent, RandomEditingShowsAlike) {
    const std::vector<uint16_t> pool = {
        keys::kShiftF10, keys::kShiftF10, keys::kShiftF10, keys::kRight, keys::kTab,     keys::kLeft, keys::kEnter,
        keys::kDown,     keys::kUp,       keys::kF4,       '0',          '.',            keys::kBackspace,
        '8',             keys::kDel,      keys::kHome,     keys::kCtrlHome, keys::kCtrlEnd, keys::kPgUp, keys::kEnd,
        '2',             keys::kPgDn,     'a',             'b',          0x82,           'q'};
    std::mt19937 rng(2718);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    for (int run = 0; run < 120; ++run) {
        Case c = randomCase(rng);
        for (int k = 0; k < 50; ++k) c.script.push_back(pool[pick(rng)]);
        ASSERT_TRUE(sameShown(runEditor(c, false), runEditor(c, true))) << "run " << run;
    }
}

// The benchmark's worst cases: lists without a duplicate, at the lengths
// whose numbers change width on the status panel as the sweep counts down.
TEST(SweepPresent, WorstCaseListsShowAlike) {
    std::mt19937 rng(577);
    struct Size {
        int length;
        int count;
    };
    for (Size size : {Size{2, 6724}, Size{5, 13107}, Size{30, 2184}, Size{7, 1500}}) {
        const std::string list = distinctList(rng, size.length, size.count);
        // No presentDue (a present at every step), presents at random steps,
        // and one every 997 steps.
        for (int pacing = 0; pacing < 3; ++pacing) {
            Case c;
            c.length = size.length;
            c.list = list;
            c.script = {keys::kShiftF10};
            c.askDue = pacing != 0;
            c.every = pacing == 2 ? 997 : 0;
            const Outcome eager = runEditor(c, true);
            const Outcome fast = runEditor(c, false);
            ASSERT_TRUE(sameShown(fast, eager)) << "length " << size.length << ", pacing " << pacing;
            EXPECT_EQ(fast.shown.back().wordCount, size.count);
            if (c.askDue) {
                EXPECT_TRUE(owedSomething(fast, eager)) << "length " << size.length;
            }
        }
    }
}

// A list whose last word recurs: the sweep blanks that row on the screen
// and keeps the record, then deletes earlier copies and redraws the page;
// the blank row must be drawn in its turn, neither early nor late.
TEST(SweepPresent, BlankedLastRowAndDeletionsShowAlike) {
    for (int every = 1; every <= 4; ++every) {
        Case c;
        c.length = 3;
        c.list = words({"DOG", "CAT", "EMU", "CAT", "FOX", "CAT", "EMU", "ANT", "CAT"});
        c.script = {keys::kShiftF10};
        c.every = every;
        const Outcome eager = runEditor(c, true);
        const Outcome fast = runEditor(c, false);
        ASSERT_TRUE(sameShown(fast, eager)) << "every " << every;
        EXPECT_EQ(fast.file, c.list);  // nothing is saved
    }
}

}  // namespace
}  // namespace editor::testing

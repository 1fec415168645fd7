// The sweep with nobody looking between its steps runs them together: it
// decides on the counts which records go and closes the list up once. Held
// here to the sweep taken a step at a time through the dispatch (the eager
// drawing, which never takes the steps together): every key wait's screen
// and cursor, the list's size and place, the whole store block, the file a
// save writes, the undo log, and what undo and redo of the sweep then show;
// and the word counts must match a recount of the list.
#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>

#include "editor_harness.h"
#include "random_lists.h"
#include "wordlist/characters.h"

namespace editor::testing {
namespace {

struct Wait {
    std::string screen;
    int row = 0;
    int column = 0;
    bool visible = false;
    int32_t wordCount = 0;
    int32_t topOffset = 0;
    int cursorRow = 0;
    int cursorColumn = 0;
    uint16_t keyCode = 0;
    size_t undoSteps = 0;
    size_t undoable = 0;

    bool operator==(const Wait&) const = default;
};

struct Case {
    int length = 0;
    std::string list;
    int32_t topRecord = 1;
    int row = 1;
    std::vector<uint16_t> script;
};

struct Outcome {
    std::vector<Wait> waits;
    std::string block;
    std::string file;
    size_t undoMemory = 0;
    std::string countsFault;  // where the counts and a recount part, if they do
};

// Every record's count against a count of the list itself.
std::string countsAgainstRecount(EditorState& st) {
    keepCountsInStep(st);
    const WordCounts& counts = st.store.counts;
    if (counts.records() != st.wordCount) return "the counts cover " + std::to_string(counts.records()) + " records";
    std::map<std::string, uint32_t> recount;
    const auto length = static_cast<size_t>(st.wordLength);
    for (int32_t r = 0; r < st.wordCount; ++r) {
        ++recount[std::string(reinterpret_cast<const char*>(st.store.block.data()) + r * length, length)];
    }
    if (counts.distinct() != recount.size()) return "the counts hold " + std::to_string(counts.distinct()) + " words";
    for (const auto& [word, n] : recount) {
        if (counts.count(reinterpret_cast<const uint8_t*>(word.data())) != n) return "the count of \"" + word + "\"";
    }
    return "";
}

Outcome runEditor(const Case& c, bool stepByStep) {
    EditorHarness h;
    EditorState& st = h.ed.st;
    h.ed.eagerSweepDrawing = stepByStep;
    Outcome run;
    h.io.keyboard.setBeforeWait([&] {
        Wait w;
        w.screen.assign(reinterpret_cast<const char*>(h.io.screen.bytes.data()), h.io.screen.bytes.size());
        const console::CursorView cursor = h.io.console.cursorView();
        w.row = cursor.row;
        w.column = cursor.column;
        w.visible = cursor.visible;
        w.wordCount = st.wordCount;
        w.topOffset = st.topOffset;
        w.cursorRow = st.cursorRow;
        w.cursorColumn = st.cursorColumn;
        w.keyCode = st.keyCode;
        w.undoSteps = st.undo.log.steps();
        w.undoable = st.undo.log.undoable();
        run.waits.push_back(std::move(w));
        if (run.countsFault.empty()) {
            const std::string fault = countsAgainstRecount(st);
            if (!fault.empty()) run.countsFault = "at wait " + std::to_string(run.waits.size()) + ": " + fault;
        }
    });
    h.keys.add(c.script);
    const std::string name = std::to_string(c.length) + "LETTER.LST";
    h.edit(c.length, c.list, c.row, c.topRecord);
    run.block.assign(reinterpret_cast<const char*>(st.store.block.data()), st.store.block.size());
    run.file = readFile(name);
    run.undoMemory = st.undo.log.memoryUsed();
    return run;
}

::testing::AssertionResult alike(const Outcome& run, const Outcome& steps) {
    const size_t common = std::min(run.waits.size(), steps.waits.size());
    for (size_t i = 0; i < common; ++i) {
        const Wait& a = run.waits[i];
        const Wait& b = steps.waits[i];
        if (a == b) continue;
        std::string rows;
        for (int r = 1; r <= 25; ++r) {
            const size_t at = static_cast<size_t>(r - 1) * 160;
            if (a.screen.compare(at, 160, b.screen, at, 160) != 0) rows += " " + std::to_string(r);
        }
        return ::testing::AssertionFailure()
               << "they part at key wait " << i << ": cursor " << a.row << "/" << a.column << " against " << b.row
               << "/" << b.column << ", words " << a.wordCount << " against " << b.wordCount << ", top "
               << a.topOffset << " against " << b.topOffset << ", row " << a.cursorRow << " against "
               << b.cursorRow << ", undo steps " << a.undoSteps << "/" << a.undoable << " against " << b.undoSteps
               << "/" << b.undoable << "; screen rows that differ:" << rows;
    }
    if (run.waits.size() != steps.waits.size()) {
        return ::testing::AssertionFailure() << run.waits.size() << " key waits against " << steps.waits.size();
    }
    if (run.block != steps.block) return ::testing::AssertionFailure() << "the store blocks differ at the end";
    if (run.file != steps.file) return ::testing::AssertionFailure() << "the saved files differ";
    if (run.undoMemory != steps.undoMemory) return ::testing::AssertionFailure() << "the undo logs differ in size";
    if (!run.countsFault.empty()) return ::testing::AssertionFailure() << "counts: " << run.countsFault;
    return ::testing::AssertionSuccess();
}

std::vector<uint8_t> acceptedLetters() {
    std::vector<uint8_t> letters;
    for (int ch = 0; ch < 256; ++ch) {
        if (wordlist::isAcceptedCharacter(static_cast<uint8_t>(ch))) letters.push_back(static_cast<uint8_t>(ch));
    }
    return letters;
}

// `distinct` different words of accepted characters.
std::vector<std::string> distinctWords(std::mt19937& rng, int length, int distinct) {
    static const std::vector<uint8_t> letters = acceptedLetters();
    std::uniform_int_distribution<size_t> pick(0, letters.size() - 1);
    std::set<std::string> seen;
    std::vector<std::string> out;
    while (static_cast<int>(out.size()) < distinct) {
        std::string word;
        for (int k = 0; k < length; ++k) word.push_back(static_cast<char>(letters[pick(rng)]));
        if (seen.insert(word).second) out.push_back(word);
    }
    return out;
}

enum class Shape { mixed, allSame, noDuplicates, duplicatesAtEnd, duplicatesAtStart, fewWords, pairs, halves };
constexpr Shape kShapes[] = {Shape::mixed,          Shape::allSame,           Shape::noDuplicates,
                             Shape::duplicatesAtEnd, Shape::duplicatesAtStart, Shape::fewWords,
                             Shape::pairs,          Shape::halves};

std::string makeList(std::mt19937& rng, Shape shape, int length, int count) {
    std::string list;
    auto join = [&](const std::vector<std::string>& ws) {
        for (const std::string& w : ws) list += w;
    };
    switch (shape) {
        case Shape::mixed: return randomDuplicateHeavyList(rng, length, count);
        case Shape::allSame: {
            const std::string word = distinctWords(rng, length, 1)[0];
            for (int i = 0; i < count; ++i) list += word;
            return list;
        }
        case Shape::noDuplicates: join(distinctWords(rng, length, count)); return list;
        case Shape::duplicatesAtEnd: {
            std::vector<std::string> ws = distinctWords(rng, length, count);
            const int tail = std::uniform_int_distribution<int>(1, std::max(1, count / 3))(rng);
            for (int i = 0; i < tail && i < count - 1; ++i) ws[static_cast<size_t>(count - 1 - i)] = ws[static_cast<size_t>(i)];
            join(ws);
            return list;
        }
        case Shape::duplicatesAtStart: {
            std::vector<std::string> ws = distinctWords(rng, length, count);
            const int head = std::uniform_int_distribution<int>(1, std::max(1, count / 3))(rng);
            for (int i = 0; i < head && i < count - 1; ++i) ws[static_cast<size_t>(i)] = ws[static_cast<size_t>(count - 1 - i)];
            join(ws);
            return list;
        }
        case Shape::fewWords: {
            const std::vector<std::string> ws = distinctWords(rng, length, std::min(count, 3));
            std::uniform_int_distribution<size_t> pick(0, ws.size() - 1);
            for (int i = 0; i < count; ++i) list += ws[pick(rng)];
            return list;
        }
        case Shape::pairs: {
            for (const std::string& w : distinctWords(rng, length, (count + 1) / 2)) list += w + w;
            return list.substr(0, static_cast<size_t>(count * length));
        }
        case Shape::halves: {
            const std::vector<std::string> ws = distinctWords(rng, length, (count + 1) / 2);
            join(ws);
            join(ws);
            return list.substr(0, static_cast<size_t>(count * length));
        }
    }
    return list;
}

std::string describe(const Case& c) {
    return "length " + std::to_string(c.length) + ", top record " + std::to_string(c.topRecord) + ", row " +
           std::to_string(c.row) + ", list \"" + c.list + "\"";
}

// Shift-F10 from random places on lists of every shape, then undo, redo and
// undo again, a save, and a second sweep.
TEST(SweepRun, RandomListsSweepAsStepByStep) {
    std::mt19937 rng(4242);
    int deleting = 0;
    for (int run = 0; run < 600; ++run) {
        const Shape shape = kShapes[run % std::size(kShapes)];
        Case c;
        c.length = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? std::uniform_int_distribution<int>(7, 30)(rng)
                                                                       : std::uniform_int_distribution<int>(2, 6)(rng);
        // Up to a few pages, so the page scrolls and the cursor climbs.
        const int count = std::uniform_int_distribution<int>(1, run % 5 == 0 ? 120 : 40)(rng);
        c.list = makeList(rng, shape, c.length, count);
        // Mostly from the first word, as a user starts it; else anywhere.
        if (run % 3 != 0) {
            c.topRecord = std::uniform_int_distribution<int32_t>(1, count)(rng);
            c.row = std::uniform_int_distribution<int>(1, std::min(25, count - c.topRecord + 1))(rng);
        }
        c.script = {keys::kShiftF10, keys::kAltU, keys::kAltE, keys::kAltU, keys::kAltE, keys::kF4, keys::kShiftF10};
        const Outcome together = runEditor(c, false);
        const Outcome steps = runEditor(c, true);
        ASSERT_TRUE(alike(together, steps)) << describe(c);
        if (steps.waits.size() > 1 && steps.waits[1].wordCount < count) ++deleting;
    }
    // Most of the lists lose words to the sweep.
    EXPECT_GT(deleting, 300);
}

// The cases of the sweep's description, each with the list it must leave.
TEST(SweepRun, KnownListsLeaveTheirWords) {
    struct Known {
        std::string list;
        int32_t cursorRecord;
        std::string left;
    };
    const Known known[] = {
        {words({"CAT", "DOG", "CAT", "EMU", "FOX"}), 2, words({"CAT", "DOG", "EMU", "FOX"})},
        {words({"CAT", "DOG", "CAT", "EMU", "FOX"}), 1, words({"DOG", "CAT", "EMU", "FOX"})},
        {words({"CAT", "DOG", "CAT"}), 2, words({"CAT", "DOG", "CAT"})},
        {words({"DOG", "CAT", "EMU", "CAT"}), 1, words({"DOG", "EMU", "CAT"})},
        {words({"DOG", "CAT", "EMU", "CAT"}), 4, words({"DOG", "CAT", "EMU"})},
        // The start deletes record 1; the last copy and the one in record 1 stay.
        {words({"ANT", "ANT", "ANT", "ANT"}), 1, words({"ANT", "ANT"})},
        {words({"ANT", "ANT", "ANT", "ANT"}), 2, words({"ANT", "ANT"})},
        {words({"ANT", "BEE", "ANT", "BEE", "ANT", "BEE", "COW"}), 1, words({"BEE", "ANT", "COW"})},
        {words({"ANT", "BEE", "ANT", "BEE", "ANT", "BEE", "COW"}), 2, words({"ANT", "BEE", "COW"})},
    };
    for (const Known& k : known) {
        Case c;
        c.length = 3;
        c.list = k.list;
        c.row = k.cursorRecord;
        c.script = {keys::kShiftF10};
        const Outcome together = runEditor(c, false);
        ASSERT_TRUE(alike(together, runEditor(c, true))) << describe(c);
        const auto kept = static_cast<size_t>(together.waits.back().wordCount) * 3;
        EXPECT_EQ(together.block.substr(0, kept), k.left) << describe(c);
    }
}

// Under a clock the sweep asks now and then whether a present is due: each
// present must show the screen the sweep taken step by step shows at one of
// its steps, in the same order, and the end must be the same.
struct Presented {
    std::vector<std::string> screens;  // each present's screen and cursor
    std::string end;
    int presents = 0;
    int asked = 0;  // times the clock was asked
};

std::string shownNow(EditorHarness& h) {
    const console::CursorView cursor = h.io.console.cursorView();
    std::string s(reinterpret_cast<const char*>(h.io.screen.bytes.data()), h.io.screen.bytes.size());
    s += std::to_string(cursor.row) + "/" + std::to_string(cursor.column) + (cursor.visible ? "v" : "h");
    return s;
}

Presented runPresenting(const Case& c, bool stepByStep, int dueEvery) {
    EditorHarness h;
    EditorState& st = h.ed.st;
    Presented run;
    h.ed.eagerSweepDrawing = stepByStep;
    h.ed.presentWhileWorking = [&] {
        ++run.presents;
        run.screens.push_back(shownNow(h));
    };
    if (!stepByStep) {
        h.ed.presentDueByClock = true;
        h.ed.presentDue = [&] { return ++run.asked % dueEvery == 0; };
    }
    h.io.keyboard.setBeforeWait([&] { run.end = shownNow(h) + std::to_string(st.wordCount); });
    h.keys.add(c.script);
    h.edit(c.length, c.list);
    return run;
}

// Shift-F10 on word 1 of a list of `fewest` to `most` words of 2 to 6
// letters, of the shape run `run` takes: long enough for runs of many steps.
Case longSweep(std::mt19937& rng, int run, int fewest, int most) {
    Case c;
    c.length = std::uniform_int_distribution<int>(2, 6)(rng);
    const Shape shape = kShapes[run % std::size(kShapes)];
    const int count = std::uniform_int_distribution<int>(fewest, most)(rng);
    c.list = makeList(rng, shape, c.length, count);
    c.script = {keys::kShiftF10};
    return c;
}

TEST(SweepRun, PresentsUnderAClockShowStepsOfTheSweep) {
    std::mt19937 rng(777);
    int presented = 0;
    for (int run = 0; run < 60; ++run) {
        const Case c = longSweep(rng, run, 1500, 4000);
        const Presented steps = runPresenting(c, true, 1);
        for (int every : {1, 2, 5}) {
            const Presented paced = runPresenting(c, false, every);
            ASSERT_EQ(paced.end, steps.end) << describe(c);
            size_t at = 0;
            for (size_t i = 0; i < paced.screens.size(); ++i) {
                while (at < steps.screens.size() && steps.screens[at] != paced.screens[i]) ++at;
                ASSERT_LT(at, steps.screens.size()) << "present " << i << " shows no step's screen; every " << every;
                ++at;
            }
            presented += paced.presents;
        }
    }
    EXPECT_GT(presented, 60);
}

// A clock that is asked all through a sweep and never says a present is
// due: the sweep goes on past every look at it and ends as the one taken a
// step at a time, with nothing presented on the way.
TEST(SweepRun, AClockNeverDueLetsTheStepsGoOnToTheSameEnd) {
    std::mt19937 rng(4242);
    for (int run = 0; run < 16; ++run) {
        const Case c = longSweep(rng, run, 3000, 6000);
        const Presented steps = runPresenting(c, true, 1);
        const Presented never = runPresenting(c, false, INT_MAX);
        ASSERT_EQ(never.end, steps.end) << describe(c);
        EXPECT_EQ(never.presents, 0) << describe(c);
        // Sweeps of more than a few thousand steps look at the clock on the way.
        if (steps.presents > 3 * 1024) {
            EXPECT_GE(never.asked, 3) << describe(c);
        }
    }
}

// Every time the clock says a present is due, one present follows: a run
// that ends on the clock's yes hands the yes on to the present after it.
TEST(SweepRun, EachYesOfTheClockIsFollowedByOnePresent) {
    std::mt19937 rng(99);
    for (int run = 0; run < 12; ++run) {
        const Case c = longSweep(rng, run, 2500, 5000);
        for (int every : {2, 3, 7}) {
            const Presented paced = runPresenting(c, false, every);
            EXPECT_EQ(paced.presents, paced.asked / every) << describe(c) << "; every " << every;
        }
    }
}

}  // namespace
}  // namespace editor::testing

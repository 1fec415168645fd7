// Random key scripts over random lists, with undo and redo among the keys,
// held to a plain reference: the list after every key, and a history of the
// lists each step left. A key that adds no step leaves the list as it was;
// undo goes back one list in the history and redo forward one; undoing
// everything at the end gives the list as loaded, byte for byte, and redoing
// everything the list before those undos. The key loop's invariants hold
// after every key, and the word counts agree with the records.
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <string_view>

#include "editor/undo_keys.h"
#include "editor_harness.h"
#include "random_lists.h"

namespace editor::testing {
namespace {

bool isUndo(uint16_t code) { return code == keys::kAltU || code == keys::kAltBackspace; }

// This test's lists: no ß among the letters and no blank inside a word.
const ListMix kUndoMix{{'A', 'B', static_cast<char>(0x90), 'E'}, false};

const std::vector<uint16_t> kKeys = {
    keys::kShiftF10, keys::kRight, keys::kSpace, keys::kTab,   keys::kLeft,    keys::kShiftTab, keys::kEnter,
    keys::kDown,     keys::kUp,    keys::kF1,    keys::kF4,    keys::kF4,      keys::kF9,       '0',
    '.',             '.',          keys::kBackspace, '4',      '6',            '8',             keys::kDel,
    keys::kHome,     '7',          keys::kCtrlHome,  keys::kCtrlEnd, keys::kPgUp, '9',          keys::kEnd,
    '1',             '2',          keys::kPgDn,  '3',          'a',            'b',             'e',
    0x82,            'q',          keys::kAltU,  keys::kAltU,  keys::kAltU,    keys::kAltBackspace, keys::kAltE,
    keys::kAltE,     keys::kCtrlUp, 0x2D00,       14,            16};

struct Script {
    int length = 0;
    std::string list;
    int32_t topRecord = 1;
    int row = 1;
    std::vector<uint16_t> script;
};

Script randomScript(std::mt19937& rng, int index) {
    Script r;
    int count = 0;
    if (index % 25 == 24) {
        // A list loaded longer than the editor lets a list grow: the save cuts it.
        r.length = 5;
        count = std::uniform_int_distribution<int>(13101, 13107)(rng);
    } else {
        r.length = std::uniform_int_distribution<int>(0, 5)(rng) == 0 ? std::uniform_int_distribution<int>(7, 30)(rng)
                                                                       : std::uniform_int_distribution<int>(2, 5)(rng);
        count = std::uniform_int_distribution<int>(1, 70)(rng);
    }
    r.list = randomDuplicateHeavyList(rng, r.length, count, kUndoMix);
    if (index % 25 == 24) {
        r.topRecord = std::uniform_int_distribution<int32_t>(std::max(1, count - 30), count)(rng);
    } else {
        r.topRecord = std::uniform_int_distribution<int32_t>(1, count)(rng);
    }
    r.row = std::uniform_int_distribution<int>(1, std::min(25, count - r.topRecord + 1))(rng);
    std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
    const int keysInScript = std::uniform_int_distribution<int>(20, 160)(rng);
    for (int i = 0; i < keysInScript; ++i) {
        const uint16_t key = kKeys[pick(rng)];
        r.script.push_back(key);
        if (key == keys::kF9) r.script.push_back(keys::kEnter);
        // The help page takes the key after F1.
        if (key == keys::kF1) r.script.push_back(keys::kLeft);
    }
    return r;
}

std::string show(const Script& r) {
    std::string text = "length " + std::to_string(r.length) + ", " + std::to_string(r.list.size() / r.length) +
                       " words, top record " + std::to_string(r.topRecord) + ", row " + std::to_string(r.row) +
                       ", keys";
    for (uint16_t k : r.script) text += " " + std::to_string(k);
    if (r.list.size() < 400) text += "\nlist \"" + r.list + "\"";
    return text;
}

// The page as drawPage draws it from the store.
std::string expectedRow(const EditorState& st, int row) {
    const int32_t record = st.topOffset / st.wordLength + row;
    if (record > st.wordCount) return std::string(st.wordLength, ' ');
    return std::string(reinterpret_cast<const char*>(st.store.block.data()) + (record - 1) * st.wordLength,
                       st.wordLength);
}

void checkInvariants(EditorHarness& h, size_t loadedBytes) {
    EditorState& st = h.ed.st;
    ASSERT_GE(st.wordCount, 1);
    ASSERT_LE(static_cast<size_t>(st.wordCount * st.wordLength), std::max<size_t>(kStoreLimit, loadedBytes));
    ASSERT_EQ(st.topOffset % st.wordLength, 0);
    ASSERT_GE(st.topOffset, 0);
    ASSERT_GE(h.cursorRow(), 1);
    ASSERT_LE(h.cursorRow(), 25);
    ASSERT_GE(h.cursorColumn(), 1);
    ASSERT_LE(h.cursorColumn(), st.wordLength);
    ASSERT_LE(recordOfRow(st, h.cursorRow()), st.wordCount) << "cursor row past the last word";
    // The counts against the records: all of them in a short list, a sample
    // of them in a long one.
    const std::string list = h.store();
    const auto length = static_cast<size_t>(st.wordLength);
    auto wordAt = [&](int32_t i) { return std::string_view(list).substr(static_cast<size_t>(i) * length, length); };
    if (st.wordCount <= 500) {
        std::map<std::string_view, uint32_t> literal;
        for (int32_t i = 0; i < st.wordCount; ++i) literal[wordAt(i)]++;
        for (const auto& [word, count] : literal) {
            ASSERT_EQ(recordsHolding(st, reinterpret_cast<const uint8_t*>(word.data())), count) << word;
        }
        ASSERT_EQ(st.store.counts.distinct(), literal.size());
        return;
    }
    for (int32_t i = 0; i < st.wordCount; i += st.wordCount / 10) {
        const std::string_view word = wordAt(i);
        uint32_t count = 0;
        for (int32_t j = 0; j < st.wordCount; ++j) count += wordAt(j) == word ? 1 : 0;
        ASSERT_EQ(recordsHolding(st, reinterpret_cast<const uint8_t*>(word.data())), count) << "record " << i + 1;
    }
}

TEST(UndoProperty, EveryKeyAgreesWithTheHistoryAndUndoingAllGivesTheLoadedList) {
    std::mt19937 rng(1312);
    int undone = 0;
    int redone = 0;
    int cutsUndone = 0;
    int redoneToTheStart = 0;
    for (int index = 0; index < 150; ++index) {
        const Script run = randomScript(rng, index);
        SCOPED_TRACE(show(run));
        EditorHarness h;
        EditorState& st = h.ed.st;
        const std::string name = std::to_string(run.length) + "LETTER.LST";
        writeFile(name, run.list);
        st.wordLength = static_cast<uint16_t>(run.length);
        st.file.listFileName = name;
        st.file.saveTarget = name;
        console::setUpTextMode(h.io);
        loadWordList(h.ed);
        st.topOffset = (run.topRecord - 1) * run.length;
        st.cursorRow = run.row;
        h.keys.add(run.script);

        // history[i]: the list after step i; nullopt where no key wait saw
        // it (the save's line-leave work, when the same key then cut).
        std::vector<std::optional<std::string>> history;
        size_t current = 0;
        size_t previousUndoable = 0;
        enum class Phase { script, undoAll, redoAll, done } phase = Phase::script;
        std::optional<std::string> beforeUndos;
        std::optional<std::string> newest;
        bool failed = false;
        auto expectList = [&](const std::string& list) {
            std::optional<std::string>& known = history[current];
            if (!known) known = list;
            if (*known != list) {
                ADD_FAILURE() << "the list after key " << st.keyCode << " is not the one the history holds at step "
                              << current;
                failed = true;
            }
        };
        h.io.keyboard.setBeforeWait([&] {
            if (failed || h.io.screen.character(4, 56) != 186) return;  // not the editing screen
            const std::string list = h.store();
            checkInvariants(h, run.list.size());
            if (::testing::Test::HasFatalFailure()) {
                failed = true;
                return;
            }
            const size_t undoable = st.undo.log.undoable();
            if (history.empty()) {
                history.push_back(list);  // the list as loaded
            } else if (isUndo(st.keyCode) || st.keyCode == keys::kAltE) {
                if (undoable != previousUndoable) {
                    current = undoable;
                    if (isUndo(st.keyCode)) ++undone;
                    else ++redone;
                    // Undo and redo draw the whole page from the store; a
                    // word inserted again shows blank, as its key left it.
                    for (int r = 1; r <= 25; ++r) {
                        const bool blankInserted = st.keyCode == keys::kAltE && r == h.cursorRow() &&
                                                   h.word(r) == std::string(st.wordLength, ' ');
                        if (!blankInserted && h.word(r) != expectedRow(st, r)) {
                            ADD_FAILURE() << "row " << r << " shows \"" << h.word(r) << "\" after key " << st.keyCode << " with the cursor on row " << h.cursorRow() << ": " << h.message();
                            failed = true;
                        }
                    }
                }
                expectList(list);
            } else {
                if (undoable > previousUndoable) {
                    EXPECT_FALSE(st.undo.log.canRedo()) << "a new change keeps the redo steps";
                    history.resize(current + 1);
                    while (history.size() < undoable) history.emplace_back();
                    history.emplace_back(list);
                    current = undoable;
                }
                EXPECT_EQ(undoable, current) << "key " << st.keyCode;
                expectList(list);
            }
            previousUndoable = undoable;
            if (h.keys.remaining() > 0) return;
            // The script is used up: undo everything, then redo everything.
            if (phase == Phase::script) {
                phase = Phase::undoAll;
                beforeUndos = list;
                // The script may have ended on undos of its own: redoing
                // everything then goes on to the newest list.
                newest = history.back();
            }
            if (phase == Phase::undoAll && h.message() == padded(kNothingToUndo, 39)) {
                if (list != run.list || list != *history[0]) {
                    ADD_FAILURE() << "undoing everything does not give the list as loaded";
                    failed = true;
                }
                if (run.list.size() > kStoreLimit && st.wordCount * st.wordLength == static_cast<int32_t>(run.list.size())) {
                    ++cutsUndone;
                }
                phase = Phase::redoAll;
            }
            if (phase == Phase::redoAll && h.message() == padded(kNothingToRedo, 39)) {
                EXPECT_EQ(std::optional<std::string>(list), newest) << "redoing everything does not give the newest list";
                if (newest == beforeUndos) ++redoneToTheStart;
                phase = Phase::done;
            }
            if (phase == Phase::undoAll) h.keys.add({keys::kAltU});
            if (phase == Phase::redoAll) h.keys.add({keys::kAltE});
        });
        try {
            editList(h.ed);
        } catch (const console::ScriptEnd&) {
        }
        EXPECT_EQ(phase, Phase::done);
        if (::testing::Test::HasFailure()) break;
    }
    // The runs went where they were meant to.
    EXPECT_GT(undone, 1000);
    EXPECT_GT(redone, 500);
    EXPECT_GE(cutsUndone, 3);
    EXPECT_GT(redoneToTheStart, 50);
}

}  // namespace
}  // namespace editor::testing

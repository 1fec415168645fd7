// The undo log on its own, against a plain list of words: random steps of
// puts, insertions and removals (with the runs of removals a sweep makes)
// recorded as they are made, then taken back and made again step by step.
#include "editor/undo_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace editor {
namespace {

constexpr int kLength = 4;

// A store laid out as the editor's: records end to end, room to grow.
struct Store {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(70000, 0);
    int32_t count = 0;

    std::string list() const { return std::string(bytes.begin(), bytes.begin() + count * kLength); }
    uint8_t* at(int32_t record) { return bytes.data() + (record - 1) * kLength; }
};

// Makes one change on the store, recording it first as the editor does.
void put(UndoLog& log, Store& s, int32_t record, const std::string& word) {
    log.recordPut(kLength, record, s.at(record), reinterpret_cast<const uint8_t*>(word.data()));
    std::memcpy(s.at(record), word.data(), kLength);
}
void insert(UndoLog& log, Store& s, int32_t record, const std::string& word) {
    std::memmove(s.at(record + 1), s.at(record), static_cast<size_t>(s.count - record + 1) * kLength);
    std::memcpy(s.at(record), word.data(), kLength);
    ++s.count;
    log.recordInsert(kLength, record, s.at(record));
}
void remove(UndoLog& log, Store& s, int32_t record) {
    log.recordRemove(kLength, record, s.at(record));
    std::memmove(s.at(record), s.at(record + 1), static_cast<size_t>(s.count - record) * kLength);
    --s.count;
}

std::string randomWord(std::mt19937& rng) {
    std::string w;
    for (int i = 0; i < kLength; ++i) w.push_back(static_cast<char>('A' + rng() % 3));
    return w;
}

TEST(UndoLog, RandomStepsUndoAndRedoToEveryListOnTheWay) {
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        UndoLog log;
        Store s;
        s.count = 1 + static_cast<int32_t>(rng() % 60);
        for (int32_t r = 1; r <= s.count; ++r) std::memcpy(s.at(r), randomWord(rng).data(), kLength);
        std::vector<std::string> lists = {s.list()};
        const int steps = 1 + static_cast<int>(rng() % 30);
        for (int step = 0; step < steps; ++step) {
            const int changes = 1 + static_cast<int>(rng() % 6);
            bool changed = false;
            for (int c = 0; c < changes; ++c) {
                const auto kind = rng() % 4;
                const auto record = static_cast<int32_t>(1 + rng() % static_cast<uint32_t>(s.count));
                if (kind == 0) {
                    put(log, s, record, randomWord(rng));
                } else if (kind == 1) {
                    insert(log, s, static_cast<int32_t>(1 + rng() % static_cast<uint32_t>(s.count + 1)), randomWord(rng));
                } else if (s.count > 1) {
                    // A run upward from `record`, as the sweep removes words.
                    const int run = kind == 2 ? 1 : 1 + static_cast<int>(rng() % 5);
                    for (int32_t r = record; r > record - run && r >= 1 && s.count > 1; --r) remove(log, s, r);
                } else {
                    continue;
                }
                changed = true;
            }
            log.endStep();
            if (changed) lists.push_back(s.list());
        }
        ASSERT_EQ(log.undoable(), lists.size() - 1);
        for (size_t i = lists.size() - 1; i > 0; --i) {
            log.undo(s.bytes.data(), s.count);
            ASSERT_EQ(s.list(), lists[i - 1]) << "after undoing step " << i;
        }
        EXPECT_FALSE(log.canUndo());
        for (size_t i = 1; i < lists.size(); ++i) {
            log.redo(s.bytes.data(), s.count);
            ASSERT_EQ(s.list(), lists[i]) << "after redoing step " << i;
        }
        EXPECT_FALSE(log.canRedo());
    }
}

TEST(UndoLog, ARunOfRemovalsTakesNoMoreThanTheWordsItRemoved) {
    UndoLog log;
    Store s;
    s.count = 16000;
    // Two words in turn, so the run holds each removed word (a run of one
    // word's copies keeps it once: the next test).
    for (int32_t r = 1; r <= s.count; ++r) std::memcpy(s.at(r), r % 2 == 0 ? "WORD" : "WARD", kLength);
    const std::string before = s.list();
    for (int32_t r = s.count - 1; r >= 2; --r) remove(log, s, r);
    log.endStep();
    const size_t removedBytes = 15998u * kLength;
    EXPECT_LE(log.memoryUsed(), removedBytes + 256);
    const StepSummary summary = log.undo(s.bytes.data(), s.count);
    EXPECT_EQ(s.list(), before);
    EXPECT_EQ(summary.removes, 15998u);
    EXPECT_EQ(summary.lowestRecord, 2);
}

TEST(UndoLog, ARunOfCopiesOfOneWordKeepsTheWordOnce) {
    UndoLog log;
    Store s;
    s.count = 16000;
    for (int32_t r = 1; r <= s.count; ++r) std::memcpy(s.at(r), "WORD", kLength);
    const std::string before = s.list();
    for (int32_t r = s.count - 1; r >= 2; --r) remove(log, s, r);
    log.endStep();
    EXPECT_LE(log.memoryUsed(), 256u);
    log.undo(s.bytes.data(), s.count);
    EXPECT_EQ(s.list(), before);
    log.redo(s.bytes.data(), s.count);
    EXPECT_EQ(s.list(), "WORDWORD");
}

// Runs through lists of two words: runs of copies of one word that another
// word then breaks, and runs that stay one word, undone and redone exactly.
TEST(UndoLog, RunsOfCopiesBrokenByAnotherWordComeBackInOrder) {
    std::mt19937 rng(2612);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        UndoLog log;
        Store s;
        s.count = 2 + static_cast<int32_t>(rng() % 40);
        for (int32_t r = 1; r <= s.count; ++r) std::memcpy(s.at(r), rng() % 4 == 0 ? "BBBB" : "AAAA", kLength);
        std::vector<std::string> lists = {s.list()};
        for (int step = 0; step < 4 && s.count > 1; ++step) {
            const auto top = static_cast<int32_t>(1 + rng() % static_cast<uint32_t>(s.count));
            const int run = 1 + static_cast<int>(rng() % 12);
            for (int32_t r = top; r > top - run && r >= 1 && s.count > 1; --r) remove(log, s, r);
            log.endStep();
            lists.push_back(s.list());
        }
        for (size_t i = lists.size() - 1; i > 0; --i) {
            log.undo(s.bytes.data(), s.count);
            ASSERT_EQ(s.list(), lists[i - 1]) << "after undoing step " << i;
        }
        for (size_t i = 1; i < lists.size(); ++i) {
            log.redo(s.bytes.data(), s.count);
            ASSERT_EQ(s.list(), lists[i]) << "after redoing step " << i;
        }
    }
}

TEST(UndoLog, ANewChangeDropsWhatCouldBeRedoneAndTheCapDropsTheOldest) {
    UndoLog log;
    Store s;
    s.count = 10;
    for (int32_t r = 1; r <= s.count; ++r) std::memcpy(s.at(r), "ABCD", kLength);
    put(log, s, 1, "XXXX");
    log.endStep();
    put(log, s, 2, "YYYY");
    log.endStep();
    log.undo(s.bytes.data(), s.count);
    EXPECT_TRUE(log.canRedo());
    put(log, s, 3, "ZZZZ");
    log.endStep();
    EXPECT_FALSE(log.canRedo());
    EXPECT_EQ(log.steps(), 2u);
    const size_t two = log.memoryUsed();
    log.setMemoryCap(two);
    put(log, s, 4, "WWWW");
    log.endStep();
    EXPECT_EQ(log.steps(), 2u);
    EXPECT_TRUE(log.droppedOldest());
    EXPECT_LE(log.memoryUsed(), two);
    log.undo(s.bytes.data(), s.count);
    log.undo(s.bytes.data(), s.count);
    EXPECT_FALSE(log.canUndo());
    EXPECT_EQ(s.list().substr(0, 16), "XXXXABCDABCDABCD") << "the first step was dropped, not undone";
}

}  // namespace
}  // namespace editor

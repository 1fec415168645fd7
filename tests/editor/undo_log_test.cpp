// The undo log on its own, against a plain list of words: random steps of
// puts, insertions and removals (with the runs of removals a sweep makes)
// recorded as they are made, then taken back and made again step by step.
#include "editor/undo_log.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The sweep's runs of removals noted in one go against the same removals
// noted one at a time: the same bytes in the step, the same summary, and the
// same list after undo and redo. The runs are read from the list before any
// of them is made, from the highest down, over random patterns of deleted
// records (every other one, sparse, long runs) of words from few letters (so
// that runs of one word's copies come and break), after whatever the step
// held before: nothing, a put, an insertion, a removal the first run goes on
// from. Some runs are split in two that go on from one another.
TEST(UndoLog, RunsOfRemovalsInOneGoAreNotedAsOneAtATime) {
    std::mt19937 rng(4417);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        const int length = std::vector<int>{2, 4, 5, 9, 30}[static_cast<size_t>(pick(0, 4))];
        const auto size = static_cast<size_t>(length);
        const int letters = pick(1, 3);
        const int32_t count = pick(2, 900);
        std::vector<uint8_t> list(static_cast<size_t>(count + 2) * size);
        for (uint8_t& b : list) b = static_cast<uint8_t>('A' + pick(0, letters - 1));
        auto at = [&](std::vector<uint8_t>& bytes, int32_t record) { return bytes.data() + static_cast<size_t>(record - 1) * size; };
        // The deleted records, never record 1.
        const int pattern = pick(0, 2);
        std::vector<bool> deleted(static_cast<size_t>(count) + 1, false);
        for (int32_t r = 2; r <= count; ++r) {
            deleted[static_cast<size_t>(r)] = pattern == 0 ? r % 2 == 0 : pattern == 1 ? pick(0, 9) == 0 : pick(0, 9) != 0;
        }
        std::vector<RemovalRun> runs;
        for (int32_t r = count; r >= 2; --r) {
            if (!deleted[static_cast<size_t>(r)]) continue;
            const int32_t highest = r;
            while (r >= 2 && deleted[static_cast<size_t>(r)]) --r;
            const int32_t n = highest - r;
            if (n >= 2 && pick(0, 3) == 0) {
                // Split: the upper part, then the rest going on from it.
                const int32_t upper = pick(1, n - 1);
                runs.push_back({highest, upper, at(list, highest - upper + 1)});
                runs.push_back({highest - upper, n - upper, at(list, r + 1)});
            } else {
                runs.push_back({highest, n, at(list, r + 1)});
            }
        }
        UndoLog one, batch;
        std::vector<uint8_t> storeOne = list;
        std::vector<uint8_t> storeBatch = list;
        int32_t countOne = count;
        int32_t countBatch = count;
        // What the step held before the runs.
        const int before = pick(0, 3);
        const std::vector<uint8_t> word(size, 'Z');
        for (UndoLog* log : {&one, &batch}) {
            if (before == 1) log->recordPut(length, count, at(list, count), word.data());
            if (before == 2) log->recordInsert(length, count + 1, at(list, count));
            if (before == 3 && !runs.empty()) log->recordRemove(length, runs[0].highest + 1, word.data());
        }
        for (const RemovalRun& run : runs) {
            for (int32_t k = 0; k < run.n; ++k) {
                one.recordRemove(length, run.highest - k, run.lowest + static_cast<size_t>(run.n - 1 - k) * size);
            }
        }
        // In chunks, as the sweep hands them over.
        for (size_t from = 0; from < runs.size();) {
            const size_t chunk = std::min(runs.size() - from, static_cast<size_t>(pick(1, 300)));
            batch.recordRemoveRuns(length, runs.data() + from, chunk);
            from += chunk;
        }
        ASSERT_EQ(batch.steps(), one.steps());
        if (one.steps() == 0) continue;
        const size_t last = one.steps() - 1;
        ASSERT_EQ(batch.changesOf(last), one.changesOf(last));
        const StepSummary& a = one.summaryOf(last);
        const StepSummary& b = batch.summaryOf(last);
        EXPECT_EQ(b.puts, a.puts);
        EXPECT_EQ(b.inserts, a.inserts);
        EXPECT_EQ(b.removes, a.removes);
        EXPECT_EQ(b.word, a.word);
        EXPECT_EQ(b.lowestRecord, a.lowestRecord);
        EXPECT_EQ(b.insertedLast, a.insertedLast);
        one.endStep();
        batch.endStep();
        EXPECT_EQ(batch.memoryUsed(), one.memoryUsed());
        // Made on the store, the removals leave the same list; undone, the
        // list as it was; redone, the same again.
        auto apply = [&](std::vector<uint8_t>& store, int32_t& n) {
            for (const RemovalRun& run : runs) {
                const int32_t low = run.highest - run.n + 1;
                std::memmove(at(store, low), at(store, run.highest + 1), static_cast<size_t>(n - run.highest) * size);
                n -= run.n;
            }
        };
        if (before != 0) continue;
        apply(storeOne, countOne);
        apply(storeBatch, countBatch);
        const int32_t countAfter = countOne;
        const std::vector<uint8_t> after(storeOne.begin(), storeOne.begin() + static_cast<std::ptrdiff_t>(countAfter) * length);
        batch.undo(storeBatch.data(), countBatch);
        ASSERT_EQ(countBatch, count);
        EXPECT_TRUE(std::equal(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count) * length, storeBatch.begin()));
        batch.redo(storeBatch.data(), countBatch);
        ASSERT_EQ(countBatch, countAfter);
        EXPECT_TRUE(std::equal(after.begin(), after.end(), storeBatch.begin()));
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

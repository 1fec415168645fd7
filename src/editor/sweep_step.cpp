// The duplicate sweep's usual steps, taken without the dispatch. At nearly
// every step the row being left holds a complete word, the one its record
// holds, and either no other record holds it (nothing changes but the
// cursor, and the page when the cursor leaves row 1) or another record does
// and the row is not the last word (its record is deleted). Those steps are
// taken here; every other step, and every step while the drawing is not
// owed (the eager way the tests hold this one to), goes through the
// dispatch.
//
// While nobody can look at the screen between steps (no present while
// working), the steps run one after another here until one needs the
// dispatch or the sweep reaches word 1, and the work is done once for all
// of them: which records go is decided on the counts, with the store left
// as it was; then the records that stay close up in one pass, instead of
// each deletion moving the rest of the list; the message, the page and the
// cursor are left as the last step leaves them. Where a present may come at
// any step, a run is one step long, so each step's screen and store are
// there to be shown. Under a clock the run asks it now and then and ends
// only when a present is due.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

#include "console/key_codes.h"
#include "editor/sweep_step.h"
#include "editor/edit_screen.h"
#include "editor/line_leave.h"
#include "editor/undo_keys.h"
#include "editor/word_store.h"
#include "wordlist/limits.h"

namespace editor {

namespace {

// The records a run deletes, one bit each (record numbers from 1). The run
// visits records one after another from the highest down, so the words of
// bits are cleared as the steps reach them, never the whole table: a run
// may be one step long.
class DeletedRecords {
public:
    // Records above `highest` are never marked.
    explicit DeletedRecords(int32_t highest) : clearedFrom_((highest >> 6) + 1) {}
    // Each record a step looks at, before it is marked: the step before
    // looked at the record after it. Marks are read only from the lowest
    // marked record to the highest, so the words above the first record
    // looked at are never cleared.
    void reach(int32_t record) {
        const int32_t word = record >> 6;
        if (word >= clearedFrom_) return;
        clearedFrom_ = word;
        bits_[word] = 0;
    }
    void mark(int32_t record) { bits_[record >> 6] |= uint64_t{1} << (record & 63); }
    // Calls run(lowest, highest) for each run of marked records within
    // low..high (from the lowest marked up to `highest`), from the lowest
    // run up or from the highest down. In a sweep through pairs every other
    // record is marked: the runs are found a word of marks at a time, as
    // the edges between marked and unmarked records, not searched for one
    // by one.
    template <class Run>
    void runsUp(int32_t low, int32_t high, Run&& run) const {
        int32_t runLowest = 0;
        uint64_t below = 0;  // the mark of the record before the word
        for (int32_t word = low >> 6; word <= high >> 6; ++word) {
            const uint64_t marks = within(word, low, high);
            uint64_t edges = marks ^ ((marks << 1) | below);
            below = marks >> 63;
            while (edges != 0) {
                const int32_t record = (word << 6) + std::countr_zero(edges);
                edges &= edges - 1;
                if (runLowest == 0) {
                    runLowest = record;
                } else {
                    run(runLowest, record - 1);
                    runLowest = 0;
                }
            }
        }
        if (runLowest != 0) run(runLowest, high);
    }
    template <class Run>
    void runsDown(int32_t low, int32_t high, Run&& run) const {
        int32_t runHighest = 0;
        uint64_t above = 0;  // the mark of the record after the word, in bit 63
        for (int32_t word = high >> 6; word >= low >> 6; --word) {
            const uint64_t marks = within(word, low, high);
            uint64_t edges = marks ^ ((marks >> 1) | above);
            above = marks << 63;
            while (edges != 0) {
                const int bit = 63 - std::countl_zero(edges);
                edges &= ~(uint64_t{1} << bit);
                const int32_t record = (word << 6) + bit;
                if (runHighest == 0) {
                    runHighest = record;
                } else {
                    run(record + 1, runHighest);
                    runHighest = 0;
                }
            }
        }
        if (runHighest != 0) run(low, runHighest);
    }

private:
    // The marks of records low..high in word `word`.
    uint64_t within(int32_t word, int32_t low, int32_t high) const {
        uint64_t marks = bits_[word];
        if (word == low >> 6) marks &= ~uint64_t{0} << (low & 63);
        if (word == high >> 6) marks &= ~uint64_t{0} >> (63 - (high & 63));
        return marks;
    }

    static constexpr int32_t kMostRecords = kStoreBlockBytes / wordlist::kMinWordLength;
    uint64_t bits_[kMostRecords / 64 + 1];
    int32_t clearedFrom_;
};

// `bytes` from `from` down to `to` (to < from, the two may overlap). A run
// kept between two deleted records is often one record long: up to 32
// bytes are moved in a few loads, all made before the stores, instead of a
// call.
// The first and the last sizeof(T) bytes of `bytes` (sizeof(T) to twice
// that), both loaded before either is stored, so that overlap is harmless.
template <class T>
inline void moveEnds(uint8_t* to, const uint8_t* from, size_t bytes) {
    T first, last;
    std::memcpy(&first, from, sizeof first);
    std::memcpy(&last, from + bytes - sizeof last, sizeof last);
    std::memcpy(to, &first, sizeof first);
    std::memcpy(to + bytes - sizeof last, &last, sizeof last);
}

void moveDown(uint8_t* to, const uint8_t* from, size_t bytes) {
    if (bytes > 32) {
        std::memmove(to, from, bytes);
    } else if (bytes > 16) {
        struct Half {
            uint64_t words[2];
        };
        moveEnds<Half>(to, from, bytes);
    } else if (bytes >= 8) {
        moveEnds<uint64_t>(to, from, bytes);
    } else if (bytes >= 4) {
        moveEnds<uint32_t>(to, from, bytes);
    } else if (bytes >= 2) {
        moveEnds<uint16_t>(to, from, bytes);
    } else if (bytes == 1) {
        *to = *from;
    }
}

// Notes the deletions of records `lowest`..`highest` that are marked for
// undo, as the steps made them: from the highest down, each run of records
// next to one another together, read from the store before it is closed up.
void noteRemovals(Editor& ed, const DeletedRecords& deleted, int32_t lowest, int32_t highest) {
    const auto length = static_cast<size_t>(ed.st.wordLength);
    const uint8_t* base = ed.st.store.block.data();
    constexpr size_t kRunsAtOnce = 256;
    RemovalRun runs[kRunsAtOnce];
    size_t held = 0;
    deleted.runsDown(lowest, highest, [&](int32_t runLowest, int32_t runHighest) {
        if (held == kRunsAtOnce) {
            undoNoteRemoveRuns(ed, runs, held);
            held = 0;
        }
        runs[held++] = {runHighest, runHighest - runLowest + 1, base + static_cast<size_t>(runLowest - 1) * length};
    });
    undoNoteRemoveRuns(ed, runs, held);
}

// Closes up the records `from`..`count` of the store over the deleted ones
// (all of them from `from` to `highest`), in one pass, and leaves each freed
// record at the end holding the list's last word: what deleting them one at
// a time, each by moving the records after it, leaves in the block.
void closeUp(EditorState& st, const DeletedRecords& deleted, int32_t from, int32_t highest, int32_t count) {
    const auto length = static_cast<size_t>(st.wordLength);
    uint8_t* base = st.store.block.data();
    uint8_t* to = base + static_cast<size_t>(from - 1) * length;
    // The records kept from `kept` up to the next deleted one move down.
    int32_t kept = from;
    auto moveKept = [&](int32_t end) {
        const size_t bytes = static_cast<size_t>(end - kept) * length;
        const uint8_t* keptFrom = base + static_cast<size_t>(kept - 1) * length;
        if (bytes > 0 && keptFrom != to) moveDown(to, keptFrom, bytes);
        to += bytes;
    };
    deleted.runsUp(from, highest, [&](int32_t runLowest, int32_t runHighest) {
        moveKept(runLowest);
        kept = runHighest + 1;
    });
    // Past the highest deleted record the rest is kept.
    moveKept(count + 1);
    // The freed records: the last word once, then what is filled so far
    // copied on, doubling.
    const uint8_t* end = base + static_cast<size_t>(count) * length;
    uint8_t* const last = to - length;
    size_t filled = length;
    while (to < end) {
        const size_t bytes = std::min(filled, static_cast<size_t>(end - to));
        std::memcpy(to, last, bytes);
        to += bytes;
        filled += bytes;
    }
}

// The accepted-character check, with the length fixed where it is given.
template <int kFixedLength>
bool acceptedWord(const uint8_t* stored, int length) {
    return allAcceptedCharacters(stored, kFixedLength > 0 ? kFixedLength : length);
}

// What the steps of a run have done so far.
struct Run {
    explicit Run(int32_t records) : count(records), deleted(records) {}
    int steps = 0;
    int32_t count;  // the list's words, as the deletions leave it
    int32_t removed = 0;
    int32_t lowestRemoved = 0;
    int32_t highestRemoved = 0;
    bool lastRemoved = false;
    const uint8_t* lastStored = nullptr;  // the last step's word, where the store holds it until closed up
    DeletedRecords deleted;

    // The step at `record`, which `stored` holds: false when it is one for
    // the dispatch, and nothing is done.
    template <int kFixedLength>
    bool step(WordCounts& counts, const uint8_t* stored, int length, int32_t record) {
        if (!acceptedWord<kFixedLength>(stored, length)) return false;
        // The last word is never deleted here: only looked up.
        const bool lastWord = record == count;
        const uint32_t holders = lastWord ? counts.countOf(record, stored) : counts.takeOneIfSharedOf(record, stored);
        const bool duplicate = holders >= 2 && !lastWord;
        if (!duplicate && holders != 1) return false;
        ++steps;
        lastStored = stored;
        lastRemoved = duplicate;
        deleted.reach(record);
        if (duplicate) {
            if (removed == 0) highestRemoved = record;
            deleted.mark(record);
            lowestRemoved = record;
            ++removed;
            --count;
        }
        return true;
    }
};

// How many steps a run may take. Under a clock it is asked every
// kStepsPerClockLook steps, a small part of a frame; while no present is
// due the run goes on, so that the bookkeeping of a run's end (the undo
// notes, the close-up, the page and the message) is done once for a sweep
// that takes less than a frame, not once for every thousand steps.
class StepBudget {
public:
    static constexpr int kStepsPerClockLook = 1024;
    explicit StepBudget(Editor& ed)
        : ed_(ed),
          askClock_(ed.presentWhileWorking && ed.presentDueByClock && ed.presentDue),
          most_(!ed.presentWhileWorking ? INT_MAX : askClock_ ? kStepsPerClockLook : 1) {}
    int most() const { return most_; }
    // Once `steps` have reached most(): whether the run goes on, for
    // another kStepsPerClockLook steps.
    bool goesOn(int steps) {
        if (!askClock_) return false;
        if (ed_.presentDue()) {
            ed_.owed.clockSaidDue = true;
            return false;
        }
        most_ = steps + kStepsPerClockLook;
        return true;
    }

private:
    Editor& ed_;
    bool askClock_;
    int most_;
};

// The steps with the cursor on row 1 and the page owed, from `record` (2 or
// more): each step's record is the one above the last, the page moving up
// by it, down to record 2. No screen is read here, and the loop keeps to
// the store, the counts and the marks. Returns the record then on row 1.
template <int kFixedLength>
int32_t stepsOnRowOne(Run& run, WordCounts& counts, const uint8_t* base, int length, int32_t record,
                      int mostSteps) {
    const auto size = static_cast<size_t>(kFixedLength > 0 ? kFixedLength : length);
    const uint8_t* stored = base + static_cast<size_t>(record - 1) * size;
    // The records' slots are asked for some steps ahead, as the load does.
    constexpr int32_t kAhead = 8;
    for (;;) {
        counts.prefetchOf(record - kAhead);
        if (!run.step<kFixedLength>(counts, stored, length, record)) break;
        --record;
        stored -= size;
        if (run.steps >= mostSteps || record <= 1) break;
    }
    return record - 1;
}

}  // namespace

bool quickSweepStep(Editor& ed) {
    EditorState& st = ed.st;
    if (!ed.owed.deferring || st.keyCode != console::keys::kSweep || !st.store.counts.enabled()) return false;
    const int length = st.wordLength;
    // The deletion marks are sized for the list lengths.
    if (!wordlist::isListLength(length) || st.topOffset % length != 0) return false;
    if (st.cursorRow < 1 || st.cursorRow > kPageRows || st.cursorColumn < 1 || st.cursorColumn > console::kColumns) {
        return false;
    }
    keepCountsInStep(st);
    WordCounts& counts = st.store.counts;
    // Steps follow one another here while no present can come between, or,
    // under a clock, until a present is due.
    StepBudget budget(ed);

    // The run's own copy of the cursor and the list's size; the state is
    // written once the run is over.
    int32_t top = st.topOffset;
    int row = st.cursorRow;
    const int32_t countAtStart = st.wordCount;
    bool pageOwed = ed.owed.page;
    const bool pageOwedAtStart = pageOwed;
    uint8_t cells[console::kColumns];
    Run run(st.wordCount);
    const uint8_t* base = st.store.block.data();

    // The record on row 1, kept as the steps go instead of divided out.
    int32_t topRecord = top / length;
    for (;;) {
        const int32_t record = topRecord + row;
        if (record < 1 || record > run.count) break;
        if (row == 1 && pageOwed && record >= 2) {
            topRecord = length == 2 ? stepsOnRowOne<2>(run, counts, base, length, record, budget.most())
                                    : stepsOnRowOne<0>(run, counts, base, length, record, budget.most());
            // On from the record now on row 1, while the clock lets the run go on.
            if (topRecord >= 1 && run.steps >= budget.most() && budget.goesOn(run.steps)) continue;
            break;
        }
        // The row as it is shown: the page from the store once it is owed.
        const uint8_t* stored = base + static_cast<size_t>(record - 1) * length;
        if (!pageOwed) {
            shownRow(ed, row, cells, length);
            if (std::memcmp(stored, cells, static_cast<size_t>(length)) != 0) break;
        }
        if (!run.step<0>(counts, stored, length, record)) break;
        if (run.lastRemoved) pageOwed = true;
        row -= 1;
        if (row == 0) {
            row = 1;
            if (topRecord > 0) --topRecord;
            pageOwed = true;
        }
        if (topRecord + row <= 1) break;
        if (run.steps >= budget.most() && !budget.goesOn(run.steps)) break;
    }
    const int steps = run.steps;
    const int32_t removed = run.removed;
    const int32_t count = run.count;
    const int32_t lowestRemoved = run.lowestRemoved;
    const bool lastRemoved = run.lastRemoved;
    const uint8_t* const lastStored = run.lastStored;
    const DeletedRecords& deleted = run.deleted;
    top = topRecord * length;
    if (steps == 0) return false;
    // The store is as it was before the run: the deletions are noted from it.
    if (removed > 0) noteRemovals(ed, deleted, lowestRemoved, run.highestRemoved);
    st.guards.rowWord.assign(reinterpret_cast<const char*>(lastStored), static_cast<size_t>(length));

    if (removed > 0) {
        // Each record deleted moved the ones after it: now the same, once.
        closeUp(st, deleted, lowestRemoved, run.highestRemoved, countAtStart);
    }
    st.wordCount = count;
    // Each deleted record was taken off the counts as it was decided.
    counts.coverFirst(count);
    st.topOffset = top;
    st.cursorRow = row;
    if (pageOwed && !pageOwedAtStart) drawPage(ed);

    // What the dispatch of the last step leaves, in its order.
    st.guards.rowChecked = true;
    st.guards.rowAccepted = true;
    st.guards.wordDeleted = lastRemoved;
    st.guards.wordInserted = false;
    st.guards.endDuplicateBlanked = false;
    // Every step wipes the message area and each deletion writes its message
    // there: the last deletion's message stands, wiped again if steps
    // followed it.
    blankMessageArea(ed);
    if (removed > 0) {
        writeMessage(ed, kDuplicateDeleted);
        if (!lastRemoved) blankMessageArea(ed);
    }
    st.guards.pendingAction = PendingAction::moveOnly;
    placeCursor(ed);
    return true;
}

}  // namespace editor

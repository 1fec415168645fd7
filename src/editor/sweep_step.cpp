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
// there to be shown.
#include <algorithm>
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
// visits records from the highest down, so the words of bits are cleared as
// the marks reach them, never the whole table: a run may be one step long.
class DeletedRecords {
public:
    // Records above `highest` are never marked.
    explicit DeletedRecords(int32_t highest) : clearedFrom_((highest >> 6) + 1) {}
    void mark(int32_t record) {
        const int32_t word = record >> 6;
        while (clearedFrom_ > word) bits_[--clearedFrom_] = 0;
        bits_[word] |= uint64_t{1} << (record & 63);
    }
    // For records from the lowest marked up to `highest`.
    bool marked(int32_t record) const { return (bits_[record >> 6] >> (record & 63)) & 1; }

private:
    static constexpr int32_t kMostRecords = kStoreBlockBytes / wordlist::kMinWordLength;
    uint64_t bits_[kMostRecords / 64 + 1];
    int32_t clearedFrom_;
};

// Closes up the records `from`..`count` of the store over the deleted ones,
// in one pass, and leaves each freed record at the end holding the list's
// last word: what deleting them one at a time, each by moving the records
// after it, leaves in the block.
void closeUp(EditorState& st, const DeletedRecords& deleted, int32_t from, int32_t count) {
    const auto length = static_cast<size_t>(st.wordLength);
    uint8_t* base = st.store.block.data();
    uint8_t* to = base + static_cast<size_t>(from - 1) * length;
    int32_t record = from;
    while (record <= count) {
        while (record <= count && deleted.marked(record)) ++record;
        const int32_t runStart = record;
        while (record <= count && !deleted.marked(record)) ++record;
        const size_t bytes = static_cast<size_t>(record - runStart) * length;
        uint8_t* runFrom = base + static_cast<size_t>(runStart - 1) * length;
        if (bytes > 0 && runFrom != to) std::memmove(to, runFrom, bytes);
        to += bytes;
    }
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
    // under a clock, for as many steps as take a small part of a frame.
    constexpr int kStepsPerClockLook = 1024;
    const int mostSteps = !ed.presentWhileWorking ? INT_MAX
                          : ed.presentDueByClock && ed.presentDue ? kStepsPerClockLook
                                                                  : 1;

    // The run's own copy of the cursor and the list's size; the state is
    // written once the run is over.
    int32_t top = st.topOffset;
    int row = st.cursorRow;
    int32_t count = st.wordCount;
    const int32_t countAtStart = count;
    bool pageOwed = ed.owed.page;
    const bool pageOwedAtStart = pageOwed;
    int steps = 0;
    int32_t removed = 0;
    int32_t lowestRemoved = 0;
    bool lastRemoved = false;
    uint8_t cells[console::kColumns];
    const uint8_t* lastStored = nullptr;  // the last step's word, where the store holds it until closed up
    DeletedRecords deleted(count);
    // The deletions not yet noted for undo: records runLowest and up.
    int32_t runLowest = 0;
    int32_t runCount = 0;

    // The record on row 1, kept as the steps go instead of divided out.
    int32_t topRecord = top / length;
    for (;;) {
        const int32_t record = topRecord + row;
        if (record < 1 || record > count) break;
        // The row as it is shown: the page from the store once it is owed.
        const uint8_t* stored = st.store.block.data() + static_cast<size_t>(record - 1) * length;
        if (!pageOwed) {
            shownRow(ed, row, cells, length);
            if (std::memcmp(stored, cells, static_cast<size_t>(length)) != 0) break;
        }
        if (!allAcceptedCharacters(stored, length)) break;
        // The last word is never deleted here: only looked up.
        const bool lastWord = record == count;
        const uint32_t holders = lastWord ? counts.count(stored) : counts.takeOneIfShared(stored);
        const bool duplicate = holders >= 2 && !lastWord;
        if (!duplicate && holders != 1) break;
        ++steps;
        lastStored = stored;
        lastRemoved = duplicate;
        if (duplicate) {
            // Deletions of records next to one another are noted together;
            // the records at and before this one are where they were.
            if (runCount > 0 && record != runLowest - 1) {
                undoNoteRemoves(ed, (runLowest - 1) * length, runCount);
                runCount = 0;
            }
            runLowest = record;
            ++runCount;
            deleted.mark(record);
            lowestRemoved = record;
            ++removed;
            --count;
            pageOwed = true;
        }
        row -= 1;
        if (row == 0) {
            row = 1;
            if (topRecord > 0) --topRecord;
            pageOwed = true;
        }
        if (steps >= mostSteps || topRecord + row <= 1) break;
    }
    top = topRecord * length;
    if (steps == 0) return false;
    if (runCount > 0) undoNoteRemoves(ed, (runLowest - 1) * length, runCount);
    st.guards.rowWord.assign(reinterpret_cast<const char*>(lastStored), static_cast<size_t>(length));

    if (removed > 0) {
        // Each record deleted moved the ones after it: now the same, once.
        closeUp(st, deleted, lowestRemoved, countAtStart);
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

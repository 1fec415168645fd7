#pragma once
// The changes made to the open list since it was loaded, as steps that can be
// taken back and made again. A step holds only the records it changed (the
// word before and after an overtype, the word an insertion or deletion put
// in or took out), never a copy of the store, so the steps of a sweep that
// deletes 13,000 words take about what those words take in the list.
//
// The list here is records 1..wordCount of the store. Each change is one of
// three: a record's bytes replaced, a record inserted before record r (the
// ones from r on moving one place later), a record r removed (the later ones
// moving one place earlier); wordCount goes up or down with the last two.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace editor {

// What a step is about, for its message.
struct StepSummary {
    uint32_t puts = 0;
    uint32_t inserts = 0;
    uint32_t removes = 0;
    bool cut = false;         // the records a save cut at the 64K limit
    std::string word;         // the word of a step with one put or one removal
    int32_t lowestRecord = 0;  // the first record, in list order, it touched
    // The record inserted by the step's last change, which the key showed
    // as a blank row; 0 when the last change was no insertion.
    int32_t insertedLast = 0;
};

// Records highest, highest - 1, ... (n of them) removed one after another;
// `lowest` holds their words in list order, from record highest - n + 1.
struct RemovalRun {
    int32_t highest;
    int32_t n;
    const uint8_t* lowest;
};

class UndoLog {
public:
    static constexpr size_t kDefaultMemoryCap = size_t{32} << 20;

    // Forgets every step (a list has been opened).
    void clear();
    // Steps whose memory passes the cap are dropped, oldest first, when a new
    // step is closed; the newest step is always kept.
    void setMemoryCap(size_t bytes) { memoryCap_ = bytes; }

    // Recording. A step is open from its first change until endStep(); a
    // change drops every step that could have been redone.
    void recordPut(int wordLength, int32_t record, const uint8_t* before, const uint8_t* after);
    void recordInsert(int wordLength, int32_t record, const uint8_t* bytes);
    void recordRemove(int wordLength, int32_t record, const uint8_t* bytes);
    // Records highest, highest - 1, ... (n of them) removed one after
    // another, noted exactly as n calls of recordRemove note them; `lowest`
    // holds their words in list order, from record highest - n + 1.
    void recordRemoves(int wordLength, int32_t highest, int32_t n, const uint8_t* lowest);
    void recordRemoves(int wordLength, const RemovalRun& run) { recordRemoves(wordLength, run.highest, run.n, run.lowest); }
    // Runs of removals one after another, each noted exactly as
    // recordRemoves notes it: a sweep's deletions, thousands of runs of a
    // record or two, written in one go.
    void recordRemoveRuns(int wordLength, const RemovalRun* runs, size_t count);
    // Marks the open step as a save's cut.
    void markCut();
    void endStep();

    bool canUndo() const { return done_ > 0; }
    bool canRedo() const { return done_ < steps_.size(); }
    // Whether steps were dropped to keep within the cap.
    bool droppedOldest() const { return dropped_; }

    // Takes back the last step done, or makes the last one taken back again,
    // on `store` (records 1..wordCount, room for the largest list). Returns
    // what the step was about. The caller brings the counts and the page in
    // step with the store.
    StepSummary undo(uint8_t* store, int32_t& wordCount);
    StepSummary redo(uint8_t* store, int32_t& wordCount);

    size_t steps() const { return steps_.size(); }
    size_t undoable() const { return done_; }
    // Memory the kept steps take, their bookkeeping included.
    size_t memoryUsed() const { return memory_; }
    // Kept step `step` (from the oldest) as it is held, for holding two ways
    // of noting the same changes to one another.
    const std::vector<uint8_t>& changesOf(size_t step) const { return steps_[step].changes; }
    const StepSummary& summaryOf(size_t step) const { return steps_[step].summary; }

private:
    enum class Kind : uint8_t { put = 0, insert = 1, remove = 2, removeRun = 3 };

    struct Step {
        // One change after another, in the order they were made: a varint
        // header (kind in the low 2 bits, the zigzagged distance from the
        // previous change's record above them), then the bytes. A removal
        // run (records r, r-1, ... removed one after another, as a sweep
        // removes them) adds a 4-byte count and holds each removed word, or
        // the word once when every one it removed was that word.
        std::vector<uint8_t> changes;
        int wordLength = 0;
        int32_t lastRecord = 0;    // the record of the last change, for the next header
        size_t lastChangeAt = 0;   // where the last change starts in `changes`
        Kind lastKind = Kind::put;
        StepSummary summary;
        size_t memory() const { return sizeof(Step) + changes.capacity() + summary.word.capacity(); }
    };

    Step& stepToRecordIn(int wordLength);
    void noteRecord(Step& step, int32_t record, const uint8_t* word);
    void appendHeader(Step& step, Kind kind, int32_t record);
    void dropOldestOverCap();

    std::deque<Step> steps_;
    size_t done_ = 0;  // steps_[0..done_) are done, the rest taken back
    bool open_ = false;
    bool dropped_ = false;
    size_t memory_ = 0;
    size_t memoryCap_ = kDefaultMemoryCap;
};

}  // namespace editor
